#pragma once
// A texture whose pixels the game edits in memory. Edits show when apply() is
// called, like an upload to a GPU texture.
#include "engine/render/Texture.hpp"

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
    // Raw straight RGBA bytes, top row first.
    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    // Copies the edits into the texture that sprites draw.
    void apply();
    Texture::Ptr texture() const { return m_texture; }

private:
    Image m_pixels;   // straight alpha
    Texture::Ptr m_texture;
};

} // namespace eng
