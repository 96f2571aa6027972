// The music room played as a child plays it: open each broken instrument,
// drag the tools from the column onto its parts, watch the pupil play it;
// then the picture book on the stand that slides in.
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_3.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <string>
#include <vector>

using eng::Vec2;

namespace {

class View3Test : public sdtest::GameHarness {
protected:
    View_3* open() {
        View_3* v = openPhase<View_3>(3);
        step(0.1f);
        return v;
    }
    // Taps an object of the room and waits for its popup to slide in.
    void openFrom(View_3* v, const eng::Node* object, int tag) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 5.f));
        tapNode(object);
        ASSERT_TRUE(v->hasPopup(tag)) << "popup " << tag << " did not open";
        step(0.6f);
    }
    // Finger from `from` straight to `to`, then lifted.
    void dragTo(Vec2 from, Vec2 to) { dragPath({from, to}, 0.3f); }
    void dragIcon(const std::shared_ptr<eng::Sprite>& icon, Vec2 to) { dragTo(center(icon.get()), to); }
    // Waits until the popup has closed and the gate is open again.
    void waitClosed(View_3* v, int tag, float maxSeconds = 5.f) {
        EXPECT_TRUE(stepUntil([&] { return !v->hasPopup(tag) && v->isTouchOn(); }, maxSeconds))
            << "popup " << tag << " did not close";
    }
    static bool playing(eng::SkeletonNode* pupil) {
        const std::string a = pupil->getCurrentAnimation(1);
        return a == "Play" || a == "Play_EB";
    }

    // --- one instrument each, by touches --------------------------------------
    void repairGuitar(View_3* v) {
        openFrom(v, v->wallGuitar.get(), View_3::kGuitarTag);
        // The probe hangs 80 left and 20 below the finger: unscrew A, then B.
        for (auto* screw : {v->screwA.get(), v->screwB.get()}) {
            dragIcon(v->guitarIcons[1], screw->getPosition() + Vec2(80, 20));
            step(1.3f);
            EXPECT_FALSE(screw->isVisible());
        }
        EXPECT_EQ(v->guitarStep, 2);
        tapNode(v->string1.get());
        step(0.2f);
        tapNode(v->string2.get());
        step(0.2f);
        EXPECT_EQ(v->guitarStep, 4);
        dragIcon(v->guitarIcons[2], v->string1->getPosition() - Vec2(0, 50));
        EXPECT_EQ(v->guitarStep, 5);
        EXPECT_EQ(v->string1->textureName(), "VIew_3_Gitar_Use_Wire_3.png");
        dragIcon(v->guitarIcons[3], v->string2->getPosition() - Vec2(0, 50));
        EXPECT_EQ(v->guitarStep, 6);
        dragIcon(v->guitarIcons[4], v->screwA->getPosition() - Vec2(0, 75));
        EXPECT_EQ(v->guitarStep, 7);
        dragIcon(v->guitarIcons[5], v->screwB->getPosition() - Vec2(0, 75));
        EXPECT_EQ(v->guitarStep, 8);
        EXPECT_TRUE(v->screwA->isVisible() && v->screwB->isVisible());
        EXPECT_GE(v->guitarDone, 1) << "2 once it also called the stand";
        waitClosed(v, View_3::kGuitarTag);
        EXPECT_FALSE(isShown(v->wallGuitar.get()));
        EXPECT_TRUE(playing(v->pupils[3].get()));
    }

    void repairMike(View_3* v) {
        openFrom(v, v->roomMike.get(), View_3::kMikeTag);
        // Speaker off, set aside where the hand shows.
        dragTo(center(v->speaker.get()), v->mikeHead->getPosition());
        EXPECT_EQ(v->mikeStep, 1);
        EXPECT_TRUE(v->mikeHead->isVisible());
        dragIcon(v->mikeIcons[1], v->battery->getPosition() - Vec2(0, 45));
        EXPECT_EQ(v->mikeStep, 2);
        EXPECT_TRUE(v->battery->isVisible());
        step(1.1f);
        // The head back on where the speaker was.
        dragTo(center(v->mikeHead.get()), v->speaker->getPosition() - Vec2(0, 50));
        EXPECT_EQ(v->mikeStep, 3);
        dragIcon(v->mikeIcons[2], Vec2(742, 324) - Vec2(0, 45));
        EXPECT_EQ(v->mikeStep, 4);
        EXPECT_EQ(v->speaker->textureName(), "View_3_Mike_use_SPeaker_2.png");
        tapNode(v->mikeSwitch.get());
        EXPECT_EQ(v->mikeStep, 5);
        EXPECT_EQ(v->mikeSwitch->textureName(), "View_3_Mike_use_On.png");
        EXPECT_EQ(v->mikeDone, 1);
        waitClosed(v, View_3::kMikeTag);
        EXPECT_EQ(v->roomMike->getOpacity(), 0);
        EXPECT_TRUE(playing(v->pupils[4].get()));
    }

    // Rope fixings (lower-left corner of 10 x 10), ropes 1..3, and the patch.
    static Vec2 ropeTouch(int n) {
        const Vec2 corner[4] = {{}, {434, 183}, {555, 138}, {686, 180}};
        return corner[n] + Vec2(5, 5) - Vec2(0, 50);
    }
    void repairDrum(View_3* v) {
        openFrom(v, v->roomDrum.get(), View_3::kDrumTag);
        dragIcon(v->drumIcons[1], Vec2(585, 442) - Vec2(0, 50));
        EXPECT_FALSE(isShown(v->drumDamage.get()));
        for (int k = 2; k <= 4; ++k) {
            dragIcon(v->drumIcons[k], ropeTouch(k - 1));
            EXPECT_TRUE(v->ropeLoose[k - 1]->isVisible()) << "rope " << k - 1;
        }
        for (int n = 1; n <= 3; ++n) {
            dragIcon(v->drumIcons[5], ropeTouch(n));
            EXPECT_EQ(v->ropeStep, n);
            step(1.3f);
            EXPECT_TRUE(v->ropeTight[n]->isVisible()) << "rope " << n;
            EXPECT_FALSE(v->ropeLoose[n]->isVisible());
        }
        EXPECT_EQ(v->drumDone, 1);
        waitClosed(v, View_3::kDrumTag);
        EXPECT_FALSE(isShown(v->roomDrum.get()));
        EXPECT_TRUE(playing(v->pupils[2].get()));
    }

    // Rubs over a dirt with the cloth already in hand, `moves` move events.
    void rubOver(const eng::Sprite* spot, int moves) {
        const Vec2 c = spot->getPosition();
        for (int i = 0; i < moves; ++i) {
            move(c + Vec2(i % 2 ? 30.f : -30.f, 0));
            frames(1);
        }
    }
    void openPiano(View_3* v) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 5.f));
        tap(Vec2(View_3::kPianoLeft + View_3::kPianoWidth / 2,
                 View_3::kPianoBottom + View_3::kPianoHeight / 2));
        ASSERT_TRUE(v->hasPopup(View_3::kPianoTag));
        step(0.6f);
        tapNode(v->cover[1].get());
        tapNode(v->cover[2].get());
        ASSERT_EQ(v->pianoStep, 2);
    }
    void repairPiano(View_3* v) {
        openPiano(v);
        down(center(v->pianoIcons[1].get()));
        frames(1);
        rubOver(v->dirt[1].get(), 52);
        rubOver(v->dirt[2].get(), 52);
        up(v->dirt[2]->getPosition());
        frames(1);
        EXPECT_EQ(v->pianoIcons[2]->getOpacity(), View_3::kUsable);
        dragIcon(v->pianoIcons[2], v->cover[1]->getPosition() - Vec2(0, 50));
        EXPECT_EQ(v->cover[1]->textureName(), "VIew_3_Piyano_Part_1_2.png");
        dragIcon(v->pianoIcons[3], v->cover[2]->getPosition() - Vec2(0, 50));
        EXPECT_EQ(v->pianoDone, 1);
        EXPECT_EQ(v->pupils[1]->getOpacity(), View_3::kFinished);
        waitClosed(v, View_3::kPianoTag);
        EXPECT_TRUE(playing(v->pupils[1].get()));
    }
    // All four, in the order given (1 guitar, 2 mike, 3 drum, 4 piano).
    void repairAll(View_3* v, const std::vector<int>& order) {
        for (int i : order) {
            if (i == 1) repairGuitar(v);
            if (i == 2) repairMike(v);
            if (i == 3) repairDrum(v);
            if (i == 4) repairPiano(v);
        }
    }
    void fillBook(View_3* v) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 5.f));
        openFrom(v, v->bookStand.get(), View_3::kBookTag);
        for (int k = 1; k <= View_3::kBookPictures; ++k) {
            ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
            if (k == View_3::kBookPictures) {
                EXPECT_EQ(setting<int>("Which_Phase_Done_4"), 0);
            }
            dragIcon(v->bookIcons[k], v->silhouettes[k]->getPosition() - Vec2(0, 50));
            EXPECT_EQ(v->booksPlaced, k);
        }
    }
};

