// Buttons, boards, panels, hints and the small pieces every scene shares.
#include "tools/assetkit/Characters.hpp"
#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Frame.hpp"
#include "tools/assetkit/Languages.hpp"
#include "tools/assetkit/Objects.hpp"

#include <cmath>

using namespace kit;
using draw::flat;
using draw::H;
using draw::kPi;
using draw::line;
using draw::shape;

namespace {

// White icons for round buttons, drawn in a 100 x 100 box.
void icon(Canvas& c, const std::string& name, Color col) {
    // Shapes are laid on in order, later ones on top. Details such as the camera lens or the door
    // of the house are painted in col rather than cut out, so col should match the surface behind
    // the icon. A name that matches no branch draws nothing.
    Color w = Color::rgb(255, 255, 255);
    if (name == "gear") {
        Path g = Path::star(50, 50, 36, 28, 8);
        g.add(Path::circle(50, 50, 11), true);
        c.fill(g, w);
        c.fill(Path::circle(50, 50, 24), w);
        // The hub is painted last in col, over the white disc, so it reads as a hole.
        c.fill(Path::circle(50, 50, 10), col);
    } else if (name == "next") {
        c.fill(Path::polygon({{30, 22}, {78, 50}, {30, 78}}), w);
        // The shaft runs from x 18 to 38 and overlaps the arrowhead, which starts at x 30, so no
        // seam shows between them.
        c.fill(Path::rect(18, 40, 20, 20), w);
    } else if (name == "sound" || name == "mute") {
        c.fill(Path::polygon({{18, 38}, {34, 38}, {54, 20}, {54, 80}, {34, 62}, {18, 62}}), w);
        if (name == "sound") {
            c.stroke(Path().moveTo(64, 36).quadTo(72, 50, 64, 64), 6, w);
            c.stroke(Path().moveTo(72, 26).quadTo(86, 50, 72, 74), 6, w);
        } else {
            c.stroke(line(64, 36, 86, 64), 7, w);
            c.stroke(line(86, 36, 64, 64), 7, w);
        }
    } else if (name == "camera") {
        c.fill(Path::roundRect(14, 32, 72, 48, 10), w);
        c.fill(Path::roundRect(36, 22, 28, 14, 4), w);
        // A col disc of radius 16 under a white one of radius 10 leaves a lens ring 6 units wide.
        c.fill(Path::circle(50, 56, 16), col);
        c.fill(Path::circle(50, 56, 10), w);
    } else if (name == "home") {
        c.fill(Path::polygon({{50, 16}, {86, 50}, {76, 50}, {76, 82}, {24, 82}, {24, 50}, {14, 50}}), w);
        c.fill(Path::roundRect(42, 58, 16, 24, 3), col);
    } else if (name == "close") {
        c.stroke(line(30, 30, 70, 70), 12, w);
        c.stroke(line(70, 30, 30, 70), 12, w);
    } else if (name == "tick") {
        c.stroke(Path().moveTo(22, 52).lineTo(42, 72).lineTo(78, 30), 12, w);
    } else if (name == "replay") {
        // Both radii are 22, so the band itself has no thickness and the stroke of 10 gives the
        // arrow its body. The sweep from -60 to 230 degrees leaves a 70 degree gap for the
        // arrowhead.
        c.stroke(Path::arcBand(50, 50, 22, 22, -60, 230), 10, w);
        c.fill(Path::polygon({{70, 14}, {78, 40}, {52, 38}}), w);
    } else if (name == "star") {
        c.fill(Path::star(50, 52, 38, 17, 5), w);
    } else if (name == "chair") {
        c.fill(Path::roundRect(28, 14, 44, 40, 8), w);
        c.fill(Path::roundRect(22, 50, 56, 12, 4), w);
        c.fill(Path::rect(26, 60, 8, 28), w);
        c.fill(Path::rect(66, 60, 8, 28), w);
    } else if (name == "table") {
        c.fill(Path::roundRect(12, 30, 76, 14, 4), w);
        c.fill(Path::rect(20, 42, 9, 40), w);
        c.fill(Path::rect(71, 42, 9, 40), w);
    } else if (name == "text") {
        draw::label(c, "Aa", 50, 50, 46, w, 0);
    } else if (name == "shirt") {
        c.fill(Path::polygon({{34, 18},
                              {66, 18},
                              {90, 34},
                              {80, 50},
                              {70, 44},
                              {70, 84},
                              {30, 84},
                              {30, 44},
                              {20, 50},
                              {10, 34}}),
               w);
    } else if (name == "glasses") {
        c.stroke(Path::circle(30, 54, 15), 7, w);
        c.stroke(Path::circle(70, 54, 15), 7, w);
        c.stroke(Path().moveTo(45, 50).quadTo(50, 44, 55, 50), 6, w);
    } else if (name == "shoe") {
        c.fill(Path::polygon({{14, 40}, {42, 38}, {56, 54}, {88, 60}, {88, 78}, {12, 78}}), w);
    }
}

} // namespace

// A recipe paints canvas c from job j, which carries the caption, the indices and the params.
// Sizes come from the canvas, so the same recipe serves pictures of different sizes, and a colour
// given as "color" replaces the default beside it.
KIT_RECIPE(ad_banner) {
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::roundRect(0, 0, w, h, 8), j.color("color", H("#dfe6ee")).alpha(0.9f));
    draw::label(c, j.caption, w / 2, h / 2, 22, H("#90a4ae"), 0);
}

KIT_RECIPE(dim) {
    // The alpha parameter is a fraction from 0 to 1, scaled to 255 and cut to a whole number: the
    // default 0.6 becomes 153.
    c.clear(Color::rgb(0, 0, 0, int(255 * j.num("alpha", 0.6f))));
}

