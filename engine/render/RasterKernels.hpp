#pragma once
// Inner loops of the rasterizer: blending spans of pixels and fetching
// texels along a span. Internal to engine/render.
//
// Every blend computes, per channel, min(255, s*Fs/255 + d*Fd/255) with each
// product rounded, so the SIMD kernels and the plain one agree to the bit.
// The source is premultiplied and modulated by tint and opacity first:
// s' = s * m / 255 with m = (tint.r*op, tint.g*op, tint.b*op, op) / 255.
#include "engine/render/Renderer.hpp"

#include <cstdint>

namespace eng::raster {

enum class Mode { Copy, Over, Add, Generic };

struct Blender {
    Mode mode = Mode::Over;
    bool modulate = false;
    uint32_t m[4] = {255, 255, 255, 255};
    BlendFactor fs = BlendFactor::One, fd = BlendFactor::OneMinusSrcAlpha;
};

// Spans are fetched and blended in chunks of this many pixels; fetch buffers
// carry a little slack because vector kernels write whole registers.
constexpr int kChunk = 256;
constexpr int kChunkSlack = 16;

uint32_t modulate(uint32_t premultiplied, const Blender& b);
// Blends `n` source pixels onto `n` target pixels.
void blendSpan(uint8_t* dst, const uint8_t* src, int n, const Blender& b);
// Blends one colour (premultiplied, already modulated) onto `n` pixels.
void blendConst(uint8_t* dst, uint32_t s, int n, const Blender& b);

// Texels that may be read: [cx0, cx1] x [cy0, cy1], inclusive (clamp to edge).
struct Source {
    const uint8_t* pixels;
    int stridePixels;
    size_t texelCount; // of the whole picture: kernels may read anywhere in it
    int cx0, cx1, cy0, cy1;
    const uint8_t* texel(int x, int y) const {
        return pixels + (size_t(y) * size_t(stridePixels) + size_t(x)) * 4;
    }
};

// u, v: texture coordinates of the first pixel in 16.16 fixed point; du, dv
// their steps per pixel. Nearest takes the texel under (u, v). Bilinear wants
// (u, v) already moved back half a texel (texel centres) and forward by half
// a weight step, so an aligned sample copies its texel exactly.
void fetchNearest(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s);
void fetchBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s);
// fetchBilinear and blendSpan in one pass, the same pixels, where this
// machine has a kernel for it (Over or Add, unmodulated); false otherwise,
// and nothing is touched.
bool blendBilinear(uint8_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s,
                   const Blender& b);

// Whether the rasterizer skips samples that can only read fully transparent
// texels (on by default; tests compare it with the full walk).
bool skipEmptyTexels();
void setSkipEmptyTexels(bool skip);

// Vector kernels in use: the best this machine has, unless lowered (tests
// compare every level against the plain one).
enum class Level { Plain, Sse2, Avx2, Avx512 };
Level bestLevel();
Level kernelLevel();
// Clamped to bestLevel().
void setKernelLevel(Level level);
const char* levelName(Level level);

} // namespace eng::raster
