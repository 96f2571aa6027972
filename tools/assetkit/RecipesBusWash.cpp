// The bus wash: the school bus, its dirt, the foam, the water and the tools.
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

// Outline shared by school_bus and bus_dirt, so the dirt is clipped to the very shape that was
// painted; change it here and both follow. It is inset 16 at the sides and ends at h - 62 (8 + h -
// 70), which leaves room below for the wheels and shadow.
Path busBody(float w, float h) {
    return Path::roundRect(16, 8, w - 32, h - 70, 40);
}

} // namespace

// ---- phase 7: bus wash -----------------------------------------------------

KIT_RECIPE(school_bus) {
    float w = float(c.width()), h = float(c.height());
    Path body = busBody(w, h);
    c.fill(Path::ellipse(w / 2, h - 16, w / 2 - 20, 14), Color::rgb(0, 0, 0, 50));
    shape(c, body, H("#ffca28"), 4, 0.15f);
    c.fill(Path::rect(16, h * 0.5f, w - 32, 16), H("#212121"));
    // Window positions are fixed at x = 120, 238, ... 710, while the pieces on the right are
    // placed from w, so a narrower picture brings them together.
    for (int i = 0; i < 6; ++i) draw::window(c, 120.f + i * 118, 34, 96, 90);
    // Driver's window and door at the front (right).
    shape(c, Path::roundRect(w - 120, 30, 90, 110, 16), H("#b3e5fc"), 3);
    shape(c, Path::roundRect(30, 40, 70, 200, 10), H("#ffe082"), 3);
    c.stroke(line(65, 44, 65, 236), 3, H("#f9a825"));
    draw::label(c, "SCHOOL BUS", w / 2, h * 0.62f, 40, H("#212121"), 0);
    shape(c, Path::roundRect(w - 40, h * 0.55f, 28, 20, 6), H("#fff59d"), 2);
    shape(c, Path::roundRect(18, h * 0.55f, 20, 20, 6), H("#ef5350"), 2);
    // The wheels come last to cover the body's lower edge at h - 62: centred at h - 60 with radius
    // 56, they end at h - 4. Both list entries must stay float, since a braced list needs one
    // element type.
    for (float x : {190.f, w - 220}) {
        shape(c, Path::circle(x, h - 60, 56), H("#37474f"), 4);
        shape(c, Path::circle(x, h - 60, 26), H("#b0bec5"), 3);
    }
}

KIT_RECIPE(bus_dirt) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    // Centres may lie 20 from the picture's edge while half-widths reach 55, so blobs do cross the
    // outline; the clip trims them and lasts until restore().
    c.clip(busBody(w, h));
    draw::Rng rng(77);
    for (int i = 0; i < 60; ++i) {
        float x = rng.range(20, w - 20), y = rng.range(10, h - 80);
        c.fill(Path::ellipse(x, y, rng.range(20, 55), rng.range(10, 28), rng.range(-40, 40)),
               H("#6d4c41").alpha(rng.range(0.35f, 0.7f)));
    }
    // A second layer of small, denser specks, kept to the lower half of the picture.
    for (int i = 0; i < 40; ++i)
        c.fill(Path::circle(rng.range(20, w - 20), rng.range(h * 0.5f, h - 80), rng.range(3, 7)),
               H("#5d4037").alpha(0.8f));
    c.restore();
}

KIT_RECIPE(foam_bubble) {
    float w = float(c.width());
    // Every measure derives from the width, y included: the lowest bubble ends at 0.72 + 0.18 =
    // 0.9 w, so the height must be at least that. Only the first entry names std::tuple; the
    // others take their type from it.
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
    // A quadratic curve goes only halfway to its control point, so the sides reach x = 0.75 w - 1
    // and 0.25 w + 1, about half the picture's width.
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
        // Both the hose's end and the nozzle are placed from this point, so a "head" parameter
        // moves them together.
        float hx = hd[0], hy = hd[1];
        Path hose;
        hose.moveTo(0, h - 30).cubicTo(w * 0.3f, h - 10, w * 0.55f, h * 0.45f, hx - 70, hy + 40);
        // The 22 wide dark stroke under the 14 wide light one leaves a 4 pixel edge on each side.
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
