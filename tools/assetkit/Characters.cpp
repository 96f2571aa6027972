// Skeleton pairs in our format (engine/skeleton/FORMAT.md) with their page
// pictures, drawn from the same pieces as the dress-up thumbnails.
#include "tools/assetkit/Characters.hpp"

#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Kit.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace kit::chars {

using draw::outlineOf;
using draw::shape;
using nlohmann::ordered_json;

using draw::kPi;

namespace {

// ---- looks and the outfit catalogue ----------------------------------------

struct Look {
    // lookOf, buildTeacher and buildKeeper fill these by position: skin, hair, eyes, then
    // hairStyle, girl and freckles. A field put in between would shift the values of those lists.
    Color skin, hair, eyes;
    int hairStyle = 0; // 0 short, 1 curly, 2 pigtails, 3 long, 4 bun, 5 spiky
    bool girl = false;
    bool freckles = false;
};

// Pupils 1 to 4 have looks of their own; 5, which the ball player uses, and any other number get
// the default look instead of an error.
Look lookOf(int pupil) {
    switch (pupil) {
    case 1:
        return {Color::hex("#ffd9b8"), Color::hex("#8d5524"), Color::hex("#3b6ea5"), 0, false, true};
    case 2:
        return {Color::hex("#f6cda8"), Color::hex("#f2c14e"), Color::hex("#3f8f5f"), 2, true, false};
    case 3:
        return {Color::hex("#8d5a3b"), Color::hex("#24180f"), Color::hex("#2b1a10"), 1, false, false};
    case 4:
        return {Color::hex("#e0a878"), Color::hex("#1e1a2e"), Color::hex("#3a2416"), 3, true, false};
    default:
        return {Color::hex("#f3c9a5"), Color::hex("#5b3a29"), Color::hex("#3a2416"), 0, false, false};
    }
}

// One row of the outfit tables. The colours stay hex text that the painters parse, so a row is
// cheap to copy, and a painter that captured one still points at string literals, which last as
// long as the program.
struct TopStyle {
    const char* main;
    const char* accent;
    int pattern; // boys: 0 shirt+tie 1 star tee 2 hoodie 3 stripes 4 jersey 5 vest+bow; girls: dress patterns
};

// The first index comes from boySet, the second is the outfit choice 0 to 5. Here and in kGirlTops
// the pattern equals the column, so choice 3 is the striped top in both boys' sets.
const TopStyle kBoyTops[2][6] = {
    {{"#d6ecff", "#e53935", 0},
     {"#e53935", "#ffeb3b", 1},
     {"#43a047", "#c8e6c9", 2},
     {"#ffca28", "#ff7043", 3},
     {"#ff7043", "#ffffff", 4},
     {"#7e57c2", "#ffd54f", 5}},
    {{"#fff3e0", "#1e88e5", 0},
     {"#1e88e5", "#ffffff", 1},
     {"#fb8c00", "#ffe0b2", 2},
     {"#26c6da", "#1a237e", 3},
     {"#e91e63", "#ffffff", 4},
     {"#00897b", "#ff5252", 5}},
};
// Same two indexes as kBoyTops: top and trousers of one choice share a column, which lets
// drawThumb show them together. Choice 2 pairs the hoodie with shorts.
const char* kBoyPants[2][6] = {{"#37474f", "#3f6fb5", "#c8a165", "#78909c", "#263238", "#4a148c"},
                               {"#5d4037", "#283593", "#8d6e63", "#546e7a", "#212121", "#004d40"}};
// The first index comes from girlSet. Column 0 is the blouse worn with the skirt; columns 1 to 5
// are dresses, which buildPupil gives another painter and a larger canvas.
const TopStyle kGirlTops[2][6] = {
    {{"#ffffff", "#e53935", 0},
     {"#ff80ab", "#ffffff", 1},
     {"#ab47bc", "#ffeb3b", 2},
     {"#ffd54f", "#ff7043", 3},
     {"#26a69a", "#e0f2f1", 4},
     {"#ef5350", "#fff59d", 5}},
    {{"#fff8e1", "#8e24aa", 0},
     {"#4fc3f7", "#ffffff", 1},
     {"#ff8a65", "#fff176", 2},
     {"#aed581", "#558b2f", 3},
     {"#f06292", "#fce4ec", 4},
     {"#9575cd", "#fff59d", 5}},
};
// One skirt colour for a set, not for a choice, so a girl has a single Pant_0 slot however many
// tops she has.
const char* kGirlSkirt[2] = {"#3949ab", "#6d4c41"};

// drawShoe reads kind for the shape: 2 gives the high boot, the other kinds share a low body and
// differ in their trimmings.
struct ShoeStyle {
    const char* main;
    const char* sole;
    int kind; // 0 school shoe 1 sneaker 2 boot 3 party
};
// Shared by boys and girls with one exception: for a girl, choice 5 is replaced by kGirlParty.
// That test stands in buildPupil, drawPiece and drawThumb, so a change has to reach the three of
// them.
const ShoeStyle kShoes[6] = {{"#3e2723", "#1b0f0a", 0}, {"#e53935", "#ffffff", 1}, {"#1e88e5", "#ffffff", 1},
                             {"#8d6e63", "#4e342e", 2}, {"#43a047", "#1b5e20", 2}, {"#ffca28", "#ff8f00", 3}};
const ShoeStyle kGirlParty = {"#f06292", "#ad1457", 3};

// Decides which tables, painters and slots a pupil gets. The looks in lookOf carry a girl flag of
// their own, so a new girl has to be entered in both places.
bool isGirl(int pupil) {
    return pupil == 2 || pupil == 4;
}
// Pupil 3 wears set 1; the rest, and with them the ball player's number 5, wear set 0. Whatever
// number comes in, the result stays within the two rows of the boys' tables.
int boySet(int pupil) {
    return pupil == 3 ? 1 : 0;
}
// It answers 0 for a boy too, so callers ask isGirl first. Among the girls, pupil 2 has set 0 and
// pupil 4 has set 1.
int girlSet(int pupil) {
    return pupil == 4 ? 1 : 0;
}

// ---- region sizes (points at scale 1) ----------------------------------------
constexpr int kShirtW = 136, kShirtH = 150;
// A dress reaches from the shoulders to the legs in one piece, so it is 80 higher than a shirt.
// Its slot offset is lower to match, 20 against 68, which keeps the upper edges close: 20 + 115 =
// 135 and 68 + 75 = 143 above the torso joint.
constexpr int kDressW = 150, kDressH = 230;
// Shorts, long trousers and the girls' skirt share this canvas and leave the unused part empty, so
// one slot offset of -68 from the hip serves the three.
constexpr int kPantW = 124, kPantH = 164;
// With the slot at -26 the canvas runs from 7 above the shoulder joint to 59 below it, about as
// far as the elbow.
constexpr int kSleeveW = 44, kSleeveH = 66;
constexpr int kShoeW = 66, kShoeH = 34;
constexpr int kGlassW = 116, kGlassH = 44;

// ---- pieces ----------------------------------------------------------------

void starShape(Canvas& c, float cx, float cy, float r, Color col) {
    draw::flat(c, Path::star(cx, cy, r, r * 0.45f, 5), col, 1.2f);
}

// The body outline serves twice, as the filled shape and as the clip for the pattern, so patterns
// may use plain rectangles as wide as the canvas. A pattern number without a case leaves a plain
// shirt. Side and hem follow the canvas size, while collars and prints sit at fixed heights made
// for a canvas 150 high.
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
    c.save();
    // Until the restore, paint stays inside the body. The stripes of case 3 run from x 0 to w and
    // would otherwise show beside the shirt.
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
        // A darker patch over the upper end of the tie makes the knot, so it has to follow the
        // tie.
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
        // The stripes start at 30 and step by 22, so the sixth runs from 140 to 150 and ends with
        // the canvas.
        for (int i = 0; i < 6; ++i) c.fill(Path::rect(0, 30.f + i * 22, w, 10), a);
        c.fill(Path::ellipse(w / 2, 12, 22, 10), m.darker(0.25f));
        break;
    case 4:
        c.fill(Path::polygon({{w / 2 - 20, 8}, {w / 2 + 20, 8}, {w / 2, 30}}), a);
        c.fill(Path::rect(0, h - 26, w, 6), a);
        draw::label(c, "10", w / 2, 78, 44, a, 2.5f, m.darker(0.45f));
        break;
    case 5:
        // The white strip goes down first and the two vest halves cover its edges, leaving a gap
        // that narrows from 52 at the neck to 8 at y 90.
        c.fill(Path::rect(w / 2 - 26, 0, 52, h), Color::hex("#ffffff"));
        draw::flat(c, Path::polygon({{w / 2 - 26, 8}, {w / 2 - 4, 90}, {w / 2 - 40, h}, {4, h}, {10, 30}}),
                   m.darker(0.15f), 1.5f);
        draw::flat(
            c, Path::polygon({{w / 2 + 26, 8}, {w / 2 + 4, 90}, {w / 2 + 40, h}, {w - 4, h}, {w - 10, 30}}),
            m.darker(0.15f), 1.5f);
        draw::flat(c, Path::polygon({{w / 2, 28}, {w / 2 - 22, 16}, {w / 2 - 22, 40}}), a, 1.5f);
        draw::flat(c, Path::polygon({{w / 2, 28}, {w / 2 + 22, 16}, {w / 2 + 22, 40}}), a, 1.5f);
        c.fill(Path::circle(w / 2, 28, 6), a.darker(0.2f));
        // The buttons lie at 60, 84 and 108 and come after the vest halves, which would hide part
        // of them where the gap is narrow.
        for (int i = 0; i < 3; ++i) c.fill(Path::circle(w / 2, 60.f + i * 24, 4), Color::hex("#b0bec5"));
        break;
    default:
        break;
    }
    c.restore();
}

