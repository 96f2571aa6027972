#pragma once
// Where a box of a picture has something to show: per row, the first and last
// texel that is not fully transparent (all four bytes zero). The rasterizer
// uses it to skip the empty margins of atlas regions and round sprites, which
// would sample to zero and change nothing. Internal to engine/render.
#include "engine/render/Image.hpp"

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
    int m_x0, m_x1, m_y0, m_y1;
    std::vector<int32_t> m_rows; // first, last per row; first > last when empty
    // Level k (1..3): the same over the 2^k rows from each row on, so that
    // any query answers from two entries.
    std::vector<int32_t> m_spans[3];
};

} // namespace eng
