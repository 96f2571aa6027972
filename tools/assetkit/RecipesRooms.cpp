// Things of the classroom, the art lesson, the music room and the puzzles.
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

// Colours of the teacher's tables by number. teacherTable compares the same number with 0, 2, 3
// and 4 to choose the build and the ornament, so reordering this list changes which colour goes
// with which.
const char* kFurniture[6] = {"#a1887f", "#42a5f5", "#f48fb1", "#66bb6a", "#eceff1", "#c98b52"};

void teacherTable(Canvas& c, int k, float w, float h) {
    // The colour wraps after six, but the tests on k below do not: number 6 has the colour of
    // table 0 without its scratches.
    Color col = H(kFurniture[k % 6]);
    float topH = h * 0.18f;
    shape(c, Path::roundRect(4, 4, w - 8, topH, 8), col.darker(0.05f), 3, 0.1f);
    // The body starts 2 px above the lower edge of the top, so no gap can show between them. At h
    // = 160 the top ends at 32.8 and the body begins at 30.8.
    float bodyTop = 4 + topH - 2;
    // Table 4 stands on two thin metal legs with a short panel between them; all the others get
    // two drawer blocks and a dark knee space.
    if (k == 4) {
        shape(c, Path::rect(w * 0.12f, bodyTop, 12, h - bodyTop - 4), H("#90a4ae"), 2.5f);
        shape(c, Path::rect(w * 0.88f - 12, bodyTop, 12, h - bodyTop - 4), H("#90a4ae"), 2.5f);
        shape(c, Path::roundRect(w * 0.3f, bodyTop, w * 0.4f, h * 0.35f, 6), col.darker(0.1f), 2.5f);
    } else {
        shape(c, Path::rect(12, bodyTop, w * 0.3f, h - bodyTop - 4), col.darker(0.12f), 3, 0.1f);
        shape(c, Path::rect(w - 12 - w * 0.3f, bodyTop, w * 0.3f, h - bodyTop - 4), col.darker(0.12f), 3,
              0.1f);
        c.fill(Path::rect(12 + w * 0.3f, bodyTop, w - 24 - w * 0.6f, h * 0.3f), col.darker(0.25f));
        for (int d = 0; d < 2; ++d) {
            // Two drawers share the block's height with a 5 px gap. At h = 160 the body starts at
            // 30.8, so the drawers start at 42.8 and 97.4 and are 49.6 high. The knobs use half
            // that height to sit in the drawer's middle.
            float dy = bodyTop + 12 + d * (h - bodyTop - 20) / 2;
            c.stroke(Path::roundRect(20, dy, w * 0.3f - 16, (h - bodyTop - 30) / 2, 6), 2, col.darker(0.3f));
            c.fill(Path::circle(12 + w * 0.15f, dy + (h - bodyTop - 30) / 4, 5), H("#ffd54f"));
            c.stroke(Path::roundRect(w - w * 0.3f - 4, dy, w * 0.3f - 16, (h - bodyTop - 30) / 2, 6), 2,
                     col.darker(0.3f));
            c.fill(Path::circle(w - 12 - w * 0.15f, dy + (h - bodyTop - 30) / 4, 5), H("#ffd54f"));
        }
    }
    if (k == 0) {
        // The old desk: scratches and a wobbly patch.
        c.stroke(line(40, 10, 90, 20), 2, col.darker(0.4f));
        c.stroke(line(w - 120, 12, w - 60, 8), 2, col.darker(0.4f));
    } else if (k == 2) {
        draw::flower(c, w / 2, h * 0.5f, 16, H("#ffffff"));
    } else if (k == 3) {
        c.fill(Path::star(w / 2, h * 0.5f, 20, 9, 5), H("#fff59d"));
    }
    // Things on the desk.
    shape(c, Path::roundRect(w * 0.7f, -2, 40, 10, 3), H("#ef5350"), 1.5f);
}

// As with the table, the colour wraps after six while the ornaments go by the exact number; chairs
// 1 and 4 have none. The back is drawn before the seat, which covers its lower edge.
void teacherChair(Canvas& c, int k, float w, float h) {
    const char* chairs[6] = {"#8d6e63", "#66bb6a", "#eceff1", "#c98b52", "#ab47bc", "#42a5f5"};
    Color col = H(chairs[k % 6]);
    shape(c, Path::roundRect(w * 0.18f, 4, w * 0.64f, h * 0.5f, 14), col, 3, 0.12f);
    shape(c, Path::roundRect(w * 0.08f, h * 0.5f, w * 0.84f, h * 0.16f, 8), col.darker(0.1f), 3);
    c.fill(Path::rect(w * 0.16f, h * 0.66f, 10, h * 0.32f), col.darker(0.3f));
    c.fill(Path::rect(w * 0.84f - 10, h * 0.66f, 10, h * 0.32f), col.darker(0.3f));
    if (k == 2) c.fill(Path::circle(w / 2, h * 0.25f, 14), H("#ffffff").alpha(0.7f));
    if (k == 3) c.fill(Path::star(w / 2, h * 0.27f, 16, 7, 5), H("#fff59d"));
    if (k == 5) c.stroke(Path::roundRect(w * 0.26f, 14, w * 0.48f, h * 0.32f, 8), 3, col.darker(0.3f));
    if (k == 0) c.stroke(line(w * 0.3f, 20, w * 0.5f, 40), 2, col.darker(0.45f));
}

// Writes the text twice, first faint and 1.5 px down and to the right, then nearly opaque, for the
// soft edge of chalk. Both passes need the same size and width limit, or the copies would no
// longer line up. The board and the text thumbnail share it.
void chalk(Canvas& c, const std::string& text, float cx, float cy, float size, float maxW) {
    draw::label(c, text, cx + 1.5f, cy + 1.5f, size, Color::rgb(255, 255, 255, 90), 0, H("#ffffff"), maxW);
    draw::label(c, text, cx, cy, size, Color::rgb(255, 255, 255, 235), 0, H("#ffffff"), maxW);
}
} // namespace

// ---- phase 1 -------------------------------------------------------------

KIT_RECIPE(puddle) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#6ec6ff"));
    Path p = Path::smooth({{w * 0.08f, h * 0.55f},
                           {w * 0.22f, h * 0.14f},
                           {w * 0.5f, h * 0.08f},
                           {w * 0.8f, h * 0.16f},
                           {w * 0.95f, h * 0.5f},
                           {w * 0.78f, h * 0.9f},
                           {w * 0.45f, h * 0.86f},
                           {w * 0.2f, h * 0.92f}});
    // The fill is slightly transparent, so the floor shows through. The edge and the two
    // highlights must follow it, as the fill would tint them.
    c.fill(p, Paint::linear({0, 0}, {0, h}, col.lighter(0.3f).alpha(0.9f), col.alpha(0.85f)));
    c.stroke(p, 3, col.darker(0.2f).alpha(0.6f));
    c.fill(Path::ellipse(w * 0.35f, h * 0.35f, w * 0.14f, h * 0.1f), Color::rgb(255, 255, 255, 150));
    c.fill(Path::ellipse(w * 0.62f, h * 0.55f, w * 0.06f, h * 0.06f), Color::rgb(255, 255, 255, 120));
}

KIT_RECIPE(board_text) {
    float w = float(c.width()), h = float(c.height());
    // An empty caption is not an error: it asks for the board before it has been tidied.
    if (j.caption.empty()) {
        // The untidy board: scribbles and a half-wiped doodle.
        Color chalkCol = Color::rgb(255, 255, 255, 150);
        c.stroke(Path().moveTo(30, 40).quadTo(80, 10, 120, 50).quadTo(160, 90, 200, 40), 4, chalkCol);
        c.stroke(Path().moveTo(220, 70).lineTo(260, 30).lineTo(300, 80), 4, chalkCol);
        c.stroke(Path::circle(90, 85, 18), 3, chalkCol);
        c.stroke(Path().moveTo(140, 95).quadTo(190, 70, 240, 100), 3, chalkCol);
        return;
    }
    chalk(c, j.caption, w / 2, h / 2, h * 0.42f, w - 16);
}

