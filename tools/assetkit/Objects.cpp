/*
 * Draws small cartoon props from vector shapes, picked by name or number, with a fallback picture
 * for values that have no case. Nearly all of them use a board of 100 by 100 units, which boxed
 * fits into a real rectangle; material instead works in the width and height it is given. Shapes
 * are painted back to front, so the order of calls decides what covers what. Turns and clips sit
 * between save and restore, so they do not leak into the next shape. One drawer gathers its parts
 * in a list first, so that the same geometry can serve both a coloured picture and line art.
 */
#include "tools/assetkit/Objects.hpp"

#include "tools/assetkit/Draw.hpp"

#include <algorithm>
#include <cmath>

namespace kit::obj {

using draw::flat;
using draw::H;
using draw::kPi;
using draw::line;
using draw::shape;

// Scales by the shorter side and centres the board along the longer one, so drawings keep their
// proportions. For x 10, y 20, w 200, h 100 the scale is 1 and the origin moves to (60, 20). There
// is no clip: whatever f draws beyond 0 to 100 spills out of the box.
void boxed(Canvas& c, float x, float y, float w, float h, const std::function<void()>& f) {
    float s = std::min(w, h) / 100.f;
    c.save();
    c.translate(x + (w - 100 * s) / 2, y + (h - 100 * s) / 2);
    c.scale(s, s);
    f();
    c.restore();
}

// Recolours the whole canvas by its alpha, whatever the current transform or clip, so the item
// must already be drawn and be alone on it. Colour is stored multiplied by alpha: a pixel of alpha
// 0.5 with col.a 0.8 ends at alpha 0.4, and a full red channel becomes 0.4 too. Empty pixels stay
// empty.
void silhouette(Canvas& c, Color col) {
    auto& px = c.pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        float a = px[i + 3] * col.a;
        px[i] = col.r * a;
        px[i + 1] = col.g * a;
        px[i + 2] = col.b * a;
        px[i + 3] = a;
    }
}

// ---- tools ---------------------------------------------------------------

