// The dress-up panel's thumbnails and the chooser's faces, drawn with the
// very pieces the skeleton pages use.
#include "tools/assetkit/CharacterParts.hpp"
#include "tools/assetkit/Characters.hpp"
#include "tools/assetkit/Draw.hpp"

#include <algorithm>
#include <functional>

namespace kit::chars {

using draw::shape;

// Paints single outfit pieces, whole thumbnails and whole faces with the piece painters of the
// skeleton pages, so a choice looks alike in the panel and on the character. drawPiece picks
// painter and table row from pupil, category and index; drawThumb gives it a small canvas and
// scales the result into the frame; drawFace stacks the head pieces itself. The index goes
// straight into tables of six for tops, trousers and shoes, so callers keep it within 0 to 5. An
// unknown category paints nothing in drawPiece.
void drawPiece(Canvas& c, int pupil, const std::string& cat, int index) {
    bool girl = isGirl(pupil);
    if (cat == "top") {
        if (girl && index > 0)
            drawDress(c, kGirlTops[girlSet(pupil)][index]);
        else if (girl)
            drawGirlUniform(c, kGirlTops[girlSet(pupil)][0], Color::hex(kGirlSkirt[girlSet(pupil)]));
        else
            drawBoyShirt(c, kBoyTops[boySet(pupil)][index]);
    } else if (cat == "pants") {
        if (girl)
            drawSkirt(c, Color::hex(kGirlSkirt[girlSet(pupil)]));
        else
            drawPants(c, Color::hex(kBoyPants[boySet(pupil)][index]), index);
    } else if (cat == "sleeve") {
        Color col = girl ? Color::hex(kGirlTops[girlSet(pupil)][0].main)
                         : Color::hex(kBoyTops[boySet(pupil)][index].main);
        // Rows 0, 2 and 5 of the boys' tops have long sleeves. buildPupil makes the same test, so
        // the two must change together.
        drawSleeve(c, col, !girl && (index == 0 || index == 2 || index == 5));
    } else if (cat == "shoe") {
        drawShoe(c, (index == 5 && girl) ? kGirlParty : kShoes[index], false);
    } else if (cat == "glasses") {
        drawGlasses(c, index);
    }
}

void drawThumb(Canvas& c, int pupil, const std::string& cat, int index) {
    float w = float(c.width()), h = float(c.height());
    shape(c, Path::roundRect(3, 3, w - 6, h - 6, 16), Color::hex("#fffaf0"), 2.5f, 0.06f);
    auto place = [&](int pw, int ph, float cx, float cy, float maxW, float maxH,
                     const std::function<void(Canvas&)>& f) {
        Canvas piece(pw, ph);
        f(piece);
        // The smaller ratio keeps the proportions: a 44 by 66 sleeve in an 18 by 28 box takes
        // min(0.409, 0.424) and comes out 18 by 27.
        float s = std::min(maxW / pw, maxH / ph);
        c.drawCanvas(piece, cx - pw * s / 2, cy - ph * s / 2, s);
    };
    bool girl = isGirl(pupil);
    if (cat == "top") {
        if (girl) {
            // Canvas size and painter hang on the same test: drawPiece sends index 0 to the
            // uniform painter and the others to the dress.
            const int pw = index == 0 ? kUniformW : kDressW, ph = index == 0 ? kUniformH : kDressH;
            place(pw, ph, w / 2, h / 2, w - 16, h - 12,
                  [&](Canvas& p) { drawPiece(p, pupil, "top", index); });
        } else {
            // A top choice dresses the boy in the matching trousers and sleeves too.
            place(kPantW, kPantH, w / 2, h * 0.66f, w * 0.42f, h * 0.5f,
                  [&](Canvas& p) { drawPiece(p, pupil, "pants", index); });
            place(kSleeveW, kSleeveH, w * 0.27f, h * 0.36f, 18, 28,
                  [&](Canvas& p) { drawPiece(p, pupil, "sleeve", index); });
            place(kSleeveW, kSleeveH, w * 0.73f, h * 0.36f, 18, 28,
                  [&](Canvas& p) { drawPiece(p, pupil, "sleeve", index); });
            place(kShirtW, kShirtH, w / 2, h * 0.38f, w * 0.5f, h * 0.52f,
                  [&](Canvas& p) { drawPiece(p, pupil, "top", index); });
        }
    } else if (cat == "shoes") {
        place(kShoeW, kShoeH, w * 0.32f, h * 0.56f, w * 0.42f, h * 0.4f,
              [&](Canvas& p) { drawShoe(p, (index == 5 && girl) ? kGirlParty : kShoes[index], true); });
        place(kShoeW, kShoeH, w * 0.68f, h * 0.56f, w * 0.42f, h * 0.4f,
              [&](Canvas& p) { drawPiece(p, pupil, "shoe", index); });
    } else {
        place(kGlassW, kGlassH, w / 2, h / 2, w - 12, h * 0.6f,
              [&](Canvas& p) { drawPiece(p, pupil, "glasses", index); });
    }
}

void drawFace(Canvas& c, int pupil, float cx, float cy, float r) {
    Look L = lookOf(pupil);
    float s = r / 58.f;
    // dy counts upwards while canvas y runs down, hence the minus. The offsets are the rig's head
    // offsets less the head's own 58: the back hair at 20 becomes -38.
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
    if (pupil == 4) at(kGlassW, kGlassH, 0, 4, [](Canvas& p) { drawGlasses(p, 0); });
}

} // namespace kit::chars
