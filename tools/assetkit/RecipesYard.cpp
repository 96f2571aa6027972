// Things of the cafeteria, the bus wash, the search, the exam, the lab and
// its experiments, the basketball hoop and the football pitch.
#include "tools/assetkit/Characters.hpp"
#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Frame.hpp"
#include "tools/assetkit/Objects.hpp"

#include <cmath>

using namespace kit;
using draw::flat;
using draw::H;
using draw::kPi;
using draw::line;
using draw::shape;

namespace {

Path busBody(float w, float h) {
    return Path::roundRect(16, 8, w - 32, h - 70, 40);
}

void chip(Canvas& c, float x, float y, float rot) {
    c.save();
    c.translate(x, y);
    c.rotate(rot);
    shape(c, Path::roundRect(-4, -22, 8, 44, 3), H("#ffd54f"), 1.2f, 0.1f);
    c.restore();
}

void noodles(Canvas& c, float cx, float cy, float rx, float ry) {
    for (int i = 0; i < 9; ++i) {
        float x0 = cx - rx + i * rx * 2 / 9;
        c.stroke(Path()
                     .moveTo(x0, cy + ry * 0.3f)
                     .quadTo(x0 + 10, cy - ry, x0 + 20, cy + ry * 0.2f)
                     .quadTo(x0 + 26, cy + ry * 0.8f, x0 + 34, cy),
                 4, H("#ffcc80"));
    }
    shape(c, Path::circle(cx - rx * 0.3f, cy - 2, 6), H("#43a047"), 1.2f);
    shape(c, Path::circle(cx + rx * 0.35f, cy, 5), H("#e53935"), 1.2f);
}

void pizzaTop(Canvas& c, float cx, float cy, float rx, float ry, bool baked) {
    shape(c, Path::ellipse(cx, cy, rx, ry), baked ? H("#e0a35a") : H("#ffcc80"), 3, 0.12f);
    c.fill(Path::ellipse(cx, cy - ry * 0.04f, rx * 0.86f, ry * 0.8f), H("#e53935"));
    c.fill(Path::ellipse(cx, cy - ry * 0.04f, rx * 0.8f, ry * 0.72f), H("#ffd54f"));
    draw::Rng rng(11);
    for (int i = 0; i < 9; ++i) {
        float a = rng.range(0, 2 * kPi), r = rng.range(0.1f, 0.7f);
        float x = cx + std::cos(a) * rx * r, y = cy + std::sin(a) * ry * r;
        shape(c, Path::ellipse(x, y, rx * 0.09f, ry * 0.12f), i % 3 ? H("#c62828") : H("#43a047"), 1.2f);
    }
}

void glassShape(Canvas& c, float w, float h, bool front) {
    Path g = Path::polygon({{4, 4}, {w - 4, 4}, {w - 10, h - 4}, {10, h - 4}});
    if (front) {
        c.stroke(g, 4, H("#90a4ae"));
        c.fill(Path::polygon({{12, 10}, {22, 10}, {24, h - 14}, {16, h - 14}}),
               Color::rgb(255, 255, 255, 150));
    } else {
        c.fill(g, Color::rgb(225, 245, 255, 120));
    }
}

void exampupil(Canvas& c, int k, bool standing) {
    float w = float(c.width()), h = float(c.height());
    const char* skins[] = {"#ffd9b8", "#c68642", "#f6cda8", "#8d5a3b"};
    const char* hairs[] = {"#f2c14e", "#1b1b1b", "#c0392b", "#5d4037"};
    const char* shirts[] = {"#42a5f5", "#66bb6a", "#f06292", "#ffb74d"};
    Color skin = H(skins[k - 1]), hair = H(hairs[k - 1]), shirt = H(shirts[k - 1]);
    bool girl = k >= 3;
    if (!standing) {
        // Seen from behind, sitting at the desk and facing the board.
        shape(c, Path::roundRect(w * 0.15f, h * 0.48f, w * 0.7f, h * 0.5f, 24), shirt, 3, 0.12f);
        shape(c, Path::roundRect(w * 0.42f, h * 0.4f, w * 0.16f, h * 0.12f, 6), skin, 2);
        shape(c, Path::circle(w / 2, h * 0.3f, w * 0.3f), hair, 3, 0.15f);
        if (girl) {
            shape(c, Path::ellipse(w * 0.2f, h * 0.42f, 12, 22), hair, 2.5f);
            shape(c, Path::ellipse(w * 0.8f, h * 0.42f, 12, 22), hair, 2.5f);
        }
        shape(c, Path::circle(w * 0.18f, h * 0.3f, 9), skin, 2);
        shape(c, Path::circle(w * 0.82f, h * 0.3f, 9), skin, 2);
        return;
    }
    // Standing up to answer, facing the class.
    shape(c, Path::roundRect(w * 0.3f, h * 0.62f, w * 0.14f, h * 0.36f, 6), H("#37474f"), 2.5f);
    shape(c, Path::roundRect(w * 0.56f, h * 0.62f, w * 0.14f, h * 0.36f, 6), H("#37474f"), 2.5f);
    shape(c, Path::roundRect(w * 0.2f, h * 0.36f, w * 0.6f, h * 0.32f, 18), shirt, 3, 0.12f);
    c.stroke(Path().moveTo(w * 0.78f, h * 0.4f).lineTo(w * 0.92f, h * 0.18f), 12, shirt);
    shape(c, Path::circle(w * 0.93f, h * 0.15f, 9), skin, 2);
    draw::pupilHead(c, w / 2, h * 0.22f, w * 0.28f, skin, hair, girl ? 2 : 1);
}
} // namespace

// ---- phase 5: counter ------------------------------------------------------

KIT_RECIPE(chips_station) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(6, h * 0.45f, w - 12, h * 0.5f, 12), H("#b0bec5"), 3, 0.1f);
    for (int i = 0; i < 22; ++i)
        chip(c, 24.f + (i * 37) % int(w - 48), h * 0.45f + (i % 4) * 6 - 4, -30.f + (i * 23) % 60);
    shape(c, Path::roundRect(w / 2 - 50, h * 0.72f, 100, 26, 8), H("#e53935"), 2);
    draw::label(c, "CHIPS", w / 2, h * 0.72f + 13, 16, H("#ffffff"), 0);
}

KIT_RECIPE(noodle_station) {
    float w = float(c.width()), h = float(c.height());
    for (int i = 0; i < 3; ++i)
        c.stroke(Path().moveTo(w * 0.35f + i * 26, 30).quadTo(w * 0.3f + i * 26, 16, w * 0.38f + i * 26, 4),
                 4, Color::rgb(255, 255, 255, 170));
    shape(c, Path::roundRect(14, h * 0.36f, w - 28, h * 0.58f, 20), H("#78909c"), 3, 0.15f);
    c.fill(Path::ellipse(w / 2, h * 0.38f, w / 2 - 16, 14), H("#fff3e0"));
    noodles(c, w / 2, h * 0.36f, w / 2 - 40, 12);
    shape(c, Path::roundRect(4, h * 0.5f, 16, 12, 4), H("#455a64"), 2);
    shape(c, Path::roundRect(w - 20, h * 0.5f, 16, 12, 4), H("#455a64"), 2);
    draw::label(c, "NOODLES", w / 2, h * 0.72f, 16, H("#ffffff"), 2, H("#455a64"));
}

KIT_RECIPE(chips_cone) {
    float w = float(c.width()), h = float(c.height());
    for (int i = 0; i < 9; ++i) chip(c, 26.f + i * 6, 32.f - (i % 3) * 6, -20.f + i * 5);
    shape(c, Path::polygon({{10, 36}, {w - 10, 36}, {w / 2 + 10, h - 4}, {w / 2 - 10, h - 4}}), H("#e53935"),
          3);
    c.fill(Path::polygon({{16, 50}, {w - 16, 50}, {w - 22, 62}, {22, 62}}), H("#ffffff"));
}

KIT_RECIPE(noodle_ladle) {
    float w = float(c.width()), h = float(c.height());
    c.stroke(line(w * 0.62f, h * 0.55f, w - 8, 8), 9, H("#8d6e63"));
    shape(c, Path::ellipse(w * 0.42f, h * 0.66f, w * 0.36f, h * 0.26f), H("#b0bec5"), 3);
    c.fill(Path::ellipse(w * 0.42f, h * 0.6f, w * 0.3f, h * 0.14f), H("#fff3e0"));
    noodles(c, w * 0.42f, h * 0.58f, w * 0.24f, 8);
}