void tool(Canvas& c, const std::string& n) {
    // Names are compared exactly, and one that matches no branch gets the plain grey disc at the
    // end instead of an error.
    if (n == "screwdriver") {
        c.save();
        // With the origin at the board's centre, the upright tool can be laid out around (0, 0)
        // and turned about its own middle. Handle, shank and tip meet at y -6 and 38.
        c.translate(50, 50);
        c.rotate(-45);
        shape(c, Path::roundRect(-12, -46, 24, 40, 10), H("#e53935"), 2.5f);
        c.fill(Path::rect(-12, -30, 24, 5), H("#ffcdd2"));
        shape(c, Path::rect(-4, -6, 8, 44), H("#b0bec5"), 2);
        flat(c, Path::polygon({{-4, 38}, {4, 38}, {1.5f, 48}, {-1.5f, 48}}), H("#78909c"), 1.5f);
        c.restore();
    } else if (n == "string") {
        c.stroke(Path::circle(50, 50, 30), 5, H("#8d6e63"));
        // The radii are 12, 17, 22 and 27, so the windings stay inside the outer ring of radius
        // 30.
        for (int i = 0; i < 4; ++i) c.stroke(Path::circle(50, 50, 12.f + i * 5), 2.2f, H("#ffd54f"));
        c.stroke(Path().moveTo(80, 50).quadTo(92, 70, 84, 90), 2.5f, H("#ffd54f"));
        shape(c, Path::circle(50, 50, 8), H("#8d6e63"), 2);
    } else if (n == "screw") {
        shape(c, Path::polygon({{40, 40}, {60, 40}, {56, 88}, {50, 96}, {44, 88}}), H("#b0bec5"), 2);
        // Each thread line climbs 4 units to the right and sits 8 below the last. The head is
        // drawn afterwards and covers most of the first one.
        for (int i = 0; i < 5; ++i) c.stroke(line(40, 48.f + i * 8, 60, 44.f + i * 8), 2, H("#78909c"));
        shape(c, Path::ellipse(50, 34, 26, 14), H("#cfd8dc"), 2.5f);
        c.stroke(line(38, 34, 62, 34), 4, H("#607d8b"));
    } else if (n == "battery") {
        shape(c, Path::roundRect(30, 18, 40, 72, 8), H("#43a047"), 2.5f);
        c.fill(Path::rect(30, 60, 40, 30), H("#263238"));
        shape(c, Path::roundRect(42, 10, 16, 10, 3), H("#cfd8dc"), 2);
        draw::label(c, "+", 50, 38, 24, H("#ffffff"), 0);
        // The gloss takes the same outline as the body and comes last, so the highlight runs over
        // both colour halves and the plus sign.
        draw::gloss(c, Path::roundRect(30, 18, 40, 72, 8), 0.4f);
    } else if (n == "speaker") {
        shape(c, Path::circle(50, 50, 40), H("#546e7a"), 2.5f);
        shape(c, Path::circle(50, 50, 30), H("#90a4ae"), 2, 0.2f);
        c.save();
        // The bars are all 60 long, but the cone is round: at y 24 the circle of radius 30 is only
        // about 30 wide, so the clip trims that bar to roughly x 35 to 65.
        c.clip(Path::circle(50, 50, 30));
        for (int i = 0; i < 8; ++i) c.stroke(line(20, 24.f + i * 7, 80, 24.f + i * 7), 1.5f, H("#607d8b"));
        c.restore();
        shape(c, Path::circle(50, 50, 11), H("#37474f"), 2);
    } else if (n == "patch") {
        Path p = Path::roundRect(16, 26, 68, 48, 10);
        shape(c, p, H("#fff3e0"), 2.5f);
        for (int i = 0; i < 4; ++i) c.stroke(line(24.f + i * 16, 30, 24.f + i * 16, 70), 1.5f, H("#ffcc80"));
        c.stroke(Path::roundRect(22, 32, 56, 36, 6), 2, H("#e65100"));
    } else if (n == "rope") {
        // All four loops share one path that is stroked twice, dark at 7 and then light at 4,
        // which leaves a dark edge of 1.5 on each side. Stroking loop by loop would instead draw
        // dark edges across the loops already laid.
        Path coil;
        for (int i = 0; i < 4; ++i) coil.add(Path::ellipse(50, 30.f + i * 13, 30, 9));
        c.stroke(coil, 7, H("#8d6e63"));
        c.stroke(coil, 4, H("#d7b98c"));
        c.stroke(Path().moveTo(78, 70).quadTo(92, 86, 80, 96), 5, H("#d7b98c"));
    } else if (n == "key") {
        shape(c, Path::roundRect(42, 8, 16, 50, 6), H("#ffb300"), 2.5f);
        shape(c, Path::roundRect(20, 54, 60, 22, 10), H("#ffca28"), 2.5f);
        c.fill(Path::circle(50, 65, 5), H("#ff6f00"));
        shape(c, Path::rect(46, 76, 8, 18), H("#ffb300"), 2);
    } else if (n == "cloth") {
        Path p;
        p.moveTo(18, 30)
            .quadTo(50, 16, 82, 28)
            .quadTo(88, 60, 78, 80)
            .quadTo(48, 90, 20, 78)
            .quadTo(10, 54, 18, 30)
            .close();
        shape(c, p, H("#4fc3f7"), 2.5f);
        // The stripes run straight from x 10 to 90 and need the clip to follow the curved hem. The
        // sparkle waits until after restore, because it reaches past the cloth and would be cut.
        c.save();
        c.clip(p);
        for (int i = 0; i < 6; ++i) c.stroke(line(10, 20.f + i * 14, 90, 10.f + i * 14), 3, H("#b3e5fc"));
        c.restore();
        draw::sparkle(c, 76, 24, 12, H("#ffffff"));
    } else if (n == "panel" || n == "panel2") {
        // Both names share one drawing and differ only in the base colour; the inner plate is
        // derived from it, so changing the base recolours both.
        Color col = n == "panel" ? H("#8d6e63") : H("#6d4c41");
        shape(c, Path::roundRect(10, 28, 80, 44, 8), col, 2.5f);
        c.fill(Path::roundRect(18, 36, 64, 28, 5), col.lighter(0.25f));
        for (int i = 0; i < 4; ++i) c.fill(Path::circle(22.f + i * 19, 50, 3), H("#ffd54f"));
        draw::sparkle(c, 80, 26, 12, H("#fff59d"));
    } else if (n == "pin") {
        c.save();
        c.translate(50, 50);
        c.rotate(-20);
        shape(c, Path::roundRect(-46, -7, 18, 14, 6), H("#a1887f"), 2);
        shape(c, Path::roundRect(28, -7, 18, 14, 6), H("#a1887f"), 2);
        shape(c, Path::roundRect(-30, -13, 60, 26, 12), H("#d7a86e"), 2.5f);
        c.restore();
    } else if (n == "grater") {
        shape(c, Path::polygon({{30, 20}, {70, 20}, {80, 88}, {20, 88}}), H("#b0bec5"), 2.5f);
        // Each row moves one unit to the right: the holes are at x 38, 50, 62 in the first row and
        // 42, 54, 66 in the fifth.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                c.fill(Path::ellipse(38.f + k * 12 + r, 34.f + r * 11, 3.5f, 2), H("#455a64"));
        shape(c, Path::roundRect(38, 6, 24, 16, 6), H("#ff7043"), 2);
    } else if (n == "sauce") {
        shape(c, Path::roundRect(32, 30, 36, 62, 12), H("#e53935"), 2.5f);
        shape(c, Path::polygon({{42, 30}, {58, 30}, {54, 12}, {46, 12}}), H("#fafafa"), 2);
        c.fill(Path::circle(50, 8, 4), H("#e53935"));
        shape(c, Path::roundRect(36, 50, 28, 22, 5), H("#fff3e0"), 1.5f);
        draw::flat(c, Path::circle(50, 61, 7), H("#ef5350"), 1);
        draw::gloss(c, Path::roundRect(32, 30, 36, 62, 12));
    } else if (n == "veg") {
        shape(c, Path::ellipse(50, 68, 42, 22), H("#ffffff"), 2.5f);
        c.fill(Path::ellipse(50, 60, 36, 12), H("#e3f2fd"));
        shape(c, Path::circle(34, 52, 11), H("#e53935"), 2);
        shape(c, Path::circle(60, 48, 10), H("#43a047"), 2);
        shape(c, Path::ellipse(70, 58, 10, 7), H("#ffeb3b"), 2);
        shape(c, Path::circle(46, 44, 8), H("#8e24aa"), 2);
        c.fill(Path::circle(34, 52, 4), H("#ffcdd2"));
    } else if (n == "foam") {
        shape(c, Path::roundRect(24, 40, 52, 50, 12), H("#ffca28"), 2.5f);
        c.fill(Path::roundRect(24, 72, 52, 18, 8), H("#43a047"));
        // The bubbles are 11 apart with a radius of 9, so each overlaps the one before, and their
        // height alternates between y 32 and 26.
        for (int i = 0; i < 5; ++i) {
            float x = 28.f + i * 11, y = 32.f - (i % 2) * 6;
            shape(c, Path::circle(x, y, 9), H("#e1f5fe"), 1.5f, 0.05f);
        }
        c.fill(Path::circle(32, 56, 4), H("#ffe082"));
        c.fill(Path::circle(58, 62, 5), H("#ffe082"));
    } else if (n == "shower") {
        // The same curve is stroked at 9 and then 5, which gives the hose a dark rim of 2 on each
        // side. Both paths must stay identical for the rim to be even.
        c.stroke(Path().moveTo(20, 92).quadTo(10, 50, 40, 40), 9, H("#546e7a"));
        c.stroke(Path().moveTo(20, 92).quadTo(10, 50, 40, 40), 5, H("#90a4ae"));
        shape(c, Path::polygon({{36, 30}, {62, 22}, {80, 50}, {50, 60}}), H("#90caf9"), 2.5f);
        // Each streak starts 5 further left and 2 lower than the last and grows slightly, from
        // (80, 56)-(90, 72) to (60, 64)-(74, 84), following the slanted edge of the shower head.
        for (int i = 0; i < 5; ++i)
            c.stroke(line(80.f - i * 5, 56.f + i * 2, 90.f - i * 4, 72.f + i * 3), 3, H("#29b6f6"));
    } else if (n == "towel") {
        Path p;
        p.moveTo(14, 30).lineTo(86, 24).lineTo(84, 76).quadTo(50, 86, 16, 78).close();
        shape(c, p, H("#f06292"), 2.5f);
        // The bands span the full board width; the clip gives them the towel's slanted sides.
        c.save();
        c.clip(p);
        c.fill(Path::rect(0, 62, 100, 8), H("#ffffff"));
        c.fill(Path::rect(0, 40, 100, 4), H("#f8bbd0"));
        c.restore();
    } else {
        shape(c, Path::circle(50, 50, 36), H("#90a4ae"), 2.5f);
    }
}

// ---- things of the shadow game -------------------------------------------

