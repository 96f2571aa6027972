#include "tools/assetkit/Draw.hpp"

#include <algorithm>
#include <cmath>

namespace kit::draw {

Color outlineOf(Color c) {
    Color o = c.darker(0.55f);
    o.a = 1;
    return o;
}

void shape(Canvas& c, const Path& p, Color fill, float ow, float shade) {
    if (ow > 0) c.stroke(p, ow * 2, outlineOf(fill).alpha(fill.a));
    float x0, y0, x1, y1;
    p.bounds(x0, y0, x1, y1);
    c.fill(p, Paint::linear({0, y0}, {0, y1}, fill.lighter(shade * 0.6f), fill.darker(shade)));
}

void flat(Canvas& c, const Path& p, Color fill, float ow) {
    if (ow > 0) c.stroke(p, ow * 2, outlineOf(fill).alpha(fill.a));
    c.fill(p, fill);
}

void gloss(Canvas& c, const Path& p, float strength) {
    float x0, y0, x1, y1;
    p.bounds(x0, y0, x1, y1);
    c.save();
    c.clip(p);
    float w = x1 - x0, h = y1 - y0;
    Path g = Path::ellipse(x0 + w * 0.42f, y0 + h * 0.22f, w * 0.36f, h * 0.16f);
    c.fill(g, Paint::linear({0, y0}, {0, y0 + h * 0.4f}, Color::rgb(255, 255, 255, int(255 * strength)),
                            Color::rgb(255, 255, 255, 0)));
    c.restore();
}

void groundShadow(Canvas& c, float cx, float cy, float rx, float ry, float alpha) {
    c.fill(Path::ellipse(cx, cy, rx, ry),
           Paint::radial({cx, cy}, std::max(rx, ry), Color::rgb(40, 30, 20, int(255 * alpha)),
                         Color::rgb(40, 30, 20, 0)));
}

void buttonPlate(Canvas& c, float x, float y, float w, float h, Color base, float radius) {
    Path body = Path::roundRect(x, y, w, h, radius);
    // Darker lip under the plate gives it a pressable look.
    c.fill(Path::roundRect(x, y + h * 0.06f, w, h * 0.94f, radius), outlineOf(base));
    Path top = Path::roundRect(x + 3, y + 3, w - 6, h - h * 0.1f - 3, radius * 0.9f);
    c.fill(top, Paint::linear({0, y}, {0, y + h}, base.lighter(0.25f), base.darker(0.08f)));
    gloss(c, top, 0.45f);
    (void)body;
}

void label(Canvas& c, const std::string& text, float cx, float cy, float size, Color col, float outline,
           Color outlineCol, float maxWidth) {
    TextStyle st;
    st.size = size;
    st.color = col;
    st.outline = outline;
    st.outlineColor = outlineCol;
    drawText(c, text, cx, cy, st, maxWidth);
}

void fallbackCard(Canvas& c, const Job& j) {
    float w = float(c.width()), h = float(c.height());
    Color base = j.color("color", Color::rgb(120, 170, 230));
    float r = std::min(w, h) * 0.2f;
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, r), base, 2.5f);
    std::string text = j.caption.empty() ? j.name : j.caption;
    label(c, text, w * 0.5f, h * 0.5f, std::max(9.f, std::min(h * 0.3f, 34.f)), Color::rgb(255, 255, 255), 2,
          outlineOf(base), w - 10);
}

void sparkle(Canvas& c, float cx, float cy, float r, Color col) {
    c.fill(Path::circle(cx, cy, r), Paint::radial({cx, cy}, r, col.alpha(0.55f), col.alpha(0)));
    c.fill(Path::star(cx, cy, r * 0.95f, r * 0.2f, 4), col);
    c.fill(Path::star(cx, cy, r * 0.5f, r * 0.12f, 4, 45), col.lighter(0.5f));
    c.fill(Path::circle(cx, cy, r * 0.16f), Color::rgb(255, 255, 255));
}

void pupilHead(Canvas& c, float cx, float cy, float r, Color skin, Color hair, int hairStyle, bool smile) {
    if (hairStyle == 2) shape(c, Path::ellipse(cx, cy + r * 0.25f, r * 1.12f, r * 1.15f), hair, 2);
    shape(c, Path::circle(cx, cy, r), skin, 2, 0.1f);
    Path top;
    if (hairStyle == 1) {
        top = Path::smooth({{cx - r * 1.05f, cy - r * 0.05f},
                            {cx - r * 0.8f, cy - r * 0.95f},
                            {cx, cy - r * 1.15f},
                            {cx + r * 0.85f, cy - r * 0.9f},
                            {cx + r * 1.05f, cy - r * 0.05f},
                            {cx + r * 0.6f, cy - r * 0.55f},
                            {cx - r * 0.3f, cy - r * 0.45f}});
    } else {
        top = Path::smooth({{cx - r * 1.02f, cy + r * 0.1f},
                            {cx - r * 0.85f, cy - r * 0.9f},
                            {cx, cy - r * 1.12f},
                            {cx + r * 0.85f, cy - r * 0.9f},
                            {cx + r * 1.02f, cy + r * 0.1f},
                            {cx + r * 0.75f, cy - r * 0.5f},
                            {cx, cy - r * 0.62f},
                            {cx - r * 0.75f, cy - r * 0.5f}});
    }
    shape(c, top, hair, 2);
    Color eye = Color::rgb(50, 35, 30);
    c.fill(Path::ellipse(cx - r * 0.35f, cy + r * 0.05f, r * 0.11f, r * 0.15f), eye);
    c.fill(Path::ellipse(cx + r * 0.35f, cy + r * 0.05f, r * 0.11f, r * 0.15f), eye);
    c.fill(Path::circle(cx - r * 0.32f, cy, r * 0.04f), Color::rgb(255, 255, 255));
    c.fill(Path::circle(cx + r * 0.38f, cy, r * 0.04f), Color::rgb(255, 255, 255));
    c.fill(Path::ellipse(cx - r * 0.55f, cy + r * 0.35f, r * 0.14f, r * 0.08f),
           Color::rgb(255, 120, 120, 90));
    c.fill(Path::ellipse(cx + r * 0.55f, cy + r * 0.35f, r * 0.14f, r * 0.08f),
           Color::rgb(255, 120, 120, 90));
    Path m;
    if (smile) {
        m.moveTo(cx - r * 0.28f, cy + r * 0.38f).quadTo(cx, cy + r * 0.66f, cx + r * 0.28f, cy + r * 0.38f);
        c.stroke(m, r * 0.08f, Color::rgb(150, 60, 50));
    } else {
        c.fill(Path::ellipse(cx, cy + r * 0.5f, r * 0.12f, r * 0.09f), Color::rgb(150, 60, 50));
    }
}

