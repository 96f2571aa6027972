// The rooms and yards behind every scene, 1136 x 640. Positions the layouts
// rely on (the blackboard, the shelves, the piano, the court's hoop) are
// given in design points (y up) and turned into picture rows here.
#include "tools/assetkit/Characters.hpp"
#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Objects.hpp"

#include <cmath>
#include <vector>

using namespace kit;
using draw::flat;
using draw::H;
using draw::kPi;
using draw::line;
using draw::shape;

namespace {
// Must match the height the scenes are drawn at, since Y() subtracts from it while the recipes
// take their own h from the canvas.
constexpr float kH = 640;
// Flips a design height into a picture row: Y(600) is row 40 and Y(0) is row 640. A box given in
// design points therefore starts at the row of its upper edge, Y(y + height), not at Y(y).
float Y(float designY) {
    return kH - designY;
}

// Wall above, floor below the horizon (picture rows), with a skirting board.
void room(Canvas& c, float horizon, Color wall, Color floor, bool planks = true) {
    // Horizon is a picture row, so callers that think in design points pass Y(...). Everything is
    // painted back to front: later bands deliberately cover the ends of earlier ones.
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::rect(0, 0, w, horizon), Paint::linear({0, 0}, {0, horizon}, wall.lighter(0.15f), wall));
    // Soft wallpaper dots.
    for (float y = 30; y < horizon - 60; y += 60)
        for (float x = (int(y / 60) % 2) * 40.f + 20; x < w; x += 80)
            c.fill(Path::circle(x, y, 6), wall.lighter(0.25f));
    // The lower wall band goes on after the dots because their last row can reach into it. With a
    // horizon of 400 that row sits at 330, exactly where the band starts, and is mostly painted
    // over.
    c.fill(Path::rect(0, horizon - 70, w, 70), wall.darker(0.08f));
    c.fill(Path::rect(0, horizon - 74, w, 6), wall.darker(0.2f));
    c.fill(Path::rect(0, horizon, w, h - horizon),
           Paint::linear({0, horizon}, {0, h}, floor, floor.darker(0.12f)));
    if (planks) {
        // Boards fan out from 70 apart at the horizon to 150 apart at the bottom edge, which gives
        // the floor its depth. On a width of 1136 the outermost lines start at -272 and 1408, so
        // the fan covers both upper corners of the floor as well.
        for (int i = -12; i <= 12; ++i) {
            float xt = w / 2 + i * 70.f, xb = w / 2 + i * 150.f;
            c.stroke(line(xt, horizon, xb, h), 2, floor.darker(0.15f));
        }
        // Cross joints spread out as they come nearer: with a horizon of 400 they fall at 430,
        // 464.5, about 511 and about 574. The constant 24 keeps the step positive even close to
        // the horizon.
        for (float y = horizon + 30; y < h; y += (y - horizon) * 0.35f + 24)
            c.stroke(line(0, y, w, y), 1.5f, floor.darker(0.1f));
    }
    // Drawn last so that it hides the seam between wall and floor and the upper ends of the plank
    // lines. It reaches from 8 rows above the horizon to 4 below.
    c.fill(Path::rect(0, horizon - 8, w, 12), H("#8d6e63"));
}

// The rectangle is the green writing surface; the wooden frame reaches 14 further on each side.
// Leave that much room around the board when placing it next to other things.
void blackboard(Canvas& c, float x, float y, float w, float h) {
    shape(c, Path::roundRect(x - 14, y - 14, w + 28, h + 28, 10), H("#a1887f"), 3);
    c.fill(Path::roundRect(x, y, w, h, 6), Paint::linear({x, y}, {x + w, y + h}, H("#2e5e4e"), H("#234a3d")));
    // The tray ends at y + h + 14, flush with the frame's lower edge, and the two chalks start 3
    // rows higher so that they seem to lie on it.
    c.fill(Path::rect(x + 20, y + h + 4, w - 40, 10), H("#8d6e63"));
    c.fill(Path::roundRect(x + 40, y + h + 1, 26, 7, 3), H("#ffffff"));
    c.fill(Path::roundRect(x + 80, y + h + 1, 20, 7, 3), H("#ffeb3b"));
}

// Lettering scales with the poster's height, so 58 high gives a size of 17.4. An empty text leaves
// the paper blank for callers that draw their own content on it, as the lab sign does.
void poster(Canvas& c, float x, float y, float w, float h, Color col, const std::string& text) {
    c.fill(Path::rect(x + 4, y + 6, w, h), Color::rgb(0, 0, 0, 40));
    shape(c, Path::rect(x, y, w, h), col, 2);
    c.fill(Path::rect(x + 8, y + 8, w - 16, h - 16), col.lighter(0.6f));
    if (!text.empty())
        draw::label(c, text, x + w / 2, y + h / 2, h * 0.3f, col.darker(0.2f), 0, H("#ffffff"), w - 14);
    c.fill(Path::circle(x + w / 2, y + 4, 4), H("#e53935"));
}

void wallClock(Canvas& c, float cx, float cy, float r) {
    shape(c, Path::circle(cx, cy, r), H("#ff7043"), 3);
    c.fill(Path::circle(cx, cy, r * 0.82f), H("#ffffff"));
    // Twelve dots at steps of 30 degrees, the first at three o'clock because the angle starts on
    // the x axis. The face has no hands, so it shows no particular time.
    for (int i = 0; i < 12; ++i) {
        float a = i * 3.14159265f / 6;
        c.fill(Path::circle(cx + std::cos(a) * r * 0.68f, cy + std::sin(a) * r * 0.68f, r * 0.05f),
               H("#455a64"));
    }
}

// Fills only down to row h0, which lets a scene stop the gradient at its own skyline: pitch ends
// it at 220, while the court runs it over the full height.
void sky(Canvas& c, float h0, Color top, Color bottom) {
    c.fill(Path::rect(0, 0, float(c.width()), h0), Paint::linear({0, 0}, {0, h0}, top, bottom));
}

// The crest swings between base - amp and base, and phase shifts the wave so that two layers don't
// run in parallel. Width is passed in because the map draws hills across three picture widths.
void hills(Canvas& c, float base, Color col, float amp, float phase, float width) {
    Path p;
    p.moveTo(0, float(c.height()));
    // Steps of 16 land exactly on the right edge for 1136 (71 steps) and 3408 (213 steps). A width
    // that isn't a multiple of 16 would end in a slanted edge instead of a vertical one.
    for (float x = 0; x <= width; x += 16)
        p.lineTo(x, base - amp * (0.5f + 0.5f * std::sin(x / 180.f + phase)));
    p.lineTo(width, float(c.height())).close();
    c.fill(p, Paint::linear({0, base - amp}, {0, base + 80}, col.lighter(0.1f), col.darker(0.08f)));
}