KIT_RECIPE(hand) {
    // A cartoon pointing hand; the index fingertip sits near (10 %, 10 %).
    Color skin = H("#ffe0bd"), cuff = H("#4da3ff");
    // The scale maps a 100 x 112 design onto the real canvas. The translate, rotate, translate
    // sequence turns the hand by 30 degrees about (12, 12), so the fingertip stays near that point
    // while the rest swings around it. Changing the order of these calls moves the tip.
    c.save();
    c.scale(float(c.width()) / 100.f, float(c.height()) / 112.f);
    c.translate(12, 12);
    c.rotate(-30);
    c.translate(-12, -12);
    Path finger = Path::roundRect(4, 4, 18, 54, 9);
    Path palm = Path::roundRect(6, 40, 56, 48, 18);
    Path fingers;
    // The three folded fingers start at x 24, 37 and 50. Each is 15 wide, so neighbours overlap by
    // 2, and each sits 2 lower than the one before.
    for (int i = 0; i < 3; ++i) fingers.add(Path::roundRect(24.f + i * 13, 30.f + i * 2, 15, 30, 7));
    Path thumb = Path::roundRect(-8, 52, 28, 16, 8);
    // Order matters here: the palm hides the lower ends of the folded fingers, and the index
    // finger goes over the palm. The cuff comes later and covers the palm's lower edge, from y 84
    // to 88.
    shape(c, fingers, skin, 3, 0.1f);
    shape(c, palm, skin, 3, 0.1f);
    shape(c, thumb, skin, 3, 0.1f);
    shape(c, finger, skin, 3, 0.1f);
    c.fill(Path::ellipse(13, 12, 5, 4), H("#ffffff").alpha(0.7f));
    shape(c, Path::roundRect(8, 84, 54, 20, 6), cuff, 3);
    c.restore();
}

KIT_RECIPE(hint_sparkle) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#fff6c8"));
    // The gradient reaches zero alpha at the same radius as the circle, so the glow has no visible
    // rim.
    c.fill(Path::circle(w / 2, h / 2, w * 0.48f),
           Paint::radial({w / 2, h / 2}, w * 0.48f, col.alpha(0.8f), col.alpha(0)));
    c.fill(Path::star(w / 2, h / 2, w * 0.46f, w * 0.08f, 4), col);
    // Turning the second four-pointed star by 45 degrees puts its rays between those of the first,
    // giving eight rays with alternating lengths.
    c.fill(Path::star(w / 2, h / 2, w * 0.26f, w * 0.06f, 4, 45), Color::rgb(255, 255, 255));
    c.fill(Path::circle(w / 2, h / 2, w * 0.1f), Color::rgb(255, 255, 255));
}

KIT_RECIPE(round_button) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#4da3ff"));
    // The 3 pixels taken off make room for the lower disc, which is shifted down by 3. On a 100 x
    // 100 canvas r is 47 and that disc ends at 50 + 3 + 47 = 100, just at the edge.
    float r = std::min(w, h) / 2 - 3;
    c.fill(Path::circle(w / 2, h / 2 + 3, r), draw::outlineOf(col));
    Path face = Path::circle(w / 2, h / 2, r - 2);
    c.fill(face, Paint::linear({0, 0}, {0, h}, col.lighter(0.3f), col.darker(0.1f)));
    c.stroke(Path::circle(w / 2, h / 2, r - 3), 3, Color::rgb(255, 255, 255, 160));
    // The icon fills the middle 60 percent and gets the button's own colour, so its painted holes
    // blend with the face. The gloss follows, so it lies over the icon as well.
    obj::boxed(c, w * 0.2f, h * 0.2f, w * 0.6f, h * 0.6f, [&] { icon(c, j.str("icon"), col); });
    draw::gloss(c, face, 0.35f);
}

KIT_RECIPE(pill_button) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#37c45a"));
    // A corner radius of half the plate height turns both ends into half circles.
    draw::buttonPlate(c, 2, 2, w - 4, h - 6, col, (h - 6) / 2);
    std::string ic = j.str("icon");
    float tx = w / 2;
    if (!ic.empty()) {
        obj::boxed(c, h * 0.18f, h * 0.16f, h * 0.55f, h * 0.55f, [&] { icon(c, ic, col); });
        // The label's centre moves right to make room for the icon. On a 300 x 100 button the
        // icon's box covers x 18 to 73 and the centre goes from 150 to 175.
        tx = w / 2 + h * 0.25f;
    }
    draw::label(c, j.caption, tx, h * 0.45f, h * 0.38f, Color::rgb(255, 255, 255), 2.5f, draw::outlineOf(col),
                w - h * 0.9f);
}

KIT_RECIPE(play_button) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#37c45a"));
    draw::buttonPlate(c, 3, 3, w - 6, h - 8, col, 36);
    // The play sign is drawn directly, without icon(), because it needs a white disc with a
    // coloured triangle. The triangle's corners average x 50.7, so it looks centred although its
    // extent, 38 to 76, leans right.
    obj::boxed(c, 14, h * 0.2f, h * 0.55f, h * 0.55f, [&] {
        c.fill(Path::circle(50, 50, 46), Color::rgb(255, 255, 255));
        c.fill(Path::polygon({{38, 26}, {76, 50}, {38, 74}}), col);
    });
    draw::label(c, j.caption, w * 0.6f, h * 0.44f, 50, Color::rgb(255, 255, 255), 3.5f, draw::outlineOf(col));
}