KIT_RECIPE(shelf_item) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i();
    // The drawings keep a margin; shelf things may fill their picture.
    auto box = [&](const std::function<void()>& f) {
        // The box is a fifth larger than the canvas and starts a tenth outside it, which pushes
        // the drawing's own margin off the picture: at w = 100 it runs from -10 to 110. Anything
        // drawn close to the box's border would be cut off.
        obj::boxed(c, -w * 0.1f, -h * 0.1f, w * 1.2f, h * 1.2f, f);
    };
    switch (k) {
    case 1: // books fallen over
        box([&] {
            shape(c, Path::roundRect(10, 62, 80, 18, 4), H("#1e88e5"), 2.5f);
            shape(c, Path::roundRect(16, 46, 70, 17, 4), H("#e53935"), 2.5f);
            shape(c, Path::roundRect(8, 30, 76, 17, 4), H("#43a047"), 2.5f);
            c.fill(Path::rect(80, 64, 6, 14), H("#fff8e1"));
        });
        break;
    case 2: // toy car
        box([&] { obj::subject(c, 2, false); });
        break;
    case 3: // pencil pot
        box([&] {
            const char* cols[] = {"#e53935", "#fdd835", "#1e88e5", "#43a047"};
            for (int i = 0; i < 4; ++i) {
                // Each pencil turns about (50, 60), at -24, -8, 8 and 24 degrees. Without the save
                // and restore, the shifts and turns would add up from one pencil to the next.
                c.save();
                c.translate(50, 60);
                c.rotate(-24.f + i * 16);
                shape(c, Path::rect(-5, -52, 10, 48), H(cols[i]), 2);
                c.fill(Path::polygon({{-5, -52}, {5, -52}, {0, -62}}), H("#ffe0b2"));
                c.restore();
            }
            // The pot is drawn after the pencils to hide their lower ends, so that they seem to
            // stand in it.
            shape(c, Path::roundRect(28, 52, 44, 42, 8), H("#ab47bc"), 2.5f);
        });
        break;
    case 4:
        // Pictures 4, 5 and 6 borrow drawings made for the hidden things and the school items; a
        // change to one of those shows on the shelf as well.
        box([&] { obj::hiddenItem(c, 1); });
        break;
    case 5:
        box([&] { obj::hiddenItem(c, 7); });
        break;
    case 6:
        box([&] { obj::schoolItem(c, 10); });
        break;
    default: // the books standing up on the shelf
        box([&] {
            const char* cols[] = {"#43a047", "#e53935", "#1e88e5", "#ffca28"};
            // Every other book is 6 px shorter and starts 6 px lower, so that all four stand on
            // the same line: 14 + 76 and 20 + 70 both give 90.
            for (int i = 0; i < 4; ++i)
                shape(c, Path::roundRect(14.f + i * 19, 14.f + (i % 2) * 6, 17, 76.f - (i % 2) * 6, 3),
                      H(cols[i]), 2);
        });
        break;
    }
}

KIT_RECIPE(teacher_table) {
    // The drawing lives in a helper because the thumb recipe uses it too; this way the small
    // picture to choose from always matches the large one.
    teacherTable(c, j.i(), float(c.width()), float(c.height()));
}
KIT_RECIPE(teacher_chair) {
    teacherChair(c, j.i(), float(c.width()), float(c.height()));
}

KIT_RECIPE(chalk_dust) {
    float w = float(c.width()), h = float(c.height());
    // The seed parameter selects a cloud of its own for each picture that passes a different
    // number; without it the cloud is that of seed 1.
    draw::Rng rng(uint32_t(j.num("seed", 1)) * 31);
    for (int i = 0; i < 26; ++i) {
        float x = rng.range(w * 0.18f, w * 0.82f), y = rng.range(h * 0.25f, h * 0.75f);
        // The gradient fades to nothing at 34 px, which is also the largest half-width a puff can
        // get, so the widest puffs have no hard ends.
        c.fill(Path::ellipse(x, y, rng.range(16, 34), rng.range(8, 16), rng.range(-30, 30)),
               Paint::radial({x, y}, 34, Color::rgb(255, 255, 255, 150), Color::rgb(255, 255, 255, 0)));
    }
    for (int i = 0; i < 6; ++i)
        c.stroke(
            Path()
                .moveTo(rng.range(20, w * 0.4f), rng.range(20, h - 20))
                .quadTo(w / 2, rng.range(10, h - 10), rng.range(w * 0.6f, w - 20), rng.range(20, h - 20)),
            5, Color::rgb(255, 255, 255, 110));
}

KIT_RECIPE(litter) {
    float w = float(c.width()), h = float(c.height());
    bool lab = j.params.value("lab", false);
    // The drawings keep a margin in their box; litter may fill the picture.
    obj::boxed(c, -w * 0.1f, -h * 0.1f, w * 1.2f, h * 1.2f, [&] { obj::litter(c, j.i(), lab); });
}

KIT_RECIPE(bin_back) {
    float w = float(c.width());
    Color col = j.color("color", H("#4caf50"));
    // The rim height, the bottom at y 184 and the side insets of 10 and 22 px are repeated in
    // bin_front. The two pictures are halves of one bin, with room for litter between them, so
    // they must be changed together.
    float rim = 36;
    shape(c, Path::polygon({{10, rim}, {w - 10, rim}, {w - 22, 184}, {22, 184}}), col.darker(0.25f), 3);
    c.fill(Path::ellipse(w / 2, rim, w / 2 - 8, 16), col.darker(0.55f));
    c.stroke(Path::ellipse(w / 2, rim, w / 2 - 8, 16), 5, col.darker(0.1f));
}

KIT_RECIPE(bin_front) {
    float w = float(c.width());
    Color col = j.color("color", H("#4caf50"));
    float rim = 36;
    Path body;
    // The front's upper edge sags in the middle. Its control point is 34 px below the rim and the
    // curve drops half of that, 17 px, which closely follows the front of the opening in bin_back,
    // an ellipse 16 px deep.
    body.moveTo(10, rim)
        .quadTo(w / 2, rim + 34, w - 10, rim)
        .lineTo(w - 22, 184)
        .quadTo(w / 2, 192, 22, 184)
        .close();
    shape(c, body, col, 3, 0.14f);
    c.stroke(Path().moveTo(8, rim).quadTo(w / 2, rim + 34, w - 8, rim), 7, col.lighter(0.2f));
    // Recycling arrows on the front.
    float cx = w / 2, cy = 118;
    // One arrow is drawn three times, turned by 0, 120 and 240 degrees about (cx, cy). The restore
    // in each round keeps the turns from adding up.
    for (int i = 0; i < 3; ++i) {
        c.save();
        c.translate(cx, cy);
        c.rotate(i * 120.f);
        c.stroke(Path::arcBand(0, 0, 24, 24, -70, 10), 6, Color::rgb(255, 255, 255, 230));
        c.fill(Path::polygon({{24, 0}, {34, -8}, {14, -10}}), Color::rgb(255, 255, 255, 230));
        c.restore();
    }
    // The grooves are 30 px apart at the top and 28 px at the bottom, so they lean inwards with
    // the bin's tapering sides.
    for (int i = 0; i < 4; ++i)
        c.stroke(line(30.f + i * 30, rim + 40, 32.f + i * 28, 176), 2, col.darker(0.15f));
}

KIT_RECIPE(sponge) {
    // A sponge held at a tilt; its wiping edge is the lower left.
    c.save();
    // The origin moves to the middle of the sponge, so that it tilts about its own centre and the
    // shapes below can use offsets from it.
    c.translate(66, 86);
    c.rotate(-18);
    Path body = Path::roundRect(-52, -30, 104, 60, 14);
    shape(c, body, H("#ffca28"), 3, 0.15f);
    c.fill(Path::roundRect(-52, -30, 104, 20, 10), H("#43a047"));
    draw::Rng rng(3);
    for (int i = 0; i < 14; ++i)
        c.fill(Path::circle(rng.range(-44, 44), rng.range(-6, 24), rng.range(2, 4)), H("#ffe082"));
    // The tilt ends here: the foam bubbles that follow are placed in plain canvas coordinates.
    c.restore();
    for (int i = 0; i < 5; ++i)
        shape(c, Path::circle(30.f + i * 18, 36.f - (i % 2) * 12, 10), H("#e1f5fe"), 1.5f, 0.05f);
}

