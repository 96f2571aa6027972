#pragma once
// Where a box of a picture has something to show: per row, the first and last
// texel that is not fully transparent (all four bytes zero). The rasterizer
// uses it to skip the empty margins of atlas regions and round sprites, which
// would sample to zero and change nothing. Internal to engine/render.
#include "engine/render/Image.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

class TexelRuns {
public:
    // The box [x0, x1] x [y0, y1], inclusive and inside the picture.
    TexelRuns(const Image& image, int x0, int x1, int y0, int y1);

    bool sameBox(int x0, int x1, int y0, int y1) const {
        return x0 == m_x0 && x1 == m_x1 && y0 == m_y0 && y1 == m_y1;
    }
    // The first and last non-empty column over rows [y0, y1] of the box
    // (clamped to it). False when all of them are empty. Many rows give the
    // whole width.
    bool extent(int y0, int y1, int& first, int& last) const;

private:
    // Past this many rows a query stops narrowing (a steeply turned quad).
    static constexpr int kMaxRows = 16;
    int m_x0, m_x1, m_y0, m_y1;
    std::vector<int32_t> m_rows; // first, last per row; first > last when empty
    // The same over the 4 (8) rows from each row on, relative to m_x0, so
    // that a query of 4 to 16 rows answers from two entries.
    std::vector<int16_t> m_spans[2];
};

// Called for every span drawn, so inline.
inline bool TexelRuns::extent(int y0, int y1, int& first, int& last) const {
    y0 = std::max(y0, m_y0);
    y1 = std::min(y1, m_y1);
    if (y0 > y1) return false;
    if (y1 - y0 >= kMaxRows) {
        first = m_x0, last = m_x1;
        return true;
    }
    int f = m_x1 + 1, l = m_x0 - 1;
    const int n = y1 - y0 + 1;
    if (n < 4) {
        for (int y = y0; y <= y1; ++y) {
            const int32_t* r = m_rows.data() + 2 * size_t(y - m_y0);
            f = std::min(f, r[0]), l = std::max(l, r[1]);
        }
    } else {
        // Two (possibly overlapping) runs of 4 or 8 rows cover the query.
        const int span = n >= 8 ? 8 : 4;
        const int16_t* level = m_spans[span == 8 ? 1 : 0].data();
        const int16_t* a = level + 2 * size_t(y0 - m_y0);
        const int16_t* b = level + 2 * size_t(y1 - span + 1 - m_y0);
        f = m_x0 + std::min(a[0], b[0]), l = m_x0 + std::max(a[1], b[1]);
    }
    if (f > l) return false;
    first = f, last = l;
    return true;
}

} // namespace eng
