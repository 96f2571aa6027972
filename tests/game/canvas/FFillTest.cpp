/*
 * Checks the colouring canvas FFill and its RangeStack by writing small PNG files, building a
 * canvas from them and comparing single pixels after strokes, fills, stickers, overlays and bad
 * input. A fixture prepares the scratch folder, the director, a one-pixel brush and a blank
 * outline that the canvas tests share, and a helper turns two points into touch events. Picture
 * rows count from the top while canvas rows count from the bottom, so expected positions are often
 * mirrored: row r of a picture h high is canvas row h - 1 - r. Most tests end by comparing the
 * shown texture with pixelColors, since the canvas keeps the picture in both places and an edit
 * must reach both.
 */
#include "game/canvas/FFill.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using eng::Color4B;
using eng::Vec2;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// What the eraser leaves: white with alpha 0, which differs from paper only in its alpha.
constexpr Color4B kErased{255, 255, 255, 0};
// The paint of a fresh canvas, in force until change_color, the eraser or the rainbow mode
// replaces it.
constexpr Color4B kStartColour{255, 25, 0, 255};
constexpr Color4B kBlue{40, 60, 220, 255};

// Pictures are drawn top row first, as image files are; `fn(x, row)` gives the straight colour.
using PixelFn = std::function<Color4B(int x, int row)>;

// Gives each test its own folder, director and log capture. The folder is the sole search path, so
// a picture that a test has not written counts as a missing file.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        eng::Director::create({1136, 640}, {1136, 640});
        eng::Files::get().setSearchPaths({m_dir.path()});
        // FFill::create reads the brush, so the file must exist before a canvas is made; a test
        // that wants another brush overwrites it first. At 1 x 1 and full alpha each stamp covers
        // exactly one pixel, which is what lets the stroke tests name the painted columns.
        writePicture("PA_Brush.png", 1, 1, [](int, int) { return kWhite; });
        // Fully transparent, so as an outline it adds no black and the sheet alone decides the
        // picture.
        writePicture("Blank.png", 1, 1, [](int, int) { return Color4B{0, 0, 0, 0}; });
    }

    void TearDown() override {
        eng::Director::destroy();
        // Several tests write a different Sheet.png, so the shared texture cache is shut down
        // along with the director instead of carrying over into the next test.
        eng::TextureCache::shutdown();
    }

    // Takes straight colours and premultiplies them before they are stored in the image. A failed
    // save ends only this helper, because a fatal gtest assertion returns from the function it
    // stands in; the test itself runs on with the failure recorded.
    void writePicture(const std::string& name, int w, int h, const PixelFn& fn) {
        eng::Image image(w, h);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) image.setPixel(x, row, eng::Image::premultiply(fn(x, row)));
        ASSERT_TRUE(image.savePng(m_dir / name)) << name;
    }

    // '#' is outline black; any other character is paper white.
    void writeArt(const std::string& name, const std::vector<std::string>& art) {
        // The first string sets the width, so the art needs at least one row and no later row may
        // be shorter than the first.
        writePicture(name, int(art[0].size()), int(art.size()),
                     [&](int x, int row) { return art[size_t(row)][size_t(x)] == '#' ? kBlack : kWhite; });
    }

    // Returns a canvas ready to paint, or null if creation failed. The canvas also comes back when
    // its picture could not be built, so callers check textureCreated before they trust the
    // pixels. EXPECT is used here because ASSERT works only in functions that return void.
    std::shared_ptr<FFill> makeCanvas(const std::string& sheet, const std::string& outline = "Blank.png") {
        auto canvas = FFill::create();
        EXPECT_NE(canvas, nullptr);
        if (!canvas) return nullptr;
        canvas->createTexture(eng::Sprite::create(sheet), outline);
        // A new canvas has painting switched off; without this, strokes would only move the touch
        // points.
        canvas->paintEnabled = true;
        return canvas;
    }

    std::shared_ptr<FFill> makeArtCanvas(const std::vector<std::string>& art) {
        // The counter gives each picture of a test its own name, such as Art0.png and then
        // Art1.png, so tests that build canvases in a loop never reuse a file name.
        const std::string name = "Art" + std::to_string(m_pictures++) + ".png";
        writeArt(name, art);
        return makeCanvas(name);
    }

    // One touch down at `from` and one move event to `to`, both in canvas pixels.
    static void stroke(FFill& canvas, Vec2 from, Vec2 to) {
        // Touches arrive in screen coordinates and the canvas takes its origin off again, so the
        // origin is added here to let tests think in canvas pixels.
        const Vec2 origin(FFill::kOriginX, FFill::kOriginY);
        eng::Touch touch;
        touch.location = touch.previousLocation = touch.startLocation = from + origin;
        canvas.onTouchBegan(&touch);
        // previousLocation stays at `from`, so the move event describes the whole segment from
        // `from` to `to`, and the stroke is painted as one piece.
        touch.location = to + origin;
        canvas.onTouchMoved(&touch);
        canvas.onTouchEnded(&touch);
    }

    // Comparing this number before and after a call also reveals a needless texture update that
    // would leave the pixels equal.
    static uint64_t textureVersion(const FFill& canvas) { return canvas.canvasTexture->texture()->version(); }

    // Snapshot of the picture, for "nothing changed" checks.
    static std::vector<Color4B> pixels(const FFill& canvas) {
        std::vector<Color4B> out;
        // Column by column, in the index order of pixelColors; only the canvas area is copied, not
        // the larger arrays behind it.
        for (int x = 0; x < canvas.canvasWidth; ++x)
            for (int y = 0; y < canvas.canvasHeight; ++y) out.push_back(canvas.pixelColors[x][y]);
        return out;
    }

    // Warnings and errors that mention `text` (information lines do not count).
    size_t linesContaining(const std::string& text) const {
        size_t n = 0;
        // Each line adds 0 or 1, so a line that mentions the text twice still counts once.
        for (const auto& line : m_log.problems()) n += line.find(text) != std::string::npos;
        return n;
    }

    sdtest::TempDir m_dir{"canvas"};
    sdtest::LogCapture m_log;
    int m_pictures = 0;
};