void schoolItem(Canvas& c, int k) {
    // Numbers 1 to 9 have their own case; any other value, 0 included, draws the globe.
    switch (k) {
    case 1: // backpack
        shape(c, Path::roundRect(22, 24, 56, 68, 18), H("#1e88e5"), 2.5f);
        c.stroke(Path().moveTo(36, 26).quadTo(50, 4, 64, 26), 6, H("#1565c0"));
        shape(c, Path::roundRect(30, 58, 40, 28, 8), H("#42a5f5"), 2);
        c.fill(Path::rect(46, 58, 8, 6), H("#ffd54f"));
        break;
    case 2: // pencil
        c.save();
        // Laid out along the x axis around the centre, then tilted, so lengths can be read
        // straight off the x values.
        c.translate(50, 50);
        c.rotate(-40);
        shape(c, Path::rect(-36, -9, 56, 18), H("#ffca28"), 2.5f);
        flat(c, Path::polygon({{20, -9}, {40, 0}, {20, 9}}), H("#ffe0b2"), 2);
        // The lead must fit inside the wooden cone: at x 33 the cone is about 3.15 high on each
        // side of the axis, and the lead is 3.
        c.fill(Path::polygon({{33, -3}, {40, 0}, {33, 3}}), H("#37474f"));
        shape(c, Path::roundRect(-46, -9, 12, 18, 4), H("#f48fb1"), 2);
        c.fill(Path::rect(-36, -9, 5, 18), H("#b0bec5"));
        c.restore();
        break;
    case 3: // book
        shape(c, Path::roundRect(20, 16, 60, 72, 6), H("#e53935"), 2.5f);
        c.fill(Path::rect(20, 80, 60, 8), H("#fff8e1"));
        c.fill(Path::rect(26, 16, 6, 64), H("#b71c1c"));
        shape(c, Path::roundRect(40, 30, 30, 16, 4), H("#fff59d"), 1.5f);
        break;
    case 4: { // scissors
        shape(c, Path::polygon({{48, 54}, {58, 50}, {88, 12}, {80, 10}}), H("#cfd8dc"), 2);
        shape(c, Path::polygon({{52, 54}, {42, 50}, {12, 12}, {20, 10}}), H("#b0bec5"), 2);
        Path r1 = Path::circle(34, 76, 14), r2 = Path::circle(66, 76, 14);
        // The handles are stroked rings, not filled discs, so what lies behind shows through the
        // finger holes. The pivot comes last to sit on top of the crossing blades.
        c.stroke(r1, 8, H("#e53935"));
        c.stroke(r2, 8, H("#e53935"));
        c.fill(Path::circle(50, 52, 4), H("#455a64"));
        break;
    }
    case 5: // ruler
        c.save();
        c.translate(50, 50);
        c.rotate(-30);
        shape(c, Path::roundRect(-46, -12, 92, 24, 4), H("#aed581"), 2.5f);
        // Eleven ticks stand 8 apart from x -40 to 40. Even ones reach y 0 and odd ones stop at
        // -5, so long and short marks alternate and both ends are long.
        for (int i = 0; i < 11; ++i)
            c.stroke(line(-40.f + i * 8, -12, -40.f + i * 8, i % 2 ? -5.f : 0.f), 2, H("#33691e"));
        c.restore();
        break;
    case 6: // alarm clock
        shape(c, Path::circle(30, 22, 11), H("#ffb300"), 2);
        shape(c, Path::circle(70, 22, 11), H("#ffb300"), 2);
        // The bells are already down, so the case covers their lower parts and they seem to sit
        // behind it.
        shape(c, Path::circle(50, 54, 36), H("#ef5350"), 2.5f);
        shape(c, Path::circle(50, 54, 27), H("#ffffff"), 2, 0.05f);
        // Both hands start at the centre of the face. The long one points 18 units straight up and
        // the shorter one, about 14 units, down to the right, which reads as nearly four o'clock.
        c.stroke(line(50, 54, 50, 36), 4, H("#263238"));
        c.stroke(line(50, 54, 63, 60), 4, H("#263238"));
        c.stroke(line(30, 88, 36, 80), 5, H("#c62828"));
        c.stroke(line(70, 88, 64, 80), 5, H("#c62828"));
        break;
    case 7: { // paint palette
        Path p =
            Path::smooth({{14, 50}, {30, 18}, {66, 14}, {88, 38}, {82, 70}, {60, 74}, {52, 88}, {26, 84}});
        // The thumb hole joins the board's own path before shape is called, so it is treated as
        // part of the outline and not painted on as a disc.
        Path hole = Path::circle(62, 60, 7);
        p.add(hole, true);
        shape(c, p, H("#d7a86e"), 2.5f);
        // The colours and the two coordinate lists are matched by index, so a new dab needs an
        // entry in all three and a higher loop limit.
        const char* cols[] = {"#e53935", "#fdd835", "#1e88e5", "#43a047", "#8e24aa"};
        const float px[] = {32, 48, 66, 74, 30}, py[] = {34, 26, 30, 46, 58};
        for (int i = 0; i < 5; ++i) flat(c, Path::circle(px[i], py[i], 7), H(cols[i]), 1.5f);
        break;
    }
    case 8: // glue bottle
        shape(c, Path::roundRect(28, 36, 44, 56, 10), H("#fafafa"), 2.5f);
        shape(c, Path::polygon({{40, 36}, {60, 36}, {54, 14}, {46, 14}}), H("#ff7043"), 2);
        c.fill(Path::rect(47, 6, 6, 10), H("#ff7043"));
        shape(c, Path::roundRect(32, 50, 36, 26, 6), H("#4fc3f7"), 1.5f);
        draw::label(c, "GLUE", 50, 63, 10, H("#ffffff"), 0);
        break;
    case 9: // calculator
        shape(c, Path::roundRect(24, 10, 52, 80, 8), H("#5c6bc0"), 2.5f);
        shape(c, Path::roundRect(30, 16, 40, 18, 3), H("#c5e1a5"), 1.5f);
        // Keys are 10 by 9 with gaps of 3: columns start at x 31, 44, 57 and rows at y 40, 52, 64,
        // 76, so the last key ends at (67, 85), inside the body.
        for (int r = 0; r < 4; ++r)
            for (int k2 = 0; k2 < 3; ++k2)
                flat(c, Path::roundRect(31.f + k2 * 13, 40.f + r * 12, 10, 9, 2), H("#e8eaf6"), 1);
        break;
    default: // globe
        shape(c, Path::rect(46, 76, 8, 12), H("#8d6e63"), 2);
        shape(c, Path::roundRect(28, 86, 44, 8, 3), H("#6d4c41"), 2);
        c.stroke(Path().moveTo(22, 44).quadTo(24, 80, 60, 82), 4, H("#8d6e63"));
        shape(c, Path::circle(50, 44, 32), H("#29b6f6"), 2.5f);
        c.save();
        // The land shapes reach past the sphere, for instance at (78, 62), about 33 units from the
        // centre against a radius of 32. The clip trims them to the round edge.
        c.clip(Path::circle(50, 44, 32));
        flat(c, Path::smooth({{30, 24}, {48, 20}, {52, 36}, {40, 50}, {28, 42}}), H("#66bb6a"), 1);
        flat(c, Path::smooth({{58, 48}, {74, 44}, {78, 62}, {62, 70}}), H("#66bb6a"), 1);
        c.restore();
        break;
    }
}

