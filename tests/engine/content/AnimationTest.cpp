/*
 * Tests frame animations on a sprite by stepping the scene one frame at a time and noting which
 * picture it shows. The fixture writes small pictures and puts one sprite in the scene; play()
 * collects the name shown after each step, and runs() shortens that list to names with counts. The
 * expected values are thus exact frame counts, which depend on the fixed step of 1/60 s.
 */
#include "ContentFixture.hpp"

#include "engine/content/Animation.hpp"
#include "engine/content/Sprite.hpp"

using namespace eng;
using namespace sdtest;

namespace {

class AnimationTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The sizes all differ, so the content size alone tells which picture the sprite has taken
        // on.
        writePng("base.png", 8, 8, Color4B::WHITE);
        writePng("f1.png", 10, 10, Color4B::WHITE);
        writePng("f2.png", 20, 10, Color4B::WHITE);
        writePng("f3.png", 30, 10, Color4B::WHITE);
        sprite = Sprite::create("base.png");
        scene->addChild(sprite);
        step(1);
    }

    // The picture shown after each frame, until the animation has ended.
    std::vector<std::string> play(IntervalPtr action, int frames) {
        sprite->runAction(action);
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            // The name is read after the step, so the first entry is what shows once one frame has
            // passed and not the picture from before the start.
            step(1);
            shown.push_back(sprite->textureName());
        }
        return shown;
    }

    // Runs of equal names: ("f1.png", 6), ("f2.png", 6), ...
    static std::vector<std::pair<std::string, int>> runs(const std::vector<std::string>& v) {
        std::vector<std::pair<std::string, int>> r;
        for (const auto& s : v) {
            // A new run begins with count 0 at the start of the list or when the name changes; the
            // line below counts the current entry in both cases.
            if (r.empty() || r.back().first != s) r.push_back({s, 0});
            ++r.back().second;
        }
        return r;
    }

    std::shared_ptr<Sprite> sprite;
};

using Runs = std::vector<std::pair<std::string, int>>;

} // namespace

TEST_F(AnimationTest, ShowsEachFrameForItsDelayInOrderAndReversed) {
    struct Case {
        const char* name;
        bool reverse;
        unsigned loops;
        bool restore;
        Runs expected;
    } cases[] = {
        // 60 frames a second, 0.1 s per picture. The first picture shows on the
        // first frame after the start (1/60 s in), every later one exactly a
        // multiple of 0.1 s after the start: hence 5, then 6 frames each.
        {"forward", false, 1, false, {{"f1.png", 5}, {"f2.png", 6}, {"f3.png", 9}}},
        {"reverse", true, 1, false, {{"f3.png", 5}, {"f2.png", 6}, {"f1.png", 9}}},
        {"two loops",
         false,
         2,
         false,
         {{"f1.png", 5}, {"f2.png", 6}, {"f3.png", 6}, {"f1.png", 6}, {"f2.png", 6}, {"f3.png", 9}}},
        {"restore", false, 1, true, {{"f1.png", 5}, {"f2.png", 6}, {"f3.png", 6}, {"base.png", 3}}},
    };
    for (const auto& c : cases) {
        // Each case starts from the base picture, which the restoring case expects to get back.
        sprite->setTexture("base.png");
        FrameAnimationDef def;
        def.frames = {"f1.png", "f2.png", "f3.png"};
        def.delayPerUnit = 0.1f;
        def.loops = c.loops;
        def.restoreOriginalFrame = c.restore;
        auto action = c.reverse ? act::animateReverse(def) : act::animate(def);
        EXPECT_FLOAT_EQ(action->getDuration(), 0.3f * c.loops) << c.name;
        int frames = 0;
        // Forward is 5 + 6 + 9 = 20 frames. The animation ends at frame 18, so the last 3 show
        // what stays: the last picture, or base.png when it is restored.
        for (const auto& r : c.expected) frames += r.second;
        EXPECT_EQ(runs(play(action, frames)), c.expected) << c.name;
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << c.name;
    }
    // The content size follows the frame.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    sprite->runAction(act::animate({{"f1.png", "f2.png"}, 0.1f, 1, false}));
    step(30);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
}

TEST_F(AnimationTest, MissingFrameIsLoggedAndSkipped) {
    FrameAnimationDef def;
    def.frames = {"f1.png", "gone-frame.png", "f3.png"};
    def.delayPerUnit = 0.1f;
    auto shown = runs(play(act::animate(def), 20));
    // The missing picture keeps its time slot: f1.png stays for its own 5 frames and the 6 of the
    // gap, and f3.png still comes at frame 12.
    EXPECT_EQ(shown, (Runs{{"f1.png", 11}, {"f3.png", 9}}));
    EXPECT_EQ(logsMentioning("gone-frame.png"), 1u);
}

TEST_F(AnimationTest, StoppingWithRestoreShowsTheOriginalAgain) {
    FrameAnimationDef def;
    def.frames = {"f1.png", "f2.png"};
    def.delayPerUnit = 0.2f;
    def.restoreOriginalFrame = true;
    sprite->runAction(act::repeatForever(act::animate(def)));
    // 0.2 s is 12 frames, so frame 5 lies in the first picture and frame 17 in the second.
    step(5);
    EXPECT_EQ(sprite->textureName(), "f1.png");
    step(12);
    EXPECT_EQ(sprite->textureName(), "f2.png");
    // Stopped in the middle of a round, so the original picture has to come back from the stop
    // itself and through the repeat around the animation.
    sprite->stopAllActions();
    EXPECT_EQ(sprite->textureName(), "base.png");
}
