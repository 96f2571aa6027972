// The laboratory: its cards, table, stains and cleaning tools, and the
// parts of the three experiments.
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

// ---- phase 10: the laboratory ------------------------------------------------

KIT_RECIPE(experiment_card) {
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#ffb74d", "#4fc3f7", "#81c784"};
    int k = j.i();
    // The colour wraps after three cards, but the drawing does not: any number other than 1 or 2
    // gets the flask with foam. The number must be at least 1, or the index turns negative.
    Color col = H(cols[(k - 1) % 3]);
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 24), col, 3, 0.12f);
    c.fill(Path::roundRect(16, 14, w - 32, h - 56, 16), H("#ffffff"));
    // The white panel runs from y 14 to h - 42 and leaves the strip below it for the caption. cy
    // puts the drawing at the middle of that panel, not of the card: with h = 200 the panel's
    // middle is 86 and cy is 87.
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
        // Odd bubbles sit 8 px higher than even ones, and neighbours are 7 px apart with a radius
        // of 8, so they overlap into one head of foam over the flask's mouth.
        for (int i = 0; i < 6; ++i)
            shape(c, Path::circle(cx - 16.f + i * 7, cy - 26.f - (i % 2) * 8, 8), H("#ffffff"), 1.5f, 0.05f);
        flat(c, Path::ellipse(cx + 54, cy + 20, 6, 12), H("#ffa000"), 1);
    }
    draw::label(c, j.caption, w / 2, h - 24, 20, H("#ffffff"), 2.5f, draw::outlineOf(col), w - 20);
}

KIT_RECIPE(lab_table) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::rect(30, 40, w - 60, h - 44), H("#eceff1"), 3, 0.1f);
    // The front is split into five equal steps, each holding a door 20 px narrower than the step.
    // With w = 600 a step is 100, the doors start at 50, 150 and so on, each is 80 wide, and its
    // knob sits 60 px in.
    for (int i = 0; i < 5; ++i) {
        float x = 50.f + i * (w - 100) / 5;
        c.stroke(Path::roundRect(x, 58, (w - 100) / 5 - 20, h - 80, 8), 3, H("#b0bec5"));
        c.fill(Path::circle(x + (w - 100) / 5 - 40, h / 2 + 10, 6), H("#78909c"));
    }
    // The worktop is drawn last so that it covers the upper edge of the cupboard, which starts at
    // y 40, inside the top's span of 6 to 46.
    shape(c, Path::roundRect(6, 6, w - 12, 40, 10), H("#455a64"), 3, 0.1f);
}

KIT_RECIPE(wall_stain) {
    float w = float(c.width()), h = float(c.height());
    // The seed comes from the stain's number alone (1 gives 6, 2 gives 11), so each stain has its
    // own set of drips and does not depend on which pictures were drawn before it.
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
    // The drips start at 0.6 of the height, inside the blob, so that they seem to run out of it.
    // Both are translucent, so the colour is denser where they overlap.
    for (int i = 0; i < 4; ++i) {
        float x = rng.range(w * 0.25f, w * 0.75f);
        c.fill(Path::roundRect(x, h * 0.6f, 8, rng.range(14, 26), 4), col.alpha(0.85f));
    }
}

KIT_RECIPE(sponge_small) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(6, 10, w - 12, h - 16, 14), H("#ffca28"), 3, 0.15f);
    c.fill(Path::roundRect(6, 10, w - 12, 20, 10), H("#42a5f5"));
    // Stepping by 29 and wrapping at w - 30 scatters the holes without random numbers: at w = 130
    // the offsets are 0, 29, 58, 87, 16, 45, 74 and 3. The canvas must be wider than 30 px,
    // because the wrap width is a divisor.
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
    // The shine uses the same rounded rectangle as the bottle's body above; if one is resized, the
    // other has to follow or the shine will no longer fit.
    draw::gloss(c, Path::roundRect(w * 0.2f, h * 0.36f, w * 0.56f, h * 0.6f, 14));
}