KIT_RECIPE(thought_bubble) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ffffff"));
    // A compact cloud in the middle of the picture: over a pupil's head it
    // leaves the classroom clock beside it in view.
    Path cloud;
    // The factor s shrinks only the cloud about (cx, cy). The two trailing circles below are
    // placed by the full canvas size and do not move when s changes.
    const float s = 0.72f, cx = w * 0.5f, cy = h * 0.48f;
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        // Eight puffs sit 45 degrees apart on an ellipse around the centre. They leave the middle
        // to the ellipse added after the loop; without it the cloud could show a gap there.
        cloud.add(
            Path::circle(cx + std::cos(a) * w * 0.3f * s, cy + std::sin(a) * h * 0.24f * s, h * 0.17f * s));
    }
    cloud.add(Path::ellipse(cx, cy, w * 0.32f * s, h * 0.26f * s));
    shape(c, cloud, col, 3, 0.06f);
    // The trail shrinks towards the lower left. With h = 100 the circles have radii 6 and 4 at y
    // 82 and 93, so the last one still ends inside the canvas, at 97.
    shape(c, Path::circle(w * 0.2f, h * 0.82f, h * 0.06f), col, 2.5f, 0.05f);
    shape(c, Path::circle(w * 0.1f, h * 0.93f, h * 0.04f), col, 2, 0.05f);
    // A little painted question mark says "what shall I make?".
    draw::label(c, "?", cx - w * 0.1f, cy, h * 0.32f, H("#ff7043"), 3, H("#ffffff"));
    draw::sparkle(c, cx + w * 0.11f, cy - h * 0.02f, h * 0.13f, H("#ffca28"));
}

KIT_RECIPE(bar_back) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#7a4b2a"));
    shape(c, Path::roundRect(2, 2, w - 4, h - 4, (h - 4) / 2), col, 2.5f, 0.2f);
    // The darker groove is inset 18 pixels at the sides and 12 at top and bottom, so the canvas
    // has to be more than 24 high for it to have any height.
    c.fill(Path::roundRect(18, 12, w - 36, h - 24, (h - 24) / 2), col.darker(0.45f));
}

KIT_RECIPE(bar_front) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#5fd35f"));
    Path p = Path::roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
    c.fill(p, Paint::linear({0, 0}, {0, h}, col.lighter(0.35f), col.darker(0.15f)));
    // The clip keeps the slanted stripes inside the rounded bar. It has to be undone before the
    // gloss, which is drawn on the whole shape.
    c.save();
    c.clip(p);
    // A stripe leans right by h between its bottom and its top, so the first one starts at -h;
    // starting at 0 would leave the upper left corner bare. Stripes are 12 wide and repeat every
    // 28, with 16 between them.
    for (float x = -h; x < w; x += 28)
        c.fill(Path::polygon({{x, h}, {x + 12, h}, {x + 12 + h, 0}, {x + h, 0}}),
               Color::rgb(255, 255, 255, 50));
    c.restore();
    draw::gloss(c, p, 0.4f);
}

KIT_RECIPE(title_logo) {
    float w = float(c.width()), h = float(c.height());
    Path plate = Path::roundRect(20, 30, w - 40, h - 60, 50);
    // The same plate 8 pixels lower, drawn first, shows as a thick dark pink edge under the golden
    // one.
    c.fill(Path::roundRect(20, 38, w - 40, h - 60, 50), H("#c2185b"));
    c.fill(plate, Paint::linear({0, 30}, {0, h - 30}, H("#ffd54f"), H("#ffa000")));
    c.stroke(Path::roundRect(30, 40, w - 60, h - 80, 42), 4, Color::rgb(255, 255, 255, 170));
    const char* cols[] = {"#e53935", "#1e88e5", "#43a047", "#8e24aa", "#ff7043",
                          "#00acc1", "#fdd835", "#5e35b1", "#d81b60", "#3949ab"};
    // The English text is kept beside its translation because noteDrawnText below takes both. An
    // empty caption falls back to "School Day".
    const std::string english = j.caption.empty() ? "School Day" : j.caption;
    const std::string t = localise(english);
    // The size starts at 36 percent of the height, 72 for a height of 200, and drops by 1 until
    // the text fits in w - 90 or the size is no longer above 12.
    float size = h * 0.36f;
    while (size > 12 && textWidth(t, size) > w - 90) size -= 1;
    float total = textWidth(t, size);
    // The shrinking can stop at its lower limit with the text still too wide, so the fit is tested
    // again here, against the looser width w - 40.
    noteDrawnText(english, t, total <= w - 40);
    float x = w / 2 - total / 2;
    int ci = 0;
    // One letter at a time, each a whole UTF-8 character.
    for (size_t i = 0, k = 0; i < t.size(); ++k) {
        // Bytes whose top two bits are 10 continue a UTF-8 character, so they are taken along with
        // the byte before them. An é, stored as C3 A9, gives n = 2. Cutting by single bytes would
        // break such letters.
        size_t n = 1;
        while (i + n < t.size() && (static_cast<unsigned char>(t[i + n]) & 0xc0) == 0x80) ++n;
        std::string ch = t.substr(i, n);
        float cw = textWidth(ch, size);
        // A space moves x forward but draws nothing and uses up no colour. It still counts in k,
        // which sets the up and down bob: in "School Day" the l is letter 5 and the D letter 7, so
        // both are raised, while the D takes the colour right after the l's.
        if (ch != " ") {
            float bob = (k % 2) ? -5.f : 5.f;
            draw::label(c, ch, x + cw / 2, h * 0.48f + bob, size, H(cols[ci++ % 10]), 5, H("#ffffff"));
        }
        x += cw;
        i += n;
    }
    draw::sparkle(c, 60, 40, 22, H("#ffffff"));
    draw::sparkle(c, w - 62, h - 46, 18, H("#ffffff"));
    // A little pencil and apple at the corners.
    obj::boxed(c, w - 120, 6, 70, 70, [&] { obj::schoolItem(c, 2); });
    obj::boxed(c, 40, h - 86, 70, 70, [&] { obj::fruit(c, 1); });
}

