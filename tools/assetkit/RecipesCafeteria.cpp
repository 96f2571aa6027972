// The cafeteria: the counter and its stations, the juice bar, the pizza
// popup's dough, toppings and oven.
#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Frame.hpp"
#include "tools/assetkit/Objects.hpp"

#include <algorithm>
#include <cmath>

using namespace kit;
using draw::flat;
using draw::H;
using draw::kPi;
using draw::line;
using draw::shape;

namespace {

// The chip is drawn around the origin (8 x 44), so (x, y) is its centre and it turns about that
// point. save() and restore() keep one chip's transform from adding to the next one's.
void chip(Canvas& c, float x, float y, float rot) {
    c.save();
    c.translate(x, y);
    c.rotate(rot);
    shape(c, Path::roundRect(-4, -22, 8, 44, 3), H("#ffd54f"), 1.2f, 0.1f);
    c.restore();
}

// Nine wavy strands start 2 rx / 9 apart, but each is a fixed 34 pixels long, so a narrow bowl
// lets the last one stick out. With rx = 90 it starts 70 right of cx and ends at 104, 14 past rx.
// The green and red bits go on last to lie on top.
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

// Crust, sauce and cheese are nested ellipses painted from the largest to the smallest, so a ring
// of each stays visible. The inner two are shifted up by 0.04 ry, which makes the front rim look
// thicker. The baked flag changes only the crust colour.
void pizzaTop(Canvas& c, float cx, float cy, float rx, float ry, bool baked) {
    shape(c, Path::ellipse(cx, cy, rx, ry), baked ? H("#e0a35a") : H("#ffcc80"), 3, 0.12f);
    c.fill(Path::ellipse(cx, cy - ry * 0.04f, rx * 0.86f, ry * 0.8f), H("#e53935"));
    c.fill(Path::ellipse(cx, cy - ry * 0.04f, rx * 0.8f, ry * 0.72f), H("#ffd54f"));
    draw::Rng rng(11);
    for (int i = 0; i < 9; ++i) {
        // The distance stops at 0.7 so the bits stay on the pizza: sideways they reach 0.7 + 0.09
        // = 0.79 rx, just inside the cheese at 0.8 rx, and downwards 0.82 ry, still on the crust.
        // Every third bit is green, the rest red.
        float a = rng.range(0, 2 * kPi), r = rng.range(0.1f, 0.7f);
        float x = cx + std::cos(a) * rx * r, y = cy + std::sin(a) * ry * r;
        shape(c, Path::ellipse(x, y, rx * 0.09f, ry * 0.12f), i % 3 ? H("#c62828") : H("#43a047"), 1.2f);
    }
}

// Paints one half of a glass per call: the back is only the pale tint, the front only the outline
// and highlight. As separate layers they let a drink be placed between them. Both halves use the
// same polygon, so they line up when drawn at the same size.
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

} // namespace

// ---- phase 5: counter ------------------------------------------------------

KIT_RECIPE(chips_station) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(6, h * 0.45f, w - 12, h * 0.5f, 12), H("#b0bec5"), 3, 0.1f);
    // Multiplying by 37 and wrapping scatters the chips without a random generator. The picture
    // must be wider than 48, or the modulus is not positive. With w = 200, chip 5 gets x = 24 +
    // 185 % 152 = 57, a row offset of 2 and an angle of -30 + 115 % 60 = 25 degrees.
    for (int i = 0; i < 22; ++i)
        chip(c, 24.f + (i * 37) % int(w - 48), h * 0.45f + (i % 4) * 6 - 4, -30.f + (i * 23) % 60);
    shape(c, Path::roundRect(w / 2 - 50, h * 0.72f, 100, 26, 8), H("#e53935"), 2);
    draw::label(c, "CHIPS", w / 2, h * 0.72f + 13, 16, H("#ffffff"), 0);
}