KIT_RECIPE(duster) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(6, 6, w - 12, h * 0.55f, 14), H("#8d6e63"), 3, 0.15f);
    c.fill(Path::roundRect(20, 14, w - 40, 12, 6), H("#a1887f"));
    // The felt starts 6 px above the lower edge of the wooden back and is drawn over it, which
    // closes the joint.
    shape(c, Path::roundRect(6, h * 0.55f, w - 12, h * 0.38f, 8), H("#eceff1"), 3, 0.08f);
    for (int i = 0; i < 8; ++i)
        c.stroke(line(18.f + i * 14, h * 0.62f, 18.f + i * 14, h * 0.86f), 2, H("#b0bec5"));
}

KIT_RECIPE(thumb) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 14), H("#fffaf0"), 2.5f, 0.06f);
    std::string of = j.str("of");
    int k = j.i();
    // Three kinds share this card: a small board with the caption, a chair, and a table for any
    // other value of "of".
    if (of == "text") {
        c.fill(Path::roundRect(10, 12, w - 20, h - 24, 6), H("#2e5e4e"));
        chalk(c, j.caption, w / 2, h / 2, 17, w - 26);
        return;
    }
    int pw = of == "chair" ? 120 : 300, ph = of == "chair" ? 150 : 160;
    // The furniture is drawn at full size on a canvas of its own and then shrunk. Its helpers use
    // fixed pixel insets and line widths, which would look far too coarse if they drew straight
    // into the small card.
    Canvas piece(pw, ph);
    if (of == "chair")
        teacherChair(piece, k, float(pw), float(ph));
    else
        teacherTable(piece, k, float(pw), float(ph));
    // The smaller of the two ratios keeps the whole piece inside the card and its shape
    // undistorted. For a table on a 120 by 90 card these are 104 / 300 = 0.35 and 76 / 160 = 0.48,
    // so 0.35 is used and the result is centred.
    float s = std::min((w - 16) / pw, (h - 14) / ph);
    c.drawCanvas(piece, (w - pw * s) / 2, (h - ph * s) / 2, s);
}

// ---- phase 2 -------------------------------------------------------------

// The classroom clock keeps a small face (its picture stays 150 wide):
// thought bubbles float close beside it.
constexpr float kClockFace = 56;

KIT_RECIPE(clock_face) {
    float w = float(c.width());
    // At a width of 150 the limit applies: w / 2 - 4 would be 71, so the radius is 56. clock_glass
    // works out the same radius, and the two must stay equal for the shine to lie on the face. The
    // centre is (w / 2, w / 2), whatever the height.
    float r = std::min(w / 2 - 4, kClockFace);
    shape(c, Path::circle(w / 2, w / 2, r), H("#42a5f5"), 3, 0.15f);
    c.fill(Path::circle(w / 2, w / 2, r * 0.84f), H("#ffffff"));
    for (int i = 0; i < 12; ++i) {
        // Marks are 30 degrees apart, starting at three o'clock. Those with i divisible by 3 are
        // the quarter hours and get the thicker line.
        float a = i * kPi / 6;
        c.stroke(line(w / 2 + std::cos(a) * r * 0.72f, w / 2 + std::sin(a) * r * 0.72f,
                      w / 2 + std::cos(a) * r * 0.8f, w / 2 + std::sin(a) * r * 0.8f),
                 i % 3 ? 2.f : 4.f, H("#37474f"));
    }
    const char* nums[] = {"12", "3", "6", "9"};
    for (int i = 0; i < 4; ++i) {
        // The numbers start at -90 degrees, which is straight up because y grows downwards, and go
        // clockwise in the order of the list.
        float a = -kPi / 2 + i * kPi / 2;
        draw::label(c, nums[i], w / 2 + std::cos(a) * r * 0.56f, w / 2 + std::sin(a) * r * 0.56f, 16,
                    H("#37474f"), 0);
    }
}

KIT_RECIPE(clock_hand) {
    auto pv = j.params.value("pivot", nlohmann::json::array({0, 0}));
    auto tp = j.params.value("tip", nlohmann::json::array({0, 0}));
    float wd = j.num("width", 5);
    // Both points are in this picture's own pixels. They must differ, because their distance l is
    // a divisor below; the defaults for a missing pivot and tip are the same point, so a recipe
    // has to give at least one of them.
    Pt a{pv[0].get<float>(), pv[1].get<float>()}, b{tp[0].get<float>(), tp[1].get<float>()};
    float dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    // (nx, ny) is a unit vector at right angles to the hand, used to spread its base. With the
    // pivot at (75, 75), the tip at (75, 35) and width 5, it is (1, 0), and the base goes from x
    // 72.5 to 77.5 while the tip stays a point.
    float nx = -dy / l, ny = dx / l;
    Path p = Path::polygon(
        {{a.x + nx * wd / 2, a.y + ny * wd / 2}, {b.x, b.y}, {a.x - nx * wd / 2, a.y - ny * wd / 2}});
    c.fill(p, H("#263238"));
    c.fill(Path::circle(a.x, a.y, wd * 0.6f), H("#263238"));
}

KIT_RECIPE(clock_glass) {
    float w = float(c.width());
    float r = std::min(w / 2 - 4, kClockFace);
    // The red cap belongs to this top layer so that it can cover the pivots of the hands, which
    // are pictures of their own.
    c.fill(Path::circle(w / 2, w / 2, 7), H("#e53935"));
    c.fill(Path::circle(w / 2, w / 2, 3), H("#ffffff"));
    c.stroke(Path::arcBand(w / 2, w / 2, r * 0.7f, r * 0.7f, 200, 250), 5, Color::rgb(255, 255, 255, 140));
}

KIT_RECIPE(colour_subject) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 26), H("#ffffff"), 3, 0.05f);
    // The box ends at h - 30, which keeps the subject clear of the caption centred at h - 22.
    obj::boxed(c, 20, 14, w - 40, h - 44, [&] { obj::subject(c, j.i(), false); });
    draw::label(c, j.caption, w / 2, h - 22, 18, H("#5d4037"), 0);
}

KIT_RECIPE(easel) {
    // The drawing board: a frame around the canvas hole and a paint tray.
    float h = float(c.height());
    auto hole = j.params.value("hole", nlohmann::json::array({177, 41, 688, 419}));
    // The hole is given as left, top, width and height in pixels of this picture. The legs, frame
    // and title are all placed from it, while the tray is not.
    float hx = hole[0], hy = hole[1], hw = hole[2], hh = hole[3];
    c.stroke(line(hx + 60, hy + hh, hx - 30, h - 4), 18, H("#8d6e63"));
    c.stroke(line(hx + hw - 60, hy + hh, hx + hw + 30, h - 4), 18, H("#8d6e63"));
    Path frame = Path::roundRect(hx - 34, hy - 30, hw + 68, hh + 60, 20);
    // The second argument cuts the rectangle out of the frame instead of adding to it, so the
    // canvas area stays transparent and the painting can show through.
    frame.add(Path::rect(hx, hy, hw, hh), true);
    shape(c, frame, H("#ffb74d"), 3, 0.15f);
    c.stroke(Path::rect(hx - 4, hy - 4, hw + 8, hh + 8), 4, H("#e65100"));
    // Tray under the swatches (design y 97).
    float ty = h - 97 + 10 - 42;
    // ty works out to h - 129, which puts the middle of the 84 px high tray at h - 87. Its left
    // edge and width are fixed and do not follow the hole.
    shape(c, Path::roundRect(140, ty, 760, 84, 40), H("#fff3e0"), 3, 0.06f);
    draw::label(c, "Paint!", hx + hw / 2, hy - 14, 22, H("#ffffff"), 2.5f, H("#e65100"));
}

KIT_RECIPE(outline) {
    // Pure black 4 px lines on transparent, closed regions for the fill.
    float w = float(c.width()), h = float(c.height());
    // The subject gets the largest square that fits, centred sideways but kept at the top. At 300
    // by 200 that is 188 px, starting at (56, 6).
    float s = std::min(w, h);
    obj::boxed(c, (w - s) / 2 + 6, 6, s - 12, s - 12,
               [&] { obj::subject(c, j.i(), true, j.num("line", 4)); });
}