KIT_RECIPE(board) {
    // A popup board: rounded card with a frame and an optional title.
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#8fd3ff"));
    bool dark = j.params.value("dark", false);
    // The shadow ends at h - 2 and the card at h - 8, so 6 pixels of shadow stay visible below the
    // card.
    c.fill(Path::roundRect(4, 10, w - 8, h - 12, 36), Color::rgb(0, 0, 0, 60));
    Path outer = Path::roundRect(4, 4, w - 8, h - 12, 36);
    shape(c, outer, col, 4, 0.12f);
    Color inner = dark ? col.darker(0.35f) : H("#fffdf6");
    // The inner area lies 18 pixels inside the card on all four sides; the height is cut by 48
    // rather than 44 because the card itself stops 8 short of the bottom.
    c.fill(Path::roundRect(22, 22, w - 44, h - 48, 24),
           Paint::linear({0, 22}, {0, h}, inner, inner.darker(0.05f)));
    // The dots run along y 13, the middle of the top frame between y 4 and 22, and repeat every
    // 120 pixels.
    for (float x = 22; x < w; x += 120) c.fill(Path::circle(x, 13, 4), col.lighter(0.5f));
    if (!j.caption.empty()) {
        // The title tag grows with its text but stays at most w - 120 wide. The text is measured
        // at size 30 and drawn at 26, which leaves some slack: a measured width of 200 gives a tag
        // of 270.
        float bw = std::min(w - 120, textWidth(j.caption, 30) + 70);
        shape(c, Path::roundRect(w / 2 - bw / 2, 2, bw, 44, 22), col.darker(0.1f), 3);
        draw::label(c, j.caption, w / 2, 24, 26, Color::rgb(255, 255, 255), 2.5f, draw::outlineOf(col),
                    bw - 24);
    }
}

KIT_RECIPE(repair_board) {
    // The workbench of the music-room repairs, with a tool column on the right.
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::roundRect(4, 10, w - 8, h - 12, 36), Color::rgb(0, 0, 0, 60));
    Path outer = Path::roundRect(4, 4, w - 8, h - 12, 36);
    shape(c, outer, H("#a1887f"), 4, 0.1f);
    // The planks are painted over the full canvas and cut to the rounded inner area. The restore
    // must come before the tool column, which reaches past that area at the bottom.
    c.save();
    c.clip(Path::roundRect(20, 20, w - 40, h - 44, 26));
    draw::woodPlanks(c, 0, 0, w, h, H("#e8c9a0"), 8, false);
    c.restore();
    // tools_x is a design coordinate in which 568 falls on the middle of the board. On a board
    // 1136 wide the default stays at 1013, and on a narrower one it moves left by half the
    // difference.
    float tx = j.num("tools_x", 1013) - (568 - w / 2);
    shape(c, Path::roundRect(tx - 66, 20, 132, h - 34, 24), H("#fff3e0"), 3, 0.06f);
    // The microphone's open head shows the bay the battery goes into.
    if (j.params.contains("bay")) {
        // The bay parameter holds a design point as two numbers, x then y. The frame turns it into
        // canvas pixels, and the head, its ring and the slot are all placed from that result.
        Frame f = Frame::of(j, "center");
        Pt bay = f.p(j.params["bay"][0].get<float>(), j.params["bay"][1].get<float>());
        shape(c, Path::circle(bay.x, bay.y, 96), H("#37474f"), 3);
        c.stroke(Path::circle(bay.x, bay.y, 70), 3, H("#455a64"));
        // The slot under the battery's place, design (541, 303).
        shape(c, Path::roundRect(bay.x - 29 - 30, bay.y + 18 - 54, 60, 108, 10), H("#263238"), 2.5f);
    }
    for (int i = 0; i < 3; ++i) c.fill(Path::circle(tx, 70.f + i * 150, 3), H("#d7ccc8"));
}

KIT_RECIPE(side_panel) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ffe0a3"));
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 26), col.darker(0.25f), 3, 0.1f);
    c.fill(Path::roundRect(12, 12, w - 24, h - 24, 18), col);
    // Four lines split the panel into five equal rows; with h = 500 they fall at 100, 200, 300 and
    // 400.
    for (int i = 1; i < 5; ++i) c.stroke(line(20, h * i / 5.f, w - 20, h * i / 5.f), 2, col.darker(0.12f));
}

KIT_RECIPE(tray_panel) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ffe0a3"));
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 30), col.darker(0.2f), 3, 0.1f);
    c.fill(Path::roundRect(12, 12, w - 24, h - 24, 22), col);
}

KIT_RECIPE(banner) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ff7043"));
    // A slim ribbon along the top of the picture: what the boards show
    // under it (their top row starts close below) stays in view.
    const float rh = std::min(h - 10, 46.f);
    // The tails come first so the ribbon, which starts at x 24, covers their inner ends. The notch
    // point lies halfway between the tail's top at 10 and its bottom at rh + 6, hence (rh + 16) /
    // 2, which is 31 for a full ribbon.
    flat(c, Path::polygon({{0, 10}, {40, 10}, {40, rh + 6}, {0, rh + 6}, {14, (rh + 16) / 2}}),
         col.darker(0.25f), 2);
    flat(c, Path::polygon({{w, 10}, {w - 40, 10}, {w - 40, rh + 6}, {w, rh + 6}, {w - 14, (rh + 16) / 2}}),
         col.darker(0.25f), 2);
    shape(c, Path::roundRect(24, 2, w - 48, rh, 14), col, 3, 0.12f);
    draw::label(c, j.caption, w / 2, 2 + rh / 2, rh * 0.56f, Color::rgb(255, 255, 255), 3,
                draw::outlineOf(col), w - 80);
}

KIT_RECIPE(card) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#fff3d6"));
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 18), col, 3, 0.08f);
    c.stroke(Path::roundRect(10, 10, w - 20, h - 20, 13), 2, col.darker(0.15f));
}

KIT_RECIPE(strip) {
    float w = float(c.width()), h = float(c.height());
    // The shadow reaches the bottom of the canvas while the strip stops 6 pixels above it, so only
    // that lower edge of the shadow shows.
    c.fill(Path::roundRect(0, 6, w, h - 6, 30), Color::rgb(0, 0, 0, 50));
    shape(c, Path::roundRect(0, 0, w, h - 6, 30), H("#8d6e63"), 3, 0.1f);
    c.fill(Path::roundRect(14, 12, w - 28, h - 30, 20), H("#fff3e0"));
}