// Paints the girls' choice 0 and, through drawTeacherTop, the teacher's blouse on a canvas 130
// high instead of 150. The hem follows the height, but collar, bow and buttons do not; the last
// button at 66 + 2 * 24 = 114 still lies on the shorter blouse.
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
    // The tilts of 20 and -20 make the collar halves mirror images. The bow is painted after them
    // because it lies across the place where they meet.
    draw::flat(c, Path::ellipse(w / 2 - 16, 20, 20, 12, 20), Color::hex("#ffffff"), 1.5f);
    draw::flat(c, Path::ellipse(w / 2 + 16, 20, 20, 12, -20), Color::hex("#ffffff"), 1.5f);
    draw::flat(c, Path::polygon({{w / 2, 34}, {w / 2 - 20, 22}, {w / 2 - 18, 46}}), a, 1.5f);
    draw::flat(c, Path::polygon({{w / 2, 34}, {w / 2 + 20, 22}, {w / 2 + 18, 46}}), a, 1.5f);
    c.fill(Path::circle(w / 2, 34, 5), a.darker(0.2f));
    for (int i = 0; i < 3; ++i) c.fill(Path::circle(w / 2, 66.f + i * 24, 3.5f), Color::hex("#c5cae9"));
    c.restore();
}

// Covers the girls' choices 1 to 5. The outline narrows to a waist at y 100 and widens to the hem,
// and the patterns are laid out around that waist: the belts cross it, flowers and stripes begin
// at 110. A change of the waist has to move them too.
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
    // The seed is made from the style alone, so the skeleton page and the thumbnail start from the
    // same number for one dress. For pattern 1 in a colour with full red it is 97 + 255 = 352.
    draw::Rng rng(uint32_t(s.pattern * 97 + int(m.r * 255)));
    switch (s.pattern) {
    case 1:
        for (int i = 0; i < 26; ++i)
            c.fill(Path::circle(rng.range(0, w), rng.range(20, h), rng.range(4, 7)), a);
        break;
    case 2:
        // y starts at 110, below the waist, so the flowers stay on the skirt. The dots and stars
        // use the dress from y 20 down.
        for (int i = 0; i < 9; ++i) draw::flower(c, rng.range(10, w - 10), rng.range(110, h - 10), 9, a);
        break;
    case 3:
        c.fill(Path::rect(0, 92, w, 14), a);
        c.fill(Path::circle(w / 2, 99, 9), a.darker(0.2f));
        break;
    case 4:
        // The seventh stripe starts at 110 + 6 * 18 = 218 and is 7 high, so the row ends at 225 on
        // a canvas of 230.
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

// style picks the cut and the trimmings, col the cloth, so buildKeeper gets its shorts from style
// 4 with a colour given there. Styles 0, 3 and 5 take the same path here and differ by their
// colour alone.
void drawPants(Canvas& c, Color col, int style) {
    // style 0 long trousers, 1 jeans, 2 shorts, 3 trousers, 4 sport shorts, 5 trousers
    float w = float(c.width()), h = float(c.height());
    bool shorts = style == 2 || style == 4;
    // Shorts end at 84, long legs 2 above the canvas bottom, at 162 of 164. The crotch stays at 58
    // in both cuts.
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
        // The side stripes stop 4 above the hem: from 30 to 80 on shorts that end at 84.
        c.fill(Path::rect(14, 30, 6, bottom - 34), Color::hex("#ffffff"));
        c.fill(Path::rect(w - 20, 30, 6, bottom - 34), Color::hex("#ffffff"));
    }
    // The buckle sits on the waistband, so it has to be painted after it.
    c.fill(Path::rect(w / 2 - 5, 9, 10, 10), Color::hex("#ffd54f"));
}

// The skirt ends before y 100 of the 164 high trouser canvas. The empty rest is kept so that skirt
// and trousers hang from the hip by the same offset.
void drawSkirt(Canvas& c, Color col) {
    float w = float(c.width());
    Path p;
    p.moveTo(18, 8).lineTo(w - 18, 8).lineTo(w - 2, 92).quadTo(w / 2, 100, 2, 92).close();
    shape(c, p, col, 2.5f, 0.14f);
    for (int i = 1; i < 6; ++i) {
        // A pleat takes the same fraction of the narrow waist and of the wide hem, so the lines
        // fan out. On a canvas 124 wide the first runs from x 32.7 to 22 and the third straight
        // down at 62.
        float x = 18 + (w - 36) * i / 6;
        float xb = 2 + (w - 4) * i / 6;
        c.stroke(Path().moveTo(x, 14).lineTo(xb, 92), 2, col.darker(0.3f));
    }
    c.fill(Path::rect(18, 8, w - 36, 10), col.darker(0.2f));
}

// Both lengths hang from the same upper edge. With the slot at -26 the long sleeve ends 55 below
// the shoulder joint and the short one 39 below, so the elbow, at 58 for pupils and 56 for the
// teacher, is left free to bend.
void drawSleeve(Canvas& c, Color col, bool longer) {
    float w = float(c.width());
    float len = longer ? 60.f : 44.f;
    Path p = Path::roundRect(4, 2, w - 8, len, 14);
    shape(c, p, col, 2.5f, 0.1f);
    c.fill(Path::rect(6, len - 6, w - 12, 6), col.darker(0.18f));
}

// The shoe is described once with the toe to the right, and toeLeft mirrors the canvas, so the two
// shoes of a pair cannot drift apart. The canvas state is saved around the painting to keep the
// mirroring from reaching what the caller draws next.
void drawShoe(Canvas& c, const ShoeStyle& s, bool toeLeft) {
    float w = float(c.width()), h = float(c.height());
    c.save();
    if (toeLeft) {
        // Shift, then flip: together they map x to w - x, so 14 lands at 52 on a canvas 66 wide.
        // The flip alone would put the shoe left of the canvas.
        c.translate(w, 0);
        c.scale(-1, 1);
    }
    Color m = Color::hex(s.main), sole = Color::hex(s.sole);
    Path body;
    // The boot alone gets a shaft that starts at the upper edge of the canvas; the other kinds
    // share the low body.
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
    // The sole spans h - 11 to h - 2 and the body ends at h - 8, so the sole has to come second to
    // cover the lower edge of the body.
    draw::flat(c, Path::roundRect(4, h - 11, w - 6, 9, 4), sole, 1.5f);
    // Trimmings go on after body and sole, since they lie on them. A boot matches no branch and
    // stays plain.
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

// A style paints two lenses and then the bridge; the temples are common to the styles and follow
// the switch. On the 116 wide canvas the lenses centre on x 33 and 83, 25 from the middle, while
// drawEyes puts the eyes at 21, so the frames enclose them when both pieces share a centre line.
// An index outside 0 to 4 gets the hearts, which is how choice 5 finds them.
void drawGlasses(Canvas& c, int index) {
    float w = float(c.width()), h = float(c.height());
    float lx = w / 2 - 25, rx = w / 2 + 25, cy = h / 2 + 2;
    // The ends reach 14 in from the lens centres, so they overlap the rims of the round lenses
    // with radius 16 and 18 instead of leaving a gap.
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
            // The gradient runs from the upper edge of the lens to the lower one, dark above and
            // light below. Its points are built from cy so that they move with the lens.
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
            // Both curves join the low tip at cy + 15 with the notch at cy - 7, and the second
            // mirrors the first around x.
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

// ---- body parts ------------------------------------------------------------

void drawHead(Canvas& c, const Look& L, bool adult) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.43f;
    // The ears come first because the face then covers their inner halves.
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
        // s mirrors the freckles to the other cheek, and k % 2 lowers the middle one by 4, so
        // three dots form a shallow V.
        for (int s : {-1, 1})
            for (int k = 0; k < 3; ++k)
                c.fill(Path::circle(cx + s * (r * 0.45f + k * 5), cy + r * 0.2f + (k % 2) * 4, 1.8f),
                       L.skin.darker(0.35f));
    }
}

// Paints the open eyes or, with closed set, the lids, which the builders add as a piece of its own
// called Blink. Both use an 84 by 34 canvas at the same slot offset, so they line up and a blink
// needs no change to the open eyes.
void drawEyes(Canvas& c, const Look& L, bool closed) {
    float w = float(c.width()), h = float(c.height());
    float lx = w / 2 - 21, rx = w / 2 + 21, cy = h / 2;
    if (closed) {
        for (float x : {lx, rx}) {
            // The lid has the colour of the skin and reaches 12 to a side where the white of the
            // eye has 9, so laid over the open eye it hides it.
            c.fill(Path::ellipse(x, cy, 12, 11), L.skin);
            c.stroke(Path().moveTo(x - 8, cy + 1).quadTo(x, cy + 6, x + 8, cy + 1), 3, Color::hex("#3e2723"));
        }
        return;
    }
    // The order is from large to small: white, iris, pupil, glint. Any other order would bury the
    // smaller shapes under the larger ones.
    for (float x : {lx, rx}) {
        c.fill(Path::ellipse(x, cy, 9, 11), Color::hex("#ffffff"));
        c.fill(Path::ellipse(x, cy + 1, 6.5f, 8), L.eyes);
        c.fill(Path::circle(x, cy + 1, 3.5f), Color::hex("#1a1a1a"));
        c.fill(Path::circle(x + 2.5f, cy - 2.5f, 2.2f), Color::hex("#ffffff"));
        c.stroke(Path::ellipse(x, cy, 9, 11), 1.5f, Color::hex("#3e2723"));
    }
    // Brows.
    c.stroke(Path().moveTo(lx - 9, cy - 15).quadTo(lx, cy - 19, lx + 9, cy - 15), 3, L.hair.darker(0.2f));
    c.stroke(Path().moveTo(rx - 9, cy - 15).quadTo(rx, cy - 19, rx + 9, cy - 15), 3, L.hair.darker(0.2f));
}

