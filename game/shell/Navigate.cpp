#include "game/shell/Navigate.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "game/shell/Globals.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Level_Screen.hpp"
#include "game/shell/Loading_Screen.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <array>
#include <string>

// Each phase that has been written (header and source) is in the table; the
// others are left out.
#if __has_include("game/phases/View_1.hpp") && __has_include("game/phases/View_1.cpp")
#include "game/phases/View_1.hpp"
#define SD_HAVE_VIEW_1 1
#endif
#if __has_include("game/phases/View_2.hpp") && __has_include("game/phases/View_2.cpp")
#include "game/phases/View_2.hpp"
#define SD_HAVE_VIEW_2 1
#endif
#if __has_include("game/phases/View_3.hpp") && __has_include("game/phases/View_3.cpp")
#include "game/phases/View_3.hpp"
#define SD_HAVE_VIEW_3 1
#endif
#if __has_include("game/phases/View_4.hpp") && __has_include("game/phases/View_4.cpp")
#include "game/phases/View_4.hpp"
#define SD_HAVE_VIEW_4 1
#endif
#if __has_include("game/phases/View_5.hpp") && __has_include("game/phases/View_5.cpp")
#include "game/phases/View_5.hpp"
#define SD_HAVE_VIEW_5 1
#endif
#if __has_include("game/phases/View_6.hpp") && __has_include("game/phases/View_6.cpp")
#include "game/phases/View_6.hpp"
#define SD_HAVE_VIEW_6 1
#endif
#if __has_include("game/phases/View_7.hpp") && __has_include("game/phases/View_7.cpp")
#include "game/phases/View_7.hpp"
#define SD_HAVE_VIEW_7 1
#endif
#if __has_include("game/phases/View_8.hpp") && __has_include("game/phases/View_8.cpp")
#include "game/phases/View_8.hpp"
#define SD_HAVE_VIEW_8 1
#endif
#if __has_include("game/phases/View_9.hpp") && __has_include("game/phases/View_9.cpp")
#include "game/phases/View_9.hpp"
#define SD_HAVE_VIEW_9 1
#endif
#if __has_include("game/phases/View_10.hpp") && __has_include("game/phases/View_10.cpp")
#include "game/phases/View_10.hpp"
#define SD_HAVE_VIEW_10 1
#endif
#if __has_include("game/phases/View_11.hpp") && __has_include("game/phases/View_11.cpp")
#include "game/phases/View_11.hpp"
#define SD_HAVE_VIEW_11 1
#endif
#if __has_include("game/phases/View_12.hpp") && __has_include("game/phases/View_12.cpp")
#include "game/phases/View_12.hpp"
#define SD_HAVE_VIEW_12 1
#endif

namespace {

using Table = std::array<SceneFactory, kPhaseCount + 1>; // 1..12

Table builtPhases() {
    Table t;
#ifdef SD_HAVE_VIEW_1
    t[1] = [] { return View_1::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_2
    t[2] = [] { return View_2::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_3
    t[3] = [] { return View_3::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_4
    t[4] = [] { return View_4::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_5
    t[5] = [] { return View_5::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_6
    t[6] = [] { return View_6::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_7
    t[7] = [] { return View_7::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_8
    t[8] = [] { return View_8::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_9
    t[9] = [] { return View_9::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_10
    t[10] = [] { return View_10::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_11
    t[11] = [] { return View_11::createScene(); };
#endif
#ifdef SD_HAVE_VIEW_12
    t[12] = [] { return View_12::createScene(); };
#endif
    return t;
}

Table& table() {
    static Table t = builtPhases();
    return t;
}

void show(std::shared_ptr<eng::Scene> scene, float fade) {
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
    if (phase < 1 || phase > kPhaseCount) return;
    table()[size_t(phase)] = std::move(factory);
}

bool hasPhase(int phase) {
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
    std::shared_ptr<eng::Scene> scene = createPhaseScene(phase);
    if (!scene) {
        eng::logOnce(eng::LogKind::Warning,
                     "phase " + std::to_string(phase) + " is not in this build; staying here");
        return false;
    }
    show(std::move(scene), fade);
    return true;
}

bool Navigate() {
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