TEST_F(View3Test, RepairsAllFourInstrumentsFillsTheBookAndCompletes) {
    View_3* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->bookStand->getPositionY(), -250.f) << "the stand waits below the screen";
    repairAll(v, {1, 2, 3, 4});
    EXPECT_EQ(v->guitarDone, 2) << "the stand has been called";
    EXPECT_EQ(v->bookStandCalls, 1);
    EXPECT_TRUE(stepUntil([&] { return v->bookStand->getPositionY() == 146.f; }, 4.f));
    // The hand shows the book, the top part of the stand, not its pole.
    eng::Sprite* hand = v->pointersB[5]->hint_hand_fading.get();
    ASSERT_TRUE(stepUntil([&] { return hand->isVisible(); }, 1.f));
    const eng::Rect stand = sceneBox(v->bookStand.get());
    const eng::Rect book(stand.getMinX(), stand.getMidY(), stand.size.width, stand.size.height / 2.f);
    EXPECT_TRUE(book.containsPoint(fingertip(hand)))
        << "fingertip at " << fingertip(hand).x << ", " << fingertip(hand).y;
    shot("book_stand");

    fillBook(v);
    EXPECT_EQ(setting<int>("Which_Phase_Done_4"), 1);
    EXPECT_EQ(v->bookStand->getOpacity(), View_3::kFinished);
    EXPECT_EQ(v->bookStand->textureName(), "View_3_book_Stand_2.png");
    step(2.4f);
    EXPECT_EQ(v->settings_panel->row_open, 0);
    step(0.2f);
    EXPECT_EQ(v->settings_panel->row_open, 1) << "the panel opens 2.5 s after the last picture";
    EXPECT_FALSE(v->hasPopup(View_3::kBookTag));
    EXPECT_TRUE(v->settings_panel->main_button->isEnabled());
    auto sounds = takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "cheer.mp3"), sounds.end());
    // Nothing in the room opens again.
    tapNode(v->bookStand.get());
    tapNode(v->roomMike.get());
    tap(Vec2(983, 257));
    for (int tag = View_3::kGuitarTag; tag <= View_3::kBookTag; ++tag) EXPECT_FALSE(v->hasPopup(tag));
}