void woodPlanks(Canvas& c, float x, float y, float w, float h, Color base, int planks, bool vertical) {
    for (int i = 0; i < planks; ++i) {
        Color col = (i % 2) ? base : base.darker(0.06f);
        if (vertical)
            c.fill(Path::rect(x + w * i / planks, y, w / planks + 0.5f, h), col);
        else
            c.fill(Path::rect(x, y + h * i / planks, w, h / planks + 0.5f), col);
    }
    for (int i = 1; i < planks; ++i) {
        Path l;
        if (vertical)
            l.moveTo(x + w * i / planks, y).lineTo(x + w * i / planks, y + h);
        else
            l.moveTo(x, y + h * i / planks).lineTo(x + w, y + h * i / planks);
        c.stroke(l, 2, base.darker(0.25f));
    }
}

void leafyTree(Canvas& c, float x, float groundY, float h, Color leaf) {
    float tw = h * 0.12f;
    shape(c, Path::roundRect(x - tw / 2, groundY - h * 0.5f, tw, h * 0.5f, tw * 0.3f),
          Color::rgb(140, 95, 60), 2);
    float r = h * 0.3f;
    Path crown;
    crown.add(Path::circle(x, groundY - h * 0.68f, r));
    crown.add(Path::circle(x - r * 0.7f, groundY - h * 0.55f, r * 0.75f));
    crown.add(Path::circle(x + r * 0.7f, groundY - h * 0.55f, r * 0.75f));
    shape(c, crown, leaf, 2.5f, 0.2f);
    c.fill(Path::circle(x - r * 0.3f, groundY - h * 0.78f, r * 0.35f), leaf.lighter(0.25f).alpha(0.6f));
}

void cloud(Canvas& c, float cx, float cy, float s) {
    Path p;
    p.add(Path::circle(cx, cy, 28 * s));
    p.add(Path::circle(cx - 32 * s, cy + 10 * s, 20 * s));
    p.add(Path::circle(cx + 34 * s, cy + 8 * s, 22 * s));
    p.add(Path::roundRect(cx - 50 * s, cy + 4 * s, 106 * s, 26 * s, 13 * s));
    c.fill(p, Paint::linear({0, cy - 28 * s}, {0, cy + 30 * s}, Color::rgb(255, 255, 255),
                            Color::rgb(225, 235, 248)));
}

void sun(Canvas& c, float cx, float cy, float r) {
    for (int i = 0; i < 12; ++i) {
        float a = i * kPi / 6;
        c.stroke(Path()
                     .moveTo(cx + std::cos(a) * r * 1.25f, cy + std::sin(a) * r * 1.25f)
                     .lineTo(cx + std::cos(a) * r * 1.6f, cy + std::sin(a) * r * 1.6f),
                 r * 0.14f, Color::rgb(255, 200, 40));
    }
    shape(c, Path::circle(cx, cy, r), Color::rgb(255, 214, 60), 2, 0.1f);
}

void flower(Canvas& c, float cx, float cy, float r, Color petal) {
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * kPi / 5 - kPi / 2;
        shape(c, Path::circle(cx + std::cos(a) * r * 0.6f, cy + std::sin(a) * r * 0.6f, r * 0.45f), petal,
              1.2f, 0.1f);
    }
    shape(c, Path::circle(cx, cy, r * 0.35f), Color::rgb(255, 205, 60), 1.2f, 0.1f);
}

void window(Canvas& c, float x, float y, float w, float h) {
    shape(c, Path::roundRect(x, y, w, h, 8), Color::rgb(250, 250, 245), 2.5f, 0.05f);
    c.fill(Path::roundRect(x + 8, y + 8, w - 16, h - 16, 4),
           Paint::linear({0, y}, {0, y + h}, Color::rgb(170, 220, 255), Color::rgb(225, 245, 255)));
    c.fill(Path::rect(x + w / 2 - 3, y + 8, 6, h - 16), Color::rgb(250, 250, 245));
    c.fill(Path::rect(x + 8, y + h / 2 - 3, w - 16, 6), Color::rgb(250, 250, 245));
    c.fill(Path::polygon(
               {{x + 14, y + h - 14}, {x + w * 0.4f, y + 12}, {x + w * 0.5f, y + 12}, {x + 22, y + h - 14}}),
           Color::rgb(255, 255, 255, 110));
}

} // namespace kit::draw

namespace kit {

bool drawImage(const Job& j, Canvas& c) {
    auto& r = imageRecipes();
    auto it = r.find(j.recipe);
    if (it == r.end()) {
        draw::fallbackCard(c, j);
        return false;
    }
    it->second(c, j);
    return true;
}

} // namespace kit