// ---- fruit -----------------------------------------------------------------

Color juiceColor(int k) {
    // Numbering follows fruit, and entries 2, 5, 6 and 8 repeat the fill colours used there, so a
    // recolour belongs in both places. The number is clamped before use: 0 takes the first colour
    // and 12 the ninth, while fruit sends both to its default case.
    const char* cols[] = {"#ffd54f", "#ffa000", "#fff176", "#f0446a", "#8e44ad",
                          "#ff5252", "#ffe082", "#9ccc65", "#5c6bc0"};
    return H(cols[std::clamp(k, 1, 9) - 1]);
}

void fruit(Canvas& c, int k) {
    // The ninth fruit is the default case, so values outside 1 to 9 draw blueberries as well.
    switch (k) {
    case 1: // apple
        shape(c,
              Path::smooth({{50, 28}, {72, 22}, {88, 44}, {78, 80}, {50, 90}, {22, 80}, {12, 44}, {28, 22}}),
              H("#e53935"), 2.5f, 0.2f);
        c.stroke(Path().moveTo(50, 30).quadTo(52, 16, 58, 10), 4, H("#6d4c41"));
        flat(c, Path::ellipse(64, 16, 12, 6, -25), H("#66bb6a"), 1.5f);
        draw::gloss(c, Path::circle(38, 46, 16), 0.6f);
        break;
    case 2: // orange
        shape(c, Path::circle(50, 54, 36), H("#ffa000"), 2.5f, 0.2f);
        // The remainders scatter the pores without a random generator, so every run gives the same
        // picture. For i 1 the spot is at (37, 63); x stays within 34 to 67 and y within 40 to 69,
        // which keeps them on the skin.
        for (int i = 0; i < 10; ++i)
            c.fill(Path::circle(34.f + (i * 37) % 34, 40.f + (i * 23) % 30, 1.5f), H("#ff8f00"));
        flat(c, Path::ellipse(58, 18, 12, 6, -20), H("#66bb6a"), 1.5f);
        draw::gloss(c, Path::circle(40, 42, 16), 0.5f);
        break;
    case 3: { // banana
        Path b;
        b.moveTo(14, 40).quadTo(40, 90, 88, 58).quadTo(90, 50, 84, 50).quadTo(44, 70, 22, 34).close();
        shape(c, b, H("#ffeb3b"), 2.5f, 0.2f);
        c.fill(Path::circle(86, 54, 4), H("#5d4037"));
        c.fill(Path::rect(14, 30, 9, 10), H("#8d6e63"));
        break;
    }
    case 4: { // strawberry
        Path s;
        s.moveTo(50, 92).quadTo(14, 60, 20, 36).quadTo(50, 22, 80, 36).quadTo(86, 60, 50, 92).close();
        shape(c, s, H("#e53935"), 2.5f, 0.2f);
        // Seeds are scattered by remainders as well, with x from 30 to 69 and y from 44 to 79; i 2
        // lands at (48, 78). The leaves follow and cover the top of the berry.
        for (int i = 0; i < 14; ++i)
            c.fill(Path::ellipse(30.f + (i * 29) % 40, 44.f + (i * 17) % 36, 2, 3), H("#fff59d"));
        flat(c, Path::star(50, 30, 20, 8, 5), H("#43a047"), 1.5f);
        break;
    }
    case 5: // grapes
        // Rows hold 4, 3, 2 and 1 berries. Each row shifts by 7, half the spacing of 14, so the
        // bunch narrows evenly to a single berry at (51, 75), below the middle of the top row.
        for (int r = 0; r < 4; ++r)
            for (int k2 = 0; k2 < 4 - r; ++k2)
                shape(c, Path::circle(30.f + k2 * 14 + r * 7, 36.f + r * 13, 10), H("#8e44ad"), 1.8f, 0.2f);
        c.stroke(Path().moveTo(52, 26).quadTo(54, 14, 62, 8), 4, H("#6d4c41"));
        flat(c, Path::ellipse(66, 20, 13, 7, 20), H("#66bb6a"), 1.5f);
        break;
    case 6: { // watermelon slice
        // Angles are in degrees and y grows downwards, so 20 to 160 is the half below the centre.
        // The flesh has a radius 6 smaller and starts 2 degrees later, which leaves the green rind
        // showing.
        Path rind = Path::arcBand(50, 30, 0, 44, 20, 160);
        shape(c, rind, H("#43a047"), 2.5f);
        flat(c, Path::arcBand(50, 30, 0, 38, 22, 158), H("#ff5252"), 0);
        for (int i = 0; i < 6; ++i) {
            // The seeds sit on a radius of 24 at 40, 60 and so on up to 140 degrees, inside the
            // flesh; the first lands near (68, 45).
            float a = (40 + i * 20) * kPi / 180;
            c.fill(Path::ellipse(50 + std::cos(a) * 24, 30 + std::sin(a) * 24, 2.5f, 4), H("#212121"));
        }
        break;
    }
    case 7: // pineapple
        // The five leaves fan out from x 36 to 64 with tilts from -36 to 36 degrees. They come
        // before the body, which hides their lower ends.
        for (int i = 0; i < 5; ++i)
            flat(c, Path::ellipse(50.f + (i - 2) * 7, 22, 5, 16, float((i - 2) * 18)), H("#43a047"), 1.5f);
        shape(c, Path::ellipse(50, 62, 26, 32), H("#ffb300"), 2.5f, 0.2f);
        c.save();
        c.clip(Path::ellipse(50, 62, 26, 32));
        // The two sets of lines mirror each other about x 50 and cross into a diamond pattern.
        // They start and end well outside the oval, so the clip is what shapes them to the fruit.
        for (int i = -4; i < 6; ++i) {
            c.stroke(line(20.f + i * 12, 30, 60.f + i * 12, 96), 1.8f, H("#e65100"));
            c.stroke(line(80.f - i * 12, 30, 40.f - i * 12, 96), 1.8f, H("#e65100"));
        }
        c.restore();
        break;
    case 8: // kiwi
        shape(c, Path::circle(50, 52, 38), H("#8d6e63"), 2.5f);
        c.fill(Path::circle(50, 52, 32), H("#9ccc65"));
        c.fill(Path::circle(50, 52, 12), H("#f1f8e9"));
        for (int i = 0; i < 12; ++i) {
            // Position needs radians and the ellipse's tilt needs degrees, so the same step
            // appears as kPi / 6 and as 30. A radius of 19 keeps the seeds between the pale core
            // of 12 and the flesh edge of 32.
            float a = i * kPi / 6;
            c.fill(Path::ellipse(50 + std::cos(a) * 19, 52 + std::sin(a) * 19, 2, 3.5f, i * 30.f),
                   H("#212121"));
        }
        break;
    default: // blueberries
        for (int i = 0; i < 5; ++i) {
            // i % 3 is the column and i / 3 the row: three berries at x 30, 50, 70 on y 40, then
            // two at x 40 and 60 on y 64, in the gaps between them.
            float x = 30.f + (i % 3) * 20 + (i / 3) * 10, y = 40.f + (i / 3) * 24;
            shape(c, Path::circle(x, y, 15), H("#3949ab"), 2, 0.2f);
            c.fill(Path::star(x, y - 8, 5, 2, 5), H("#1a237e"));
        }
        break;
    }
}

