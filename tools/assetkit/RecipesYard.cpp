// The yard's two games: the basketball hoop and the football pitch.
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

// ---- phase 11: basketball -----------------------------------------------------

KIT_RECIPE(hoop_stand) {
    // Pole on the left; the backboard stands edge-on at design x 150,
    // y 410..510 (the wall the ball bounces off).
    Frame f = Frame::of(j);
    // Canvas size is in pixels, while the points below go through the Frame, which turns design
    // coordinates into canvas ones.
    float w = float(c.width()), h = float(c.height());
    // Design y grows upward and canvas y downward, so design 520 is the top of the pole and base.y
    // - top.y is a positive height.
    Pt top = f.p(96, 520), base = f.p(96, 40);
    shape(c, Path::roundRect(top.x - 12, top.y, 24, base.y - top.y, 10), H("#546e7a"), 3, 0.2f);
    shape(c, Path::roundRect(base.x - 50, base.y - 16, 100, 30, 10), H("#37474f"), 3);
    Pt arm = f.p(96, 470), board = f.p(150, 510);
    c.stroke(line(arm.x, arm.y, board.x, arm.y), 10, H("#546e7a"));
    // b0 is the top left corner and b1 the bottom right one. Swapping them would make the width
    // and height passed to roundRect negative.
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
    // Index 1 is the broken rim and 3 the front overlay; any other index falls through to the
    // mended hoop at the end.
    int k = j.i();
    Pt l = f.p(172, 430), r = f.p(257, 430);
    float cx = (l.x + r.x) / 2, cy = l.y, rx = (r.x - l.x) / 2, ry = 9;
    Color rim = H("#ff5722");
    // Draws seven strands and three cross threads. The front set starts below the rim's centre
    // line and is thicker and more opaque; the back set starts above it and is fainter, which
    // gives the net its depth.
    auto net = [&](bool front) {
        float bot = cy + 62;
        for (int i = 0; i <= 6; ++i) {
            float t = i / 6.f;
            // The strands spread over the whole rim at the top but only over 1.1 rx at the foot: t
            // = 0 gives cx - 0.55 rx and t = 1 gives cx + 0.55 rx.
            float xt = l.x + (r.x - l.x) * t, xb = cx - rx * 0.55f + rx * 1.1f * t;
            if (front)
                c.stroke(line(xt, cy + ry * 0.6f, xb, bot), 3, Color::rgb(255, 255, 255, 230));
            else
                c.stroke(line(xt, cy - ry * 0.6f, xb, bot), 2, Color::rgb(220, 220, 220, 200));
        }
        for (int k2 = 1; k2 < 4; ++k2) {
            // Each thread is as wide as the net at its height. For k2 = 1 it lies 15.5 below the
            // rim with half width 0.8875 rx; at k2 = 4 the formula would reach 0.55 rx, the
            // strands' own spread at the foot.
            float y = cy + (bot - cy) * k2 / 4.f, half = rx * (1 - 0.45f * k2 / 4.f);
            c.stroke(Path().moveTo(cx - half, y).quadTo(cx, y + (front ? 6.f : -6.f), cx + half, y),
                     front ? 3.f : 2.f, Color::rgb(255, 255, 255, front ? 230 : 180));
        }
    };
    // Returns before the bracket and the full ring, so that laying this picture over the ball does
    // not also cover it with the rear of the hoop. The curve's control point is 2 ry down, which
    // puts its middle at cy + ry, right on the lower edge of the full ellipse.
    if (k == 3) {
        net(true);
        c.stroke(Path().moveTo(l.x, cy).quadTo(cx, cy + ry * 2, r.x, cy), 6, rim);
        return;
    }
    // The bracket reaches 18 units left of the rim, towards the board that hoop_stand draws
    // between design x 140 and 160.
    c.stroke(line(l.x - 18, cy, l.x, cy), 6, H("#90a4ae"));
    if (k == 1) {
        // Cracked and bent, no net.
        c.stroke(Path().moveTo(l.x, cy).quadTo(cx - 10, cy - ry * 2, cx - 6, cy - 4), 6, rim);
        // The right piece starts 12 units to the right of the left piece's end and 10 lower, and
        // finishes 20 below the rim line, so the two halves visibly fail to meet.
        c.stroke(Path().moveTo(cx + 6, cy + 6).quadTo(r.x, cy + ry * 2.4f, r.x - 6, cy + 20), 6, rim);
        c.stroke(Path().moveTo(cx - 4, cy - 6).lineTo(cx + 2, cy + 2).lineTo(cx - 2, cy + 8), 2,
                 H("#5d4037"));
        return;
    }
    // The net goes first so that the ring is painted over the strands where they cross it.
    net(false);
    c.stroke(Path::ellipse(cx, cy, rx, ry), 6, rim);
}

