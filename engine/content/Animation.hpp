#pragma once
// Frame animations: a list of image files shown one after another on a sprite.
#include "engine/core/Action.hpp"

#include <string>
#include <vector>

namespace eng {

struct FrameAnimationDef {
    std::vector<std::string> frames; // image files, in order
    float delayPerUnit = 0.1f;       // seconds per frame
    unsigned loops = 1;
    bool restoreOriginalFrame = false;
};

namespace act {
// Runs on a Sprite; duration = frames × delay × loops.
IntervalPtr animate(const FrameAnimationDef& def);
// The same frames backwards.
IntervalPtr animateReverse(const FrameAnimationDef& def);
} // namespace act

} // namespace eng