// The shown texture must hold what pixelColors says, pixel for pixel.
void expectTextureMatches(const FFill& canvas) {
    // The sizes are compared first because the loop reads the texture with the canvas's bounds.
    ASSERT_EQ(canvas.canvasTexture->width(), canvas.canvasWidth);
    ASSERT_EQ(canvas.canvasTexture->height(), canvas.canvasHeight);
    for (int x = 0; x < canvas.canvasWidth; ++x)
        for (int y = 0; y < canvas.canvasHeight; ++y)
            if (!(canvas.canvasTexture->getPixel(x, y) == canvas.pixelColors[x][y])) {
                ADD_FAILURE() << "texture differs at " << x << "," << y;
                // One difference is enough: a wrong 688 x 419 picture would otherwise report up to
                // 288,272 failures.
                return;
            }
}

} // namespace

TEST_F(CanvasTest, BuildsBlackAndWhitePictureUprightFromSheetAndOutline) {
    // A dark 10 x 10 mark in the sheet's top-left corner, and a 20 x 20 outline square drawn centred at
    // (344, 210) of the upside-down target, which is canvas rows 199..218.
    writePicture("Sheet.png", 688, 419, [](int x, int row) {
        // Reds 30 and 250 lie on either side of the cut between outline and paper, so the mark
        // must turn black and the rest white although neither is pure in the file.
        return x < 10 && row < 10 ? Color4B{30, 30, 30, 255} : Color4B{250, 250, 250, 255};
    });
    writePicture("Square.png", 20, 20, [](int, int) { return Color4B{10, 20, 30, 255}; });
    auto canvas = makeCanvas("Sheet.png", "Square.png");
    ASSERT_TRUE(canvas && canvas->textureCreated);
    EXPECT_EQ(canvas->canvasWidth, 688);
    EXPECT_EQ(canvas->canvasHeight, 419);

    for (int x = 0; x < 688; ++x)
        for (int y = 0; y < 419; ++y) {
            // The mark fills picture rows 0 to 9, which are canvas rows 418 down to 409.
            const bool mark = x < 10 && y >= 409;
            // Twenty rows centred at 210 are target rows 200 to 219; mirrored in a height of 419
            // they become 418 - 219 = 199 up to 418 - 200 = 218.
            const bool square = x >= 334 && x < 354 && y >= 199 && y < 219;
            const Color4B want = mark || square ? kBlack : kWhite;
            ASSERT_EQ(canvas->pixelColors[x][y], want) << x << "," << y;
            ASSERT_EQ(canvas->initialColors[x][y], want) << x << "," << y;
        }
    expectTextureMatches(*canvas);

    ASSERT_NE(canvas->canvasSprite, nullptr);
    EXPECT_EQ(canvas->canvasSprite->getPosition(), Vec2(225, 170));
    EXPECT_EQ(canvas->canvasSprite->getAnchorPoint(), Vec2(0, 0));
    // Row 0 of the texture holds the bottom row of the canvas, while an image starts with its top
    // row. Without the flip the picture would be shown upside down.
    EXPECT_TRUE(canvas->canvasSprite->isFlippedY());
    EXPECT_FALSE(canvas->brushSprite->isVisible());
    // The sprites used to compose the picture must not stay among the children, and a render
    // target that does stay must be hidden, or it would be drawn along with the finished canvas.
    for (const auto& child : canvas->getChildren()) {
        EXPECT_NE(child->textureName(), "Square.png");
        EXPECT_NE(child->textureName(), "Sheet.png");
        if (child->textureName() == "<render target>") {
            EXPECT_FALSE(child->isVisible());
        }
    }
}

// The cut lies between red 199 and 200, whatever green and blue say: (199, 255, 255) becomes black
// although it is bright, and (200, 0, 0) becomes white although it is dark.
TEST_F(CanvasTest, OnlyRedDecidesBetweenOutlineAndPaper) {
    struct Case {
        Color4B source;
        Color4B want;
    };
    const std::vector<Case> cases = {
        {{199, 255, 255, 255}, kBlack}, {{200, 0, 0, 255}, kWhite},     {{255, 0, 0, 255}, kWhite},
        {{0, 255, 255, 255}, kBlack},   {{199, 199, 199, 255}, kBlack}, {{200, 10, 250, 255}, kWhite},
    };
    // Each case is one column of a 6 x 2 picture, so the column number is also the index of its
    // case.
    writePicture("Reds.png", int(cases.size()), 2, [&](int x, int) { return cases[size_t(x)].source; });
    auto canvas = makeCanvas("Reds.png");
    ASSERT_TRUE(canvas && canvas->textureCreated);
    for (size_t i = 0; i < cases.size(); ++i)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(canvas->pixelColors[i][y], cases[i].want)
                << "case " << i << " red " << int(cases[i].source.r);
}

