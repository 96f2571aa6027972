// The clothes: every outfit piece the pupils, the teacher and the yard's
// players wear.
#include "tools/assetkit/CharacterParts.hpp"
#include "tools/assetkit/Draw.hpp"

#include <cmath>

namespace kit::chars {

using draw::outlineOf;
using draw::shape;
using nlohmann::ordered_json;

using draw::kPi;

namespace {

// Paints each outfit piece onto a canvas that the caller has sized for it, placing points from the
// canvas edges or centre so that one painter can serve regions of different size. A garment starts
// with its filled outline, and details follow in call order, each covering what lies below. Tops
// and dresses clip their details to the outline. The uniform, the teacher's top, the keeper's
// shirt and the sport shirt are put together from the basic painters, so a change to a basic one
// shows in them too.
void starShape(Canvas& c, float cx, float cy, float r, Color col) {
    draw::flat(c, Path::star(cx, cy, r, r * 0.45f, 5), col, 1.2f);
}

} // namespace

// Draws the body from the canvas size, then lets the pattern choose the details. The hem's control
// point lies at h + 2, below the canvas, but the curve only goes halfway to it: with h at 150 the
// ends are at 146 and the lowest point is 149, so the fill stays inside. An unknown pattern leaves
// a plain shirt.
void drawBoyShirt(Canvas& c, const TopStyle& s) {
    Color m = Color::hex(s.main), a = Color::hex(s.accent);
    float w = float(c.width()), h = float(c.height());
    Path body;
    body.moveTo(24, 14)
        .quadTo(w / 2, 6, w - 24, 14)
        .lineTo(w - 14, 40)
        .lineTo(w - 20, h - 4)
        .quadTo(w / 2, h + 2, 20, h - 4)
        .lineTo(14, 40)
        .close();
    shape(c, body, m, 2.5f, 0.14f);
    // Details are clipped because some run to the canvas edges, such as the stripes from 0 to w.
    // The restore after the switch ends the clip; without it, whatever a caller paints next on
    // this canvas would be cut to the shirt as well.
    c.save();
    c.clip(body);
    switch (s.pattern) {
    case 0: {
        // Collar, buttons and a tie.
        draw::flat(c, Path::polygon({{w / 2 - 22, 10}, {w / 2, 30}, {w / 2 - 6, 36}, {w / 2 - 28, 18}}),
                   m.lighter(0.5f), 1.5f);
        draw::flat(c, Path::polygon({{w / 2 + 22, 10}, {w / 2, 30}, {w / 2 + 6, 36}, {w / 2 + 28, 18}}),
                   m.lighter(0.5f), 1.5f);
        draw::flat(c,
                   Path::polygon(
                       {{w / 2 - 6, 28}, {w / 2 + 6, 28}, {w / 2 + 10, 96}, {w / 2, 110}, {w / 2 - 10, 96}}),
                   a, 1.5f);
        c.fill(Path::rect(w / 2 - 5, 26, 10, 8), a.darker(0.2f));
        c.fill(Path::rect(10, h - 20, w - 20, 5), m.darker(0.12f));
        break;
    }
    case 1:
        c.fill(Path::ellipse(w / 2, 12, 22, 10), m.darker(0.25f));
        starShape(c, w / 2, 76, 28, a);
        break;
    case 2:
        c.fill(Path::ellipse(w / 2, 14, 30, 14), m.darker(0.2f));
        draw::flat(c, Path::roundRect(w / 2 - 34, 86, 68, 34, 10), m.darker(0.08f), 1.5f);
        c.stroke(Path().moveTo(w / 2 - 10, 22).lineTo(w / 2 - 12, 56), 3, Color::hex("#ffffff"));
        c.stroke(Path().moveTo(w / 2 + 10, 22).lineTo(w / 2 + 12, 56), 3, Color::hex("#ffffff"));
        break;
    case 3:
        // Six stripes start at 30, 52, 74, 96, 118 and 140. The last ends at 150, the full height
        // of a shirt region. The neck is painted after them so that no stripe crosses it.
        for (int i = 0; i < 6; ++i) c.fill(Path::rect(0, 30.f + i * 22, w, 10), a);
        c.fill(Path::ellipse(w / 2, 12, 22, 10), m.darker(0.25f));
        break;
    case 4:
    case 6:
        c.fill(Path::polygon({{w / 2 - 20, 8}, {w / 2 + 20, 8}, {w / 2, 30}}), a);
        c.fill(Path::rect(0, h - 26, w, 6), a);
        if (s.pattern == 4) {
            draw::label(c, "10", w / 2, 78, 44, a, 2.5f, m.darker(0.45f));
        } else {
            // The rig that wears it is shown mirrored: the number is painted
            // mirrored so that it reads right on screen.
            Canvas number{int(w), int(h)};
            draw::label(number, "10", w / 2, 78, 44, a, 2.5f, m.darker(0.45f));
            // Flips only the number, which is why it has a canvas of its own: the shirt below is
            // already painted and stays as it is. The matrix sends x to w - x, so at a width of
            // 136 the centre 68 stays in place while the left and right sides swap.
            c.drawImage(number, 0, 0, int(w), int(h), Affine{-1, 0, 0, 1, w, 0});
        }
        break;
    case 5:
        // The white front goes down first and the two vest panels cover its sides. Their inner
        // edges run from 26 off the centre at the neck to 4 off it at y 90, which leaves a
        // narrowing opening for the bow and buttons painted last.
        c.fill(Path::rect(w / 2 - 26, 0, 52, h), Color::hex("#ffffff"));
        draw::flat(c, Path::polygon({{w / 2 - 26, 8}, {w / 2 - 4, 90}, {w / 2 - 40, h}, {4, h}, {10, 30}}),
                   m.darker(0.15f), 1.5f);
        draw::flat(
            c, Path::polygon({{w / 2 + 26, 8}, {w / 2 + 4, 90}, {w / 2 + 40, h}, {w - 4, h}, {w - 10, 30}}),
            m.darker(0.15f), 1.5f);
        draw::flat(c, Path::polygon({{w / 2, 28}, {w / 2 - 22, 16}, {w / 2 - 22, 40}}), a, 1.5f);
        draw::flat(c, Path::polygon({{w / 2, 28}, {w / 2 + 22, 16}, {w / 2 + 22, 40}}), a, 1.5f);
        c.fill(Path::circle(w / 2, 28, 6), a.darker(0.2f));
        for (int i = 0; i < 3; ++i) c.fill(Path::circle(w / 2, 60.f + i * 24, 4), Color::hex("#b0bec5"));
        break;
    default:
        break;
    }
    c.restore();
}

// Uses only the two colours of the style; the pattern is not read, so a style with any pattern
// number gives the same blouse. The height comes from the canvas, but the collar, bow and buttons
// keep fixed places, with buttons at 66, 90 and 114.
void drawGirlTop(Canvas& c, const TopStyle& s) {
    // The base blouse: white collar, a bow and a cardigan edge.
    Color m = Color::hex(s.main), a = Color::hex(s.accent);
    float w = float(c.width()), h = float(c.height());
    Path body;
    body.moveTo(26, 14)
        .quadTo(w / 2, 6, w - 26, 14)
        .lineTo(w - 16, 40)
        .lineTo(w - 22, h - 4)
        .quadTo(w / 2, h + 2, 22, h - 4)
        .lineTo(16, 40)
        .close();
    shape(c, body, m, 2.5f, 0.1f);
    c.save();
    c.clip(body);
    draw::flat(c, Path::ellipse(w / 2 - 16, 20, 20, 12, 20), Color::hex("#ffffff"), 1.5f);
    draw::flat(c, Path::ellipse(w / 2 + 16, 20, 20, 12, -20), Color::hex("#ffffff"), 1.5f);
    draw::flat(c, Path::polygon({{w / 2, 34}, {w / 2 - 20, 22}, {w / 2 - 18, 46}}), a, 1.5f);
    draw::flat(c, Path::polygon({{w / 2, 34}, {w / 2 + 20, 22}, {w / 2 + 18, 46}}), a, 1.5f);
    c.fill(Path::circle(w / 2, 34, 5), a.darker(0.2f));
    for (int i = 0; i < 3; ++i) c.fill(Path::circle(w / 2, 66.f + i * 24, 3.5f), Color::hex("#c5cae9"));
    c.restore();
}

void drawGirlUniform(Canvas& c, const TopStyle& s, Color skirt) {
    float w = float(c.width());
    // The skirt's waist sits at the torso bone's foot, 135 below the
    // region's top; the blouse's collar at the top.
    Canvas lower{kPantW, kPantH}, upper{kShirtW, kShirtH};
    // Each part is painted on a canvas of its own region size, since both painters take their
    // proportions from the canvas they are given. Painting straight onto the wider uniform canvas
    // would stretch them.
    drawSkirt(lower, skirt);
    drawGirlTop(upper, s);
    // The skirt's outline begins 8 below the top of its own canvas, so an offset of 135 - 8 = 127
    // brings the waist to 135. Sideways, (150 - 124) / 2 = 13 centres it. The blouse must come
    // second, because its hem reaches about 149 and hides the waistband.
    c.drawCanvas(lower, (w - kPantW) / 2, 135 - 8, 1);
    c.drawCanvas(upper, (w - kShirtW) / 2, 0, 1);
}

void drawDress(Canvas& c, const TopStyle& s) {
    Color m = Color::hex(s.main), a = Color::hex(s.accent);
    float w = float(c.width()), h = float(c.height());
    Path body;
    body.moveTo(36, 10)
        .quadTo(w / 2, 2, w - 36, 10)
        .lineTo(w - 30, 36)
        .quadTo(w - 34, 80, w - 40, 100)
        .lineTo(w - 4, h - 10)
        .quadTo(w / 2, h + 6, 4, h - 10)
        .lineTo(40, 100)
        .quadTo(34, 80, 30, 36)
        .close();
    shape(c, body, m, 2.5f, 0.16f);
    c.save();
    c.clip(body);
    // The seed comes from the dress itself, so its scatter does not depend on which pieces were
    // painted before it. For pattern 1 with full red it is 97 + 255 = 352. Changing the main
    // colour's red part therefore moves the dots, flowers or stars too.
    draw::Rng rng(uint32_t(s.pattern * 97 + int(m.r * 255)));
    switch (s.pattern) {
    case 1:
        for (int i = 0; i < 26; ++i)
            c.fill(Path::circle(rng.range(0, w), rng.range(20, h), rng.range(4, 7)), a);
        break;
    case 2:
        for (int i = 0; i < 9; ++i) draw::flower(c, rng.range(10, w - 10), rng.range(110, h - 10), 9, a);
        break;
    case 3:
        c.fill(Path::rect(0, 92, w, 14), a);
        c.fill(Path::circle(w / 2, 99, 9), a.darker(0.2f));
        break;
    case 4:
        // Seven bands start at 110, below the waist at 100, and step by 18 to 218. The last ends
        // at 225 on a canvas 230 high.
        for (int i = 0; i < 7; ++i) c.fill(Path::rect(0, 110.f + i * 18, w, 7), a);
        break;
    case 5:
        for (int i = 0; i < 30; ++i) c.fill(Path::star(rng.range(0, w), rng.range(20, h), 5, 2, 4), a);
        c.fill(Path::rect(0, 94, w, 10), m.darker(0.25f));
        break;
    default:
        break;
    }
    // Frill at the hem.
    for (int i = 0; i < 9; ++i) c.fill(Path::circle(8.f + i * (w - 16) / 8, h - 6, 8), m.lighter(0.35f));
    c.restore();
}

void drawPants(Canvas& c, Color col, int style) {
    // style 0 long trousers, 1 jeans, 2 shorts, 3 trousers, 4 sport shorts, 5 trousers
    float w = float(c.width()), h = float(c.height());
    bool shorts = style == 2 || style == 4;
    // Shorts stop at a fixed 84, while long legs follow the canvas down to 2 above its foot, which
    // is 162 for a height of 164. The crotch stays at 58 in both, so a bottom at or above that
    // would turn the legs inside out.
    float bottom = shorts ? 84.f : h - 2;
    Path p;
    p.moveTo(16, 8)
        .lineTo(w - 16, 8)
        .lineTo(w - 12, bottom)
        .lineTo(w / 2 + 6, bottom)
        .lineTo(w / 2, 58)
        .lineTo(w / 2 - 6, bottom)
        .lineTo(12, bottom)
        .close();
    shape(c, p, col, 2.5f, 0.12f);
    c.fill(Path::rect(16, 8, w - 32, 12), col.darker(0.2f));
    if (style == 1) {
        c.stroke(Path().moveTo(30, 22).quadTo(38, 40, 52, 30), 2, Color::hex("#ffb74d"));
        c.stroke(Path().moveTo(w - 30, 22).quadTo(w - 38, 40, w - 52, 30), 2, Color::hex("#ffb74d"));
        c.stroke(Path().moveTo(w / 2, 20).lineTo(w / 2, 56), 2, col.darker(0.35f));
    }
    if (style == 4) {
        // The height is taken from the hem: 84 - 34 = 50, so a stripe runs from 30 to 80 and ends
        // 4 above the edge of the shorts.
        c.fill(Path::rect(14, 30, 6, bottom - 34), Color::hex("#ffffff"));
        c.fill(Path::rect(w - 20, 30, 6, bottom - 34), Color::hex("#ffffff"));
    }
    c.fill(Path::rect(w / 2 - 5, 9, 10, 10), Color::hex("#ffd54f"));
}

// Only the width follows the canvas. The hem is fixed near 92, so on a trouser region, 164 high,
// the lower part stays empty.
void drawSkirt(Canvas& c, Color col) {
    float w = float(c.width());
    Path p;
    p.moveTo(18, 8).lineTo(w - 18, 8).lineTo(w - 2, 92).quadTo(w / 2, 100, 2, 92).close();
    shape(c, p, col, 2.5f, 0.14f);
    for (int i = 1; i < 6; ++i) {
        // Each pleat joins the same fraction of the waist and of the hem, so the lines fan out. At
        // a width of 124, the first goes from about 32.7 to 22 and the third stands upright at 62.
        // The waistband is painted afterwards and covers their upper ends.
        float x = 18 + (w - 36) * i / 6;
        float xb = 2 + (w - 4) * i / 6;
        c.stroke(Path().moveTo(x, 14).lineTo(xb, 92), 2, col.darker(0.3f));
    }
    c.fill(Path::rect(18, 8, w - 36, 10), col.darker(0.2f));
}

// The length is fixed rather than taken from the canvas: 2 + 60 = 62 for a long sleeve, which fits
// the region height of 66. A longer one needs a taller region.
void drawSleeve(Canvas& c, Color col, bool longer) {
    float w = float(c.width());
    float len = longer ? 60.f : 44.f;
    Path p = Path::roundRect(4, 2, w - 8, len, 14);
    shape(c, p, col, 2.5f, 0.1f);
    c.fill(Path::rect(6, len - 6, w - 12, 6), col.darker(0.18f));
}

void drawShoe(Canvas& c, const ShoeStyle& s, bool toeLeft) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    if (toeLeft) {
        // The shoe is described with its toe to the right, and this pair of calls mirrors it for
        // the other foot. Together they send x to w - x, so 14 becomes 52 at a width of 66.
        // Scaling before moving would put everything at negative x, off the canvas.
        c.translate(w, 0);
        c.scale(-1, 1);
    }
    Color m = Color::hex(s.main), sole = Color::hex(s.sole);
    Path body;
    if (s.kind == 2) {
        body.moveTo(14, 0)
            .lineTo(40, 0)
            .lineTo(42, 16)
            .quadTo(w - 2, 14, w - 2, h - 8)
            .lineTo(8, h - 8)
            .close();
    } else {
        body.moveTo(12, 8).quadTo(28, 2, 40, 8).quadTo(w - 2, 12, w - 3, h - 8).lineTo(6, h - 8).close();
    }
    shape(c, body, m, 2, 0.12f);
    // The sole starts at h - 11, 3 above the lower edge of the upper, so it hides the join. It has
    // to be painted after the body.
    draw::flat(c, Path::roundRect(4, h - 11, w - 6, 9, 4), sole, 1.5f);
    if (s.kind == 1) {
        for (int i = 0; i < 3; ++i)
            c.stroke(Path().moveTo(24.f + i * 7, 10).lineTo(30.f + i * 7, 16), 2, sole);
        c.fill(Path::circle(w - 14, h - 16, 4), Color::hex("#ffffff"));
    } else if (s.kind == 3) {
        draw::flat(c, Path::star(34, 12, 7, 3, 5), Color::hex("#fff59d"), 1);
    } else if (s.kind == 0) {
        c.fill(Path::ellipse(w - 18, 14, 8, 4), Color::rgb(255, 255, 255, 90));
    }
    c.restore();
}