// ---- hidden objects ----------------------------------------------------------

void hiddenItem(Canvas& c, int k) {
    // Ten pictures, with the kite as the default for 10 and for any number outside 1 to 9.
    switch (k) {
    case 1: // teddy
        shape(c, Path::circle(28, 24, 12), H("#a1887f"), 2);
        shape(c, Path::circle(72, 24, 12), H("#a1887f"), 2);
        shape(c, Path::ellipse(50, 72, 28, 24), H("#a1887f"), 2.5f);
        // The head follows the ears and the body so that it overlaps both, and the face must come
        // after it.
        shape(c, Path::circle(50, 40, 26), H("#bcaaa4"), 2.5f);
        c.fill(Path::ellipse(50, 48, 10, 7), H("#efebe9"));
        c.fill(Path::circle(50, 45, 3.5f), H("#3e2723"));
        c.fill(Path::circle(41, 35, 3), H("#3e2723"));
        c.fill(Path::circle(59, 35, 3), H("#3e2723"));
        break;
    case 2: // key
        c.stroke(Path::circle(28, 50, 16), 9, H("#ffb300"));
        shape(c, Path::rect(42, 45, 46, 10), H("#ffb300"), 2);
        shape(c, Path::rect(72, 55, 7, 12), H("#ffb300"), 1.5f);
        shape(c, Path::rect(82, 55, 6, 9), H("#ffb300"), 1.5f);
        break;
    case 3: // mug
        // The handle is a whole ring drawn first; the mug then covers its left part and leaves a
        // loop on the right.
        c.stroke(Path::ellipse(78, 52, 12, 16), 7, H("#e53935"));
        shape(c, Path::roundRect(20, 24, 56, 64, 10), H("#ef5350"), 2.5f);
        c.fill(Path::ellipse(48, 26, 26, 6), H("#6d4c41"));
        draw::flat(c, Path::star(48, 58, 12, 5, 5), H("#ffffff"), 0);
        break;
    case 4: // star
        shape(c, Path::star(50, 54, 44, 20, 5), H("#fdd835"), 2.5f, 0.2f);
        break;
    case 5: { // sneaker
        Path s;
        s.moveTo(14, 44).lineTo(46, 40).quadTo(60, 54, 86, 60).quadTo(92, 70, 86, 78).lineTo(12, 78).close();
        shape(c, s, H("#1e88e5"), 2.5f);
        flat(c, Path::roundRect(10, 74, 80, 10, 4), H("#ffffff"), 1.5f);
        for (int i = 0; i < 3; ++i) c.stroke(line(36.f + i * 8, 46, 42.f + i * 8, 54), 2.5f, H("#ffffff"));
        break;
    }
    case 6: // umbrella
        // With y growing downwards, 180 to 360 degrees is the upper half of the circle, so the
        // canopy opens downwards with its flat edge at y 50.
        shape(c, Path::arcBand(50, 50, 0, 42, 180, 360), H("#ab47bc"), 2.5f);
        c.stroke(Path().moveTo(50, 50).lineTo(50, 84).quadTo(50, 92, 42, 90), 5, H("#5d4037"));
        // The ribs run from the top to x 29, 50 and 71 on the rim. The values for i 0 and 4 would
        // be 8 and 92, the ends of the canopy itself, so they are left out.
        for (int i = 1; i < 4; ++i) c.stroke(line(50, 10, 8.f + i * 21, 50), 2, H("#7b1fa2"));
        break;
    case 7: { // beach ball
        Path b = Path::circle(50, 50, 40);
        shape(c, b, H("#ffffff"), 2.5f, 0.15f);
        c.save();
        c.clip(b);
        const char* cols[] = {"#e53935", "#fdd835", "#1e88e5"};
        // Three coloured wedges of 60 degrees start at 0, 120 and 240, and the white ball shows
        // between them. Their radius of 44 exceeds the ball's 40, so the clip sets the clean edge.
        for (int i = 0; i < 3; ++i)
            c.fill(Path::arcBand(50, 50, 0, 44, i * 120.f, i * 120.f + 60), H(cols[i]));
        c.restore();
        c.fill(Path::circle(50, 50, 8), H("#ffffff"));
        break;
    }
    case 8: // bell
        shape(c, Path::smooth({{50, 14}, {72, 30}, {76, 66}, {88, 78}, {12, 78}, {24, 66}, {28, 30}}),
              H("#ffca28"), 2.5f, 0.2f);
        shape(c, Path::circle(50, 84, 8), H("#ff8f00"), 2);
        shape(c, Path::circle(50, 12, 5), H("#ff8f00"), 1.5f);
        break;
    case 9: // crown
        shape(c, Path::polygon({{14, 78}, {14, 30}, {32, 52}, {50, 22}, {68, 52}, {86, 30}, {86, 78}}),
              H("#fdd835"), 2.5f, 0.2f);
        flat(c, Path::circle(50, 62, 7), H("#e53935"), 1.5f);
        flat(c, Path::circle(28, 64, 5), H("#1e88e5"), 1.5f);
        flat(c, Path::circle(72, 64, 5), H("#43a047"), 1.5f);
        break;
    default: // kite
        shape(c, Path::polygon({{50, 6}, {82, 40}, {50, 70}, {18, 40}}), H("#ff7043"), 2.5f);
        // Only two opposite quarters, upper right and lower left, are painted over, which leaves
        // the base colour in the other two.
        c.fill(Path::polygon({{50, 6}, {82, 40}, {50, 40}}), H("#ffca28"));
        c.fill(Path::polygon({{50, 40}, {50, 70}, {18, 40}}), H("#ffca28"));
        c.stroke(Path().moveTo(50, 70).quadTo(40, 84, 56, 96), 2.5f, H("#5d4037"));
        break;
    }
}

// ---- litter ------------------------------------------------------------------