TEST_F(View3Test, AnyOrderCallsTheBookStandOnceAfterTheFourth) {
    const std::vector<int> order = {4, 3, 2, 1};
    View_3* v = open();
    for (size_t i = 0; i < order.size(); ++i) {
        repairAll(v, {order[i]});
        EXPECT_EQ(v->bookStandCalls, i + 1 == order.size() ? 1 : 0) << "after " << i + 1 << " repairs";
    }
    // The piano stays shut once Boy 1 plays it.
    ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 5.f));
    tap(Vec2(983, 257));
    EXPECT_FALSE(v->hasPopup(View_3::kPianoTag));
    step(4.f);
    EXPECT_EQ(v->bookStandCalls, 1);
    EXPECT_EQ(v->bookStand->getPositionY(), 146.f);
}

TEST_F(View3Test, GuitarScrewsInEitherOrderStringsInOrderAndTolerances) {
    View_3* v = open();
    openFrom(v, v->wallGuitar.get(), View_3::kGuitarTag);
    // Screw B first: the probe (80 left of and 20 below the finger) comes in
    // from the right, low enough to miss screw A.
    const Vec2 probe(-80, -20);
    dragPath({center(v->guitarIcons[1].get()), Vec2(600, 180) - probe, Vec2(320, 180) - probe});
    step(1.3f);
    EXPECT_FALSE(v->screwB->isVisible());
    EXPECT_TRUE(v->screwA->isVisible());
    EXPECT_EQ(v->guitarStep, 0);
    dragIcon(v->guitarIcons[1], v->screwA->getPosition() + Vec2(80, 20));
    step(1.3f);
    EXPECT_EQ(v->guitarStep, 2);
    // A new string before the old ones are out is not taken.
    dragIcon(v->guitarIcons[2], v->string1->getPosition() - Vec2(0, 50));
    EXPECT_EQ(v->guitarStep, 2);
    tapNode(v->string1.get());
    step(0.2f);
    tapNode(v->string2.get());
    step(0.2f);
    ASSERT_EQ(v->guitarStep, 4);

    // 21 away on either axis is not enough, 20 on both is.
    const Vec2 at = v->string1->getPosition() - Vec2(0, 50);
    for (Vec2 off : {Vec2(21, 0), Vec2(0, -21), Vec2(-21, 21)}) {
        dragIcon(v->guitarIcons[2], at + off);
        EXPECT_EQ(v->guitarStep, 4) << off.x << "," << off.y;
        EXPECT_FALSE(isShown(v->stringInHand.get())) << "released string goes back";
        EXPECT_EQ(v->guitarTool, 0);
    }
    dragIcon(v->guitarIcons[2], at + Vec2(20, -20));
    EXPECT_EQ(v->guitarStep, 5);
    dragIcon(v->guitarIcons[3], v->string2->getPosition() - Vec2(0, 50));
    ASSERT_EQ(v->guitarStep, 6);

    // The first screw near B's hole but more than 20 from A's: nothing.
    dragIcon(v->guitarIcons[4], v->screwB->getPosition() + Vec2(15, -15) - Vec2(0, 75));
    EXPECT_EQ(v->guitarStep, 6);
    EXPECT_FALSE(v->screwB->isVisible());
    dragIcon(v->guitarIcons[4], v->screwA->getPosition() - Vec2(0, 75));
    EXPECT_EQ(v->guitarStep, 7);
    EXPECT_TRUE(v->screwA->isVisible());
}

