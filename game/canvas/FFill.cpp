/*
 * Runs a painting canvas whose picture is kept twice: as straight colours in pixelColors, where
 * painting decisions are made, and as texels in canvasTexture, which is shown. createTexture
 * builds both from a sheet and an outline sprite and sets textureCreated, without which strokes,
 * fills, overlays, stickers and resets do nothing. Touch moves stamp brushMask along the stroke,
 * while fillFromPoint spreads a colour run by run through RangeStack. alphaMask, set by the
 * overlay, supplies the alpha of brush and fill paint. A writer must change both copies and then
 * call apply on the texture.
 */
#include "game/canvas/FFill.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using eng::Color4B;
using eng::Image;
using eng::Vec2;

namespace {

// The colour part is white, the same as kPaper, so sameRgb treats erased and untouched paper as
// one region. Red is not 0, so the brush does not take an erased pixel for outline.
constexpr Color4B kErased{255, 255, 255, 0};
// Brush and sticker code recognise outline by red being 0, and the fill refuses to start on pure
// black, so both tests hold for this value.
constexpr Color4B kOutline{0, 0, 0, 255};
constexpr Color4B kPaper{255, 255, 255, 255};
// A stroke longer than this in one move event can only come from a canvas
// scaled to nothing (the closing popup); stepping it would freeze the game.
constexpr float kMaxStrokeLength = 1 << 20;

// Alpha is left out on purpose of the comparison: pixels of one colour can carry 255 or 230 from
// alphaMask, or 0 once erased, and must still match.
bool sameRgb(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool isBlack(Color4B c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// Render targets read back premultiplied; the canvas reasons in straight colours.
Color4B straightPixel(const Image& image, int x, int y) {
    Color4B p = image.pixel(x, y);
    // At alpha 255 the premultiplied and straight forms are equal, so the conversion is skipped.
    return p.a == 255 ? p : Image::unpremultiply(p);
}

std::string sizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

} // namespace

// --- RangeStack -------------------------------------------------------------

void RangeStack::initStack(size_t units) {
    freeStack();
    // The budget is eight bytes per unit, rounded down to whole entries. With no entries, m_buffer
    // stays empty from freeStack and all four pointers end up null.
    const size_t entries = units * 8 / sizeof(FillRange);
    if (entries > 0) m_buffer = std::make_unique<FillRange[]>(entries);
    start = m_buffer.get();
    end = start == nullptr ? nullptr : start + entries;
    bottom = top = start;
}

// The pointers go back to null together with the buffer, so none is left pointing into released
// memory.
void RangeStack::freeStack() {
    m_buffer.reset();
    bottom = top = start = end = nullptr;
}

// --- creation -----------------------------------------------------------------

std::shared_ptr<FFill> FFill::create() {
    std::shared_ptr<FFill> canvas;
    try {
        canvas = std::make_shared<FFill>();
    } catch (const std::bad_alloc&) {
        eng::logError("canvas: out of memory creating the painting canvas");
        return nullptr;
    }
    // A failed init drops the last reference here, so the caller sees either a fully set up canvas
    // or nullptr.
    if (!canvas->init()) return nullptr;
    return canvas;
}

FFill::FFill() {
    // The canvas starts zero-filled, colours included.
    std::memset(visited, 0, sizeof visited);
    std::memset(brushMask, 0, sizeof brushMask);
    std::memset(alphaMask, 0, sizeof alphaMask);
    const Color4B zero{0, 0, 0, 0};
    std::fill_n(multiColors, kPaletteSize, zero);
    std::fill_n(&pixelColors[0][0], kColumns * kRows, zero);
    std::fill_n(&initialColors[0][0], kColumns * kRows, zero);
    std::fill_n(&stickerPixels[0][0], kColumns * kRows, zero);
}

FFill::~FFill() = default;

// Returns false only when the brush sprite cannot be created. The sprite must exist before
// getBrushData, which measures and draws it.
bool FFill::init() {
    paintEnabled = multiColorMode = eraserMode = textureCreated = false;

    brushSprite = eng::Sprite::create("PA_Brush.png");
    if (!brushSprite) return false;
    brushSprite->setPosition(0, 0);
    brushSprite->setScale(1.f);
    brushSprite->setAnchorPoint({0, 0});
    addChild(brushSprite, -1);
    getBrushData();

    multiColorIndex = 1;
    setMultiColor();
    paintColor = {255, 25, 0, 255};

    m_listener = eng::TouchOneByOneListener::create();
    m_listener->swallowTouches = false; // the owning scene sees the same touches
    // The callbacks capture a bare this: an owning pointer stored inside m_listener, which the
    // canvas itself holds, would form a cycle and keep the canvas alive.
    m_listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    m_listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    m_listener->onTouchCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
    addEventListener(m_listener);

    // Replaces the constructor's zeros, so paint is opaque until an overlay lowers parts of the
    // mask.
    for (int x = 0; x < kMaxWidth; ++x) std::fill_n(alphaMask[x], kMaxHeight, 255);
    return true;
}

// Draws the brush sprite into an offscreen target and keeps its alpha as the stamp shape. The size
// is clipped first, because brushWidth and brushHeight bound the loops over brushMask here and in
// stampBrush.
void FFill::getBrushData() {
    const eng::Size size = brushSprite->getContentSize();
    brushWidth = int32_t(size.width);
    brushHeight = int32_t(size.height);
    if (brushWidth > kMaxBrush || brushHeight > kMaxBrush) {
        eng::logWarning("canvas: brush \"PA_Brush.png\" is " + sizeText(brushWidth, brushHeight) +
                        ", larger than 100 x 100; clipped");
        brushWidth = std::min(brushWidth, kMaxBrush);
        brushHeight = std::min(brushHeight, kMaxBrush);
    }
    if (brushWidth <= 0 || brushHeight <= 0) {
        // The sprite has logged the missing file; an empty brush paints nothing.
        brushWidth = brushHeight = 0;
        brushSprite->setVisible(false);
        return;
    }

    auto target = eng::RenderTarget::create(brushWidth, brushHeight);
    target->setPosition(brushSprite->getPosition() + Vec2(brushWidth / 2.f, brushHeight / 2.f));
    addChild(target);
    target->clear(Color4B::TRANSPARENT);
    target->drawNode(*brushSprite);
    const Image image = target->readImage();
    // Row j counts from the image's top; only zero or not matters when stamping.
    for (int i = 0; i < brushWidth; ++i)
        for (int j = 0; j < brushHeight; ++j) {
            const int a = image.pixel(i, j).a;
            // Faint edge pixels are cut off: alpha 49 becomes 0 and paints nothing, while 50 is
            // kept and paints as fully as 255 does.
            brushMask[i][j] = a >= 50 ? a : 0;
        }
    brushSprite->setVisible(false);
    target->setVisible(false);
}

// Fills entries 1 to 1200 as twelve bands of 100 steps; entry 0 is not used. Over a band a climbs
// from 27 to 225, b falls from 223 to 25 and c climbs from 26 to 125. Band 0 thus runs from {27,
// 25, 25} at entry 1 to {225, 25, 25} at entry 100, and band 1 goes on with {225, 27, 25} at entry
// 101. No entry has red below 25, so rainbow paint is never mistaken for outline.
void FFill::setMultiColor() {
    for (int i = 0; i < 100; ++i) {
        const uint8_t a = uint8_t(27 + 2 * i);
        const uint8_t b = uint8_t(223 - 2 * i);
        const uint8_t c = uint8_t(26 + i);
        const Color4B bands[12] = {
            {a, 25, 25, 255},  {225, a, 25, 255}, {225, 225, a, 255}, {b, 225, 225, 255},
            {25, b, 225, 255}, {25, 25, b, 255},  {a, a, 25, 255},    {225, b, a, 255},
            {b, c, 225, 255},  {25, b, b, 255},   {25, a, a, 255},    {25, b, b, 255},
        };
        for (int k = 0; k < 12; ++k) multiColors[1 + 100 * k + i] = bands[k];
    }
}

// --- building the picture -------------------------------------------------------

void FFill::createTexture(const std::shared_ptr<eng::Sprite>& sheet, const std::string& outlineFile) {
    // The sheet is checked before any state changes, so a missing or empty one leaves the current
    // picture as it was.
    if (!sheet) {
        eng::logWarning("canvas: no sheet for \"" + outlineFile + "\"; picture not built");
        return;
    }
    const eng::Size sheetSize = sheet->getContentSize();
    int w = int(sheetSize.width);
    int h = int(sheetSize.height);
    if (w <= 0 || h <= 0) {
        eng::logWarning("canvas: sheet \"" + sheet->textureName() + "\" for \"" + outlineFile +
                        "\" is empty; picture not built");
        return;
    }
    if (w > kMaxWidth || h > kMaxHeight) {
        eng::logWarning("canvas: sheet \"" + sheet->textureName() + "\" for \"" + outlineFile + "\" is " +
                        sizeText(w, h) + ", larger than 1136 x 640; keeping its top-left 1136 x 640");
        w = std::min(w, kMaxWidth);
        h = std::min(h, kMaxHeight);
    }
    // These bound every later loop over the picture, and canvasWidth is also the row length
    // writeTexel uses, so they must match the size of canvasTexture.
    canvasWidth = w;
    canvasHeight = h;
    rangeStack.initStack(size_t(w) * size_t(h));
    m_spill.clear();

    sheet->setPosition(0, 0);
    sheet->setAnchorPoint({0, 0});
    sheet->setFlippedY(true);
    // A sheet that already has a parent is neither added nor removed here, so it stays in its own
    // place in the scene. The position, anchor and flip set above remain on it.
    const bool sheetAdded = sheet->getParent() == nullptr;
    if (sheetAdded) addChild(sheet);

    auto outline = eng::Sprite::create(outlineFile);
    outline->setPosition(344, 210);
    outline->setAnchorPoint({0.5f, 0.5f});
    outline->setScale(1.f);
    addChild(outline);
    outline->setFlippedY(true);

    // Both sprites are drawn flipped, so image row y is canvas row y from the bottom.
    auto target = eng::RenderTarget::create(w, h);
    addChild(target);
    target->clear(Color4B::TRANSPARENT);
    target->drawNode(*sheet);
    target->drawNode(*outline);
    const Image image = target->readImage();

    // A texture of the same size is kept, so canvasSprite can go on showing it. Otherwise a new
    // one is made and handed to the sprite further down.
    const bool reuse =
        textureCreated && canvasTexture && canvasTexture->width() == w && canvasTexture->height() == h;
    if (!reuse) canvasTexture = std::make_shared<eng::MutableTexture>(w, h);

    // Pure black outlines on white: only red decides.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // Red 199 becomes outline and 200 becomes paper, so soft grey edges turn into hard
            // lines that a fill cannot seep through. The copy in initialColors is what
            // clearTexture restores.
            const Color4B c = straightPixel(image, x, y).r >= 200 ? kPaper : kOutline;
            pixelColors[x][y] = initialColors[x][y] = c;
        }

    if (!textureCreated) {
        canvasSprite = eng::Sprite::createWithTexture(canvasTexture->texture());
        canvasSprite->setPosition(kOriginX, kOriginY);
        canvasSprite->setAnchorPoint({0, 0});
        addChild(canvasSprite);
        canvasSprite->setFlippedY(true);
    } else if (!reuse) {
        // A picture of another size cannot live in the old texture.
        canvasSprite->setTexture(canvasTexture->texture());
    }

    // Has to come after the texture may have been replaced, since it fetches the pointer that
    // writeTexel writes through.
    beginBulkWrite();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) writeTexel(x, y, pixelColors[x][y]);
    canvasTexture->apply();

