#include "engine/render/TexelRuns.hpp"

#include "engine/render/PixelOps.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Gaps this short are kept inside a run: they save little and would make
// noisy pictures cost more to search than they save.
constexpr int kMergeGap = 4;
// Past this many rows a query stops narrowing (a steeply turned quad).
constexpr int kMaxRows = 32;

struct RowScanner {
    std::vector<int32_t>& runs;
    int start = -1, last = 0;

    // Texels [x, x + count) are not empty.
    void mark(int x, int count) {
        if (start < 0) {
            start = x;
        } else if (x - last > kMergeGap) {
            runs.push_back(start);
            runs.push_back(last);
            start = x;
        }
        last = x + count - 1;
    }
    void finish() {
        if (start >= 0) runs.push_back(start), runs.push_back(last);
        start = -1;
    }
};

} // namespace

TexelRuns::TexelRuns(const Image& image) : m_height(image.height()) {
    const int w = image.width();
    m_rowStart.reserve(size_t(m_height) + 1);
    for (int y = 0; y < m_height; ++y) {
        m_rowStart.push_back(uint32_t(m_runs.size() / 2));
        const uint8_t* row = image.data() + size_t(y) * size_t(w) * 4;
        RowScanner scan{m_runs};
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= w; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
            const int empty = _mm_movemask_epi8(_mm_cmpeq_epi32(v, zero));
            if (empty == 0xffff) continue;
            if (empty == 0) {
                scan.mark(x, 4);
                continue;
            }
            for (int i = 0; i < 4; ++i)
                if (!(empty >> (4 * i) & 1)) scan.mark(x + i, 1);
        }
#endif
        for (; x < w; ++x)
            if (px::load(row + 4 * x) != 0) scan.mark(x, 1);
        scan.finish();
    }
    m_rowStart.push_back(uint32_t(m_runs.size() / 2));
}

bool TexelRuns::extent(int y0, int y1, int x0, int x1, int& first, int& last) const {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height - 1);
    if (y0 > y1 || x0 > x1) return false;
    if (y1 - y0 >= kMaxRows) {
        first = x0, last = x1;
        return true;
    }
    int f = x1 + 1, l = x0 - 1;
    for (int y = y0; y <= y1; ++y) {
        const int32_t* runs = m_runs.data() + 2 * size_t(m_rowStart[size_t(y)]);
        const int count = int(m_rowStart[size_t(y) + 1] - m_rowStart[size_t(y)]);
        // The first run ending at or after x0...
        int lo = 0, hi = count;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (runs[2 * mid + 1] < x0) lo = mid + 1;
            else hi = mid;
        }
        if (lo == count || runs[2 * lo] > x1) continue; // nothing in [x0, x1] on this row
        f = std::min(f, std::max(runs[2 * lo], x0));
        // ...and the last one starting at or before x1.
        int a = lo, b = count;
        while (b - a > 1) {
            const int mid = (a + b) / 2;
            if (runs[2 * mid] <= x1) a = mid;
            else b = mid;
        }
        l = std::max(l, std::min(runs[2 * a + 1], x1));
        if (f == x0 && l == x1) break;
    }
    if (f > l) return false;
    first = f, last = l;
    return true;
}

} // namespace eng