KIT_RECIPE(basketball) {
    float w = float(c.width());
    // Only the width is read, so the canvas has to be square for the ball to fit. The 2 units
    // taken off the radius leave room for the outline.
    float r = w / 2 - 2;
    Path b = Path::circle(w / 2, w / 2, r);
    shape(c, b, H("#ff8a3d"), 2, 0.2f);
    c.save();
    // The seams below run past the ball's edge and rely on this clip to be cut off there; restore
    // ends it.
    c.clip(b);
    Color line2 = H("#6d3412");
    c.stroke(line(w / 2, 0, w / 2, w), 2.5f, line2);
    c.stroke(line(0, w / 2, w, w / 2), 2.5f, line2);
    // The side seams are ellipses centred outside the ball. With the centre 1.15 r out and a half
    // width of 0.75 r, the visible arc comes within 0.4 r of the middle.
    c.stroke(Path::ellipse(w / 2 - r * 1.15f, w / 2, r * 0.75f, r * 1.1f), 2.5f, line2);
    c.stroke(Path::ellipse(w / 2 + r * 1.15f, w / 2, r * 0.75f, r * 1.1f), 2.5f, line2);
    c.restore();
    draw::gloss(c, b, 0.3f);
}

KIT_RECIPE(ring_big) {
    // The rim in the repair popup; its front passes through the seven glue spots.
    Frame f = Frame::of(j);
    // The four numbers are centre x, centre y, half width and half height. The centre is in design
    // coordinates and goes through the Frame, while the two radii are used on the canvas as they
    // are.
    auto rim = j.params.value("rim", nlohmann::json::array({562, 430, 170, 52}));
    Pt ce = f.p(rim[0], rim[1]);
    float rx = rim[2], ry = rim[3];
    c.stroke(line(ce.x - rx - 40, ce.y, ce.x - rx, ce.y), 14, H("#90a4ae"));
    Path band = Path::ellipse(ce.x, ce.y, rx + 12, ry + 12);
    // The band is 24 wide and centred on the rim's ellipse: with the default half height of 52 its
    // edges lie at 64 and 40. Both radii must be above 12, or the inner ellipse has no size.
    band.add(Path::ellipse(ce.x, ce.y, rx - 12, ry - 12), true);
    shape(c, band, H("#ff5722"), 3, 0.2f);
    // The crack across the front.
    Path crack;
    crack.moveTo(ce.x - rx * 0.75f, ce.y + ry * 0.55f);
    for (int i = 1; i <= 10; ++i) {
        // The angle runs from 0.82 pi down to 0.1 pi, which is left to right along the lower, near
        // half because canvas y points down. Odd steps move up 4 and even ones down 4 for the
        // zigzag; i = 5 lands at the very front, 4 above the centre line of the band.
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
    // The collar covers y 28 to 44, so it overlaps the nozzle's end at 30, and the body, starting
    // at 42, then overlaps the collar. No gap shows between the three parts.
    shape(c, Path::roundRect(w * 0.26f, 28, w * 0.48f, 16, 4), H("#1e88e5"), 2);
    Path body;
    // The top edge is fixed at y 42 while the foot follows the height, so the canvas must be well
    // over 56 high.
    body.moveTo(w * 0.2f, 42).lineTo(w * 0.8f, 42).lineTo(w - 6, h - 14).lineTo(6, h - 14).close();
    shape(c, body, H("#ffca28"), 3, 0.15f);
    c.fill(Path::rect(6, h - 20, w - 12, 14), H("#f9a825"));
    draw::label(c, "GLUE", w / 2, h * 0.6f, 14, H("#e65100"), 0);
}

KIT_RECIPE(net_big) {
    // Its top ring is the hoop's rim; it waits in the popup's corner, so it
    // ends a little above the picture's foot.
    float w = float(c.width()), h = float(c.height()) - 12;
    float cx = w / 2, top = 22, rx = w / 2 - 20;
    for (int i = 0; i <= 10; ++i) {
        float t = i / 10.f;
        // Strands start across the full width 2 rx and end across half of it, from cx - 0.5 rx to
        // cx + 0.5 rx.
        c.stroke(line(cx - rx + 2 * rx * t, top, cx - rx * 0.5f + rx * t, h - 10), 3,
                 Color::rgb(255, 255, 255, 240));
    }
    for (int k = 1; k < 6; ++k) {
        // The half width shrinks at the strands' own rate: 0.75 rx at k = 3, halfway down. The
        // loop stops before k = 6, so the foot has no closing thread.
        float y = top + (h - 10 - top) * k / 6.f, half = rx * (1 - 0.5f * k / 6.f);
        c.stroke(Path().moveTo(cx - half, y).quadTo(cx, y + 12, cx + half, y), 3,
                 Color::rgb(255, 255, 255, 240));
    }
    c.stroke(Path::ellipse(cx, top, rx, 14), 5, H("#bdbdbd"));
    // Eight knobs make seven gaps, hence the division by 7, which puts the first and last on the
    // ring's two ends.
    for (int i = 0; i < 8; ++i) c.fill(Path::circle(cx - rx + i * 2 * rx / 7, top, 5), H("#757575"));
}

// ---- phase 12: football ----------------------------------------------------------

KIT_RECIPE(goal) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    // The mesh starts at 14, underneath the bar and posts drawn later, so its cut edges stay
    // hidden.
    c.clip(Path::rect(14, 14, w - 28, h - 14));
    c.fill(Path::rect(0, 0, w, h), Color::rgb(255, 255, 255, 50));
    for (float x = 14; x < w; x += 22) c.stroke(line(x, 14, x, h), 1.5f, Color::rgb(255, 255, 255, 170));
    for (float y = 14; y < h; y += 22) c.stroke(line(14, y, w - 14, y), 1.5f, Color::rgb(255, 255, 255, 170));
    c.restore();
    // The frame follows the mesh to cover its border, and the posts follow the bar so that they
    // cover its ends.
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
    // A fixed seed puts the pebbles in the same places on every run.
    draw::Rng rng(6);
    for (int i = 0; i < 18; ++i)
        c.fill(Path::circle(rng.range(w * 0.15f, w * 0.85f), rng.range(h * 0.2f, h * 0.8f), rng.range(2, 5)),
               H("#6d4c41"));
}

