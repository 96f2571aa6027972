#pragma once
// PNG files into premultiplied images. 8-bit RGBA without interlacing (every
// picture the game ships or saves) takes a path of our own: one inflate
// straight into the image's buffer, the row filters undone in place, each
// row premultiplied while it is in cache. Every other layout, and any file
// that path does not take cleanly, goes through libpng. Internal to
// engine/render.
#include "engine/render/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class PngDecoder {
public:
    // The first bytes say PNG (a damaged signature still counts: it gets a
    // clear log line instead of going to another decoder).
    static bool looksLikePng(const void* bytes, size_t size);
    // On failure logs one line naming `nameForLog` and the reason and
    // returns an empty image.
    static Image decode(const uint8_t* bytes, size_t size, const std::string& nameForLog);

    // Pictures read from files are held to these before a byte is decoded:
    // far above the largest picture of the pack (1136 x 640) or a 4K photo,
    // far below what would exhaust a tablet's memory.
    static constexpr int kMaxFileSide = 8192;
    static constexpr size_t kMaxFilePixels = size_t(4096) * 4096;
};

// An image as an RGBA PNG with alpha (un-premultiplied) in `out`; false with
// `why` when libpng could not.
bool encodePng(const Image& image, std::string& out, std::string& why);

} // namespace eng
