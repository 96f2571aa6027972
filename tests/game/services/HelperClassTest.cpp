// The hint layer: sparkles, praise, celebration, hint hands and press pulses.
#include "support/game/GameHarness.hpp"

#include "engine/core/Action.hpp"
#include "game/services/helper_class.hpp"

#include <algorithm>

namespace {

// Drives a hint layer inside a running scene and checks what the player would see and hear. The
// fixture opens the scene with the layer and a spare sprite; each test then starts an effect,
// advances the clock with frames or step, and reads sprite state and the sounds collected since
// the last takeSounds. Most delays are checked from both sides, once shortly before they run out
// and once shortly after.
size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

// Searching backwards from position 0 can only match at the start, so a name that merely contains
// the prefix is not counted.
size_t countPrefix(const std::vector<std::string>& v, const std::string& prefix) {
    return size_t(
        std::count_if(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

class HelperClass : public sdtest::GameHarness {
protected:
    // The base set-up comes first because openScene needs the harness. Hint_main must run before a
    // test uses the hint sprites, as it creates them. The closing takeSounds drops whatever
    // opening the scene played, so each test counts from zero.
    void SetUp() override {
        GameHarness::SetUp();
        openScene([this] {
            auto scene = eng::Scene::create();
            auto layer = eng::Layer::create();
            scene->addChild(layer);
            hint = helper_class::create();
            layer->addChild(hint, 1001);
            hint->Hint_main();
            node = eng::Sprite::create("hand_indigation.png");
            layer->addChild(node);
            return scene;
        });
        takeSounds();
    }
    std::shared_ptr<helper_class> hint;
    std::shared_ptr<eng::Sprite> node;
};

TEST_F(HelperClass, HintMainMakesThreeHiddenSprites) {
    ASSERT_TRUE(hint->hint_hand && hint->hint_sparkle && hint->hint_hand_fading);
    EXPECT_EQ(hint->hint_hand->textureName(), "hand_indigation.png");
    EXPECT_EQ(hint->hint_sparkle->textureName(), "particle_hint.png");
    EXPECT_EQ(hint->hint_hand_fading->getAnchorPoint(), eng::Vec2(0.1f, 0.9f));
    EXPECT_EQ(hint->hint_hand_fading->getOpacity(), 0);
    for (auto* s : {hint->hint_hand.get(), hint->hint_sparkle.get(), hint->hint_hand_fading.get()}) {
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->getLocalZOrder(), 1000000);
    }
    hint->Hint_main(); // a second call changes nothing
    EXPECT_EQ(hint->getChildrenCount(), 3u);
}

TEST_F(HelperClass, SparkleStartsOnTheNextFrameOrAfterItsDelay) {
    // Mode 3 rules out praise, so the sparkle's own sound can be counted alone.
    hint->appreciation_mode = 3;
    hint->parti_main({300, 200}, 0.f);
    auto first = hint->sparkle_particle;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(first->getPosition(), eng::Vec2(300, 200));
    EXPECT_TRUE(takeSounds().empty());
    frames(1);
    EXPECT_TRUE(first->isActive());
    auto sounds = takeSounds();
    EXPECT_EQ(count(sounds, "particle_sparkle.mp3") + count(sounds, "particle_1.mp3"), 1u);

    // Two calls within the delay: only the newer system starts.
    hint->parti_main({100, 100}, 0.5f);
    // Keeps the older system alive after the next call replaces the member, so that its state can
    // still be checked below.
    auto older = hint->sparkle_particle;
    hint->parti_main({200, 100}, 0.5f);
    auto newer = hint->sparkle_particle;
    // The steps bracket the 0.5 s delay: 0.45 s is too early, 0.55 s is past it.
    step(0.45f);
    EXPECT_FALSE(newer->isActive());
    step(0.1f);
    EXPECT_TRUE(newer->isActive());
    EXPECT_FALSE(older->isActive());
    EXPECT_EQ(older->getParent(), nullptr) << "a sparkle that never starts does not stay around";
    sounds = takeSounds();
    EXPECT_EQ(count(sounds, "particle_sparkle.mp3") + count(sounds, "particle_1.mp3"), 1u);
}

TEST_F(HelperClass, PraiseFollowsAboutEverySecondSparkleUnlessSuppressed) {
    struct Case {
        int mode;
        bool praises;
    } cases[] = {{3, false}, {7, false}, {0, true}};
    for (const Case& c : cases) {
        hint->appreciation_mode = c.mode;
        size_t praises = 0;
        for (int i = 0; i < 24; ++i) {
            hint->parti_main({568, 320}, 0.f);
            frames(1);
            // The sparkle starts on the frame just run, and a choice to praise shows as mode 1. It
            // is read here, before the praise is due, so that the sounds of the next half second
            // can be matched to it.
            const bool chose = hint->appreciation_mode == 1;
            step(0.5f);
            const size_t said = countPrefix(takeSounds(), "appreciation_");
            if (c.praises) {
                EXPECT_EQ(said, chose ? 1u : 0u);
            }
            praises += said;
        }
        if (!c.praises) {
            EXPECT_EQ(praises, 0u) << "mode " << c.mode;
            EXPECT_EQ(hint->appreciation_mode, c.mode);
        } else {
            // About 12 of the 24 sparkles should praise; accepting 5 to 19 leaves room for chance.
            EXPECT_GT(praises, 4u);
            EXPECT_LT(praises, 20u);
        }
    }
}

TEST_F(HelperClass, PraiseWaitsNearlyHalfASecondAndStopsOtherEffects) {
    hint->appreciation_mode = 0;
    // Praise is a matter of chance, so sparkles are repeated until one chooses it. The loop ends
    // right after that frame, which makes it the zero point for the 0.4 s and 0.5 s checks below.
    for (int tries = 0; tries < 50 && hint->appreciation_mode != 1; ++tries) {
        hint->appreciation_mode = 0;
        hint->parti_main({568, 320}, 0.f);
        frames(1);
    }
    ASSERT_EQ(hint->appreciation_mode, 1);
    takeSounds();
    step(0.4f);
    EXPECT_EQ(countPrefix(takeSounds(), "appreciation_"), 0u);
    step(0.1f);
    EXPECT_EQ(countPrefix(takeSounds(), "appreciation_"), 1u);
}

TEST_F(HelperClass, OtherSparklesAndTheCelebration) {
    // Mode 0 is the one in which parti_main may praise, so silence here shows that this sparkle
    // does not.
    hint->appreciation_mode = 0;
    hint->parti_main_two({50, 60}, 0.f);
    frames(1);
    ASSERT_TRUE(hint->sparkle_particle_two);
    EXPECT_TRUE(hint->sparkle_particle_two->isActive());
    // Longer than the half second within which a praise would be heard.
    step(0.6f);
    auto sounds = takeSounds();
    EXPECT_EQ(count(sounds, "particle.mp3"), 1u);
    EXPECT_EQ(countPrefix(sounds, "appreciation_"), 0u);
    EXPECT_EQ(hint->appreciation_mode, 0);

    hint->parti_full_main(1.f);
    ASSERT_TRUE(hint->full_particle);
    EXPECT_EQ(hint->full_particle->getPosition(), eng::Vec2(568, 800));
    step(0.95f);
    EXPECT_FALSE(hint->full_particle->isActive());
    EXPECT_EQ(count(takeSounds(), "cheer.mp3"), 0u);
    step(0.1f);
    EXPECT_TRUE(hint->full_particle->isActive());
    EXPECT_EQ(count(takeSounds(), "cheer.mp3"), 1u);
}

TEST_F(HelperClass, PressPulses) {
    // The smallest and the largest scale seen, after `settle` seconds.
    auto range = [&](float seconds, float settle = 0.f) {
        // Settling skips the change from the previous scale, which would otherwise widen the
        // range: the first pulse's 1.2 would spoil the second's upper limit of 1.0.
        step(settle);
        float lo = 100.f, hi = -100.f;
        for (int i = 0; i < int(seconds * 60); ++i) {
            frames(1);
            lo = std::min(lo, node->getScale());
            hi = std::max(hi, node->getScale());
        }
        return std::pair<float, float>{lo, hi};
    };
    helper_class::Scale_in_out_2(node.get(), 1.2f);
    auto [lo, hi] = range(0.8f, 0.8f);
    EXPECT_NEAR(lo, 1.1f, 0.01f);
    EXPECT_NEAR(hi, 1.2f, 0.01f);

    helper_class::Scale_in_out(node.get());
    std::tie(lo, hi) = range(0.8f, 0.8f);
    EXPECT_NEAR(lo, 0.9f, 0.01f);
    EXPECT_NEAR(hi, 1.0f, 0.01f);

    // The one-shot press ends an endless pulse and leaves the node at 1.
    helper_class::Scale_in_out_once(node.get());
    // No settling time here, or the single dip to 0.93 could be over before sampling starts.
    std::tie(lo, hi) = range(0.5f);
    EXPECT_NEAR(lo, 0.93f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);

    helper_class::Scale_in_out_2_once(node.get(), 0.8f);
    // The second argument is the resting scale: the press dips 0.1 below 0.8 and returns to it.
    std::tie(lo, hi) = range(1.f);
    EXPECT_NEAR(lo, 0.7f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getScale(), 0.8f);

    helper_class::Tap_sound();
    // Comparing the whole list also shows that the pulses above were silent, since no sounds were
    // taken after the set-up.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"tap button.mp3"});
    helper_class::Scale_in_out_once(nullptr); // nothing to press: nothing happens
}

TEST_F(HelperClass, SlidingHandsShowOnTheNextFrameAlreadyMoving) {
    eng::Sprite* hand = hint->hint_hand.get();
    hint->one_way_hint(1.f, 100, 100, 400, 100, 0.f, 30.f);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), eng::Vec2(100, 100));
    EXPECT_FLOAT_EQ(hand->getRotation(), 30.f);
    frames(1);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_GT(hand->getPositionX(), 100.f);
    step(1.f);
    // The extra frame above puts the hand about 1/60 s into its return, or 5 px at 300 px per
    // second, which the 6 px tolerance covers.
    EXPECT_NEAR(hand->getPositionX(), 400.f, 6.f);
    step(0.5f);
    EXPECT_NEAR(hand->getPositionX(), 250.f, 6.f); // on its way back

    // The second kind jumps back instead of sliding.
    hint->one_way_hint_2(1.f, 100, 100, 400, 100, 0.5f, 0.f);
    step(0.4f);
    // The hand was visible from the first hint, so a new hint has to hide it until its own 0.5 s
    // delay is over.
    EXPECT_FALSE(hand->isVisible());
    step(0.6f);
    EXPECT_TRUE(hand->isVisible());
    step(0.1f);
    EXPECT_LT(hand->getPositionX(), 150.f);

    hint->hide_hint();
    EXPECT_FALSE(hand->isVisible());
    // With no action left running, nothing started by the earlier hint can move the hand or show
    // it again.
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    hint->show_hint();
    EXPECT_TRUE(hand->isVisible());
}

TEST_F(HelperClass, BlinkingHints) {
    hint->blink_hint(0.3f, 500, 300);
    hint->blink_hint_Hand(0.f, 200, 250);
    // The three hints use separate sprites and can run together. Their delays of 0.3, 0 and 0.2 s
    // explain why only the hand shows after one frame and all three after a further 0.35 s.
    hint->blink_hint_2(0.2f, 700, 100);
    EXPECT_EQ(hint->hint_sparkle->getPosition(), eng::Vec2(500, 300));
    EXPECT_EQ(hint->hint_hand->getPosition(), eng::Vec2(200, 250));
    EXPECT_EQ(hint->hint_hand_fading->getPosition(), eng::Vec2(700, 100));
    frames(1);
    EXPECT_TRUE(hint->hint_hand->isVisible());
    EXPECT_FALSE(hint->hint_sparkle->isVisible());
    step(0.35f);
    EXPECT_TRUE(hint->hint_sparkle->isVisible());
    EXPECT_TRUE(hint->hint_hand_fading->isVisible());
    EXPECT_LT(hint->hint_sparkle->getScale(), 1.f);
    step(0.6f); // the fading hand is fading in
    EXPECT_GT(hint->hint_hand_fading->getOpacity(), 100);
    hint->hide_hint();
    // Back to the opacity Hint_main gave it, so the next fade-in starts from nothing.
    EXPECT_EQ(hint->hint_hand_fading->getOpacity(), 0);
    EXPECT_FALSE(hint->hint_hand_fading->isVisible());
}

} // namespace
