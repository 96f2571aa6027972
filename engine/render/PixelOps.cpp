#include "engine/render/PixelOps.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::px {

void premultiplyRow(uint8_t* dst, const uint8_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time with mul255()'s rounding, so the result is the
    // same to the bit; opaque runs (most of any picture) are copied as they are.
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i half = _mm_set1_epi16(128);
    auto scale = [&](__m128i wide) {
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(wide, a), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        __m128i out = v;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) != 0xffff) {
            const __m128i rgb =
                _mm_packus_epi16(scale(_mm_unpacklo_epi8(v, zero)), scale(_mm_unpackhi_epi8(v, zero)));
            // Alpha times itself over 255 is not alpha: keep the original byte.
            out = _mm_or_si128(_mm_andnot_si128(alpha, rgb), _mm_and_si128(v, alpha));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), out);
    }
#endif
    for (; i < count; ++i) store(dst + 4 * i, premultiply(load(src + 4 * i)));
}

void unpremultiplyRow(uint8_t* dst, const uint8_t* src, int count) {
    for (int i = 0; i < count; ++i) store(dst + 4 * i, unpremultiply(load(src + 4 * i)));
}

} // namespace eng::px