TEST_F(CanvasTest, BrushMaskKeepsCellsFromAlphaFifty) {
    // Top row: alpha 0, 49, 50, 255; bottom row empty. Mask rows count from the image's top.
    const uint8_t alphas[4] = {0, 49, 50, 255};
    // Overwrites the fixture's brush before the canvas is created, as the mask is built during
    // creation.
    writePicture("PA_Brush.png", 4, 2, [&](int x, int row) {
        return row == 0 ? Color4B{255, 255, 255, alphas[x]} : Color4B{0, 0, 0, 0};
    });
    auto canvas = FFill::create();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->brushWidth, 4);
    EXPECT_EQ(canvas->brushHeight, 2);
    // Alpha below 50 is dropped to 0 while 50 and above keep their own value: 49 gives 0, 50 stays
    // 50.
    const int want[4] = {0, 0, 50, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas->brushMask[i][0], want[i]) << "alpha " << int(alphas[i]);
        EXPECT_EQ(canvas->brushMask[i][1], 0);
    }
    // The fresh canvas: black paint, colour 1, every mode off, and an alpha mask
    // over exactly 1136 x 640.
    EXPECT_EQ(canvas->paintColor, kStartColour);
    EXPECT_EQ(canvas->multiColorIndex, 1);
    EXPECT_FALSE(canvas->paintEnabled || canvas->multiColorMode || canvas->eraserMode ||
                 canvas->textureCreated);
    EXPECT_EQ(canvas->alphaMask[1135][639], 255);
    // Column 1136 and row 640 can still be read, so the arrays are larger than the screen; the
    // mask there stays 0.
    EXPECT_EQ(canvas->alphaMask[1136][0], 0);
    EXPECT_EQ(canvas->alphaMask[0][640], 0);
}

TEST_F(CanvasTest, StrokeStampsEverySecondUnitAndLeavesOutlinesBlack) {
    auto canvas = makeArtCanvas({
        "...............#.........",
        "...............#.........",
        "...............#.........",
    });
    ASSERT_TRUE(canvas && canvas->textureCreated);
    // d = 10: stamps at 1, 3, 5, 7, 9 units from the start; x = 15 is outline.
    stroke(*canvas, {10.5f, 1.5f}, {20.5f, 1.5f});
    for (int x = 0; x < 25; ++x) {
        // From x = 10.5 the stamps fall at 11.5, 13.5, 15.5, 17.5 and 19.5, that is on pixels 11,
        // 13, 15, 17 and 19. Pixel 15 is hit too but keeps its black.
        const bool stamped = x >= 11 && x <= 19 && x % 2 == 1 && x != 15;
        const Color4B want = x == 15 ? kBlack : stamped ? kStartColour : kWhite;
        EXPECT_EQ(canvas->pixelColors[x][1], want) << "x " << x;
        EXPECT_EQ(canvas->pixelColors[x][0], x == 15 ? kBlack : kWhite);
    }
    expectTextureMatches(*canvas);

    // A pixel that already has the paint colour is not rewritten: it keeps its old alpha.
    for (int x = 0; x < 25; ++x) canvas->alphaMask[x][1] = 230;
    // This longer stroke passes over the same odd pixels and goes on to 23. Pixel 13 already has
    // the paint colour and keeps alpha 255, while pixel 21 was paper and takes the 230 now in the
    // mask.
    stroke(*canvas, {10.5f, 1.5f}, {24.5f, 1.5f});
    EXPECT_EQ(canvas->pixelColors[13][1].a, 255);
    EXPECT_EQ(canvas->pixelColors[21][1], (Color4B{255, 25, 0, 230}));
    EXPECT_EQ(canvas->pixelColors[15][1], kBlack);

    // Paint with red 0 reads as outline to the brush afterwards.
    canvas->change_color({0, 200, 90, 255});
    // A move of exactly 2 units makes a single stamp, 1 unit from its start, so only pixel 1 is
    // painted.
    stroke(*canvas, {0.5f, 0.5f}, {2.5f, 0.5f});
    ASSERT_EQ(canvas->pixelColors[1][0], (Color4B{0, 200, 90, 255}));
    canvas->change_color(kBlue);
    stroke(*canvas, {0.5f, 0.5f}, {2.5f, 0.5f});
    EXPECT_EQ(canvas->pixelColors[1][0], (Color4B{0, 200, 90, 255}));
}

TEST_F(CanvasTest, MoveShorterThanTwoPaintsNothingButApplies) {
    struct Case {
        Vec2 to;
        bool paints;
    };
    const Vec2 from{10.5f, 10.5f};
    const std::vector<Case> cases = {
        {{10.5f, 10.5f}, false},  {{11.0f, 10.5f}, false}, {{11.5f, 10.5f}, false},
        {{12.49f, 10.5f}, false}, {{11.9f, 11.9f}, false}, {{12.5f, 10.5f}, true},
    };
    for (const Case& c : cases) {
        // A new canvas for each case keeps paint from one move out of the next comparison.
        // Fourteen rows leave row 13 well away from the strokes, which start in row 10.
        auto canvas = makeArtCanvas(std::vector<std::string>(14, std::string(20, '.')));
        ASSERT_TRUE(canvas && canvas->textureCreated);
        const auto before = pixels(*canvas);
        // An edit still waiting for an upload shows once the move event applies the texture.
        canvas->canvasTexture->setPixel(0, 13, kBlue);
        stroke(*canvas, from, c.to);
        // The edit went into canvasTexture alone and not into pixelColors, so it proves the upload
        // without disturbing the pixel comparison that follows.
        EXPECT_EQ(canvas->canvasTexture->texture()->image().pixel(0, 13), kBlue) << "move to " << c.to.x;
        EXPECT_EQ(pixels(*canvas) != before, c.paints) << "move to " << c.to.x << "," << c.to.y;
        if (c.paints) {
            EXPECT_EQ(canvas->pixelColors[11][10], kStartColour);
        }
        // Both points are kept in canvas pixels. The tolerance covers the rounding from adding the
        // origin and taking it off again in floats.
        EXPECT_NEAR(canvas->touchPoint.distance(c.to), 0.f, 1e-4f);
        EXPECT_NEAR(canvas->previousPoint.distance(from), 0.f, 1e-4f);
    }

    // Painting off: the points follow the finger, nothing is painted.
    auto canvas = makeArtCanvas({".........", ".........", "........."});
    ASSERT_TRUE(canvas);
    // makeArtCanvas switched painting on, so it has to be switched off again for this part.
    canvas->paintEnabled = false;
    const auto before = pixels(*canvas);
    stroke(*canvas, {0.5f, 1.5f}, {8.5f, 1.5f});
    EXPECT_EQ(pixels(*canvas), before);
    EXPECT_NEAR(canvas->touchPoint.distance({8.5f, 1.5f}), 0.f, 1e-4f);
}

