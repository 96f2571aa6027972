/*
 * Makes the game's scenes and hands them to the Director, and tells the texture cache which
 * pictures to read ahead. Phases go through a table of factories indexed by phase number, which
 * registerPhase() can change; the title, loading, map and finale scenes are created directly. Both
 * ways end in show(), which decides how the new scene takes over. The prepare functions open
 * nothing, so they are called ahead of the scene that needs the pictures, as the loading screen
 * does for the level map.
 */
#include "game/common/Navigate.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_1.hpp"
#include "game/phases/View_10.hpp"
#include "game/phases/View_11.hpp"
#include "game/phases/View_12.hpp"
#include "game/phases/View_2.hpp"
#include "game/phases/View_3.hpp"
#include "game/phases/View_4.hpp"
#include "game/phases/View_5.hpp"
#include "game/phases/View_6.hpp"
#include "game/phases/View_7.hpp"
#include "game/phases/View_8.hpp"
#include "game/phases/View_9.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Level_Screen.hpp"
#include "game/shell/Loading_Screen.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <array>
#include <string>
#include <vector>

namespace {

using Table = std::array<SceneFactory, kPhaseCount + 1>; // 1..12

// Every phase is listed here: a missing one fails the build.
Table builtPhases() {
    // Slot 0 gets no factory, so that a phase number can be used as the index without subtracting
    // one.
    Table t;
    t[1] = [] { return View_1::createScene(); };
    t[2] = [] { return View_2::createScene(); };
    t[3] = [] { return View_3::createScene(); };
    t[4] = [] { return View_4::createScene(); };
    t[5] = [] { return View_5::createScene(); };
    t[6] = [] { return View_6::createScene(); };
    t[7] = [] { return View_7::createScene(); };
    t[8] = [] { return View_8::createScene(); };
    t[9] = [] { return View_9::createScene(); };
    t[10] = [] { return View_10::createScene(); };
    t[11] = [] { return View_11::createScene(); };
    t[12] = [] { return View_12::createScene(); };
    return t;
}

Table& table() {
    // Built on the first call and kept for the rest of the run. A registerPhase() call, however
    // early, therefore finds the built phases in place, and its own entry is not overwritten by
    // them later.
    static Table t = builtPhases();
    return t;
}

void show(std::shared_ptr<eng::Scene> scene, float fade) {
    // Without a Director the scene is simply let go. The first scene of a run has nothing to
    // replace, so fade is ignored for it; after that, a fade of 0 or less switches at once.
    if (!scene || !eng::Director::exists()) return;
    eng::Director& director = eng::Director::get();
    if (!director.getRunningScene())
        director.runWithScene(std::move(scene));
    else if (fade > 0.f)
        director.replaceSceneWithFade(std::move(scene), fade);
    else
        director.replaceScene(std::move(scene));
}

} // namespace

void registerPhase(int phase, SceneFactory factory) {
    // Numbers outside 1..kPhaseCount are ignored. An empty factory is stored like any other, and
    // hasPhase() then answers false for that phase.
    if (phase < 1 || phase > kPhaseCount) return;
    table()[size_t(phase)] = std::move(factory);
}

bool hasPhase(int phase) {
    // The range has to be tested before the lookup: -1 turned into a size_t would index far
    // outside the array.
    return phase >= 1 && phase <= kPhaseCount && table()[size_t(phase)] != nullptr;
}

SceneFactory registeredPhase(int phase) {
    return hasPhase(phase) ? table()[size_t(phase)] : SceneFactory();
}

std::shared_ptr<eng::Scene> createPhaseScene(int phase) {
    if (!hasPhase(phase)) return nullptr;
    return table()[size_t(phase)]();
}

bool openPhase(int phase, float fade) {
    // Null means either that the number has no factory or that the factory itself returned null;
    // in both cases the running scene stays.
    std::shared_ptr<eng::Scene> scene = createPhaseScene(phase);
    if (!scene) {
        eng::logOnce(eng::LogKind::Warning, "there is no phase " + std::to_string(phase) + "; staying here");
        return false;
    }
    show(std::move(scene), fade);
    return true;
}

// The pack names each scene's own pictures with a few prefixes of its own
// (a test opens every phase and checks that what only it asks for is here).
std::vector<std::string> phasePicturePrefixes(int phase) {
    switch (phase) {
    case 3:
        return {"View_3_", "VIew_3_"}; // the pack spells half of them so
    case 7:
        return {"View_7_", "Particle_Drop.png"};
    case 8:
        return {"View_8_", "Panel_Object_Bg.png"};
    case 9:
        return {"Exam_", "Answer_Student_"};
    case 10:
        return {"LC_", "EXp_Common_", "DOT.png"};
    case 11:
        return {"BV_", "Basket_View_"};
    case 12:
        return {"FootBall_"};
    default:
        // Phase 1 gives "View_1_": the closing underscore keeps it from matching names that begin
        // with "View_10_". An unknown phase such as 0 gets an empty list.
        if (phase >= 1 && phase <= kPhaseCount) return {"View_" + std::to_string(phase) + "_"};
        return {};
    }
}

void preparePhase(int phase) {
    eng::TextureCache::shared().preloadPrefixes(phasePicturePrefixes(phase));
}
void prepareLevelMap() {
    eng::TextureCache::shared().preloadPrefixes({"Level_"});
}
std::vector<std::string> titlePicturePrefixes() {
    return {"mainscreen_", "MS_"};
}
void prepareTitleScreen() {
    eng::TextureCache::shared().preloadPrefixes(titlePicturePrefixes());
}
std::vector<std::string> experimentPicturePrefixes(int experiment) {
    switch (experiment) {
    case 1:
        // A full file name works as a prefix too, and picks out a single picture where a shorter
        // prefix would take in more.
        return {"5_Use_Tool_", "Penal_icon_5_", "Make_Popup.png", "Popup_Magnate.png"};
    case 2:
        return {"2_Use_Tool_",     "Penal_icon_2_",  "Color_Woter.png", "Ligtier_Spark.png",
                "Plate_Woter.png", "Woter_level_2_", "level_2_Candle_"};
    case 3:
        return {"12_", "Penal_icon_12_"};
    default:
        return {};
    }
}
void prepareExperiment(int experiment) {
    eng::TextureCache::shared().preloadPrefixes(experimentPicturePrefixes(experiment));
}
void prepareFinale() {
    eng::TextureCache::shared().preloadPrefixes({"Last_View_"});
}

bool Navigate() {
    // False means that Which_Phase names no phase that can be made, and that the player is still
    // in the old scene.
    return openPhase(Which_Phase, kSceneFade);
}

void openTitleScreen(float fade) {
    show(Main_Scrren::createScene(), fade);
}
void openLoadingScreen(float fade) {
    show(Loading_Screen::createScene(), fade);
}
void openLevelMap(float fade) {
    show(Level_Screen::createScene(), fade);
}
void openFinale(float fade) {
    show(Last_View::createScene(), fade);
}
