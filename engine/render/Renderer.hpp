#pragma once
// The CPU rasterizer. Nodes hand it quads already mapped to target pixels.
// Target pixel (0, 0) is the top-left corner; Node::visit's transforms include
// the flip from the y-up design space.
#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"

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
    void drawTexture(const Texture& texture, const Rect& src, const Affine& toTarget, const QuadStyle& style);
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
    std::vector<Rect> m_clips;
    int m_base[4];
};

} // namespace eng
