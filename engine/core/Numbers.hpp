#pragma once
// Numbers from files and commands arrive as doubles; converting one that a
// float or an int cannot hold is undefined, so every reader asks here first.
#include <cfloat>
#include <cmath>

namespace eng {

// Finite and within float range (1e39 is a fine double but no float).
inline bool fitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX);
}

// Within int range once the fraction is dropped.
inline bool fitsInt(double v) {
    return std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0;
}

} // namespace eng
