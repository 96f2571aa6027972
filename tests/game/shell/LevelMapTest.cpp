// The level map: icon states, the scroll-in, dragging and choosing a phase.
#include "support/game/GameHarness.hpp"
#include "support/game/StubPhase.hpp"

#include "engine/core/Scene.hpp"
#include "game/common/Globals.hpp"
#include "game/services/PhaseScene.hpp"
#include "game/shell/Level_Screen.hpp"

#include <algorithm>

namespace {

// Plays the level map by taps, drags and the back key, and reads the result from the scroll
// position, Which_Phase, the scene name and the recorded sounds. The map slides between x = -2200
// and x = 0 and comes to rest at -1000 after its scroll-in, during which touches are locked. Tests
// that need a usable map therefore go through openSettled, which waits for that scroll to end.
// Icon positions are read from the map as it stands, so they must be taken again after it has
// moved.
size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

class LevelMap : public sdtest::GameHarness {
protected:
    // The returned layer belongs to the scene just opened; after leaving the map a test needs a
    // new pointer.
    Level_Screen* open() {
        openScene(&Level_Screen::createScene);
        return layer<Level_Screen>();
    }
    // Opens the map and waits for its scroll-in to end.
    Level_Screen* openSettled() {
        prepareGame();
        // Set before the map is built, so that it takes the short scroll of later visits and not
        // the long tour of the first one.
        setSettingBool("IS_Scroll_First", true);
        Level_Screen* map = open();
        // The short scroll lasts two seconds, from -2200 to -1000; the extra 0.05 s lets its
        // action finish and be removed.
        step(2.05f);
        EXPECT_EQ(map->scroll_layer->getNumberOfRunningActions(), 0u);
        return map;
    }
    float scrollX(Level_Screen* map) { return map->scroll_layer->getPositionX(); }
    // Where icon n is on the screen right now.
    eng::Vec2 iconOnScreen(Level_Screen* map, int n) { return center(map->icons[size_t(n)].get()); }
    // Replaces these phases with light scenes for the life of the fixture, so a test can tell by a
    // name such as StubPhase_1 where a tap led.
    sdtest::StubPhases stubs{1, 2, 3, 5};
};

TEST_F(LevelMap, FreshInstallOpensIconsOneElevenAndTwelveAndScrollsTheWholeMapOnce) {
    prepareGame();
    Level_Screen* map = open();
    ASSERT_NE(map, nullptr);
    for (int n = 1; n <= 12; ++n) {
        // Icons 11 and 12 are open although a first launch stores 0 for them.
        const bool open = n == 1 || n == 11 || n == 12;
        eng::Sprite* icon = map->icons[size_t(n)].get();
        EXPECT_EQ(icon->textureName(), "Level_Main_" + std::to_string(n) + ".png");
        // The eye can't tell opacity 254 from 255; it marks a closed icon, and the grey tint is
        // what the child sees.
        EXPECT_EQ(icon->getOpacity(), open ? 255 : 254) << n;
        EXPECT_EQ(icon->getColor(), (open ? eng::Color3B::WHITE : eng::Color3B{140, 140, 140})) << n;
        EXPECT_EQ(icon->getPosition(), Level_Screen::iconPosition(n));
    }
    // The flag is already set when the map opens, not when the tour ends.
    EXPECT_TRUE(setting<bool>("IS_Scroll_First"));

    // The tour moves at an even pace: 2200 points in 3 s, then back 1000 in 2 s, so it is at -1100
    // after 1.5 s and at -500 after 4 s. The last mark shows that it stays at rest.
    struct Mark {
        float at, x;
    } marks[] = {{0.f, -2200.f}, {1.5f, -1100.f}, {3.f, 0.f}, {4.f, -500.f}, {5.f, -1000.f}, {6.f, -1000.f}};
    float t = 0.f;
    for (const Mark& m : marks) {
        // The marks are times since opening, so just the difference to the last one is stepped.
        step(m.at - t);
        t = m.at;
        EXPECT_NEAR(scrollX(map), m.x, 8.f) << "at " << m.at << " s";
    }

    // Later visits only scroll in to the resting place.
    map = open();
    EXPECT_FLOAT_EQ(scrollX(map), -2200.f);
    step(1.f);
    EXPECT_NEAR(scrollX(map), -1600.f, 8.f);
    step(1.05f);
    EXPECT_FLOAT_EQ(scrollX(map), -1000.f);
    EXPECT_EQ(map->scroll_layer->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelMap, CompletedPhaseOpensItsIconOnTheNextVisit) {
    prepareGame();
    setSettingInt("Which_Phase_Done_5", 1); // written when phase 4 is finished
    Level_Screen* map = open();
    EXPECT_EQ(map->icons[5]->getOpacity(), 255);
    // Icon 4 goes by its own key, which is still 0, and not by the later one.
    EXPECT_EQ(map->icons[4]->getOpacity(), 254);
}

TEST_F(LevelMap, TapsDuringTheFirstScrollOpenNothing) {
    Level_Screen* map = open();
    step(2.6f); // icon 1 has scrolled into view
    const eng::Vec2 p = iconOnScreen(map, 1);
    // Makes sure the tap lands on the visible screen; otherwise it would be ignored for the wrong
    // reason.
    ASSERT_GT(p.x, 0.f);
    ASSERT_LT(p.x, 1136.f);
    // A value the tapped icon would not write, so a change to 1 would show.
    Which_Phase = 7;
    takeSounds();
    tap(p);
    step(1.f);
    EXPECT_EQ(Which_Phase, 7);
    EXPECT_EQ(sceneName(), "Level_Screen");
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 0u);
}

TEST_F(LevelMap, OpenIconNavigatesAfterHalfASecondAndTheGateDropsASecondTap) {
    // Opens icon 2 as well, so that its tap below is refused by the gate and not because the icon
    // is grey.
    setSettingInt("Which_Phase_Done_2", 1);
    Level_Screen* map = openSettled();
    takeSounds();
    tap(iconOnScreen(map, 1));
    EXPECT_EQ(Which_Phase, 1);
    EXPECT_EQ(map->hint_layer->appreciation_mode, 3);
    step(0.2f);
    tap(iconOnScreen(map, 2)); // the gate is closed for 0.5 s
    EXPECT_EQ(Which_Phase, 1);
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    // 0.45 s after the tap the map is still there; the next step passes the half second.
    step(0.25f);
    EXPECT_EQ(sceneName(), "Level_Screen");
    step(0.1f);
    EXPECT_EQ(sceneName(), "StubPhase_1");
    EXPECT_TRUE(eng::Director::get().isInTransition());
}

TEST_F(LevelMap, GreyIconIgnoresTaps) {
    Level_Screen* map = openSettled();
    tap(iconOnScreen(map, 3));
    // Longer than the half second an accepted tap needs, so a late scene change would be seen.
    step(1.f);
    EXPECT_EQ(Which_Phase, 1);
    EXPECT_EQ(sceneName(), "Level_Screen");
}

TEST_F(LevelMap, DragsScrollOnlyPastTwentyPointsAndNeverOpenAPhase) {
    Level_Screen* map = openSettled();
    const eng::Vec2 icon = iconOnScreen(map, 1);
    struct Case {
        float dx;
        bool scrolls, opens;
    } cases[] = {
        {15.f, false, true},   // a wobbly tap
        {-20.f, false, false}, // exactly 20: neither a scroll nor a tap
        {-60.f, true, false},
    };
    for (const Case& c : cases) {
        Which_Phase = 9;
        const float before = scrollX(map);
        // The drag is centred on the icon: for -60 it runs from 30 points right of the centre to
        // 30 left. A phase that stays shut is thus due to the length of the drag, not to missing
        // the icon.
        drag(icon - eng::Vec2{c.dx / 2, 0}, icon + eng::Vec2{c.dx / 2, 0}, 0.3f);
        EXPECT_EQ(scrollX(map) != before, c.scrolls) << c.dx;
        EXPECT_EQ(Which_Phase == 1, c.opens) << c.dx;
        step(0.6f);
        if (c.opens) {
            EXPECT_EQ(sceneName(), "StubPhase_1");
            // The wobbly tap has left the map, so the next case needs a new one.
            map = openSettled();
        }
    }
}

TEST_F(LevelMap, DraggingStopsAtBothEndsOfTheMap) {
    Level_Screen* map = openSettled();
    // Three drags of 900 points are far more than the 1000 between the resting place and the left
    // end, so the clamp has to hold.
    for (int i = 0; i < 3; ++i) drag({100, 300}, {1000, 300}, 0.3f);
    EXPECT_FLOAT_EQ(scrollX(map), 0.f);
    EXPECT_FLOAT_EQ(map->scroll_layer->getPositionY(), 0.f);
    for (int i = 0; i < 4; ++i) drag({1000, 300}, {100, 300}, 0.3f);
    EXPECT_FLOAT_EQ(scrollX(map), -2200.f);
    // The 20 points of slack are not lost from a long drag after the first.
    drag({500, 300}, {700, 300}, 0.5f);
    // Starting at the far end, a drag of 200 less about 21 spent before scrolling begins leaves
    // the map near -2021.
    EXPECT_NEAR(scrollX(map), -2200.f + 200.f - 21.f, 4.f);
}

TEST_F(LevelMap, HomeButtonAndBackKeyLeadToTheTitle) {
    Level_Screen* map = open();
    tapNode(map->home_button.get());
    step(1.f);
    EXPECT_EQ(sceneName(), "Level_Screen") << "locked while the map scrolls in";

    map = openSettled();
    takeSounds();
    tapNode(map->home_button.get());
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    step(0.45f);
    EXPECT_EQ(sceneName(), "Level_Screen");
    step(0.1f);
    EXPECT_EQ(sceneName(), "Main_Scrren");

    openSettled();
    isReviewRunning = true;
    backKey();
    EXPECT_EQ(sceneName(), "Level_Screen");
    isReviewRunning = false;
    // The key changes the scene without the half-second wait of the home button, so no step comes
    // before the check.
    backKey();
    EXPECT_EQ(sceneName(), "Main_Scrren");
}

TEST_F(LevelMap, PopupOverTheMapBlocksEveryTouch) {
    Level_Screen* map = openSettled();
    // The layer is empty; being a child with this tag is what makes the map take it for a popup.
    map->addChild(eng::Layer::create(), 500, kPopupTag);
    tap(iconOnScreen(map, 1));
    drag({600, 300}, {300, 300}, 0.3f);
    step(1.f);
    EXPECT_EQ(Which_Phase, 1);
    EXPECT_FLOAT_EQ(scrollX(map), -1000.f);
    EXPECT_EQ(sceneName(), "Level_Screen");
}

} // namespace
