/*
 * Blends rows of 32-bit premultiplied pixels and samples pictures along straight lines, at
 * whichever vector width the machine offers. Positions and steps are fixed point with 16 fraction
 * bits; bilinear mixing uses the top 8 of them. The public entry points at the end ask a shared
 * level, detected on first use and lowered on request, and try the widest kernel first. Blend
 * kernels return how many leading pixels they finished, and narrower ones take up the rest, down
 * to a loop over single pixels. Bilinear kernels fetch four neighbours per sample, mix them across
 * and then down, and either fill a buffer for a later blend or blend straight onto the target.
 */
#include "engine/render/RasterKernels.hpp"

#include "engine/render/PixelOps.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// This depends on the processor family, not on compiler flags: the AVX functions below carry their
// own target attribute, so they are built even for a baseline program and must be called only
// after the run-time check in detectLevel().
#define SD_RASTER_AVX2 1
#endif

namespace eng::raster {

namespace {

// --- one pixel at a time (tails, and machines without vector units) -------

inline uint32_t over1(uint32_t s, uint32_t d) {
    // Alpha sits in the top byte. The source is already multiplied by it, so only the destination
    // is scaled, by 255 minus alpha, before the sum. The clamp keeps a channel brighter than its
    // alpha from carrying into its neighbour: 200 at alpha 100 over 255 sums to 355 and is held at
    // 255.
    const uint32_t ia = 255 - (s >> 24);
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= std::min((s >> sh & 0xff) + px::mul255(d >> sh & 0xff, ia), 255u) << sh;
    return out;
}

inline uint32_t add1(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= std::min((s >> sh & 0xff) + (d >> sh & 0xff), 255u) << sh;
    return out;
}

// The weight of one channel (the one at bit `sh`) on a scale where 255 means one. The colour
// factors follow `sh`, so they differ per channel; the alpha factors ignore it and give the same
// weight to all four.
inline uint32_t factor(BlendFactor f, uint32_t s, uint32_t d, int sh) {
    switch (f) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::SrcColor:
        return s >> sh & 0xff;
    case BlendFactor::OneMinusSrcColor:
        return 255 - (s >> sh & 0xff);
    case BlendFactor::SrcAlpha:
        return s >> 24;
    case BlendFactor::OneMinusSrcAlpha:
        return 255 - (s >> 24);
    case BlendFactor::DstColor:
        return d >> sh & 0xff;
    case BlendFactor::OneMinusDstColor:
        return 255 - (d >> sh & 0xff);
    case BlendFactor::DstAlpha:
        return d >> 24;
    case BlendFactor::OneMinusDstAlpha:
        return 255 - (d >> 24);
    }
    // Reached only by a value outside the enumerators above; such a factor counts as zero.
    return 0;
}

// Both factors are worked out from the unblended `s` and `d`, which is why the result is gathered
// in `out` and not written back into `d` channel by channel. The two products can add up to 510,
// hence the clamp.
inline uint32_t generic1(uint32_t s, uint32_t d, BlendFactor fs, BlendFactor fd) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t v = px::mul255(s >> sh & 0xff, factor(fs, s, d, sh)) +
                           px::mul255(d >> sh & 0xff, factor(fd, s, d, sh));
        out |= std::min(v, 255u) << sh;
    }
    return out;
}

inline int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Mix of two premultiplied pixels, `w` = 0..255 the weight of q (out of 256).
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t w) {
    // Two channels travel in one 32-bit word, 16 bits apart. Each sum is at most 255 * 256 + 128 =
    // 65408, so nothing carries into the other channel. Example: 10 and 20 with w = 64 give 10 *
    // 192 + 20 * 64 + 128 = 3328, and 3328 / 256 = 13. Weight 0 returns p exactly; q alone would
    // need 256, which is never reached.
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((p & 0xff00ff) * iw + (q & 0xff00ff) * w + 0x800080) >> 8) & 0xff00ff;
    // Green and alpha are shifted down to be multiplied, and their results already end up in the
    // high bytes where they belong, so the mask alone finishes them without a shift.
    const uint32_t ag = (((p >> 8) & 0xff00ff) * iw + ((q >> 8) & 0xff00ff) * w + 0x800080) & 0xff00ff00;
    return rb | ag;
}

// Finishes whatever the vector kernels leave and does the whole span for Generic, which none of
// them handles. A count of zero touches nothing, so blendSpan can call it unconditionally.
void spanPlain(uint8_t* dst, const uint8_t* src, int n, const Blender& b) {
    for (int i = 0; i < n; ++i) {
        uint32_t s = px::load(src + 4 * i);
        if (b.modulate) s = modulate(s, b);
        uint8_t* d = dst + 4 * i;
        switch (b.mode) {
        case Mode::Copy:
            px::store(d, s);
            break;
        case Mode::Over:
            // The test is on the whole pixel, not on alpha: a premultiplied pixel with alpha 0 but
            // some colour still adds light and must go through over1().
            if (s) px::store(d, over1(s, px::load(d)));
            break;
        case Mode::Add:
            px::store(d, add1(s, px::load(d)));
            break;
        case Mode::Generic:
            px::store(d, generic1(s, px::load(d), b.fs, b.fd));
            break;
        }
    }
}

// `s` is used as it stands: neither this nor the vector versions look at b.modulate, so any tint
// has to be in the colour before blendConst() is called.
void constPlain(uint8_t* dst, uint32_t s, int n, const Blender& b) {
    for (int i = 0; i < n; ++i) {
        uint8_t* d = dst + 4 * i;
        switch (b.mode) {
        case Mode::Copy:
            px::store(d, s);
            break;
        case Mode::Over:
            px::store(d, over1(s, px::load(d)));
            break;
        case Mode::Add:
            px::store(d, add1(s, px::load(d)));
            break;
        case Mode::Generic:
            px::store(d, generic1(s, px::load(d), b.fs, b.fd));
            break;
        }
    }
}

// --- SSE2: four pixels per register, channels widened to 16 bits -----------

#if defined(__SSE2__)

inline __m128i div255(__m128i prod) {
    // Division by 255 with rounding, using shifts only. For 200 * 100 = 20000: t = 20128, t >> 8 =
    // 78, and (20128 + 78) >> 8 = 78, as 20000 / 255 = 78.4 rounds to. The largest product, 65025,
    // grows to 65407 on the way and still fits an unsigned 16-bit lane, so the shifts must be
    // logical ones.
    const __m128i t = _mm_add_epi16(prod, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Bytes are interleaved with zeros to get 16-bit lanes, two pixels per half. `m16` holds the four
// channel factors twice, in byte order; with factors up to 255 the low 16 bits kept by the
// multiply are the whole product.
inline __m128i modulate4(__m128i s, __m128i m16) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), m16));
    const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), m16));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i inverseAlpha(__m128i wide) {
    // The shuffles copy lane 3 of each pixel, its alpha, over that pixel's four lanes, so that one
    // multiply scales all its channels by the same weight.
    const __m128i a =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_sub_epi16(_mm_set1_epi16(255), a);
}