KIT_RECIPE(broom) {
    float w = float(c.width()), h = float(c.height());
    c.stroke(line(w * 0.62f, 4, w * 0.5f, h * 0.62f), 10, H("#8d6e63"));
    shape(c, Path::roundRect(w * 0.3f, h * 0.6f, w * 0.4f, 16, 6), H("#e53935"), 2.5f);
    Path b = Path::polygon({{w * 0.3f, h * 0.66f}, {w * 0.7f, h * 0.66f}, {w - 6, h - 6}, {6, h - 6}});
    shape(c, b, H("#ffca28"), 3, 0.15f);
    // The bristles fan out: their tops are 0.04 w apart under the collar, while their feet spread
    // evenly from 10 to w - 10. The middle one, i = 4, has both ends at w / 2 and hangs straight.
    for (int i = 0; i < 9; ++i)
        c.stroke(line(w * 0.34f + i * w * 0.04f, h * 0.7f, 10.f + i * (w - 20) / 8, h - 10), 2, H("#f9a825"));
}

// ---- the three experiments ---------------------------------------------------

namespace {
// Draws the potato and, on top of it, the nails at a given step. Steps below 1 give the bare
// potato, steps 1 to 7 move the nails down, and higher steps keep them at the final depth.
// exp1_part uses it both for the loose potato and for the animation frames.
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
    // The seed is a constant and not the step, so the spots stay in place while the nails move
    // from frame to frame.
    draw::Rng rng(8);
    for (int i = 0; i < 8; ++i)
        c.fill(Path::ellipse(rng.range(w * 0.2f, w * 0.8f), rng.range(h * 0.3f, h * 0.7f), 4, 2.5f),
               H("#8d6e63"));
    // The copper and zinc nails going in, a step per frame (none before the
    // nails are brought).
    if (nails < 1) return;
    // t runs from 0 at step 1 to 1 at step 7. The tips therefore go from 0.18 h through 0.35 h at
    // step 4 to 0.52 h at the end.
    float t = std::min(1.f, (nails - 1) / 6.f);
    for (int n = 0; n < 2; ++n) {
        float x = w * (0.38f + n * 0.24f);
        // The length is fixed and the head is placed from the tip, so the whole nail slides down.
        // At step 1 its upper end is at 0.18 h - 0.4 h, above the canvas, and is cut off there.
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
        // Frame pictures are numbered from 11: number 11 becomes step 1 and 17 becomes step 7, the
        // first one with the sparkle. Number 10 gives step 0, the potato without nails.
        potato(c, w, h, j.i() - 10);
        return;
    }
    switch (j.i(1)) {
    case 1:
        potato(c, w, h, -1);
        break;
    case 2: // two nails
        // The colours repeat those in potato(), copper for the first nail and zinc for the second,
        // so the loose nails match the ones being pushed in. Change them in both places.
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
        // The windings have a fixed pitch, from y 24 to 84, while the lower flange follows the
        // canvas height. The flanges are drawn afterwards to cover the body's ends.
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
    // The two jaws mirror each other about h / 2 (0.4 h against 0.6 h, 4 against h - 4), and each
    // crosses the middle by 0.05 h so that they overlap. A change to one needs the mirrored change
    // in the other.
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
    // dx is how far the lower end lies to the side of the top centre. The control point moves a
    // fifth of that plus 6 px, so even a straight drop bows a little: dx = 40 ends 40 px to the
    // right with the bend 14 px to the right. The canvas must be wide enough for w / 2 + dx.
    float dx = j.num("dx", 0);
    Path p;
    p.moveTo(w / 2, 4).quadTo(w / 2 + dx * 0.2f + 6, h * 0.5f, w / 2 + dx, h - 4);
    // The wide dark stroke goes first; the 5 px one over it leaves a 2 px border on each side.
    c.stroke(p, 9, H("#a0522d"));
    c.stroke(p, 5, H("#e67e22"));
}

KIT_RECIPE(exp2_part) {
    float w = float(c.width()), h = float(c.height());
    // A named part is tested before the picture number, so a name known here wins over the number.
    // An unknown name falls through to the numbered drawings.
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
        // The full jug is picture 3 with no part name, and the empty one is asked for by name.
        // Both share this code, so their outlines agree; the water is filled first and the outline
        // then covers its edges.
        bool full = part.empty();
        Path body = Path::polygon({{30, 30}, {w - 30, 30}, {w - 22, h - 6}, {22, h - 6}});
        if (full) c.fill(Path::polygon({{28, 60}, {w - 28, 60}, {w - 22, h - 8}, {22, h - 8}}), H("#4fc3f7"));
        c.stroke(body, 4, H("#78909c"));
        c.fill(Path::polygon({{30, 30}, {8, 40}, {30, 46}}), H("#b0bec5"));
        // The handle's control point lies 4 px outside the canvas, but a quadratic curve stays
        // well short of its control point: here it peaks about 11 px inside the right edge.
        c.stroke(Path().moveTo(w - 30, 50).quadTo(w + 4, 70, w - 24, h - 40), 8, H("#78909c"));
        return;
    }
    // Picture 3 is missing because the jug branch above has already returned for it. Numbers
    // without a case draw nothing.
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
        // The fill's alpha is 110 of 255, so whatever lies beneath the glass stays visible through
        // it.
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
    // Two mirrored curves meet at the top and the bottom. Each bulges only halfway to its control
    // point, so at w = 40 the flame spans 11 to 29 and not the full width.
    f.moveTo(w / 2, 2).quadTo(w - 2, h * 0.6f, w / 2, h - 2).quadTo(2, h * 0.6f, w / 2, 2).close();
    c.fill(f, Paint::linear({0, 0}, {0, h}, H("#fff176"), H("#ff6f00")));
    c.fill(Path::ellipse(w / 2, h * 0.72f, w * 0.18f, h * 0.18f), H("#fffde7"));
}