TEST_F(View3Test, MikeSwitchWorksOnlyAfterTheFourthStep) {
    View_3* v = open();
    openFrom(v, v->roomMike.get(), View_3::kMikeTag);
    tapNode(v->mikeSwitch.get());
    EXPECT_EQ(v->mikeStep, 0);
    EXPECT_EQ(v->mikeSwitch->textureName(), "View_3_Mike_use_Off.png");
    // The battery before the speaker is off does nothing.
    dragIcon(v->mikeIcons[1], v->battery->getPosition() - Vec2(0, 45));
    EXPECT_EQ(v->mikeStep, 0);
    EXPECT_FALSE(v->battery->isVisible());
    // A speaker dropped short goes back where it was.
    const Vec2 home = v->speaker->getPosition();
    dragTo(center(v->speaker.get()), v->mikeHead->getPosition() + Vec2(60, 0));
    EXPECT_EQ(v->mikeStep, 0);
    EXPECT_EQ(v->speaker->getPosition(), home);
    dragTo(center(v->speaker.get()), v->mikeHead->getPosition());
    dragIcon(v->mikeIcons[1], v->battery->getPosition() - Vec2(0, 45));
    step(1.1f);
    dragTo(center(v->mikeHead.get()), v->speaker->getPosition() - Vec2(0, 50));
    ASSERT_EQ(v->mikeStep, 3);
    tapNode(v->mikeSwitch.get());
    EXPECT_EQ(v->mikeStep, 3);
    EXPECT_EQ(v->mikeDone, 0);
}

TEST_F(View3Test, DrumRopesArePulledOnlyInOrder) {
    View_3* v = open();
    openFrom(v, v->roomDrum.get(), View_3::kDrumTag);
    // Only the patch is usable at first.
    dragIcon(v->drumIcons[2], ropeTouch(1));
    EXPECT_FALSE(v->ropeLoose[1]->isVisible());
    dragIcon(v->drumIcons[1], Vec2(585, 442) - Vec2(0, 50));
    for (int k = 2; k <= 4; ++k) dragIcon(v->drumIcons[k], ropeTouch(k - 1));
    // The key on rope 2 first does nothing.
    dragIcon(v->drumIcons[5], ropeTouch(2));
    EXPECT_EQ(v->ropeStep, 0);
    EXPECT_FALSE(isShown(v->drumDrag[5].get()));
    dragIcon(v->drumIcons[5], ropeTouch(1));
    EXPECT_EQ(v->ropeStep, 1);
    step(1.3f);
    // With rope 1 tight its fixing no longer reacts (reached from above,
    // away from rope 2's fixing).
    dragPath({center(v->drumIcons[5].get()), ropeTouch(1) + Vec2(0, 200), ropeTouch(1)});
    EXPECT_EQ(v->ropeStep, 1);
    EXPECT_EQ(v->drumDone, 0);
}