KIT_RECIPE(noodle_station) {
    float w = float(c.width()), h = float(c.height());
    // The wisps come before the pot and stay in the top 30 pixels; their positions follow w, but
    // the spacing is a fixed 26.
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
    // The chips fan out from x = 26 to 74 and from -20 to 20 degrees. They must be drawn before
    // the cone, whose front starts at y = 36 and hides their lower ends.
    for (int i = 0; i < 9; ++i) chip(c, 26.f + i * 6, 32.f - (i % 3) * 6, -20.f + i * 5);
    shape(c, Path::polygon({{10, 36}, {w - 10, 36}, {w / 2 + 10, h - 4}, {w / 2 - 10, h - 4}}), H("#e53935"),
          3);
    c.fill(Path::polygon({{16, 50}, {w - 16, 50}, {w - 22, 62}, {22, 62}}), H("#ffffff"));
}

KIT_RECIPE(noodle_ladle) {
    float w = float(c.width()), h = float(c.height());
    // The handle goes first because its lower end lies inside the bowl's ellipse, which then
    // covers the joint.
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
            // Fixed pixel grid: columns start at 24, 50 and 76, rows at 34 and 96, and the last
            // bottle ends at (94, 150). The pale panel stops 14 short of the right edge and 26
            // short of the bottom, so it holds them only from about 108 x 176 upwards.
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
    // Seen from the front, lying flat in the lowest third of the picture:
    // the pupil behind it stays in view above, the served things stand on it.
    float w = float(c.width()), h = float(c.height());
    // Measured from the bottom edge, so the tray keeps its 64 pixel depth in a picture of any
    // height and extra height only adds space above it.
    float top = h - 74, bottom = h - 10;
    c.fill(Path::roundRect(10, top + 8, w - 20, bottom - top, 22), Color::rgb(0, 0, 0, 40));
    shape(c, Path::roundRect(4, top, w - 8, bottom - top, 22), H("#ff8a65"), 3, 0.12f);
    // The inner surface stops 16 above the tray's bottom edge, which leaves a front lip for the
    // darker bar drawn next.
    c.fill(Path::roundRect(22, top + 10, w - 44, bottom - top - 26, 14), H("#ffab91"));
    c.fill(Path::roundRect(w / 2 - 40, bottom - 12, 80, 7, 3.5f), H("#e64a19"));
}

KIT_RECIPE(plate_food) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::ellipse(w / 2, h * 0.62f, w / 2 - 4, h * 0.32f), H("#ffffff"), 3, 0.06f);
    // Only "chips" is tested for; any other food value is served as noodles.
    if (j.str("food") == "chips") {
        // Same wrap-around scatter as in chips_station, here with margins of 30, so the picture
        // must be wider than 60. Angles run from -60 to 59 degrees.
        for (int i = 0; i < 16; ++i)
            chip(c, 30.f + (i * 41) % int(w - 60), h * 0.5f + (i % 3) * 6, -60.f + (i * 37) % 120);
    } else {
        noodles(c, w / 2, h * 0.52f, w * 0.3f, 10);
    }
}

KIT_RECIPE(juice_glass) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i());
    // Painting order makes the depth: the straw first, so that glass and juice tint its lower
    // part, then the outline over both fills, and the highlight and fruit on top.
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
    // The jar is split like the glass: the front has outline, highlight, scale marks and handle,
    // the back has the tint and the crossed blades. Contents placed between the two cover the
    // blades but not the marks.
    if (j.params.value("front", true)) {
        c.stroke(jar, 4, H("#78909c"));
        c.fill(Path::polygon({{16, 14}, {28, 14}, {36, h - 12}, {28, h - 12}}),
               Color::rgb(255, 255, 255, 140));
        for (int i = 1; i < 4; ++i) c.stroke(line(w - 30, h * i / 4.f, w - 18, h * i / 4.f), 2, H("#90a4ae"));
        // The control point at w + 8 is outside the picture, but the curve only bends towards it:
        // its midpoint is at x = w - 3.5.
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
        // Each slot is (w - 16) / 4 wide and its box 6 wider, so neighbouring pieces overlap by 6
        // and the last ends at w - 2. Odd pieces sit 6 lower; the box height of h - 6 keeps them
        // inside the picture.
        float x = 8.f + i * (w - 16) / 4;
        obj::boxed(c, x, (i % 2) * 6.f, (w - 16) / 4 + 6, h - 6, [&] { obj::fruit(c, j.i()); });
    }
}

