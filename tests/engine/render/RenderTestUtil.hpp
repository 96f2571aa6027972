#pragma once
// Small pictures built in code, and readable comparisons of pixels.
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace eng {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace eng

namespace sdtest {

// A picture whose pixel (x, y) (top row first) is paint(x, y), premultiplied.
template <class F> eng::Image picture(int w, int h, F paint) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, paint(x, y));
    return img;
}

inline eng::Texture::Ptr texture(eng::Image img) {
    return eng::Texture::fromImage(std::move(img), "test");
}

// A deterministic premultiplied pixel with some transparency (rgb <= a).
inline eng::Color4B noisePixel(uint32_t seed) {
    seed = seed * 2654435761u + 0x9e3779b9u;
    seed ^= seed >> 13;
    seed *= 0x5bd1e995u;
    seed ^= seed >> 15;
    const uint8_t a = uint8_t(seed >> 24);
    const auto ch = [a](uint32_t v) { return uint8_t(a ? (v & 0xff) % (a + 1u) : 0); };
    return {ch(seed), ch(seed >> 8), ch(seed >> 16), a};
}

// First differing pixel, or "" when the pictures are equal.
inline std::string firstDifference(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) {
                std::ostringstream os;
                os << "pixel (" << x << ", " << y << "): " << a.pixel(x, y) << " vs " << b.pixel(x, y);
                return os.str();
            }
    return {};
}

} // namespace sdtest
