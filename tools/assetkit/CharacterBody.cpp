// Heads, faces, hair and limbs of every character, and the ball player's ball.
#include "tools/assetkit/CharacterParts.hpp"
#include "tools/assetkit/Draw.hpp"

#include <algorithm>
#include <cmath>

namespace kit::chars {

using draw::outlineOf;
using draw::shape;
using nlohmann::ordered_json;

using draw::kPi;

// Paints a character's body parts, one function for each part, onto a canvas whose size the caller
// chooses. Positions start from the canvas middle or edges, with y growing downward, but many
// offsets are fixed pixels, so a new canvas size can need new numbers. Later shapes cover earlier
// ones, which makes the order of calls part of the picture. Hair is split into a front and a back
// painter that both branch on hairStyle and have to be changed together. A glove or sock colour
// with alpha 0 means there is none.
void drawHead(Canvas& c, const Look& L, bool adult) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.43f;
    // The ears come first so that the face covers their inner part. They reach 1.2 r from the
    // middle, 0.516 of the shorter side, so the canvas has to be a little wider than high to hold
    // them.
    shape(c, Path::circle(cx - r * 0.98f, cy + 4, r * 0.22f), L.skin, 2, 0.08f);
    shape(c, Path::circle(cx + r * 0.98f, cy + 4, r * 0.22f), L.skin, 2, 0.08f);
    shape(c, Path::ellipse(cx, cy, r, r * (adult ? 1.06f : 1.0f)), L.skin, 2.5f, 0.08f);
    c.fill(Path::ellipse(cx - r * 0.55f, cy + r * 0.36f, r * 0.16f, r * 0.09f),
           Color::rgb(255, 110, 110, 80));
    c.fill(Path::ellipse(cx + r * 0.55f, cy + r * 0.36f, r * 0.16f, r * 0.09f),
           Color::rgb(255, 110, 110, 80));
    c.stroke(Path().moveTo(cx - 4, cy + r * 0.12f).quadTo(cx, cy + r * 0.24f, cx + 4, cy + r * 0.12f), 2.5f,
             L.skin.darker(0.3f));
    if (L.freckles) {
        // Three on each cheek, going outward in steps of 5 from 0.45 r, the middle one 4 lower.
        for (int s : {-1, 1})
            for (int k = 0; k < 3; ++k)
                c.fill(Path::circle(cx + s * (r * 0.45f + k * 5), cy + r * 0.2f + (k % 2) * 4, 1.8f),
                       L.skin.darker(0.35f));
    }
}

// The eyes lie a fixed 21 from the middle; with the closed lids' half-width of 12 that takes a
// canvas at least 66 wide.
void drawEyes(Canvas& c, const Look& L, bool closed) {
    float w = float(c.width()), h = float(c.height());
    float lx = w / 2 - 21, rx = w / 2 + 21, cy = h / 2;
    if (closed) {
        for (float x : {lx, rx}) {
            // The patch is wider than the open eye, 12 to 9: the blink animation shows the
            // closed-eye slot without hiding another, so this picture lies over the open eyes.
            c.fill(Path::ellipse(x, cy, 12, 11), L.skin);
            c.stroke(Path().moveTo(x - 8, cy + 1).quadTo(x, cy + 6, x + 8, cy + 1), 3, Color::hex("#3e2723"));
        }
        // Returning here leaves the brows out of the closed picture.
        return;
    }
    for (float x : {lx, rx}) {
        c.fill(Path::ellipse(x, cy, 9, 11), Color::hex("#ffffff"));
        c.fill(Path::ellipse(x, cy + 1, 6.5f, 8), L.eyes);
        c.fill(Path::circle(x, cy + 1, 3.5f), Color::hex("#1a1a1a"));
        // The highlight is up and to the right in both eyes, not mirrored, as from a single light.
        c.fill(Path::circle(x + 2.5f, cy - 2.5f, 2.2f), Color::hex("#ffffff"));
        c.stroke(Path::ellipse(x, cy, 9, 11), 1.5f, Color::hex("#3e2723"));
    }
    // Brows.
    c.stroke(Path().moveTo(lx - 9, cy - 15).quadTo(lx, cy - 19, lx + 9, cy - 15), 3, L.hair.darker(0.2f));
    c.stroke(Path().moveTo(rx - 9, cy - 15).quadTo(rx, cy - 19, rx + 9, cy - 15), 3, L.hair.darker(0.2f));
}