// The open mouth and the closed smile are separate pieces, on 40 by 24 and 36 by 18 canvases. The
// open one is what the Mouth_happy slot shows. The outlines follow the canvas size, so a region
// can be resized without touching the curves.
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
        c.fill(Path::ellipse(w / 2, h - 7, 9, 4), Color::hex("#ff8a80"));
        c.fill(Path::rect(8, 4, w - 16, 4), Color::hex("#ffffff"));
        return;
    }
    c.stroke(Path().moveTo(6, 5).quadTo(w / 2, h + 2, w - 6, 5), 3.5f, Color::hex("#a0433a"));
}

// A style builds one path p, and fill, outline and shine are then made from that path, so a new
// style needs a case here and, for a girl, perhaps one in drawHairBack. The points are placed for
// a canvas 150 by 110: x counts from the middle, while most heights are fixed numbers.
void drawHair(Canvas& c, const Look& L) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2;
    Path p;
    switch (L.hairStyle) {
    case 1: { // curly
        for (int i = 0; i < 9; ++i) {
            // Angles from pi to 2 pi make an arc above the forehead, since canvas y runs down and
            // the sine is negative there. The first curl sits at cx - 56 and y 62, the fifth at cx
            // and y 22, the ninth at cx + 56.
            float a = kPi + kPi * i / 8;
            p.add(Path::circle(cx + std::cos(a) * 56, 62 + std::sin(a) * 40, 17));
        }
        // Fills the space that the ring of curls leaves open in the middle.
        p.add(Path::ellipse(cx, 40, 50, 26));
        break;
    }
    case 2: // pigtails are in the back hair; a fringe on top
    case 3:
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
            // Odd points reach out to 66 and even ones fall back to 52, so the nine points give
            // four spikes with a low point at either end.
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
    c.save();
    // The shine has one fixed place for the styles, and the clip cuts away whatever falls outside
    // the hair in use.
    c.clip(p);
    c.fill(Path::ellipse(cx - 18, 26, 26, 8, -15), L.hair.lighter(0.3f).alpha(0.6f));
    c.restore();
    (void)h;
}

// Paints the hair that belongs behind the head. buildPupil therefore adds it as the first slot and
// drawFace paints it first, both for girls alone. A style other than pigtails and long hair gets a
// plain round shape.
void drawHairBack(Canvas& c, const Look& L) {
    float w = float(c.width()), h = float(c.height());
    float cx = w / 2;
    if (L.hairStyle == 2) {
        // Pigtails with ribbons.
        for (int s : {-1, 1}) {
            // s mirrors the pigtail to the other side. Its outermost points lie 78 from the
            // middle, so they stay 2 inside the 160 wide canvas.
            Path t = Path::smooth({{cx + s * 58, 70},
                                   {cx + s * 78, 86},
                                   {cx + s * 74, 140},
                                   {cx + s * 62, 170},
                                   {cx + s * 54, 130},
                                   {cx + s * 60, 90}});
            shape(c, t, L.hair, 2.5f, 0.15f);
            draw::flat(c, Path::ellipse(cx + s * 62, 78, 12, 8), Color::hex("#e91e63"), 1.5f);
        }
        // Painted after the pigtails so that it covers their inner edge and they seem to come from
        // behind the head.
        shape(c, Path::ellipse(cx, 78, 62, 66), L.hair, 2.5f, 0.1f);
        return;
    }
    if (L.hairStyle == 3) {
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

// Paints an upper arm or, with hand set, a forearm and its hand. A glove without alpha, the
// default, means a bare hand of radius 12 in the colour of the skin. A real glove gets 15, which
// is why buildKeeper asks for a canvas 34 wide instead of 28.
void drawLimb(Canvas& c, Color skin, bool hand, Color glove = Color{0, 0, 0, 0}) {
    float w = float(c.width()), h = float(c.height());
    if (hand) {
        shape(c, Path::roundRect(w / 2 - 10, 2, 20, h - 24, 10), skin, 2, 0.06f);
        Color hc = glove.a > 0 ? glove : skin;
        float hr = glove.a > 0 ? 15.f : 12.f;
        // The centre moves up as the radius grows, so either hand ends 2 above the canvas bottom.
        // At height 84 a bare hand covers y 58 to 82 and the forearm runs to 62, so the two
        // overlap by 4 and no gap shows.
        shape(c, Path::circle(w / 2, h - hr - 2, hr), hc, 2, 0.08f);
        return;
    }
    shape(c, Path::roundRect(w / 2 - 10, 2, 20, h - 4, 10), skin, 2, 0.06f);
}

// A sock colour with alpha 0 means a bare leg. The sock is measured from the lower edge, so it
// stays at the ankle whatever the height of the leg.
void drawLeg(Canvas& c, Color skin, Color sock) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w / 2 - 11, 0, 22, h, 10), skin, 2, 0.06f);
    if (sock.a > 0) c.fill(Path::roundRect(w / 2 - 11, h - 40, 22, 40, 8), sock);
}

void drawNeck(Canvas& c, Color skin) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(w / 2 - 13, 0, 26, h, 8), skin, 2, 0.1f);
}

// The radius leaves 3 for the outline, so it is 43 on the 92 wide canvas. The side seams are whole
// ellipses centred outside the ball, 1.15 r from its middle; the clip cuts them down to the arcs
// that curve across it.
void drawBall(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    float r = std::min(w, h) / 2 - 3;
    Path b = Path::circle(w / 2, h / 2, r);
    shape(c, b, Color::hex("#ff8a3d"), 2.5f, 0.2f);
    Color line = Color::hex("#6d3412");
    c.save();
    c.clip(b);
    c.stroke(Path().moveTo(w / 2, 0).lineTo(w / 2, h), 2.5f, line);
    c.stroke(Path().moveTo(0, h / 2).lineTo(w, h / 2), 2.5f, line);
    c.stroke(Path::ellipse(w / 2 - r * 1.15f, h / 2, r * 0.75f, r * 1.1f), 2.5f, line);
    c.stroke(Path::ellipse(w / 2 + r * 1.15f, h / 2, r * 0.75f, r * 1.1f), 2.5f, line);
    c.restore();
    draw::gloss(c, b, 0.3f);
}

// Adult and sport outfits that are not part of the catalogue.
void drawTeacherTop(Canvas& c) {
    TopStyle s{"#ec407a", "#ffffff", 0};
    drawGirlTop(c, s);
}

// Here the hem follows the canvas height, unlike in drawSkirt. On the teacher's 136 high canvas
// the sides end at 112 and the middle of the curve dips to 117.
void drawLongSkirt(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    Color col = Color::hex("#3f51b5");
    Path p;
    p.moveTo(18, 6).lineTo(w - 18, 6).lineTo(w - 4, h - 24).quadTo(w / 2, h - 14, 4, h - 24).close();
    shape(c, p, col, 2.5f, 0.14f);
    c.fill(Path::rect(18, 6, w - 36, 10), col.darker(0.25f));
}

void drawKeeperShirt(Canvas& c) {
    TopStyle s{"#2e7d32", "#fdd835", 4};
    drawBoyShirt(c, s);
    float w = float(c.width());
    c.fill(Path::rect(0, 110, w, 8), Color::hex("#fdd835"));
}

// writeSkeleton puts this in place of the ball player's shirt_0 painter and leaves the region's
// size alone, so it has to suit the same 136 by 150 canvas.
void drawSportShirt(Canvas& c) {
    TopStyle s{"#1e88e5", "#ffffff", 4};
    drawBoyShirt(c, s);
}

// ---- the rig ---------------------------------------------------------------

struct Dims {
    // bonesOf places the joints from hipY, torsoLen, shoulder and upper, and the height in the
    // skeleton file is added up from hipY, torsoLen and headR. The builders' piece sizes and
    // offsets are plain numbers made to match, so a changed length has to be carried over there by
    // hand. buildTeacher fills the struct by position.
    float hipY = 184, legLen = 168, torsoLen = 138, shoulder = 52, upper = 58, headR = 58;
};

// One picture on the page. The builder sets name, size and painter; px and py stay 0 until
// writeCharacter has packed the page. The painter runs after that, when the builder has long
// returned, so it must hold its values by copy.
struct Region {
    std::string name;
    int w, h;
    std::function<void(Canvas&)> paint;
    int px = 0, py = 0;
};