inline __m128i over4(__m128i s, __m128i d) {
    const __m128i z = _mm_setzero_si128();
    const __m128i dlo =
        div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), inverseAlpha(_mm_unpacklo_epi8(s, z))));
    const __m128i dhi =
        div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), inverseAlpha(_mm_unpackhi_epi8(s, z))));
    // The saturating byte add plays the part of the clamp in over1().
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

// As over4(), but with one source colour the inverse alpha is the same for each pixel, so the
// caller prepares it once outside its loop.
inline __m128i overConst4(__m128i s, __m128i ia16, __m128i d) {
    const __m128i z = _mm_setzero_si128();
    const __m128i dlo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), ia16));
    const __m128i dhi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), ia16));
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

// Spans may start at any pixel, so loads and stores are the unaligned kind.
inline __m128i load4(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Returns how many leading pixels it handled (a multiple of four).
int spanSse2(uint8_t* dst, const uint8_t* src, int n, const Blender& b) {
    const __m128i m16 = _mm_setr_epi16(short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]),
                                       short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]));
    const __m128i amask = _mm_set1_epi32(int(0xff000000u));
    const __m128i z = _mm_setzero_si128();
    int i = 0;
    switch (b.mode) {
    case Mode::Copy:
        // No test of b.modulate here: blendSpan() has already served an unmodulated Copy with
        // memcpy, so a Copy that arrives always has factors to apply.
        for (; i + 4 <= n; i += 4) store4(dst + 4 * i, modulate4(load4(src + 4 * i), m16));
        break;
    case Mode::Over:
        for (; i + 4 <= n; i += 4) {
            __m128i s = load4(src + 4 * i);
            if (b.modulate) s = modulate4(s, m16);
            // Runs of opaque or empty texels (sprite interiors and margins)
            // need no arithmetic.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, amask), amask)) == 0xffff)
                store4(dst + 4 * i, s);
            else if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, z)) != 0xffff)
                store4(dst + 4 * i, over4(s, load4(dst + 4 * i)));
        }
        break;
    case Mode::Add:
        for (; i + 4 <= n; i += 4) {
            __m128i s = load4(src + 4 * i);
            if (b.modulate) s = modulate4(s, m16);
            store4(dst + 4 * i, _mm_adds_epu8(s, load4(dst + 4 * i)));
        }
        break;
    // Reports zero pixels done, which leaves the full span to spanPlain().
    case Mode::Generic:
        break;
    }
    return i;
}

int constSse2(uint8_t* dst, uint32_t s, int n, const Blender& b) {
    const __m128i s4 = _mm_set1_epi32(int(s));
    int i = 0;
    switch (b.mode) {
    case Mode::Copy:
        for (; i + 4 <= n; i += 4) store4(dst + 4 * i, s4);
        break;
    case Mode::Over: {
        const __m128i ia16 = _mm_set1_epi16(short(255 - (s >> 24)));
        for (; i + 4 <= n; i += 4) store4(dst + 4 * i, overConst4(s4, ia16, load4(dst + 4 * i)));
        break;
    }
    case Mode::Add:
        for (; i + 4 <= n; i += 4) store4(dst + 4 * i, _mm_adds_epu8(s4, load4(dst + 4 * i)));
        break;
    case Mode::Generic:
        break;
    }
    return i;
}

// (a * (256 - w) + b * w + 128) / 256 per 16-bit lane, as lerp() does (see mix8).
inline __m128i mix4(__m128i a, __m128i b, __m128i w) {
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Four weights (32-bit lanes) -> each over the four channels of its pixel:
// pixels 0, 1 in `lo`, 2, 3 in `hi`.
inline void spreadWeights(__m128i w, __m128i& lo, __m128i& hi) {
    // Weights are at most 255, so the signed pack loses nothing. With weights a, b, c, d the steps
    // go a b c d, then a a b b c c d d, then four of a and four of b in `lo`, four of c and four
    // of d in `hi`, matching the order in which the texels are unpacked.
    const __m128i w16 = _mm_packs_epi32(w, w);
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// Four bilinear samples per step: texels fetched one by one (no gathers
// before AVX2), mixed four at a time with lerp()'s arithmetic; four equal
// texels give that texel, so a block of such samples skips the mixing.
void bilinearSse2(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s) {
    const __m128i z = _mm_setzero_si128();
    // Whole registers are written, so `out` needs room for `n` rounded up to a multiple of four.
    // The positions advance in the inner loop as 64-bit numbers, so this path has no limit on how
    // far they run.
    for (int i = 0; i < n; i += 4) {
        uint32_t tl[4], tr[4], bl[4], br[4];
        int32_t fx[4], fy[4];
        for (int k = 0; k < 4; ++k, u += du, v += dv) {
            const int x = int(u >> 16), y = int(v >> 16);
            // The eight bits below the whole texel are the weight of the right or lower neighbour.
            // Position 0x18000, which is 1.5, gives texel 1 and weight 128.
            fx[k] = int32_t(u >> 8 & 0xff), fy[k] = int32_t(v >> 8 & 0xff);
            // Each neighbour is clamped separately. At the last allowed column both become cx1, so
            // the edge colour is repeated and nothing beyond the source's bounds is mixed in.
            const int xa = clampi(x, s.cx0, s.cx1), xb = clampi(x + 1, s.cx0, s.cx1);
            const uint8_t* r0 = s.texel(0, clampi(y, s.cy0, s.cy1));
            const uint8_t* r1 = s.texel(0, clampi(y + 1, s.cy0, s.cy1));
            tl[k] = px::load(r0 + 4 * xa), tr[k] = px::load(r0 + 4 * xb);
            bl[k] = px::load(r1 + 4 * xa), br[k] = px::load(r1 + 4 * xb);
        }
        auto four = [](const uint32_t* p) {
            return _mm_setr_epi32(int(p[0]), int(p[1]), int(p[2]), int(p[3]));
        };
        const __m128i TL = four(tl), TR = four(tr), BL = four(bl), BR = four(br);
        const __m128i flat = _mm_and_si128(_mm_cmpeq_epi32(TL, TR),
                                           _mm_and_si128(_mm_cmpeq_epi32(TL, BL), _mm_cmpeq_epi32(TL, BR)));
        __m128i res = TL;
        // Mixing is skipped only if all four samples are flat. A flat sample in a mixed block may
        // go through the arithmetic without harm: (256 * p + 128) >> 8 is p for any weight.
        if (_mm_movemask_epi8(flat) != 0xffff) {
            __m128i wx01, wx23, wy01, wy23;
            spreadWeights(_mm_setr_epi32(fx[0], fx[1], fx[2], fx[3]), wx01, wx23);
            spreadWeights(_mm_setr_epi32(fy[0], fy[1], fy[2], fy[3]), wy01, wy23);
            const __m128i top01 = mix4(_mm_unpacklo_epi8(TL, z), _mm_unpacklo_epi8(TR, z), wx01);
            const __m128i top23 = mix4(_mm_unpackhi_epi8(TL, z), _mm_unpackhi_epi8(TR, z), wx23);
            const __m128i bot01 = mix4(_mm_unpacklo_epi8(BL, z), _mm_unpacklo_epi8(BR, z), wx01);
            const __m128i bot23 = mix4(_mm_unpackhi_epi8(BL, z), _mm_unpackhi_epi8(BR, z), wx23);
            res = _mm_packus_epi16(mix4(top01, bot01, wy01), mix4(top23, bot23, wy23));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), res);
    }
}

#endif // __SSE2__

// --- AVX2, chosen at run time: eight pixels per register ------------------

#if defined(SD_RASTER_AVX2)

#define SD_AVX2 __attribute__((target("avx2")))

SD_AVX2 inline __m256i div255x8(__m256i prod) {
    const __m256i t = _mm256_add_epi16(prod, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

SD_AVX2 inline __m256i inverseAlpha8(__m256i wide) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                                             _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_sub_epi16(_mm256_set1_epi16(255), a);
}

// The 256-bit unpack and pack instructions work inside each 128-bit half. Pixels are therefore out
// of order between the two, but the pack undoes exactly what the unpacks did. Adding a step that
// crosses halves in between would break this.
SD_AVX2 inline __m256i modulate8(__m256i s, __m256i m16) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i lo = div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), m16));
    const __m256i hi = div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), m16));
    return _mm256_packus_epi16(lo, hi);
}