KIT_RECIPE(jar_juice) {
    float w = float(c.width()), h = float(c.height());
    Color juice = obj::juiceColor(j.i());
    Path p = Path::polygon({{2, 4}, {w - 2, 4}, {w - 20, h - 2}, {20, h - 2}});
    c.fill(p, Paint::linear({0, 0}, {0, h}, juice.lighter(0.2f), juice.darker(0.1f)));
    // The lighter ellipse near the top edge is the liquid's surface seen slightly from above, so
    // it has to cover the gradient.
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
    // The ribbon is one closed contour: down the left edge, then back up the right. The right wave
    // is 1 radian ahead, so the 12 pixel width swells and shrinks by up to 2.9. Each frame shifts
    // both waves by 2 radians, which makes the stream seem to move. With h a multiple of 10 both
    // edges end level.
    for (float y = 0; y <= h; y += 10) s.lineTo(w / 2 - 6 + 3 * std::sin(y / 12 + frame * 2.f), y);
    for (float y = h; y >= 0; y -= 10) s.lineTo(w / 2 + 6 + 3 * std::sin(y / 12 + frame * 2.f + 1), y);
    s.close();
    c.fill(s, juice);
    // The three drops climb 4 pixels per frame from the bottom of the stream.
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
    // The baked flag wins over the index and maps to 5, a value outside the rolling frames that
    // selects the finished base below.
    int frame = j.params.value("baked", false) ? 5 : j.i();
    if (frame == 5) {
        shape(c, Path::ellipse(w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 10), H("#90a4ae"), 3, 0.1f);
        shape(c, Path::ellipse(w / 2, h / 2, w / 2 - 22, h / 2 - 20), H("#d9903d"), 3, 0.15f);
        c.fill(Path::ellipse(w / 2, h / 2, w / 2 - 40, h / 2 - 34), H("#f0b862"));
        return;
    }
    // The flattest frame just fills the picture, outline and all.
    float rx = (w / 2 - 20) * (0.45f + 0.1375f * frame), ry = (h / 2 - 20) * (1.0f - 0.08f * frame);
    // Rolling widens the dough while flattening it: frame 1 has 0.5875 of the full half-width and
    // 0.92 of the full half-height, frame 4 has 1.0 and 0.68. The centre rises from 8 to 2 below
    // the middle as the ball flattens.
    shape(c, Path::ellipse(w / 2, h / 2 + 10 - frame * 2, rx, ry), H("#ffe0b2"), 3, 0.14f);
    c.fill(Path::ellipse(w / 2 - rx * 0.3f, h / 2 - ry * 0.3f, rx * 0.3f, ry * 0.2f),
           Color::rgb(255, 255, 255, 120));
    for (int i = 0; i < 5; ++i)
        c.fill(Path::circle(w / 2 - rx * 0.5f + i * rx * 0.25f, h / 2 + (i % 2) * 10.f, 2), H("#ffcc80"));
}