    removeChild(outline.get());
    if (sheetAdded) removeChild(sheet.get());
    target->setVisible(false);
    // Set last, because the other methods take it to mean that the texture, the sprite and the
    // colour arrays are ready.
    textureCreated = true;
}

// --- touches and the brush --------------------------------------------------------

Vec2 FFill::toPixel(Vec2 location) const {
    // canvasSprite is anchored by its corner at (kOriginX, kOriginY), so taking that off turns
    // node coordinates into picture pixels.
    return convertToNodeSpace(location) - Vec2(kOriginX, kOriginY);
}

bool FFill::onTouchBegan(eng::Touch* touch) {
    // Nothing is stamped here, so a tap without movement leaves no paint.
    touchPoint = previousPoint = toPixel(touch->getLocation());
    return true; // always claimed, so the moves follow
}

void FFill::onTouchMoved(eng::Touch* touch) {
    touchPoint = toPixel(touch->getLocation());
    previousPoint = toPixel(touch->getPreviousLocation());
    if (!paintEnabled || !textureCreated) return;

    // Brings an index set out of range back to the first used entry before stampBrush indexes the
    // palette with it.
    if (multiColorIndex < 1 || multiColorIndex > kPaletteUsed) multiColorIndex = 1;
    const Vec2 delta = touchPoint - previousPoint;
    const float d = previousPoint.distance(touchPoint);
    // NaN fails every comparison, so it needs its own test; converting it to int below would be
    // undefined.
    if (d > kMaxStrokeLength || std::isnan(d)) {
        eng::logOnce(eng::LogKind::Warning,
                     "canvas: touch move too long to paint (canvas scaled to nothing?)");
    } else if (d > 1.f) {
        // One step per unit of length. A move of 10 gives i from 0 to 9: stamps land 1, 3, 5, 7
        // and 9 units along, and the palette advances at i = 0 and 5. A move shorter than 2 has
        // only step 0 and stamps nothing.
        const int steps = int(d);
        for (int i = 0; i < steps; ++i) {
            if (i % 5 == 0 && ++multiColorIndex > kPaletteUsed) multiColorIndex = 1;
            // Stamps every second unit, the first one unit from the previous point.
            if (i % 2 == 1) stampBrush(previousPoint + delta * (float(i) / d));
        }
    }
    // One apply after the whole stroke covers all the pixels set by its stamps.
    canvasTexture->apply();
}