SD_AVX2 inline __m256i over8(__m256i s, __m256i d) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i dlo =
        div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), inverseAlpha8(_mm256_unpacklo_epi8(s, z))));
    const __m256i dhi =
        div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), inverseAlpha8(_mm256_unpackhi_epi8(s, z))));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(dlo, dhi));
}

SD_AVX2 inline __m256i load8(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
SD_AVX2 inline void store8(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

SD_AVX2 int spanAvx2(uint8_t* dst, const uint8_t* src, int n, const Blender& b) {
    const __m256i m16 = _mm256_setr_epi16(short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]),
                                          short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]),
                                          short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]),
                                          short(b.m[0]), short(b.m[1]), short(b.m[2]), short(b.m[3]));
    const __m256i amask = _mm256_set1_epi32(int(0xff000000u));
    const __m256i z = _mm256_setzero_si256();
    int i = 0;
    switch (b.mode) {
    case Mode::Copy:
        for (; i + 8 <= n; i += 8) store8(dst + 4 * i, modulate8(load8(src + 4 * i), m16));
        break;
    case Mode::Over:
        for (; i + 8 <= n; i += 8) {
            __m256i s = load8(src + 4 * i);
            if (b.modulate) s = modulate8(s, m16);
            // The mask has one bit per byte of the register, 32 in all, so "all equal" is -1 as an
            // int, where the SSE2 version compares with 0xffff.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, amask), amask)) == -1)
                store8(dst + 4 * i, s);
            else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, z)) != -1)
                store8(dst + 4 * i, over8(s, load8(dst + 4 * i)));
        }
        break;
    case Mode::Add:
        for (; i + 8 <= n; i += 8) {
            __m256i s = load8(src + 4 * i);
            if (b.modulate) s = modulate8(s, m16);
            store8(dst + 4 * i, _mm256_adds_epu8(s, load8(dst + 4 * i)));
        }
        break;
    case Mode::Generic:
        // Must leave here and not break: the masked tail below has no case for Generic and would
        // store the source unblended.
        return i;
    }
    // From here on 1 to 7 pixels remain. Handling them here means a return value of `n`, so the
    // narrower kernels get an empty span.
    if (i == n) return n;
    // The last one to seven pixels through masked loads and stores (lanes
    // off the end read as zero and are not written).
    const __m256i keep =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* d = reinterpret_cast<int*>(dst + 4 * i);
    __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + 4 * i), keep);
    if (b.modulate) s = modulate8(s, m16);
    // Copy needs no branch: the modulated source is stored as it is. Lanes off the end may hold
    // anything by now, as the masked store ignores them.
    if (b.mode == Mode::Over)
        s = over8(s, _mm256_maskload_epi32(d, keep));
    else if (b.mode == Mode::Add)
        s = _mm256_adds_epu8(s, _mm256_maskload_epi32(d, keep));
    _mm256_maskstore_epi32(d, keep, s);
    return n;
}

// Unlike spanAvx2() this stops at the last full group of eight and leaves the tail to constSse2()
// and constPlain().
SD_AVX2 int constAvx2(uint8_t* dst, uint32_t s, int n, const Blender& b) {
    const __m256i s8 = _mm256_set1_epi32(int(s));
    const __m256i z = _mm256_setzero_si256();
    int i = 0;
    switch (b.mode) {
    case Mode::Copy:
        for (; i + 8 <= n; i += 8) store8(dst + 4 * i, s8);
        break;
    case Mode::Over: {
        const __m256i ia16 = _mm256_set1_epi16(short(255 - (s >> 24)));
        for (; i + 8 <= n; i += 8) {
            const __m256i d = load8(dst + 4 * i);
            const __m256i dlo = div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), ia16));
            const __m256i dhi = div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), ia16));
            store8(dst + 4 * i, _mm256_adds_epu8(s8, _mm256_packus_epi16(dlo, dhi)));
        }
        break;
    }
    case Mode::Add:
        for (; i + 8 <= n; i += 8) store8(dst + 4 * i, _mm256_adds_epu8(s8, load8(dst + 4 * i)));
        break;
    case Mode::Generic:
        break;
    }
    return i;
}

