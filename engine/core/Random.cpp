#include "engine/core/Random.hpp"

#include <ctime>
#include <utility>

namespace eng {

namespace {
// 64-bit LCG; we hand out its top 31 bits because the low bits of a
// power-of-two LCG repeat with a short period (value % 4 would cycle).
uint64_t g_randState = 1;
int64_t g_fixedTime = -1;
} // namespace

Random& Random::shared() {
    static Random instance;
    return instance;
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    // Our own mapping instead of uniform_int_distribution, whose draws differ
    // between standard libraries; mt19937's raw output does not.
    const uint64_t range = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    if (range > 0xffffffffull) return int(int64_t(lo) + int64_t(next32()));
    const uint64_t limit = (0x100000000ull / range) * range;
    uint64_t v = next32();
    while (v >= limit) v = next32();
    return int(int64_t(lo) + int64_t(v % range));
}

float Random::randomFloat(float lo, float hi) {
    const double u = double(next32()) / 4294967296.0;
    return float(lo + (hi - lo) * u);
}

void seedRand(uint32_t seed) {
    g_randState = seed;
}

int randValue() {
    g_randState = g_randState * 6364136223846793005ull + 1442695040888963407ull;
    return int(g_randState >> 33);
}

int64_t currentTimeSeconds() {
    if (g_fixedTime >= 0) return g_fixedTime;
    return int64_t(std::time(nullptr));
}

void setFixedTime(int64_t t) {
    g_fixedTime = t < 0 ? -1 : t;
}

} // namespace eng