// Hangs a region on a bone. x and y move the centre of the piece away from the joint, with y
// upwards: a leg 168 high uses -84, so its upper edge meets the joint.
struct SlotDef {
    std::string slot, bone, attachment, region;
    float x, y;
    int w, h;
    std::string color = "ffffffff";
};

// What a and b mean depends on the track: rotate reads a as the angle, translate and scale read
// both as x and y, alpha reads a as the opacity. A scale key needs both, as a b of 0 would flatten
// the bone. stepped holds the value until the next key instead of easing towards it.
struct KeyT {
    float t;
    float a, b;
    bool stepped = false;
};

// Collects the tracks of one clip. The track calls return the Anim itself, so they can be chained.
// A second call for the same bone and kind replaces the first, while different kinds on one bone
// live side by side, as tr and rot on the head do in Down.
class Anim {
public:
    Anim& rot(const std::string& bone, std::vector<KeyT> k) { return set(bone, "rotate", std::move(k)); }
    Anim& tr(const std::string& bone, std::vector<KeyT> k) { return set(bone, "translate", std::move(k)); }
    Anim& sc(const std::string& bone, std::vector<KeyT> k) { return set(bone, "scale", std::move(k)); }
    Anim& alpha(const std::string& slot, std::vector<KeyT> k) {
        ordered_json arr = ordered_json::array();
        for (const auto& q : k) {
            char hex[16];
            // Clamping keeps the opacity within two hex digits. 0.5 gives 127.5, which rounds to
            // 128 and yields ffffff80; 1 yields ffffffff.
            std::snprintf(hex, sizeof hex, "ffffff%02x", int(std::lround(std::clamp(q.a, 0.f, 1.f) * 255)));
            ordered_json e = {{"time", q.t}, {"color", hex}};
            if (q.stepped) e["curve"] = "stepped";
            arr.push_back(e);
        }
        m_slots[slot]["color"] = arr;
        return *this;
    }
    ordered_json json() const {
        ordered_json j;
        // A section without tracks is left out. With neither section the result is a JSON null,
        // not an empty object.
        if (!m_bones.empty()) j["bones"] = m_bones;
        if (!m_slots.empty()) j["slots"] = m_slots;
        return j;
    }

private:
    Anim& set(const std::string& bone, const char* kind, std::vector<KeyT> k) {
        ordered_json arr = ordered_json::array();
        for (const auto& q : k) {
            ordered_json e = {{"time", q.t}};
            // The std::string makes this a comparison of text; == between two char pointers would
            // compare addresses.
            if (std::string(kind) == "rotate")
                e["angle"] = q.a;
            else {
                e["x"] = q.a;
                e["y"] = q.b;
            }
            if (q.stepped) e["curve"] = "stepped";
            arr.push_back(e);
        }
        // The keys keep the order in which they came. Nothing here sorts them, so callers list
        // them by rising time.
        m_bones[bone][kind] = arr;
        return *this;
    }
    ordered_json m_bones = ordered_json::object();
    ordered_json m_slots = ordered_json::object();
};

// Blinks: the closed-eye slot shows briefly at the given times.
void blinks(Anim& a, float len, std::initializer_list<float> at) {
    // A hidden key at 0, then a pair for a blink: on at t, off 0.12 later. Being stepped, the lid
    // jumps instead of fading. With len 1.6 and a blink at 1.2 the keys fall at 0, 1.2, 1.32 and
    // 1.6. Times must rise, lie more than 0.12 apart and leave 0.12 before len, or the keys get
    // out of order.
    std::vector<KeyT> k{{0, 0, 0, true}};
    for (float t : at) {
        k.push_back({t, 1, 0, true});
        k.push_back({t + 0.12f, 0, 0, true});
    }
    k.push_back({len, 0, 0, true});
    a.alpha("Blink", k);
}

// Half the length up and half back, with equal first and last keys, so the clip can repeat without
// a jump. The arms get opposite signs because they mirror each other: negative swings the left arm
// outwards, positive the right one.
void breathe(Anim& a, float len) {
    a.sc("torso", {{0, 1, 1}, {len / 2, 1, 1.025f}, {len, 1, 1}});
    a.rot("head", {{0, 0, 0}, {len / 2, 2, 0}, {len, 0, 0}});
    a.rot("arm_l", {{0, 0, 0}, {len / 2, -3, 0}, {len, 0, 0}});
    a.rot("arm_r", {{0, 0, 0}, {len / 2, 3, 0}, {len, 0, 0}});
}

// The open mouth shows from the start and is hidden 0.05 before the end, so at 0.95 in a clip of
// 1.0. len has to be greater than 0.05 to keep the keys in order.
void happyFace(Anim& a, float len) {
    a.alpha("Mouth_happy", {{0, 1, 0, true}, {len - 0.05f, 0, 0, true}, {len, 0, 0, true}});
}