// (a * (256 - w) + b * w + 128) / 256 per 16-bit lane, as lerp() does, as
// (a * 256 + (b - a) * w + 128) / 256: the sum fits 16 bits, so working
// modulo 2^16 (with b - a negative) is exact, and one multiply does.
SD_AVX2 inline __m256i mix8(__m256i a, __m256i b, __m256i w) {
    // An example with b below a: a = 20, b = 10, w = 64 gives 5120 - 640 + 128 = 4608, and 4608 /
    // 256 = 18, the same as 20 * 192 + 10 * 64 + 128 over 256. The final shift must be logical,
    // since sums reach 65408.
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight bilinear samples per step: texel indices in vector lanes, the four
// neighbours gathered, weights spread to the 16-bit channel lanes. The same
// arithmetic as lerp() above, so results match the plain path exactly.
SD_AVX2 void bilinearGatherAvx2(uint32_t* out, int n, int32_t u, int32_t v, int32_t du, int32_t dv,
                                const Source& s) {
    // Lane k starts at u + k * du, and each loop step moves all lanes by eight steps at once.
    // These are 32-bit sums, so callers check fitsLanes() first.
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_set1_epi32(du), lane));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lane));
    const __m256i dU = _mm256_set1_epi32(du * 8), dV = _mm256_set1_epi32(dv * 8);
    const __m256i cx0 = _mm256_set1_epi32(s.cx0), cx1 = _mm256_set1_epi32(s.cx1);
    const __m256i cy0 = _mm256_set1_epi32(s.cy0), cy1 = _mm256_set1_epi32(s.cy1);
    const __m256i stride = _mm256_set1_epi32(s.stridePixels);
    const __m256i one = _mm256_set1_epi32(1), m255 = _mm256_set1_epi32(0xff);
    const __m256i z = _mm256_setzero_si256();
    // Pixels 0, 1 | 4, 5 sit in the low unpack, 2, 3 | 6, 7 in the high one.
    const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1,
                                              0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    // An index of -1 makes the shuffle write zero. Each weight, the low byte of a 32-bit lane,
    // thus becomes four 16-bit lanes, one per channel. Indices count within each 128-bit half,
    // which is why the same sixteen entries appear twice.
    const __m256i spreadHi = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8,
                                              -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    const int* base = reinterpret_cast<const int*>(s.pixels);
    // The last step stores eight results even if fewer are wanted, so `out` must have slack past
    // `n`. The surplus lanes also read texels, which is harmless because their coordinates are
    // clamped like the rest.
    for (int i = 0; i < n; i += 8) {
        // The arithmetic shift rounds down for negative positions too: -0.5 becomes texel -1 with
        // weight 128, halfway between texels -1 and 0, before the clamp pulls -1 to the edge.
        const __m256i x = _mm256_srai_epi32(U, 16), y = _mm256_srai_epi32(V, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), m255);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), m255);
        const __m256i xa = _mm256_min_epi32(_mm256_max_epi32(x, cx0), cx1);
        const __m256i xb = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x, one), cx0), cx1);
        const __m256i ra = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(y, cy0), cy1), stride);
        const __m256i rb = _mm256_mullo_epi32(
            _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, one), cy0), cy1), stride);
        const __m256i tl = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xa), 4);
        const __m256i tr = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xb), 4);
        const __m256i bl = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xa), 4);
        const __m256i br = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xb), 4);
        const __m256i wxLo = _mm256_shuffle_epi8(fx, spreadLo), wxHi = _mm256_shuffle_epi8(fx, spreadHi);
        const __m256i wyLo = _mm256_shuffle_epi8(fy, spreadLo), wyHi = _mm256_shuffle_epi8(fy, spreadHi);
        const __m256i topLo = mix8(_mm256_unpacklo_epi8(tl, z), _mm256_unpacklo_epi8(tr, z), wxLo);
        const __m256i topHi = mix8(_mm256_unpackhi_epi8(tl, z), _mm256_unpackhi_epi8(tr, z), wxHi);
        const __m256i botLo = mix8(_mm256_unpacklo_epi8(bl, z), _mm256_unpacklo_epi8(br, z), wxLo);
        const __m256i botHi = mix8(_mm256_unpackhi_epi8(bl, z), _mm256_unpackhi_epi8(br, z), wxHi);
        const __m256i res = _mm256_packus_epi16(mix8(topLo, botLo, wyLo), mix8(topHi, botHi, wyHi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), res);
        U = _mm256_add_epi32(U, dU);
        V = _mm256_add_epi32(V, dV);
    }
}

// From the 16 texels at `p`: texel relA and texel relB per lane (0..15;
// hiA, hiB mark those past 7).
SD_AVX2 inline void pickRow16(const uint8_t* p, __m256i relA, __m256i relB, __m256i hiA, __m256i hiB,
                              __m256i& a, __m256i& b) {
    // The permute looks only at the low three bits of an index, so both halves are permuted and
    // the mask picks one. Index 11 selects lane 3 in each, and hiA, set because 11 is past 7,
    // takes the one from `hi`.
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    a = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, relA), _mm256_permutevar8x32_epi32(hi, relA), hiA);
    b = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, relB), _mm256_permutevar8x32_epi32(hi, relB), hiB);
}

// Eight bilinear samples per step. Eight samples that start on one or two
// texel rows and whose columns fit in 16 (an upright or slightly turned quad,
// not shrunk below about half) are picked from 8-texel loads of those rows;
// any others are gathered. Four equal texels (flat paint, empty margins) give
// that texel exactly, so blocks of such samples skip the arithmetic, which is
// lerp()'s.
SD_AVX2 void bilinearAvx2(uint32_t* out, int n, int32_t u, int32_t v, int32_t du, int32_t dv,
                          const Source& s) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_set1_epi32(du), lane));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lane));
    const __m256i dU = _mm256_set1_epi32(du * 8), dV = _mm256_set1_epi32(dv * 8);
    const __m256i cx0 = _mm256_set1_epi32(s.cx0), cx1 = _mm256_set1_epi32(s.cx1);
    const __m256i cy0 = _mm256_set1_epi32(s.cy0), cy1 = _mm256_set1_epi32(s.cy1);
    const __m256i stride = _mm256_set1_epi32(s.stridePixels);
    const __m256i one = _mm256_set1_epi32(1), seven = _mm256_set1_epi32(7), m255 = _mm256_set1_epi32(0xff);
    const __m256i z = _mm256_setzero_si256();
    // Pixels 0, 1 | 4, 5 sit in the low unpack, 2, 3 | 6, 7 in the high one.
    const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1,
                                              0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    const __m256i spreadHi = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8,
                                              -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    const int* base = reinterpret_cast<const int*>(s.pixels);
    // A window may start no later than this texel: its 16 texels stay in the picture.
    const int64_t lastWindow = int64_t(s.texelCount) - 16;
    // Texel offset of a row's start, with the row clamped as the samples are. Rows asked for above
    // or below the allowed range therefore repeat the edge row.
    auto rowOf = [&s](int y) { return int64_t(clampi(y, s.cy0, s.cy1)) * s.stridePixels; };
    for (int i = 0; i < n; i += 8) {
        const __m256i y = _mm256_srai_epi32(V, 16);
        const __m256i x = _mm256_srai_epi32(U, 16);
        const __m256i xa = _mm256_min_epi32(_mm256_max_epi32(x, cx0), cx1);
        const __m256i xb = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x, one), cx0), cx1);
        // Samples move in straight lines, so the first and last bound the block.
        const int yFirst = (v + dv * i) >> 16, yLast = (v + dv * (i + 7)) >> 16;
        // These scalar ends must follow the same rounding and clamping as the lanes of `xa`, or a
        // relative index could fall outside the window.
        const int xFirst = clampi((u + du * i) >> 16, s.cx0, s.cx1);
        const int xLast = clampi((u + du * (i + 7)) >> 16, s.cx0, s.cx1);
        // `right` takes in the right-hand neighbour of the last sample. Taking the smaller end as
        // `left` covers mirrored quads, where `du` is negative.
        const int left = std::min(xFirst, xLast), right = std::min(std::max(xFirst, xLast) + 1, s.cx1);
        // Counts the rows between the first and last sample plus the lower neighbour. Samples on
        // rows 4 to 5 give 1 + 2 = 3, namely rows 4, 5 and 6.
        const int y0 = std::min(yFirst, yLast), rows = std::abs(yLast - yFirst) + 2;
        const int64_t row0 = rowOf(y0), row1 = rowOf(y0 + 1), row2 = rowOf(y0 + 2);
        __m256i tl, tr, bl, br;
        // A window is 16 texels long however narrow the block is, and may run over the end of its
        // row. That is why it is checked against the whole picture's texel count and not the row's
        // width. Row 2 counts even if only two rows are read; the cost is just an occasional
        // gather near the picture's end.
        if (rows <= 3 && right - left < 16 && std::max(row1, row2) + left <= lastWindow) {
            const __m256i relA = _mm256_sub_epi32(xa, _mm256_set1_epi32(left));
            const __m256i relB = _mm256_sub_epi32(xb, _mm256_set1_epi32(left));
            const __m256i hiA = _mm256_cmpgt_epi32(relA, seven), hiB = _mm256_cmpgt_epi32(relB, seven);
            const uint8_t* top = s.pixels + 4 * size_t(row0 + left);
            pickRow16(top, relA, relB, hiA, hiB, tl, tr);
            pickRow16(s.pixels + 4 * size_t(row1 + left), relA, relB, hiA, hiB, bl, br);
            if (rows == 3) {
                // Samples a row further down read rows 1 and 2.
                __m256i ll, lr;
                pickRow16(s.pixels + 4 * size_t(row2 + left), relA, relB, hiA, hiB, ll, lr);
                // Lanes on the second row shift down by one: their top pair is row 1 and their
                // bottom pair row 2. The top must be replaced first, because it takes its values
                // from the bottom pair that the following line overwrites.
                const __m256i down = _mm256_cmpgt_epi32(y, _mm256_set1_epi32(y0));
                tl = _mm256_blendv_epi8(tl, bl, down), tr = _mm256_blendv_epi8(tr, br, down);
                bl = _mm256_blendv_epi8(bl, ll, down), br = _mm256_blendv_epi8(br, lr, down);
            }
        } else {
            const __m256i ra = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(y, cy0), cy1), stride);
            const __m256i rb = _mm256_mullo_epi32(
                _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, one), cy0), cy1), stride);
            tl = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xa), 4);
            tr = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xb), 4);
            bl = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xa), 4);
            br = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xb), 4);
        }
        const __m256i flat =
            _mm256_and_si256(_mm256_cmpeq_epi32(tl, tr),
                             _mm256_and_si256(_mm256_cmpeq_epi32(tl, bl), _mm256_cmpeq_epi32(tl, br)));
        __m256i res = tl;
        if (_mm256_movemask_epi8(flat) != -1) {
            const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), m255);
            const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), m255);
            const __m256i wxLo = _mm256_shuffle_epi8(fx, spreadLo), wxHi = _mm256_shuffle_epi8(fx, spreadHi);
            const __m256i wyLo = _mm256_shuffle_epi8(fy, spreadLo), wyHi = _mm256_shuffle_epi8(fy, spreadHi);
            const __m256i topLo = mix8(_mm256_unpacklo_epi8(tl, z), _mm256_unpacklo_epi8(tr, z), wxLo);
            const __m256i topHi = mix8(_mm256_unpackhi_epi8(tl, z), _mm256_unpackhi_epi8(tr, z), wxHi);
            const __m256i botLo = mix8(_mm256_unpacklo_epi8(bl, z), _mm256_unpacklo_epi8(br, z), wxLo);
            const __m256i botHi = mix8(_mm256_unpackhi_epi8(bl, z), _mm256_unpackhi_epi8(br, z), wxHi);
            res = _mm256_packus_epi16(mix8(topLo, botLo, wyLo), mix8(topHi, botHi, wyHi));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), res);
        U = _mm256_add_epi32(U, dU);
        V = _mm256_add_epi32(V, dV);
    }
}