KIT_RECIPE(water_stream) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#4fc3f7"));
    int f = j.i();
    Path s;
    // The frame number shifts the bend of both edges by the same 3 px a step, so the stream sways
    // while its two ends stay put.
    s.moveTo(w - 10, 2)
        .quadTo(w * 0.3f + f * 3, h * 0.4f, w * 0.35f, h - 2)
        .lineTo(w * 0.35f + 10, h - 2)
        .quadTo(w * 0.4f + f * 3, h * 0.4f, w - 2, 10)
        .close();
    c.fill(s, col.alpha(0.9f));
    // The drops trade heights with each frame, h - 8, h - 14 and h - 20, and come back to the same
    // places after three frames.
    for (int i = 0; i < 3; ++i)
        c.fill(Path::circle(w * 0.3f + i * 10, h - 8.f - ((i + f) % 3) * 6, 3), col.lighter(0.4f));
}

KIT_RECIPE(exp3_part) {
    float w = float(c.width()), h = float(c.height());
    // As in exp2_part, a named layer is matched first and returns; with no match the picture
    // number chooses one of the loose things.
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
        // The bubbles wrap at w - 20 sideways and cycle through rows at y 16, 36 and 56. The
        // canvas must be wider than 20 px, since the wrap width is a divisor.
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
        // Numbers 2, 3 and 4 share this drawing, so the three tea lights look alike.
        shape(c, Path::roundRect(4, 8, w - 8, h - 10, 8), H("#b0bec5"), 2.5f);
        c.fill(Path::ellipse(w / 2, 10, w / 2 - 8, 5), H("#fff8e1"));
        c.stroke(line(w / 2, 10, w / 2, 2), 2, H("#3e2723"));
    } else if (k == 5) { // the flask
        Path f;
        // The base bulges downwards through a control point at h + 2; the curve itself reaches
        // only h - 4 and stays on the canvas.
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
        // The order builds the spoon up: the handle, then the bowl over its end, then the heap of
        // powder, set a little higher than the bowl so that it rises above it.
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
    // The two curves join at (w / 2, 0.4 h) with their control points at equal distances on
    // opposite sides, which makes the bend run through smoothly.
    c.stroke(
        Path().moveTo(w / 2, h - 2).quadTo(4, h * 0.6f, w / 2, h * 0.4f).quadTo(w - 4, h * 0.2f, w / 2, 2), 7,
        Color::rgb(160, 160, 170, 180));
}

KIT_RECIPE(gas) {
    float w = float(c.width()), h = float(c.height());
    int f = j.i();
    for (int i = 0; i < 6; ++i) {
        // Each puff keeps its row and moves one column to the right per frame, going back to the
        // first after the sixth: puff 1 is at 0.35 w in frame 0 and at 0.25 w in frame 5.
        float x = w * (0.25f + 0.1f * ((i + f) % 6)), y = h * (0.25f + 0.1f * i);
        c.fill(Path::circle(x, y, 16.f + (i % 3) * 4), Color::rgb(220, 230, 240, 150));
    }
    c.stroke(Path().moveTo(10, h * 0.8f).quadTo(w / 2, h * (0.5f + 0.05f * f), w - 10, h * 0.3f), 4,
             Color::rgb(255, 255, 255, 160));
}
