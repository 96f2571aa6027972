// The phase base: build order, touch gate, back key, idle routines,
// completion and where the next button leads.
#include "TestPhase.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Random.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/services/SkeletonCache.hpp"

#include <algorithm>
#include <set>

namespace {

// Adds nothing to PhaseFixture; it gives these tests a suite name of their own.
class PhaseBase : public PhaseFixture {};

// Opens one phase per definition and compares what the base built with the row. The first row is
// the default definition; the others change one aspect each, the panel's position or the hint's
// place in the build.
TEST_F(PhaseBase, CommonBuildPutsPanelHintAndBannerInPlace) {
    struct Case {
        PhaseBaseDef def;
        eng::Vec2 panelAt;
        int hintZ;
        bool panelFirst;
    } cases[] = {
        {{}, {-320, 80}, 1001, true},
        {{.panelPosition = {-280.f, 80.f}}, {-280, 80}, 1001, true},
        {{.hintBeforePanel = true, .hintZ = 1020}, {-320, 80}, 1020, false},
    };
    for (const Case& c : cases) {
        Test_Phase* phase = openTestPhase(c.def);
        ASSERT_TRUE(phase && phase->settings_panel && phase->hint_layer);
        EXPECT_EQ(phase->settings_panel->getLocalZOrder(), 100);
        EXPECT_EQ(phase->settings_panel->getPosition(), c.panelAt);
        EXPECT_EQ(phase->hint_layer->getLocalZOrder(), c.hintZ);
        EXPECT_TRUE(phase->hint_layer->hint_hand != nullptr) << "Hint_main called";
        // Order of arrival tells which child was added first. The z-orders cannot show it, because
        // the hint lies above the panel in each row, at 1001 or 1020 against 100.
        EXPECT_EQ(phase->settings_panel->getOrderOfArrival() < phase->hint_layer->getOrderOfArrival(),
                  c.panelFirst);
        ASSERT_TRUE(phase->banner);
        EXPECT_EQ(phase->banner->textureName(), "Ad_Size.png");
        EXPECT_EQ(phase->banner->getLocalZOrder(), 10000);
        // With the anchor at top centre and y 0, the banner's top edge lies on the bottom line of
        // its parent.
        EXPECT_EQ(phase->banner->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
        EXPECT_EQ(phase->banner->getPosition(), eng::Vec2(568, 0));
        EXPECT_TRUE(phase->key_listener != nullptr);
        EXPECT_TRUE(phase->isScheduled("enableKeypad"));
    }
    // The experiments' base: no panel, no keys, the last touch of a list.
    Test_Phase* bare = openTestPhase({.settingsPanel = false, .keyListener = false, .useLastTouch = true});
    EXPECT_FALSE(bare->settings_panel);
    EXPECT_FALSE(bare->key_listener);
    EXPECT_TRUE(bare->hint_layer);
    bare->schedulePanelOpen(0.f); // nothing to open: nothing happens
    // Completing must also work when there is no panel to open. The back key then finds neither a
    // phase listener nor a panel, so the scene stays.
    bare->completePhase({.progressKey = 0});
    backKey();
    EXPECT_EQ(sceneName(), "Test_Phase");
}

// Closing the gate again moves the reopening to the later deadline. The first closing would end at
// 1.0 s and the second, made at 0.2 s, ends at 1.2 s. At 1.05 s the gate must therefore still be
// closed, and at 1.25 s open. If the first timer were left running, it would open the gate too
// early.
TEST_F(PhaseBase, TouchGateReopensAfterTheLastClosing) {
    Test_Phase* phase = openTestPhase();
    tap(500, 300);
    EXPECT_EQ(phase->events, (std::vector<std::string>{"began 500 300", "ended 500 300"}));
    phase->events.clear();

    phase->setToucheOff(1.f);
    step(0.2f);
    phase->setToucheOff(1.f);
    step(0.85f); // 1.05 s after the first closing
    tap(500, 300);
    EXPECT_TRUE(phase->events.empty()) << "still closed, and nothing is queued";
    EXPECT_FALSE(phase->isTouchOn());
    step(0.2f); // 1.25 s
    EXPECT_TRUE(phase->isTouchOn());
    EXPECT_TRUE(phase->events.empty());
    drag({100, 100}, {200, 100}, 0.1f);
    // front and back below need a list that is not empty.
    ASSERT_FALSE(phase->events.empty());
    EXPECT_EQ(phase->events.front(), "began 100 100");
    EXPECT_EQ(phase->events.back(), "ended 200 100");

    phase->setTouche(0.f); // a zero time does not reopen
    // The gate is closed for 5 s first, so that the zero call after it has a closed gate to act
    // on.
    phase->setToucheOff(5.f);
    phase->setTouche(0.f);
    EXPECT_FALSE(phase->isTouchOn());
}

// Two fingers in one event: a phase hears one of them, the first or (the
// experiments) the last, in every phase of the touch; a finger the system
// takes away ends like a release.
TEST_F(PhaseBase, EachEventHandsOverOneTouchOfItsList) {
    struct Case {
        bool useLastTouch;
        int heardX;
    } cases[] = {{false, 100}, {true, 700}};
    for (const Case& c : cases) {
        Test_Phase* phase = openTestPhase({.useLastTouch = c.useLastTouch});
        ASSERT_TRUE(phase);
        const std::vector<eng::Touch> fingers = {{.id = 1, .location = {100, 200}},
                                                 {.id = 2, .location = {700, 400}}};
        const std::string at = c.heardX == 100 ? "100 200" : "700 400";
        // The touches go straight to the dispatcher because both fingers have to arrive in one
        // list.
        eng::EventDispatcher& events = eng::Director::get().getEventDispatcher();
        for (eng::TouchPhase touchPhase : {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                           eng::TouchPhase::Ended, eng::TouchPhase::Cancelled})
            events.dispatchTouches(eng::Director::get().getRunningScene(), touchPhase, fingers);
        std::vector<std::string> heard;
        // Lines up with the four dispatched phases; the second "ended" stands for Cancelled.
        for (const char* what : {"began", "moved", "ended", "ended"})
            heard.push_back(std::string(what) + ' ' + at);
        EXPECT_EQ(phase->events, heard) << "useLastTouch " << c.useLastTouch;
    }
}

TEST_F(PhaseBase, BackKeyLeadsToTheLoadingScreenUnlessTheRatingPromptIsUp) {
    openTestPhase();
    step(1.1f);
    isReviewRunning = true;
    // Empties the recorded calls, so the list compared below holds just what the back key caused.
    takeCalls();
    backKey();
    EXPECT_EQ(sceneName(), "Test_Phase");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"Remove_ReviewPopUP"}); // the panel closes the prompt
    isReviewRunning = false;
    backKey();
    EXPECT_EQ(sceneName(), "Loading_Screen");
    EXPECT_TRUE(eng::Director::get().isInTransition());
    // The loading screen moves on by itself; 3.6 s is the longest the test waits for the level
    // screen.
    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Level_Screen"; }, 3.6f));
}