SD_AVX2 void nearestAvx2(uint32_t* out, int n, int32_t u, int32_t v, int32_t du, int32_t dv,
                         const Source& s) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_set1_epi32(du), lane));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lane));
    const __m256i dU = _mm256_set1_epi32(du * 8), dV = _mm256_set1_epi32(dv * 8);
    const __m256i cx0 = _mm256_set1_epi32(s.cx0), cx1 = _mm256_set1_epi32(s.cx1);
    const __m256i cy0 = _mm256_set1_epi32(s.cy0), cy1 = _mm256_set1_epi32(s.cy1);
    const __m256i stride = _mm256_set1_epi32(s.stridePixels);
    const int* base = reinterpret_cast<const int*>(s.pixels);
    for (int i = 0; i < n; i += 8) {
        // The nearest texel is the one the position falls in: round down, then clamp. No half
        // texel is added here, so any centring must already be in `u` and `v`.
        const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(U, 16), cx0), cx1);
        const __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(V, 16), cy0), cy1);
        const __m256i texels =
            _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
        U = _mm256_add_epi32(U, dU);
        V = _mm256_add_epi32(V, dV);
    }
}

// --- AVX-512 (F + BW), chosen at run time: sixteen pixels per register -----
//
// Channels are split by masks and shifts rather than unpacked: red and blue
// in the low bytes of the 16-bit lanes, green and alpha shifted down, so the
// per-channel arithmetic is the AVX2 kernels' to the bit.

#define SD_AVX512 __attribute__((target("avx512f,avx512bw")))

// gcc 12's own AVX-512 headers trip its maybe-uninitialized check (their
// "undefined" register placeholders); nothing here reads an unset value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

SD_AVX512 inline __m512i lowBytes16(__m512i v) {
    return _mm512_and_si512(v, _mm512_set1_epi32(0x00ff00ff));
}
SD_AVX512 inline __m512i highBytes16(__m512i v) {
    return _mm512_srli_epi16(v, 8);
}
// Per 16-bit lane: (a * 256 + (b - a) * w + 128) / 256, as mix8.
SD_AVX512 inline __m512i mix16(__m512i a, __m512i b, __m512i w) {
    const __m512i sum =
        _mm512_add_epi16(_mm512_slli_epi16(a, 8), _mm512_mullo_epi16(_mm512_sub_epi16(b, a), w));
    return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(128)), 8);
}
// Per 16-bit lane, rounded as div255x8: (p + 128 + ((p + 128) >> 8)) >> 8.
SD_AVX512 inline __m512i div255x16(__m512i prod) {
    const __m512i t = _mm512_add_epi16(prod, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}
// A 32-bit lane's low byte in both of its 16-bit halves.
SD_AVX512 inline __m512i bothHalves(__m512i w) {
    // The upper half of each lane must be zero on entry, or the two halves would be merged.
    // Weights and inverse alphas, at most 255, meet this.
    return _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
}

SD_AVX512 inline __m512i over16(__m512i s, __m512i d) {
    // Red and blue are scaled in one register, green and alpha in another. Each scaled value is at
    // most 255, so the second set can be moved back to the high bytes and joined by OR without
    // overlap.
    const __m512i ia = bothHalves(_mm512_sub_epi32(_mm512_set1_epi32(255), _mm512_srli_epi32(s, 24)));
    const __m512i rb = div255x16(_mm512_mullo_epi16(lowBytes16(d), ia));
    const __m512i ag = div255x16(_mm512_mullo_epi16(highBytes16(d), ia));
    return _mm512_adds_epu8(s, _mm512_or_si512(rb, _mm512_slli_epi16(ag, 8)));
}

// Any mode other than Add is treated as Over, so callers must let only those two through, as
// spanAvx512() and blendBilinear() do.
SD_AVX512 inline __m512i blend16(Mode mode, __m512i s, __m512i d) {
    return mode == Mode::Add ? _mm512_adds_epu8(s, d) : over16(s, d);
}

// Over and Add without modulation (the usual case for character parts);
// returns how many leading pixels it handled.
SD_AVX512 int spanAvx512(uint8_t* dst, const uint8_t* src, int n, const Blender& b) {
    if (b.modulate || (b.mode != Mode::Over && b.mode != Mode::Add)) return 0;
    const __m512i z = _mm512_setzero_si512();
    const __m512i amask = _mm512_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i s = _mm512_loadu_si512(src + 4 * i);
        if (b.mode == Mode::Over) {
            // Runs of opaque or empty texels need no arithmetic.
            if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(s, amask), amask) == 0xffff) {
                _mm512_storeu_si512(dst + 4 * i, s);
                continue;
            }
            if (_mm512_cmpeq_epi32_mask(s, z) == 0xffff) continue;
        }
        _mm512_storeu_si512(dst + 4 * i, blend16(b.mode, s, _mm512_loadu_si512(dst + 4 * i)));
    }
    // Between 1 and 15 pixels remain, and the mask has one bit for each: with 3 left it is (1 <<
    // 3) - 1 = 7. A count of 16 never gets here, as the loop takes it.
    if (i < n) {
        // Lanes past the end read as zero and are not written.
        const __mmask16 keep = __mmask16((1u << (n - i)) - 1u);
        const __m512i s = _mm512_maskz_loadu_epi32(keep, src + 4 * i);
        _mm512_mask_storeu_epi32(dst + 4 * i, keep,
                                 blend16(b.mode, s, _mm512_maskz_loadu_epi32(keep, dst + 4 * i)));
    }
    return n;
}