// Builds the clips by name; the flags add clips to the common set or change them. A bone track
// ends on the value it starts with, so a clip can follow itself without a jump. The tracks of one
// clip end at the same time, and breathe, blinks and happyFace are given that time as their
// length, so a new length has to be set in the lists and in those calls.
ordered_json pupilAnimations(bool ballPlayer, bool keeper, bool teacher) {
    ordered_json anims = ordered_json::object();
    {
        Anim a;
        breathe(a, 1.6f);
        blinks(a, 1.6f, {1.2f});
        anims["Idle"] = a.json();
    }
    {
        Anim a;
        a.rot("head", {{0, 0, 0}, {0.6f, -5, 0}, {1.2f, 0, 0}});
        a.sc("torso", {{0, 1, 1}, {0.6f, 1, 1.02f}, {1.2f, 1, 1}});
        blinks(a, 1.2f, {0.3f, 0.75f});
        // The mouth switches at intervals of 0.2 up to 0.8 and then rests, which looks like
        // talking. Stepped keys avoid a half transparent mouth.
        if (teacher)
            a.alpha("Mouth_happy", {{0, 0, 0, true},
                                    {0.2f, 1, 0, true},
                                    {0.4f, 0, 0, true},
                                    {0.6f, 1, 0, true},
                                    {0.8f, 0, 0, true},
                                    {1.2f, 0, 0, true}});
        anims["Idle_EB"] = a.json();
    }
    {
        Anim a;
        // Head, torso and arms share the key times 0.35 and 0.7 with equal values at both, so the
        // crouched pose is held in between.
        a.tr("head", {{0, 0, 0}, {0.35f, 0, -10}, {0.7f, 0, -10}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.35f, -8, 0}, {0.7f, -8, 0}, {1.0f, 0, 0}});
        a.sc("torso", {{0, 1, 1}, {0.35f, 1, 0.95f}, {0.7f, 1, 0.95f}, {1.0f, 1, 1}});
        a.rot("arm_l", {{0, 0, 0}, {0.35f, 14, 0}, {0.7f, 14, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.35f, -14, 0}, {0.7f, -14, 0}, {1.0f, 0, 0}});
        anims["Down"] = a.json();
    }
    {
        Anim a;
        // Turns add up along the bone tree: the head hangs from the torso through the neck, so its
        // -12 comes on top of the torso's -7.
        a.rot("torso", {{0, 0, 0}, {0.4f, -7, 0}, {0.7f, -7, 0}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.4f, -12, 0}, {0.7f, -12, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.4f, 28, 0}, {0.7f, 28, 0}, {1.0f, 0, 0}});
        anims["Right"] = a.json();
    }
    {
        Anim a;
        // After rising to 160 the arm moves between 150 and 165 for a small wave before it drops.
        a.rot("arm_r",
              {{0, 0, 0}, {0.3f, 160, 0}, {0.45f, 150, 0}, {0.6f, 165, 0}, {0.75f, 155, 0}, {1.0f, 0, 0}});
        a.rot("fore_r", {{0, 0, 0}, {0.3f, -15, 0}, {0.75f, -15, 0}, {1.0f, 0, 0}});
        a.tr("head", {{0, 0, 0}, {0.3f, 0, 6}, {0.75f, 0, 6}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.3f, 6, 0}, {0.75f, 6, 0}, {1.0f, 0, 0}});
        anims["Up"] = a.json();
    }
    {
        Anim a;
        // A jump: sink by 10, rise to 46 at 0.4, land at 0.65, give by 6. The torso scale uses the
        // same times, wide and low in the crouch, narrow and tall in the air, so the two lists
        // have to be retimed together.
        a.tr("hip", {{0, 0, 0}, {0.15f, 0, -10}, {0.4f, 0, 46}, {0.65f, 0, 0}, {0.75f, 0, -6}, {1.0f, 0, 0}});
        a.rot("arm_l", {{0, 0, 0}, {0.15f, -20, 0}, {0.4f, -150, 0}, {0.7f, -140, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.15f, 20, 0}, {0.4f, 150, 0}, {0.7f, 140, 0}, {1.0f, 0, 0}});
        a.sc("torso", {{0, 1, 1},
                       {0.15f, 1.04f, 0.95f},
                       {0.4f, 0.97f, 1.04f},
                       {0.65f, 1, 1},
                       {0.75f, 1.03f, 0.97f},
                       {1.0f, 1, 1}});
        happyFace(a, 1.0f);
        anims["Happy"] = a.json();
    }
    {
        Anim a;
        std::vector<KeyT> al{{0, 0, 0}}, ar{{0, 0, 0}}, fl{{0, 0, 0}}, fr{{0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            // Four beats, 0.25 apart. The keys fall at 0.15 and 0.27, 0.40 and 0.52, and so on to
            // 0.90 and 1.02, which leaves the closing keys at 1.2 as the last ones. Both arms turn
            // inwards to 38 and 62 on the beat and open to 28 and 40 after it, like clapping.
            float t = 0.15f + i * 0.25f;
            al.push_back({t, 38, 0});
            ar.push_back({t, -38, 0});
            fl.push_back({t, 62, 0});
            fr.push_back({t, -62, 0});
            al.push_back({t + 0.12f, 28, 0});
            ar.push_back({t + 0.12f, -28, 0});
            fl.push_back({t + 0.12f, 40, 0});
            fr.push_back({t + 0.12f, -40, 0});
        }
        al.push_back({1.2f, 0, 0});
        ar.push_back({1.2f, 0, 0});
        fl.push_back({1.2f, 0, 0});
        fr.push_back({1.2f, 0, 0});
        a.rot("arm_l", al).rot("arm_r", ar).rot("fore_l", fl).rot("fore_r", fr);
        a.tr("hip", {{0, 0, 0}, {0.3f, 0, 8}, {0.6f, 0, 0}, {0.9f, 0, 8}, {1.2f, 0, 0}});
        happyFace(a, 1.2f);
        anims["Happy_EB"] = a.json();
    }
    {
        Anim a;
        // The hip sways 12 to one side and then to the other. The head turns by 6 against the
        // torso's 8, so it stays nearly upright.
        a.tr("hip", {{0, 0, 0}, {0.35f, 12, 4}, {0.7f, 0, 0}, {1.05f, -12, 4}, {1.4f, 0, 0}});
        a.rot("torso", {{0, 0, 0}, {0.35f, 8, 0}, {0.7f, 0, 0}, {1.05f, -8, 0}, {1.4f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.35f, -6, 0}, {0.7f, 0, 0}, {1.05f, 6, 0}, {1.4f, 0, 0}});
        // The arms take turns: the left reaches -120 at 0.35, the right 120 at 1.05. The right
        // track is the left one with the sign changed and the time reversed.
        a.rot("arm_l", {{0, 0, 0}, {0.35f, -120, 0}, {0.7f, -60, 0}, {1.05f, -20, 0}, {1.4f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.35f, 20, 0}, {0.7f, 60, 0}, {1.05f, 120, 0}, {1.4f, 0, 0}});
        a.rot("fore_l", {{0, 0, 0}, {0.35f, -30, 0}, {1.05f, 0, 0}, {1.4f, 0, 0}});
        a.rot("fore_r", {{0, 0, 0}, {0.35f, 0, 0}, {1.05f, 30, 0}, {1.4f, 0, 0}});
        happyFace(a, 1.4f);
        anims["Move_1"] = a.json();
    }
    {
        Anim a;
        // Upper arm and forearm share a beat of 0.2, so their turns of 20 and 25 add up to 45
        // degrees at the hand, while the left arm is held nearly still.
        a.rot("arm_r", {{0, 30, 0}, {0.2f, 50, 0}, {0.4f, 30, 0}, {0.6f, 50, 0}, {0.8f, 30, 0}});
        a.rot("fore_r", {{0, 50, 0}, {0.2f, 75, 0}, {0.4f, 50, 0}, {0.6f, 75, 0}, {0.8f, 50, 0}});
        a.rot("arm_l", {{0, -35, 0}, {0.8f, -35, 0}});
        a.rot("fore_l", {{0, -55, 0}, {0.4f, -60, 0}, {0.8f, -55, 0}});
        a.rot("head", {{0, 0, 0}, {0.2f, 4, 0}, {0.4f, 0, 0}, {0.6f, 4, 0}, {0.8f, 0, 0}});
        anims["Play"] = a.json();
    }
    {
        Anim a;
        // The left arm is furthest out at 0.2, when the right one is furthest in, so the two
        // strike by turns.
        a.rot("arm_l", {{0, -30, 0}, {0.2f, -55, 0}, {0.4f, -30, 0}, {0.6f, -55, 0}, {0.8f, -30, 0}});
        a.rot("arm_r", {{0, 55, 0}, {0.2f, 30, 0}, {0.4f, 55, 0}, {0.6f, 30, 0}, {0.8f, 55, 0}});
        a.rot("fore_l", {{0, -40, 0}, {0.8f, -40, 0}});
        a.rot("fore_r", {{0, 40, 0}, {0.8f, 40, 0}});
        a.tr("head", {{0, 0, 0}, {0.2f, 0, -4}, {0.4f, 0, 0}, {0.6f, 0, -4}, {0.8f, 0, 0}});
        happyFace(a, 0.8f);
        anims["Play_EB"] = a.json();
    }
    // The ball hangs from root and not from a hand, so it needs tracks of its own to move with the
    // body. In Idle_3 hip and ball both dip by 6; in Idle_EB3 the ball goes down 16 against the
    // body's 10.
    if (ballPlayer) {
        {
            Anim a;
            a.tr("hip", {{0, 0, 0}, {0.7f, 0, -6}, {1.4f, 0, 0}});
            a.tr("ball", {{0, 0, 0}, {0.7f, 0, -6}, {1.4f, 0, 0}});
            blinks(a, 1.4f, {1.0f});
            anims["Idle_3"] = a.json();
        }
        {
            Anim a;
            a.tr("hip", {{0, 0, 0}, {0.3f, 0, -10}, {0.6f, 0, 0}, {0.9f, 0, -10}, {1.2f, 0, 0}});
            a.tr("ball", {{0, 0, 0}, {0.3f, 0, -16}, {0.6f, 0, 0}, {0.9f, 0, -16}, {1.2f, 0, 0}});
            a.rot("head", {{0, 0, 0}, {0.6f, 5, 0}, {1.2f, 0, 0}});
            blinks(a, 1.2f, {0.4f});
            anims["Idle_EB3"] = a.json();
        }
        {
            Anim a;
            a.rot("arm_l", {{0, 0, 0}, {0.3f, -150, 0}, {0.9f, -150, 0}, {1.2f, 0, 0}});
            a.rot("arm_r", {{0, 0, 0}, {0.3f, 130, 0}, {0.9f, 130, 0}, {1.2f, 0, 0}});
            a.tr("hip", {{0, 0, 0}, {0.3f, 0, 20}, {0.5f, 0, 0}, {1.2f, 0, 0}});
            happyFace(a, 1.2f);
            anims["Idle2"] = a.json();
        }
        {
            Anim a;
            a.rot("head", {{0, 0, 0}, {0.5f, -6, 0}, {1.0f, 0, 0}});
            a.rot("arm_l", {{0, 0, 0}, {0.5f, -40, 0}, {1.0f, 0, 0}});
            a.rot("arm_r", {{0, 0, 0}, {0.5f, 20, 0}, {1.0f, 0, 0}});
            blinks(a, 1.0f, {0.5f});
            anims["Idle_EB2"] = a.json();
        }
    }
    // Has to run after the common clips, because the assignment to Idle replaces the breathing one
    // made above.
    if (keeper) {
        Anim idle;
        idle.tr("hip", {{0, 0, 0}, {0.3f, 0, -8}, {0.6f, 0, 0}, {0.9f, 0, -8}, {1.2f, 0, 0}});
        idle.rot("head", {{0, 0, 0}, {0.6f, 3, 0}, {1.2f, 0, 0}});
        blinks(idle, 1.2f, {0.8f});
        anims["Idle"] = idle.json();
        Anim move;
        // A leap: crouch by 14, up to 60 at 0.4, down again at 0.7 and still until 0.9. Torso and
        // arms reach their extremes at the same 0.4.
        move.tr("hip", {{0, 0, 0}, {0.15f, 0, -14}, {0.4f, 0, 60}, {0.7f, 0, 0}, {0.9f, 0, 0}});
        move.rot("torso", {{0, 0, 0}, {0.4f, -12, 0}, {0.7f, 0, 0}, {0.9f, 0, 0}});
        move.rot("arm_l", {{0, -40, 0}, {0.4f, -165, 0}, {0.7f, -60, 0}, {0.9f, -40, 0}});
        move.rot("arm_r", {{0, 40, 0}, {0.4f, 165, 0}, {0.7f, 60, 0}, {0.9f, 40, 0}});
        happyFace(move, 0.9f);
        anims["Move"] = move.json();
    }
    return anims;
}

// What a builder hands to writeCharacter. The slots stand in the order of the addPiece calls and
// go into the file in that order.
struct Character {
    std::string name;
    Look look;
    Dims dims;
    std::vector<Region> regions;
    std::vector<SlotDef> slots;
};

