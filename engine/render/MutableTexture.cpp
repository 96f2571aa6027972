/*
 * Keeps two copies of a picture: straight pixels for editing and a premultiplied texture for
 * drawing. Edits widen one range of changed rows, and apply() converts that range into the
 * texture.
 */
#include "engine/render/MutableTexture.hpp"

#include "engine/render/PixelOps.hpp"

namespace eng {

MutableTexture::MutableTexture(int width, int height)
    : m_pixels(width, height), m_texture(Texture::fromImage(Image(width, height), "<mutable texture>")) {}

MutableTexture::MutableTexture(const Image& initial)
    : m_pixels(initial), m_texture(Texture::fromImage(initial, "<mutable texture>")) {
    // An Image holds premultiplied pixels, so the editing copy is converted in place; the texture
    // keeps the original form.
    uint8_t* p = m_pixels.data();
    for (int y = 0; y < m_pixels.height(); ++y) {
        uint8_t* row = p + size_t(y) * size_t(m_pixels.width()) * 4;
        px::unpremultiplyRow(row, row, m_pixels.width());
    }
}

Color4B MutableTexture::getPixel(int x, int y) const {
    return m_pixels.pixel(x, y);
}

void MutableTexture::setPixel(int x, int y, Color4B straight) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    m_pixels.setPixel(x, y, straight);
    markDirty(y, y);
}

void MutableTexture::apply() {
    // Edits in rows 3 and 7 convert rows 3 to 7; with no edits, the texture's version stays as it
    // is.
    if (m_dirtyY0 > m_dirtyY1) return;
    const int y0 = std::max(m_dirtyY0, 0), y1 = std::min(m_dirtyY1, height() - 1);
    m_dirtyY0 = 1 << 30;
    m_dirtyY1 = -1;
    Image& shown = m_texture->mutableImage(); // bumps the version
    const size_t rowBytes = size_t(width()) * 4;
    for (int y = y0; y <= y1; ++y)
        px::premultiplyRow(shown.data() + size_t(y) * rowBytes, m_pixels.data() + size_t(y) * rowBytes,
                           width());
}

} // namespace eng