// Plays sequences 1 to 6 and follows each entry by entry on track 1. Row 0 of the table is a
// filler, so that k can be used as the index directly.
TEST_F(PhaseBase, IdleSequencesFollowTheTable) {
    Test_Phase* phase = openTestPhase();
    auto pupil = makeCharacter("Char_Boy_1");
    phase->addChild(pupil);
    const std::vector<std::vector<std::string>> table = {
        {},
        {"Down", "Idle_EB", "Idle", "Idle_EB"},
        {"Right", "Idle_EB", "Idle"},
        {"Down", "Idle_EB", "Idle_EB", "Idle"},
        {"Up", "Idle_EB", "Idle"},
        {"Happy", "Idle_EB", "Idle"},
        {"Happy_EB", "Idle_EB", "Idle_EB"},
    };
    for (int k = 1; k <= 6; ++k) {
        pupil->setAnimation(1, "Play", true); // a phase animation is cleared away
        PhaseScene::playIdleSequence(pupil.get(), k);
        frames(1);
        const auto& names = table[size_t(k)];
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(pupil->getCurrentAnimation(1), names[i]) << "k " << k << " entry " << i;
            // Steps over what is left of the current entry and 0.02 s into the next. An entry of
            // 1.5 s that has run for 0.1 s is stepped by 1.42 s. After the last name the same step
            // shows that the entry starts over.
            step(pupil->getAnimationDuration(names[i]) - pupil->getTrackTime(1) + 0.02f);
        }
        EXPECT_EQ(pupil->getCurrentAnimation(1), names.back()) << "the last entry loops, k " << k;
    }
}

