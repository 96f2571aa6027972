/*
 * Holds the out-of-line parts of the value types: the colour constants, the union of two
 * rectangles, and the affine operations that need branches or trigonometry. Rotation matrices are
 * built here; inverse and applyRect then work on whatever product of transforms the caller has
 * composed. Apart from the constants there is no shared state.
 */
#include "engine/core/Math.hpp"

#include <algorithm>

namespace eng {

// Built from literals alone, so they are set before any dynamic initialiser runs and other static
// objects may copy them.
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

// An empty rectangle gets no special case: a default Rect counts as the point (0, 0), so joining
// it with (10, 10, 5, 5) gives (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Affine Affine::rotationCW(float degrees) {
    // Exact values for the quarter turns keep boxes of rotated sprites free of
    // 1e-8 slivers.
    float m = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input, so -90 becomes 270 here and negative quarter turns reach
    // the exact cases too.
    if (m < 0.f) m += 360.f;
    float s, c;
    if (m == 0.f) {
        s = 0.f;
        c = 1.f;
    } else if (m == 90.f) {
        s = 1.f;
        c = 0.f;
    } else if (m == 180.f) {
        s = 0.f;
        c = -1.f;
    } else if (m == 270.f) {
        s = -1.f;
        c = 0.f;
    } else {
        const float r = degToRad(degrees);
        s = std::sin(r);
        c = std::cos(r);
    }
    // For 90 degrees this is {0, -1, 1, 0, 0, 0}, which sends (1, 0) to (0, -1): right turns to
    // down.
    return {c, -s, s, c, 0.f, 0.f};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A node scaled to 0 has no inverse; map everything to its origin rather
    // than spreading infinities through touch code.
    if (det == 0.f || !std::isfinite(det)) return {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    const float id = 1.f / det;
    // The last two terms undo the translation after scaling: scale 2 with tx 10 gives scale 0.5
    // and tx -5.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Rect Affine::applyRect(const Rect& r) const {
    // Rotation can make any corner the extreme one, so all four are mapped. Turned by 90 degrees,
    // (0, 0, 4, 2) becomes (0, -4, 2, 4).
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace eng