KIT_RECIPE(bottle_stand) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 12), H("#4fc3f7"), 3, 0.12f);
    c.fill(Path::roundRect(14, 26, w - 28, h - 52, 8), H("#e1f5fe"));
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            float x = 24.f + k * 26, y = 34.f + r * 62;
            shape(c, Path::roundRect(x, y + 10, 18, 44, 6), H("#b3e5fc"), 1.5f);
            c.fill(Path::rect(x + 4, y + 2, 10, 10), H("#1e88e5"));
            c.fill(Path::rect(x, y + 28, 18, 10), H("#ffffff"));
        }
    draw::label(c, "WATER", w / 2, 15, 13, H("#ffffff"), 0);
}

KIT_RECIPE(bottle) {
    float w = float(c.width()), h = float(c.height());
    Path b = Path::roundRect(w * 0.14f, h * 0.2f, w * 0.72f, h * 0.78f, w * 0.26f);
    shape(c, b, H("#b3e5fc"), 2.5f, 0.1f);
    shape(c, Path::roundRect(w * 0.3f, 2, w * 0.4f, h * 0.16f, 4), H("#1e88e5"), 2);
    c.fill(Path::rect(w * 0.14f, h * 0.45f, w * 0.72f, h * 0.22f), H("#ffffff"));
    c.fill(Path::circle(w / 2, h * 0.56f, w * 0.12f), H("#29b6f6"));
    draw::gloss(c, b, 0.5f);
}

KIT_RECIPE(pizza_plate) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::ellipse(w / 2, h * 0.58f, w / 2 - 4, h * 0.38f), H("#ffffff"), 3, 0.06f);
    pizzaTop(c, w / 2, h * 0.52f, w * 0.4f, h * 0.3f, true);
}

KIT_RECIPE(tray) {
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::roundRect(6, 14, w - 12, h - 16, 24), Color::rgb(0, 0, 0, 40));
    shape(c, Path::roundRect(4, 8, w - 8, h - 18, 24), H("#ff8a65"), 3, 0.12f);
    c.fill(Path::roundRect(20, 22, w - 40, h - 46, 16), H("#ffab91"));
    c.fill(Path::roundRect(w / 2 - 40, 12, 80, 8, 4), H("#e64a19"));
}

KIT_RECIPE(plate_food) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::ellipse(w / 2, h * 0.62f, w / 2 - 4, h * 0.32f), H("#ffffff"), 3, 0.06f);
    if (j.str("food") == "chips") {
        for (int i = 0; i < 16; ++i)
            chip(c, 30.f + (i * 41) % int(w - 60), h * 0.5f + (i % 3) * 6, -60.f + (i * 37) % 120);
    } else {
        noodles(c, w / 2, h * 0.52f, w * 0.3f, 10);
    }
}

KIT_RECIPE(juice_glass) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i());
    c.stroke(line(w * 0.6f, h * 0.3f, w * 0.8f, 4), 5, H("#ff7043"));
    Path g = Path::polygon({{6, h * 0.22f}, {w - 6, h * 0.22f}, {w - 12, h - 4}, {12, h - 4}});
    c.fill(g, Color::rgb(225, 245, 255, 160));
    c.fill(Path::polygon({{9, h * 0.34f}, {w - 9, h * 0.34f}, {w - 12, h - 6}, {12, h - 6}}), juice);
    c.stroke(g, 3, H("#90a4ae"));
    c.fill(Path::rect(14, h * 0.4f, 6, h * 0.45f), Color::rgb(255, 255, 255, 130));
    obj::boxed(c, w * 0.5f, h * 0.12f, w * 0.45f, w * 0.45f, [&] { obj::fruit(c, j.i()); });
}

KIT_RECIPE(blender_base) {
    float w = float(c.width()), h = float(c.height());
    Path b;
    b.moveTo(24, 10).lineTo(w - 24, 10).lineTo(w - 6, h - 8).lineTo(6, h - 8).close();
    shape(c, b, H("#ec407a"), 3, 0.18f);
    c.fill(Path::roundRect(30, 4, w - 60, 16, 6), H("#ad1457"));
    c.fill(Path::roundRect(16, h - 24, w - 32, 10, 4), H("#880e4f"));
}

KIT_RECIPE(blender_button) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 16), H("#fff8e1"), 3, 0.05f);
    shape(c, Path::circle(w / 2, h / 2, h * 0.32f), H("#43a047"), 2.5f, 0.2f);
    draw::label(c, "GO", w / 2, h / 2, h * 0.26f, H("#ffffff"), 0);
}

KIT_RECIPE(blender_jar) {
    float w = float(c.width()), h = float(c.height());
    Path jar = Path::polygon({{6, 8}, {w - 6, 8}, {w - 24, h - 4}, {24, h - 4}});
    if (j.params.value("front", true)) {
        c.stroke(jar, 4, H("#78909c"));
        c.fill(Path::polygon({{16, 14}, {28, 14}, {36, h - 12}, {28, h - 12}}),
               Color::rgb(255, 255, 255, 140));
        for (int i = 1; i < 4; ++i) c.stroke(line(w - 30, h * i / 4.f, w - 18, h * i / 4.f), 2, H("#90a4ae"));
        c.stroke(Path().moveTo(w - 8, 20).quadTo(w + 8, h / 2, w - 22, h - 20), 7, H("#78909c"));
    } else {
        c.fill(jar, Color::rgb(225, 245, 255, 140));
        c.stroke(line(w / 2 - 26, h - 14, w / 2 + 26, h - 22), 5, H("#90a4ae"));
        c.stroke(line(w / 2 - 26, h - 22, w / 2 + 26, h - 14), 5, H("#90a4ae"));
    }
}

KIT_RECIPE(blender_lid) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, h * 0.35f, w - 8, h * 0.55f, 8), H("#ad1457"), 2.5f);
    shape(c, Path::roundRect(w / 2 - 16, 2, 32, h * 0.45f, 6), H("#880e4f"), 2);
}

KIT_RECIPE(fruit_chunks) {
    float w = float(c.width()), h = float(c.height());
    for (int i = 0; i < 4; ++i) {
        float x = 8.f + i * (w - 16) / 4;
        obj::boxed(c, x, (i % 2) * 6.f, (w - 16) / 4 + 6, h - 6, [&] { obj::fruit(c, j.i()); });
    }
}

KIT_RECIPE(jar_juice) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i());
    Path p = Path::polygon({{2, 4}, {w - 2, 4}, {w - 20, h - 2}, {20, h - 2}});
    c.fill(p, Paint::linear({0, 0}, {0, h}, juice.lighter(0.2f), juice.darker(0.1f)));
    c.fill(Path::ellipse(w / 2, 6, w / 2 - 4, 5), juice.lighter(0.45f));
    for (int i = 0; i < 5; ++i)
        c.fill(Path::circle(30.f + i * 22, 24.f + (i % 2) * 20, 4), Color::rgb(255, 255, 255, 120));
}

KIT_RECIPE(glass) {
    glassShape(c, float(c.width()), float(c.height()), j.params.value("front", true));
}

KIT_RECIPE(glass_juice) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i());
    c.fill(Path::polygon({{2, 4}, {w - 2, 4}, {w - 8, h - 2}, {8, h - 2}}),
           Paint::linear({0, 0}, {0, h}, juice.lighter(0.2f), juice));
    c.fill(Path::ellipse(w / 2, 5, w / 2 - 3, 4), juice.lighter(0.45f));
}

KIT_RECIPE(juice_stream) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i(0));
    int frame = j.i(1);
    Path s;
    s.moveTo(w / 2 - 6, 0);
    for (float y = 0; y <= h; y += 10) s.lineTo(w / 2 - 6 + 3 * std::sin(y / 12 + frame * 2.f), y);
    for (float y = h; y >= 0; y -= 10) s.lineTo(w / 2 + 6 + 3 * std::sin(y / 12 + frame * 2.f + 1), y);
    s.close();
    c.fill(s, juice);
    for (int i = 0; i < 3; ++i)
        c.fill(Path::circle(w / 2 + (i - 1) * 8, h - 6.f - frame * 4 - i * 9, 3), juice.lighter(0.3f));
}

KIT_RECIPE(fruit) {
    float w = float(c.width()), h = float(c.height());
    obj::boxed(c, 4, 4, w - 8, h - 8, [&] { obj::fruit(c, j.i()); });
}