TEST_F(CanvasTest, RainbowPaletteAndIndexCycle) {
    auto canvas = makeArtCanvas({"........#..", "........#..", "........#.."});
    ASSERT_TRUE(canvas && canvas->textureCreated);
    struct Entry {
        int index;
        Color4B colour;
    };
    // The samples fit ramps between 25 and 225, mostly in steps of 2: entry 1 has red 27 and entry
    // 100 has 25 + 2 * 100 = 225. Between 801 and 900 green climbs by 1 while red falls by 2, so
    // 99 steps take (223, 26) to (25, 125). Entry 0 and the entries sampled above 1200 are empty.
    const std::vector<Entry> palette = {
        {0, {0, 0, 0, 0}},          {1, {27, 25, 25, 255}},      {100, {225, 25, 25, 255}},
        {101, {225, 27, 25, 255}},  {300, {225, 225, 225, 255}}, {301, {223, 225, 225, 255}},
        {601, {27, 27, 25, 255}},   {701, {225, 223, 27, 255}},  {801, {223, 26, 225, 255}},
        {900, {25, 125, 225, 255}}, {1001, {25, 27, 27, 255}},   {1190, {25, 45, 45, 255}},
        {1200, {25, 25, 25, 255}},  {1201, {0, 0, 0, 0}},        {1249, {0, 0, 0, 0}},
    };
    for (const Entry& e : palette) EXPECT_EQ(canvas->multiColors[e.index], e.colour) << "entry " << e.index;

    // A move of 1.5 units steps once (i = 0) and stamps nothing: 2, 3, ... 1190, then 1.
    canvas->multiColorMode = true;
    // The index starts at 1, so the first stroke must give 2. The last round expects 1191, which
    // is past the end of the cycle and must read 1; the palette entries after 1190 are never
    // reached this way.
    for (int expected = 2; expected <= 1191; ++expected) {
        stroke(*canvas, {0.5f, 0.5f}, {2.0f, 0.5f});
        ASSERT_EQ(canvas->multiColorIndex, expected > 1190 ? 1 : expected);
    }

    // d = 10 steps at i = 0 and 5 and stamps with the entry current at each stamp.
    canvas->multiColorIndex = 1189;
    canvas->alphaMask[1][1] = 200;
    stroke(*canvas, {0.5f, 1.5f}, {10.5f, 1.5f});
    EXPECT_EQ(canvas->multiColorIndex, 1);
    EXPECT_EQ(canvas->pixelColors[1][1], (Color4B{25, 45, 45, 200})); // entry 1190, alpha from the mask
    EXPECT_EQ(canvas->pixelColors[3][1], (Color4B{25, 45, 45, 255}));
    EXPECT_EQ(canvas->pixelColors[5][1], (Color4B{27, 25, 25, 255})); // i = 5 steps before it stamps
    EXPECT_EQ(canvas->pixelColors[9][1], (Color4B{27, 25, 25, 255}));
    EXPECT_EQ(canvas->pixelColors[8][1], kBlack);
    EXPECT_EQ(canvas->multiColors[1].a, 255);
    expectTextureMatches(*canvas);
}

TEST_F(CanvasTest, FillColoursExactlyTheRegionUnderThePoint) {
    // 'o' is paper that the fill must reach, '.' paper it must not; the seed is '@'.
    struct Case {
        const char* name;
        std::vector<std::string> art;
    };
    // Each shape catches a different mistake. Blocks that touch only at a corner show that the
    // fill does not spread diagonally, the ring must leave its enclosed centre alone, and the
    // serpentine can be finished only by following runs both upwards and downwards from the seed.
    const std::vector<Case> cases = {
        {"corner-touching blocks", {"oo@###", "ooo###", "ooo###", "###...", "###...", "###..."}},
        {"ring around a hole", {"#######", "#ooooo#", "#o###o#", "#o#.#o#", "#o###o#", "#@oooo#", "#######"}},
        {"serpentine turning up and down",
         {"ooooooooo#.", "########o#.", "oooo@oooo#.", "o#########.", "ooooooooo#.", "#########.."}},
        {"whole sheet", {"ooooo", "oo@oo", "ooooo"}},
        {"single pixel", {"###", "#@#", "###"}},
    };
    const Color4B colour{30, 200, 90, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = makeArtCanvas(c.art);
        ASSERT_TRUE(canvas && canvas->textureCreated);
        const int h = int(c.art.size());
        // Will hold the centre of the '@' pixel in canvas coordinates. In the ring, '@' stands at
        // column 1 of row 5 in 7 rows, so the seed is (1.5, 7 - 1 - 5 + 0.5) = (1.5, 1.5).
        Vec2 seed;
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < int(c.art[0].size()); ++x)
                if (c.art[size_t(row)][size_t(x)] == '@') seed = {x + 0.5f, float(h - 1 - row) + 0.5f};
        canvas->fillFromPoint(seed, colour);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < int(c.art[0].size()); ++x) {
                const char cell = c.art[size_t(row)][size_t(x)];
                const Color4B want = cell == '#' ? kBlack : cell == '.' ? kWhite : colour;
                EXPECT_EQ(canvas->pixelColors[x][h - 1 - row], want) << "art " << x << "," << row;
            }
        EXPECT_TRUE(canvas->rangeStack.checkStack());
        expectTextureMatches(*canvas);
    }
}