// x and ground are the lower left corner of the front wall. The roof adds a fixed 110 above h and
// 20 on either side: ground 520 with h 230 puts the eaves at row 290 and the ridge at 180.
void schoolBuilding(Canvas& c, float x, float ground, float w, float h) {
    shape(c, Path::rect(x, ground - h, w, h), H("#ffccbc"), 3, 0.08f);
    shape(c, Path::polygon({{x - 20, ground - h}, {x + w / 2, ground - h - 110}, {x + w + 20, ground - h}}),
          H("#e53935"), 3);
    // This block overlaps the roof and carries the clock, so it has to follow the roof and precede
    // the clock. The name sign comes later still and covers its lower part.
    shape(c, Path::rect(x + w / 2 - 40, ground - h - 40, 80, 70), H("#ffccbc"), 2.5f);
    wallClock(c, x + w / 2, ground - h - 5, 24);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 4; ++k) {
            // The extra shifts open a gap in the middle for the door. With w = 340 the four
            // columns sit at x + 20, 80, 200 and 260, so the middle pair is 120 apart and the
            // others 60.
            float wx = x + 30 + k * (w - 60) / 4.f + (k >= 2 ? 30 : 0) - 10;
            if (k == 1 || k == 2) wx += (k == 1 ? -10 : 10);
            // Rows are a fixed 110 apart whatever h is, so the second one starts 140 below the
            // eaves. The building's height has to be chosen with that in mind.
            draw::window(c, wx, ground - h + 30 + r * 110.f, 70, 70);
        }
    shape(c, Path::roundRect(x + w / 2 - 45, ground - 130, 90, 130, 12), H("#8d6e63"), 3);
    c.fill(Path::rect(x + w / 2 - 2, ground - 126, 4, 126), H("#5d4037"));
    shape(c, Path::roundRect(x + w / 2 - 90, ground - h + 8, 180, 34, 10), H("#fff8e1"), 2);
    draw::label(c, "SCHOOL", x + w / 2, ground - h + 25, 22, H("#e53935"), 0);
}

// y is the shoulder of the pales: their tips rise 14 above it and their feet stand 60 below. The
// rails are filled after the pales and so run across the front of them.
void fence(Canvas& c, float y, float w, Color col) {
    for (float x = 10; x < w; x += 40)
        shape(c, Path::polygon({{x, y}, {x + 12, y - 14}, {x + 24, y}, {x + 24, y + 60}, {x, y + 60}}), col,
              2);
    c.fill(Path::rect(0, y + 14, w, 8), col.darker(0.1f));
    c.fill(Path::rect(0, y + 40, w, 8), col.darker(0.1f));
}

void tree(Canvas& c, float x, float ground, float h, Color leaf) {
    draw::leafyTree(c, x, ground, h, leaf);
}

void snowCaps(Canvas& c, float y, float w) {
    for (float x = 0; x < w; x += 60)
        c.fill(Path::ellipse(x + 30, y, 40, 10), Color::rgb(255, 255, 255, 230));
}

void bookshelf(Canvas& c, float x, float y, float w, float h) {
    shape(c, Path::rect(x, y, w, h), H("#a1887f"), 3);
    // Seeding from the position makes a shelf look the same on every run, while shelves at
    // different places get different books. Moving a shelf therefore also reshuffles it.
    draw::Rng rng(uint32_t(x * 13 + y));
    const char* cols[] = {"#e53935", "#1e88e5", "#43a047", "#fdd835", "#8e24aa", "#ff7043"};
    // One row per full 70 of height: 154 gives two rows and 330 gives four. Below 70 there are
    // none and just the empty case is drawn.
    int rows = int(h / 70);
    for (int r = 0; r < rows; ++r) {
        float sy = y + 10 + r * (h - 20) / rows;
        float sh = (h - 20) / rows - 8;
        c.fill(Path::rect(x + 8, sy, w - 16, sh), H("#6d4c41"));
        // A book may start only while more than 22 is left to the right edge. As the widest is 18,
        // even the last one ends inside the case.
        for (float bx = x + 12; bx < x + w - 22;) {
            float bw = rng.range(10, 18);
            float bh = sh * rng.range(0.7f, 0.95f);
            // Books stand on the shelf: the top is found by taking the book's height off the
            // bottom of the row, sy + sh, so the uneven heights show at the top.
            flat(c, Path::rect(bx, sy + sh - bh, bw, bh), H(cols[rng.pick(6)]), 1);
            bx += bw + 2;
        }
        c.fill(Path::rect(x + 6, sy + sh, w - 12, 6), H("#8d6e63"));
    }
}
} // namespace

// ---- shell -----------------------------------------------------------------

KIT_RECIPE(splash) {
    float w = float(c.width()), h = float(c.height());
    sky(c, h, H("#7fd3ff"), H("#d8f3ff"));
    draw::sun(c, 120, 110, 54);
    draw::cloud(c, 330, 110, 1.2f);
    draw::cloud(c, 860, 80, 1.0f);
    hills(c, 470, H("#8bd46e"), 60, 0.5f, w);
    hills(c, 540, H("#6cc04a"), 40, 2.0f, w);
    schoolBuilding(c, 400, 520, 340, 230);
    tree(c, 220, 540, 220, H("#4caf50"));
    tree(c, 930, 540, 240, H("#66bb6a"));
    shape(c, Path::roundRect(w / 2 - 260, 40, 520, 110, 55), H("#ffffff"), 3, 0.05f);
    // The job's caption wins; the built-in title is used only when the caption is empty.
    draw::label(c, j.caption.empty() ? "School Day" : j.caption, w / 2, 95, 64, H("#ff7043"), 5,
                H("#ffffff"));
    obj::boxed(c, 90, 470, 120, 120, [&] { obj::schoolItem(c, 1); });
    // Mirrors the box on the left: it is 120 wide, so starting at w - 210 leaves the same margin
    // of 90 on this side.
    obj::boxed(c, w - 210, 470, 120, 120, [&] { obj::schoolItem(c, 3); });
}