KIT_RECIPE(tab_button) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ff7043"));
    draw::buttonPlate(c, 3, 3, w - 6, h - 6, col, 24);
    // The icon box is centred sideways but runs from 12 to 80 percent of the height, a little
    // above the middle, which leaves more of the plate free below it.
    obj::boxed(c, w * 0.16f, h * 0.12f, w * 0.68f, h * 0.68f, [&] { icon(c, j.str("icon"), col); });
}

KIT_RECIPE(name_tag) {
    float w = float(c.width()), h = float(c.height());
    Color col = H("#ffffff");
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 14), col, 3, 0.08f);
    c.fill(Path::circle(16, h / 2, 5), H("#ff7043"));
    // The text is centred 6 pixels right of the middle to keep clear of the dot. On a tag 200 wide
    // it may fill x 24 to 188, and the dot ends at 21.
    draw::label(c, j.caption, w / 2 + 6, h / 2, h * 0.46f, H("#5d4037"), 0, H("#ffffff"), w - 36);
}

KIT_RECIPE(ring) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ff3d7f"));
    Path ring = Path::circle(w / 2, h / 2, w / 2 - 6);
    // The white stroke covers radii from w/2 - 10.5 to w/2 - 1.5. The dashes lie half a pixel
    // inside it on both sides, so a thin white rim remains. Radii use the width alone, so the
    // canvas should be square.
    c.stroke(ring, 9, Color::rgb(255, 255, 255, 220));
    // Dashes show the spin.
    for (int i = 0; i < 12; ++i) {
        // Angles are in degrees here: twelve dashes of 18 degrees, with gaps of 12, fill the
        // circle.
        float a0 = i * 30.f, a1 = a0 + 18;
        c.fill(Path::arcBand(w / 2, h / 2, w / 2 - 10, w / 2 - 2, a0, a1), col);
    }
}

KIT_RECIPE(dot) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ff8a3d"));
    shape(c, Path::circle(w / 2, h / 2, w / 2 - 1.5f), col, 1, 0.2f);
}

KIT_RECIPE(soft_dot) {
    float w = float(c.width()), h = float(c.height());
    // The white fades to zero alpha exactly at the edge of the circle, which keeps the dot free of
    // a hard border.
    c.fill(Path::circle(w / 2, h / 2, w / 2),
           Paint::radial({w / 2, h / 2}, w / 2, Color::rgb(255, 255, 255), Color::rgb(255, 255, 255, 0)));
}

KIT_RECIPE(particle_tex) {
    float w = float(c.width()), h = float(c.height());
    std::string s = j.str("shape");
    Color white = Color::rgb(255, 255, 255);
    // The shapes are painted in white only, and no colour parameter is read. A name other than
    // star, glow or confetti, the empty one included, ends in the drop at the bottom.
    if (s == "star") {
        c.fill(Path::circle(w / 2, h / 2, w / 2),
               Paint::radial({w / 2, h / 2}, w / 2, white.alpha(0.6f), white.alpha(0)));
        c.fill(Path::star(w / 2, h / 2, w * 0.48f, w * 0.13f, 4), white);
        c.fill(Path::star(w / 2, h / 2, w * 0.26f, w * 0.08f, 4, 45), white);
    } else if (s == "glow") {
        c.fill(Path::circle(w / 2, h / 2, w / 2),
               Paint::radial({w / 2, h / 2}, w / 2, white, white.alpha(0)));
    } else if (s == "confetti") {
        c.fill(Path::roundRect(0.5f, 0.5f, w - 1, h - 1, 2), white);
    } else {
        Path d;
        // The two curves mirror each other and meet in points at top and bottom. A quadratic curve
        // goes only halfway to its control point, so on a texture 32 wide the drop spans about x
        // 8.5 to 23.5 and not the full width.
        d.moveTo(w / 2, 1).quadTo(w - 1, h * 0.6f, w / 2, h - 1).quadTo(1, h * 0.6f, w / 2, 1).close();
        c.fill(d, white);
    }
}

KIT_RECIPE(spark) {
    float w = float(c.width()), h = float(c.height());
    draw::sparkle(c, w / 2, h / 2, w / 2 - 1, H("#fff176"));
    c.fill(Path::star(w / 2, h / 2, w * 0.3f, w * 0.08f, 6), H("#ff9800"));
}

KIT_RECIPE(glow) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#fff59d"));
    // The gradient's radius comes from the shorter side, while the ellipse filled with it spans
    // the whole canvas.
    float r = std::min(w, h) / 2;
    c.fill(Path::ellipse(w / 2, h / 2, w / 2, h / 2),
           Paint::radial({w / 2, h / 2}, r, col.alpha(0.95f), col.alpha(0)));
    if (j.params.value("rays", false))
        for (int i = 0; i < 12; ++i) {
            // Twelve rays stand 30 degrees apart, here in radians. With r = 100 they run from 35
            // to 90, so they start inside the glow and stop before its rim.
            float a = i * kPi / 6;
            c.stroke(line(w / 2 + std::cos(a) * r * 0.35f, h / 2 + std::sin(a) * r * 0.35f,
                          w / 2 + std::cos(a) * r * 0.9f, h / 2 + std::sin(a) * r * 0.9f),
                     5, col.alpha(0.7f));
        }
}

KIT_RECIPE(white_sheet) {
    c.clear(Color::rgb(255, 255, 255));
}