void drawMouth(Canvas& c, bool open) {
    float w = float(c.width()), h = float(c.height());
    if (open) {
        Path m;
        m.moveTo(4, 4)
            .quadTo(w / 2, 2, w - 4, 4)
            .quadTo(w - 6, h - 2, w / 2, h - 2)
            .quadTo(6, h - 2, 4, 4)
            .close();
        draw::flat(c, m, Color::hex("#c62828"), 1.5f);
        // The tongue spans h - 11 to h - 3 and the teeth below span 4 to 8, so they overlap when
        // the height is under 19. Neither is clipped to the mouth.
        c.fill(Path::ellipse(w / 2, h - 7, 9, 4), Color::hex("#ff8a80"));
        c.fill(Path::rect(8, 4, w - 16, 4), Color::hex("#ffffff"));
        return;
    }
    // A quadratic curve goes halfway to its control point, so the control below the canvas is
    // fine: at height 20 the lowest point is (5 + 22) / 2 = 13.5.
    c.stroke(Path().moveTo(6, 5).quadTo(w / 2, h + 2, w - 6, 5), 3.5f, Color::hex("#a0433a"));
}

// The switch only builds the outline; shading and highlight are shared afterwards. Heights are
// fixed pixels from the top, and an unlisted style gets the short cut.
void drawHair(Canvas& c, const Look& L) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2;
    Path p;
    switch (L.hairStyle) {
    case 1: { // curly
        for (int i = 0; i < 9; ++i) {
            // The angle runs over the top from left to right: i = 0 lies at cx - 56, 62 and i = 4
            // at cx, 22.
            float a = kPi + kPi * i / 8;
            p.add(Path::circle(cx + std::cos(a) * 56, 62 + std::sin(a) * 40, 17));
        }
        p.add(Path::ellipse(cx, 40, 50, 26));
        break;
    }
    case 2: // pigtails are in the back hair; a fringe on top
    case 3:
        // Styles 2 and 3 share this fringe and differ in drawHairBack.
        p = Path::smooth({{cx - 66, 80},
                          {cx - 58, 26},
                          {cx, 8},
                          {cx + 58, 26},
                          {cx + 66, 80},
                          {cx + 48, 48},
                          {cx + 10, 44},
                          {cx - 20, 52},
                          {cx - 48, 48}});
        break;
    case 4: // bun
        p = Path::smooth({{cx - 60, 84},
                          {cx - 54, 30},
                          {cx, 18},
                          {cx + 54, 30},
                          {cx + 60, 84},
                          {cx + 44, 50},
                          {cx, 40},
                          {cx - 44, 50}});
        p.add(Path::circle(cx, 14, 20));
        break;
    case 5: // spiky
        p.moveTo(cx - 62, 80);
        for (int i = 0; i <= 8; ++i) {
            float a = kPi + kPi * i / 8;
            // Odd points stick out to 66 and even ones stay at 52, which gives four spikes with a
            // low point at either end.
            float r = (i % 2) ? 66 : 52;
            p.lineTo(cx + std::cos(a) * r, 70 + std::sin(a) * r * 0.95f);
        }
        p.lineTo(cx + 62, 80).lineTo(cx + 40, 52).lineTo(cx - 40, 52).close();
        break;
    default: // short, side parting
        p = Path::smooth({{cx - 63, 82},
                          {cx - 56, 30},
                          {cx - 10, 10},
                          {cx + 50, 22},
                          {cx + 64, 76},
                          {cx + 48, 50},
                          {cx + 8, 46},
                          {cx - 30, 40},
                          {cx - 50, 56}});
        break;
    }
    shape(c, p, L.hair, 2.5f, 0.18f);
    // The clip keeps the highlight on the hair; without the restore, later painting on this canvas
    // would be confined to the hair as well.
    c.save();
    c.clip(p);
    c.fill(Path::ellipse(cx - 18, 26, 26, 8, -15), L.hair.lighter(0.3f).alpha(0.6f));
    c.restore();
    (void)h;
}