void litter(Canvas& c, int k, bool lab) {
    // Lab litter uses the same small numbers moved up by 10, so k 3 is the juice box outside the
    // lab and the candy wrapper in it. Combinations without a case end up as crumpled paper.
    int kind = lab ? 10 + k : k;
    switch (kind) {
    case 1:
    case 11: { // crumpled paper
        Path p =
            Path::smooth({{20, 50}, {30, 24}, {54, 18}, {78, 28}, {84, 54}, {70, 80}, {42, 84}, {22, 72}});
        shape(c, p, H("#f5f5f5"), 2.5f, 0.2f);
        c.stroke(Path().moveTo(32, 40).lineTo(48, 52).lineTo(40, 66), 2, H("#bdbdbd"));
        c.stroke(Path().moveTo(56, 30).lineTo(60, 50).lineTo(74, 58), 2, H("#bdbdbd"));
        break;
    }
    case 2: { // banana peel: three flaps splayed around the pale fruit end
        // One flap is drawn three times around the shared point (50, 46). save and restore belong
        // inside the loop: without them the turns would add up and the later flaps would be
        // misplaced.
        for (float ang : {-55.f, 0.f, 55.f}) {
            c.save();
            c.translate(50, 46);
            c.rotate(ang);
            Path flap;
            flap.moveTo(-9, 0).quadTo(-14, 26, -4, 44).quadTo(2, 48, 6, 42).quadTo(12, 22, 9, 0).close();
            shape(c, flap, H("#fdd835"), 2, 0.15f);
            c.fill(Path::ellipse(1, 40, 4, 3), H("#8d6e63"));
            c.restore();
        }
        // Drawn after the flaps to cover the spot where their upper ends meet.
        shape(c, Path::ellipse(50, 40, 11, 15), H("#fff9c4"), 2, 0.08f);
        shape(c, Path::roundRect(45, 18, 10, 12, 3), H("#8d6e63"), 1.5f);
        break;
    }
    case 3: // juice box
        shape(c, Path::roundRect(28, 24, 40, 62, 5), H("#ff7043"), 2.5f);
        c.fill(Path::rect(28, 40, 40, 22), H("#ffffff"));
        flat(c, Path::circle(48, 51, 8), H("#ffa000"), 1);
        c.stroke(Path().moveTo(58, 24).lineTo(62, 8).lineTo(72, 6), 4, H("#29b6f6"));
        break;
    case 4: // paper plane
        // The two facets share the edge from (44, 74) to (90, 30); the greyer one makes that edge
        // look like a fold, so moving either end means changing both polygons.
        flat(c, Path::polygon({{10, 60}, {90, 30}, {44, 74}}), H("#ffffff"), 2);
        flat(c, Path::polygon({{44, 74}, {90, 30}, {52, 86}}), H("#e0e0e0"), 2);
        break;
    case 5: // apple core
        shape(c, Path::ellipse(50, 22, 18, 10), H("#e53935"), 2);
        shape(c, Path::ellipse(50, 80, 18, 10), H("#e53935"), 2);
        // The flesh comes after the two red caps and overlaps them, narrowing to x 42 to 58 in the
        // middle for the bitten look.
        shape(c,
              Path::smooth({{38, 26}, {50, 34}, {62, 26}, {58, 52}, {62, 76}, {50, 70}, {38, 76}, {42, 52}}),
              H("#fff9c4"), 2);
        c.fill(Path::ellipse(48, 50, 2, 4), H("#4e342e"));
        c.fill(Path::ellipse(54, 56, 2, 4), H("#4e342e"));
        c.stroke(line(50, 12, 52, 4), 3, H("#6d4c41"));
        break;
    case 12: // soda can
        c.save();
        c.translate(50, 54);
        // The can is laid out upright around the origin and tipped as a whole, so its stripe and
        // lid stay aligned with the body.
        c.rotate(70);
        shape(c, Path::roundRect(-20, -34, 40, 68, 8), H("#e53935"), 2.5f);
        c.fill(Path::rect(-20, -10, 40, 14), H("#ffffff"));
        c.fill(Path::ellipse(0, -32, 18, 5), H("#cfd8dc"));
        c.restore();
        break;
    case 13: // candy wrapper
        // The twisted ends point inwards to x 30 and 70, and the sweet, which spans 26 to 74, is
        // drawn later to hide those points.
        flat(c, Path::polygon({{10, 36}, {30, 50}, {10, 64}}), H("#ab47bc"), 2);
        flat(c, Path::polygon({{90, 36}, {70, 50}, {90, 64}}), H("#ab47bc"), 2);
        shape(c, Path::ellipse(50, 50, 24, 16), H("#ce93d8"), 2.5f);
        c.stroke(line(38, 42, 60, 58), 3, H("#ffffff"));
        break;
    case 14: // paper cup
        shape(c, Path::polygon({{26, 30}, {74, 30}, {66, 88}, {34, 88}}), H("#ffffff"), 2.5f);
        c.fill(Path::rect(26, 44, 48, 10), H("#4fc3f7"));
        c.fill(Path::ellipse(50, 30, 24, 6), H("#e0e0e0"));
        break;
    case 15: // plastic bottle
        c.save();
        c.translate(50, 54);
        c.rotate(-60);
        shape(c, Path::roundRect(-14, -26, 28, 62, 10), H("#b3e5fc"), 2.5f);
        shape(c, Path::roundRect(-8, -40, 16, 16, 4), H("#1e88e5"), 2);
        c.fill(Path::rect(-14, 0, 28, 14), H("#4fc3f7"));
        c.restore();
        break;
    case 16: // banana peel (lab)
        // Reuses the peel by calling back with lab false, so kind becomes 2. That case and case 1,
        // used by the default, make no further call, so the recursion stops after one step.
        litter(c, 2, false);
        break;
    default:
        litter(c, 1, false);
        break;
    }
}

// ---- picture-book stickers -----------------------------------------------------