KIT_RECIPE(school_outside) {
    float w = float(c.width()), h = float(c.height());
    sky(c, h, H("#9fc8ee"), H("#e3f1ff"));
    draw::cloud(c, 200, 90, 1.1f);
    draw::cloud(c, 980, 120, 1.3f);
    hills(c, 400, H("#dfe9f3"), 50, 1.0f, w);
    c.fill(Path::rect(0, 470, w, h - 470), Paint::linear({0, 470}, {0, h}, H("#ffffff"), H("#e3ecf5")));
    schoolBuilding(c, 380, 480, 380, 250);
    snowCaps(c, 480 - 250, w * 0);
    // Snow lying along the roof edges. The outer points are the roof corners that schoolBuilding
    // works out from x 380, ground 480, w 380 and h 250: (360, 230), (570, 120) and (780, 230).
    // Change the building and these must change too.
    c.fill(Path::polygon({{360, 230}, {570, 120}, {780, 230}, {760, 236}, {570, 130}, {380, 236}}),
           Color::rgb(255, 255, 255, 240));
    for (float x : {90.f, 1040.f}) {
        c.fill(Path::polygon({{x, 200}, {x - 70, 420}, {x + 70, 420}}), H("#2e7d32"));
        c.fill(Path::polygon({{x, 160}, {x - 55, 320}, {x + 55, 320}}), H("#388e3c"));
        c.fill(Path::polygon({{x, 160}, {x - 30, 230}, {x + 30, 230}}), Color::rgb(255, 255, 255, 230));
        c.fill(Path::rect(x - 10, 420, 20, 50), H("#6d4c41"));
    }
    // A snowman by the path.
    shape(c, Path::circle(860, 520, 50), H("#ffffff"), 2.5f, 0.05f);
    // The head reaches down to row 476 and the body up to 470, so they overlap a little; the scarf
    // at rows 462 to 474 is drawn afterwards to cover the join.
    shape(c, Path::circle(860, 440, 36), H("#ffffff"), 2.5f, 0.05f);
    c.fill(Path::polygon({{860, 440}, {900, 446}, {860, 452}}), H("#ff7043"));
    c.fill(Path::circle(848, 430, 4), H("#263238"));
    c.fill(Path::circle(872, 430, 4), H("#263238"));
    c.fill(Path::rect(820, 462, 80, 12), H("#e53935"));
    // A fixed seed keeps the snowfall identical from run to run. Flake centres stay above row 460,
    // clear of the white ground that starts at 470.
    draw::Rng rng(7);
    for (int i = 0; i < 90; ++i)
        c.fill(Path::circle(rng.range(0, w), rng.range(0, 460), rng.range(1.5f, 4)),
               Color::rgb(255, 255, 255, 200));
}

KIT_RECIPE(map_part) {
    // One panorama 3408 wide, drawn in world coordinates and cut into thirds.
    int part = j.i();
    float w = float(c.width()), h = float(c.height());
    // Moves the wanted third into view: part 1 shifts by nothing, part 2 by -w and part 3 by -2w.
    // From here on all coordinates are panorama coordinates, and what lies outside this third
    // falls off the canvas.
    c.translate(-(part - 1) * w, 0);
    float W = 3 * w;
    // The sky spans the whole panorama, not just the first third.
    c.fill(Path::rect(0, 0, W, h), Paint::linear({0, 0}, {0, h}, H("#8fd6ff"), H("#e6f7ff")));
    draw::sun(c, 2900, 100, 60);
    // The remainder of x by 70 serves as a repeatable height offset: the clouds at 300, 900 and
    // 1500 get 20, 60 and 30, with no random numbers needed.
    for (float x : {300.f, 900.f, 1500.f, 2200.f, 2700.f, 3200.f})
        draw::cloud(c, x, 70 + std::fmod(x, 70.f), 1.1f);
    hills(c, 230, H("#a5d6a7"), 70, 0.3f, W);
    hills(c, 330, H("#81c784"), 50, 1.7f, W);
    c.fill(Path::rect(0, 380, W, h - 380), Paint::linear({0, 380}, {0, h}, H("#8bd46e"), H("#6cbf4c")));
    // The path that leads past every phase: a sandy winding road.
    Path road;
    road.moveTo(0, 560);
    for (float x = 0; x <= W; x += 40) road.lineTo(x, 400 + 90 * std::sin(x / 260.f));
    // The same road is stroked twice. The wider, darker stroke shows 6 on either side of the
    // lighter one and forms the verge.
    c.stroke(road, 56, H("#e0c48a"));
    c.stroke(road, 44, H("#f3dcaa"));
    // Every part draws all trees and flowers from the same seed, even those out of view, so that
    // one cut by a seam continues in the next picture. Skipping the invisible ones before taking
    // their random numbers would break the match.
    draw::Rng rng(42);
    for (int i = 0; i < 26; ++i)
        tree(c, rng.range(0, W), rng.range(300, 380), rng.range(110, 170),
             H("#4caf50").mix(H("#81c784"), rng.uni()));
    for (int i = 0; i < 60; ++i)
        draw::flower(c, rng.range(0, W), rng.range(470, 630), rng.range(6, 10),
                     H("#ff80ab").mix(H("#fff176"), rng.uni()));
    // The school at the left end and the sports fields at the right.
    schoolBuilding(c, 60, 320, 260, 180);
    // The pitch at 2480 to 2900 lies wholly in the third part, which starts at 2272. Its markings
    // share the centre (2690, 380), so all four shapes have to be moved together.
    c.fill(Path::roundRect(2480, 300, 420, 160, 40), H("#4caf50"));
    c.stroke(Path::roundRect(2500, 315, 380, 130, 30), 4, Color::rgb(255, 255, 255, 220));
    c.stroke(line(2690, 315, 2690, 445), 4, Color::rgb(255, 255, 255, 220));
    c.stroke(Path::circle(2690, 380, 30), 4, Color::rgb(255, 255, 255, 220));
}

