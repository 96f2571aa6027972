#pragma once
// Process-wide values of the game: the design size and the size globals set
// at launch, the sound switches and the flags the shell and the phases share.
// They live for the whole run and are never stored (the stored settings are in
// CommanBridge).
#include "engine/core/Math.hpp"

#include <memory>

namespace eng {
class Node;
class Sprite;
} // namespace eng

class helper_class;

// --- size globals (launch, Game_Application) ----------------------------------
// The design size: (1136, 640) in a landscape window, (640, 1136) in a portrait one.
extern eng::Size screenSize;
// Window size in pixels as the engine reported it at launch.
extern eng::Size CurscreenSize;
extern eng::Size deviceResolutionSize;
extern float designResolutionScale; // 1136 / 640
extern float deviceResolutionScale; // window width / height
// The design size stretched along one axis to the window's aspect; only the
// banner placeholder uses it.
extern eng::Size ViewResolutionSize;

// --- switches and flags ------------------------------------------------------
extern bool isMusicOn;       // music switch (setMusicStatus)
extern bool isSoundOn;       // sound-effect switch (setSoundStatus)
extern int Which_Phase;      // the phase the level map opens next, 1..12
extern int Which_Hidden;     // picture number of the hidden-object phase; always 5
extern bool isReviewRunning; // the rating prompt is up: touch and back-key handlers ignore input
extern bool isPoppupOpen;    // an experiment popup is open: the settings panel ignores its buttons
extern bool isShareRunning;  // a photo is being shared: the photo button does nothing

// Experiment results, entries 1..3: 0 not done, 1 just completed (set by the
// experiment), 2 seen by the laboratory. Never reset.
extern int Exp_Complated[10];

// Dress-up categories chosen in this run, entries 1..3 (top, glasses, shoes):
// 1 once chosen for any pupil. Never reset during a run.
extern int check_Item[10];

// Hint layers that other scenes reach by name. Weak: each belongs to its scene
// and is gone when the scene is; lock() before use.
extern std::weak_ptr<helper_class> help_main_2; // title screen
extern std::weak_ptr<helper_class> help_Exp_1;
extern std::weak_ptr<helper_class> help_Exp_2;
extern std::weak_ptr<helper_class> help_Exp_3;

// --- design space -------------------------------------------------------------
// Every position in the game is a design point of the 1136 x 640 landscape
// design space. These turn it into a node position for the current `screenSize`
// (the identity in landscape, and also before launch has set `screenSize`).

// `screenSize`, or the landscape design size before launch has set it.
eng::Size designSize();
// (Bw, Bh): (640, 1136) when `screenSize` is taller than wide, else (1136, 640).
eng::Size designBase();
// Per-axis ratios `screenSize` / (Bw, Bh).
float designRatioX();
float designRatioY();
// Mean of the two ratios; uniform scales that follow the screen use it.
float designScale();
eng::Vec2 designPoint(float x, float y);
inline eng::Vec2 designPoint(eng::Vec2 p) {
    return designPoint(p.x, p.y);
}

// Where the banner placeholder hangs: x = 568 * ViewResolutionSize.width /
// screenSize.width, y = 0, anchor (0.5, 1).
eng::Vec2 bannerPosition();
// Adds the "Ad_Size.png" placeholder to `parent` at z 10000 and returns it.
std::shared_ptr<eng::Sprite> addBannerPlaceholder(eng::Node& parent);

// Back to the values at process start (tests start every case from here).
void resetGlobals();