void sticker(Canvas& c, int k) {
    // Sticker 6 is the default, so any number outside 1 to 5 also gives the rocket.
    switch (k) {
    case 1: // cat
        flat(c, Path::polygon({{24, 30}, {30, 6}, {44, 24}}), H("#ffa726"), 2);
        flat(c, Path::polygon({{76, 30}, {70, 6}, {56, 24}}), H("#ffa726"), 2);
        shape(c, Path::ellipse(50, 74, 26, 22), H("#ffa726"), 2.5f);
        shape(c, Path::circle(50, 40, 26), H("#ffb74d"), 2.5f);
        c.fill(Path::circle(41, 38, 3.5f), H("#3e2723"));
        c.fill(Path::circle(59, 38, 3.5f), H("#3e2723"));
        c.fill(Path::polygon({{46, 47}, {54, 47}, {50, 52}}), H("#e91e63"));
        c.stroke(line(28, 50, 40, 50), 1.5f, H("#5d4037"));
        c.stroke(line(60, 50, 72, 50), 1.5f, H("#5d4037"));
        break;
    case 2:
        draw::sun(c, 50, 50, 26);
        break;
    case 3:
        draw::leafyTree(c, 50, 96, 92, H("#66bb6a"));
        break;
    case 4: // boat
        shape(c, Path::polygon({{10, 64}, {90, 64}, {74, 86}, {26, 86}}), H("#e53935"), 2.5f);
        // The mast is 4 wide, covering x 48 to 52, and the sails start exactly at those edges. A
        // change of its width has to move both sails.
        c.stroke(line(50, 64, 50, 12), 4, H("#6d4c41"));
        flat(c, Path::polygon({{52, 14}, {84, 56}, {52, 56}}), H("#ffffff"), 2);
        flat(c, Path::polygon({{48, 22}, {22, 56}, {48, 56}}), H("#fdd835"), 2);
        break;
    case 5: // bird
        shape(c, Path::ellipse(48, 56, 32, 24), H("#29b6f6"), 2.5f);
        shape(c, Path::circle(72, 38, 16), H("#4fc3f7"), 2.5f);
        flat(c, Path::polygon({{86, 36}, {98, 42}, {86, 46}}), H("#ffa000"), 1.5f);
        flat(c, Path::ellipse(40, 52, 16, 10, -20), H("#0288d1"), 1.5f);
        c.fill(Path::circle(75, 34, 3.5f), H("#212121"));
        break;
    default: // rocket
        shape(c, Path::smooth({{50, 6}, {66, 30}, {64, 74}, {36, 74}, {34, 30}}), H("#eceff1"), 2.5f);
        flat(c, Path::polygon({{36, 58}, {20, 84}, {38, 74}}), H("#e53935"), 2);
        flat(c, Path::polygon({{64, 58}, {80, 84}, {62, 74}}), H("#e53935"), 2);
        flat(c, Path::circle(50, 40, 9), H("#4fc3f7"), 2);
        flat(c, Path::polygon({{40, 76}, {60, 76}, {50, 96}}), H("#ffa000"), 1.5f);
        break;
    }
}

// ---- drawing subjects ----------------------------------------------------------

void subject(Canvas& c, int k, bool lineArt, float lw) {
    // Each part: a path and its colour. Line art strokes them all in black.
    struct Part {
        Path p;
        Color col;
        // Marks a tiny detail such as a pupil or door knob: it is filled solid in line art, where
        // an outline alone would be wrong for its size, and gets no outline in colour.
        bool dot = false;
    };
    std::vector<Part> parts;
    // The order of calls is the paint order of the coloured picture, so details must be added
    // after the part they lie on.
    auto add = [&](Path p, const char* col, bool dot = false) {
        parts.push_back({std::move(p), H(col), dot});
    };
    switch (k) {
    case 1: // house
        add(Path::rect(20, 46, 60, 46), "#ffcc80");
        add(Path::polygon({{12, 48}, {50, 14}, {88, 48}}), "#e53935");
        add(Path::rect(64, 18, 10, 20), "#8d6e63");
        add(Path::roundRect(42, 64, 16, 28, 3), "#8d6e63");
        add(Path::rect(26, 56, 12, 12), "#81d4fa");
        add(Path::rect(62, 56, 12, 12), "#81d4fa");
        add(Path::circle(54, 78, 1.6f), "#3e2723", true);
        break;
    case 2: // car
        add(Path::roundRect(8, 50, 84, 26, 10), "#1e88e5");
        add(Path::polygon({{24, 50}, {34, 30}, {68, 30}, {80, 50}}), "#42a5f5");
        add(Path::polygon({{30, 48}, {37, 34}, {49, 34}, {49, 48}}), "#b3e5fc");
        add(Path::polygon({{53, 48}, {53, 34}, {66, 34}, {74, 48}}), "#b3e5fc");
        add(Path::circle(28, 78, 11), "#37474f");
        add(Path::circle(72, 78, 11), "#37474f");
        add(Path::circle(28, 78, 4), "#cfd8dc");
        add(Path::circle(72, 78, 4), "#cfd8dc");
        add(Path::roundRect(84, 56, 8, 6, 2), "#fff59d");
        break;
    case 3: { // flower in a pot
        for (int i = 0; i < 6; ++i) {
            // Six petals stand 60 degrees apart on a radius of 15 around (50, 30). The yellow
            // middle is added after them to cover their inner ends.
            float a = i * kPi / 3;
            add(Path::ellipse(50 + std::cos(a) * 15, 30 + std::sin(a) * 15, 9, 9), "#f06292");
        }
        add(Path::circle(50, 30, 8), "#ffd54f");
        add(Path::rect(48, 44, 4, 30), "#66bb6a");
        add(Path::ellipse(38, 60, 10, 5, -30), "#66bb6a");
        add(Path::ellipse(62, 56, 10, 5, 30), "#66bb6a");
        add(Path::polygon({{32, 74}, {68, 74}, {62, 96}, {38, 96}}), "#d7a86e");
        break;
    }
    case 4: // fish
        add(Path::ellipse(46, 52, 32, 22), "#ffa726");
        add(Path::polygon({{76, 52}, {96, 34}, {96, 70}}), "#ff7043");
        add(Path::polygon({{36, 32}, {52, 16}, {58, 32}}), "#ff7043");
        add(Path::ellipse(44, 56, 8, 6, 30), "#ffcc80");
        add(Path::circle(28, 46, 4.5f), "#ffffff");
        add(Path::circle(28, 46, 1.8f), "#212121", true);
        add(Path::circle(12, 24, 4), "#b3e5fc");
        add(Path::circle(18, 12, 3), "#b3e5fc");
        break;
    case 5: // butterfly
        add(Path::ellipse(30, 34, 20, 16, -30), "#ab47bc");
        add(Path::ellipse(70, 34, 20, 16, 30), "#ab47bc");
        add(Path::ellipse(32, 66, 15, 12, 30), "#4fc3f7");
        add(Path::ellipse(68, 66, 15, 12, -30), "#4fc3f7");
        add(Path::circle(28, 32, 6), "#ffeb3b");
        add(Path::circle(72, 32, 6), "#ffeb3b");
        add(Path::roundRect(46, 26, 8, 52, 4), "#5d4037");
        // The feelers are never closed, which is how the colour pass below tells them from shapes
        // to be filled. Closing them would turn them into brown slivers.
        add(Path().moveTo(48, 26).quadTo(40, 12, 34, 10), "#5d4037");
        add(Path().moveTo(52, 26).quadTo(60, 12, 66, 10), "#5d4037");
        break;
    default: // ice cream
        add(Path::polygon({{32, 52}, {68, 52}, {50, 96}}), "#d7a86e");
        add(Path::circle(38, 46, 15), "#f48fb1");
        add(Path::circle(62, 46, 15), "#fff59d");
        add(Path::circle(50, 30, 16), "#a5d6a7");
        add(Path::circle(50, 12, 6), "#e53935");
        add(Path().moveTo(38, 58).lineTo(58, 78), "#a1887f");
        add(Path().moveTo(62, 58).lineTo(42, 78), "#a1887f");
        break;
    }
    if (lineArt) {
        // Fully inked or untouched pixels only; lines stay closed at every scale.
        Color ink = Color::rgb(0, 0, 0);
        // Dividing by the scale gives the line its width in pixels: with lw 6 and a scale of 2 the
        // stroke is 3 board units, which is 6 pixels again. The scale must not be zero. Nothing
        // but dots is filled here, so outlines of parts that overlap, such as a car's wheels and
        // body, show through each other.
        float s = c.transform().meanScale();
        for (auto& pt : parts) {
            if (pt.dot)
                c.fillHard(pt.p, ink);
            else
                c.strokeHard(pt.p, lw / s, ink);
        }
        return;
    }
    for (auto& pt : parts) {
        // A single open contour is a loose line, like the feelers or the cone's cross lines, and
        // is stroked in its own colour. The size check comes first so that an empty path never has
        // its first contour read.
        if (pt.p.contours().size() == 1 && !pt.p.contours()[0].closed)
            c.stroke(pt.p, 4, pt.col);
        else
            shape(c, pt.p, pt.col, pt.dot ? 0.f : 2.f, 0.12f);
    }
}