KIT_RECIPE(map_overlay) {
    // Bunting strung across the sky above the icon rows; birds; nothing below.
    float w = float(c.width());
    const char* cols[] = {"#e53935", "#fdd835", "#1e88e5", "#43a047", "#ab47bc", "#ff7043"};
    for (int s = 0; s < 2; ++s) {
        // Each string takes half the width less 10 at either end: on 1136 they run from 10 to 558
        // and from 578 to 1126.
        float x0 = s * w / 2 + 10, x1 = x0 + w / 2 - 20, y0 = 30;
        Path rope;
        rope.moveTo(x0, y0).quadTo((x0 + x1) / 2, y0 + 60, x1, y0);
        c.stroke(rope, 3, H("#8d6e63"));
        // Starts at 1 and stops before 12 so that no flag hangs on the two ends of the rope.
        for (int i = 1; i < 12; ++i) {
            float t = i / 12.f;
            float x = x0 + (x1 - x0) * t;
            // The rope's own curve: a quadratic whose control point is 60 lower sags by 2t(1 - t)
            // * 60. At t = 0.5 that is 30, so the middle flag hangs from row 60. Change the
            // control point and this 120 must change with it.
            float y = y0 + 120 * t * (1 - t) * 1.0f;
            flat(c, Path::polygon({{x - 14, y}, {x + 14, y}, {x, y + 30}}), H(cols[(i + s) % 6]), 1.5f);
        }
    }
    for (int i = 0; i < 4; ++i) {
        float x = 200.f + i * 260, y = 110.f + (i % 2) * 24;
        c.stroke(Path().moveTo(x - 14, y).quadTo(x - 7, y - 8, x, y).quadTo(x + 7, y - 8, x + 14, y), 3,
                 H("#546e7a"));
    }
}

KIT_RECIPE(finale_room) {
    float w = float(c.width());
    room(c, 400, H("#ffe0b2"), H("#d7a86e"));
    // Garland and frames where the four paintings hang.
    Path garland;
    garland.moveTo(0, 20).quadTo(w / 2, 90, w, 20);
    c.stroke(garland, 4, H("#43a047"));
    for (int i = 1; i < 16; ++i) {
        float t = i / 16.f;
        // Follows the garland in the same way: its control point lies 70 below the ends, hence 140
        // * t * (1 - t), which puts the middle flower at row 55.
        draw::flower(c, w * t, 20 + 140 * t * (1 - t) * 1.0f, 9, (i % 2) ? H("#ff80ab") : H("#fff176"));
    }
    // Each entry is an [x, y] pair in design points giving a frame's centre. Without the key the
    // list is empty and no frames are drawn; params itself must be a JSON object, because value()
    // throws on other types.
    for (const auto& f : j.params.value("frames", nlohmann::json::array())) {
        float cx = f[0], cy = Y(f[1]);
        shape(c, Path::roundRect(cx - 96, cy - 62, 192, 124, 8), H("#ffb74d"), 3);
        c.fill(Path::roundRect(cx - 86, cy - 52, 172, 104, 4), H("#fffdf6"));
    }
    draw::window(c, 30, 190, 130, 150);
    draw::window(c, w - 160, 190, 130, 150);
    // Title and posters in one row under the paintings, above the heads and
    // the raised hands of the pupils standing below.
    poster(c, 196, 146, 108, 58, H("#42a5f5"), "Well done!");
    // Placed as far from the right edge as its partner is from the left: 108 wide, it ends 196
    // before w.
    poster(c, w - 304, 146, 108, 58, H("#ef5350"), "Hooray!");
    shape(c, Path::roundRect(w / 2 - 200, 148, 400, 54, 27), H("#ab47bc"), 3);
    draw::label(c, "Our School Day", w / 2, 175, 32, H("#ffffff"), 3, H("#6a1b9a"));
}

// ---- phase 1 & 4 classroom ----------------------------------------------------

KIT_RECIPE(classroom) {
    float w = float(c.width());
    float horizon = Y(350);
    room(c, horizon, H("#b3e5fc"), H("#e0b07a"));
    auto bd = j.params.value("board", nlohmann::json::array({574, 522}));
    // Chooses between two quite different walls for the same room. A job that leaves the flag out
    // gets the one without toy shelves.
    bool shelves = j.params.value("shelf", false);
    if (shelves) {
        // Phase 1: the board over the middle and the toy shelves on the right.
        blackboard(c, 380, Y(615), 390, 615 - 470);
        // Lower shelf along 716..1100 and the upper cabinet 830..1100 (design).
        shape(c, Path::rect(712, Y(472), 392, 472 - 356), H("#ffcc80"), 3, 0.1f);
        c.fill(Path::rect(722, Y(462), 372, 462 - 380), H("#ffe0b2").darker(0.12f));
        c.fill(Path::rect(712, Y(380), 392, 12), H("#d7a86e"));
        // Its lower edge, design 468, lies 4 below the top of the lower shelf at 472, so the two
        // pieces join without a strip of wall showing between them.
        shape(c, Path::rect(826, Y(585), 278, 585 - 468), H("#ffcc80"), 3, 0.1f);
        c.fill(Path::rect(836, Y(575), 258, 575 - 462), H("#ffe0b2").darker(0.12f));
        c.fill(Path::rect(826, Y(460), 278, 12), H("#d7a86e"));
        draw::label(c, "TOYS", 965, Y(598), 22, H("#e65100"), 2, H("#ffffff"));
        draw::window(c, 40, Y(600), 150, 170);
        poster(c, 220, Y(590), 120, 90, H("#66bb6a"), "ABC");
        wallClock(c, 300, Y(445), 34);
        // The pupils' desks behind the four places they stand at when they
        // come in (design y 150 to 258: below the toys on the floor, above
        // the litter; clear of the teacher's table and the bin).
        for (float x : {160.f, 370.f, 772.f, 944.f}) {
            const float top = Y(258), front = Y(236), foot = Y(150);
            // The legs come before the table top and its front edge, which then cover their upper
            // ends. They run from row 404 to row 490.
            for (float lx : {x - 42, x + 34}) c.fill(Path::rect(lx, front, 8, foot - front), H("#546e7a"));
            shape(c, Path::polygon({{x - 44, top}, {x + 44, top}, {x + 50, front}, {x - 50, front}}),
                  H("#b0bec5"), 2.5f, 0.1f);
            shape(c, Path::rect(x - 50, front, 100, 16), H("#78909c"), 2.5f);
        }
    } else {
        // Phase 4: the thought bubbles float over the pupils (design y 420
        // to 530), so the board hangs above them right of the clock and the
        // bookshelf stands in the gap between the third and fourth bubble.
        blackboard(c, 664, Y(628), 236, 628 - 566);
        // Centred by hand on the board above: 664 + 236 / 2 = 782 across, and design 597 is
        // halfway between 628 and 566. Move both together.
        draw::label(c, "Puzzle time!", 782, Y(597), 32, H("#ffffff"), 0, Color{}, 220);
        draw::window(c, 60, Y(600), 160, 180);
        draw::window(c, w - 200, Y(600), 150, 180);
        bookshelf(c, 838, Y(516), 108, 516 - 362);
        poster(c, 70, Y(390), 120, 80, H("#ffa726"), "1 2 3");
    }
    (void)bd;
}

