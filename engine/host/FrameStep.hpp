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

} // namespace eng