// Places two lenses 25 either side of the centre, at 33 and 83 for a width of 116, and lets the
// index choose their form. Index 5 and any number not listed get hearts through the default case.
// The temples are common to all forms.
void drawGlasses(Canvas& c, int index) {
    float w = float(c.width()), h = float(c.height());
    float lx = w / 2 - 25, rx = w / 2 + 25, cy = h / 2 + 2;
    auto bridge = [&](Color col) {
        c.stroke(Path().moveTo(lx + 14, cy - 3).quadTo(w / 2, cy - 9, rx - 14, cy - 3), 3, col);
    };
    switch (index) {
    case 0: {
        Color f = Color::hex("#8e24aa");
        for (float x : {lx, rx}) {
            c.fill(Path::circle(x, cy, 16), Color::rgb(220, 240, 255, 70));
            c.stroke(Path::circle(x, cy, 16), 3, f);
        }
        bridge(f);
        break;
    }
    case 1: {
        Color f = Color::hex("#212121");
        for (float x : {lx, rx}) {
            c.fill(Path::circle(x, cy, 18), Color::rgb(220, 240, 255, 80));
            c.stroke(Path::circle(x, cy, 18), 4, f);
        }
        bridge(f);
        break;
    }
    case 2: {
        Color f = Color::hex("#e53935");
        for (float x : {lx, rx}) {
            c.fill(Path::roundRect(x - 20, cy - 14, 40, 28, 6), Color::rgb(220, 240, 255, 80));
            c.stroke(Path::roundRect(x - 20, cy - 14, 40, 28, 6), 4, f);
        }
        bridge(f);
        break;
    }
    case 3: {
        Color f = Color::hex("#1565c0");
        for (float x : {lx, rx}) {
            Path lens = Path::roundRect(x - 21, cy - 13, 42, 26, 12);
            c.fill(lens,
                   Paint::linear({0, cy - 13}, {0, cy + 13}, Color::hex("#263238"), Color::hex("#4fc3f7")));
            c.stroke(lens, 3, f);
            c.fill(Path::ellipse(x - 8, cy - 5, 7, 3), Color::rgb(255, 255, 255, 150));
        }
        bridge(f);
        break;
    }
    case 4: {
        Color f = Color::hex("#ffb300");
        for (float x : {lx, rx}) {
            Path s = Path::star(x, cy, 21, 10, 5);
            c.fill(s, Color::rgb(255, 250, 200, 120));
            c.stroke(s, 3.5f, f);
        }
        bridge(f);
        break;
    }
    default: {
        Color f = Color::hex("#ec407a");
        for (float x : {lx, rx}) {
            Path hrt;
            // The heart starts at its lower tip, and the two curves meet in the notch at cy - 7.
            // They mirror each other about x, so a change to one side needs the same change in the
            // other.
            hrt.moveTo(x, cy + 15)
                .cubicTo(x - 26, cy - 2, x - 12, cy - 20, x, cy - 7)
                .cubicTo(x + 12, cy - 20, x + 26, cy - 2, x, cy + 15)
                .close();
            c.fill(hrt, Color::rgb(255, 200, 230, 120));
            c.stroke(hrt, 3.5f, f);
        }
        bridge(f);
        break;
    }
    }
    // Temples to the ears.
    c.stroke(Path().moveTo(lx - 18, cy - 4).lineTo(4, cy - 8), 3, Color::hex("#5d4037"));
    c.stroke(Path().moveTo(rx + 18, cy - 4).lineTo(w - 4, cy - 8), 3, Color::hex("#5d4037"));
}