// Adds a region and the one slot that shows it, with the same size in both, so the piece appears
// unscaled. Names must not repeat within a character: the slot looks up its region by name, and
// the attachments are keyed by slot.
void addPiece(Character& ch, const std::string& slot, const std::string& bone, const std::string& region,
              float x, float y, int w, int h, std::function<void(Canvas&)> paint) {
    std::string att = slot;
    // Shirt_0 becomes shirt_0. The unsigned char parameter matters, as tolower is undefined for a
    // negative char.
    std::transform(att.begin(), att.end(), att.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    ch.regions.push_back({region, w, h, std::move(paint)});
    ch.slots.push_back({slot, bone, att, region, x, y, w, h});
}

// The ball player has only his own kit: no outfit variants to hide.
Character buildPupil(const std::string& name, int pupil, bool ballPlayer) {
    // A last index and not a count: 0 gives the ball player one variant of a piece, 5 gives a
    // pupil six.
    const int last = ballPlayer ? 0 : 5;
    Character ch;
    ch.name = name;
    ch.look = lookOf(pupil);
    // The painters capture copies of this look. They run in writeCharacter, after this function
    // has returned, when a reference to a local would be dangling.
    const Look L = ch.look;
    const Dims& d = ch.dims;
    std::string p = name + "_";
    bool girl = isGirl(pupil);
    (void)d;
    // Comes before the other pieces so that it heads the slot list, ahead of the head it belongs
    // behind.
    if (girl)
        addPiece(ch, "Hair_back", "head", p + "hair_back", 0, 20, 160, 200,
                 [L](Canvas& c) { drawHairBack(c, L); });
    // Alpha 0 tells drawLeg to leave the socks out, so boys have bare legs.
    Color sock = girl ? Color::hex("#ffffff") : Color{0, 0, 0, 0};
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -84, 30, 168,
             [L, sock](Canvas& c) { drawLeg(c, L.skin, sock); });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -84, 30, 168,
             [L, sock](Canvas& c) { drawLeg(c, L.skin, sock); });
    for (int i = 0; i <= last; ++i) {
        // A copy of the row, since s ends with the loop pass while the painters that capture it
        // live on.
        ShoeStyle s = (i == 5 && girl) ? kGirlParty : kShoes[i];
        // The left shoe has its toe to the left and sits 6 to that side; the right one mirrors
        // both, so the feet point outwards.
        addPiece(ch, "Shoe_l" + std::to_string(i), "foot_l", p + "shoe_l" + std::to_string(i), -6, 0, kShoeW,
                 kShoeH, [s](Canvas& c) { drawShoe(c, s, true); });
        addPiece(ch, "Shoe_r" + std::to_string(i), "foot_r", p + "shoe_r" + std::to_string(i), 6, 0, kShoeW,
                 kShoeH, [s](Canvas& c) { drawShoe(c, s, false); });
    }
    if (girl) {
        Color sk = Color::hex(kGirlSkirt[girlSet(pupil)]);
        addPiece(ch, "Pant_0", "hip", p + "pant_0", 0, -68, kPantW, kPantH,
                 [sk](Canvas& c) { drawSkirt(c, sk); });
    } else {
        for (int i = 0; i <= last; ++i) {
            Color pc = Color::hex(kBoyPants[boySet(pupil)][i]);
            addPiece(ch, "Pant_" + std::to_string(i), "hip", p + "pant_" + std::to_string(i), 0, -68, kPantW,
                     kPantH, [pc, i](Canvas& c) { drawPants(c, pc, i); });
        }
    }
    addPiece(ch, "Neck", "torso", p + "neck", 0, 138, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    for (int i = 0; i <= last; ++i) {
        // Blouse, dresses and shirts share these names and differ in canvas, offset and painter.
        // writeSkeleton looks for the region ending in shirt_0 to swap the ball player's shirt, so
        // a new scheme has to be changed there too.
        std::string slot = "Shirt_" + std::to_string(i), reg = p + "shirt_" + std::to_string(i);
        if (girl && i > 0) {
            TopStyle s = kGirlTops[girlSet(pupil)][i];
            addPiece(ch, slot, "torso", reg, 0, 20, kDressW, kDressH, [s](Canvas& c) { drawDress(c, s); });
        } else if (girl) {
            TopStyle s = kGirlTops[girlSet(pupil)][0];
            addPiece(ch, slot, "torso", reg, 0, 68, kShirtW, kShirtH, [s](Canvas& c) { drawGirlTop(c, s); });
        } else {
            TopStyle s = kBoyTops[boySet(pupil)][i];
            addPiece(ch, slot, "torso", reg, 0, 68, kShirtW, kShirtH, [s](Canvas& c) { drawBoyShirt(c, s); });
        }
    }
    addPiece(ch, "Head", "head", p + "head", 0, 58, 136, 128, [L](Canvas& c) { drawHead(c, L, false); });
    addPiece(ch, "Eyes", "head", p + "eyes", 0, 62, 84, 34, [L](Canvas& c) { drawEyes(c, L, false); });
    // Same offset and size as Eyes and added after it, so the lids land on the eyes.
    addPiece(ch, "Blink", "head", p + "blink", 0, 62, 84, 34, [L](Canvas& c) { drawEyes(c, L, true); });
    addPiece(ch, "Mouth", "head", p + "mouth", 0, 30, 36, 18, [](Canvas& c) { drawMouth(c, false); });
    addPiece(ch, "Mouth_happy", "head", p + "mouth_happy", 0, 28, 40, 24,
             [](Canvas& c) { drawMouth(c, true); });
    addPiece(ch, "Hair", "head", p + "hair", 0, 92, 150, 110, [L](Canvas& c) { drawHair(c, L); });
    // Glass_0 exists for pupil 4 alone, whose glasses belong to the look. The choices below start
    // at 1 for that reason.
    if (pupil == 4)
        addPiece(ch, "Glass_0", "head", p + "glass_0", 0, 62, kGlassW, kGlassH,
                 [](Canvas& c) { drawGlasses(c, 0); });
    for (int i = 1; i <= last; ++i)
        addPiece(ch, "Glass_" + std::to_string(i), "head", p + "glass_" + std::to_string(i), 0, 62, kGlassW,
                 kGlassH, [i](Canvas& c) { drawGlasses(c, i); });
    // A girl's sleeves take the colour of her blouse, which does not depend on the choice, so one
    // for a side is enough.
    int sleeves = girl ? 0 : last;
    auto sleeveColor = [pupil, girl](int i) {
        return girl ? Color::hex(kGirlTops[girlSet(pupil)][0].main)
                    : Color::hex(kBoyTops[boySet(pupil)][i].main);
    };
    // On either side the order is hand, arm, sleeves, so a sleeve follows the arm it covers. Arm
    // and forearm pieces both reach a little past the elbow, which keeps the joint closed when it
    // bends.
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 28, 84,
                 [L](Canvas& c) { drawLimb(c, L.skin, true); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        // Goes in after the left hand and arm and before the right side, so in the slot list the
        // ball stands between the two arms.
        if (ballPlayer && s == "l")
            addPiece(ch, "ball", "ball", p + "ball", 0, 0, 92, 92, [](Canvas& c) { drawBall(c); });
        for (int i = 0; i <= sleeves; ++i) {
            Color col = sleeveColor(i);
            // drawPiece makes the same test for the thumbnails; a row that becomes long or short
            // has to be changed in both.
            bool longer = !girl && (i == 0 || i == 2 || i == 5);
            addPiece(ch, "Slue_" + s + std::to_string(i), "arm_" + s, p + "slue_" + s + std::to_string(i), 0,
                     -26, kSleeveW, kSleeveH, [col, longer](Canvas& c) { drawSleeve(c, col, longer); });
        }
    }
    return ch;
}

Character buildTeacher() {
    Character ch;
    ch.name = "Char_Teacher";
    ch.look = {Color::hex("#f1c27d"), Color::hex("#6d4c41"), Color::hex("#4e342e"), 4, true, false};
    // Stands at design y 188 at scale 1, so she stays under 440 points tall.
    ch.dims = {160, 140, 118, 46, 56, 52};
    const Look L = ch.look;
    std::string p = "teacher_";
    // 140 high at -70 reaches from her leg joint at 160 - 4 = 156 down to 16, where bonesOf puts
    // the foot.
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -70, 30, 140, [L](Canvas& c) {
        drawLeg(c, L.skin, Color{0, 0, 0, 0});
    });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -70, 30, 140, [L](Canvas& c) {
        drawLeg(c, L.skin, Color{0, 0, 0, 0});
    });
    ShoeStyle heels = {"#6a1b9a", "#311b92", 0};
    addPiece(ch, "Shoe_l", "foot_l", p + "shoe_l", -6, 0, kShoeW, kShoeH,
             [heels](Canvas& c) { drawShoe(c, heels, true); });
    addPiece(ch, "Shoe_r", "foot_r", p + "shoe_r", 6, 0, kShoeW, kShoeH,
             [heels](Canvas& c) { drawShoe(c, heels, false); });
    // The canvas runs from 12 above the hip joint to 124 below it. The sides of the hem lie at y
    // 112 of the canvas, so 100 below the joint, and the lower legs stay in view.
    addPiece(ch, "Skirt", "hip", p + "skirt", 0, -56, 130, 136, [](Canvas& c) { drawLongSkirt(c); });
    addPiece(ch, "Neck", "torso", p + "neck", 0, 118, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    addPiece(ch, "Shirt", "torso", p + "shirt", 0, 56, kShirtW, 130, [](Canvas& c) { drawTeacherTop(c); });
    // The offset equals her headR of 52, as 58 does for the pupils, so the face centres one radius
    // above the head joint. The pieces on it keep the pupils' distances: eyes at 52 + 4 and hair
    // at 52 + 34.
    addPiece(ch, "Head", "head", p + "head", 0, 52, 124, 118, [L](Canvas& c) { drawHead(c, L, true); });
    addPiece(ch, "Eyes", "head", p + "eyes", 0, 56, 84, 34, [L](Canvas& c) { drawEyes(c, L, false); });
    addPiece(ch, "Blink", "head", p + "blink", 0, 56, 84, 34, [L](Canvas& c) { drawEyes(c, L, true); });
    addPiece(ch, "Mouth", "head", p + "mouth", 0, 26, 36, 18, [](Canvas& c) { drawMouth(c, false); });
    addPiece(ch, "Mouth_happy", "head", p + "mouth_happy", 0, 24, 40, 24,
             [](Canvas& c) { drawMouth(c, true); });
    addPiece(ch, "Hair", "head", p + "hair", 0, 86, 150, 110, [L](Canvas& c) { drawHair(c, L); });
    addPiece(ch, "Glass", "head", p + "glass", 0, 56, kGlassW, kGlassH, [](Canvas& c) { drawGlasses(c, 2); });
    // Repeats the blouse colour of drawTeacherTop; the two have to change together.
    Color sleeve = Color::hex("#ec407a");
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 28, 84,
                 [L](Canvas& c) { drawLimb(c, L.skin, true); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        addPiece(ch, "Sleeve_" + s, "arm_" + s, p + "sleeve_" + s, 0, -26, kSleeveW, kSleeveH,
                 [sleeve](Canvas& c) { drawSleeve(c, sleeve, true); });
    }
    return ch;
}