KIT_RECIPE(soil_heap) {
    float w = float(c.width()), h = float(c.height());
    Path p;
    // Two mirrored curves meet at the middle. Their control points near the top make the flanks
    // steep at the foot and almost flat at the crown.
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
    // The slab ends at w - 36, the centre of this roll, so the roll has to come second to hide the
    // slab's right edge.
    shape(c, Path::ellipse(w - 36, h / 2 + 2, 30, h / 2 - 6), H("#43a047"), 3, 0.2f);
    c.stroke(Path::ellipse(w - 36, h / 2 + 2, 18, h / 2 - 20), 3, H("#2e7d32"));
    draw::Rng rng(12);
    for (int i = 0; i < 40; ++i) {
        // Blades start no further right than w - 70 and lean at most 3, so they stop at w - 67,
        // just short of the roll's edge at w - 66. The topmost reach y 6, a little above the slab.
        float x = rng.range(10, w - 70), y = rng.range(14, h - 10);
        c.stroke(line(x, y, x + rng.range(-3, 3), y - 8), 2, H("#a5d6a7"));
    }
    // The soil strip lies along the slab's bottom edge and is drawn last so that it covers the
    // lowest roots.
    c.fill(Path::rect(6, h - 12, w - 44, 6), H("#795548"));
}

KIT_RECIPE(cart) {
    float w = float(c.width()), h = float(c.height());
    // The cart comes as two pictures: the near side with its handle, which is the default, and the
    // rear wall with the dark inside.
    if (j.params.value("front", true)) {
        Path side = Path::polygon({{10, 74}, {w - 10, 74}, {w - 30, h - 40}, {40, h - 40}});
        shape(c, side, H("#e53935"), 3, 0.15f);
        // Plank joints divide the top and bottom edges into quarters separately, so they slant
        // with the sides. For i = 2 the joint runs from w / 2 at the top to w / 2 + 5 at the
        // bottom.
        for (int i = 1; i < 4; ++i)
            c.stroke(line(10 + (w - 20) * i / 4.f, 78, 40 + (w - 70) * i / 4.f, h - 44), 2, H("#c62828"));
        c.stroke(line(w - 20, 80, w + 0.f, 30), 10, H("#8d6e63"));
        // Drawn last so that the rim bar covers both the top edge of the side and the foot of the
        // handle.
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
    // The spokes are as long as the yellow disc's radius, w / 4, so they form a cross inside it.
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
    // Moving the origin before turning makes the blade rotate about its own place near the marker
    // instead of about the canvas corner. The outline below is therefore in local coordinates
    // around 0, 0.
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
    // The two radii have a ratio of 0.83, just above the 0.81 at which a five-pointed star becomes
    // a straight-sided pentagon, so the patch bulges slightly.
    c.fill(Path::star(w / 2, w / 2, r * 0.36f, r * 0.3f, 5), H("#263238"));
    for (int i = 0; i < 5; ++i) {
        // Starts at the top, since -pi / 2 points up on a canvas, and steps by 72 degrees. The
        // patches are centred on the ball's edge, and the clip leaves only their inner parts.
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
    // The tip's height is measured from the bottom of the picture, hence the flip: with h = 300, a
    // tip of 231 gives y 69. Its x is not read, as the arrow is always centred.
    float tipY = h - tp[1].get<float>();
    Path a = Path::polygon({{w / 2, tipY - 6},
                            {w - 2, tipY + 44},
                            {w * 0.66f, tipY + 44},
                            {w * 0.66f, h - 4},
                            {w * 0.34f, h - 4},
                            {w * 0.34f, tipY + 44},
                            {2, tipY + 44}});
    shape(c, a, H("#fdd835"), 3, 0.15f);
    // Stripes match the shaft's width and start 16 below the head. A shaft too short for that gets
    // none.
    for (float y = tipY + 60; y < h - 10; y += 30)
        c.fill(Path::rect(w * 0.34f, y, w * 0.32f, 10), H("#ff7043"));
}