KIT_RECIPE(dough) {
    // Frames 1..4 roll a ball of dough flat; the baked base is golden.
    float w = float(c.width()), h = float(c.height());
    int frame = j.params.value("baked", false) ? 5 : j.i();
    if (frame == 5) {
        shape(c, Path::ellipse(w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 10), H("#90a4ae"), 3, 0.1f);
        shape(c, Path::ellipse(w / 2, h / 2, w / 2 - 22, h / 2 - 20), H("#d9903d"), 3, 0.15f);
        c.fill(Path::ellipse(w / 2, h / 2, w / 2 - 40, h / 2 - 34), H("#f0b862"));
        return;
    }
    float rx = (w / 2 - 20) * (0.45f + 0.18f * frame), ry = (h / 2 - 20) * (1.0f - 0.08f * frame);
    shape(c, Path::ellipse(w / 2, h / 2 + 10 - frame * 2, rx, ry), H("#ffe0b2"), 3, 0.14f);
    c.fill(Path::ellipse(w / 2 - rx * 0.3f, h / 2 - ry * 0.3f, rx * 0.3f, ry * 0.2f),
           Color::rgb(255, 255, 255, 120));
    for (int i = 0; i < 5; ++i)
        c.fill(Path::circle(w / 2 - rx * 0.5f + i * rx * 0.25f, h / 2 + (i % 2) * 10.f, 2), H("#ffcc80"));
}

KIT_RECIPE(topping) {
    float w = float(c.width()), h = float(c.height());
    std::string kind = j.str("kind");
    draw::Rng rng(kind == "cheese" ? 3 : 9);
    if (kind == "sauce") {
        Path s = Path::smooth({{w * 0.1f, h * 0.5f},
                               {w * 0.2f, h * 0.14f},
                               {w * 0.5f, h * 0.06f},
                               {w * 0.82f, h * 0.14f},
                               {w * 0.92f, h * 0.5f},
                               {w * 0.8f, h * 0.86f},
                               {w * 0.5f, h * 0.94f},
                               {w * 0.18f, h * 0.86f}});
        c.fill(s, Paint::linear({0, 0}, {0, h}, H("#ef5350"), H("#c62828")));
        return;
    }
    for (int i = 0; i < (kind == "cheese" ? 70 : 22); ++i) {
        float a = rng.range(0, 2 * kPi), r = std::sqrt(rng.uni()) * 0.92f;
        float x = w / 2 + std::cos(a) * (w / 2 - 14) * r, y = h / 2 + std::sin(a) * (h / 2 - 12) * r;
        if (kind == "cheese") {
            c.save();
            c.translate(x, y);
            c.rotate(rng.range(0, 180));
            c.fill(Path::roundRect(-9, -2.5f, 18, 5, 2.5f), H("#ffee58"));
            c.restore();
        } else {
            int t = i % 4;
            if (t == 0) shape(c, Path::circle(x, y, 11), H("#e53935"), 1.5f);
            if (t == 1) c.stroke(Path::circle(x, y, 9), 4, H("#43a047"));
            if (t == 2) shape(c, Path::ellipse(x, y, 9, 6), H("#fdd835"), 1.5f);
            if (t == 3) shape(c, Path::circle(x, y, 7), H("#5d4037"), 1.5f);
        }
    }
}

KIT_RECIPE(kitchen_tool) {
    float w = float(c.width()), h = float(c.height());
    int k = j.idx.empty() ? int(j.num("tool", 2)) : j.i();
    if (!j.idx.empty() && j.name.find("Cheez_move") != std::string::npos) k = 2;
    if (k == 1) {
        shape(c, Path::roundRect(4, h * 0.3f, 44, h * 0.4f, 10), H("#a1887f"), 2.5f);
        shape(c, Path::roundRect(w - 48, h * 0.3f, 44, h * 0.4f, 10), H("#a1887f"), 2.5f);
        shape(c, Path::roundRect(40, 6, w - 80, h - 12, (h - 12) / 2), H("#d7a86e"), 3, 0.18f);
        return;
    }
    const char* tools[] = {"", "pin", "grater", "sauce", "veg"};
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, tools[std::clamp(k, 1, 4)]); });
}

KIT_RECIPE(sauce_squeeze) {
    // The bottle tips over the pizza and the sauce runs from its nozzle.
    float w = float(c.width()), h = float(c.height());
    int f = j.i();
    float ang = 10.f + f * 6, cx = w * 0.6f, cy = h * 0.34f;
    c.save();
    c.translate(cx, cy);
    c.rotate(ang);
    c.scale(1.f - 0.05f * f, 1);
    shape(c, Path::roundRect(-18, -40, 36, 70, 12), H("#e53935"), 3);
    shape(c, Path::polygon({{-8, 30}, {8, 30}, {4, 48}, {-4, 48}}), H("#fafafa"), 2);
    c.restore();
    float r = ang * kPi / 180;
    Pt nozzle{cx - 48 * std::sin(r), cy + 48 * std::cos(r)};
    if (f > 1) {
        float len = std::min(h - nozzle.y - 4, 18.f * (f - 1));
        c.stroke(Path()
                     .moveTo(nozzle.x, nozzle.y)
                     .quadTo(nozzle.x - 4, nozzle.y + len * 0.6f, nozzle.x - 8, nozzle.y + len),
                 7, H("#c62828"));
    }
}

KIT_RECIPE(oven_back) {
    // Cavity where the pizza sits, and the control panel where the switch
    // (749, 375) goes.
    Frame fr = Frame::of(j);
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 26), H("#90a4ae"), 3, 0.15f);
    Pt a = fr.p(380, 470), b = fr.p(690, 190);
    c.fill(Path::roundRect(a.x, a.y, b.x - a.x, b.y - a.y, 14),
           Paint::linear({0, a.y}, {0, b.y}, H("#4e342e"), H("#8d4a2b")));
    c.fill(Path::roundRect(a.x + 20, b.y - 40, b.x - a.x - 40, 10, 4), H("#b0bec5"));
    for (int i = 0; i < 4; ++i)
        c.stroke(line(a.x + 30, a.y + 30.f + i * 50, b.x - 30, a.y + 30.f + i * 50), 3,
                 H("#ff7043").alpha(0.6f));
    Pt panel = fr.p(705, 470);
    shape(c, Path::roundRect(panel.x, panel.y, 56, b.y - a.y, 12), H("#cfd8dc"), 2.5f);
    for (int i = 0; i < 2; ++i)
        shape(c, Path::circle(panel.x + 28, panel.y + 40.f + i * 60, 12), H("#607d8b"), 2);
    (void)h;
}

KIT_RECIPE(oven_door) {
    Frame fr = Frame::of(j);
    bool open = j.params.value("open", false);
    Pt a = fr.p(384, 466), b = fr.p(686, 194);
    if (!open) {
        Path door = Path::roundRect(a.x, a.y, b.x - a.x, b.y - a.y, 14);
        door.add(Path::roundRect(a.x + 40, a.y + 40, b.x - a.x - 80, b.y - a.y - 100, 10), true);
        shape(c, door, H("#b0bec5"), 3, 0.12f);
        c.fill(Path::roundRect(a.x + 40, a.y + 40, b.x - a.x - 80, b.y - a.y - 100, 10),
               Color::rgb(255, 180, 120, 70));
        shape(c, Path::roundRect(a.x + 60, b.y - 40, b.x - a.x - 120, 16, 8), H("#607d8b"), 2);
        return;
    }
    // Hanging open below the cavity.
    Pt lo = fr.p(360, 92), hi = fr.p(710, 92);
    Path flap = Path::polygon({{a.x, b.y}, {b.x, b.y}, {hi.x, hi.y}, {lo.x, lo.y}});
    shape(c, flap, H("#b0bec5"), 3, 0.12f);
    c.fill(Path::polygon(
               {{a.x + 40, b.y + 12}, {b.x - 40, b.y + 12}, {hi.x - 50, hi.y - 20}, {lo.x + 50, lo.y - 20}}),
           Color::rgb(255, 180, 120, 60));
    shape(c, Path::roundRect(lo.x + 80, lo.y - 16, hi.x - lo.x - 160, 14, 7), H("#607d8b"), 2);
}

// ---- phase 7: bus wash -----------------------------------------------------

KIT_RECIPE(school_bus) {
    float w = float(c.width()), h = float(c.height());
    Path body = busBody(w, h);
    c.fill(Path::ellipse(w / 2, h - 16, w / 2 - 20, 14), Color::rgb(0, 0, 0, 50));
    shape(c, body, H("#ffca28"), 4, 0.15f);
    c.fill(Path::rect(16, h * 0.5f, w - 32, 16), H("#212121"));
    for (int i = 0; i < 6; ++i) draw::window(c, 120.f + i * 118, 34, 96, 90);
    // Driver's window and door at the front (right).
    shape(c, Path::roundRect(w - 120, 30, 90, 110, 16), H("#b3e5fc"), 3);
    shape(c, Path::roundRect(30, 40, 70, 200, 10), H("#ffe082"), 3);
    c.stroke(line(65, 44, 65, 236), 3, H("#f9a825"));
    draw::label(c, "SCHOOL BUS", w / 2, h * 0.62f, 40, H("#212121"), 0);
    shape(c, Path::roundRect(w - 40, h * 0.55f, 28, 20, 6), H("#fff59d"), 2);
    shape(c, Path::roundRect(18, h * 0.55f, 20, 20, 6), H("#ef5350"), 2);
    for (float x : {190.f, w - 220}) {
        shape(c, Path::circle(x, h - 60, 56), H("#37474f"), 4);
        shape(c, Path::circle(x, h - 60, 26), H("#b0bec5"), 3);
    }
}