// Keeps the default Dims, so the offsets are those of buildPupil. There are no outfit choices, so
// the slot names carry no numbers, and the sleeves are called Sleeve_ where the pupils have Slue_.
Character buildKeeper() {
    Character ch;
    ch.name = "Football_keeper";
    ch.look = {Color::hex("#e8b48a"), Color::hex("#d84315"), Color::hex("#2e4a7d"), 5, false, true};
    const Look L = ch.look;
    std::string p = "keeper_";
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -84, 30, 168,
             [L](Canvas& c) { drawLeg(c, L.skin, Color::hex("#fdd835")); });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -84, 30, 168,
             [L](Canvas& c) { drawLeg(c, L.skin, Color::hex("#fdd835")); });
    ShoeStyle boots = {"#212121", "#fdd835", 1};
    addPiece(ch, "Shoe_l", "foot_l", p + "shoe_l", -6, 0, kShoeW, kShoeH,
             [boots](Canvas& c) { drawShoe(c, boots, true); });
    addPiece(ch, "Shoe_r", "foot_r", p + "shoe_r", 6, 0, kShoeW, kShoeH,
             [boots](Canvas& c) { drawShoe(c, boots, false); });
    addPiece(ch, "Shorts", "hip", p + "shorts", 0, -68, kPantW, kPantH,
             [](Canvas& c) { drawPants(c, Color::hex("#212121"), 4); });
    addPiece(ch, "Neck", "torso", p + "neck", 0, 138, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    addPiece(ch, "Shirt", "torso", p + "shirt", 0, 68, kShirtW, kShirtH,
             [](Canvas& c) { drawKeeperShirt(c); });
    addPiece(ch, "Head", "head", p + "head", 0, 58, 136, 128, [L](Canvas& c) { drawHead(c, L, false); });
    addPiece(ch, "Eyes", "head", p + "eyes", 0, 62, 84, 34, [L](Canvas& c) { drawEyes(c, L, false); });
    addPiece(ch, "Blink", "head", p + "blink", 0, 62, 84, 34, [L](Canvas& c) { drawEyes(c, L, true); });
    addPiece(ch, "Mouth", "head", p + "mouth", 0, 30, 36, 18, [](Canvas& c) { drawMouth(c, false); });
    addPiece(ch, "Mouth_happy", "head", p + "mouth_happy", 0, 28, 40, 24,
             [](Canvas& c) { drawMouth(c, true); });
    addPiece(ch, "Hair", "head", p + "hair", 0, 92, 150, 110, [L](Canvas& c) { drawHair(c, L); });
    // Glove and sleeve repeat the two colours of drawKeeperShirt, so a new kit has to be entered
    // in both places.
    Color glove = Color::hex("#fdd835");
    Color sleeve = Color::hex("#2e7d32");
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        // The glove is 30 across, so the canvas is 34 wide; the 28 of a bare hand would cut it at
        // the sides.
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 34, 84,
                 [L, glove](Canvas& c) { drawLimb(c, L.skin, true, glove); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        addPiece(ch, "Sleeve_" + s, "arm_" + s, p + "sleeve_" + s, 0, -26, kSleeveW, kSleeveH,
                 [sleeve](Canvas& c) { drawSleeve(c, sleeve, true); });
    }
    return ch;
}

// Lays out the joints, with positions relative to the parent and y upwards. Parents stand ahead of
// their children in the list. Slots and animation tracks refer to these names, so a rename has to
// reach the builders and pupilAnimations.
ordered_json bonesOf(const Dims& d, bool ballPlayer, bool keeper) {
    float footY = 16;
    ordered_json b = ordered_json::array();
    // A missing parent and a rotation of 0 are left out of the JSON instead of being written.
    auto bone = [&](const char* n, const char* parent, float x, float y, float rot = 0) {
        ordered_json j = {{"name", n}};
        if (parent) j["parent"] = parent;
        j["x"] = x;
        j["y"] = y;
        if (rot != 0) j["rotation"] = rot;
        b.push_back(j);
    };
    bone("root", nullptr, 0, 0);
    bone("hip", "root", 0, d.hipY);
    bone("leg_l", "hip", -24, -4);
    // Puts the foot joint at height 16 whatever the hip: the leg starts at hipY - 4, so 184 gives
    // 16 - 180 = -164 and the teacher's 160 gives 16 - 156 = -140.
    bone("foot_l", "leg_l", 0, footY - (d.hipY - 4));
    bone("leg_r", "hip", 24, -4);
    bone("foot_r", "leg_r", 0, footY - (d.hipY - 4));
    // This 6 and the 14 of the head joint appear again in writeCharacter's height, which has to
    // follow them.
    bone("torso", "hip", 0, 6);
    bone("neck", "torso", 0, d.torsoLen);
    bone("head", "neck", 0, 14);
    float armRot = keeper ? 40.f : 8.f; // the keeper holds his arms out
    if (ballPlayer) {
        // Positive angles turn the left arm across the body, towards the ball. On the right 24 and
        // 8 add up to 32 for the forearm, which brings the elbow to about (76, 265) and the hand
        // to about (110, 211), close to the ball's centre at (98, 206).
        bone("arm_l", "torso", -d.shoulder, d.torsoLen - 10, 48);
        bone("fore_l", "arm_l", 0, -d.upper, 46);
        bone("arm_r", "torso", d.shoulder, d.torsoLen - 10, 24);
        bone("fore_r", "arm_r", 0, -d.upper, 8);
        bone("ball", "root", 98, 206);
    } else {
        // Opposite signs hold the two arms out by the same angle, as mirror images.
        bone("arm_l", "torso", -d.shoulder, d.torsoLen - 10, -armRot);
        bone("fore_l", "arm_l", 0, -d.upper);
        bone("arm_r", "torso", d.shoulder, d.torsoLen - 10, armRot);
        bone("fore_r", "arm_r", 0, -d.upper);
    }
    return b;
}

// Packs, paints and writes one character as .png, .atlas and .json files named after ch.name.
// Packing sorts pointers into ch.regions, so that vector must not grow while order is in use. The
// flags have to be those the character was built for, or slots and tracks would name bones that
// bonesOf does not make. dir has to exist, as nothing here creates it.
bool writeCharacter(Character& ch, bool ballPlayer, bool keeper, bool teacher, const std::string& dir,
                    std::string& error) {
    // Shelf packing, tallest first, into a page 1024 wide.
    std::vector<Region*> order;
    for (auto& r : ch.regions) order.push_back(&r);
    // With the tallest first, a shelf is as high as its first region and wastes little space below
    // the later ones. The stable sort leaves equal heights in the order they were added, so the
    // same character gets the same page.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->h > b->h; });
    const int pageW = 1024, pad = 2;
    int x = pad, y = pad, shelf = 0;
    for (Region* r : order) {
        // Starts a new shelf when the region and its margin would pass the edge. 1020 is the
        // widest that fits, as 2 + 1020 + 2 = 1024.
        if (x + r->w + pad > pageW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        // Written through the pointer into ch.regions, where the atlas loop reads it later in the
        // original order.
        r->px = x;
        r->py = y;
        x += r->w + pad;
        shelf = std::max(shelf, r->h);
    }
    int used = y + shelf + pad;
    // Doubling from 64 keeps the height a power of two like the width, so 513 used already takes a
    // page of 1024.
    int pageH = 64;
    while (pageH < used) pageH *= 2;
    Canvas page(pageW, pageH);
    for (Region* r : order) {
        // The painters measure by width() and height(), so they need a canvas of exactly the
        // region's size with its own origin, and not the page.
        Canvas piece(r->w, r->h);
        r->paint(piece);
        page.drawCanvas(piece, float(r->px), float(r->py), 1.f);
    }
    std::string png = ch.name + ".png";
    // The picture goes first, so when it fails neither atlas nor skeleton file is written.
    if (!page.savePng((std::filesystem::path(dir) / png).string(), error)) return false;

    std::string atlas = png + "\nsize: " + std::to_string(pageW) + ", " + std::to_string(pageH) + "\n";
    for (const auto& r : ch.regions) {
        atlas += r.name + "\n  xy: " + std::to_string(r.px) + ", " + std::to_string(r.py) +
                 "\n  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
    }
    atlas += "\n";

    ordered_json doc;
    // Added up from the ground: hip, torso joint, torso, head joint, two head radii and 24 more.
    // The default Dims give 184 + 6 + 138 + 14 + 116 + 24 = 482, the teacher's 426.
    float height = ch.dims.hipY + 6 + ch.dims.torsoLen + 14 + ch.dims.headR * 2 + 24;
    doc["skeleton"] = {{"name", ch.name}, {"width", 260}, {"height", std::lround(height)}};
    doc["bones"] = bonesOf(ch.dims, ballPlayer, keeper);
    ordered_json slots = ordered_json::array(), atts = ordered_json::object();
    for (const auto& s : ch.slots) {
        slots.push_back(
            {{"name", s.slot}, {"bone", s.bone}, {"attachment", s.attachment}, {"color", s.color}});
        // Keyed by slot and then attachment, so a second slot with the same name would overwrite
        // this entry.
        atts[s.slot][s.attachment] = {
            {"region", s.region}, {"x", s.x}, {"y", s.y}, {"width", s.w}, {"height", s.h}};
    }
    doc["slots"] = slots;
    doc["attachments"] = atts;
    doc["animations"] = pupilAnimations(ballPlayer, keeper, teacher);

    std::ofstream fa(std::filesystem::path(dir) / (ch.name + ".atlas"), std::ios::binary);
    fa << atlas;
    std::ofstream fj(std::filesystem::path(dir) / (ch.name + ".json"), std::ios::binary);
    fj << doc.dump(1) << "\n";
    // A stream that could not be opened is no longer good, so one test covers opening and writing
    // for both files. The comma expression stores the message and still returns false.
    if (!fa.good() || !fj.good()) return error = "cannot write " + ch.name, false;
    return true;
}

} // namespace

