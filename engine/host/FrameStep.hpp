#pragma once
// One tick of the game, the same for every host.
//
// How a host drives it: once per display refresh call stepFrame(dt, screen)
// with the seconds since the last call (the window host after pacing to the
// frame interval, a browser host from its animation-frame callback, the
// headless host with a fixed 1/60 s). It never blocks and never waits for
// the next frame: it runs the platform's pending replies, advances the
// director (unless the game is in the background), and, given a screen,
// brings its back buffer up to date. It returns the boxes of the back
// buffer that changed: upload and present those, and nothing at all when
// the list is empty (a still screen costs nothing to show).
#include "engine/render/Screen.hpp"

#include <vector>

namespace eng {

// `screen` may be null: the tick runs, nothing is drawn (tests, automation).
const std::vector<PixelBox>& stepFrame(float dt, Screen* screen);

// Resting: after a tick, a host that shows in real time may skip ticks for
// stillFor() seconds (counted from the time its last dt was measured) or
// until input arrives, whichever comes first, and lose nothing: 0 means the
// next tick has work, infinity that only input can change the game.
double stillFor();

// The longest tick handed to the game beyond a planned rest: a stall (a
// debugger, a machine waking from sleep, a window being dragged) does not
// come through as one long frame.
constexpr float kMaxStep = 0.1f;

// The first tick after a rest planned for `rested` seconds (0: no rest),
// `elapsed` real seconds after the last: the still time passes first, then
// the input that ended the rest gets a tick of at most `frame` seconds, as
// if every tick in between had run. A timer that ended it lands on time.
const std::vector<PixelBox>& stepAfterRest(double elapsed, double rested, float frame, Screen* screen);

} // namespace eng
