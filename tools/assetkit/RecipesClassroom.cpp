// The search room's hidden things and the exam room's desks, chairs and
// pupils.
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

// k must be 1 to 4: k - 1 indexes the skin, hair and shirt tables with no range check. Pupils 3
// and 4 get bunches when seated and the other head style when standing. Later shapes paint over
// earlier ones, so the order of the calls decides what covers what.
void exampupil(Canvas& c, int k, bool standing) {
    float w = float(c.width()), h = float(c.height());
    const char* skins[] = {"#ffd9b8", "#c68642", "#f6cda8", "#8d5a3b"};
    const char* hairs[] = {"#f2c14e", "#1b1b1b", "#c0392b", "#5d4037"};
    const char* shirts[] = {"#42a5f5", "#66bb6a", "#f06292", "#ffb74d"};
    Color skin = H(skins[k - 1]), hair = H(hairs[k - 1]), shirt = H(shirts[k - 1]);
    bool girl = k >= 3;
    if (!standing) {
        // Seen from behind, sitting at the desk and facing the board.
        shape(c, Path::roundRect(w * 0.15f, h * 0.48f, w * 0.7f, h * 0.5f, 24), shirt, 3, 0.12f);
        shape(c, Path::roundRect(w * 0.42f, h * 0.4f, w * 0.16f, h * 0.12f, 6), skin, 2);
        shape(c, Path::circle(w / 2, h * 0.3f, w * 0.3f), hair, 3, 0.15f);
        if (girl) {
            shape(c, Path::ellipse(w * 0.2f, h * 0.42f, 12, 22), hair, 2.5f);
            shape(c, Path::ellipse(w * 0.8f, h * 0.42f, 12, 22), hair, 2.5f);
        }
        // The ears come after the hair and the bunches; drawn sooner, their inner parts would
        // vanish under the hair circle.
        shape(c, Path::circle(w * 0.18f, h * 0.3f, 9), skin, 2);
        shape(c, Path::circle(w * 0.82f, h * 0.3f, 9), skin, 2);
        return;
    }
    // Standing up to answer, facing the class.
    shape(c, Path::roundRect(w * 0.3f, h * 0.62f, w * 0.14f, h * 0.36f, 6), H("#37474f"), 2.5f);
    shape(c, Path::roundRect(w * 0.56f, h * 0.62f, w * 0.14f, h * 0.36f, 6), H("#37474f"), 2.5f);
    shape(c, Path::roundRect(w * 0.2f, h * 0.36f, w * 0.6f, h * 0.32f, 18), shirt, 3, 0.12f);
    // The raised arm is a plain stroke in the shirt colour, and the hand drawn next covers the end
    // of the sleeve.
    c.stroke(Path().moveTo(w * 0.78f, h * 0.4f).lineTo(w * 0.92f, h * 0.18f), 12, shirt);
    shape(c, Path::circle(w * 0.93f, h * 0.15f, 9), skin, 2);
    draw::pupilHead(c, w / 2, h * 0.22f, w * 0.28f, skin, hair, girl ? 2 : 1);
}

} // namespace

// ---- phase 8 and 9 -----------------------------------------------------------

KIT_RECIPE(hidden_item) {
    float w = float(c.width()), h = float(c.height());
    if (!j.params.value("inScene", false)) {
        obj::boxed(c, 4, 4, w - 8, h - 8, [&] { obj::hiddenItem(c, j.i(1)); });
        return;
    }
    obj::boxed(c, 1, 1, w - 2, h - 2, [&] { obj::hiddenItem(c, j.i(1)); });
}

KIT_RECIPE(desk) {
    float w = float(c.width()), h = float(c.height());
    c.fill(Path::rect(20, 40, 12, h - 42), H("#6d4c41"));
    c.fill(Path::rect(w - 32, 40, 12, h - 42), H("#6d4c41"));
    // The back edge is 16 px in from each side and the front edge 4 px, which tilts the top
    // towards the viewer. It covers the legs from y 40 to 44, so they are filled first.
    shape(c, Path::polygon({{16, 6}, {w - 16, 6}, {w - 4, 44}, {4, 44}}), H("#c98b52"), 3, 0.1f);
    shape(c, Path::rect(10, 44, w - 20, 24), H("#a1703d"), 3);
    c.fill(Path::polygon({{60, 14}, {110, 12}, {114, 36}, {58, 38}}), H("#ffffff"));
    c.fill(Path::roundRect(130, 20, 40, 6, 3), H("#ffca28"));
}

KIT_RECIPE(exam_pupil) {
    exampupil(c, j.i(), j.params.value("standing", false));
}

KIT_RECIPE(chair_back) {
    float w = float(c.width()), h = float(c.height());
    const char* cols[] = {"#42a5f5", "#66bb6a", "#f06292", "#ffb74d"};
    // The colours are those of the pupils' shirts, two places further on, so a chair never matches
    // the pupil of its own number: pupil 1 wears entry 0 while chair 1 takes (1 + 1) % 4 = 2, and
    // pupil 3 wears entry 2 while chair 3 takes entry 0.
    Color col = H(cols[(j.i() + 1) % 4]);
    c.fill(Path::rect(18, h * 0.6f, 10, h * 0.4f), col.darker(0.35f));
    c.fill(Path::rect(w - 28, h * 0.6f, 10, h * 0.4f), col.darker(0.35f));
    shape(c, Path::roundRect(8, 8, w - 16, h * 0.55f, 16), col, 3, 0.12f);
    c.fill(Path::roundRect(22, 20, w - 44, 14, 7), col.lighter(0.3f));
}