// ---- thumbnails ------------------------------------------------------------

void drawPiece(Canvas& c, int pupil, const std::string& cat, int index) {
    bool girl = isGirl(pupil);
    // A category that matches no branch leaves the canvas as it was.
    if (cat == "top") {
        // The same split as in buildPupil: a girl's choice 0 is the blouse, the others are
        // dresses. The index goes into tables of six without a test, so callers keep it within 0
        // to 5.
        if (girl && index > 0)
            drawDress(c, kGirlTops[girlSet(pupil)][index]);
        else if (girl)
            drawGirlTop(c, kGirlTops[girlSet(pupil)][0]);
        else
            drawBoyShirt(c, kBoyTops[boySet(pupil)][index]);
    } else if (cat == "pants") {
        // A girl has one skirt and one sleeve colour, so for her the index plays no part in these
        // two branches.
        if (girl)
            drawSkirt(c, Color::hex(kGirlSkirt[girlSet(pupil)]));
        else
            drawPants(c, Color::hex(kBoyPants[boySet(pupil)][index]), index);
    } else if (cat == "sleeve") {
        Color col = girl ? Color::hex(kGirlTops[girlSet(pupil)][0].main)
                         : Color::hex(kBoyTops[boySet(pupil)][index].main);
        drawSleeve(c, col, !girl && (index == 0 || index == 2 || index == 5));
    } else if (cat == "shoe") {
        drawShoe(c, (index == 5 && girl) ? kGirlParty : kShoes[index], false);
    } else if (cat == "glasses") {
        drawGlasses(c, index);
    }
}

// Draws the frame and then the pieces of a choice, made at their rig size and scaled down, so a
// thumbnail needs no painters of its own. The category is top or shoes, and any other value shows
// glasses. Here it is shoes for the pair, while drawPiece calls the single one shoe, so the names
// are not interchangeable.
void drawThumb(Canvas& c, int pupil, const std::string& cat, int index) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 16), Color::hex("#fffaf0"), 2.5f, 0.06f);
    auto place = [&](int pw, int ph, float cx, float cy, float maxW, float maxH,
                     const std::function<void(Canvas&)>& f) {
        Canvas piece(pw, ph);
        f(piece);
        // The smaller ratio fits the piece into its box without distorting it: a 136 by 150 shirt
        // in a box of 68 by 60 takes min(0.5, 0.4) and is drawn at 0.4.
        float s = std::min(maxW / pw, maxH / ph);
        c.drawCanvas(piece, cx - pw * s / 2, cy - ph * s / 2, s);
    };
    bool girl = isGirl(pupil);
    if (cat == "top") {
        if (girl) {
            place(kDressW, kDressH, w / 2, h / 2, w - 16, h - 12,
                  [&](Canvas& p) { drawPiece(p, pupil, "top", index); });
        } else {
            // A top choice dresses the boy in the matching trousers and sleeves too.
            place(kPantW, kPantH, w / 2, h * 0.66f, w * 0.42f, h * 0.5f,
                  [&](Canvas& p) { drawPiece(p, pupil, "pants", index); });
            place(kSleeveW, kSleeveH, w * 0.27f, h * 0.36f, 18, 28,
                  [&](Canvas& p) { drawPiece(p, pupil, "sleeve", index); });
            place(kSleeveW, kSleeveH, w * 0.73f, h * 0.36f, 18, 28,
                  [&](Canvas& p) { drawPiece(p, pupil, "sleeve", index); });
            // Painted last so that the shirt covers the waistband and the inner edges of the
            // sleeves.
            place(kShirtW, kShirtH, w / 2, h * 0.38f, w * 0.5f, h * 0.52f,
                  [&](Canvas& p) { drawPiece(p, pupil, "top", index); });
        }
    } else if (cat == "shoes") {
        // Calls drawShoe itself because drawPiece draws the shoe with its toe to the right, and
        // the pair needs one of either side.
        place(kShoeW, kShoeH, w * 0.32f, h * 0.56f, w * 0.42f, h * 0.4f,
              [&](Canvas& p) { drawShoe(p, (index == 5 && girl) ? kGirlParty : kShoes[index], true); });
        place(kShoeW, kShoeH, w * 0.68f, h * 0.56f, w * 0.42f, h * 0.4f,
              [&](Canvas& p) { drawPiece(p, pupil, "shoe", index); });
    } else {
        place(kGlassW, kGlassH, w / 2, h / 2, w - 12, h * 0.6f,
              [&](Canvas& p) { drawPiece(p, pupil, "glasses", index); });
    }
}

// Stacks the head pieces straight onto a canvas, with no skeleton involved. r is the wanted head
// radius, and 58 is the rig's, so at r 29 the pieces and their offsets are halved. The calls run
// from back to front: back hair, head, eyes, mouth, hair, glasses.
void drawFace(Canvas& c, int pupil, float cx, float cy, float r) {
    Look L = lookOf(pupil);
    float s = r / 58.f;
    // dy points upwards as in the rig, so it is subtracted from canvas y. The values are
    // buildPupil's offsets less the head's own 58: eyes 62 - 58 = 4, happy mouth 28 - 58 = -30,
    // hair 92 - 58 = 34.
    auto at = [&](int w, int h, float dx, float dy, const std::function<void(Canvas&)>& f) {
        Canvas piece(w, h);
        f(piece);
        c.drawCanvas(piece, cx + dx * s - w * s / 2, cy - dy * s - h * s / 2, s);
    };
    if (isGirl(pupil)) at(160, 200, 0, -38, [&](Canvas& p) { drawHairBack(p, L); });
    at(136, 128, 0, 0, [&](Canvas& p) { drawHead(p, L, false); });
    at(84, 34, 0, 4, [&](Canvas& p) { drawEyes(p, L, false); });
    at(40, 24, 0, -30, [](Canvas& p) { drawMouth(p, true); });
    at(150, 110, 0, 34, [&](Canvas& p) { drawHair(p, L); });
    // Matches Glass_0 in buildPupil, so the face shows the glasses this pupil has from the start.
    if (pupil == 4) at(kGlassW, kGlassH, 0, 4, [](Canvas& p) { drawGlasses(p, 0); });
}

} // namespace kit::chars

namespace kit {

// Picks builder and flags by recipe. The flags given to the two calls have to agree: ball_player
// passes true to both, so the ball slot finds its bone. Teacher and keeper bring names of their
// own, so j.name does not decide their file names. An unknown recipe returns false with a message
// before a file is written.
bool writeSkeleton(const Job& j, const std::string& dir, std::string& error) {
    using namespace chars;
    if (j.recipe == "pupil") {
        int pupil = int(j.num("pupil", 1));
        Character ch = buildPupil(j.name, pupil, false);
        return writeCharacter(ch, false, false, false, dir, error);
    }
    if (j.recipe == "ball_player") {
        // Number 5 has no case in lookOf and takes the default look. The shirt is swapped between
        // building and writing, because writeCharacter is what runs the painters.
        Character ch = buildPupil(j.name, 5, true);
        // The ball player wears the sports kit of the yard.
        for (auto& r : ch.regions)
            if (r.name == j.name + "_shirt_0") r.paint = [](Canvas& c) { drawSportShirt(c); };
        return writeCharacter(ch, true, false, false, dir, error);
    }
    if (j.recipe == "teacher") {
        Character ch = buildTeacher();
        return writeCharacter(ch, false, false, true, dir, error);
    }
    if (j.recipe == "keeper") {
        Character ch = buildKeeper();
        return writeCharacter(ch, false, true, false, dir, error);
    }
    error = "unknown skeleton recipe '" + j.recipe + "'";
    return false;
}

} // namespace kit
