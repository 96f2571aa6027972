#pragma once
// A texture whose pixels the game edits in memory. Edits show when apply() is
// called, like an upload to a GPU texture.
#include "engine/render/Texture.hpp"

#include <algorithm>

namespace eng {

class MutableTexture {
public:
    MutableTexture(int width, int height);
    explicit MutableTexture(const Image& initial);

    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    // Straight (not premultiplied) RGBA, as the game reasons about colours.
    // Out of range: read gives (0,0,0,0), write does nothing.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B straight);
    // Raw straight RGBA bytes, top row first. Writing through it marks the
    // whole picture changed.
    uint8_t* data() {
        markDirty(0, height() - 1);
        return m_pixels.data();
    }
    const uint8_t* data() const { return m_pixels.data(); }
    // Copies the edits into the texture that sprites draw.
    void apply();
    Texture::Ptr texture() const { return m_texture; }

private:
    void markDirty(int y0, int y1) {
        m_dirtyY0 = std::min(m_dirtyY0, y0);
        m_dirtyY1 = std::max(m_dirtyY1, y1);
    }

    Image m_pixels; // straight alpha
    Texture::Ptr m_texture;
    // Rows changed since the last apply() (inclusive; empty when y0 > y1), so
    // a brush stroke uploads only what it touched.
    int m_dirtyY0 = 1 << 30;
    int m_dirtyY1 = -1;
};

} // namespace eng
