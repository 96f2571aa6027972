// The finale: drawings on the wall, the pupils in their outfits, replay and more.
#include "support/game/GameHarness.hpp"

#include "engine/render/Image.hpp"
#include "game/common/Globals.hpp"
#include "game/services/Outfits.hpp"
#include "game/shell/Last_View.hpp"

#include <algorithm>

namespace {

size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

class Finale : public sdtest::GameHarness {
protected:
    // The pointer belongs to the scene just opened; fetch it again after every open().
    Last_View* open() {
        openScene(&Last_View::createScene);
        return layer<Last_View>();
    }
    // Writes a picture to the path where the finale looks for drawing n. A failed ASSERT here
    // leaves only this helper, not the test that called it.
    void paint(int n) {
        eng::Image picture(688, 419, eng::Color4B{200, 60, 60, 255});
        ASSERT_TRUE(picture.savePng(Last_View::drawingPath(n)));
    }
};

TEST_F(Finale, DrawingsNotPaintedYetLeaveTheirPlaceEmpty) {
    prepareGame();
    paint(1);
    paint(3);
    Last_View* finale = open();
    ASSERT_NE(finale, nullptr);
    // Drawings are numbered from 1, so the first place is a filler.
    const eng::Vec2 places[5] = {{}, {300, 559}, {490, 559}, {679, 559}, {864, 559}};
    for (int n = 1; n <= 4; ++n) {
        const bool painted = n == 1 || n == 3;
        // An unpainted drawing is a null entry, not a hidden sprite, so the loop must skip it
        // before reading its position.
        ASSERT_EQ(finale->drawings[size_t(n)] != nullptr, painted) << n;
        if (!painted) continue;
        EXPECT_EQ(finale->drawings[size_t(n)]->getPosition(), places[n]);
        // The picture is shrunk by scale alone: 688 x 419 is shown as 172 x 104.75, while the
        // content size stays as painted.
        EXPECT_FLOAT_EQ(finale->drawings[size_t(n)]->getScale(), 0.25f);
        EXPECT_EQ(finale->drawings[size_t(n)]->getContentSize(), eng::Size(688, 419));
    }
    EXPECT_EQ(findAllTexture("Drawing_Photo_2.png").size(), 0u);
    for (const char* file : {"Last_View_BG.png", "Ad_Size.png"})
        EXPECT_NE(findTexture(file), nullptr) << file;

    // A drawing painted again shows the new picture, not the one seen before.
    eng::Image bigger(100, 50, eng::Color4B{0, 0, 255, 255});
    // Overwrites the same file with another size, so the content size alone tells the new picture
    // from the old one.
    ASSERT_TRUE(bigger.savePng(Last_View::drawingPath(1)));
    finale = open();
    EXPECT_EQ(finale->drawings[1]->getContentSize(), eng::Size(100, 50));
}

TEST_F(Finale, AfterARelaunchEveryPupilWearsTheBaseLook) {
    launchGame();
    // Choices other than 0 made before the relaunch; the look demanded below is number 0
    // throughout, so they must not survive it.
    Check_Top[1] = 3;
    Check_Shoes[2] = 4;
    Check_Glass[4] = 2;
    relaunch();
    Last_View* finale = open();
    for (int k = 1; k <= 4; ++k) {
        eng::SkeletonNode* pupil = finale->pupils[size_t(k)].get();
        ASSERT_NE(pupil, nullptr);
        const bool boy = k == 1 || k == 3;
        // Five slots are common to all. Pupils 1 and 3 add Pant_0 and pupil 4 adds Glass_0, which
        // leaves pupil 2 with just the five.
        std::vector<std::string> shown = {"Shoe_r0", "Shoe_l0", "Shirt_0"};
        shown.insert(shown.end(), {"Slue_l0", "Slue_r0"});
        if (boy) shown.push_back("Pant_0");
        if (k == 4) shown.push_back("Glass_0");
        for (const auto& slot : shown) EXPECT_FLOAT_EQ(pupil->getSlotAlpha(slot), 1.f) << k << " " << slot;
        if (!boy) {
            EXPECT_FLOAT_EQ(pupil->getSlotAlpha("Pant_0"), 0.f) << k;
        }
        // Numbers 1 to 5 are the looks that must be hidden. Not every pupil has every slot, so
        // each name is tried with hasSlot() first.
        for (int i = 1; i <= 5; ++i)
            for (const char* f : {"Glass_%d", "Shoe_r%d", "Shoe_l%d", "Shirt_%d", "Pant_%d", "Slue_l%d"}) {
                char slot[32];
                std::snprintf(slot, sizeof slot, f, i);
                if (pupil->hasSlot(slot)) {
                    EXPECT_FLOAT_EQ(pupil->getSlotAlpha(slot), 0.f) << k << " " << slot;
                }
            }
        EXPECT_EQ(pupil->getCurrentAnimation(1), "Idle");
    }
}

TEST_F(Finale, ButtonsWorkAfterTheStartLock) {
    Last_View* finale = open();
    step(1.2f);
    // Drops the sounds of the entry, so that what is counted next can only come from the tap.
    takeSounds();
    tapNode(finale->more_button.get());
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 0u) << "locked for 1.25 s";