KIT_RECIPE(art_room) {
    float w = float(c.width());
    room(c, Y(330), H("#fff3c4"), H("#d7a86e"));
    // Paintings and an easel: an art lesson. The clock hangs top centre.
    const float xs[] = {40, 180, w - 290, w - 150};
    for (int i = 0; i < 4; ++i) {
        float x = xs[i];
        shape(c, Path::rect(x, 70, 110, 84), H("#ffb74d"), 2.5f);
        c.fill(Path::rect(x + 8, 78, 94, 68), H("#ffffff"));
        // Pictures 1 to 4 in order, each in a 70 x 64 box that stays inside the white sheet of 94
        // x 68.
        obj::boxed(c, x + 20, 80, 70, 64, [&] { obj::subject(c, i + 1, false); });
    }
    // In the gap between the heads of the two pupils on the left.
    poster(c, 212, 200, 150, 92, H("#ff7043"), "Art class");
    bookshelf(c, w - 220, 190, 180, 190);
}

KIT_RECIPE(music_room) {
    float w = float(c.width());
    room(c, Y(260), H("#e1bee7"), H("#c98b52"));
    for (int i = 0; i < 7; ++i) {
        float x = 80.f + i * 160, y = 60.f + (i % 2) * 40;
        c.fill(Path::ellipse(x, y + 30, 12, 9, -20), H("#7b1fa2"));
        c.stroke(line(x + 10, y + 28, x + 10, y), 3, H("#7b1fa2"));
        c.fill(Path::polygon({{x + 10, y}, {x + 26, y + 8}, {x + 10, y + 12}}), H("#7b1fa2"));
    }
    // Wall shelves for the guitar (409, 553) and the drum (816, 546).
    c.fill(Path::rect(300, Y(472), 220, 12), H("#8d6e63"));
    c.fill(Path::rect(726, Y(468), 180, 12), H("#8d6e63"));
    // The piano at the right: the room's repair rectangle (833, 132) 300 x 250.
    auto pr = j.params.value("piano", nlohmann::json::array({833, 132, 300, 250}));
    float px = pr[0], py = pr[1], pw = pr[2], ph = pr[3];
    // The rectangle's y is its lower edge in design points, so the upper row needs the height
    // added first: by default Y(132 + 250) = 258, and the lower row is Y(132) = 508.
    float top = Y(py + ph), bottom = Y(py);
    shape(c, Path::roundRect(px, top, pw, bottom - top, 14), H("#3e2723"), 3, 0.15f);
    c.fill(Path::rect(px + 14, top + 20, pw - 28, 60), H("#5d4037"));
    shape(c, Path::rect(px + 10, top + 100, pw - 20, 48), H("#fafafa"), 2, 0.05f);
    // Fourteen white keys, two octaves, share the width: with pw = 300 each is 20 wide. The lines
    // mark the left side of each key.
    for (int k = 0; k < 14; ++k)
        c.stroke(line(px + 10 + k * (pw - 20) / 14.f, top + 100, px + 10 + k * (pw - 20) / 14.f, top + 148),
                 1.5f, H("#bdbdbd"));
    // Counting from C, there is no black key after the third and seventh white key of an octave,
    // which is what the remainders 2 and 6 leave out. Stopping at 13 keeps one from hanging over
    // the right end.
    for (int k = 0; k < 13; ++k)
        if (k % 7 != 2 && k % 7 != 6)
            c.fill(Path::rect(px + 22 + k * (pw - 20) / 14.f, top + 100, 10, 28), H("#212121"));
    c.fill(Path::rect(px + 20, bottom - 10, 16, 10), H("#3e2723"));
    c.fill(Path::rect(px + pw - 36, bottom - 10, 16, 10), H("#3e2723"));
    poster(c, 560, 60, 150, 90, H("#ab47bc"), "Music");
    draw::window(c, 30, 40, 140, 160);
    (void)w;
}

// ---- phase 5 cafeteria ----------------------------------------------------------

KIT_RECIPE(cafeteria_back) {
    float w = float(c.width());
    room(c, 470, H("#fff9c4"), H("#bcaaa4"), false);
    // Menu board and kitchen tiles.
    for (float y = 240; y < 400; y += 40)
        for (float x = (int(y / 40) % 2) * 20.f; x < w; x += 40)
            c.stroke(Path::rect(x, y, 40, 40), 1.5f, H("#fff59d").darker(0.1f));
    // The board keeps left of the wish bubble (design x 630 and right).
    shape(c, Path::roundRect(236, 30, 380, 150, 14), H("#5d4037"), 3);
    c.fill(Path::roundRect(248, 42, 356, 126, 8), H("#37474f"));
    draw::label(c, "MENU", 426, 66, 30, H("#ffeb3b"), 0);
    draw::label(c, "Noodles  Chips  Pizza", 426, 108, 22, H("#ffffff"), 0, Color{}, 340);
    draw::label(c, "Juice  Water", 426, 140, 22, H("#ffffff"), 0, Color{}, 340);
    draw::window(c, 60, 40, 150, 150);
    draw::window(c, w - 210, 40, 150, 150);
    for (int i = 0; i < 5; ++i) c.fill(Path::roundRect(200.f + i * 150, 200, 60, 26, 10), H("#ffcc80"));
}