KIT_RECIPE(chair_row) {
    float w = float(c.width()), h = float(c.height());
    Frame f = Frame::of(j);
    Color col = j.color("color", H("#e8833a"));
    // Each seat is an x in design coordinates that the frame turns into a pixel position, so the
    // chairs line up with whoever sits there. Seats must be at least 160 px apart to avoid
    // overlapping; an empty list draws nothing.
    for (const auto& sx : j.params.value("seats", nlohmann::json::array())) {
        float x = f.x(sx.get<float>());
        shape(c, Path::roundRect(x - 70, 8, 140, 100, 20), col, 3, 0.12f);
        c.fill(Path::roundRect(x - 52, 22, 104, 18, 8), col.lighter(0.25f));
        shape(c, Path::roundRect(x - 80, 106, 160, 24, 8), col.darker(0.1f), 3);
        c.fill(Path::rect(x - 70, 128, 10, h - 132), col.darker(0.35f));
        c.fill(Path::rect(x + 60, 128, 10, h - 132), col.darker(0.35f));
    }
    (void)w;
}

KIT_RECIPE(long_table) {
    float w = float(c.width()), h = float(c.height());
    Color col = j.color("color", H("#c98b52"));
    c.fill(Path::rect(40, 40, 20, h - 44), col.darker(0.35f));
    c.fill(Path::rect(w - 60, 40, 20, h - 44), col.darker(0.35f));
    shape(c, Path::roundRect(6, 6, w - 12, 40, 12), col.lighter(0.1f), 3, 0.1f);
    shape(c, Path::rect(24, 44, w - 48, h * 0.45f), col, 3, 0.12f);
    // Seven seams split the front into eight equal boards; they stop 6 px short of its edges so as
    // not to cross the outline.
    for (int i = 1; i < 8; ++i)
        c.stroke(line(24 + (w - 48) * i / 8.f, 50, 24 + (w - 48) * i / 8.f, 44 + h * 0.45f - 6), 2,
                 col.darker(0.15f));
    // Paper and crayons on the table.
    for (int i = 0; i < 4; ++i) {
        // The four sheets are at fixed places, x 120, 400, 680 and 960, and the last crayon ends
        // at 1100, so a narrower table loses the rightmost ones.
        float x = 120.f + i * 280;
        c.fill(Path::polygon({{x, 10}, {x + 90, 14}, {x + 86, 34}, {x - 4, 30}}), H("#ffffff"));
        c.fill(Path::roundRect(x + 100, 18, 40, 8, 3), H(i % 2 ? "#e53935" : "#1e88e5"));
    }
}

// ---- phase 3: the music room ----------------------------------------------

namespace {
// Draws the guitar lying along the x axis about its own origin, with the neck to the right, and
// then places it by moving, turning and scaling. Line widths are scaled along with the rest. A
// change in the order of these three steps would shift the guitar away from the given point.
void guitarShape(Canvas& c, Pt body, float s, float angle, bool broken) {
    c.save();
    c.translate(body.x, body.y);
    c.rotate(angle);
    c.scale(s, s);
    Path b;
    b.add(Path::circle(-40, 0, 64));
    b.add(Path::circle(36, 0, 50));
    b.add(Path::rect(-40, -40, 76, 80));
    shape(c, b, H("#ff8f00"), 3, 0.2f);
    c.fill(Path::circle(10, 0, 20), H("#5d4037"));
    c.stroke(Path::circle(10, 0, 24), 4, H("#ffe082"));
    shape(c, Path::rect(70, -12, 200, 24), H("#8d6e63"), 3);
    for (int i = 1; i < 8; ++i) c.stroke(line(70.f + i * 24, -12, 70.f + i * 24, 12), 2, H("#d7ccc8"));
    shape(c, Path::roundRect(266, -20, 48, 40, 10), H("#6d4c41"), 3);
    shape(c, Path::roundRect(-92, -16, 22, 32, 6), H("#5d4037"), 2);
    for (int i = 0; i < 4; ++i) {
        // The strings lie at -9, -3, 3 and 9. A broken guitar leaves out the one at -3, and the
        // loose curl drawn after the loop starts at (140, -3), on that same string.
        float off = -9.f + i * 6;
        if (broken && i == 1) continue;
        c.stroke(line(-84, off, 296, off), 1.6f, H("#eeeeee"));
    }
    if (broken)
        c.stroke(Path().moveTo(140, -3).quadTo(150, 20, 130, 26).quadTo(118, 20, 126, 10), 1.6f,
                 H("#eeeeee"));
    c.restore();
}
} // namespace

KIT_RECIPE(wall_guitar) {
    float w = float(c.width()), h = float(c.height());
    guitarShape(c, {72, h / 2 + 8}, 0.5f, -12, true);
    (void)w;
}

KIT_RECIPE(wall_drum) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::rect(20, 48, w - 40, h - 70), H("#e53935"), 3, 0.18f);
    c.fill(Path::ellipse(w / 2, h - 24, w / 2 - 20, 16), H("#c62828"));
    shape(c, Path::ellipse(w / 2, 48, w / 2 - 18, 20), H("#fff8e1"), 3, 0.05f);
    c.stroke(Path().moveTo(w / 2 - 20, 44).lineTo(w / 2, 52).lineTo(w / 2 + 14, 42), 3, H("#5d4037"));
    // Each lacing is a V 26 px wide that starts where the one before it ended, which makes one
    // continuous zigzag from x 24 to 154.
    for (int i = 0; i < 5; ++i)
        c.stroke(Path().moveTo(24.f + i * 26, 64).lineTo(37.f + i * 26, h - 34).lineTo(50.f + i * 26, 64), 3,
                 H("#ffd54f"));
    c.stroke(line(w - 40, 10, w - 70, 40), 6, H("#8d6e63"));
    c.fill(Path::circle(w - 38, 8, 7), H("#fff8e1"));
}

KIT_RECIPE(book_stand) {
    // Stands between the two middle pupils (design x 483..663 is free of
    // them) and low, under their hands even when they cheer.
    float w = float(c.width()), h = float(c.height());
    bool done = j.i() == 2;
    // These are fixed pixels that place the book on the stand. The two pages mirror each other
    // about w / 2 because l and r are the same distance from the edges.
    const float top = 86, bottom = 168, l = 20, r = w - 20;
    c.stroke(line(w / 2, bottom - 10, w / 2, h - 14), 8, H("#6d4c41"));
    c.stroke(line(w / 2, h - 14, w / 2 - 46, h - 4), 8, H("#6d4c41"));
    c.stroke(line(w / 2, h - 14, w / 2 + 46, h - 4), 8, H("#6d4c41"));
    shape(c, Path::polygon({{l + 8, top + 8}, {r - 8, top + 8}, {r, bottom}, {l, bottom}}), H("#8d6e63"), 3);
    shape(c, Path::polygon({{l + 14, top}, {w / 2, top + 8}, {w / 2, bottom - 10}, {l + 8, bottom - 16}}),
          H("#ffffff"), 2.5f, 0.04f);
    shape(c, Path::polygon({{r - 14, top}, {w / 2, top + 8}, {w / 2, bottom - 10}, {r - 8, bottom - 16}}),
          H("#ffffff"), 2.5f, 0.04f);
    const float pic = 54, py = top + 14;
    if (done) {
        obj::boxed(c, l + 18, py, pic, pic, [&] { obj::sticker(c, 1); });
        obj::boxed(c, r - 18 - pic, py, pic, pic, [&] { obj::sticker(c, 2); });
        draw::sparkle(c, r - 16, top - 4, 14, H("#fff176"));
    } else {
        // The empty slots are 46 px wide, so their middles are l + 43 and r - 43, exactly where
        // the question marks go.
        for (float x : {l + 20, r - 20 - 46})
            c.stroke(Path::roundRect(x, py + 4, 46, 44, 6), 2, H("#bdbdbd"));
        draw::label(c, "?", l + 43, py + 26, 30, H("#bdbdbd"), 0);
        draw::label(c, "?", r - 43, py + 26, 30, H("#bdbdbd"), 0);
    }
}