KIT_RECIPE(bus_dirt) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    c.clip(busBody(w, h));
    draw::Rng rng(77);
    for (int i = 0; i < 60; ++i) {
        float x = rng.range(20, w - 20), y = rng.range(10, h - 80);
        c.fill(Path::ellipse(x, y, rng.range(20, 55), rng.range(10, 28), rng.range(-40, 40)),
               H("#6d4c41").alpha(rng.range(0.35f, 0.7f)));
    }
    for (int i = 0; i < 40; ++i)
        c.fill(Path::circle(rng.range(20, w - 20), rng.range(h * 0.5f, h - 80), rng.range(3, 7)),
               H("#5d4037").alpha(0.8f));
    c.restore();
}

KIT_RECIPE(foam_bubble) {
    float w = float(c.width());
    for (auto [x, y, r] : {std::tuple{w * 0.38f, w * 0.55f, w * 0.26f},
                           {w * 0.64f, w * 0.42f, w * 0.22f},
                           {w * 0.62f, w * 0.72f, w * 0.18f}}) {
        c.fill(Path::circle(x, y, r),
               Paint::radial({x - r * 0.3f, y - r * 0.3f}, r * 1.3f, H("#ffffff"), H("#b3e5fc")));
        c.stroke(Path::circle(x, y, r), 2, H("#81d4fa"));
        c.fill(Path::circle(x - r * 0.35f, y - r * 0.35f, r * 0.2f), H("#ffffff"));
    }
}

KIT_RECIPE(water_drop) {
    float w = float(c.width()), h = float(c.height());
    Path d;
    d.moveTo(w / 2, 2).quadTo(w - 2, h * 0.62f, w / 2, h - 2).quadTo(2, h * 0.62f, w / 2, 2).close();
    shape(c, d, H("#4fc3f7"), 2, 0.2f);
    c.fill(Path::ellipse(w * 0.38f, h * 0.6f, w * 0.1f, h * 0.12f), Color::rgb(255, 255, 255, 180));
}

KIT_RECIPE(wash_tool) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i();
    if (k == 2) {
        // The nozzle sits at the anchor (0.9, 0.8); the hose trails off.
        auto hd = j.params.value("head", nlohmann::json::array({714, 126}));
        float hx = hd[0], hy = hd[1];
        Path hose;
        hose.moveTo(0, h - 30).cubicTo(w * 0.3f, h - 10, w * 0.55f, h * 0.45f, hx - 70, hy + 40);
        c.stroke(hose, 22, H("#2e7d32"));
        c.stroke(hose, 14, H("#66bb6a"));
        c.save();
        c.translate(hx, hy);
        c.rotate(-12);
        shape(c, Path::roundRect(-86, -14, 70, 28, 10), H("#1565c0"), 3);
        shape(c, Path::polygon({{-20, -26}, {14, -34}, {20, 34}, {-20, 26}}), H("#42a5f5"), 3);
        for (int i = 0; i < 4; ++i) c.fill(Path::circle(14, -18.f + i * 12, 3), H("#0d47a1"));
        c.restore();
        return;
    }
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, k == 1 ? "foam" : "towel"); });
}

// ---- phase 8 and 9 -----------------------------------------------------------

KIT_RECIPE(hidden_item) {
    float w = float(c.width()), h = float(c.height());
    if (!j.params.value("inScene", false)) {
        obj::boxed(c, 4, 4, w - 8, h - 8, [&] { obj::hiddenItem(c, j.i(1)); });
        return;
    }
    obj::boxed(c, 1, 1, w - 2, h - 2, [&] { obj::hiddenItem(c, j.i(1)); });
}

KIT_RECIPE(desk) {
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::rect(20, 40, 12, h - 42), H("#6d4c41"));
    c.fill(Path::rect(w - 32, 40, 12, h - 42), H("#6d4c41"));
    shape(c, Path::polygon({{16, 6}, {w - 16, 6}, {w - 4, 44}, {4, 44}}), H("#c98b52"), 3, 0.1f);
    shape(c, Path::rect(10, 44, w - 20, 24), H("#a1703d"), 3);
    c.fill(Path::polygon({{60, 14}, {110, 12}, {114, 36}, {58, 38}}), H("#ffffff"));
    c.fill(Path::roundRect(130, 20, 40, 6, 3), H("#ffca28"));
}

KIT_RECIPE(exam_pupil) {
    exampupil(c, j.i(), j.params.value("standing", false));
}

KIT_RECIPE(chair_back) {
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#42a5f5", "#66bb6a", "#f06292", "#ffb74d"};
    Color col = H(cols[(j.i() + 1) % 4]);
    c.fill(Path::rect(18, h * 0.6f, 10, h * 0.4f), col.darker(0.35f));
    c.fill(Path::rect(w - 28, h * 0.6f, 10, h * 0.4f), col.darker(0.35f));
    shape(c, Path::roundRect(8, 8, w - 16, h * 0.55f, 16), col, 3, 0.12f);
    c.fill(Path::roundRect(22, 20, w - 44, 14, 7), col.lighter(0.3f));
}

// ---- phase 10: the laboratory ------------------------------------------------

KIT_RECIPE(experiment_card) {
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#ffb74d", "#4fc3f7", "#81c784"};
    int k = j.i();
    Color col = H(cols[(k - 1) % 3]);
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 24), col, 3, 0.12f);
    c.fill(Path::roundRect(16, 14, w - 32, h - 56, 16), H("#ffffff"));
    float cx = w / 2, cy = (h - 42) / 2 + 8;
    if (k == 1) {
        shape(c, Path::ellipse(cx - 20, cy + 18, 44, 26), H("#c8a165"), 2.5f);
        c.stroke(Path().moveTo(cx - 30, cy + 6).quadTo(cx + 10, cy - 40, cx + 40, cy - 10), 3, H("#ff7043"));
        shape(c, Path::circle(cx + 44, cy - 18, 16), H("#fff176"), 2);
        draw::sparkle(c, cx + 44, cy - 18, 22, H("#ffee58"));
    } else if (k == 2) {
        shape(c, Path::ellipse(cx, cy + 26, 60, 12), H("#4fc3f7"), 2);
        c.stroke(Path::roundRect(cx - 26, cy - 34, 52, 64, 10), 4, H("#90a4ae"));
        shape(c, Path::roundRect(cx - 7, cy + 2, 14, 24, 3), H("#fff8e1"), 1.5f);
        flat(c, Path::ellipse(cx, cy - 6, 5, 10), H("#ffa000"), 1);
    } else {
        shape(c,
              Path::polygon({{cx - 30, cy + 34}, {cx + 30, cy + 34}, {cx + 12, cy - 20}, {cx - 12, cy - 20}}),
              H("#e1f5fe"), 2.5f);
        for (int i = 0; i < 6; ++i)
            shape(c, Path::circle(cx - 16.f + i * 7, cy - 26.f - (i % 2) * 8, 8), H("#ffffff"), 1.5f, 0.05f);
        flat(c, Path::ellipse(cx + 54, cy + 20, 6, 12), H("#ffa000"), 1);
    }
    draw::label(c, j.caption, w / 2, h - 24, 20, H("#ffffff"), 2.5f, draw::outlineOf(col), w - 20);
}

KIT_RECIPE(lab_table) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::rect(30, 40, w - 60, h - 44), H("#eceff1"), 3, 0.1f);
    for (int i = 0; i < 5; ++i) {
        float x = 50.f + i * (w - 100) / 5;
        c.stroke(Path::roundRect(x, 58, (w - 100) / 5 - 20, h - 80, 8), 3, H("#b0bec5"));
        c.fill(Path::circle(x + (w - 100) / 5 - 40, h / 2 + 10, 6), H("#78909c"));
    }
    shape(c, Path::roundRect(6, 6, w - 12, 40, 10), H("#455a64"), 3, 0.1f);
}