KIT_RECIPE(cafeteria_counter) {
    // The counter in front (transparent above it) with the chips tray and the
    // noodle pot drawn in, since their touch sprites are hidden.
    float w = float(c.width()), h = float(c.height());
    float top = Y(250);
    // Reaches 10 past the left, right and lower edges so that the outline there falls outside the
    // picture and only the top edge of the counter shows one.
    shape(c, Path::rect(-10, top, w + 20, h - top + 10), H("#4db6ac"), 3, 0.12f);
    c.fill(Path::rect(-10, top - 18, w + 20, 26), H("#e0f2f1"));
    c.fill(Path::rect(-10, top + 8, w + 20, 8), H("#00897b"));
    for (float x = 40; x < w; x += 160)
        c.fill(Path::roundRect(x, top + 60, 120, h - top - 100, 16), H("#26a69a"));
    // Turns a station's centre in design points into the upper left corner of its picture, with dx
    // and dy being half the picture's size. A missing key counts as (0, 0), which for these
    // stations gives (-90, 580), the lower left corner.
    auto at = [&](const char* key, float dx, float dy) {
        auto p = j.params.value(key, nlohmann::json::array({0, 0}));
        return Pt{p[0].get<float>() - dx, Y(p[1].get<float>()) - dy};
    };
    Pt ch = at("chips", 90, 60), nd = at("noodles", 90, 60);
    Canvas chips(180, 120), noodles(180, 120);
    // A copy of the job, so the station recipes get the same parameters and only the recipe name
    // differs. The name has to be set before each drawImage call, as that call works from sub.
    Job sub = j;
    sub.recipe = "chips_station";
    drawImage(sub, chips);
    sub.recipe = "noodle_station";
    drawImage(sub, noodles);
    c.drawCanvas(chips, ch.x, ch.y, 1);
    c.drawCanvas(noodles, nd.x, nd.y, 1);
}

KIT_RECIPE(kitchen) {
    float w = float(c.width()), h = float(c.height());
    room(c, 470, H("#ffe0b2"), H("#d7ccc8"), false);
    for (float y = 60; y < 400; y += 50)
        for (float x = (int(y / 50) % 2) * 25.f; x < w; x += 50)
            c.stroke(Path::rect(x, y, 50, 50), 1.5f, H("#ffcc80"));
    // The worktop the pizza is made on.
    shape(c, Path::rect(-10, 400, w + 20, h - 390), H("#a1887f"), 3, 0.1f);
    c.fill(Path::rect(-10, 392, w + 20, 22), H("#eeeeee"));
    draw::label(c, "Pizza kitchen", w / 2, 40, 36, H("#e65100"), 3, H("#ffffff"));
    // No tool column: each tool button brings its own card and takes it away.
}

// ---- phase 6, 7, 8, 9 ----------------------------------------------------------

KIT_RECIPE(dress_room) {
    float w = float(c.width());
    room(c, Y(150), H("#f8bbd0"), H("#ce93d8"), false);
    // A stage with curtains and a round rug for the pupil at (577, 125).
    c.fill(Path::ellipse(577, Y(120), 200, 46), H("#ffffff").alpha(0.7f));
    c.fill(Path::ellipse(577, Y(120), 170, 36), H("#f48fb1"));
    for (int s = 0; s < 2; ++s) {
        float x = s ? w - 150 : 0;
        Path cur;
        cur.moveTo(x, 0)
            .lineTo(x + 150, 0)
            .quadTo(x + (s ? 40 : 110), 300, x + (s ? 100 : 50), Y(140))
            .lineTo(x + (s ? 150 : 0), Y(140))
            .close();
        shape(c, cur, H("#e91e63"), 3, 0.15f);
    }
    // The pelmet is painted after the curtains to hide their upper ends. Its scallops are circles
    // centred on its lower edge in the same colour, so just their lower halves stand out.
    c.fill(Path::rect(0, 0, w, 40), H("#c2185b"));
    for (float x = 20; x < w; x += 60) c.fill(Path::circle(x, 40, 14), H("#c2185b"));
    // A mirror and a wardrobe behind.
    shape(c, Path::roundRect(420, 70, 300, 360, 150), H("#ffd54f"), 4);
    c.fill(Path::roundRect(440, 90, 260, 320, 130),
           Paint::linear({440, 90}, {700, 410}, H("#e1f5fe"), H("#b3e5fc")));
    c.fill(Path::polygon({{480, 130}, {520, 110}, {620, 380}, {590, 400}}), Color::rgb(255, 255, 255, 110));
}

KIT_RECIPE(bus_yard) {
    float w = float(c.width()), h = float(c.height());
    sky(c, h, H("#8fd6ff"), H("#e6f7ff"));
    draw::cloud(c, 250, 80, 1.1f);
    draw::cloud(c, 780, 60, 0.9f);
    draw::sun(c, 1030, 80, 44);
    schoolBuilding(c, 720, 300, 300, 150);
    tree(c, 130, 320, 200, H("#66bb6a"));
    // The ground must follow the building and the tree. With a height of 150 the school's second
    // window row starts at row 290 and would run on below its own ground line; the tarmac from 300
    // down covers that.
    c.fill(Path::rect(0, 300, w, h - 300), H("#9e9e9e"));
    c.fill(Path::rect(0, 300, w, 14), H("#bdbdbd"));
    for (float x = 0; x < w; x += 140) c.fill(Path::rect(x + 30, 560, 80, 12), H("#fff59d"));
    // Puddles from the wash and a hose on the ground.
    c.fill(Path::ellipse(300, 600, 140, 18), H("#81d4fa").alpha(0.6f));
    c.fill(Path::ellipse(900, 610, 120, 14), H("#81d4fa").alpha(0.6f));
    // The title up in the sky, clear of the tool column on the left.
    draw::label(c, "Bus wash", 500, 44, 34, H("#1565c0"), 3, H("#ffffff"));
}