KIT_RECIPE(brush) {
    // Solid in the middle, a soft alpha edge (the canvas keeps alpha >= 50).
    float w = float(c.width()), h = float(c.height());
    float r = w / 2;
    // The fade falls evenly from 255 at the centre to 0 at r, so it passes 50 at about 0.80 r. The
    // solid disc drawn over it reaches 0.62 r. With r = 50 the brush is fully solid to 31 and
    // leaves kept paint to about 40.
    c.fill(Path::circle(w / 2, h / 2, r),
           Paint::radial({w / 2, h / 2}, r, Color::rgb(255, 255, 255), Color::rgb(255, 255, 255, 0)));
    c.fill(Path::circle(w / 2, h / 2, r * 0.62f), Color::rgb(255, 255, 255));
}

KIT_RECIPE(paint_swatch) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#ff1900"));
    // Eight points set the blob's uneven outline. The outermost ones stay 4 pixels from the edges,
    // which leaves room for the outline.
    Path blob = Path::smooth({{w * 0.5f, 4},
                              {w * 0.84f, h * 0.14f},
                              {w - 4, h * 0.52f},
                              {w * 0.8f, h * 0.88f},
                              {w * 0.46f, h - 4},
                              {w * 0.14f, h * 0.84f},
                              {4, h * 0.48f},
                              {w * 0.18f, h * 0.16f}});
    shape(c, blob, col, 3, 0.15f);
    draw::gloss(c, blob, 0.45f);
}

KIT_RECIPE(wish_bubble) {
    // A speech bubble with the pupil's wish: noodles, chips, pizza, bottle or juice.
    float w = float(c.width()), h = float(c.height());
    Path b = Path::roundRect(4, 4, w - 8, h - 30, 34);
    // The tail starts 8 pixels above the bubble's lower edge, so the two overlap without a gap.
    // Its tip points to the lower left.
    b.add(Path::polygon({{w * 0.22f, h - 34}, {w * 0.4f, h - 34}, {w * 0.16f, h - 4}}));
    shape(c, b, H("#ffffff"), 3, 0.06f);
    int k = j.i();
    // The picture area stops at h - 36, above the bubble's lower edge at h - 26, so the wish never
    // runs into the tail.
    float bx = 16, by = 10, bw = w - 32, bh = h - 46;
    if (k == 1) {
        obj::boxed(c, bx, by, bw, bh, [&] {
            // A bowl of noodles with chopsticks.
            c.stroke(line(58, 8, 86, 52), 5, H("#a1887f"));
            c.stroke(line(70, 6, 92, 50), 5, H("#8d6e63"));
            for (int i = 0; i < 6; ++i)
                c.stroke(Path().moveTo(22.f + i * 10, 52).quadTo(28.f + i * 10, 30, 36.f + i * 10, 52), 4,
                         H("#ffcc80"));
            // The bowl is drawn after the noodles and chopsticks, so its rim at y 50 hides their
            // lower ends.
            Path bowl;
            bowl.moveTo(8, 50).lineTo(92, 50).quadTo(88, 92, 50, 94).quadTo(12, 92, 8, 50).close();
            shape(c, bowl, H("#e53935"), 2.5f);
            c.fill(Path::rect(12, 58, 76, 6), H("#ffffff"));
            shape(c, Path::circle(34, 46, 6), H("#43a047"), 1.5f);
        });
    } else if (k == 2) {
        obj::boxed(c, bx, by, bw, bh, [&] {
            // The nine chips are 6 apart, and their tops cycle through y 16, 22 and 28. The red
            // cup follows, and covers them from y 40 down.
            for (int i = 0; i < 9; ++i)
                shape(c, Path::roundRect(24.f + i * 6, 16.f + (i % 3) * 6, 8, 44, 3), H("#ffd54f"), 1.5f,
                      0.1f);
            shape(c, Path::polygon({{18, 40}, {82, 40}, {72, 92}, {28, 92}}), H("#e53935"), 2.5f);
            c.fill(Path::rect(18, 56, 64, 8), H("#ffffff"));
        });
    } else if (k == 3) {
        obj::boxed(c, bx, by, bw, bh, [&] {
            shape(c, Path::polygon({{50, 92}, {8, 18}, {92, 18}}), H("#ffca28"), 2.5f);
            c.fill(Path::polygon({{14, 18}, {86, 18}, {80, 28}, {20, 28}}), H("#d7a86e"));
            // The third slice of topping, at x 48, is set lower at y 58, and the other two at y
            // 38. The exact comparison is reliable because 48 is taken unchanged from this list.
            for (float px2 : {38.f, 56.f, 48.f})
                shape(c, Path::circle(px2, px2 == 48 ? 58.f : 38.f, 7), H("#e53935"), 1.5f);
        });
    } else if (k == 4) {
        obj::boxed(c, bx, by, bw, bh, [&] {
            shape(c, Path::roundRect(36, 30, 28, 64, 10), H("#4fc3f7"), 2.5f);
            shape(c, Path::roundRect(42, 12, 16, 20, 4), H("#1e88e5"), 2);
            c.fill(Path::rect(36, 52, 28, 16), H("#ffffff"));
            draw::gloss(c, Path::roundRect(36, 30, 28, 64, 10));
        });
    } else {
        // This branch takes any k other than 1 to 4. Fruit numbers start at 1, so k = 5 means
        // fruit 1, and k should not be below 5 here. The same number picks the juice colour and
        // the fruit beside the glass.
        int fruitK = k - 4;
        float half = bw / 2;
        obj::boxed(c, bx, by, half, bh, [&] {
            shape(c, Path::polygon({{24, 12}, {76, 12}, {68, 94}, {32, 94}}), H("#e1f5fe"), 2.5f);
            c.fill(Path::polygon({{28, 34}, {72, 34}, {67, 90}, {33, 90}}), obj::juiceColor(fruitK));
            c.stroke(Path().moveTo(60, 34).lineTo(70, 4), 4, H("#ff7043"));
        });
        obj::boxed(c, bx + half, by, half, bh, [&] { obj::fruit(c, fruitK); });
    }
}

