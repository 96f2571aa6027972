// A whole school day through the real launch path, as a child moves through
// it: splash, title, loading, the map, every phase in the build opened from
// its icon and left by the back key, and the finale from a panel's next
// button. No file the game asks for on the way may be missing from the pack.
#include "support/game/GameHarness.hpp"

#include "GameAssetNames.hpp"

#include "engine/core/Director.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/PhaseScene.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Level_Screen.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <algorithm>
#include <fstream>

namespace {

class WholeDay : public sdtest::GameHarness {
protected:
    // The scene `name` is running and its fade-in is over.
    bool reach(const std::string& name, float maxSeconds) {
        return stepUntil([&] { return sceneName() == name && !eng::Director::get().isInTransition(); },
                         maxSeconds);
    }
    // The map, once its scroll-in is over (taps are ignored until then).
    Level_Screen* settledMap() {
        if (!reach("Level_Screen", 4.f)) return nullptr;
        Level_Screen* map = layer<Level_Screen>();
        if (!stepUntil([&] { return map->scroll_layer->getNumberOfRunningActions() == 0; }, 6.f))
            return nullptr;
        return map;
    }
    // Drags the map (as a finger does, away from the icons and the home
    // button) until icon n is well inside the screen; where it is then.
    eng::Vec2 iconInView(Level_Screen* map, int n) {
        const eng::Sprite* icon = map->icons[size_t(n)].get();
        for (int tries = 0; tries < 6; ++tries) {
            const eng::Vec2 at = center(icon);
            if (at.x >= 150.f && at.x <= 986.f) return at;
            const float dx = std::clamp(568.f - at.x, -900.f, 900.f);
            drag({568.f - dx / 2, 560.f}, {568.f + dx / 2, 560.f}, 0.4f);
        }
        return center(icon);
    }
    // Back to a settled map from wherever a failed step left the day.
    Level_Screen* recoverToMap() {
        openLevelMap(0.f);
        frames(1);
        return settledMap();
    }
    // The child does not finish phase n here (its own test does): the next
    // phase is opened as finishing this one would have.
    void openNextPhase(int n) {
        if (n < 10) setSettingInt("Which_Phase_Done_" + std::to_string(n + 1), 1);
    }
    // Draws the running scene once (the host draws only when asked): the
    // draw path must hold up too, and show more than one flat colour.
    void expectDrawn(const std::string& what) {
        const eng::Image& shot = host().screenshot();
        ASSERT_EQ(shot.width(), 1136) << what;
        ASSERT_EQ(shot.height(), 640) << what;
        const uint8_t* px = shot.data();
        EXPECT_FALSE(std::all_of(px, px + shot.byteSize(),
                                 [&, i = size_t(0)](uint8_t b) mutable { return b == px[i++ % 4]; }))
            << what << " draws one flat colour";
    }
    PhaseScene* phase() const { return dynamic_cast<PhaseScene*>(mainLayer()); }