// Capacity of the row table in bilinearAvx512(). The slope limit in avx512Windows() fits this
// number: under 3/8 of a row per sample, sixteen samples need 8 rows at most.
constexpr int kWindowRows = 8;

// The 32 texels at `p`: texel relA and texel relB per lane (0..31).
SD_AVX512 inline void pickRow32(const uint8_t* p, __m512i relA, __m512i relB, __m512i& a, __m512i& b) {
    // Bits 0 to 3 of an index choose the lane and bit 4 the register, so index 20 is lane 4 of
    // `hi`. One instruction does what pickRow16() needs two permutes and a blend for.
    const __m512i lo = _mm512_loadu_si512(p);
    const __m512i hi = _mm512_loadu_si512(p + 64);
    a = _mm512_permutex2var_epi32(lo, relA, hi);
    b = _mm512_permutex2var_epi32(lo, relB, hi);
}

// Sixteen bilinear samples per step. Sixteen samples that read up to eight
// texel rows and whose columns fit in 32 (an upright or somewhat turned quad,
// not shrunk below about half) are picked from 32-texel loads of those rows;
// any others are gathered. Flat blocks skip the arithmetic.
// Where the samples go: into a buffer (whole registers), or blended straight
// onto the target as blendSpan would (exactly `n` pixels touched).
struct ToBuffer {
    uint32_t* out;
    // Ignores the count and stores sixteen pixels each time, so the buffer must have room past the
    // end of the span.
    SD_AVX512 void put(int i, int, __m512i res) const { _mm512_storeu_si512(out + i, res); }
};
struct OntoTarget {
    uint8_t* dst;
    // Must be Over or Add; see blend16().
    Mode mode;
    SD_AVX512 void put(int i, int n, __m512i s) const {
        uint8_t* d = dst + 4 * size_t(i);
        // The target has no slack: pixels after the span belong to the picture, so a short last
        // block takes the masked store below.
        if (n - i >= 16) {
            if (mode == Mode::Over) {
                // Runs of opaque or empty samples need no arithmetic.
                const __m512i amask = _mm512_set1_epi32(int(0xff000000u));
                if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(s, amask), amask) == 0xffff) {
                    _mm512_storeu_si512(d, s);
                    return;
                }
                // Testing the register against itself sets a bit for each pixel that isn't zero;
                // none set means the block leaves the target as it was.
                if (_mm512_test_epi32_mask(s, s) == 0) return;
            }
            _mm512_storeu_si512(d, blend16(mode, s, _mm512_loadu_si512(d)));
            return;
        }
        const __mmask16 keep = __mmask16((1u << (n - i)) - 1u);
        _mm512_mask_storeu_epi32(d, keep, blend16(mode, s, _mm512_maskz_loadu_epi32(keep, d)));
    }
};