KIT_RECIPE(mic_stand) {
    float w = float(c.width()), h = float(c.height());
    bool fixed = j.i() == 2;
    c.stroke(line(w / 2, 80, w / 2, h - 14), 7, H("#455a64"));
    shape(c, Path::ellipse(w / 2, h - 12, 44, 9), H("#37474f"), 2);
    shape(c, Path::roundRect(w / 2 - 14, 50, 28, 50, 10), H("#263238"), 2.5f);
    Path head = Path::circle(w / 2, 36, 30);
    shape(c, head, fixed ? H("#cfd8dc") : H("#9e9e9e"), 3, 0.2f);
    // The clip keeps the grille lines inside the round head. It has to be undone before the shine,
    // the sparkle and the crack, which are not meant to be limited by it.
    c.save();
    c.clip(head);
    for (int i = 0; i < 7; ++i)
        c.stroke(line(w / 2 - 30, 12.f + i * 8, w / 2 + 30, 12.f + i * 8), 1.5f, H("#607d8b"));
    c.restore();
    if (fixed) {
        draw::gloss(c, head, 0.5f);
        draw::sparkle(c, w / 2 + 26, 14, 12, H("#fff59d"));
    } else {
        c.stroke(Path().moveTo(w / 2 - 12, 20).lineTo(w / 2, 34).lineTo(w / 2 - 6, 48), 3, H("#424242"));
    }
}

KIT_RECIPE(guitar_big) {
    // Body at design (330, 250), the neck up to (865, 428) and the head short
    // of x 925, clear of the tool column; bridge screws at (306, 213) and
    // (313, 200); the two replaceable strings are own sprites.
    Frame f = Frame::of(j);
    Pt body = f.p(330, 262);
    // The tilt follows the strings' direction from (330, 262) to (900, 440): atan2(178, 570) is
    // about 17.3 degrees. It is negated because design y grows upwards and canvas y downwards.
    float ang = -std::atan2(440.f - 262, 900.f - 330) * 180 / kPi;
    c.save();
    c.translate(body.x, body.y);
    c.rotate(ang);
    Path b;
    b.add(Path::circle(-40, 0, 118));
    b.add(Path::circle(110, 0, 92));
    b.add(Path::rect(-40, -80, 150, 160));
    c.fill(Path::ellipse(30, 16, 220, 120), Color::rgb(0, 0, 0, 35));
    shape(c, b, H("#ff8f00"), 4, 0.22f);
    // This inner save holds just the clip for the highlight. Its restore brings back the tilted
    // coordinates, which the neck and head still need.
    c.save();
    c.clip(b);
    c.fill(Path::ellipse(-10, -40, 160, 60), Color::rgb(255, 255, 255, 50));
    c.restore();
    c.fill(Path::circle(70, 0, 42), H("#4e342e"));
    c.stroke(Path::circle(70, 0, 48), 7, H("#ffe082"));
    shape(c, Path::rect(190, -22, 372, 44), H("#8d6e63"), 4);
    for (int i = 1; i < 11; ++i) c.stroke(line(190.f + i * 34, -22, 190.f + i * 34, 22), 3, H("#d7ccc8"));
    // The dots sit halfway between two frets, hence the 17, half of the 34 px pitch: for i = 3 the
    // dot is at 275, between the frets at 258 and 292.
    for (int i : {3, 5, 7, 9}) c.fill(Path::circle(190.f + i * 34 - 17, 0, 4), H("#fff8e1"));
    shape(c, Path::roundRect(556, -28, 50, 56, 12), H("#6d4c41"), 4);
    for (int i = 0; i < 3; ++i) {
        shape(c, Path::circle(566.f + i * 15, -35, 5.5f), H("#cfd8dc"), 2);
        shape(c, Path::circle(566.f + i * 15, 35, 5.5f), H("#cfd8dc"), 2);
    }
    c.restore();
    // Four strings stay, laid like the two replaceable ones (their own
    // sprites), from the tail plate to the head.
    for (float off : {-12.f, -8.f, 8.f, 12.f}) {
        // The offsets leave room for the two replaceable strings, which guitar_string draws at -4
        // and 4 between the same end points. If the ends are moved here, they have to move there
        // too. The tilt has been undone by now, so the points come straight from the frame.
        Pt a = f.p(318, 236 + off), e = f.p(865, 428 + off);
        c.stroke(line(a.x, a.y, e.x, e.y), 2.2f, H("#f5f5f5"));
    }
    // The tail plate the two screws hold.
    Pt tp = f.p(310, 207);
    // The plate is centred at (310, 207), halfway between the two screws, and painted after the
    // strings so that it covers their lower ends.
    c.save();
    c.translate(tp.x, tp.y);
    c.rotate(ang);
    shape(c, Path::roundRect(-30, -22, 60, 44, 10), H("#5d4037"), 3);
    c.restore();
}

KIT_RECIPE(screw) {
    float w = float(c.width());
    float r = w / 2 - 2;
    shape(c, Path::circle(w / 2, w / 2, r), H("#cfd8dc"), 1.5f, 0.25f);
    // The slots of the cross are a tenth of the width but never thinner than 2 px: a 16 px screw
    // would otherwise get 1.6.
    c.stroke(line(w * 0.3f, w * 0.3f, w * 0.7f, w * 0.7f), std::max(2.f, w * 0.1f), H("#546e7a"));
    c.stroke(line(w * 0.7f, w * 0.3f, w * 0.3f, w * 0.7f), std::max(2.f, w * 0.1f), H("#546e7a"));
}

KIT_RECIPE(screwdriver) {
    // Tip at the lower left (the probe point); three frames turn the handle.
    auto tip = j.params.value("tip", nlohmann::json::array({20, 145}));
    float tx = tip[0], ty = tip[1];
    int frame = j.i();
    c.save();
    // The tip becomes the origin and the shaft runs along the x axis, so the tool is drawn lying
    // flat and then turned up to the right. The tip stays on the given point whatever the angle.
    c.translate(tx, ty);
    c.rotate(-45);
    shape(c, Path::rect(0, -5, 90, 10), H("#b0bec5"), 2);
    c.fill(Path::polygon({{0, -5}, {0, 5}, {-8, 2}, {-8, -2}}), H("#78909c"));
    Path handle = Path::roundRect(86, -16, 80, 32, 14);
    shape(c, handle, H("#e53935"), 3, 0.18f);
    c.save();
    c.clip(handle);
    // The stripes move 5 px along the handle per frame while the handle itself stays still, which
    // looks like turning. The clip cuts off those that run past its ends.
    for (int i = 0; i < 5; ++i)
        c.fill(Path::rect(92.f + i * 16 + frame * 5, -16, 6, 32), H("#ffcdd2").alpha(0.7f));
    c.restore();
    c.restore();
    // The motion arc is centred on the shaft, 44 px right and up from the tip, and is left out in
    // the first frame, when nothing has moved yet.
    if (frame > 1) c.stroke(Path::arcBand(tx + 44, ty - 44, 34, 34, 200, 290), 3, H("#ffffff").alpha(0.8f));
}

KIT_RECIPE(string_coil) {
    float w = float(c.width()), h = float(c.height());
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, "string"); });
}

KIT_RECIPE(guitar_string) {
    int k = j.i();
    Frame f = Frame::of(j);
    // Pictures 1 and 2 are the snapped strings, 3 and 4 the new ones. The parity below gives 1 and
    // 3 the same offset, and likewise 2 and 4, so a new string lands exactly where the old one
    // was.
    bool fresh = k >= 3;
    float off = (k % 2 == 1) ? 4.f : -4.f;
    Pt a = f.p(318, 236 + off), b = f.p(865, 428 + off);
    Color col = fresh ? H("#fff59d") : H("#bdbdbd");
    if (fresh) {
        c.stroke(line(a.x, a.y, b.x, b.y), 4, H("#ffb300"));
        c.stroke(line(a.x, a.y, b.x, b.y), 2, col);
        draw::sparkle(c, a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f - 10, 12, H("#ffffff"));
        return;
    }
    // Snapped in the middle, both ends curled up.
    float t1 = 0.42f, t2 = 0.56f;
    // The break lies between 42 and 56 percent of the way along the string, which in design x is
    // from about 548 to 624.
    Pt m1{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, m2{a.x + (b.x - a.x) * t2, a.y + (b.y - a.y) * t2};
    c.stroke(Path()
                 .moveTo(a.x, a.y)
                 .lineTo(m1.x, m1.y)
                 .quadTo(m1.x + 20, m1.y + 30, m1.x, m1.y + 36)
                 .quadTo(m1.x - 14, m1.y + 26, m1.x - 4, m1.y + 16),
             3, col);
    // This curl repeats the first with all offsets negated, so that the two loose ends bend in
    // opposite directions.
    c.stroke(Path()
                 .moveTo(b.x, b.y)
                 .lineTo(m2.x, m2.y)
                 .quadTo(m2.x - 20, m2.y - 30, m2.x, m2.y - 36)
                 .quadTo(m2.x + 14, m2.y - 26, m2.x + 4, m2.y - 16),
             3, col);
}

KIT_RECIPE(mic_part) {
    float w = float(c.width()), h = float(c.height());
    std::string part = j.str("part");
    // Any part other than the battery is drawn as the speaker.
    if (part == "battery") {
        // A tall battery filling its picture.
        Path body = Path::roundRect(4, h * 0.1f, w - 8, h * 0.88f, w * 0.2f);
        shape(c, body, H("#43a047"), 2.5f);
        // The dark band ends 2 px above the bottom of the body, which lies at 0.98 h.
        c.fill(Path::rect(4, h * 0.62f, w - 8, h * 0.36f - 2), H("#263238"));
        shape(c, Path::roundRect(w * 0.32f, 2, w * 0.36f, h * 0.1f, 3), H("#cfd8dc"), 2);
        draw::label(c, "+", w / 2, h * 0.34f, w * 0.5f, H("#ffffff"), 0);
        draw::gloss(c, body, 0.4f);
        return;
    }
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, "speaker"); });
}