    // Takes the time past the 1.25 s lock; the buttons must be at their resting places by now.
    step(0.1f);
    EXPECT_EQ(finale->replay_button->getPosition(), eng::Vec2(1010, 77));
    EXPECT_EQ(finale->more_button->getPosition(), eng::Vec2(127, 78));
    takeCalls();
    tapNode(finale->more_button.get());
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    step(0.55f);
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Only the beginning is compared, so the test does not depend on which address is opened.
    EXPECT_EQ(calls[0].rfind("openAddress https://", 0), 0u) << calls[0];
    EXPECT_EQ(sceneName(), "Last_View");

    // The pupils idle on their own schedules.
    for (const char* key : {"Idel_Animation", "Idel_Animation_2", "Idel_Animation_3", "Idel_Animation_4"})
        EXPECT_TRUE(finale->isScheduled(key)) << key;

    tapNode(finale->replay_button.get());
    // Replay does not leave at once: the finale is still there 0.45 s after the tap, and the map
    // is open 0.1 s later.
    step(0.45f);
    EXPECT_EQ(sceneName(), "Last_View");
    step(0.1f);
    EXPECT_EQ(sceneName(), "Level_Screen");
}

// Through the pupils' idle routines (arms raised and all), each pupil is in
// view from head to shoes, nothing is drawn over them, and the words on the
// wall stay clear of them.
TEST_F(Finale, EveryPupilIsSeenWholeAndTheWordsOnTheWallStayClear) {
    prepareGame();
    for (int n = 1; n <= 4; ++n) paint(n);
    Last_View* finale = open();
    ASSERT_NE(finale, nullptr);
    // The room picture's title and its two posters.
    const eng::Rect words[] = {eng::Rect(368, 438, 400, 56), eng::Rect(196, 436, 112, 64),
                               eng::Rect(832, 436, 112, 64)};
    const eng::Rect screen = eng::Rect(0, 0, 1136, 640);
    step(1.5f); // the buttons have slid in
    // Gathered once, after the slide-in, so buttons still outside the screen are not missed. The
    // background is left out because it lies behind every pupil and would overlap them all.
    std::vector<eng::Node*> others = findAll([&](eng::Node* n) {
        return dynamic_cast<eng::Sprite*>(n) && n != finale->background.get() && isShown(n) &&
               sceneBox(n).intersectsRect(screen);
    });
    ASSERT_GE(others.size(), 6u) << "the drawings and the two buttons";
    // Forty steps of 0.25 s follow the idling for ten seconds. The boxes are measured anew at each
    // step, since a raised arm changes them.
    for (int t = 0; t < 40; ++t) {
        step(0.25f);
        for (int k = 1; k <= 4; ++k) {
            const eng::Rect box = sceneBox(finale->pupils[size_t(k)].get());
            SCOPED_TRACE("pupil " + std::to_string(k) + " at " + std::to_string(t * 0.25f) + " s");
            // An empty box would overlap nothing and pass the checks below, so a real width is
            // required first.
            ASSERT_GT(box.size.width, 50.f);
            // For an upright rectangle, two opposite corners inside the screen mean that all of it
            // is inside.
            EXPECT_TRUE(screen.containsPoint(box.origin) &&
                        screen.containsPoint({box.getMaxX(), box.getMaxY()}))
                << "not wholly in view";
            for (eng::Node* n : others) EXPECT_FALSE(box.intersectsRect(sceneBox(n))) << n->getName();
            for (const eng::Rect& w : words)
                EXPECT_FALSE(box.intersectsRect(w))
                    << "over the words on the wall: box " << box.origin.x << "," << box.origin.y << " "
                    << box.size.width << "x" << box.size.height;
        }
    }
}

TEST_F(Finale, BackKeyReturnsToTheMap) {
    open();
    step(1.1f);
    // While this flag is set the back key must do nothing. It is global, so it is cleared again
    // before the second press, which then leaves.
    isReviewRunning = true;
    backKey();
    EXPECT_EQ(sceneName(), "Last_View");
    isReviewRunning = false;
    backKey();
    EXPECT_EQ(sceneName(), "Level_Screen");
}

} // namespace