KIT_RECIPE(hidden_room) {
    // A cosy playroom full of clutter; the ten objects are drawn in at their
    // places so the picture hides them among lookalike things.
    float w = float(c.width());
    room(c, Y(240), H("#c5e1a5"), H("#d7a86e"));
    draw::Rng rng(2024);
    bookshelf(c, 160, Y(600), 180, 330);
    bookshelf(c, 880, Y(600), 200, 330);
    draw::window(c, 430, 40, 270, 150);
    c.fill(Path::roundRect(380, Y(250), 380, 40, 12), H("#8d6e63"));
    shape(c, Path::roundRect(400, Y(330), 340, 90, 20), H("#ef5350"), 3);
    shape(c, Path::ellipse(570, Y(170), 330, 60), H("#ffcc80"), 2);
    for (int i = 0; i < 40; ++i) {
        // Loose toys stay on the floor: it starts at row 400, and their upper edges lie between
        // rows 420 and 620.
        float x = rng.range(60, w - 60), y = rng.range(Y(240) + 20, 620);
        Color col = H("#ffffff").mix(H("#ff8a65"), rng.uni());
        flat(c, Path::roundRect(x, y, rng.range(14, 30), rng.range(10, 22), 4), col.alpha(0.8f), 1.5f);
    }
    // Each object (its own sprite, 76 x 58, drawn over this picture) gets a
    // ring of clutter in its own colours: toys of other shapes, so the eye
    // has to look for the shape, while the object itself stays whole and
    // uncovered. Nothing is drawn within a margin of any object.
    std::vector<Pt> objects;
    for (const auto& o : j.params.value("objects", nlohmann::json::array()))
        objects.push_back({o[0].get<float>(), Y(o[1].get<float>())});
    // Tells whether a piece of half-size r may be placed at (x, y). 38 and 29 are half of an
    // object's 76 x 58 and 8 is the margin, so with r = 13 a piece must be at least 59 away
    // sideways or 50 up or down from each object. It must also stay more than 4 from the left,
    // right and top edges.
    auto clearOfObjects = [&](float x, float y, float r) {
        for (const Pt& o : objects)
            if (std::fabs(x - o.x) < 38 + r + 8 && std::fabs(y - o.y) < 29 + r + 8) return false;
        return x - r > 4 && x + r < w - 4 && y - r > 4;
    };
    for (size_t k = 0; k < objects.size(); ++k) {
        const Pt o = objects[k];
        c.fill(Path::ellipse(o.x, o.y + 22, 40, 8), Color::rgb(0, 0, 0, 30));
        // The object's own main colour, from its picture.
        Canvas item(76, 58);
        // The object's place in the list selects its picture, counted from 1, so the order of
        // "objects" in the job matters. It is drawn on a canvas of its own only to measure its
        // colour.
        obj::boxed(item, 1, 1, 74, 56, [&] { obj::hiddenItem(item, int(k) + 1); });
        double sr = 0, sg = 0, sb = 0, sa = 0;
        const auto& px = item.pixels();
        // Solid pixels, not the dark outline.
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i + 3] > 0.9f && px[i] + px[i + 1] + px[i + 2] > 0.9f * px[i + 3])
                sr += px[i], sg += px[i + 1], sb += px[i + 2], sa += px[i + 3];
        // With no pixel counted there is no colour to mix and the division below would be by zero.
        // Such an object keeps its shadow but gets no ring.
        if (sa <= 0) continue;
        const Color main{float(sr / sa), float(sg / sa), float(sb / sa), 1};
        for (int d = 0; d < 9; ++d) {
            // Nine pieces stand 40 degrees apart, and each object's ring is turned 23 degrees
            // further than the one before, so the rings don't look alike. No random numbers are
            // used: d and k alone decide everything.
            float a = (d * 40.f + k * 23.f) * kPi / 180.f;
            // Cycles through 1, 1.18 and 1.36 so that the pieces don't form a neat oval.
            float dist = 1.f + 0.18f * float(d % 3);
            float x = o.x + std::cos(a) * 74 * dist, y = o.y + std::sin(a) * 56 * dist;
            float r = 13 + float((d + k) % 3) * 3;
            // Pieces may also be dropped because of the ring's own object. For k = 2, d = 0 the
            // offset is about 51 across and 40 down, but r = 19 asks for 65 or 56, so that piece
            // is left out.
            if (!clearOfObjects(x, y, r)) continue;
            // Alternately lighter and darker than the measured colour, so the clutter blends with
            // the object without repeating its exact shade.
            Color col = d % 2 ? main.lighter(0.18f) : main.darker(0.12f);
            switch ((d + k) % 4) {
            case 0: // a ball
                shape(c, Path::circle(x, y, r), col, 2, 0.2f);
                break;
            case 1: // a block
                shape(c, Path::roundRect(x - r, y - r * 0.7f, r * 2, r * 1.4f, 4), col, 2, 0.15f);
                break;
            case 2: // a book lying flat
                shape(c, Path::rect(x - r, y - r * 0.5f, r * 2, r), col, 2, 0.1f);
                c.fill(Path::rect(x - r, y - r * 0.5f, r * 0.35f, r), col.darker(0.25f));
                break;
            default: // a cone
                shape(c,
                      Path::polygon({{x, y - r}, {x + r * 0.8f, y + r * 0.8f}, {x - r * 0.8f, y + r * 0.8f}}),
                      col, 2, 0.15f);
                break;
            }
        }
    }
}

KIT_RECIPE(exam_room) {
    float w = float(c.width());
    room(c, Y(330), H("#dcedc8"), H("#d7a86e"));
    // The board where the names and sums are written.
    auto b = j.params.value("board", nlohmann::json::array({380, 410, 400, 190}));
    // Given as x, lower edge, width and height in design points. The default covers design 410 to
    // 600, which is rows 40 to 230.
    float bx = b[0], by = b[1], bw = b[2], bh = b[3];
    blackboard(c, bx, Y(by + bh), bw, bh);
    draw::label(c, "Exam", bx + bw / 2, Y(by + bh) + 2, 22, H("#ffffff"), 2, H("#2e5e4e"));
    draw::window(c, 850, 40, 180, 200);
    poster(c, 60, 40, 130, 90, H("#5c6bc0"), "1+1=2");
    wallClock(c, 250, 70, 34);
    (void)w;
}

// ---- phase 10 laboratory --------------------------------------------------------

KIT_RECIPE(lab) {
    float w = float(c.width());
    room(c, Y(260), H("#b2ebf2"), H("#b0bec5"), false);
    // Shelves of flasks and a periodic-table poster.
    for (int s = 0; s < 2; ++s) {
        float y = 200.f + s * 110;
        c.fill(Path::rect(40, y, 260, 10), H("#78909c"));
        c.fill(Path::rect(w - 300, y, 260, 10), H("#78909c"));
        const char* cols[] = {"#ef5350", "#66bb6a", "#42a5f5", "#ffca28", "#ab47bc"};
        for (int k = 0; k < 5; ++k) {
            // The same flasks for the left and right shelves. Both bases lie 10 inside their
            // shelf, 50 against 40 and w - 290 against w - 300, so the two sides match.
            for (float base : {50.f, w - 290}) {
                float x = base + 10 + k * 50;
                shape(c,
                      Path::polygon({{x + 10, y - 60},
                                     {x + 24, y - 60},
                                     {x + 24, y - 36},
                                     {x + 34, y},
                                     {x, y},
                                     {x + 10, y - 36}}),
                      H("#e1f5fe"), 2);
                // The liquid's upper corners lie on the slanted glass: 14 above the base the sides
                // have moved in by about 4. A change to the flask's outline needs new numbers
                // here.
                c.fill(Path::polygon({{x + 4, y - 14}, {x + 30, y - 14}, {x + 34, y - 1}, {x, y - 1}}),
                       H(cols[(k + int(base)) % 5]));
            }
        }
    }
    // The sign: its title on top, the little table of elements under it.
    const Color sign = H("#26c6da");
    // The empty text keeps poster() from printing in the middle, where the coloured tiles go; the
    // title is drawn separately nearer the top.
    poster(c, 470, 40, 200, 120, sign, "");
    draw::label(c, "Science Lab", 570, 70, 28, sign.darker(0.2f), 0, H("#ffffff"), 184);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            c.fill(Path::roundRect(490.f + i * 27, 94.f + k * 17, 22, 13, 3),
                   H("#4dd0e1").lighter(0.3f * (i % 2)));
}

