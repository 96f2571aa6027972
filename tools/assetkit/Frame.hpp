#pragma once
// Design points (y up, 1136 x 640) inside a sprite centred at a known design
// position: parts that must line up with the layout are placed through it.
#include "tools/assetkit/Kit.hpp"

namespace kit {

struct Frame {
    float ox = 0, oy = 0;
    // The sprite's centre at design (cx, cy), size w x h.
    Frame(float cx, float cy, float w, float h) : ox(cx - w / 2), oy(cy + h / 2) {}
    static Frame of(const Job& j, const char* key = "at") {
        auto a = j.params.value(key, nlohmann::json::array({j.w / 2.0, j.h / 2.0}));
        return Frame(a[0].get<float>(), a[1].get<float>(), float(j.w), float(j.h));
    }
    Pt p(float x, float y) const { return {x - ox, oy - y}; }
    float x(float dx) const { return dx - ox; }
    float y(float dy) const { return oy - dy; }
};

} // namespace kit
