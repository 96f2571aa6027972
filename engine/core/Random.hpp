#pragma once
// The shared random engine and a rand()-style generator. In headless runs both
// are seeded from --seed, and so is the "current time" scenes seed them with,
// so that a scripted run is reproducible.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static Random& shared();
    void seed(uint32_t s) { m_engine.seed(s); }
    // Uniform in [lo, hi], bounds included.
    int randomInt(int lo, int hi);
    float randomFloat(float lo, float hi);
    // A random 32-bit value.
    uint32_t next32() { return static_cast<uint32_t>(m_engine()); }
    std::mt19937& engine() { return m_engine; }

private:
    std::mt19937 m_engine{5489u};
};

// rand()/srand() of our own, so every platform draws the same sequence.
constexpr int kRandMax = 2147483647;
void seedRand(uint32_t seed);
int randValue(); // 0..kRandMax

// Seconds since the epoch, or the fixed clock of a headless run.
int64_t currentTimeSeconds();
// Headless hosts fix the clock; `t` < 0 restores the real clock.
void setFixedTime(int64_t t);

} // namespace eng
