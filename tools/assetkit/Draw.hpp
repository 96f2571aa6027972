#pragma once
// The house style: rounded shapes with a soft darker outline, a gentle
// top-to-bottom shade, a glossy highlight, and friendly captions.
#include "tools/assetkit/Kit.hpp"
#include "tools/assetkit/Text.hpp"

#include <cstdint>
#include <string>

namespace kit::draw {

// Deterministic pseudo-random numbers for scatter (grass, stars, specks).
class Rng {
public:
    explicit Rng(uint32_t seed) : m_s(seed * 2654435761u + 1013904223u) {}
    uint32_t next() {
        m_s ^= m_s << 13;
        m_s ^= m_s >> 17;
        m_s ^= m_s << 5;
        return m_s;
    }
    float uni() { return (next() & 0xFFFFFF) / float(0x1000000); }
    float range(float a, float b) { return a + (b - a) * uni(); }
    int pick(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t m_s;
};

Color outlineOf(Color c);
// Filled with a vertical shade and a soft outline of width ow (0: none).
void shape(Canvas& c, const Path& p, Color fill, float ow = 3, float shade = 0.16f);
// Flat fill with outline, no shade.
void flat(Canvas& c, const Path& p, Color fill, float ow = 3);
// Soft white gloss over the upper part of a shape.
void gloss(Canvas& c, const Path& p, float strength = 0.35f);
// Soft oval shadow on the ground.
void groundShadow(Canvas& c, float cx, float cy, float rx, float ry, float alpha = 0.22f);
// A rounded glossy button plate filling the picture, with an optional label.
void buttonPlate(Canvas& c, float x, float y, float w, float h, Color base, float radius);
void label(Canvas& c, const std::string& text, float cx, float cy, float size,
           Color col = Color::rgb(255, 255, 255), float outline = 3,
           Color outlineCol = Color::rgb(80, 50, 30), float maxWidth = 0);
// The plain card drawn for a recipe the kit does not know.
void fallbackCard(Canvas& c, const Job& j);
// A round sparkle with rays.
void sparkle(Canvas& c, float cx, float cy, float r, Color col);
// Helpers for common objects shared by several recipes.
void pupilHead(Canvas& c, float cx, float cy, float r, Color skin, Color hair, int hairStyle,
               bool smile = true);
void woodPlanks(Canvas& c, float x, float y, float w, float h, Color base, int planks, bool vertical);
void leafyTree(Canvas& c, float x, float groundY, float h, Color leaf);
void cloud(Canvas& c, float cx, float cy, float s);
void sun(Canvas& c, float cx, float cy, float r);
void flower(Canvas& c, float cx, float cy, float r, Color petal);
void window(Canvas& c, float x, float y, float w, float h);

// Small shorthands every recipe uses.
constexpr float kPi = 3.14159265f;
inline Color H(const char* hex) {
    return Color::hex(hex);
}
inline Path line(float x0, float y0, float x1, float y1) {
    return Path().moveTo(x0, y0).lineTo(x1, y1);
}

} // namespace kit::draw