KIT_RECIPE(wall_stain) {
    float w = float(c.width()), h = float(c.height());
    draw::Rng rng(uint32_t(j.i() * 5 + 1));
    Color col = j.i() == 1 ? H("#7cb342") : H("#8d6e63");
    c.fill(Path::smooth({{w * 0.1f, h * 0.5f},
                         {w * 0.3f, h * 0.12f},
                         {w * 0.6f, h * 0.2f},
                         {w * 0.9f, h * 0.4f},
                         {w * 0.8f, h * 0.8f},
                         {w * 0.5f, h * 0.7f},
                         {w * 0.2f, h * 0.88f}}),
           col.alpha(0.85f));
    for (int i = 0; i < 4; ++i) {
        float x = rng.range(w * 0.25f, w * 0.75f);
        c.fill(Path::roundRect(x, h * 0.6f, 8, rng.range(14, 26), 4), col.alpha(0.85f));
    }
}

KIT_RECIPE(sponge_small) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(6, 10, w - 12, h - 16, 14), H("#ffca28"), 3, 0.15f);
    c.fill(Path::roundRect(6, 10, w - 12, 20, 10), H("#42a5f5"));
    for (int i = 0; i < 8; ++i)
        c.fill(Path::circle(20.f + (i * 29) % int(w - 30), 44.f + (i % 3) * 8, 3), H("#ffe082"));
}

KIT_RECIPE(spray_bottle) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w * 0.2f, h * 0.36f, w * 0.56f, h * 0.6f, 14), H("#26c6da"), 3, 0.15f);
    shape(c,
          Path::polygon(
              {{w * 0.3f, h * 0.36f}, {w * 0.62f, h * 0.36f}, {w * 0.58f, h * 0.2f}, {w * 0.34f, h * 0.2f}}),
          H("#eceff1"), 2.5f);
    shape(c,
          Path::polygon(
              {{w * 0.3f, h * 0.2f}, {w * 0.9f, h * 0.12f}, {w * 0.9f, h * 0.22f}, {w * 0.34f, h * 0.28f}}),
          H("#ff7043"), 2.5f);
    c.stroke(line(w * 0.5f, h * 0.26f, w * 0.66f, h * 0.42f), 5, H("#ff7043"));
    c.fill(Path::roundRect(w * 0.28f, h * 0.58f, w * 0.4f, h * 0.2f, 6), H("#ffffff"));
    draw::gloss(c, Path::roundRect(w * 0.2f, h * 0.36f, w * 0.56f, h * 0.6f, 14));
}

KIT_RECIPE(broom) {
    float w = float(c.width()), h = float(c.height());
    c.stroke(line(w * 0.62f, 4, w * 0.5f, h * 0.62f), 10, H("#8d6e63"));
    shape(c, Path::roundRect(w * 0.3f, h * 0.6f, w * 0.4f, 16, 6), H("#e53935"), 2.5f);
    Path b = Path::polygon({{w * 0.3f, h * 0.66f}, {w * 0.7f, h * 0.66f}, {w - 6, h - 6}, {6, h - 6}});
    shape(c, b, H("#ffca28"), 3, 0.15f);
    for (int i = 0; i < 9; ++i)
        c.stroke(line(w * 0.34f + i * w * 0.04f, h * 0.7f, 10.f + i * (w - 20) / 8, h - 10), 2, H("#f9a825"));
}

// ---- the three experiments ---------------------------------------------------

namespace {
void potato(Canvas& c, float w, float h, int nails) {
    c.fill(Path::ellipse(w / 2, h - 14, w / 2 - 10, 12), H("#cfd8dc"));
    Path p = Path::smooth({{w * 0.1f, h * 0.55f},
                           {w * 0.25f, h * 0.2f},
                           {w * 0.6f, h * 0.16f},
                           {w * 0.9f, h * 0.4f},
                           {w * 0.86f, h * 0.78f},
                           {w * 0.5f, h * 0.86f},
                           {w * 0.16f, h * 0.8f}});
    shape(c, p, H("#c8a165"), 3, 0.18f);
    draw::Rng rng(8);
    for (int i = 0; i < 8; ++i)
        c.fill(Path::ellipse(rng.range(w * 0.2f, w * 0.8f), rng.range(h * 0.3f, h * 0.7f), 4, 2.5f),
               H("#8d6e63"));
    // The copper and zinc nails going in, a step per frame (none before the
    // nails are brought).
    if (nails < 1) return;
    float t = std::min(1.f, (nails - 1) / 6.f);
    for (int n = 0; n < 2; ++n) {
        float x = w * (0.38f + n * 0.24f);
        float len = h * 0.4f, tip = h * (0.18f + 0.34f * t);
        shape(c,
              Path::polygon(
                  {{x - 4, tip - len}, {x + 4, tip - len}, {x + 4, tip - 6}, {x, tip}, {x - 4, tip - 6}}),
              n ? H("#b0bec5") : H("#d4874a"), 2);
        shape(c, Path::roundRect(x - 9, tip - len - 5, 18, 7, 3), n ? H("#90a4ae") : H("#bf6b34"), 1.5f);
    }
    if (nails >= 7) draw::sparkle(c, w * 0.5f, h * 0.2f, 14, H("#fff59d"));
}
} // namespace

KIT_RECIPE(exp1_part) {
    float w = float(c.width()), h = float(c.height());
    if (j.params.value("potato_frame", false)) {
        potato(c, w, h, j.i() - 10);
        return;
    }
    switch (j.i(1)) {
    case 1:
        potato(c, w, h, -1);
        break;
    case 2: // two nails
        for (int n = 0; n < 2; ++n) {
            float x = w * (0.34f + n * 0.32f);
            shape(c, Path::polygon({{x - 5, 14}, {x + 5, 14}, {x + 5, h - 16}, {x, h - 4}, {x - 5, h - 16}}),
                  n ? H("#b0bec5") : H("#d4874a"), 2);
            shape(c, Path::roundRect(x - 11, 6, 22, 9, 3), n ? H("#90a4ae") : H("#bf6b34"), 1.5f);
        }
        break;
    case 3: // terminal block where the clips fasten
        shape(c, Path::roundRect(6, 30, w - 12, h - 40, 12), H("#5c6bc0"), 3, 0.15f);
        for (int i = 0; i < 2; ++i) shape(c, Path::circle(w * 0.3f + i * w * 0.4f, 30, 12), H("#ffd54f"), 2);
        draw::label(c, "+   -", w / 2, h * 0.62f, 22, H("#ffffff"), 0);
        break;
    case 4: // wire spool
        shape(c, Path::roundRect(10, 14, w - 20, h - 28, 10), H("#8d6e63"), 3);
        for (int i = 0; i < 7; ++i) c.stroke(line(18, 24.f + i * 10, w - 18, 24.f + i * 10), 5, H("#e67e22"));
        shape(c, Path::roundRect(4, 8, w - 8, 10, 4), H("#6d4c41"), 2);
        shape(c, Path::roundRect(4, h - 18, w - 8, 10, 4), H("#6d4c41"), 2);
        break;
    default: { // bulb
        Path bulb = Path::circle(w / 2, h * 0.36f, w * 0.36f);
        c.fill(bulb, Color::rgb(255, 253, 231, 220));
        c.stroke(bulb, 3, H("#bdbdbd"));
        c.stroke(Path()
                     .moveTo(w * 0.4f, h * 0.6f)
                     .lineTo(w * 0.44f, h * 0.36f)
                     .lineTo(w * 0.56f, h * 0.36f)
                     .lineTo(w * 0.6f, h * 0.6f),
                 2, H("#ff8f00"));
        shape(c, Path::roundRect(w * 0.3f, h * 0.64f, w * 0.4f, h * 0.28f, 6), H("#90a4ae"), 2.5f);
        for (int i = 0; i < 3; ++i)
            c.stroke(line(w * 0.3f, h * 0.7f + i * 8, w * 0.7f, h * 0.7f + i * 8), 2, H("#607d8b"));
        break;
    }
    }
}

KIT_RECIPE(exp1_clip) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::polygon({{2, h * 0.4f}, {w * 0.7f, 4}, {w - 2, h * 0.3f}, {w * 0.5f, h * 0.55f}}),
          H("#e53935"), 2);
    shape(c, Path::polygon({{2, h * 0.6f}, {w * 0.7f, h - 4}, {w - 2, h * 0.7f}, {w * 0.5f, h * 0.45f}}),
          H("#c62828"), 2);
    for (int i = 0; i < 4; ++i) c.fill(Path::rect(4.f + i * 6, h * 0.44f, 3, h * 0.12f), H("#b0bec5"));
}

KIT_RECIPE(magnet) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w * 0.2f, 10, w * 0.6f, h / 2 - 10, 16), H("#e53935"), 3, 0.15f);
    shape(c, Path::roundRect(w * 0.2f, h / 2, w * 0.6f, h / 2 - 10, 16), H("#1e88e5"), 3, 0.15f);
    draw::label(c, "N", w / 2, h * 0.25f, 44, H("#ffffff"), 0);
    draw::label(c, "S", w / 2, h * 0.75f, 44, H("#ffffff"), 0);
}