KIT_RECIPE(answer_bubble) {
    float w = float(c.width()), h = float(c.height());
    // The tail leaves the lower-left corner: the bubble sits beside the
    // pupil's head, up and to the right (mirrored, up and to the left), where
    // the classroom has room; straight above it would cover the board.
    Path b = Path::roundRect(4, 4, w - 8, h - 66, 22);
    // The tail begins 2 pixels above the body's lower edge at h - 62, so both join into one
    // outline.
    b.add(Path::polygon({{w * 0.17f, h - 64}, {w * 0.36f, h - 64}, {6, h - 14}}));
    shape(c, b, H("#fffde7"), 3, 0.06f);
    // Four number cells where the popup's labels sit (left edge x 38 / 107),
    // in a row that is its own mirror image, so a mirrored bubble keeps them.
    auto cells = j.params.value("cells", nlohmann::json::array());
    for (const auto& cell : cells) {
        float cx = cell[0], cy = h - cell[1].get<float>();
        shape(c, Path::roundRect(cx - 24, cy - 16, 48, 32, 10), H("#ffe082"), 2, 0.08f);
    }
}

KIT_RECIPE(fruit_board) {
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::roundRect(4, 10, w - 8, h - 12, 40), Color::rgb(0, 0, 0, 60));
    shape(c, Path::roundRect(4, 4, w - 8, h - 12, 40), H("#81c784"), 4, 0.12f);
    c.fill(Path::roundRect(24, 56, w - 48, h - 84, 26), H("#f1f8e9"));
    // The caption's centre at y 30 is the middle of the green header, which runs from the board's
    // top at 4 to the pale area at 56.
    draw::label(c, j.caption, w / 2, 30, 30, Color::rgb(255, 255, 255), 3, H("#2e7d32"));
}

KIT_RECIPE(face_button) {
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#4da3ff", "#ff80ab", "#ffa726", "#ab6cf0"};
    // The shift by 3 makes pupil 1 take the first colour, and the four colours repeat, so 5 has
    // the same one as 1. It also keeps the remainder from going negative for pupil 0.
    Color col = H(cols[(j.i() + 3) % 4]);
    float r = w / 2 - 4;
    c.fill(Path::circle(w / 2, h / 2 + 3, r), draw::outlineOf(col));
    Path face = Path::circle(w / 2, h / 2, r - 2);
    c.fill(face, Paint::linear({0, 0}, {0, h}, col.lighter(0.45f), col.lighter(0.1f)));
    // The face is cut to the round button. The white ring is drawn after the restore, so it stays
    // whole and covers the cut edge.
    c.save();
    c.clip(face);
    chars::drawFace(c, j.i(), w / 2, h * 0.56f, r * 0.62f);
    c.restore();
    c.stroke(Path::circle(w / 2, h / 2, r - 3), 4, Color::rgb(255, 255, 255, 200));
}

KIT_RECIPE(outfit_thumb) {
    chars::drawThumb(c, j.i(0), j.str("cat", "top"), j.i(1));
}

KIT_RECIPE(tool_icon) {
    float w = float(c.width()), h = float(c.height());
    Color col = H("#fff8e1");
    if (j.params.value("card", false))
        shape(c, Path::roundRect(2, 2, w - 4, h - 4, 22), H("#fff3e0"), 3, 0.05f);
    // A smaller badge, or one lifted in its picture, keeps inside a panel
    // that ends close under the picture.
    float r = j.num("badge", std::min(w, h) / 2 - 3), cy = h / 2 - j.num("lift", 0);
    c.fill(Path::circle(w / 2, cy + 3, r), H("#d7ccc8"));
    Path face = Path::circle(w / 2, cy, r - 1);
    // Giving either parameter makes the gradient and the tool picture follow the badge. Otherwise
    // both are laid out by the whole canvas.
    const bool own = j.params.contains("badge") || j.params.contains("lift");
    c.fill(face, own ? Paint::linear({0, cy - r}, {0, cy + r}, col, col.darker(0.08f))
                     : Paint::linear({0, 0}, {0, h}, col, col.darker(0.08f)));
    c.stroke(face, 4, H("#ffb74d"));
    // Both boxes agree for a plain badge: on a 100 x 100 canvas the second is 72 wide, and a badge
    // of radius 50 gets 1.44 x 50 = 72 as well. Only the first one shrinks and rises with the
    // badge.
    if (own)
        obj::boxed(c, w / 2 - r * 0.72f, cy - r * 0.72f, r * 1.44f, r * 1.44f,
                   [&] { obj::tool(c, j.str("tool")); });
    else
        obj::boxed(c, w * 0.14f, h * 0.14f, w * 0.72f, h * 0.72f, [&] { obj::tool(c, j.str("tool")); });
}

