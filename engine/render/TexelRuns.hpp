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
    // Level k (1..3): the same over the 2^k rows from each row on, so that
    // any query answers from two entries.
    std::vector<int32_t> m_spans[3];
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
    // Two (possibly overlapping) runs of 2^k rows cover the query.
    const int n = y1 - y0 + 1;
    const int k = n >= 8 ? 3 : n >= 4 ? 2 : n >= 2 ? 1 : 0;
    const std::vector<int32_t>& level = k == 0 ? m_rows : m_spans[k - 1];
    const int32_t* a = level.data() + 2 * size_t(y0 - m_y0);
    const int32_t* b = level.data() + 2 * size_t(y1 - (1 << k) + 1 - m_y0);
    const int f = std::min(a[0], b[0]), l = std::max(a[1], b[1]);
    if (f > l) return false;
    first = f, last = l;
    return true;
}

} // namespace eng