// The sampling is the same for both sinks; only the last step, put(), differs. As a template
// parameter the sink is resolved at compile time, with no indirect call per block.
template <class Sink>
SD_AVX512 void bilinearAvx512(const Sink& sink, int n, int32_t u, int32_t v, int32_t du, int32_t dv,
                              const Source& s) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i U = _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(_mm512_set1_epi32(du), lane));
    __m512i V = _mm512_add_epi32(_mm512_set1_epi32(v), _mm512_mullo_epi32(_mm512_set1_epi32(dv), lane));
    const __m512i dU = _mm512_set1_epi32(du * 16), dV = _mm512_set1_epi32(dv * 16);
    const __m512i cx0 = _mm512_set1_epi32(s.cx0), cx1 = _mm512_set1_epi32(s.cx1);
    const __m512i cy0 = _mm512_set1_epi32(s.cy0), cy1 = _mm512_set1_epi32(s.cy1);
    const __m512i stride = _mm512_set1_epi32(s.stridePixels);
    const __m512i one = _mm512_set1_epi32(1), m255 = _mm512_set1_epi32(0xff);
    const int* base = reinterpret_cast<const int*>(s.pixels);
    const int64_t lastWindow = int64_t(s.texelCount) - 32;
    auto rowOf = [&s](int y) { return int64_t(clampi(y, s.cy0, s.cy1)) * s.stridePixels; };
    // Sixteen samples reach at most this many rows; every block picks that
    // many (a row no sample reads changes nothing), so the loops below run
    // the same way for each block of a span instead of mispredicting.
    const int reach = int((int64_t(std::abs(dv)) * 15 + 65535) >> 16) + 2;
    // For a quarter row per sample, dv = 16384: (245760 + 65535) >> 16 = 4, plus 2 gives 6 rows.
    // That covers a start just above a row boundary and the lower neighbour. An upright span has a
    // reach of 2 and is raised to 3, the same as a barely tilted one.
    const int rows = std::max(3, reach);
    for (int i = 0; i < n; i += 16) {
        const __m512i y = _mm512_srai_epi32(V, 16);
        const __m512i x = _mm512_srai_epi32(U, 16);
        const __m512i xa = _mm512_min_epi32(_mm512_max_epi32(x, cx0), cx1);
        const __m512i xb = _mm512_min_epi32(_mm512_max_epi32(_mm512_add_epi32(x, one), cx0), cx1);
        // Samples move in straight lines, so the first and last lane bound the block.
        const int yFirst = (v + dv * i) >> 16, yLast = (v + dv * (i + 15)) >> 16;
        const int xFirst = clampi((u + du * i) >> 16, s.cx0, s.cx1);
        const int xLast = clampi((u + du * (i + 15)) >> 16, s.cx0, s.cx1);
        const int left = std::min(xFirst, xLast), right = std::min(std::max(xFirst, xLast) + 1, s.cx1);
        // With a negative `dv` the last lane is the topmost, so the smaller of the two is the
        // window's first row.
        const int y0 = std::min(yFirst, yLast);
        int64_t rowAt[kWindowRows];
        // The row count is tested before the loop fills `rowAt`, so the array cannot overrun.
        // Filling stops at the first row whose 32-texel load would pass the picture's end; the
        // block then gathers and the entries go unread.
        bool windows = rows <= kWindowRows && right - left < 32;
        for (int k = 0; windows && k < rows; ++k) {
            rowAt[k] = rowOf(y0 + k);
            windows = rowAt[k] + left <= lastWindow;
        }
        __m512i tl, tr, bl, br;
        if (windows) {
            const __m512i at = _mm512_set1_epi32(left);
            const __m512i relA = _mm512_sub_epi32(xa, at), relB = _mm512_sub_epi32(xb, at);
            pickRow32(s.pixels + 4 * size_t(rowAt[0] + left), relA, relB, tl, tr);
            pickRow32(s.pixels + 4 * size_t(rowAt[1] + left), relA, relB, bl, br);
            // Samples k - 1 rows further down read rows k - 1 and k.
            for (int k = 2; k < rows; ++k) {
                __m512i na, nb;
                pickRow32(s.pixels + 4 * size_t(rowAt[k] + left), relA, relB, na, nb);
                // Each pass moves the lanes that lie further down by one more row. A sample on y0
                // + 2 gets rows 1 and 2 when k = 2, then rows 2 and 3 when k = 3, and later passes
                // leave it alone. As in bilinearAvx2(), the top pair is updated before the bottom
                // one.
                const __mmask16 down = _mm512_cmpgt_epi32_mask(y, _mm512_set1_epi32(y0 + k - 2));
                tl = _mm512_mask_mov_epi32(tl, down, bl), tr = _mm512_mask_mov_epi32(tr, down, br);
                bl = _mm512_mask_mov_epi32(bl, down, na), br = _mm512_mask_mov_epi32(br, down, nb);
            }
        } else {
            const __m512i ra = _mm512_mullo_epi32(_mm512_min_epi32(_mm512_max_epi32(y, cy0), cy1), stride);
            const __m512i rb = _mm512_mullo_epi32(
                _mm512_min_epi32(_mm512_max_epi32(_mm512_add_epi32(y, one), cy0), cy1), stride);
            tl = _mm512_i32gather_epi32(_mm512_add_epi32(ra, xa), base, 4);
            tr = _mm512_i32gather_epi32(_mm512_add_epi32(ra, xb), base, 4);
            bl = _mm512_i32gather_epi32(_mm512_add_epi32(rb, xa), base, 4);
            br = _mm512_i32gather_epi32(_mm512_add_epi32(rb, xb), base, 4);
        }
        const __mmask16 flat = _mm512_cmpeq_epi32_mask(tl, tr) & _mm512_cmpeq_epi32_mask(tl, bl) &
                               _mm512_cmpeq_epi32_mask(tl, br);
        __m512i res = tl;
        if (flat != 0xffff) {
            const __m512i wx = bothHalves(_mm512_and_si512(_mm512_srli_epi32(U, 8), m255));
            const __m512i wy = bothHalves(_mm512_and_si512(_mm512_srli_epi32(V, 8), m255));
            const __m512i topRB = mix16(lowBytes16(tl), lowBytes16(tr), wx);
            const __m512i topAG = mix16(highBytes16(tl), highBytes16(tr), wx);
            const __m512i botRB = mix16(lowBytes16(bl), lowBytes16(br), wx);
            const __m512i botAG = mix16(highBytes16(bl), highBytes16(br), wx);
            // The mixed green and alpha sit in the low bytes of their lanes; the shift puts them
            // back above red and blue.
            res = _mm512_or_si512(mix16(topRB, botRB, wy), _mm512_slli_epi16(mix16(topAG, botAG, wy), 8));
        }
        sink.put(i, n, res);
        U = _mm512_add_epi32(U, dU);
        V = _mm512_add_epi32(V, dV);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif // SD_RASTER_AVX2

Level detectLevel() {
    // Levels are compared with min() and >= in this file, so their enumerators must stay in rising
    // order of capability.
    Level level = Level::Plain;
#if defined(__SSE2__)
    level = Level::Sse2;
#endif
#if defined(SD_RASTER_AVX2)
    if (__builtin_cpu_supports("avx2")) level = Level::Avx2;
    // AVX-512 is accepted only on top of AVX2, because spans its kernels decline, such as
    // modulated ones, go on to the AVX2 kernels.
    if (level == Level::Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        level = Level::Avx512;
#endif
    // SD_RASTER_KERNELS=sse2 (or plain) makes this machine stand in for an
    // older one, for the bench and for running the tests at that level.
    if (const char* want = std::getenv("SD_RASTER_KERNELS")) {
        // The variable can only lower the level: asking for avx2 on a machine without it changes
        // nothing. Any other text is ignored.
        if (std::strcmp(want, "plain") == 0) level = Level::Plain;
        if (std::strcmp(want, "sse2") == 0) level = std::min(level, Level::Sse2);
        if (std::strcmp(want, "avx2") == 0) level = std::min(level, Level::Avx2);
    }
    return level;
}

Level& currentLevel() {
    // Detection runs once, at the first call. The reference lets setKernelLevel() overwrite the
    // value; that is an ordinary write, so change the level only while no other thread is drawing.
    static Level level = detectLevel();
    return level;
}

[[maybe_unused]] bool hasAvx512() {
    return currentLevel() == Level::Avx512;
}
// True at AVX-512 as well, which lets the narrower kernels serve what the wider ones leave.
[[maybe_unused]] bool hasAvx2() {
    return currentLevel() >= Level::Avx2;
}
[[maybe_unused]] bool hasSse2() {
    return currentLevel() >= Level::Sse2;
}

} // namespace

Level bestLevel() {
    // Kept apart from the current level so that lowering that one can be undone. A limit from the
    // environment variable is part of this value too.
    static const Level best = detectLevel();
    return best;
}

Level kernelLevel() {
    return currentLevel();
}

void setKernelLevel(Level level) {
    // A request above the best level is cut down to it, so a kernel the processor lacks cannot be
    // chosen this way. Read kernelLevel() afterwards to see what took effect.
    currentLevel() = std::min(level, bestLevel());
}

namespace {
// No kernel in this file looks at this flag; their own shortcuts for empty pixels run whatever its
// value.
bool g_skipEmpty = true;
} // namespace

bool skipEmptyTexels() {
    return g_skipEmpty;
}

void setSkipEmptyTexels(bool skip) {
    g_skipEmpty = skip;
}

const char* levelName(Level level) {
    switch (level) {
    case Level::Avx512:
        return "avx512";
    case Level::Avx2:
        return "avx2";
    case Level::Sse2:
        return "sse2";
    case Level::Plain:
        return "plain";
    }
    // For a value outside the enumerators. The switch has no default, so a compiler can warn when
    // a new level lacks a name.
    return "plain";
}

uint32_t modulate(uint32_t s, const Blender& b) {
    // Factor 0 goes with the lowest byte and factor 3 with alpha. The vector versions lay out
    // `m16` in the same order.
    return px::pack(px::mul255(s & 0xff, b.m[0]), px::mul255(s >> 8 & 0xff, b.m[1]),
                    px::mul255(s >> 16 & 0xff, b.m[2]), px::mul255(s >> 24, b.m[3]));
}

void blendSpan(uint8_t* dst, const uint8_t* src, int n, const Blender& b) {
    // Neither blending nor a tint, so the bytes move unchanged. Source and target must not
    // overlap, and `n` must not be negative, since it is turned into an unsigned size.
    if (b.mode == Mode::Copy && !b.modulate) {
        std::memcpy(dst, src, size_t(n) * 4);
        return;
    }
    int done = 0;
#if defined(SD_RASTER_AVX2)
    if (hasAvx512()) done = spanAvx512(dst, src, n, b);
    // This assigns `done` instead of adding to it, which holds because spanAvx512() returns either
    // 0 or `n`. A version that stopped partway would need offsets here, as the SSE2 call has.
    if (done < n && hasAvx2()) done = spanAvx2(dst, src, n, b);
#endif
#if defined(__SSE2__)
    if (hasSse2()) done += spanSse2(dst + 4 * done, src + 4 * done, n - done, b);
#endif
    spanPlain(dst + 4 * done, src + 4 * done, n - done, b);
}

void blendConst(uint8_t* dst, uint32_t s, int n, const Blender& b) {
    // Adding nothing at full transparency leaves each pixel as it was. Only Over qualifies: Copy
    // with 0 has to clear the span.
    if (b.mode == Mode::Over && s == 0) return;
    int done = 0;
#if defined(SD_RASTER_AVX2)
    if (hasAvx2()) done = constAvx2(dst, s, n, b);
#endif
#if defined(__SSE2__)
    // The counts add up along the chain. Thirteen pixels of Over at the AVX2 level go as eight
    // there, four here and one in constPlain().
    if (hasSse2()) done += constSse2(dst + 4 * done, s, n - done, b);
#endif
    constPlain(dst + 4 * done, s, n - done, b);
}

#if defined(SD_RASTER_AVX2)
// The vector lanes hold 32 bits; every lane, including the slack past the
// end, must stay well inside that.
bool fitsLanes(int n, int64_t u, int64_t v, int64_t du, int64_t dv) {
    // Start and total travel are each held below 2^30, so their sum stays below 2^31 and cannot
    // overflow a signed lane. In texels that is 16384 on either side of zero. Travel includes
    // kChunkSlack, as the kernels compute whole registers beyond `n`.
    constexpr int64_t kLimit = int64_t(1) << 30;
    const int64_t reach = int64_t(n + kChunkSlack);
    return std::llabs(u) < kLimit && std::llabs(v) < kLimit && std::llabs(du) * reach < kLimit &&
           std::llabs(dv) * reach < kLimit;
}
#endif

void fetchNearest(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s) {
#if defined(SD_RASTER_AVX2)
    // The conversions to 32 bits below lose nothing once fitsLanes() has agreed. Longer reaches
    // take the plain loop, which steps in 64 bits.
    if (hasAvx2() && fitsLanes(n, u, v, du, dv)) {
        nearestAvx2(out, n, int32_t(u), int32_t(v), int32_t(du), int32_t(dv), s);
        return;
    }
#endif
    for (int i = 0; i < n; ++i, u += du, v += dv)
        out[i] = px::load(s.texel(clampi(int(u >> 16), s.cx0, s.cx1), clampi(int(v >> 16), s.cy0, s.cy1)));
}

#if defined(SD_RASTER_AVX2)
// Not steeply turned, not much shrunk: the AVX-512 row windows serve most blocks.
bool avx512Windows(int64_t du, int64_t dv) {
    // The bounds follow from the window size. Under two texels per sample, fifteen steps cover at
    // most 30 columns, 31 with the right neighbour, which fits 32. This is only a choice of speed:
    // bilinearAvx512() still checks each block and gathers when needed.
    return std::llabs(dv) < 65536 * 3 / 8 && std::llabs(du) < 2 * 65536;
}
#endif

bool blendBilinear(uint8_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s,
                   const Blender& b) {
#if defined(SD_RASTER_AVX2)
    // Draws the span in one pass, without a buffer between sampling and blending. False means the
    // target is untouched, and the caller has to fetch and blend the span itself; true means it is
    // finished.
    if (hasAvx512() && !b.modulate && (b.mode == Mode::Over || b.mode == Mode::Add) &&
        fitsLanes(n, u, v, du, dv) && avx512Windows(du, dv)) {
        bilinearAvx512(OntoTarget{dst, b.mode}, n, int32_t(u), int32_t(v), int32_t(du), int32_t(dv), s);
        return true;
    }
#endif
    (void)dst, (void)n, (void)u, (void)v, (void)du, (void)dv, (void)s, (void)b;
    return false;
}

void fetchBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Source& s) {
#if defined(SD_RASTER_AVX2)
    if (hasAvx2() && fitsLanes(n, u, v, du, dv)) {
        // Steeply turned or much shrunk quads leave the window path too often.
        const bool windows = std::llabs(dv) < 65536 / 8 && std::llabs(du) < 2 * 65536;
        // The narrower AVX2 window has tighter limits: below 1/8 row per sample seven steps cross
        // at most one row boundary, so three rows suffice. Steeper quads go to the kernel that
        // always gathers and spares itself the window test.
        if (hasAvx512() && avx512Windows(du, dv))
            bilinearAvx512(ToBuffer{out}, n, int32_t(u), int32_t(v), int32_t(du), int32_t(dv), s);
        else if (windows)
            bilinearAvx2(out, n, int32_t(u), int32_t(v), int32_t(du), int32_t(dv), s);
        else
            bilinearGatherAvx2(out, n, int32_t(u), int32_t(v), int32_t(du), int32_t(dv), s);
        return;
    }
#endif
#if defined(__SSE2__)
    // Also serves wider machines when the positions don't fit 32-bit lanes, since this kernel
    // steps in 64 bits.
    if (hasSse2()) {
        bilinearSse2(out, n, u, v, du, dv, s);
        return;
    }
#endif
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int x = int(u >> 16), y = int(v >> 16);
        const uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
        const int xa = clampi(x, s.cx0, s.cx1), xb = clampi(x + 1, s.cx0, s.cx1);
        const uint8_t* r0 = s.texel(0, clampi(y, s.cy0, s.cy1));
        const uint8_t* r1 = s.texel(0, clampi(y + 1, s.cy0, s.cy1));
        // Across first, then down, with rounding after each stage. The vector kernels use the same
        // order; swapping it here could change the last bit of a channel and make levels disagree.
        const uint32_t top = lerp(px::load(r0 + 4 * xa), px::load(r0 + 4 * xb), fx);
        const uint32_t bot = lerp(px::load(r1 + 4 * xa), px::load(r1 + 4 * xb), fx);
        out[i] = lerp(top, bot, fy);
    }
}

} // namespace eng::raster