// Checks first run, repetition, replacement and removal of idle schedules. The time arguments are
// the interval and then the delay of the first run; the last argument decides whether a run stops
// the node's actions.
TEST_F(PhaseBase, IdleRoutinesRunOnTheirScheduleAndStopTheCharactersMoves) {
    Test_Phase* phase = openTestPhase();
    auto first = makeCharacter("Char_Boy_1");
    auto second = makeCharacter("Char_Girl_1");
    phase->addChild(first);
    phase->addChild(second);
    phase->scheduleIdle(1, first, 7.f, 1.f);
    phase->scheduleIdle(2, second, 6.f, 1.f, false); // as phase 5: the node's moves go on
    // The moves last 30 s, longer than the whole test, so an action that is gone was stopped and
    // did not just finish.
    first->runAction(eng::act::moveBy(30.f, {100, 0}));
    second->runAction(eng::act::moveBy(30.f, {100, 0}));
    const std::set<std::string> openers = {"Down", "Right", "Up", "Happy", "Happy_EB"};

    step(0.95f);
    EXPECT_EQ(first->getCurrentAnimation(1), "");
    step(0.1f);
    EXPECT_TRUE(openers.count(first->getCurrentAnimation(1))) << first->getCurrentAnimation(1);
    EXPECT_TRUE(openers.count(second->getCurrentAnimation(1))) << second->getCurrentAnimation(1);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);

    // It goes on every interval; a new schedule replaces the old one.
    first->setAnimation(1, "Play", true);
    // The first run came at 1 s and the interval is 7 s, so the next is due at 8 s; this step
    // brings the clock to 8.05 s. "Play", set by hand, must have been replaced by then.
    step(7.f);
    EXPECT_TRUE(openers.count(first->getCurrentAnimation(1)) || first->getCurrentAnimation(1) == "Idle_EB");
    phase->scheduleIdle(1, first, 7.f, 3.f);
    first->setAnimation(1, "Play", true);
    step(2.9f);
    EXPECT_EQ(first->getCurrentAnimation(1), "Play");
    // The new schedule would run 3 s after it was made. It is removed at 2.9 s, and the next
    // second passes that moment with "Play" untouched.
    phase->unscheduleIdle(1);
    step(1.f);
    EXPECT_EQ(first->getCurrentAnimation(1), "Play");

    // A character that left the scene is not animated any more.
    second->removeFromParent();
    // Drops the test's own reference too. Slot 2 is still scheduled every 6 s, so a run falls due
    // within the step below and must cope with a character that is no longer there.
    second.reset();
    step(7.f);
}

// Follows one completion along its clock: the celebration at 0.5 s, the panel at 2 s and the touch
// gate at 5 s. The checks fall just after these moments, at 0.55, 2.05 and 5.15 s, with the pulse
// of the next button checked at 3.15 s. Progress and the closed gate are checked at once, before
// any time passes.
TEST_F(PhaseBase, CompletionCelebratesOpensThePanelAndRecordsProgress) {
    Test_Phase* phase = openTestPhase();
    // Discards the sounds of the opening, so the cheer counted later comes from the completion.
    takeSounds();
    phase->completePhase({.celebrationDelay = 0.5f, .panelDelay = 2.f, .progressKey = 4, .gate = 5.f});
    EXPECT_EQ(setting<int>("Which_Phase_Done_4"), 1);
    EXPECT_FALSE(phase->isTouchOn());
    step(0.55f);
    ASSERT_TRUE(phase->hint_layer->full_particle);
    EXPECT_TRUE(phase->hint_layer->full_particle->isActive());
    auto sounds = takeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "cheer.mp3"), 1);
    EXPECT_EQ(phase->settings_panel->row_open, 0);
    step(1.5f);
    EXPECT_EQ(phase->settings_panel->row_open, 1);
    step(1.1f);
    EXPECT_GT(phase->settings_panel->next_button->getNumberOfRunningActions(), 0u)
        << "the next button pulses";
    step(2.f);
    EXPECT_TRUE(phase->isTouchOn());
}