// A fill colour whose red, green and blue are all below 16 is raised to 16 in each. One channel at
// 16 is enough to keep the colour, so (15, 16, 0) is painted as given.
TEST_F(CanvasTest, FillWithNearBlackPaintsSixteen) {
    struct Case {
        Color4B colour;
        Color4B want;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 255}, {16, 16, 16, 255}},
        {{15, 15, 15, 0}, {16, 16, 16, 255}},
        {{15, 16, 0, 255}, {15, 16, 0, 255}},
        {{200, 30, 40, 7}, {200, 30, 40, 255}}, // alpha comes from the mask, not the colour
    };
    for (const Case& c : cases) {
        auto canvas = makeArtCanvas({"....", "...."});
        ASSERT_TRUE(canvas);
        canvas->fillFromPoint({1.5f, 1.5f}, c.colour);
        // The pixel checked is not the seed but lies two columns and one row away, so the fill
        // must also have spread.
        EXPECT_EQ(canvas->pixelColors[3][0], c.want) << int(c.colour.r) << "," << int(c.colour.g);
    }
}

TEST_F(CanvasTest, FillOnOutlineSameColourOrOutsideChangesNothing) {
    // The second, narrower picture leaves paper in column 4 from the first one:
    // a fill at x == W must not reach it.
    writeArt("Wide.png", {"........", "........", "........", "........"});
    writeArt("Narrow.png", {"..#.", "..#.", "..#.", "..#."});
    auto canvas = makeCanvas("Wide.png");
    ASSERT_TRUE(canvas);
    const auto texture = canvas->canvasTexture;
    canvas->createTexture(eng::Sprite::create("Narrow.png"), "Blank.png");
    ASSERT_EQ(canvas->canvasWidth, 4);
    EXPECT_NE(canvas->canvasTexture, texture) << "a picture of another size needs its own texture";
    // A new texture alone is not enough: the sprite must be pointed at it too, or the screen would
    // go on showing the earlier picture.
    EXPECT_EQ(canvas->canvasSprite->getTexture(), canvas->canvasTexture->texture());
    canvas->fillFromPoint({0.5f, 0.5f}, kBlue);
    ASSERT_EQ(canvas->pixelColors[0][0], kBlue);

    // Turning NaN or 1e30 into an int is undefined behaviour in C++, so such points must be turned
    // away before any conversion. A point at -0.5 needs the same care, because truncation would
    // turn it into column 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec2> points = {
        {0.5f, 0.5f}, // already that colour
        {2.5f, 1.5f}, // outline
        {-0.5f, 1.5f}, {4.0f, 1.5f}, {4.5f, 1.5f}, {1.5f, 4.0f}, {1.5f, -1.0f}, {nan, 1.5f}, {1e30f, 1.f},
    };
    for (Vec2 p : points) {
        const auto before = pixels(*canvas);
        const uint64_t version = textureVersion(*canvas);
        canvas->fillFromPoint(p, kBlue);
        EXPECT_EQ(pixels(*canvas), before) << p.x << "," << p.y;
        EXPECT_EQ(textureVersion(*canvas), version) << p.x << "," << p.y;
        // Column 4 lies just outside the narrow picture and still holds white from the wide one. A
        // fill that let x = 4.0 through would find paper there and paint it.
        EXPECT_EQ(canvas->pixelColors[4][1], kWhite);
    }

    // Same size again: the texture and the sprite are kept, the picture is new.
    const auto kept = canvas->canvasTexture;
    canvas->createTexture(eng::Sprite::create("Narrow.png"), "Blank.png");
    EXPECT_EQ(canvas->canvasTexture, kept);
    // This pixel was blue a moment ago, so building the picture again drops all paint even though
    // the texture object is reused.
    EXPECT_EQ(canvas->pixelColors[0][0], kWhite);
}

TEST_F(CanvasTest, EraserLeavesTransparentWhiteUntilChangeColor) {
    auto canvas = makeArtCanvas({"......#.....", "......#.....", "......#....."});
    ASSERT_TRUE(canvas);
    // The move is 11 units long, but no stamp is made at its very end, so pixel 11 stays paper.
    stroke(*canvas, {0.5f, 1.5f}, {11.5f, 1.5f}); // paints 1, 3, 5, 7, 9 (x = 6 is outline)
    ASSERT_EQ(canvas->pixelColors[3][1], kStartColour);
    // The orange stamps at 1, 3 and 5 act as borders, but the fill climbs through the unpainted
    // pixels 0, 2 and 4 of row 1. That is how it reaches row 2, and why those three turn blue as
    // well.
    canvas->fillFromPoint({0.5f, 0.5f}, kBlue); // the left part of rows 0 and 2 turns blue

    canvas->eraserMode = true;
    stroke(*canvas, {0.5f, 1.5f}, {11.5f, 1.5f});
    stroke(*canvas, {0.5f, 0.5f}, {11.5f, 0.5f});
    // Erasing replaces paintColor itself, so the colour chosen earlier is lost and leaving eraser
    // mode does not bring it back.
    EXPECT_EQ(canvas->paintColor, kErased);
    for (int x = 0; x < 12; ++x) {
        if (x == 6) {
            EXPECT_EQ(canvas->pixelColors[x][1], kBlack);
            continue;
        }
        // Painted pixels are erased; paper under the eraser stays paper and never takes the
        // colour chosen before the eraser.
        const Color4B unstamped = x < 6 ? kBlue : kWhite;
        EXPECT_EQ(canvas->pixelColors[x][1], x % 2 == 1 && x < 11 ? kErased : unstamped) << "row 1, x " << x;
        EXPECT_EQ(canvas->pixelColors[x][0], x < 6 && x % 2 == 1 ? kErased : unstamped) << "row 0, x " << x;
    }

    canvas->eraserMode = false;
    stroke(*canvas, {0.5f, 2.5f}, {4.5f, 2.5f});
    // The pixel was blue from the fill. With eraser mode off the alpha comes from the mask, here
    // 255, so the leftover white paint gives opaque white and not the eraser's transparent one.
    EXPECT_EQ(canvas->pixelColors[1][2], kWhite) << "still the eraser's white until change_color";
    canvas->change_color(kStartColour);
    stroke(*canvas, {0.5f, 2.5f}, {4.5f, 2.5f});
    EXPECT_EQ(canvas->pixelColors[1][2], kStartColour);

    // The fill erases too.
    canvas->eraserMode = true;
    // In eraser mode the colour passed in is ignored. Unlike the brush, which leaves paper as it
    // is, the fill turns the paper of the whole region transparent.
    canvas->fillFromPoint({8.5f, 2.5f}, kBlue);
    EXPECT_EQ(canvas->pixelColors[11][2], kErased);
    EXPECT_EQ(canvas->pixelColors[6][2], kBlack);
    expectTextureMatches(*canvas);
}