TEST_F(View3Test, PianoRubbingKeepsPartialCleaningAndOneDirtIsNotEnough) {
    View_3* v = open();
    openPiano(v);
    // 20 rubs, finger lifted: the dirt stays as faded as it was.
    down(center(v->pianoIcons[1].get()));
    frames(1);
    rubOver(v->dirt[1].get(), 20);
    up(v->dirt[1]->getPosition());
    frames(1);
    EXPECT_EQ(v->dirt[1]->getOpacity(), 255 - 20 * 5);
    step(1.f);
    EXPECT_EQ(v->dirt[1]->getOpacity(), 255 - 20 * 5);
    EXPECT_EQ(v->pianoTool, 0);
    // 51 touching moves fade it out, the 52nd clears it away.
    down(center(v->pianoIcons[1].get()));
    frames(1);
    rubOver(v->dirt[1].get(), 31);
    EXPECT_EQ(v->dirt[1]->getOpacity(), 0);
    EXPECT_TRUE(isShown(v->dirt[1].get()));
    rubOver(v->dirt[1].get(), 1);
    EXPECT_FALSE(isShown(v->dirt[1].get()));
    up(v->dirt[1]->getPosition());
    frames(1);
    EXPECT_EQ(v->pianoIcons[2]->getOpacity(), View_3::kWaiting) << "one clean spot is not enough";
    dragIcon(v->pianoIcons[2], v->cover[1]->getPosition() - Vec2(0, 50));
    EXPECT_FALSE(v->cover[1]->isVisible());
}

TEST_F(View3Test, ANarrowBookIconAnswersAFingerJustBesideIt) {
    View_3* v = open();
    v->Create_Book_Popup();
    step(0.6f);
    std::vector<const eng::Node*> icons;
    for (int k = 1; k <= View_3::kBookPictures; ++k) icons.push_back(v->bookIcons[k].get());
    for (int k = 1; k <= View_3::kBookPictures; ++k) {
        for (Vec2 q : ownMargin(v->bookIcons[k].get(), icons)) {
            down(q);
            EXPECT_EQ(v->bookTool, k) << "beside icon " << k << " at " << q.x << ", " << q.y;
            up(q);
            frames(1);
        }
    }
    // Icons a finger wide need no margin; any narrower one must have been tried beside.
    for (int k = 1; k <= View_3::kBookPictures; ++k) {
        const eng::Rect box = sceneBox(v->bookIcons[k].get());
        if (box.size.width < 60 || box.size.height < 60) {
            EXPECT_FALSE(ownMargin(v->bookIcons[k].get(), icons).empty()) << "icon " << k;
        }
    }
}

TEST_F(View3Test, BookTakesEachPictureOnlyOnItsOwnSilhouette) {
    View_3* v = open();
    v->Create_Book_Popup(); // straight in: the book's own rules are under test
    step(0.6f);
    // Round the right, clear of silhouette 1.
    dragPath(
        {center(v->bookIcons[1].get()), Vec2(1000, 100), v->silhouettes[2]->getPosition() - Vec2(0, 50)});
    EXPECT_EQ(v->booksPlaced, 0);
    EXPECT_TRUE(isShown(v->silhouettes[2].get()));
    EXPECT_TRUE(isShown(v->pictures[1].get())) << "a picture stays where it was let go";
    // Picked up again it goes on from there.
    const Vec2 spot = v->silhouettes[1]->getPosition();
    dragIcon(v->bookIcons[1], v->silhouettes[1]->getPosition() - Vec2(0, 50));
    EXPECT_EQ(v->booksPlaced, 1);
    EXPECT_FALSE(v->isTouchOn()) << "each placed picture closes the gate for 0.25 s";
    step(0.3f);
    EXPECT_TRUE(v->isTouchOn());
    EXPECT_FALSE(isShown(v->silhouettes[1].get()));
    EXPECT_EQ(v->pictures[1]->getPosition(), spot);
    // A placed picture stays in the book.
    const Vec2 placed = v->pictures[1]->getPosition();
    dragIcon(v->bookIcons[1], Vec2(200, 500));
    EXPECT_EQ(v->pictures[1]->getPosition(), placed);
    EXPECT_EQ(v->booksPlaced, 1);
    EXPECT_EQ(setting<int>("Which_Phase_Done_4"), 0);
}

} // namespace