KIT_RECIPE(wire_segment) {
    // Grows down from its top centre (the sprite's anchor) to the wire point.
    float w = float(c.width()), h = float(c.height());
    float dx = j.num("dx", 0);
    Path p;
    p.moveTo(w / 2, 4).quadTo(w / 2 + dx * 0.2f + 6, h * 0.5f, w / 2 + dx, h - 4);
    c.stroke(p, 9, H("#a0522d"));
    c.stroke(p, 5, H("#e67e22"));
}

KIT_RECIPE(exp2_part) {
    float w = float(c.width()), h = float(c.height());
    std::string part = j.str("part");
    if (part == "rim") {
        shape(c, Path::roundRect(4, 8, w - 8, h - 16, (h - 16) / 2), H("#eceff1"), 3, 0.08f);
        return;
    }
    if (part == "plate_water") {
        c.fill(Path::ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2), H("#4fc3f7").alpha(0.85f));
        c.fill(Path::ellipse(w * 0.35f, h * 0.4f, w * 0.12f, h * 0.15f), Color::rgb(255, 255, 255, 140));
        return;
    }
    if (part == "glass_water") {
        c.fill(Path::roundRect(2, 2, w - 4, h - 4, 10),
               Paint::linear({0, 0}, {0, h}, H("#7986cb"), H("#3949ab")));
        return;
    }
    if (part == "jug_empty" || (part.empty() && j.i(1) == 3)) {
        bool full = part.empty();
        Path body = Path::polygon({{30, 30}, {w - 30, 30}, {w - 22, h - 6}, {22, h - 6}});
        if (full) c.fill(Path::polygon({{28, 60}, {w - 28, 60}, {w - 22, h - 8}, {22, h - 8}}), H("#4fc3f7"));
        c.stroke(body, 4, H("#78909c"));
        c.fill(Path::polygon({{30, 30}, {8, 40}, {30, 46}}), H("#b0bec5"));
        c.stroke(Path().moveTo(w - 30, 50).quadTo(w + 4, 70, w - 24, h - 40), 8, H("#78909c"));
        return;
    }
    switch (j.i(1)) {
    case 1: // plate
        c.fill(Path::ellipse(w / 2, h * 0.62f, w / 2 - 4, h * 0.32f), H("#b0bec5"));
        shape(c, Path::ellipse(w / 2, h * 0.56f, w / 2 - 6, h * 0.3f), H("#fafafa"), 3, 0.06f);
        c.fill(Path::ellipse(w / 2, h * 0.54f, w / 2 - 40, h * 0.18f), H("#eceff1"));
        break;
    case 2: // candle on a holder
        shape(c, Path::ellipse(w / 2, h - 12, w / 2 - 4, 10), H("#ffb300"), 2.5f);
        shape(c, Path::roundRect(w / 2 - 14, 10, 28, h - 24, 6), H("#fff8e1"), 2.5f);
        c.stroke(line(w / 2, 10, w / 2, 2), 2, H("#3e2723"));
        break;
    case 4: // lighter; its thumb wheel is where the child strikes
        shape(c, Path::roundRect(10, 20, w - 20, h - 24, 12), H("#e53935"), 3, 0.18f);
        shape(c, Path::roundRect(2, 8, 40, 18, 5), H("#b0bec5"), 2);
        shape(c, Path::circle(w * 0.62f, 14, 10), H("#757575"), 2);
        for (int i = 0; i < 5; ++i)
            c.stroke(line(w * 0.62f - 8 + i * 4, 6, w * 0.62f - 8 + i * 4, 22), 1.2f, H("#424242"));
        break;
    case 5: { // the glass, upside down over the candle
        Path g = Path::polygon({{14, 6}, {w - 14, 6}, {w - 4, h - 4}, {4, h - 4}});
        c.fill(g, Color::rgb(225, 245, 255, 110));
        c.stroke(g, 4, H("#90a4ae"));
        c.fill(Path::polygon({{22, 14}, {34, 14}, {30, h - 14}, {16, h - 14}}),
               Color::rgb(255, 255, 255, 140));
        break;
    }
    default:
        break;
    }
}

KIT_RECIPE(flame) {
    float w = float(c.width()), h = float(c.height());
    Path f;
    f.moveTo(w / 2, 2).quadTo(w - 2, h * 0.6f, w / 2, h - 2).quadTo(2, h * 0.6f, w / 2, 2).close();
    c.fill(f, Paint::linear({0, 0}, {0, h}, H("#fff176"), H("#ff6f00")));
    c.fill(Path::ellipse(w / 2, h * 0.72f, w * 0.18f, h * 0.18f), H("#fffde7"));
}

KIT_RECIPE(water_stream) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#4fc3f7"));
    int f = j.i();
    Path s;
    s.moveTo(w - 10, 2)
        .quadTo(w * 0.3f + f * 3, h * 0.4f, w * 0.35f, h - 2)
        .lineTo(w * 0.35f + 10, h - 2)
        .quadTo(w * 0.4f + f * 3, h * 0.4f, w - 2, 10)
        .close();
    c.fill(s, col.alpha(0.9f));
    for (int i = 0; i < 3; ++i)
        c.fill(Path::circle(w * 0.3f + i * 10, h - 8.f - ((i + f) % 3) * 6, 3), col.lighter(0.4f));
}

KIT_RECIPE(exp3_part) {
    float w = float(c.width()), h = float(c.height());
    std::string part = j.str("part");
    if (part == "jar_fill") {
        c.fill(Path::roundRect(4, h * 0.6f, w - 8, h * 0.4f - 4, 10), H("#e8f5c8").alpha(0.6f));
        return;
    }
    if (part == "vessel_inside") {
        c.fill(Path::roundRect(4, 4, w - 8, h - 8, 14), Color::rgb(230, 240, 255, 100));
        return;
    }
    if (part == "powder") {
        draw::Rng rng(4);
        for (int i = 0; i < 60; ++i)
            c.fill(
                Path::circle(w / 2 + rng.range(-8, 8) * (1 + rng.uni()), rng.range(0, h), rng.range(1.5f, 3)),
                H("#ffffff"));
        return;
    }
    if (part == "vessel_foam") {
        for (int i = 0; i < 10; ++i)
            shape(c, Path::circle(12.f + (i * 13) % int(w - 20), 16.f + (i % 3) * 20, 12), H("#ffffff"), 1.5f,
                  0.05f);
        return;
    }
    if (part == "vessel_level") {
        c.fill(Path::roundRect(2, 2, w - 4, h - 4, 12),
               Paint::linear({0, 0}, {0, h}, H("#f1f8e9"), H("#c5e1a5")));
        return;
    }
    int k = j.i(1);
    if (k == 1) { // the jar, open end up
        Path g = Path::roundRect(8, 24, w - 16, h - 30, 22);
        c.fill(g, Color::rgb(225, 245, 255, 110));
        c.stroke(g, 4, H("#90a4ae"));
        shape(c, Path::roundRect(14, 10, w - 28, 20, 6), H("#cfd8dc"), 2.5f);
        c.fill(Path::roundRect(16, 40, 14, h - 70, 6), Color::rgb(255, 255, 255, 150));
    } else if (k >= 2 && k <= 4) { // tea lights
        shape(c, Path::roundRect(4, 8, w - 8, h - 10, 8), H("#b0bec5"), 2.5f);
        c.fill(Path::ellipse(w / 2, 10, w / 2 - 8, 5), H("#fff8e1"));
        c.stroke(line(w / 2, 10, w / 2, 2), 2, H("#3e2723"));
    } else if (k == 5) { // the flask
        Path f;
        f.moveTo(w * 0.36f, 4)
            .lineTo(w * 0.64f, 4)
            .lineTo(w * 0.64f, h * 0.32f)
            .lineTo(w - 6, h - 10)
            .quadTo(w / 2, h + 2, 6, h - 10)
            .lineTo(w * 0.36f, h * 0.32f)
            .close();
        c.fill(f, Color::rgb(225, 245, 255, 110));
        c.stroke(f, 4, H("#90a4ae"));
        c.fill(Path::rect(w * 0.4f, 10, 6, h * 0.3f), Color::rgb(255, 255, 255, 150));
    } else if (k == 6) { // spoon of baking soda
        c.stroke(line(w * 0.45f, h * 0.5f, w - 6, h * 0.3f), 8, H("#90a4ae"));
        shape(c, Path::ellipse(w * 0.28f, h * 0.55f, w * 0.24f, h * 0.36f), H("#cfd8dc"), 2.5f);
        shape(c, Path::ellipse(w * 0.28f, h * 0.45f, w * 0.18f, h * 0.2f), H("#ffffff"), 1.5f, 0.05f);
    } else { // vinegar bottle
        shape(c, Path::roundRect(w * 0.14f, h * 0.3f, w * 0.72f, h * 0.66f, 14), H("#f1f8e9"), 3, 0.08f);
        shape(c, Path::roundRect(w * 0.32f, h * 0.1f, w * 0.36f, h * 0.22f, 6), H("#f1f8e9"), 2.5f);
        shape(c, Path::roundRect(w * 0.3f, 2, w * 0.4f, h * 0.1f, 4), H("#8e24aa"), 2);
        shape(c, Path::roundRect(w * 0.18f, h * 0.5f, w * 0.64f, h * 0.26f, 6), H("#ab47bc"), 2);
        draw::label(c, "V", w / 2, h * 0.63f, 20, H("#ffffff"), 0);
    }
}

