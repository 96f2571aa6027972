#pragma once
// Where a picture has something to show: per row, the runs of texels that are
// not fully transparent (all four bytes zero). The rasterizer uses them to
// skip the empty margins of atlas regions and round sprites, which would
// sample to zero and change nothing. Internal to engine/render.
#include "engine/render/Image.hpp"

#include <cstdint>
#include <vector>

namespace eng {

class TexelRuns {
public:
    explicit TexelRuns(const Image& image);

    // The first and last non-empty texel of rows [y0, y1] inside columns
    // [x0, x1] (all inclusive, rows clamped to the picture). False when every
    // one of those texels is empty. Many rows give the whole column range.
    bool extent(int y0, int y1, int x0, int x1, int& first, int& last) const;

private:
    int m_height = 0;
    std::vector<uint32_t> m_rowStart; // m_height + 1 offsets into m_runs
    std::vector<int32_t> m_runs;      // start, end (inclusive) pairs, in order along the row
};

} // namespace eng