KIT_RECIPE(lab_floor) {
    float w = float(c.width()), h = float(c.height());
    // Ten rows above the lab's own horizon at Y(260), so this floor overlaps the edge between wall
    // and floor when it is laid over that room. Nothing above the line is painted.
    float top = Y(270);
    c.fill(Path::rect(0, top, w, h - top), Paint::linear({0, top}, {0, h}, H("#eceff1"), H("#cfd8dc")));
    for (float y = top; y < h; y += 46)
        for (float x = (int((y - top) / 46) % 2) * 46.f; x < w; x += 92)
            c.fill(Path::rect(x, y, 46, 46), H("#b0bec5").alpha(0.5f));
    c.fill(Path::rect(0, top, w, 6), H("#90a4ae"));
}

KIT_RECIPE(lab_floor_dirt) {
    // Muddy smears over the floor where the 38 check points lie, all on the
    // clean floor's own area (design y 270 down): that picture lies under
    // this one and hides whatever is left once the floor is swept.
    float w = float(c.width()), h = float(c.height());
    draw::Rng rng(99);
    c.save();
    // Smears are centred from row 380 down but may be tall enough to reach above 371, and the clip
    // cuts them there. It belongs between save() and restore() so that it doesn't outlast this
    // block.
    c.clip(Path::rect(0, Y(270) + 1, w, h));
    Color mud = H("#8d6e63");
    for (int i = 0; i < 70; ++i) {
        float x = rng.range(0, w), y = rng.range(Y(260), h - 10);
        c.fill(Path::ellipse(x, y, rng.range(30, 70), rng.range(12, 26), rng.range(-20, 20)),
               mud.alpha(rng.range(0.45f, 0.8f)));
    }
    for (int i = 0; i < 30; ++i) {
        float x = rng.range(0, w), y = rng.range(Y(250), h - 10);
        c.fill(Path::ellipse(x, y, 10, 6), H("#5d4037").alpha(0.7f));
        c.fill(Path::ellipse(x + 14, y - 8, 8, 5), H("#5d4037").alpha(0.7f));
    }
    c.restore();
}

// ---- phase 11 and 12 ------------------------------------------------------------

KIT_RECIPE(court) {
    float w = float(c.width()), h = float(c.height());
    sky(c, h, H("#90caf9"), H("#e3f2fd"));
    draw::cloud(c, 520, 80, 1.0f);
    draw::cloud(c, 900, 120, 1.2f);
    // Shoulders at 250 and pales 60 long put the feet at row 310, exactly where the court surface
    // begins.
    fence(c, 250, w, H("#a1887f"));
    tree(c, 700, 320, 200, H("#66bb6a"));
    tree(c, 1040, 320, 180, H("#81c784"));
    // Painted after the trees, whose ground line is at 320, so the court covers their lowest 10
    // rows and they seem to stand behind it.
    c.fill(Path::rect(0, 310, w, h - 310), Paint::linear({0, 310}, {0, h}, H("#ff8a65"), H("#f4511e")));
    c.stroke(line(0, 560, w, 560), 5, Color::rgb(255, 255, 255, 220));
    c.stroke(Path::ellipse(w * 0.75f, 470, 160, 50), 5, Color::rgb(255, 255, 255, 220));
    // Ends at (520, 560), on the straight line drawn across at row 560, so the two markings meet.
    c.stroke(Path().moveTo(0, 380).quadTo(420, 430, 520, 560), 5, Color::rgb(255, 255, 255, 220));
}

KIT_RECIPE(pitch) {
    float w = float(c.width()), h = float(c.height());
    sky(c, 220, H("#90caf9"), H("#e3f2fd"));
    // Stands with a happy crowd behind the goal.
    c.fill(Path::rect(0, 80, w, 150), H("#78909c"));
    draw::Rng rng(5);
    for (int r = 0; r < 4; ++r)
        for (float x = 10; x < w; x += 26) {
            Color col = H("#ffcc80").mix(H("#8d5a3b"), rng.uni());
            // Only the heads are shifted at random, by up to 4; the bodies keep the even spacing
            // of 26, which leaves the rows orderly.
            c.fill(Path::circle(x + rng.range(-4, 4), 100.f + r * 34, 9), col);
            c.fill(Path::roundRect(x - 10, 108.f + r * 34, 20, 14, 6),
                   H("#e53935").mix(H("#1e88e5"), rng.uni()));
        }
    // The grass has to come after the stands: it starts at 220, covering their last 10 rows and
    // the lower part of the front row's bodies.
    c.fill(Path::rect(0, 220, w, h - 220), Paint::linear({0, 220}, {0, h}, H("#7cc755"), H("#4caf50")));
    for (int i = 0; i < 8; ++i) c.fill(Path::rect(0, 220.f + i * 55, w, 27), Color::rgb(255, 255, 255, 18));
    // The sides spread from 300 in at row 310 to 120 in at the bottom edge, so the box seems to
    // widen towards the viewer. The smaller box below starts from the same far line.
    c.stroke(Path().moveTo(120, h).lineTo(300, Y(330)).lineTo(w - 300, Y(330)).lineTo(w - 120, h), 5,
             Color::rgb(255, 255, 255, 200));
    c.stroke(Path().moveTo(380, Y(330)).lineTo(360, Y(260)).lineTo(w - 360, Y(260)).lineTo(w - 380, Y(330)),
             5, Color::rgb(255, 255, 255, 200));
    c.fill(Path::circle(568, Y(159), 6), Color::rgb(255, 255, 255, 220));
}