KIT_RECIPE(mic_grille) {
    float w = float(c.width());
    // Picture 1 is always the old grille; other numbers can ask for it through the parameter.
    bool old = j.i() == 1 || j.params.value("old", false);
    float r = w / 2 - 4;
    Path g = Path::circle(w / 2, w / 2, r);
    shape(c, g, old ? H("#9e9e9e") : H("#e0e0e0"), 4, 0.22f);
    c.save();
    c.clip(g);
    // The mesh has a fixed 14 px pitch and reaches 182 px, so a noticeably wider grille would need
    // more lines. The dirt below is drawn within the same clip and cannot spill over the edge.
    for (int i = 0; i < 14; ++i) {
        c.stroke(line(0, i * 14.f, w, i * 14.f), 2, old ? H("#757575") : H("#90a4ae"));
        c.stroke(line(i * 14.f, 0, i * 14.f, w), 2, old ? H("#757575") : H("#90a4ae"));
    }
    if (old) {
        // Dusty and dented.
        c.fill(Path::ellipse(w * 0.35f, w * 0.6f, 30, 18), H("#8d6e63").alpha(0.6f));
        c.fill(Path::ellipse(w * 0.66f, w * 0.34f, 22, 14), H("#8d6e63").alpha(0.5f));
        c.fill(Path::ellipse(w * 0.7f, w * 0.7f, 18, 10, 30), H("#616161").alpha(0.7f));
    }
    c.restore();
    c.stroke(Path::circle(w / 2, w / 2, r - 6), 6, old ? H("#757575") : H("#b0bec5"));
    if (!old) {
        draw::gloss(c, g, 0.55f);
        draw::sparkle(c, w * 0.78f, w * 0.2f, 16, H("#fff59d"));
    }
}

KIT_RECIPE(mic_body) {
    // The housing around the head at design (570, 321): a ring and the
    // handle. Inside the ring it is open, so the fitted battery at (541, 303)
    // shows whole; the bay behind it is painted on the workbench.
    Frame f = Frame::of(j);
    auto hd = j.params.value("head", nlohmann::json::array({570, 321}));
    Pt hc = f.p(hd[0], hd[1]);
    float w = float(c.width()), h = float(c.height());
    // The handle starts 100 px below the centre, between the ring's inner radius of 92 and its
    // outer one of 124. The ring drawn later covers the joint, and the handle does not reach into
    // the opening.
    shape(c, Path::roundRect(hc.x - 48, hc.y + 100, 96, h - hc.y - 110, 30), H("#37474f"), 4, 0.2f);
    for (int i = 0; i < 5; ++i)
        c.fill(Path::roundRect(hc.x - 30, hc.y + 140.f + i * 20, 60, 8, 4), H("#263238"));
    Path ring = Path::circle(hc.x, hc.y, 124);
    // As in the easel, the second argument makes this circle a hole.
    ring.add(Path::circle(hc.x, hc.y, 92), true);
    shape(c, ring, H("#546e7a"), 4, 0.2f);
    draw::gloss(c, ring, 0.2f);
    (void)w;
}

KIT_RECIPE(switch) {
    float w = float(c.width());
    bool on = j.params.value("on", false);
    shape(c, Path::roundRect(3, 3, w - 6, w - 6, 12), H("#eceff1"), 3, 0.1f);
    Color col = on ? H("#43a047") : H("#e53935");
    // The rocker keeps its size and just moves: from 0.14 w to 0.6 w when on, and from 0.4 w to
    // 0.86 w when off.
    shape(c, Path::roundRect(w * 0.22f, on ? w * 0.14f : w * 0.4f, w * 0.56f, w * 0.46f, 8), col, 2.5f,
          0.15f);
    if (on) c.fill(Path::circle(w / 2, w * 0.36f, w * 0.08f), H("#ccff90"));
}

KIT_RECIPE(drum_big) {
    // Skin centred at design (568, 440), lower hoop arc through the three
    // rope hooks (439, 188), (560, 143), (691, 185).
    Frame f = Frame::of(j);
    Pt top = f.p(568, 440), bot = f.p(568, 230);
    float rx = 205;
    Path body;
    // The sides drop straight down and the bottom is a curve whose lowest point is 60 px under
    // bot, half the way to its control point. The hoop below uses the same curve, 6 px wider on
    // each side.
    body.moveTo(top.x - rx, top.y).lineTo(bot.x - rx, bot.y);
    body.quadTo(bot.x, bot.y + 120, bot.x + rx, bot.y).lineTo(top.x + rx, top.y).close();
    shape(c, body, H("#e53935"), 4, 0.2f);
    c.save();
    c.clip(body);
    c.fill(Path::rect(top.x - rx, top.y, 60, bot.y - top.y + 80), Color::rgb(255, 255, 255, 40));
    c.restore();
    c.stroke(Path().moveTo(bot.x - rx - 6, bot.y).quadTo(bot.x, bot.y + 120, bot.x + rx + 6, bot.y), 16,
             H("#ffd54f"));
    // The rim covers the upper edge of the body, and the smaller skin drawn over it leaves a ring
    // 12 px wide at the sides and 8 px at the top and bottom.
    shape(c, Path::ellipse(top.x, top.y, rx + 8, 64), H("#ffd54f"), 4);
    c.fill(Path::ellipse(top.x, top.y, rx - 4, 56),
           Paint::linear({0, top.y - 56}, {0, top.y + 56}, H("#fffdf3"), H("#efe6cf")));
    for (Pt hook : {f.p(439, 188), f.p(560, 143), f.p(691, 185)})
        shape(c, Path::circle(hook.x, hook.y, 9), H("#b0bec5"), 2);
    for (float x : {-150.f, 0.f, 150.f}) shape(c, Path::circle(top.x + x, top.y + 58, 8), H("#b0bec5"), 2);
}

KIT_RECIPE(drum_damage) {
    // A torn hole in the skin, drawn over the drum picture.
    Frame f = Frame::of(j);
    auto t = j.params.value("tear", nlohmann::json::array({585, 442}));
    // The tear is given in design coordinates and becomes the origin, so the hole and its two
    // cracks keep their shape wherever it is placed; the later scale enlarges all of it by 1.7.
    Pt p = f.p(t[0], t[1]);
    c.save();
    c.translate(p.x, p.y);
    c.scale(1.7f, 1.7f);
    Path tear =
        Path::polygon({{-40, 0}, {-20, -14}, {-6, -4}, {12, -18}, {38, -2}, {18, 8}, {4, 18}, {-16, 6}});
    flat(c, tear, H("#4e342e"), 2);
    c.stroke(line(-40, 0, -60, 8), 2, H("#8d6e63"));
    c.stroke(line(38, -2, 60, -10), 2, H("#8d6e63"));
    c.restore();
}