KIT_RECIPE(smoke) {
    float w = float(c.width()), h = float(c.height());
    c.stroke(
        Path().moveTo(w / 2, h - 2).quadTo(4, h * 0.6f, w / 2, h * 0.4f).quadTo(w - 4, h * 0.2f, w / 2, 2), 7,
        Color::rgb(160, 160, 170, 180));
}

KIT_RECIPE(gas) {
    float w = float(c.width()), h = float(c.height());
    int f = j.i();
    for (int i = 0; i < 6; ++i) {
        float x = w * (0.25f + 0.1f * ((i + f) % 6)), y = h * (0.25f + 0.1f * i);
        c.fill(Path::circle(x, y, 16.f + (i % 3) * 4), Color::rgb(220, 230, 240, 150));
    }
    c.stroke(Path().moveTo(10, h * 0.8f).quadTo(w / 2, h * (0.5f + 0.05f * f), w - 10, h * 0.3f), 4,
             Color::rgb(255, 255, 255, 160));
}

// ---- phase 11: basketball -----------------------------------------------------

KIT_RECIPE(hoop_stand) {
    // Pole on the left; the backboard stands edge-on at design x 150,
    // y 410..510 (the wall the ball bounces off).
    Frame f = Frame::of(j);
    float w = float(c.width()), h = float(c.height());
    Pt top = f.p(96, 520), base = f.p(96, 40);
    shape(c, Path::roundRect(top.x - 12, top.y, 24, base.y - top.y, 10), H("#546e7a"), 3, 0.2f);
    shape(c, Path::roundRect(base.x - 50, base.y - 16, 100, 30, 10), H("#37474f"), 3);
    Pt arm = f.p(96, 470), board = f.p(150, 510);
    c.stroke(line(arm.x, arm.y, board.x, arm.y), 10, H("#546e7a"));
    Pt b0 = f.p(140, 520), b1 = f.p(160, 400);
    shape(c, Path::roundRect(b0.x, b0.y, b1.x - b0.x, b1.y - b0.y, 5), H("#eceff1"), 3);
    c.fill(Path::rect(b0.x + 6, f.y(480), 8, 40), H("#e53935"));
    (void)w;
    (void)h;
}

KIT_RECIPE(hoop) {
    // 1: the broken rim; 4: mended rim and net; 3: the net's front strands,
    // drawn over the ball. Rim at design y 430 from x 172 to 257.
    Frame f = Frame::of(j);
    int k = j.i();
    Pt l = f.p(172, 430), r = f.p(257, 430);
    float cx = (l.x + r.x) / 2, cy = l.y, rx = (r.x - l.x) / 2, ry = 9;
    Color rim = H("#ff5722");
    auto net = [&](bool front) {
        float bot = cy + 62;
        for (int i = 0; i <= 6; ++i) {
            float t = i / 6.f;
            float xt = l.x + (r.x - l.x) * t, xb = cx - rx * 0.55f + rx * 1.1f * t;
            if (front)
                c.stroke(line(xt, cy + ry * 0.6f, xb, bot), 3, Color::rgb(255, 255, 255, 230));
            else
                c.stroke(line(xt, cy - ry * 0.6f, xb, bot), 2, Color::rgb(220, 220, 220, 200));
        }
        for (int k2 = 1; k2 < 4; ++k2) {
            float y = cy + (bot - cy) * k2 / 4.f, half = rx * (1 - 0.45f * k2 / 4.f);
            c.stroke(Path().moveTo(cx - half, y).quadTo(cx, y + (front ? 6.f : -6.f), cx + half, y),
                     front ? 3.f : 2.f, Color::rgb(255, 255, 255, front ? 230 : 180));
        }
    };
    if (k == 3) {
        net(true);
        c.stroke(Path().moveTo(l.x, cy).quadTo(cx, cy + ry * 2, r.x, cy), 6, rim);
        return;
    }
    c.stroke(line(l.x - 18, cy, l.x, cy), 6, H("#90a4ae"));
    if (k == 1) {
        // Cracked and bent, no net.
        c.stroke(Path().moveTo(l.x, cy).quadTo(cx - 10, cy - ry * 2, cx - 6, cy - 4), 6, rim);
        c.stroke(Path().moveTo(cx + 6, cy + 6).quadTo(r.x, cy + ry * 2.4f, r.x - 6, cy + 20), 6, rim);
        c.stroke(Path().moveTo(cx - 4, cy - 6).lineTo(cx + 2, cy + 2).lineTo(cx - 2, cy + 8), 2,
                 H("#5d4037"));
        return;
    }
    net(false);
    c.stroke(Path::ellipse(cx, cy, rx, ry), 6, rim);
}

KIT_RECIPE(basketball) {
    float w = float(c.width());
    float r = w / 2 - 2;
    Path b = Path::circle(w / 2, w / 2, r);
    shape(c, b, H("#ff8a3d"), 2, 0.2f);
    c.save();
    c.clip(b);
    Color line2 = H("#6d3412");
    c.stroke(line(w / 2, 0, w / 2, w), 2.5f, line2);
    c.stroke(line(0, w / 2, w, w / 2), 2.5f, line2);
    c.stroke(Path::ellipse(w / 2 - r * 1.15f, w / 2, r * 0.75f, r * 1.1f), 2.5f, line2);
    c.stroke(Path::ellipse(w / 2 + r * 1.15f, w / 2, r * 0.75f, r * 1.1f), 2.5f, line2);
    c.restore();
    draw::gloss(c, b, 0.3f);
}

KIT_RECIPE(ring_big) {
    // The rim in the repair popup; its front passes through the seven glue spots.
    Frame f = Frame::of(j);
    auto rim = j.params.value("rim", nlohmann::json::array({562, 430, 170, 52}));
    Pt ce = f.p(rim[0], rim[1]);
    float rx = rim[2], ry = rim[3];
    c.stroke(line(ce.x - rx - 40, ce.y, ce.x - rx, ce.y), 14, H("#90a4ae"));
    Path band = Path::ellipse(ce.x, ce.y, rx + 12, ry + 12);
    band.add(Path::ellipse(ce.x, ce.y, rx - 12, ry - 12), true);
    shape(c, band, H("#ff5722"), 3, 0.2f);
    // The crack across the front.
    Path crack;
    crack.moveTo(ce.x - rx * 0.75f, ce.y + ry * 0.55f);
    for (int i = 1; i <= 10; ++i) {
        float t = i / 10.f, ang = 3.14159265f * (0.9f - 0.8f * t);
        crack.lineTo(ce.x + std::cos(ang) * rx, ce.y + std::sin(ang) * ry + ((i % 2) ? -4.f : 4.f));
    }
    c.stroke(crack, 3, H("#3e2723"));
}

KIT_RECIPE(glue_dot) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2), H("#fff9c4"), 1.5f, 0.1f);
    c.fill(Path::ellipse(w * 0.4f, h * 0.4f, w * 0.12f, h * 0.12f), Color::rgb(255, 255, 255, 220));
}

KIT_RECIPE(glue_tube) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::polygon({{w * 0.42f, 4}, {w * 0.58f, 4}, {w * 0.62f, 30}, {w * 0.38f, 30}}), H("#fafafa"),
          2);
    shape(c, Path::roundRect(w * 0.26f, 28, w * 0.48f, 16, 4), H("#1e88e5"), 2);
    Path body;
    body.moveTo(w * 0.2f, 42).lineTo(w * 0.8f, 42).lineTo(w - 6, h - 14).lineTo(6, h - 14).close();
    shape(c, body, H("#ffca28"), 3, 0.15f);
    c.fill(Path::rect(6, h - 20, w - 12, 14), H("#f9a825"));
    draw::label(c, "GLUE", w / 2, h * 0.6f, 14, H("#e65100"), 0);
}