TEST_F(CanvasTest, ResetRestoresThePictureAsBuilt) {
    auto canvas = makeArtCanvas({"...#...", "...#...", "...#..."});
    ASSERT_TRUE(canvas);
    const auto built = pixels(*canvas);
    // The stroke and the fill both leave marks, and the ASSERT_NE after them makes sure there is
    // something to undo; otherwise a reset that did nothing would pass.
    stroke(*canvas, {0.5f, 1.5f}, {6.5f, 1.5f});
    canvas->fillFromPoint({5.5f, 0.5f}, kBlue);
    ASSERT_NE(pixels(*canvas), built);
    canvas->clearTexture();
    EXPECT_EQ(pixels(*canvas), built);
    expectTextureMatches(*canvas);
}

TEST_F(CanvasTest, OverlayMaskGivesPaintUnderItAlpha230) {
    // Overlay 100 x 100 drawn centred at (622, 320) of the upside-down target: canvas x 572..671,
    // rows 49..148. An outline dot at canvas (600, 100) sits under it.
    writePicture("Sheet.png", 688, 419,
                 [](int x, int row) { return x == 600 && row == 418 - 100 ? kBlack : kWhite; });
    writePicture("Overlay.png", 100, 100, [](int, int) { return Color4B{90, 90, 90, 128}; });
    auto canvas = makeCanvas("Sheet.png");
    ASSERT_TRUE(canvas && canvas->textureCreated);
    ASSERT_EQ(canvas->pixelColors[600][100], kBlack);
    canvas->ChangeWaterMarkTexture("Overlay.png");
    // Checks a pixel inside the overlay and its lowest left corner, then the column just left of
    // it and the row just above it. Target rows 270 to 369 mirror to 418 - 369 = 49 up to 148, so
    // row 149 is the first one free of it.
    EXPECT_EQ(canvas->alphaMask[620][100], 230);
    EXPECT_EQ(canvas->alphaMask[572][49], 230);
    EXPECT_EQ(canvas->alphaMask[571][100], 255);
    EXPECT_EQ(canvas->alphaMask[620][149], 255);
    EXPECT_EQ(canvas->alphaMask[600][100], 255) << "outline is never masked";
    EXPECT_EQ(canvas->pixelColors[620][100], kWhite) << "pixelColors keeps its alpha";
    // The overlay shows in the texture at once, while pixelColors takes the lower alpha only when
    // the pixel is next painted. Until then the two differ, so expectTextureMatches would fail at
    // this point.
    EXPECT_EQ(canvas->canvasTexture->getPixel(620, 100), (Color4B{255, 255, 255, 230}));

    canvas->fillFromPoint({10.5f, 10.5f}, kBlue);
    EXPECT_EQ(canvas->pixelColors[620][100], (Color4B{40, 60, 220, 230}));
    EXPECT_EQ(canvas->pixelColors[10][10], kBlue);
    for (const auto& child : canvas->getChildren()) EXPECT_NE(child->textureName(), "Overlay.png");
}

TEST_F(CanvasTest, StickerStampsUprightAndSparesOutlines) {
    // 4 x 2: top row (200, 0, 0), bottom row (100, 50, 0) with a transparent last pixel.
    writePicture("Star.png", 4, 2, [](int x, int row) {
        if (row == 0) return Color4B{200, 0, 0, 255};
        return x == 3 ? Color4B{0, 0, 0, 0} : Color4B{100, 50, 0, 255};
    });
    auto canvas =
        makeArtCanvas({"..........", ".........#", "..........", "..........", "..........", "..........",
                       "..........", "..........", "..........", "..........", "..........", ".........."});
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->pixelColors[9][10], kBlack);
    canvas->addSticker("Star.png", {8.f, 10.f}); // left 6, bottom 9
    for (int x = 6; x < 10; ++x) {
        // Channels of 0 are stamped as 1, so (200, 0, 0) lands as (200, 1, 1). Column 9 stays
        // unchanged in both rows for different reasons: the upper pixel is outline, and the lower
        // one lies under the sticker's transparent pixel.
        EXPECT_EQ(canvas->pixelColors[x][10], x == 9 ? kBlack : Color4B(200, 1, 1, 255)) << x;
        EXPECT_EQ(canvas->pixelColors[x][9], x == 9 ? kWhite : Color4B(100, 50, 1, 255)) << x;
    }
    EXPECT_EQ(canvas->pixelColors[5][10], kWhite);
    EXPECT_EQ(canvas->pixelColors[6][11], kWhite);
    // The sticker's own pixels keep their zeros and count rows from the bottom, so row 1 is its
    // top row.
    EXPECT_EQ(canvas->stickerPixels[0][1], (Color4B{200, 0, 0, 255}));
    expectTextureMatches(*canvas);

    // Half off the canvas: the rest is skipped.
    canvas->addSticker("Star.png", {0.f, 0.f});
    // Centred at (0, 0) the sticker starts at column -2 and row -1. Only its two right columns of
    // the top row fall on the canvas, at x = 0 and 1.
    EXPECT_EQ(canvas->pixelColors[0][0], (Color4B{200, 1, 1, 255}));
    EXPECT_EQ(canvas->pixelColors[1][0], (Color4B{200, 1, 1, 255}));
    EXPECT_EQ(canvas->pixelColors[2][0], kWhite);
    EXPECT_LE(canvas->getChildrenCount(), 4u) << "stickers leave no nodes behind";
}