    // Opens phase n from its icon; false (with the reason) when it does not open.
    bool openFromIcon(Level_Screen* map, int n) {
        const eng::Sprite* icon = map->icons[size_t(n)].get();
        EXPECT_EQ(int(icon->getOpacity()), 255) << "icon " << n << " is not open";
        const eng::Vec2 at = iconInView(map, n);
        EXPECT_GE(at.x, 150.f) << "icon " << n << " could not be scrolled into view";
        EXPECT_LE(at.x, 986.f) << "icon " << n << " could not be scrolled into view";
        tap(at);
        EXPECT_EQ(Which_Phase, n) << "the tap on icon " << n << " at (" << at.x << ", " << at.y
                                  << ") chose no phase";
        const std::string want = "View_" + std::to_string(n);
        const bool opened = reach(want, 2.f);
        EXPECT_TRUE(opened) << "icon " << n << " led to \"" << sceneName() << "\", not " << want;
        return opened;
    }
};

TEST_F(WholeDay, EveryPhaseOpensFromItsIconAndTheDayEndsWithTheFinale) {
    launchGame();
    ASSERT_EQ(sceneName(), "SplashScreen");
    ASSERT_TRUE(reach("Main_Scrren", 4.f)) << sceneName();

    // The title takes taps once its entry is over.
    Main_Scrren* title = layer<Main_Scrren>();
    ASSERT_TRUE(stepUntil([&] { return !title->title_busy; }, 6.f));
    shot("open");
    tapNode(title->play_button.get());
    EXPECT_EQ(title->go_target, 1);
    ASSERT_TRUE(reach("Loading_Screen", 2.f)) << sceneName();
    Level_Screen* map = settledMap();
    ASSERT_NE(map, nullptr) << sceneName();

    shot("open");
    std::vector<int> played;
    for (int n = 1; n <= kPhaseCount; ++n) {
        SCOPED_TRACE("phase " + std::to_string(n));
        if (!openFromIcon(map, n)) {
            openNextPhase(n);
            map = recoverToMap();
            ASSERT_NE(map, nullptr);
            continue;
        }
        played.push_back(n);
        step(2.5f);
        EXPECT_EQ(sceneName(), "View_" + std::to_string(n)) << "the phase left by itself";
        expectDrawn("View_" + std::to_string(n));
        shot("open");

        openNextPhase(n);
        backKey();
        EXPECT_TRUE(reach("Loading_Screen", 1.5f))
            << "the back key in View_" << n << " led to \"" << sceneName() << "\"";
        map = settledMap();
        if (!map) {
            ADD_FAILURE() << "no map after leaving View_" << n << " (\"" << sceneName() << "\")";
            map = recoverToMap();
            ASSERT_NE(map, nullptr);
        }
    }
    EXPECT_EQ(played.size(), size_t(kPhaseCount));

    // The finale: once phase 12 is finished, the panel's next button shows it.
    ASSERT_TRUE(openFromIcon(map, 12));
    setSettingInt("Which_Phase_Done_12", 2);
    step(1.f);
    PhaseScene* p = phase();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->settings_panel, nullptr);
    tapNode(p->settings_panel->main_button.get());
    step(0.6f); // the row fans out; next takes taps 0.5 s after
    ASSERT_TRUE(p->settings_panel->next_button->isVisible());
    tapNode(p->settings_panel->next_button.get());
    ASSERT_TRUE(reach("Last_View", 1.5f)) << sceneName();
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 3);
    Last_View* finale = layer<Last_View>();
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(isShown(finale->pupils[size_t(k)].get())) << "pupil " << k;
    step(1.3f); // the buttons slide in; taps count after 1.25 s
    expectDrawn("Last_View");
    shot("open");
    tapNode(finale->replay_button.get());
    map = settledMap();
    ASSERT_NE(map, nullptr) << "replay led to \"" << sceneName() << "\"";

    // Nothing the day asked for was missing from the pack.
    const eng::Files& files = eng::Files::get();
    std::string missed;
    for (const auto& m : files.misses()) missed += "\n  " + m;
    EXPECT_TRUE(files.misses().empty()) << files.misses().size() << " of " << files.requests().size()
                                        << " files asked for are missing:" << missed;

    // And the asset audit's reading of the sources saw every name the day
    // asked for: what it does not see, it cannot check.
    const sdtest::GameAssetNames names = sdtest::scanGameAssetNames(SD_GAME_SOURCE_DIR);
    const std::vector<sdtest::AssetName> inner = sdtest::namesInsidePackFiles(names);
    auto named = [&](const std::string& r) {
        auto is = [&](const sdtest::AssetName& f) { return sdtest::matchesName(f.name, r); };
        // Catalogues and spoken lines are named by the catalogue, not in the sources.
        if (r.rfind("lang/", 0) == 0 || r.rfind("say_", 0) == 0) return true;
        return std::any_of(names.files.begin(), names.files.end(), is) ||
               std::any_of(inner.begin(), inner.end(), is) ||
               std::any_of(names.skeletons.begin(), names.skeletons.end(),
                           [&](const auto& s) { return r == s.name + ".json" || r == s.name + ".atlas"; });
    };
    std::string unseen;
    for (const auto& r : files.requests())
        if (!named(r)) unseen += "\n  " + r;
    EXPECT_TRUE(unseen.empty()) << "asked for during the day but not seen by the asset audit's scan:"
                                << unseen;
}

} // namespace
