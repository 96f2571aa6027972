#include "engine/render/TexelRuns.hpp"

#include "engine/render/PixelOps.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Lowest x in [x0, x1) whose texel is not empty, or x1.
int firstNonEmpty(const uint8_t* row, int x0, int x1) {
    int x = x0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= x1; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xffff) break;
    }
#endif
    while (x < x1 && px::load(row + 4 * x) == 0) ++x;
    return x;
}

// Highest x in [x0, x1) whose texel is not empty, or x0 - 1.
int lastNonEmpty(const uint8_t* row, int x0, int x1) {
    int x = x1;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x - 4 >= x0; x -= 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * (x - 4)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xffff) break;
    }
#endif
    while (x > x0 && px::load(row + 4 * (x - 1)) == 0) --x;
    return x - 1;
}

} // namespace

TexelRuns::TexelRuns(const Image& image, int x0, int x1, int y0, int y1)
    : m_x0(x0), m_x1(x1), m_y0(y0), m_y1(y1) {
    if (y1 < y0) return;
    m_rows.reserve(2 * size_t(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = image.data() + size_t(y) * size_t(image.width()) * 4;
        const int first = firstNonEmpty(row, x0, x1 + 1);
        m_rows.push_back(first);
        m_rows.push_back(first > x1 ? x0 : lastNonEmpty(row, first, x1 + 1));
    }
    // Runs of 4 and of 8 rows from each row on, relative to x0 (a picture
    // side fits 16 bits), each from two of the level below.
    const size_t rows = size_t(y1 - y0 + 1);
    for (size_t k = 0; k < 2; ++k) {
        std::vector<int16_t>& level = m_spans[k];
        level.resize(2 * rows);
        for (size_t y = 0; y < rows; ++y) {
            int f, l;
            if (k == 0) {
                f = m_x1 + 1 - x0, l = -1;
                for (size_t r = y; r < std::min(y + 4, rows); ++r)
                    f = std::min(f, m_rows[2 * r] - x0), l = std::max(l, m_rows[2 * r + 1] - x0);
            } else {
                const size_t y2 = std::min(y + 4, rows - 1);
                f = std::min(m_spans[0][2 * y], m_spans[0][2 * y2]);
                l = std::max(m_spans[0][2 * y + 1], m_spans[0][2 * y2 + 1]);
            }
            level[2 * y] = int16_t(f), level[2 * y + 1] = int16_t(l);
        }
    }
}

} // namespace eng