// The sleeves are separate pieces coloured in buildTeacher with the same pink, so the two values
// must change together.
void drawTeacherTop(Canvas& c) {
    TopStyle s{"#ec407a", "#ffffff", 0};
    drawGirlTop(c, s);
}

void drawLongSkirt(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    Color col = Color::hex("#3f51b5");
    Path p;
    p.moveTo(18, 6).lineTo(w - 18, 6).lineTo(w - 4, h - 24).quadTo(w / 2, h - 14, 4, h - 24).close();
    shape(c, p, col, 2.5f, 0.14f);
    c.fill(Path::rect(18, 6, w - 36, 10), col.darker(0.25f));
}

// Takes the numbered jersey and adds a band on top. Its main colour is repeated for the sleeves in
// buildKeeper.
void drawKeeperShirt(Canvas& c) {
    TopStyle s{"#2e7d32", "#fdd835", 4};
    drawBoyShirt(c, s);
    float w = float(c.width());
    c.fill(Path::rect(0, 110, w, 8), Color::hex("#fdd835"));
}

// Pattern 6 is not in the boys' outfit table; the style is made here, so that the mirrored number
// stays out of the dress-up choices.
void drawSportShirt(Canvas& c) {
    TopStyle s{"#1e88e5", "#ffffff", 6};
    drawBoyShirt(c, s);
}

} // namespace kit::chars