KIT_RECIPE(drum_part) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i();
    // The empty first entry lets the list be read with numbers starting at 1. The clamp turns a
    // number out of range into the nearest real part, 0 into the patch and 9 into the key. Parts 2
    // to 4 are the same rope.
    const char* tools[] = {"", "patch", "rope", "rope", "rope", "key"};
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, tools[std::clamp(k, 1, 5)]); });
}

KIT_RECIPE(drum_rope) {
    float w = float(c.width()), h = float(c.height());
    bool tight = j.params.value("tight", false);
    Path z;
    // The rope goes from side to side down the full height, odd points on the right. At h = 112
    // the tight one has five steps of 20 px and the loose one four of 25 px, followed by a slack
    // end.
    int zig = tight ? 5 : 4;
    z.moveTo(w * 0.2f, 6);
    for (int i = 1; i <= zig; ++i) z.lineTo(i % 2 ? w * 0.8f : w * 0.2f, 6 + (h - 12) * i / zig);
    if (!tight) z.quadTo(w * 0.5f, h + 10, w * 0.4f, h - 4);
    c.stroke(z, 7, H("#8d6e63"));
    c.stroke(z, 4, tight ? H("#ffe082") : H("#d7b98c"));
}

KIT_RECIPE(piano_big) {
    // Upright piano; the two covers sit at design (379, 239) and (724, 239).
    Frame f = Frame::of(j);
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(20, 20, w - 40, h - 60, 24), H("#4e342e"), 4, 0.15f);
    c.fill(Path::roundRect(40, 40, w - 80, 80, 14), H("#6d4c41"));
    draw::label(c, "PIANO", w / 2, 80, 30, H("#ffd54f"), 0);
    // Keys.
    float ky = f.y(440);
    // The keyboard's height comes from design y 440, but its sides follow the canvas, so the 28
    // white keys share w - 80 evenly.
    shape(c, Path::rect(40, ky, w - 80, 64), H("#fafafa"), 3, 0.04f);
    int keys = 28;
    for (int k = 1; k < keys; ++k)
        c.stroke(line(40 + (w - 80) * k / keys, ky, 40 + (w - 80) * k / keys, ky + 64), 1.5f, H("#bdbdbd"));
    // Black keys skip the gaps after the third and seventh key of each group of seven, which gives
    // the usual pattern of twos and threes. Each is 0.7 of a key wide and starts 0.65 into key k,
    // so it is centred on the line between two white keys.
    for (int k = 0; k < keys - 1; ++k)
        if (k % 7 != 2 && k % 7 != 6)
            c.fill(Path::rect(40 + (w - 80) * (k + 0.65f) / keys, ky, (w - 80) / keys * 0.7f, 38),
                   H("#212121"));
    // Under the covers: hammers and strings the child will clean.
    for (float cx : {379.f, 724.f}) {
        // The bays have the same centres as the two covers, which are separate pictures laid on
        // top; a bay has to stay smaller than its cover to be hidden by it.
        Pt p = f.p(cx, 239);
        c.fill(Path::roundRect(p.x - 150, p.y - 75, 300, 150, 10), H("#3e2723"));
        for (int s = 0; s < 12; ++s)
            c.stroke(line(p.x - 130 + s * 23, p.y - 60, p.x - 130 + s * 23, p.y + 60), 2, H("#ffe082"));
        c.fill(Path::rect(p.x - 140, p.y - 20, 280, 16), H("#8d6e63"));
    }
    c.fill(Path::rect(60, h - 44, 30, 40), H("#3e2723"));
    c.fill(Path::rect(w - 90, h - 44, 30, 40), H("#3e2723"));
}

KIT_RECIPE(piano_part) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i();
    // Built like the list in drum_part: entry 0 is a filler, and numbers outside 1 to 3 are
    // clamped to the nearest part.
    const char* tools[] = {"", "cloth", "panel", "panel2"};
    obj::boxed(c, 0, 0, w, h, [&] { obj::tool(c, tools[std::clamp(k, 1, 3)]); });
}

KIT_RECIPE(dirt_patch) {
    float w = float(c.width()), h = float(c.height());
    // The patch's number sets the seed, so that patches with different numbers do not look like
    // copies.
    draw::Rng rng(uint32_t(j.i() * 17));
    for (int i = 0; i < 22; ++i) {
        float x = rng.range(30, w - 30), y = rng.range(24, h - 24);
        c.fill(Path::ellipse(x, y, rng.range(18, 40), rng.range(10, 22), rng.range(-30, 30)),
               H("#8d6e63").alpha(rng.range(0.5f, 0.85f)));
    }
    for (int i = 0; i < 6; ++i)
        c.stroke(Path::circle(rng.range(30, w - 30), rng.range(20, h - 20), rng.range(8, 16)), 2,
                 H("#bdbdbd").alpha(0.8f));
}

KIT_RECIPE(piano_cover) {
    float w = float(c.width()), h = float(c.height());
    bool fresh = j.params.value("new", false);
    Color col = fresh ? H("#6d4c41") : H("#8d7b6d");
    shape(c, Path::roundRect(4, 4, w - 8, h - 8, 14), col, 3, 0.15f);
    c.stroke(Path::roundRect(18, 18, w - 36, h - 36, 10), 3, col.lighter(0.25f));
    // The new and the old cover share the panel and its inner line and differ in colour and
    // details: a flower and a shine here, scratches and a dull knob below.
    if (fresh) {
        draw::flower(c, w / 2, h / 2, 18, H("#ffd54f"));
        draw::gloss(c, Path::roundRect(4, 4, w - 8, h - 8, 14), 0.4f);
    } else {
        c.stroke(line(30, 30, 90, 60), 3, col.darker(0.35f));
        c.stroke(line(w - 60, 40, w - 110, 90), 3, col.darker(0.35f));
        c.fill(Path::circle(w / 2, h / 2, 10), H("#ffd54f").darker(0.3f));
    }
}

KIT_RECIPE(open_book) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(4, 16, w - 8, h - 20, 20), H("#1e88e5"), 4, 0.1f);
    for (int s = 0; s < 2; ++s) {
        // The pages meet at w / 2 and leave 24 px of the cover showing outside. The fold drawn
        // after the loop hides the seam between them.
        float x0 = s ? w / 2 : 24, x1 = s ? w - 24 : w / 2;
        Path page;
        page.moveTo(x0, 30)
            .quadTo((x0 + x1) / 2, 18.f, x1, 30)
            .lineTo(x1, h - 20)
            .quadTo((x0 + x1) / 2, h - 32, x0, h - 20)
            .close();
        shape(c, page, H("#fffdf3"), 2.5f, 0.06f);
        // The ruled lines start at y 70, below the title, and stop before h - 40; a taller book
        // simply gets more of them.
        for (float y = 70; y < h - 40; y += 40) c.stroke(line(x0 + 30, y, x1 - 30, y), 1.5f, H("#e3f2fd"));
    }
    c.stroke(line(w / 2, 28, w / 2, h - 24), 4, H("#bbdefb"));
    draw::label(c, "My picture book", w * 0.25f, 52, 22, H("#1e88e5"), 0);
}

KIT_RECIPE(sticker) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i();
    // If both flags are set, the card wins, since it returns before the silhouette is looked at.
    if (j.params.value("card", false)) {
        shape(c, Path::roundRect(2, 2, w - 4, h - 4, 12), H("#ffffff"), 2.5f, 0.05f);
        obj::boxed(c, 5, 8, w - 10, h - 16, [&] { obj::sticker(c, k); });
        return;
    }
    if (j.params.value("silhouette", false)) {
        // The sticker gets a canvas of its own so that the silhouette colour is applied to it
        // alone. The thin border is drawn afterwards on the real picture and keeps its own colour.
        Canvas pic(c.width(), c.height());
        obj::boxed(pic, 4, 4, w - 8, h - 8, [&] { obj::sticker(pic, k); });
        obj::silhouette(pic, Color::rgb(60, 60, 80, 170));
        c.drawCanvas(pic, 0, 0, 1);
        c.stroke(Path::roundRect(2, 2, w - 4, h - 4, 10), 2, Color::rgb(120, 120, 150, 140));
        return;
    }
    obj::boxed(c, 4, 4, w - 8, h - 8, [&] { obj::sticker(c, k); });
}

// ---- phase 4: puzzles --------------------------------------------------------