// ---- materials -------------------------------------------------------------------

void material(Canvas& c, int k, float w, float h) {
    // The card is inset by 4 on each side, which leaves room for the border: its stroke is 4 wide
    // and centred on the edge, so it reaches 2 units outwards.
    Path card = Path::roundRect(4, 4, w - 8, h - 8, 14);
    // The seed depends on k alone, so a material looks the same on every run. Values are drawn in
    // sequence, so an extra draw in the middle changes all the later ones of that card.
    draw::Rng rng(uint32_t(k * 7919));
    c.save();
    // From here each case may fill the full w by h rectangle and let shapes run over the edge, as
    // the clip rounds the corners.
    c.clip(card);
    switch (k) {
    case 1: // wood
        c.fill(Path::rect(0, 0, w, h), H("#c98b52"));
        for (int i = 0; i < 7; ++i) {
            // Seven grain lines are spread by the card's height: at h 100 they start at y 10,
            // about 24, and so on to about 96. The random bend is at most 8 in the middle and 4 at
            // the right end.
            float y = 10.f + i * h / 7;
            c.stroke(Path().moveTo(0, y).quadTo(w / 2, y + rng.range(-8, 8), w, y + rng.range(-4, 4)), 2.5f,
                     H("#8d5a2b"));
        }
        c.stroke(Path::ellipse(w * 0.65f, h * 0.45f, 10, 6), 2.5f, H("#8d5a2b"));
        break;
    case 2: // metal
        c.fill(Path::rect(0, 0, w, h), Paint::linear({0, 0}, {w, h}, H("#eceff1"), H("#78909c")));
        for (int i = 0; i < 5; ++i)
            c.stroke(line(0, i * 22.f, w, i * 22.f - 10), 6, Color::rgb(255, 255, 255, 70));
        // Pairing two x values with two y values puts a rivet 14 units in from each corner,
        // whatever the card's size.
        for (float x : {14.f, w - 14}) {
            for (float y : {14.f, h - 14}) shape(c, Path::circle(x, y, 5), H("#b0bec5"), 1.5f);
        }
        break;
    case 3: // glass
        c.fill(Path::rect(0, 0, w, h), Paint::linear({0, 0}, {w, h}, H("#e1f5fe"), H("#81d4fa")));
        // The glints are given as fractions of the width, so they keep their slant and place on
        // any card; the wide one is more opaque than the narrow one.
        c.fill(Path::polygon({{w * 0.2f, 0}, {w * 0.4f, 0}, {w * 0.1f, h}, {0, h}}),
               Color::rgb(255, 255, 255, 150));
        c.fill(Path::polygon({{w * 0.55f, 0}, {w * 0.62f, 0}, {w * 0.35f, h}, {w * 0.28f, h}}),
               Color::rgb(255, 255, 255, 120));
        break;
    case 4: // stone
        c.fill(Path::rect(0, 0, w, h), H("#9e9e9e"));
        for (int i = 0; i < 14; ++i)
            shape(c,
                  Path::ellipse(rng.range(0, w), rng.range(0, h), rng.range(9, 18), rng.range(7, 13),
                                rng.range(0, 90)),
                  H("#bdbdbd").mix(H("#757575"), rng.uni()), 1.5f, 0.15f);
        break;
    case 5: // cloth
        c.fill(Path::rect(0, 0, w, h), H("#ef5350"));
        // The stripes are partly transparent, so the crossings get two layers and look lighter:
        // one layer is about 43 percent white, two about 68. That makes the checked weave without
        // drawing any squares.
        for (float x = 0; x < w; x += 16) c.fill(Path::rect(x, 0, 6, h), Color::rgb(255, 255, 255, 110));
        for (float y = 0; y < h; y += 16) c.fill(Path::rect(0, y, w, 6), Color::rgb(255, 255, 255, 110));
        break;
    case 6: // paper
        c.fill(Path::rect(0, 0, w, h), H("#fffdf5"));
        // The rules start at 22 to leave a head margin, then follow every 14: at h 100 they lie at
        // 22, 36, 50, 64, 78 and 92.
        for (float y = 22; y < h; y += 14) c.stroke(line(0, y, w, y), 1.5f, H("#90caf9"));
        c.stroke(line(22, 0, 22, h), 2, H("#ef9a9a"));
        break;
    case 7: // plastic bricks
        c.fill(Path::rect(0, 0, w, h), H("#fdd835"));
        // The studs have fixed places, x 22, 54, 86 and y 30, 68, and do not spread with the card
        // as the wood grain does.
        for (int i = 0; i < 3; ++i)
            for (int k2 = 0; k2 < 2; ++k2)
                shape(c, Path::circle(22.f + i * 32, 30.f + k2 * 38, 10), H("#fbc02d"), 1.5f, 0.25f);
        c.fill(Path::rect(0, 0, w, h * 0.2f), Color::rgb(255, 255, 255, 80));
        break;
    default: // rubber
        c.fill(Path::rect(0, 0, w, h), H("#424242"));
        // Starting at -h lets lines that begin left of the card lean into it; starting at 0 would
        // leave the upper left corner bare. Each step draws a dark line and a lighter one that is
        // h / 2 further right.
        for (float x = -h; x < w; x += 18) {
            c.stroke(line(x, h, x + h * 0.5f, 0), 5, H("#212121"));
            c.stroke(line(x + h * 0.5f, h, x + h, 0), 5, H("#616161"));
        }
        break;
    }
    c.restore();
    // The border waits until the clip is gone, as the clip would cut away the outer half of the
    // stroke.
    c.stroke(card, 4, Color::rgb(90, 60, 40));
}

} // namespace kit::obj