KIT_RECIPE(map_icon) {
    // A round badge per phase: the activity's picture and its name.
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#4caf50", "#ff7043", "#ab47bc", "#29b6f6", "#ffca28", "#ec407a",
                          "#ffa000", "#26a69a", "#5c6bc0", "#66bb6a", "#ff8a3d", "#43a047"};
    int k = j.i();
    // Phases count from 1, and k must not be lower, since a negative remainder would index before
    // the array. Phase 13 would start again with the first colour.
    Color col = H(cols[(k - 1) % 12]);
    float r = w / 2 - 6;
    c.fill(Path::circle(w / 2, h / 2 + 5, r), draw::outlineOf(col));
    Path face = Path::circle(w / 2, h / 2, r);
    c.fill(face, Paint::linear({0, 0}, {0, h}, col.lighter(0.35f), col.darker(0.05f)));
    c.stroke(Path::circle(w / 2, h / 2, r - 6), 4, Color::rgb(255, 255, 255, 200));
    c.save();
    // The white ring is 4 wide around r - 6, so its inner edge is at r - 8. Clipping there keeps
    // the picture from painting over the ring.
    c.clip(Path::circle(w / 2, h / 2, r - 8));
    // The picture box is square and centred sideways, and sits high. On a square canvas it ends at
    // 66 percent of the height, just above the name plate, which starts at 70.
    float bx = w * 0.24f, by = h * 0.14f, bs = w * 0.52f;
    switch (k) {
    case 1:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::litter(c, 1, false); });
        break;
    case 2:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::schoolItem(c, 6); });
        break;
    case 3:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::tool(c, "string"); });
        break;
    case 4:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::schoolItem(c, 7); });
        break;
    case 5:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::fruit(c, 1); });
        break;
    case 6:
        obj::boxed(c, bx, by, bs, bs, [&] { icon(c, "shirt", col); });
        break;
    case 7:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::tool(c, "foam"); });
        break;
    case 8:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::hiddenItem(c, 4); });
        break;
    case 9:
        obj::boxed(c, bx, by, bs, bs, [&] { obj::schoolItem(c, 9); });
        break;
    case 10:
        obj::boxed(c, bx, by, bs, bs, [&] {
            shape(c, Path::polygon({{40, 10}, {60, 10}, {60, 40}, {84, 86}, {16, 86}, {40, 40}}),
                  H("#e1f5fe"), 2.5f);
            // The green liquid follows the slanted walls of the flask: at y 60 the wall is at
            // about x 70.4 and the liquid ends at 70.
            c.fill(Path::polygon({{30, 60}, {70, 60}, {82, 84}, {18, 84}}), H("#66bb6a"));
        });
        break;
    case 11:
        obj::boxed(c, bx, by, bs, bs, [&] {
            Path b = Path::circle(50, 50, 40);
            shape(c, b, H("#ff8a3d"), 2.5f);
            c.stroke(line(50, 10, 50, 90), 3, H("#6d3412"));
            c.stroke(line(10, 50, 90, 50), 3, H("#6d3412"));
        });
        break;
    // Phase 12 and numbers beyond it get this ball.
    default:
        obj::boxed(c, bx, by, bs, bs, [&] {
            shape(c, Path::circle(50, 50, 40), H("#ffffff"), 2.5f);
            c.fill(Path::star(50, 50, 16, 10, 5), H("#263238"));
        });
        break;
    }
    // The clip has to end here, because the number badge and the name plate both reach outside the
    // circle.
    c.restore();
    shape(c, Path::circle(w * 0.2f, h * 0.2f, w * 0.13f), H("#ffffff"), 2.5f, 0.05f);
    draw::label(c, std::to_string(k), w * 0.2f, h * 0.2f, w * 0.16f, col.darker(0.2f), 0);
    float pw = w * 0.86f;
    shape(c, Path::roundRect((w - pw) / 2, h * 0.7f, pw, h * 0.2f, h * 0.1f), H("#ffffff"), 2.5f, 0.05f);
    draw::label(c, j.caption, w / 2, h * 0.8f, h * 0.11f, col.darker(0.3f), 0, H("#ffffff"), pw - 10);
}

KIT_RECIPE(exp_icon) {
    // The experiment tool icons show the tool picture itself: P names the
    // experiment, k the icon (Exp_3's icon 2 places candles, 3..5 the vessel,
    // the spoon and the bottle).
    float w = float(c.width()), h = float(c.height());
    int p = j.i(0), k = j.i(1);
    Color col = H("#e3f2fd");
    float rr = std::min(w, h) * 0.3f;
    Path plate = Path::roundRect(3, 3, w - 6, h - 6, rr);
    c.fill(Path::roundRect(3, 6, w - 6, h - 6, rr), H("#90caf9"));
    c.fill(plate, Paint::linear({0, 0}, {0, h}, col, col.darker(0.06f)));
    c.stroke(plate, 3, H("#42a5f5"));
    // The part is drawn through its own recipe from a copy of this job. The params are emptied so
    // that settings meant for the icon don't reach the part.
    Job part = j;
    part.params = nlohmann::json::object();
    part.recipe = p == 5 ? "exp1_part" : p == 2 ? "exp2_part" : "exp3_part";
    // For experiment 12 the icons above 2 skip two part numbers: 3, 4 and 5 become parts 5, 6 and
    // 7. The size table below uses the numbers after this shift.
    part.idx = {p, p == 12 && k > 2 ? k + 2 : k};
    static const std::map<std::string, std::pair<int, int>> sizes = {
        {"5_1", {200, 130}},  {"5_2", {80, 100}},  {"5_3", {140, 110}},  {"5_4", {110, 110}},
        {"5_5", {80, 120}},   {"2_1", {300, 120}}, {"2_2", {98, 76}},    {"2_3", {150, 170}},
        {"2_4", {120, 70}},   {"2_5", {160, 190}}, {"12_1", {140, 200}}, {"12_2", {80, 34}},
        {"12_5", {100, 210}}, {"12_6", {120, 60}}, {"12_7", {70, 150}}};
    // The key is the experiment and the part joined by an underscore, such as "12_5". A part that
    // isn't in the table is drawn on a 100 x 100 canvas, so a new part with another shape needs an
    // entry.
    auto it = sizes.find(std::to_string(part.idx[0]) + "_" + std::to_string(part.idx[1]));
    int pw = it != sizes.end() ? it->second.first : 100, ph = it != sizes.end() ? it->second.second : 100;
    Canvas piece(pw, ph);
    drawImage(part, piece);
    // One scale for both directions keeps the part's proportions, with at least 10 pixels free at
    // the sides and 8 above and below. A 200 x 130 part on a 100 x 100 icon gets min(0.4, 0.65) =
    // 0.4, so it becomes 80 x 52 and is placed at (10, 24). Small parts are enlarged in the same
    // way.
    float s = std::min((w - 20) / pw, (h - 16) / ph);
    c.drawCanvas(piece, (w - pw * s) / 2, (h - ph * s) / 2, s);
}