// The stored value becomes the larger of the old and the new one: 1 then 2 gives 2, but 3 then 1
// stays 3. An absent key counts as lower than 1.
TEST_F(PhaseBase, ProgressOnlyGoesUp) {
    struct Case {
        int stored; // -1: absent
        int written, after;
    } cases[] = {{-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {3, 2, 3}, {3, 1, 3}};
    openTestPhase();
    int key = 2; // a key of its own for each case, so "absent" is absent
    for (const Case& c : cases) {
        const std::string name = "Which_Phase_Done_" + std::to_string(key);
        // For -1 nothing is stored, which leaves the key absent. The seven rows use keys 2 to 8.
        if (c.stored >= 0) setSettingInt(name, c.stored);
        PhaseScene::writeProgress(key, c.written);
        EXPECT_EQ(setting<int>(name), c.after) << c.stored << " then " << c.written;
        ++key;
    }
}

// The value 2 leads to the finale and is raised to 3 on the way, so the next press with 3 goes to
// the loading screen. The values 0, 1 and 3 are left as they are.
TEST_F(PhaseBase, NextButtonShowsTheFinaleOncePerFinishOfPhaseTwelve) {
    struct Case {
        int key12;
        const char* leadsTo;
        int leaves;
    } cases[] = {
        {1, "Loading_Screen", 1}, {2, "Last_View", 3}, {3, "Loading_Screen", 3}, {0, "Loading_Screen", 0}};
    for (const Case& c : cases) {
        Test_Phase* phase = openTestPhase();
        setSettingInt("Which_Phase_Done_12", c.key12);
        phase->settings_panel->navigationLevel();
        EXPECT_EQ(sceneName(), c.leadsTo) << c.key12;
        EXPECT_EQ(setting<int>("Which_Phase_Done_12"), c.leaves) << c.key12;
        // Gives the scene change time to run before the next row opens a new phase.
        step(0.6f);
    }
}

TEST_F(PhaseBase, SmallHelpers) {
    Test_Phase* phase = openTestPhase();
    auto item = eng::Sprite::create("hand_indigation.png");
    phase->addChild(item);
    for (int i = 0; i < 20; ++i) {
        // Parking picks x and y between 9000 and 9999, far outside the view. The sprite stays a
        // child of the phase, so it can be brought back by setting its position. Repeated because
        // the spot varies.
        PhaseScene::parkSprite(item.get());
        const eng::Vec2 p = item->getPosition();
        EXPECT_TRUE(p.x >= 9000 && p.x <= 9999 && p.y >= 9000 && p.y <= 9999) << p.x << " " << p.y;
        EXPECT_TRUE(PhaseScene::isParked(item.get()));
        EXPECT_EQ(item->getParent(), phase) << "parked, not removed";
    }
    EXPECT_FALSE(sdtest::GameHarness::isShown(item.get()));

    EXPECT_FALSE(phase->hasPopup());
    phase->addChild(eng::Layer::create(), 1001, kPopupTag);
    EXPECT_TRUE(phase->hasPopup());
    // A popup is found by its tag; the layer added above has the default one, so asking for
    // another finds nothing.
    EXPECT_FALSE(phase->hasPopup(6471));

    // A random order of 1..4, the same for the same clock.
    std::vector<int> order;
    eng::setFixedTime(1234);
    PhaseScene::Rendom_generated(order);
    std::vector<int> again;
    // The clock is set again because the order depends on it; the same time must give the same
    // order.
    eng::setFixedTime(1234);
    PhaseScene::Rendom_generated(again);
    EXPECT_EQ(order, again);
    PhaseScene::Rendom_generated(order); // appends
    ASSERT_EQ(order.size(), 8u);
    for (size_t from : {size_t(0), size_t(4)}) {
        // The second call appended to the list, so entries 0 to 3 and 4 to 7 are separate orders.
        // Sorted, each must be 1 to 4 without a gap or a duplicate.
        std::vector<int> four(order.begin() + long(from), order.begin() + long(from) + 4);
        std::sort(four.begin(), four.end());
        EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 4}));
    }
    std::set<std::vector<int>> seen;
    for (int t = 0; t < 200; ++t) {
        std::vector<int> o;
        eng::setFixedTime(t);
        PhaseScene::Rendom_generated(o);
        seen.insert(o);
    }
    // Four numbers have 4 x 3 x 2 x 1 = 24 orders, and the 200 clock values have to reach them
    // all.
    EXPECT_EQ(seen.size(), 24u) << "every order can come up";
    for (int n : {1, 3, 7}) {
        for (int i = 0; i < 50; ++i) {
            const int r = PhaseScene::myrandom(n);
            EXPECT_TRUE(r >= 0 && r < n);
        }
    }
    // No result lies in an empty range, so 0 is the agreed answer.
    EXPECT_EQ(PhaseScene::myrandom(0), 0);
}

} // namespace
