#pragma once
// What a frame draws, in order, as the renderer was asked for it: recorded
// instead of rasterized, so the screen can tell which pixels a frame changes
// and paint only those, with the very same calls.
#include "engine/core/Math.hpp"
#include "engine/render/Renderer.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

// Half-open box of target pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool intersects(const PixelBox& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool contains(const PixelBox& o) const {
        return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1);
    }
    PixelBox intersection(const PixelBox& o) const;
    PixelBox united(const PixelBox& o) const;
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

struct DrawCommand {
    enum class Kind : uint8_t { Texture, Fill, PushClip, PopClip };
    Kind kind = Kind::Texture;
    // Everything that decides the pixels a draw produces, as raw words:
    // equal keys draw equal pixels (a texture's version names its content).
    using Key = std::array<uint32_t, 26>;
    Key key{};
    uint64_t hash = 0;
    PixelBox bounds; // pixels it may change
    PixelBox cover;  // pixels it overwrites whatever lies under them (may be empty)

    // The call itself, to replay it.
    const Texture* texture = nullptr; // valid during the frame that recorded it
    SampleCache* samples = nullptr;   // likewise
    Rect rect;                        // texture source, fill or clip rectangle
    Affine toTarget;
    QuadStyle style;
    Color4B color;

    bool draws() const { return kind == Kind::Texture || kind == Kind::Fill; }
};

struct DrawList {
    Color4B clearColor = Color4B::BLACK;
    std::vector<DrawCommand> commands;
    void reset() {
        clearColor = Color4B::BLACK;
        commands.clear();
    }
};

} // namespace eng
