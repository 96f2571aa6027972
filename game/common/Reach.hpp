#pragma once
// Drops and pick-ups count when the item is near enough along both axes: a
// square around the target, edges included, so a slightly sloppy finger still
// lands.
#include "engine/core/Math.hpp"
#include "game/common/Globals.hpp"

#include <cmath>

inline bool withinSquare(eng::Vec2 a, eng::Vec2 b, float reach) {
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

// The same with `reach` in design points, stretched per axis like a position.
inline bool withinDesignSquare(eng::Vec2 a, eng::Vec2 b, float reach) {
    return std::fabs(a.x - b.x) <= reach * designRatioX() && std::fabs(a.y - b.y) <= reach * designRatioY();
}
