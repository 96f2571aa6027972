#pragma once
// The CPU rasterizer. Nodes hand it quads already mapped to target pixels.
// Target pixel (0, 0) is the top-left corner; Node::visit's transforms include
// the flip from the y-up design space.
#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
    static const BlendFunc PREMULTIPLIED; // One, OneMinusSrcAlpha ("over")
    static const BlendFunc ADDITIVE;      // One, One (premultiplied source)
    static const BlendFunc DISABLE;       // One, Zero (copy)
};

enum class Filter { Nearest, Bilinear };

struct QuadStyle {
    Color3B tint;        // multiplies the texel colour
    float opacity = 1.f; // multiplies the premultiplied texel
    BlendFunc blend;
    Filter filter = Filter::Bilinear;
};

struct DrawList;
struct DrawCommand;
struct PixelBox;

// The resampled texels of one quad, kept by its owner from frame to frame. A
// part drawn in two frames in a row with the very same mapping has them
// stored, and from then on only blends them: a still limb costs a blend, not
// a resample. (A frame's replays in several boxes count as one drawing.)
// Tint, opacity and clip may change freely; the samples do not depend on them.
class SampleCache {
public:
    bool holdsSamples() const { return m_filled; }
    size_t bytes() const { return m_texels.capacity() * 4 + m_rows.capacity() * sizeof(Row); }

private:
    friend class Renderer;
    using Key = std::array<uint32_t, 15>;
    struct Row {
        int x0 = 0, n = 0;
        uint32_t at = 0;
    };
    Key m_key{};
    void noteFrame(const Key& key);
    bool m_seen = false, m_still = false, m_filled = false;
    int m_y0 = 0;
    std::vector<Row> m_rows;        // from target row m_y0 down
    std::vector<uint32_t> m_texels; // each row trimmed to its non-empty samples
};

class Renderer {
public:
    explicit Renderer(Image& target);
    // Records the calls into `list` instead of drawing; `target` only gives the size.
    Renderer(Image& target, DrawList& list);
    Image& target() { return m_target; }

    // Nothing outside this box of target pixels is touched (below every pushed clip).
    void setBaseClip(const PixelBox& box);
    // Draws one recorded call (clips included).
    void replay(const DrawCommand& command);

    void clear(Color4B premultiplied);
    // Draws the texture rectangle `src` (texture pixels, top-left origin) onto
    // the local quad (0, 0)-(src.w, src.h) mapped by `toTarget`. The local quad
    // is y-up: local (0, 0) is the bottom-left of `src`.
    // `samples`, when given, keeps the resampled texels for the next frame
    // (blended with Over or Add only; other blends ignore it).
    void drawTexture(const Texture& texture, const Rect& src, const Affine& toTarget, const QuadStyle& style,
                     SampleCache* samples = nullptr);
    void drawTexture(const Texture& texture, const Affine& toTarget, const QuadStyle& style) {
        drawTexture(texture, Rect(0, 0, float(texture.width()), float(texture.height())), toTarget, style);
    }
    // Fills the local rectangle `r` mapped by `toTarget` with a straight colour.
    void fillRect(const Rect& r, const Affine& toTarget, Color4B straight, const QuadStyle& style);
    // Clip rectangles are in target pixels and nest (intersect).
    void pushClip(const Rect& targetPixels);
    void popClip();

private:
    void record(DrawCommand& command);

    Image& m_target;
    DrawList* m_list = nullptr;
    bool m_replaying = false;
    std::vector<Rect> m_clips;
    int m_base[4];
};

} // namespace eng