void drawHairBack(Canvas& c, const Look& L) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2;
    if (L.hairStyle == 2) {
        // Pigtails with ribbons.
        for (int s : {-1, 1}) {
            // The factor s mirrors the tail, -1 for the left and 1 for the right.
            Path t = Path::smooth({{cx + s * 58, 70},
                                   {cx + s * 78, 86},
                                   {cx + s * 74, 140},
                                   {cx + s * 62, 170},
                                   {cx + s * 54, 130},
                                   {cx + s * 60, 90}});
            shape(c, t, L.hair, 2.5f, 0.15f);
            draw::flat(c, Path::ellipse(cx + s * 62, 78, 12, 8), Color::hex("#e91e63"), 1.5f);
        }
        // Painted last, so it covers the inner half of each ribbon and the tails seem to come from
        // behind it.
        shape(c, Path::ellipse(cx, 78, 62, 66), L.hair, 2.5f, 0.1f);
        return;
    }
    if (L.hairStyle == 3) {
        // The lower edge follows the canvas while the rest is fixed: at height 200 the side points
        // lie at 194 and the middle one at 180.
        Path p = Path::smooth({{cx - 64, 60},
                               {cx, 26},
                               {cx + 64, 60},
                               {cx + 74, 140},
                               {cx + 60, h - 6},
                               {cx, h - 20},
                               {cx - 60, h - 6},
                               {cx - 74, 140}});
        shape(c, p, L.hair, 2.5f, 0.15f);
        return;
    }
    shape(c, Path::ellipse(cx, 80, 62, 62), L.hair, 2.5f, 0.1f);
}

void drawLimb(Canvas& c, Color skin, bool hand, Color glove) {
    float w = float(c.width()), h = float(c.height());
    if (hand) {
        shape(c, Path::roundRect(w / 2 - 10, 2, 20, h - 24, 10), skin, 2, 0.06f);
        Color hc = glove.a > 0 ? glove : skin;
        // The hand's lower edge stays 2 above the canvas bottom at either size. The arm ends at h
        // - 22, so a bare hand overlaps it by 4 and a glove by 10, leaving no gap.
        float hr = glove.a > 0 ? 15.f : 12.f;
        shape(c, Path::circle(w / 2, h - hr - 2, hr), hc, 2, 0.08f);
        return;
    }
    shape(c, Path::roundRect(w / 2 - 10, 2, 20, h - 4, 10), skin, 2, 0.06f);
}

void drawLeg(Canvas& c, Color skin, Color sock) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w / 2 - 11, 0, 22, h, 10), skin, 2, 0.06f);
    // The sock covers the last 40 pixels, so the leg must be at least that long.
    if (sock.a > 0) c.fill(Path::roundRect(w / 2 - 11, h - 40, 22, 40, 8), sock);
}

void drawNeck(Canvas& c, Color skin) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w / 2 - 13, 0, 26, h, 8), skin, 2, 0.1f);
}

void drawBall(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // The 3 pixels kept free leave room for the outline.
    float r = std::min(w, h) / 2 - 3;
    Path b = Path::circle(w / 2, h / 2, r);
    shape(c, b, Color::hex("#ff8a3d"), 2.5f, 0.2f);
    Color line = Color::hex("#6d3412");
    // The seams run past the ball on purpose and the clip trims them to its edge.
    c.save();
    c.clip(b);
    c.stroke(Path().moveTo(w / 2, 0).lineTo(w / 2, h), 2.5f, line);
    c.stroke(Path().moveTo(0, h / 2).lineTo(w, h / 2), 2.5f, line);
    c.stroke(Path::ellipse(w / 2 - r * 1.15f, h / 2, r * 0.75f, r * 1.1f), 2.5f, line);
    c.stroke(Path::ellipse(w / 2 + r * 1.15f, h / 2, r * 0.75f, r * 1.1f), 2.5f, line);
    c.restore();
    // Comes after the seams so that the shine lies over them too.
    draw::gloss(c, b, 0.3f);
}

// Adult and sport outfits that are not part of the catalogue.
} // namespace kit::chars