void FFill::onTouchEnded(eng::Touch* /*touch*/) {}

// Call before any series of writeTexel, and again once canvasTexture has been replaced, as
// m_texels would still point into the old texture.
uint8_t* FFill::beginBulkWrite() {
    m_texels = canvasTexture->data(); // marks the whole picture for the next apply
    return m_texels;
}

// Texels lie row by row, four bytes each, whereas pixelColors is indexed by column first. At a
// width of 600, pixel (2, 1) starts at byte (600 + 2) * 4 = 2408. Bounds are not checked, so
// callers must stay within the canvas.
void FFill::writeTexel(int x, int y, Color4B c) {
    uint8_t* p = m_texels + (size_t(y) * size_t(canvasWidth) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void FFill::stampBrush(Vec2 s) {
    // Far off the canvas nothing can land; also keeps the integer conversion defined.
    const float reach = float(kMaxBrush + kMaxWidth);
    // Written as a negated range test so that NaN is turned away too.
    if (!(s.x > -reach && s.x < reach && s.y > -reach && s.y < reach)) return;
    const int ox = int(s.x) - brushWidth / 2;
    const int oy = int(s.y) - brushHeight / 2;
    // Clips the stamp to the canvas. A brush 40 wide at s.x = 10 gives ox = -10, so i runs from 10
    // to 39 and paints columns 0 to 29. A stamp wholly outside gives an empty range.
    const int i0 = std::max(0, -ox), i1 = std::min(brushWidth, canvasWidth - ox);
    const int j0 = std::max(0, -oy), j1 = std::min(brushHeight, canvasHeight - oy);

    for (int i = i0; i < i1; ++i) {
        const int x = ox + i;
        const int32_t* mask = brushMask[i];
        Color4B* column = pixelColors[x];
        const int32_t* alpha = alphaMask[x];
        for (int j = j0; j < j1; ++j) {
            if (mask[j] == 0) continue;
            const int y = oy + j;
            Color4B& p = column[y];
            if (multiColorMode) {
                if (p.r == 0) continue; // outline
                // A reference, so the alpha is stored in the palette itself. That does no harm to
                // later pixels, as each sets the alpha anew before copying the entry.
                Color4B& entry = multiColors[multiColorIndex];
                entry.a = uint8_t(alpha[y]);
                p = entry;
                canvasTexture->setPixel(x, y, p);
                continue;
            }
            // The eraser never lays down the colour chosen before it.
            if (eraserMode) paintColor = kErased;
            // Skips pixels that already have the colour. For the eraser this means white paper is
            // left opaque and not turned transparent.
            if (sameRgb(p, paintColor)) continue;
            // Red 0 marks outline, which keeps its colour under the brush.
            if (p.r != 0) {
                paintColor.a = uint8_t(alpha[y]);
                p = paintColor;
            }
            if (eraserMode) {
                paintColor = kErased; // stays until the next change_color
                // By now a paintable pixel holds white with the mask's alpha, and this takes the
                // alpha down to 0. An outline pixel still has red 0 and is passed over.
                if (p.r != 0 && p.g != 0 && p.b != 0) p = kErased;
            }
            canvasTexture->setPixel(x, y, p);
        }
    }
}

// --- flood fill ----------------------------------------------------------------------

bool FFill::checkPixel(Color4B c) const {
    // Compares with the colour found at the start point, so seedColor must be set before a fill
    // begins.
    return sameRgb(c, seedColor);
}

void FFill::prepareFill() {
    rangeStack.resetStack();
    m_spill.clear();
    // Marks left by the previous fill would block this one. Only the part the picture covers is
    // cleared, one byte per pixel.
    for (int x = 0; x < canvasWidth; ++x) std::memset(visited[x], 0, size_t(canvasHeight));
}

void FFill::pushRun(const FillRange& range) {
    // When the fixed stack is full the run goes to the growable one, so no part of the region is
    // lost. The flag lets fillFromPoint warn once per fill instead of once per run.
    if (rangeStack.pushRange(range)) return;
    m_spill.push_back(range);
    m_spilled = true;
}

bool FFill::popRun(FillRange& range) {
    // Spilled runs are newer than those in the full fixed stack, so they come off first. The fixed
    // stack is not touched until the spill is empty, which keeps the order last in, first out.
    if (!m_spill.empty()) {
        range = m_spill.back();
        m_spill.pop_back();
        return true;
    }
    return rangeStack.popRange(range);
}

inline void FFill::paintFillPixel(int x, int y, Color4B colour) {
    const Color4B c = eraserMode ? kErased : Color4B(colour.r, colour.g, colour.b, uint8_t(alphaMask[x][y]));
    pixelColors[x][y] = c;
    writeTexel(x, y, c);
    // The colour alone cannot show that a pixel is done: erasing a white region writes white
    // again, which still matches seedColor. Without this mark the fill would revisit such pixels
    // without end.
    visited[x][y] = 1;
}

// Paints the whole stretch around x that matches the seed and pushes it as one run with both ends
// included. If columns 3 to 9 match and x is 5, it paints 5, then 4 and 3, then 6 to 9, and pushes
// {3, 9, y}. Pixels are painted before the push, so no pixel lands in two runs.
void FFill::linearFillFromX(int x, int y, Color4B colour) {
    paintFillPixel(x, y, colour);
    int xl = x;
    while (xl > 0 && !visited[xl - 1][y] && checkPixel(pixelColors[xl - 1][y]))
        paintFillPixel(--xl, y, colour);
    int xr = x;
    while (xr + 1 < canvasWidth && !visited[xr + 1][y] && checkPixel(pixelColors[xr + 1][y]))
        paintFillPixel(++xr, y, colour);
    pushRun({xl, xr, y});
}

void FFill::fillFromPoint(Vec2 point, Color4B colour) {
    if (!textureCreated) return;
    const Vec2 p = convertToNodeSpace(point);
    // A point on the far edge (x == W) lies outside the picture as well.
    if (!(p.x >= 0.f && p.x < float(canvasWidth) && p.y >= 0.f && p.y < float(canvasHeight))) return;
    const int x0 = int(p.x);
    const int y0 = int(p.y);
    // A fill started on an outline would recolour the line itself.
    if (isBlack(pixelColors[x0][y0])) return;

    if (!rangeStack.checkStack()) rangeStack.resetStack();
    // Near-black would read as outline afterwards.
    if (colour.r < 16 && colour.g < 16 && colour.b < 16) colour = {16, 16, 16, 255};
    // Copied before anything is painted, since the start pixel is overwritten first.
    seedColor = pixelColors[x0][y0];
    if (sameRgb(seedColor, colour)) return;

    prepareFill();
    beginBulkWrite();
    linearFillFromX(x0, y0, colour);
    FillRange run;
    // Each run looks for open pixels in the rows below and above it. For run 3 to 9 beside a row
    // open at 2 to 5 and 7 to 8, x = 3 fills the first stretch, the visited marks skip 4 and 5,
    // and x = 7 fills the second. Diagonal neighbours are not followed, so a line joined only at
    // pixel corners still holds the colour in.
    while (popRun(run)) {
        const int y = run.y;
        for (int x = run.left; x <= run.right; ++x) {
            if (y > 0 && !visited[x][y - 1] && checkPixel(pixelColors[x][y - 1]))
                linearFillFromX(x, y - 1, colour);
            if (y + 1 < canvasHeight && !visited[x][y + 1] && checkPixel(pixelColors[x][y + 1]))
                linearFillFromX(x, y + 1, colour);
        }
    }
    if (m_spilled) {
        eng::logWarning("canvas: fill on the " + sizeText(canvasWidth, canvasHeight) +
                        " picture needed more than " + std::to_string(rangeStack.capacity()) +
                        " pending runs; finished on a growable stack");
        m_spilled = false;
    }
    canvasTexture->apply();
}

// --- reset, overlay, stickers -----------------------------------------------------------

void FFill::clearTexture() {
    // Only colours are restored. alphaMask is kept, so later paint still takes the overlay's
    // alpha.
    if (!textureCreated) return;
    beginBulkWrite();
    for (int x = 0; x < canvasWidth; ++x)
        for (int y = 0; y < canvasHeight; ++y) {
            pixelColors[x][y] = initialColors[x][y];
            writeTexel(x, y, pixelColors[x][y]);
        }
    canvasTexture->apply();
}

void FFill::ChangeWaterMarkTexture(const std::string& fileName) {
    if (!textureCreated) {
        eng::logWarning("canvas: overlay \"" + fileName + "\" given before the picture; ignored");
        return;
    }
    auto overlay = eng::Sprite::create(fileName);
    overlay->setPosition(622, 320);
    overlay->setScale(1.f);
    addChild(overlay);
    overlay->setFlippedY(true);

    auto target = eng::RenderTarget::create(canvasWidth, canvasHeight);
    addChild(target);
    target->clear(Color4B::TRANSPARENT);
    target->drawNode(*overlay);
    const Image mask = target->readImage();

    beginBulkWrite();
    for (int x = 0; x < canvasWidth; ++x)
        for (int y = 0; y < canvasHeight; ++y) {
            const Color4B p = pixelColors[x][y];
            int32_t& alpha = alphaMask[x][y];
            // Starting from 255 drops what an earlier overlay left at this pixel.
            alpha = 255;
            // Only pixels light enough in all three channels are dimmed. Outline stays at 255, and
            // so does paint such as {255, 25, 0}, whose blue is below 11. The mask therefore
            // depends on the colours present when the overlay is applied.
            if (mask.pixel(x, y).a >= 11 && p.r >= 11 && p.g >= 11 && p.b >= 11) alpha = 230;
            // The shown pixel takes the mask; pixelColors keeps its own alpha.
            if (p.a >= 11) writeTexel(x, y, {p.r, p.g, p.b, uint8_t(alpha)});
        }
    canvasTexture->apply();
    removeChild(overlay.get());
    removeChild(target.get());
}

void FFill::addSticker(const std::string& fileName, Vec2 point) {
    if (!textureCreated) {
        eng::logWarning("canvas: sticker \"" + fileName + "\" given before the picture; ignored");
        return;
    }
    const Vec2 at = convertToNodeSpace(point);
    const float reach = float(kColumns + kMaxWidth);
    // Keeps the later conversions to int in range and rejects NaN.
    if (!(at.x > -reach && at.x < reach && at.y > -reach && at.y < reach)) return;

    auto sticker = eng::Sprite::create(fileName);
    sticker->setPosition(0, 0);
    sticker->setAnchorPoint({0, 0});
    addChild(sticker);
    sticker->setFlippedY(true);
    int w = int(sticker->getContentSize().width);
    int h = int(sticker->getContentSize().height);
    if (w > kMaxWidth || h > kMaxHeight) {
        eng::logWarning("canvas: sticker \"" + fileName + "\" is " + sizeText(w, h) +
                        ", larger than 1136 x 640; clipped");
        w = std::min(w, kMaxWidth);
        h = std::min(h, kMaxHeight);
    }
    // Comes before the render target is made, and takes the already attached sprite off again.
    if (w <= 0 || h <= 0) {
        removeChild(sticker.get());
        return;
    }

    // Drawn flipped, so image row j is the sticker's row j from the bottom.
    auto target = eng::RenderTarget::create(w, h);
    addChild(target);
    target->clear(Color4B::TRANSPARENT);
    target->drawNode(*sticker);
    const Image image = target->readImage();
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) stickerPixels[i][j] = straightPixel(image, i, j);

    // Centres the sticker with whole-number halves: one 51 wide at x = 100 starts at 75 and covers
    // columns 75 to 125.
    const int left = int(at.x - float(w / 2));
    const int bottom = int(at.y - float(h / 2));
    for (int i = 0; i < w; ++i) {
        const int x = left + i;
        if (x < 0 || x >= canvasWidth) continue;
        for (int j = 0; j < h; ++j) {
            const int y = bottom + j;
            if (y < 0 || y >= canvasHeight) continue;
            Color4B s = stickerPixels[i][j];
            // Sticker pixels with red 0 are treated as see-through, and outline pixels in the
            // picture are kept, so its lines stay visible through a sticker.
            if (s.r == 0 || pixelColors[x][y].r == 0) continue;
            // Every channel above 0, so the eraser can take the sticker off again.
            if (s.g == 0) s.g = 1;
            if (s.b == 0) s.b = 1;
            // Stored in pixelColors as well, so later strokes and fills treat the sticker as part
            // of the picture. It keeps its own alpha, not the one in alphaMask.
            pixelColors[x][y] = s;
            canvasTexture->setPixel(x, y, s);
        }
    }
    canvasTexture->apply();
    // Removed rather than hidden, so stamping many stickers does not pile up nodes.
    removeChild(sticker.get());
    removeChild(target.get());
}