KIT_RECIPE(spot_board) {
    // Two identical pictures side by side; the differing patches are sprites.
    float w = float(c.width()), h = float(c.height());
    Frame f = Frame::of(j);
    int scene = int(j.num("scene", 1));
    c.fill(Path::roundRect(4, 10, w - 8, h - 12, 36), Color::rgb(0, 0, 0, 60));
    shape(c, Path::roundRect(4, 4, w - 8, h - 12, 36), H("#ffb74d"), 4, 0.12f);
    // Each entry is the design x of a picture's centre. All of them run through the same code,
    // which is what keeps the pictures identical; the differences are laid on top by diff_patch.
    for (const auto& pxv : j.params.value("pictures", nlohmann::json::array())) {
        float cx = f.x(pxv.get<float>());
        float x0 = cx - 180, y0 = 30, pw = 360, ph = h - 64;
        Path frame = Path::roundRect(x0, y0, pw, ph, 16);
        c.save();
        c.clip(frame);
        c.fill(Path::rect(x0, y0, pw, ph), Paint::linear({0, y0}, {0, y0 + ph}, H("#bbdefb"), H("#e3f2fd")));
        c.fill(Path::rect(x0, y0 + ph * 0.58f, pw, ph * 0.42f), H("#9ccc65"));
        if (scene == 1) {
            draw::cloud(c, x0 + 90, y0 + 60, 0.8f);
            shape(c, Path::rect(x0 + 150, y0 + ph * 0.34f, 150, 120), H("#ffcc80"), 2.5f);
            shape(c,
                  Path::polygon(
                      {{x0 + 140, y0 + ph * 0.34f}, {x0 + 225, y0 + ph * 0.2f}, {x0 + 310, y0 + ph * 0.34f}}),
                  H("#e53935"), 2.5f);
            shape(c, Path::roundRect(x0 + 205, y0 + ph * 0.34f + 60, 40, 60, 4), H("#8d6e63"), 2);
            draw::leafyTree(c, x0 + 70, y0 + ph * 0.72f, 170, H("#66bb6a"));
        } else {
            // The water covers 0.5 to 0.72 of the height and is painted over the grass, which
            // starts at 0.58, so grass remains just as a shore in front.
            c.fill(Path::rect(x0, y0 + ph * 0.5f, pw, ph * 0.22f), H("#4fc3f7"));
            draw::cloud(c, x0 + 260, y0 + 50, 0.8f);
            shape(c,
                  Path::polygon({{x0 + 120, y0 + ph * 0.55f},
                                 {x0 + 260, y0 + ph * 0.55f},
                                 {x0 + 240, y0 + ph * 0.62f},
                                 {x0 + 140, y0 + ph * 0.62f}}),
                  H("#8d6e63"), 2);
            draw::leafyTree(c, x0 + 300, y0 + ph * 0.8f, 150, H("#81c784"));
        }
        c.restore();
        // The frame is stroked after the clip has been lifted; otherwise the outer half of its 5
        // px line would be cut away.
        c.stroke(frame, 5, H("#8d6e63"));
    }
}

KIT_RECIPE(diff_patch) {
    float w = float(c.width()), h = float(c.height());
    int k = j.i(), game = int(j.num("game", 1)), side = int(j.num("side", 0));
    auto box = [&](const std::function<void()>& f) { obj::boxed(c, 2, 2, w - 4, h - 4, f); };
    // Each game has five patches, numbered on without a gap: patch 3 of game 2 is kind 8. Kind 10,
    // like any number without a case, is the ladybird.
    int kind = (game - 1) * 5 + k;
    switch (kind) {
    case 1:
        box([&] { draw::flower(c, 50, 50, 36, side ? H("#ffd54f") : H("#f06292")); });
        break;
    case 2:
        box([&] { obj::sticker(c, 5); });
        // The second side is the same sticker in one flat colour. It can be recoloured in place
        // because the canvas holds nothing else.
        if (side) obj::silhouette(c, H("#ef5350"));
        break;
    case 3:
        box([&] {
            shape(c, Path::star(50, 52, 42, 18, side ? 6 : 5), side ? H("#4fc3f7") : H("#fdd835"), 2.5f);
        });
        break;
    case 4:
        box([&] {
            shape(c, Path::circle(50, 50, 34), side ? H("#ff7043") : H("#fff176"), 2.5f);
            // The sky-coloured disc bites the crescent out of the moon. On the other side its
            // radius is 0, so the disc stays whole.
            c.fill(Path::circle(62, 40, side ? 0.f : 18.f), H("#bbdefb"));
        });
        break;
    case 5:
        box([&] {
            shape(c, Path::arcBand(50, 56, 0, 40, 180, 360), side ? H("#42a5f5") : H("#e53935"), 2.5f);
            shape(c, Path::roundRect(40, 54, 20, 34, 6), H("#fff8e1"), 2);
            for (int i = 0; i < 3; ++i) c.fill(Path::circle(36.f + i * 14, 40, 5), H("#ffffff"));
        });
        break;
    case 6:
        box([&] { obj::subject(c, 4, false); });
        if (side) obj::silhouette(c, H("#66bb6a"));
        break;
    case 7:
        box([&] {
            shape(c, Path::ellipse(50, 40, 28, 34), side ? H("#42a5f5") : H("#e53935"), 2.5f);
            c.stroke(Path().moveTo(50, 74).quadTo(40, 86, 52, 98), 2.5f, H("#5d4037"));
        });
        break;
    case 8:
        box([&] { obj::sticker(c, 4); });
        if (side) obj::silhouette(c, H("#ffb300"));
        break;
    case 9:
        box([&] { draw::flower(c, 50, 50, 36, side ? H("#ffffff") : H("#ab47bc")); });
        break;
    default:
        box([&] {
            shape(c, Path::ellipse(50, 54, 34, 28), H("#e53935"), 2.5f);
            c.fill(Path::rect(48, 26, 4, 56), H("#212121"));
            // The spots are laid out in rows of two, 12 px apart: three spots fill one row and
            // half of the next, six fill three rows.
            int dots = side ? 6 : 3;
            for (int i = 0; i < dots; ++i)
                c.fill(Path::circle(34.f + (i % 2) * 32, 44.f + (i / 2) * 12, 5), H("#212121"));
            shape(c, Path::circle(50, 26, 12), H("#212121"), 1.5f);
        });
        break;
    }
}

KIT_RECIPE(school_item) {
    float w = float(c.width()), h = float(c.height());
    if (j.params.value("shadow", false)) {
        // As for the stickers, the shadow is made on a separate canvas and then copied over, so
        // the recolouring touches the item alone.
        Canvas pic(c.width(), c.height());
        obj::boxed(pic, 4, 4, w - 8, h - 8, [&] { obj::schoolItem(pic, j.i()); });
        obj::silhouette(pic, Color::rgb(40, 50, 70, 150));
        c.drawCanvas(pic, 0, 0, 1);
        return;
    }
    obj::boxed(c, 4, 4, w - 8, h - 8, [&] { obj::schoolItem(c, j.i()); });
}

KIT_RECIPE(connector) {
    Frame f = Frame::of(j);
    auto a = j.params.value("from", nlohmann::json::array({0, 0}));
    auto b = j.params.value("to", nlohmann::json::array({0, 0}));
    Pt p = f.p(a[0], a[1]), q = f.p(b[0], b[1]);
    Color col = j.color("color", H("#ff5e3a"));
    // The white line goes first and shows 2 px on each side of the coloured one, which keeps the
    // connection readable on any background. The end dots come last to cover the line's ends.
    c.stroke(line(p.x, p.y, q.x, q.y), 9, Color::rgb(255, 255, 255));
    c.stroke(line(p.x, p.y, q.x, q.y), 5, col);
    c.fill(Path::circle(p.x, p.y, 7), col);
    c.fill(Path::circle(q.x, q.y, 7), col);
}

KIT_RECIPE(material) {
    // A margin all round: the swatches by the board's edge stay on the board.
    const float mx = 10, my = 17;
    // The drawing is moved by the margin and told a size smaller by twice the margin, so it stays
    // centred: a 100 by 100 swatch draws 80 by 66 at (10, 17).
    c.save();
    c.translate(mx, my);
    obj::material(c, j.i(), float(c.width()) - 2 * mx, float(c.height()) - 2 * my);
    c.restore();
}
