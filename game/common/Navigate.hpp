#pragma once
// Where the day goes, for services and phases alike: the phase scenes by number, and the shell scenes. Every
// change of scene is a replacement with a 0.5 s fade unless noted.
//
// The shell defines these (game/shell/Navigate.cpp); its table lists all
// twelve phases, each declaring
//     class View_<n> { public: static std::shared_ptr<eng::Scene> createScene(); };
// Tests may put their own factory in with registerPhase.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

using SceneFactory = std::function<std::shared_ptr<eng::Scene>()>;

constexpr float kSceneFade = 0.5f;
constexpr int kPhaseCount = 12;

// Replaces (or, with nullptr, removes) the factory of phase 1..12.
void registerPhase(int phase, SceneFactory factory);
bool hasPhase(int phase);
// The factory in the table (empty when the phase is not in it).
SceneFactory registeredPhase(int phase);
// A new scene of the phase, or nullptr when the phase is not in the table.
std::shared_ptr<eng::Scene> createPhaseScene(int phase);

// Opens the scene of phase `Which_Phase`; any other value, or a phase a test
// took out of the table, does nothing (logged). Returns whether a scene was opened.
bool Navigate();
bool openPhase(int phase, float fade = kSceneFade);

// Starts decoding, off the main thread, the pictures of the scene the game
// will open next (during the tap's delay, the loading bar or a fade), so the
// frame that opens it does not decode them.
void preparePhase(int phase);
// The name prefixes of the pictures only phase 1..12 uses.
std::vector<std::string> phasePicturePrefixes(int phase);
void prepareLevelMap();
void prepareFinale();
// The title's (the splash and the map's home button ask for it ahead).
std::vector<std::string> titlePicturePrefixes();
void prepareTitleScreen();
// The laboratory's experiments 1..3, asked for while the picture that opens one fades in.
std::vector<std::string> experimentPicturePrefixes(int experiment);
void prepareExperiment(int experiment);

// The shell's scenes (fade 0 replaces at once).
void openTitleScreen(float fade = kSceneFade);   // Main_Scrren
void openLoadingScreen(float fade = kSceneFade); // Loading_Screen, then the map
void openLevelMap(float fade = kSceneFade);      // Level_Screen
void openFinale(float fade = kSceneFade);        // Last_View
