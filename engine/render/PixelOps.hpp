#pragma once
// Per-pixel helpers shared by the rasterizer, images and mutable textures.
// Internal to engine/render.
#include <cstdint>
#include <cstring>

namespace eng::px {

// a * b / 255, rounded to nearest; exact for 0..255 inputs.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Pixels are bytes r, g, b, a; as a little-endian word: r | g << 8 | b << 16 | a << 24.
inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

inline uint32_t premultiply(uint32_t straight) {
    uint32_t a = straight >> 24;
    if (a == 255) return straight;
    if (a == 0) return 0;
    return pack(mul255(straight & 0xff, a), mul255(straight >> 8 & 0xff, a), mul255(straight >> 16 & 0xff, a),
                a);
}

inline uint32_t unpremultiply(uint32_t pm) {
    uint32_t a = pm >> 24;
    if (a == 255) return pm;
    if (a == 0) return 0;
    auto ch = [a](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return pack(ch(pm & 0xff), ch(pm >> 8 & 0xff), ch(pm >> 16 & 0xff), a);
}

// Rows of premultiplied <-> straight pixels (in place allowed).
void premultiplyRow(uint8_t* dst, const uint8_t* src, int count);
void unpremultiplyRow(uint8_t* dst, const uint8_t* src, int count);

} // namespace eng::px
