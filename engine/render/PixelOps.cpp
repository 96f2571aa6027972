#include "engine/render/PixelOps.hpp"

namespace eng::px {

void premultiplyRow(uint8_t* dst, const uint8_t* src, int count) {
    for (int i = 0; i < count; ++i) store(dst + 4 * i, premultiply(load(src + 4 * i)));
}

void unpremultiplyRow(uint8_t* dst, const uint8_t* src, int count) {
    for (int i = 0; i < count; ++i) store(dst + 4 * i, unpremultiply(load(src + 4 * i)));
}

} // namespace eng::px