KIT_RECIPE(net_big) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2, top = 22, rx = w / 2 - 20;
    for (int i = 0; i <= 10; ++i) {
        float t = i / 10.f;
        c.stroke(line(cx - rx + 2 * rx * t, top, cx - rx * 0.5f + rx * t, h - 10), 3,
                 Color::rgb(255, 255, 255, 240));
    }
    for (int k = 1; k < 6; ++k) {
        float y = top + (h - 10 - top) * k / 6.f, half = rx * (1 - 0.5f * k / 6.f);
        c.stroke(Path().moveTo(cx - half, y).quadTo(cx, y + 12, cx + half, y), 3,
                 Color::rgb(255, 255, 255, 240));
    }
    c.stroke(Path::ellipse(cx, top, rx, 14), 5, H("#bdbdbd"));
    for (int i = 0; i < 8; ++i) c.fill(Path::circle(cx - rx + i * 2 * rx / 7, top, 5), H("#757575"));
}

// ---- phase 12: football ----------------------------------------------------------

KIT_RECIPE(goal) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    c.clip(Path::rect(14, 14, w - 28, h - 14));
    c.fill(Path::rect(0, 0, w, h), Color::rgb(255, 255, 255, 50));
    for (float x = 14; x < w; x += 22) c.stroke(line(x, 14, x, h), 1.5f, Color::rgb(255, 255, 255, 170));
    for (float y = 14; y < h; y += 22) c.stroke(line(14, y, w - 14, y), 1.5f, Color::rgb(255, 255, 255, 170));
    c.restore();
    shape(c, Path::roundRect(2, 2, w - 4, 18, 8), H("#fafafa"), 2.5f, 0.08f);
    shape(c, Path::roundRect(2, 2, 18, h - 2, 8), H("#fafafa"), 2.5f, 0.08f);
    shape(c, Path::roundRect(w - 20, 2, 18, h - 2, 8), H("#fafafa"), 2.5f, 0.08f);
}

KIT_RECIPE(bare_patch) {
    float w = float(c.width()), h = float(c.height());
    Path p = Path::smooth({{w * 0.04f, h * 0.5f},
                           {w * 0.16f, h * 0.1f},
                           {w * 0.5f, h * 0.06f},
                           {w * 0.86f, h * 0.14f},
                           {w * 0.96f, h * 0.52f},
                           {w * 0.84f, h * 0.9f},
                           {w * 0.5f, h * 0.94f},
                           {w * 0.14f, h * 0.88f}});
    shape(c, p, H("#8d6e63"), 3, 0.15f);
    draw::Rng rng(6);
    for (int i = 0; i < 18; ++i)
        c.fill(Path::circle(rng.range(w * 0.15f, w * 0.85f), rng.range(h * 0.2f, h * 0.8f), rng.range(2, 5)),
               H("#6d4c41"));
}

KIT_RECIPE(soil_heap) {
    float w = float(c.width()), h = float(c.height());
    Path p;
    p.moveTo(4, h - 6).quadTo(w * 0.2f, 4, w / 2, 6).quadTo(w * 0.8f, 4, w - 4, h - 6).close();
    shape(c, p, H("#795548"), 2.5f, 0.2f);
    c.fill(Path::circle(w * 0.35f, h * 0.45f, 4), H("#5d4037"));
    c.fill(Path::circle(w * 0.62f, h * 0.6f, 3), H("#5d4037"));
}

KIT_RECIPE(soil_clod) {
    float w = float(c.width()), h = float(c.height());
    shape(c,
          Path::smooth({{w * 0.1f, h * 0.6f},
                        {w * 0.3f, h * 0.12f},
                        {w * 0.7f, h * 0.1f},
                        {w * 0.92f, h * 0.5f},
                        {w * 0.7f, h * 0.9f},
                        {w * 0.3f, h * 0.9f}}),
          H("#6d4c41"), 2.5f, 0.2f);
    c.fill(Path::circle(w * 0.42f, h * 0.4f, 3), H("#a1887f"));
}

KIT_RECIPE(turf) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, 10, w - 40, h - 16, 14), H("#66bb6a"), 3, 0.15f);
    shape(c, Path::ellipse(w - 36, h / 2 + 2, 30, h / 2 - 6), H("#43a047"), 3, 0.2f);
    c.stroke(Path::ellipse(w - 36, h / 2 + 2, 18, h / 2 - 20), 3, H("#2e7d32"));
    draw::Rng rng(12);
    for (int i = 0; i < 40; ++i) {
        float x = rng.range(10, w - 70), y = rng.range(14, h - 10);
        c.stroke(line(x, y, x + rng.range(-3, 3), y - 8), 2, H("#a5d6a7"));
    }
    c.fill(Path::rect(6, h - 12, w - 44, 6), H("#795548"));
}

KIT_RECIPE(cart) {
    float w = float(c.width()), h = float(c.height());
    if (j.params.value("front", true)) {
        Path side = Path::polygon({{10, 74}, {w - 10, 74}, {w - 30, h - 40}, {40, h - 40}});
        shape(c, side, H("#e53935"), 3, 0.15f);
        for (int i = 1; i < 4; ++i)
            c.stroke(line(10 + (w - 20) * i / 4.f, 78, 40 + (w - 70) * i / 4.f, h - 44), 2, H("#c62828"));
        c.stroke(line(w - 20, 80, w + 0.f, 30), 10, H("#8d6e63"));
        c.fill(Path::rect(8, 70, w - 16, 10), H("#b71c1c"));
        return;
    }
    shape(c, Path::polygon({{6, 40}, {w - 6, 40}, {w - 10, 90}, {10, 90}}), H("#c62828"), 3, 0.1f);
    c.fill(Path::rect(14, 46, w - 28, 40), H("#5d4037"));
}

KIT_RECIPE(wheel) {
    float w = float(c.width());
    shape(c, Path::circle(w / 2, w / 2, w / 2 - 3), H("#37474f"), 3);
    shape(c, Path::circle(w / 2, w / 2, w / 4), H("#ffca28"), 2);
    for (int i = 0; i < 4; ++i) {
        float a = i * kPi / 2;
        c.stroke(line(w / 2, w / 2, w / 2 + std::cos(a) * w * 0.25f, w / 2 + std::sin(a) * w * 0.25f), 3,
                 H("#f57f17"));
    }
}

KIT_RECIPE(shovel) {
    // Blade at the lower left (the marker point), handle up to the right.
    auto bl = j.params.value("blade", nlohmann::json::array({25, 170}));
    float bx = bl[0], by = bl[1];
    float w = float(c.width());
    c.stroke(line(bx + 30, by - 30, w - 20, 20), 10, H("#8d6e63"));
    shape(c, Path::roundRect(w - 44, 6, 40, 16, 8), H("#6d4c41"), 2.5f);
    c.save();
    c.translate(bx + 22, by - 18);
    c.rotate(-45);
    Path blade;
    blade.moveTo(-26, -22).lineTo(26, -22).quadTo(30, 20, 0, 34).quadTo(-30, 20, -26, -22).close();
    shape(c, blade, H("#b0bec5"), 3, 0.2f);
    c.restore();
}

KIT_RECIPE(football) {
    float w = float(c.width());
    float r = w / 2 - 2;
    Path b = Path::circle(w / 2, w / 2, r);
    shape(c, b, H("#ffffff"), 2.5f, 0.15f);
    c.save();
    c.clip(b);
    c.fill(Path::star(w / 2, w / 2, r * 0.36f, r * 0.3f, 5), H("#263238"));
    for (int i = 0; i < 5; ++i) {
        float a = -kPi / 2 + i * 2 * kPi / 5;
        c.fill(Path::star(w / 2 + std::cos(a) * r, w / 2 + std::sin(a) * r, r * 0.3f, r * 0.26f, 5, i * 36.f),
               H("#263238"));
    }
    c.restore();
    draw::gloss(c, b, 0.3f);
}

KIT_RECIPE(aim_arrow) {
    float w = float(c.width()), h = float(c.height());
    auto tp = j.params.value("tip", nlohmann::json::array({30, 231}));
    float tipY = h - tp[1].get<float>();
    Path a = Path::polygon({{w / 2, tipY - 6},
                            {w - 2, tipY + 44},
                            {w * 0.66f, tipY + 44},
                            {w * 0.66f, h - 4},
                            {w * 0.34f, h - 4},
                            {w * 0.34f, tipY + 44},
                            {2, tipY + 44}});
    shape(c, a, H("#fdd835"), 3, 0.15f);
    for (float y = tipY + 60; y < h - 10; y += 30)
        c.fill(Path::rect(w * 0.34f, y, w * 0.32f, 10), H("#ff7043"));
}