KIT_RECIPE(topping) {
    // Laid on the rolled dough (its top 143 x 46 from the centre, inside the
    // crust), so nothing spills over the edge.
    float w = float(c.width()), h = float(c.height());
    std::string kind = j.str("kind");
    draw::Rng rng(kind == "cheese" ? 3 : 9);
    // Half-extents of the area that may be covered. A 400 x 160 picture gives 183 and 70, capped
    // to 143 and 46; a 200 x 100 one gives 83 and 40, where the margins decide instead.
    const float rx = std::min(w / 2 - 17, 143.f), ry = std::min(h / 2 - 10, 46.f);
    if (kind == "sauce") {
        // Eight points run round from the left over the top. Their slightly uneven factors keep
        // the sauce from looking like a perfect ellipse, and none goes beyond rx or ry.
        Path s = Path::smooth({{w / 2 - rx, h / 2},
                               {w / 2 - rx * 0.72f, h / 2 - ry * 0.86f},
                               {w / 2, h / 2 - ry},
                               {w / 2 + rx * 0.7f, h / 2 - ry * 0.84f},
                               {w / 2 + rx * 0.98f, h / 2},
                               {w / 2 + rx * 0.66f, h / 2 + ry * 0.86f},
                               {w / 2, h / 2 + ry * 0.96f},
                               {w / 2 - rx * 0.68f, h / 2 + ry * 0.84f}});
        c.fill(s, Paint::linear({0, h / 2 - ry}, {0, h / 2 + ry}, H("#ef5350"), H("#c62828")));
        return;
    }
    // Every kind but "sauce" and "cheese" gets the mixed vegetables: 22 larger pieces instead of
    // 70 shreds.
    for (int i = 0; i < (kind == "cheese" ? 70 : 22); ++i) {
        // The square root spreads pieces evenly over the area; without it they would crowd the
        // centre. A draw of 0.25 gives half the radius, and that inner disc is a quarter of the
        // whole.
        float a = rng.range(0, 2 * kPi), r = std::sqrt(rng.uni()) * 0.92f;
        float piece = kind == "cheese" ? 10.f : 12.f;
        // The piece size is taken off the radii first, so whole pieces stay inside, not just their
        // centres. At ry = 46 a vegetable's centre is at most 0.92 * 34 = 31.3 away, and the
        // largest, 11.75 with its outline, ends at 43.
        float x = w / 2 + std::cos(a) * (rx - piece) * r, y = h / 2 + std::sin(a) * (ry - piece) * r;
        if (kind == "cheese") {
            c.save();
            c.translate(x, y);
            // Half a turn covers every look, because a shred is the same after 180 degrees.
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
    // An index in the job takes priority; the "tool" parameter, 2 by default, counts only when
    // there is none.
    int k = j.idx.empty() ? int(j.num("tool", 2)) : j.i();
    // Pictures with this name fragment show the grater whatever their index says.
    if (!j.idx.empty() && j.name.find("Cheez_move") != std::string::npos) k = 2;
    if (k == 1) {
        // Handles first: the barrel starts at 40 and overlaps their inner 8 pixels, hiding the
        // joints.
        shape(c, Path::roundRect(4, h * 0.3f, 44, h * 0.4f, 10), H("#a1887f"), 2.5f);
        shape(c, Path::roundRect(w - 48, h * 0.3f, 44, h * 0.4f, 10), H("#a1887f"), 2.5f);
        shape(c, Path::roundRect(40, 6, w - 80, h - 12, (h - 12) / 2), H("#d7a86e"), 3, 0.18f);
        return;
    }
    // Slot 0 is a filler that lets k index directly; the clamp keeps it from being read. Since 1
    // has already returned, "pin" is reached only by k below 1, and anything above 4 becomes
    // "veg".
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
    // The bottle gets 5 % narrower per frame, as if squeezed. The scale must follow the rotation
    // to act across the bottle, and the nozzle tip lies on the axis x = 0, so it does not move.
    c.scale(1.f - 0.05f * f, 1);
    shape(c, Path::roundRect(-18, -40, 36, 70, 12), H("#e53935"), 3);
    shape(c, Path::polygon({{-8, 30}, {8, 30}, {4, 48}, {-4, 48}}), H("#fafafa"), 2);
    c.restore();
    float r = ang * kPi / 180;
    // This is the tip (0, 48) turned by ang, worked out by hand because the sauce is drawn after
    // restore(), in picture coordinates. At f = 3 the angle is 28 degrees and the tip lies about
    // 22.5 left of and 42.4 below the pivot.
    Pt nozzle{cx - 48 * std::sin(r), cy + 48 * std::cos(r)};
    if (f > 1) {
        // The stream grows by 18 per frame from frame 2 on and stops 4 short of the picture's
        // bottom edge.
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
    // The second frame coordinate grows upwards: 470 is the top edge and 190 the bottom. So a is
    // the top left corner and b the bottom right, and the differences b - a below are positive
    // sizes.
    Pt a = fr.p(380, 470), b = fr.p(690, 190);
    c.fill(Path::roundRect(a.x, a.y, b.x - a.x, b.y - a.y, 14),
           Paint::linear({0, a.y}, {0, b.y}, H("#4e342e"), H("#8d4a2b")));
    c.fill(Path::roundRect(a.x + 20, b.y - 40, b.x - a.x - 40, 10, 4), H("#b0bec5"));
    for (int i = 0; i < 4; ++i)
        c.stroke(line(a.x + 30, a.y + 30.f + i * 50, b.x - 30, a.y + 30.f + i * 50), 3,
                 H("#ff7043").alpha(0.6f));
    // The panel shares the cavity's top and height and starts 15 frame units right of it, so move
    // them together.
    Pt panel = fr.p(705, 470);
    shape(c, Path::roundRect(panel.x, panel.y, 56, b.y - a.y, 12), H("#cfd8dc"), 2.5f);
    for (int i = 0; i < 2; ++i)
        shape(c, Path::circle(panel.x + 28, panel.y + 40.f + i * 60, 12), H("#607d8b"), 2);
    (void)h;
}

KIT_RECIPE(oven_door) {
    Frame fr = Frame::of(j);
    bool open = j.params.value("open", false);
    // The door is 4 frame units smaller on each side than the cavity in oven_back (380, 470 to
    // 690, 190); a change there has to be repeated here.
    Pt a = fr.p(384, 466), b = fr.p(686, 194);
    if (!open) {
        Path door = Path::roundRect(a.x, a.y, b.x - a.x, b.y - a.y, 14);
        // The window is a real hole in the door, so the oven behind shows through the translucent
        // pane. Hole and pane use the same rectangle and must change together. It leaves 60 below
        // rather than 40, which makes room for the handle.
        door.add(Path::roundRect(a.x + 40, a.y + 40, b.x - a.x - 80, b.y - a.y - 100, 10), true);
        shape(c, door, H("#b0bec5"), 3, 0.12f);
        c.fill(Path::roundRect(a.x + 40, a.y + 40, b.x - a.x - 80, b.y - a.y - 100, 10),
               Color::rgb(255, 180, 120, 70));
        shape(c, Path::roundRect(a.x + 60, b.y - 40, b.x - a.x - 120, 16, 8), H("#607d8b"), 2);
        return;
    }
    // Hanging open below the cavity.
    Pt lo = fr.p(360, 92), hi = fr.p(710, 92);
    // The flap hangs from the closed door's bottom edge and widens from 302 to 350 frame units at
    // its lower edge, so it seems to tilt towards the viewer. There is no hole this time; the pane
    // is just a tint on top.
    Path flap = Path::polygon({{a.x, b.y}, {b.x, b.y}, {hi.x, hi.y}, {lo.x, lo.y}});
    shape(c, flap, H("#b0bec5"), 3, 0.12f);
    c.fill(Path::polygon(
               {{a.x + 40, b.y + 12}, {b.x - 40, b.y + 12}, {hi.x - 50, hi.y - 20}, {lo.x + 50, lo.y - 20}}),
           Color::rgb(255, 180, 120, 60));
    shape(c, Path::roundRect(lo.x + 80, lo.y - 16, hi.x - lo.x - 160, 14, 7), H("#607d8b"), 2);
}