TEST_F(CanvasTest, OversizedPictureAndBrushAreClippedWithOneLogLineEach) {
    // Must be written before makeCanvas, which creates the canvas and so reads the brush. It
    // exceeds the limit of 100 by 20 columns and a single row.
    writePicture("PA_Brush.png", 120, 101, [](int, int) { return kWhite; });
    // Dark mark in the image's top-left 4 x 4; the rest paper.
    writePicture("Huge.png", 1200, 700, [](int x, int row) { return x < 4 && row < 4 ? kBlack : kWhite; });
    auto canvas = makeCanvas("Huge.png");
    ASSERT_TRUE(canvas && canvas->textureCreated);
    EXPECT_EQ(canvas->brushWidth, 100);
    EXPECT_EQ(canvas->brushHeight, 100);
    EXPECT_EQ(linesContaining("PA_Brush.png"), 1u);
    EXPECT_EQ(canvas->canvasWidth, 1136);
    EXPECT_EQ(canvas->canvasHeight, 640);
    EXPECT_EQ(linesContaining("1200 x 700"), 1u);
    EXPECT_EQ(canvas->canvasTexture->width(), 1136);
    EXPECT_EQ(canvas->pixelColors[0][639], kBlack) << "the top-left part is kept";
    // The mark covers columns 0 to 3 and canvas rows 636 to 639, so this is the first pixel
    // diagonally outside it.
    EXPECT_EQ(canvas->pixelColors[4][635], kWhite);

    // The whole clipped picture paints and fills within the arrays.
    stroke(*canvas, {1130.f, 630.f}, {1200.f, 700.f});
    EXPECT_EQ(canvas->pixelColors[1135][639], kStartColour);
    canvas->fillFromPoint({500.5f, 300.5f}, kBlue);
    EXPECT_EQ(canvas->pixelColors[1000][100], kBlue);
    // Column 1136 is the first one beyond the clipped canvas. It is still zero, so neither the
    // stroke that ran off the corner nor the fill wrote past the edge.
    EXPECT_EQ(canvas->pixelColors[1136][0], (Color4B{0, 0, 0, 0}));
}

TEST_F(CanvasTest, OverflowingFillFinishesOnAGrowableStackAndLogsOnce) {
    // Buffers of floor(W * H * 8 / 12) - 1 runs: 0 for 1 x 1 and 1 x 2, 1 for 1 x 3 and 3 x 1.
    struct Case {
        std::vector<std::string> art;
        Vec2 seed;
        size_t capacity;
        bool overflows;
    };
    const std::vector<Case> cases = {
        {{"."}, {0.5f, 0.5f}, 0, true},
        {{".", "."}, {0.5f, 0.5f}, 0, true},
        {{".", ".", "."}, {0.5f, 1.5f}, 1, true},
        {{"..."}, {1.5f, 0.5f}, 1, false},
        {{"..", "..", ".."}, {0.5f, 1.5f}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.art[0].size()) + " x " + std::to_string(c.art.size()));
        // Canvases of earlier cases may already have logged the overflow; clearing lets each case
        // count its own line.
        m_log.clear();
        auto canvas = makeArtCanvas(c.art);
        ASSERT_TRUE(canvas && canvas->textureCreated);
        // For 1 x 3 the sum is 24 / 12 - 1 = 1. Filling from the middle pixel leaves one run above
        // and one below waiting together, which is one too many. The 3 x 1 picture has the same
        // room but is a single run, so it fits.
        EXPECT_EQ(canvas->rangeStack.capacity(), c.capacity);
        canvas->fillFromPoint(c.seed, kBlue);
        for (int x = 0; x < canvas->canvasWidth; ++x)
            for (int y = 0; y < canvas->canvasHeight; ++y) EXPECT_EQ(canvas->pixelColors[x][y], kBlue);
        EXPECT_EQ(linesContaining("growable stack"), c.overflows ? 1u : 0u);
        EXPECT_TRUE(canvas->rangeStack.checkStack());
        expectTextureMatches(*canvas);
    }
}

// Needs no director, files or pictures, so it runs without the fixture.
TEST(RangeStackTest, NeverWritesPastItsBuffer) {
    RangeStack stack;
    EXPECT_FALSE(stack.pushRange({1, 2, 3})) << "no buffer yet";
    stack.initStack(3); // 24 bytes: two entries, the first never used
    EXPECT_TRUE(stack.checkStack());
    EXPECT_EQ(stack.capacity(), 1u);
    EXPECT_TRUE(stack.pushRange({1, 2, 3}));
    // The single usable entry is taken, so the push is refused; the pop that follows must still
    // return the first range untouched.
    EXPECT_FALSE(stack.pushRange({4, 5, 6}));
    FillRange r;
    ASSERT_TRUE(stack.popRange(r));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.y, 3);
    EXPECT_FALSE(stack.popRange(r));
    // Popping frees the entry for use again. This range is left on the stack so that resetStack
    // has something to discard.
    EXPECT_TRUE(stack.pushRange({7, 8, 9}));
    stack.resetStack();
    EXPECT_TRUE(stack.checkStack());
    // After freeing, the pointers are null and a push is refused, the same as on a stack that
    // never had a buffer.
    stack.freeStack();
    EXPECT_EQ(stack.start, nullptr);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.bottom, nullptr);
    EXPECT_FALSE(stack.pushRange({1, 1, 1}));
}

TEST_F(CanvasTest, BadInputLogsAndTheCanvasGoesOn) {
    std::filesystem::remove(m_dir / "PA_Brush.png");
    auto canvas = FFill::create();
    ASSERT_NE(canvas, nullptr) << "a canvas without its brush still works";
    EXPECT_EQ(canvas->brushWidth, 0);

    eng::Touch touch;
    canvas->onTouchBegan(&touch);
    // With painting on and a long move, the lack of a picture is all that keeps the next calls
    // from painting.
    canvas->paintEnabled = true;
    touch.location = {400, 300};
    canvas->onTouchMoved(&touch); // before any picture
    canvas->fillFromPoint({1, 1}, kBlue);
    canvas->clearTexture();
    canvas->addSticker("Star.png", {1, 1});
    canvas->ChangeWaterMarkTexture("Overlay.png");
    EXPECT_FALSE(canvas->textureCreated);

    canvas->createTexture(eng::Sprite::create("NoSuchSheet.png"), "Blank.png");
    // A null sheet must be handled like one whose file does not exist: no picture is built and the
    // canvas stays usable.
    canvas->createTexture(nullptr, "Blank.png");
    EXPECT_FALSE(canvas->textureCreated);

    writeArt("Sheet.png", {"....", "...."});
    canvas->createTexture(eng::Sprite::create("Sheet.png"), "NoSuchOutline.png");
    ASSERT_TRUE(canvas->textureCreated) << "a missing outline leaves a blank sheet";
    stroke(*canvas, {0.5f, 0.5f}, {3.5f, 0.5f});
    EXPECT_EQ(canvas->pixelColors[1][0], kWhite) << "an empty brush paints nothing";
    canvas->addSticker("NoSuchSticker.png", {1, 1});
    canvas->ChangeWaterMarkTexture("NoSuchOverlay.png");
    // An overlay that cannot be loaded must leave the mask at full alpha, or later paint would
    // come out faded.
    EXPECT_EQ(canvas->alphaMask[1][1], 255);
    EXPECT_GE(linesContaining("NoSuchSheet.png"), 1u);
    EXPECT_GE(linesContaining("NoSuchOutline.png"), 1u);

    // A canvas scaled to nothing (the closing popup) maps touches to huge or invalid points.
    canvas->setScale(0.f);
    // The finger moves 10 units on the screen. At scale 1e-7 that is about 1e8 canvas units, so a
    // stroke that walked the whole distance would all but hang, and at scale 0 the point is not
    // finite at all.
    touch.previousLocation = {300, 300};
    touch.location = {310, 300};
    canvas->onTouchMoved(&touch);
    canvas->setScale(1e-7f);
    canvas->onTouchMoved(&touch);
    canvas->fillFromPoint({300, 300}, kBlue);
    canvas->addSticker("Star.png", {300, 300});
    EXPECT_EQ(canvas->pixelColors[1][0], kWhite);
}

// Sends touches through the director's queue instead of calling the canvas directly, so the
// canvas's own touch registration and the way events are shared with the owning layer are covered
// too.
TEST_F(CanvasTest, TouchesReachTheCanvasAndTheOwningScene) {
    writeArt("Sheet.png", {"..........", "..........", ".........."});
    auto& director = eng::Director::get();
    auto scene = eng::Scene::create();
    auto owner = eng::Layer::create();
    scene->addChild(owner);
    int ownerEvents = 0;
    auto listener = eng::TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [&](const eng::TouchList&) { ++ownerEvents; };
    listener->onTouchesMoved = [&](const eng::TouchList&) { ++ownerEvents; };
    listener->onTouchesEnded = [&](const eng::TouchList&) { ++ownerEvents; };
    owner->addEventListener(listener);
    auto canvas = makeCanvas("Sheet.png");
    ASSERT_TRUE(canvas);
    owner->addChild(canvas, 1);
    director.runWithScene(scene);
    // One pass of the main loop runs before any touch is queued, and each event then gets a pass
    // of its own.
    director.mainLoop(1.f / 60);

    const Vec2 origin(FFill::kOriginX, FFill::kOriginY);
    director.queueTouch(eng::TouchPhase::Began, 0, origin + Vec2(0.5f, 1.5f));
    director.mainLoop(1.f / 60);
    director.queueTouch(eng::TouchPhase::Moved, 0, origin + Vec2(4.5f, 1.5f));
    director.mainLoop(1.f / 60);
    director.queueTouch(eng::TouchPhase::Moved, 0, origin + Vec2(9.5f, 1.5f));
    director.mainLoop(1.f / 60);
    director.queueTouch(eng::TouchPhase::Ended, 0, origin + Vec2(9.5f, 1.5f));
    director.mainLoop(1.f / 60);

    // Move events of 4 and 5 units: stamps at 1 and 3 units along each.
    for (int x : {1, 3, 5, 7}) EXPECT_EQ(canvas->pixelColors[x][1], kStartColour) << x;
    // The second move starts counting afresh at 4.5, so its stamps fall at 5.5 and 7.5. Pixel 9
    // would need a stamp at the very end of the 5 units, and none is made there.
    for (int x : {2, 6, 9}) EXPECT_EQ(canvas->pixelColors[x][1], kWhite) << x;
    // One began, two moved and one ended event make four.
    EXPECT_EQ(ownerEvents, 4) << "the canvas does not swallow touches";
}
