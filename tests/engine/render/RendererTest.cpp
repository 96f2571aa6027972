/*
 * Draws small quads and rectangles through Renderer into in-memory Images, then checks the pixels
 * exactly against hand-worked values, geometry computed in the test or a second drawing. A
 * Renderer writes into the Image it was built on, so a test draws first and reads that Image
 * afterwards. The kernel level is state outside the Renderer: a test that loops over levels sets
 * one, reads it back and skips it if it did not take effect, and the fixture returns to the best
 * level at the end. Picture pixels and expected values are premultiplied, while fillRect takes a
 * straight colour.
 */
#include "engine/render/Renderer.hpp"
#include "engine/render/RasterKernels.hpp"

#include "RenderTestUtil.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace eng;
using sdtest::firstDifference;
using sdtest::picture;
using sdtest::texture;

namespace {

// Every test leaves the kernels as it found them.
class RendererTest : public ::testing::Test {
protected:
    // An ASSERT that fails leaves the test body at once, but TearDown still runs, so a level
    // picked inside a loop cannot carry over into the next test.
    void TearDown() override { raster::setKernelLevel(raster::bestLevel()); }
};

// One blend sum with its exact answer; there is no tolerance, so a change in rounding fails the
// test. The blend pair is the source factor, then the destination factor.
struct BlendCase {
    const char* name;
    Color4B src; // premultiplied
    Color4B dst; // premultiplied
    BlendFunc blend;
    // Scales the source's alpha as well as its colour, and the alpha-based factors see the scaled
    // value. In "half opacity over" the source (200, 100, 0, 255) becomes (100, 50, 0, 128), so
    // the destination blue 255 is weighted by 127/255 and gives 127.
    float opacity;
    Color3B tint;
    Color4B want;
};

// Values worked out by hand from out = s*Fs/255 + d*Fd/255 (each product
// rounded, the sum capped at 255), with the source first scaled by tint and
// opacity (opacity 0.5 is 128/255).
const BlendCase kBlendCases[] = {
    {"over",
     {100, 50, 0, 128},
     {200, 200, 200, 255},
     BlendFunc::PREMULTIPLIED,
     1.f,
     Color3B::WHITE,
     {200, 150, 100, 255}},
    {"additive caps at 255",
     {100, 50, 0, 128},
     {200, 220, 10, 255},
     BlendFunc::ADDITIVE,
     1.f,
     Color3B::WHITE,
     {255, 255, 10, 255}},
    {"eraser, solid brush",
     {0, 0, 0, 255},
     {200, 100, 50, 255},
     {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
     1.f,
     Color3B::WHITE,
     {0, 0, 0, 0}},
    {"eraser, soft brush",
     {64, 64, 64, 64},
     {200, 100, 50, 255},
     {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
     1.f,
     Color3B::WHITE,
     {150, 75, 37, 191}},
    {"under (OneMinusDstAlpha, One)",
     {200, 100, 0, 255},
     {40, 0, 0, 128},
     {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
     1.f,
     Color3B::WHITE,
     {140, 50, 0, 255}},
    {"copy", {10, 20, 30, 40}, {1, 2, 3, 4}, BlendFunc::DISABLE, 1.f, Color3B::WHITE, {10, 20, 30, 40}},
    {"straight-alpha factors",
     {100, 50, 0, 128},
     {0, 0, 0, 255},
     {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
     1.f,
     Color3B::WHITE,
     {50, 25, 0, 191}},
    {"half opacity over",
     {200, 100, 0, 255},
     {0, 0, 255, 255},
     BlendFunc::PREMULTIPLIED,
     0.5f,
     Color3B::WHITE,
     {100, 50, 127, 255}},
    {"tint on an opaque source",
     {255, 255, 255, 255},
     {0, 0, 0, 255},
     BlendFunc::PREMULTIPLIED,
     1.f,
     {255, 0, 128},
     {255, 0, 128, 255}},
    {"tint and opacity",
     {255, 255, 255, 255},
     {0, 0, 0, 255},
     BlendFunc::PREMULTIPLIED,
     0.5f,
     {128, 255, 255},
     {64, 128, 128, 255}},
    {"additive at half opacity",
     {200, 100, 0, 255},
     {100, 100, 100, 255},
     BlendFunc::ADDITIVE,
     0.5f,
     Color3B::WHITE,
     {200, 150, 100, 255}},
    {"invisible source still applies OneMinusDstAlpha",
     {9, 9, 9, 9},
     {100, 100, 100, 128},
     {BlendFactor::One, BlendFactor::OneMinusDstAlpha},
     0.f,
     Color3B::WHITE,
     {50, 50, 50, 64}},
};

// Each case through the three ways a quad reaches the kernels: an unscaled
// row copy, a stretched (sampled) quad, and a mirrored row copy; 7 pixels so
// the vector kernels and their one-pixel tails both run.
TEST_F(RendererTest, BlendFactorsOpacityAndTintGiveHandComputedValues) {
    for (raster::Level level :
         {raster::Level::Plain, raster::Level::Sse2, raster::Level::Avx2, raster::Level::Avx512}) {
        raster::setKernelLevel(level);
        // The level in force can differ from the one asked for. Going on would test some other
        // kernel and report it under the wrong name.
        if (raster::kernelLevel() != level) continue;
        for (const BlendCase& c : kBlendCases) {
            const auto wide = texture(Image(7, 1, c.src));
            // A single texel stretched over 7 pixels samples to the same colour everywhere, so the
            // stretched quad must give the same answer as the plain copy.
            const auto dot = texture(Image(1, 1, c.src));
            const QuadStyle style{c.tint, c.opacity, c.blend, Filter::Bilinear};
            // Maps y to 1 - y: local y 0 goes to the bottom edge of the one-pixel row and local y
            // 1 to the top.
            const Affine up{1, 0, 0, -1, 0, 1}; // local y-up onto the 7 x 1 target
            const struct {
                const char* how;
                std::function<void(Renderer&)> draw;
            } ways[] = {
                {"row copy", [&](Renderer& r) { r.drawTexture(*wide, up, style); }},
                {"stretched", [&](Renderer& r) { r.drawTexture(*dot, up * Affine::scaling(7, 1), style); }},
                {"mirrored",
                 [&](Renderer& r) {
                     // The rightmost factor applies first: the flip sends x 0..7 to -7..0, and the
                     // shift by 7 brings it back onto the target. The texture has one colour, so
                     // this checks coverage and blending, not the order of the texels.
                     r.drawTexture(*wide, up * Affine::translation(7, 0) * Affine::scaling(-1, 1), style);
                 }},
            };
            for (const auto& way : ways) {
                // Blending reads the destination, so each draw needs a target that no earlier draw
                // has touched.
                Image target(7, 1, c.dst);
                Renderer r(target);
                way.draw(r);
                for (int x = 0; x < 7; ++x)
                    ASSERT_EQ(target.pixel(x, 0), c.want) << c.name << ", " << way.how << ", x " << x
                                                          << ", kernels " << raster::levelName(level);
            }
        }
    }
}

TEST_F(RendererTest, FillRectBlendsAStraightColour) {
    Image target(4, 2, {255, 255, 255, 255});
    Renderer r(target);
    // The dimming layer: black at 170/255 over white leaves 85.
    r.fillRect(Rect(0, 0, 4, 1), Affine::identity(), {0, 0, 0, 170}, QuadStyle{});
    EXPECT_EQ(target.pixel(3, 0), Color4B(85, 85, 85, 255));
    // The rectangle is one pixel high, so the second row must still be white.
    EXPECT_EQ(target.pixel(3, 1), Color4B(255, 255, 255, 255));
    // Straight red at alpha 128 is premultiplied before blending.
    r.fillRect(Rect(0, 1, 4, 1), Affine::identity(), {255, 0, 0, 128}, QuadStyle{});
    // Straight (255, 0, 0, 128) premultiplies to (128, 0, 0, 128). The white below keeps 127/255
    // of itself, so red is 128 + 127 = 255 and green and blue are 127.
    EXPECT_EQ(target.pixel(0, 1), Color4B(255, 127, 127, 255));
}

TEST_F(RendererTest, ClipRectanglesNestAndPop) {
    Image target(8, 8);
    Renderer r(target);
    const Rect all(0, 0, 8, 8);
    r.pushClip(Rect(2, 1, 3, 4)); // x 2..4, y 1..4
    r.fillRect(all, Affine::identity(), {255, 0, 0, 255}, QuadStyle{});
    r.pushClip(Rect(0, 0, 3, 3)); // intersected: x 2, y 1..2
    r.fillRect(all, Affine::identity(), {0, 255, 0, 255}, QuadStyle{});
    r.popClip();
    r.popClip();
    r.popClip(); // one too many does nothing
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color4B want = Color4B::TRANSPARENT;
            if (x >= 2 && x < 5 && y >= 1 && y < 5) want = {255, 0, 0, 255};
            // Must come after the red test, because the green fill was drawn later and covers part
            // of the red area.
            if (x == 2 && y >= 1 && y < 3) want = {0, 255, 0, 255};
            ASSERT_EQ(target.pixel(x, y), want) << x << ", " << y;
        }
    // With every clip popped, a full fill must reach (7, 7), which lay outside both clips. This
    // also shows that the extra pop left the renderer usable.
    r.fillRect(all, Affine::identity(), {0, 0, 255, 255}, QuadStyle{});
    EXPECT_EQ(target.pixel(7, 7), Color4B(0, 0, 255, 255));
}

// A rotated, scaled quad covers exactly the pixels whose centres fall inside
// it: nothing outside is written and no inside row is cut short.
TEST_F(RendererTest, RotatedQuadCoversExactlyThePixelCentresInside) {
    const auto tex = texture(Image(4, 4, {255, 255, 255, 255}));
    for (float degrees : {0.f, 17.f, 30.f, 45.f, 90.f, 133.f, 200.f, 271.f}) {
        Image target(24, 24);
        Renderer r(target);
        // Read from right to left: centre the 4 x 4 quad on the origin, scale it to 12 x 8, turn
        // it, then move it near the middle. Its half diagonal is about 7.2 pixels, so it stays
        // inside the 24 x 24 target at any angle. The fractional centre keeps the edges off whole
        // pixels at 0 degrees.
        const Affine m = Affine::translation(12.3f, 11.8f) * Affine::rotationCW(degrees) *
                         Affine::scaling(3.f, 2.f) * Affine::translation(-2.f, -2.f);
        r.drawTexture(*tex, m, QuadStyle{});
        const Affine inv = m.inverse();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Takes the pixel centre back into the quad's own space, where being inside is
                // just 0..4 on both axes whatever the rotation.
                const Vec2 l = inv.apply({x + 0.5f, y + 0.5f});
                // A centre within a thousandth of a texel of an edge counts as neither in nor out,
                // since float rounding may put it on either side.
                const float margin = 1e-3f;
                const bool in = l.x > margin && l.x < 4 - margin && l.y > margin && l.y < 4 - margin;
                const bool out = l.x < -margin || l.x > 4 + margin || l.y < -margin || l.y > 4 + margin;
                if (in) {
                    ASSERT_EQ(target.pixel(x, y).a, 255) << degrees << " deg, " << x << ", " << y;
                } else if (out) {
                    ASSERT_EQ(target.pixel(x, y).a, 0) << degrees << " deg, " << x << ", " << y;
                }
            }
    }
}

// Bilinear samples at pixel centres; near the edges it clamps to the source
// rectangle, so neighbours in an atlas never bleed in.
TEST_F(RendererTest, BilinearInterpolatesAndClampsInsideTheSourceRect) {
    const Color4B K{0, 0, 0, 255}, W{255, 255, 255, 255}, R{255, 0, 0, 255}, G{0, 255, 0, 255};
    const auto blackWhite = texture(picture(2, 1, [&](int x, int) { return x ? W : K; }));
    // Red and green are the bait. Without clamping to the source rectangle, the first pixel would
    // take a quarter of red, (64, 0, 0), and the last a quarter of green, (191, 255, 191).
    const Color4B atlasRow[4] = {R, K, W, G};
    const auto inAtlas = texture(picture(4, 1, [&](int x, int) { return atlasRow[x]; }));
    const auto column = texture(picture(1, 2, [&](int, int y) { return y ? W : K; }));
    // Pixel centre i + 0.5 lies at (i + 0.5) / 2 - 0.5 between the two texel centres: -0.25, 0.25,
    // 0.75 and 1.25. The outer two clamp to 0 and 1; the inner two give 63.75 and 191.25, which
    // round to 64 and 191.
    const uint8_t ramp[4] = {0, 64, 191, 255}; // 0, 1/4, 3/4 and 1 of the way
    struct {
        const char* name;
        // Only refers to the texture; the pointers declared above own it and must outlive this
        // array.
        const Texture& tex;
        Rect src;
        Affine toTarget;
        bool vertical;
    } cases[] = {
        {"stretched x2 across", *blackWhite, Rect(0, 0, 2, 1), Affine{2, 0, 0, -1, 0, 1}, false},
        {"atlas neighbours clamped out", *inAtlas, Rect(1, 0, 2, 1), Affine{2, 0, 0, -1, 0, 1}, false},
        {"stretched x2 down", *column, Rect(0, 0, 1, 2), Affine{1, 0, 0, -2, 0, 4}, true},
    };
    for (const auto& c : cases) {
        Image target(c.vertical ? 1 : 4, c.vertical ? 4 : 1);
        Renderer r(target);
        r.drawTexture(c.tex, c.src, c.toTarget, QuadStyle{});
        for (int i = 0; i < 4; ++i) {
            const uint8_t v = ramp[i];
            EXPECT_EQ(c.vertical ? target.pixel(0, i) : target.pixel(i, 0), Color4B(v, v, v, 255))
                << c.name << " " << i;
        }
    }
}

// Row copies, the sampled path and every kernel level must agree to the bit.
TEST_F(RendererTest, FastPathsAndKernelLevelsMatchTheGeneralPath) {
    // A row of 37 pixels is no multiple of 4, 8 or 16, so vector kernels of those widths have
    // pixels left over. The seed y * 37 + x differs for every texel, so a shift by one texel or
    // row shows up.
    const auto tex =
        texture(picture(37, 23, [](int x, int y) { return sdtest::noisePixel(uint32_t(y * 37 + x)); }));
    const Image background = picture(64, 48, [](int x, int y) {
        Color4B c = sdtest::noisePixel(uint32_t(9000 + y * 64 + x));
        // Raising alpha to 255 keeps the pixel validly premultiplied, since the noise never has a
        // colour channel above its alpha.
        c.a = 255;
        return c;
    });
    const Affine up{1, 0, 0, -1, 0, 48};
    // Draws the same scene with every quad moved by nudge. At 0.01 each pixel centre falls 0.49 or
    // 0.51 into a texel instead of 0.5, so nearest filtering must still pick the same texel and
    // the picture must not change.
    auto drawAll = [&](float nudge) {
        Image target = background;
        Renderer r(target);
        QuadStyle nearest{Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Nearest};
        // Upright, mirrored both ways, tinted and faded, additive, eraser.
        r.drawTexture(*tex, up * Affine::translation(5 + nudge, 7 + nudge), nearest);
        r.drawTexture(*tex, up * Affine::translation(60 + nudge, 2 + nudge) * Affine::scaling(-1, 1),
                      nearest);
        // The flip puts the quad at y -23..0 and the shift takes it to 24..47, still within the 48
        // rows.
        r.drawTexture(*tex, up * Affine::translation(20 + nudge, 47 + nudge) * Affine::scaling(1, -1),
                      nearest);
        QuadStyle tinted = nearest;
        tinted.tint = {200, 90, 255};
        tinted.opacity = 0.6f;
        r.drawTexture(*tex, Rect(3, 2, 30, 17), up * Affine::translation(30 + nudge, 20 + nudge), tinted);
        QuadStyle add = nearest;
        add.blend = BlendFunc::ADDITIVE;
        r.drawTexture(*tex, up * Affine::translation(1 + nudge, 25 + nudge), add);
        QuadStyle erase = nearest;
        erase.blend = {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
        // Drawn last, so it erases parts of the earlier quads as well as the background. It spans
        // x 40..77 and y 30..53, past the right and top edges of the 64 x 48 target, so clipping
        // is compared too.
        r.drawTexture(*tex, up * Affine::translation(40 + nudge, 30 + nudge), erase);
        return target;
    };
    auto drawSampled = [&] {
        Image target = background;
        Renderer r(target);
        // (18.5, 11.5) is the middle of the 37 x 23 texture, so the quad turns about its own
        // centre.
        r.drawTexture(*tex,
                      up * Affine::translation(31, 24) * Affine::rotationCW(23) *
                          Affine::scaling(1.3f, 0.8f) * Affine::translation(-18.5f, -11.5f),
                      QuadStyle{});
        QuadStyle add{Color3B{255, 128, 0}, 0.7f, BlendFunc::ADDITIVE, Filter::Nearest};
        r.drawTexture(
            *tex, up * Affine::translation(10, 10) * Affine::rotationCW(-61) * Affine::scaling(0.6f, 0.6f),
            add);
        r.fillRect(Rect(0, 0, 50, 9), Affine::translation(3, 37), {30, 200, 90, 140}, QuadStyle{});
        return target;
    };

    raster::setKernelLevel(raster::Level::Plain);
    // These are the references for the loop below, so the Plain level must already be set when
    // they are drawn.
    const Image plainCopy = drawAll(0.f), plainSampled = drawAll(0.01f), plainRotated = drawSampled();
    EXPECT_EQ(firstDifference(plainCopy, plainSampled), "") << "row copies vs sampled quads";
    for (raster::Level level : {raster::Level::Sse2, raster::Level::Avx2, raster::Level::Avx512}) {
        raster::setKernelLevel(level);
        if (raster::kernelLevel() != level) continue;
        EXPECT_EQ(firstDifference(drawAll(0.f), plainCopy), "") << raster::levelName(level);
        // Compared with plainCopy rather than plainSampled, which ties the nudged drawing at each
        // level to the unnudged Plain one.
        EXPECT_EQ(firstDifference(drawAll(0.01f), plainCopy), "") << raster::levelName(level);
        EXPECT_EQ(firstDifference(drawSampled(), plainRotated), "") << raster::levelName(level);
    }
}

TEST_F(RendererTest, DegenerateAndFarAwayQuadsAreHarmless) {
    const auto tex = texture(Image(8, 8, {255, 255, 255, 255}));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Image target(16, 16);
    Renderer r(target);
    r.drawTexture(*tex, Affine::scaling(0, 0), QuadStyle{});
    r.drawTexture(*tex, Affine::scaling(1, 0), QuadStyle{});
    r.drawTexture(*tex, Affine{nan, 0, 0, 1, 0, 0}, QuadStyle{});
    r.drawTexture(*tex, Affine::translation(inf, 0), QuadStyle{});
    r.drawTexture(*tex, Affine::translation(9000, 9500), QuadStyle{});        // a parked sprite
    r.drawTexture(*tex, Rect(20, 20, 4, 4), Affine::identity(), QuadStyle{}); // rect off the texture
    r.fillRect(Rect(0, 0, nan, 4), Affine::identity(), Color4B::WHITE, QuadStyle{});
    // One comparison covers all the draws above: they share a target that starts transparent and
    // their sources are opaque white, so a pixel painted by any of them would show.
    EXPECT_EQ(firstDifference(target, Image(16, 16)), "");
    // Enormous magnification still fills the target without overflowing.
    r.drawTexture(*tex, Affine::scaling(1e7f, 1e7f) * Affine::translation(-4, -4), QuadStyle{});
    // The quad runs from -4e7 to 4e7 on both axes, so the whole target lies near its middle and
    // even the far corner must be painted.
    EXPECT_EQ(target.pixel(15, 15), Color4B(255, 255, 255, 255));
    // A rectangle reaching past the texture draws only the part on it.
    Image part(16, 16);
    Renderer rp(part);
    rp.drawTexture(*tex, Rect(4, 0, 8, 8), Affine::identity(), QuadStyle{});
    // Columns 4..7 of the rectangle lie on the 8-wide texture and land on pixels 0..3. Pixel 4
    // must stay empty: the missing half is neither stretched over nor filled with the edge texel.
    EXPECT_EQ(part.pixel(3, 3).a, 255);
    EXPECT_EQ(part.pixel(4, 3).a, 0);
}

} // namespace

namespace {

// An unscaled picture at a fractional position lands on the nearest whole
// pixel as an exact copy (no resampling blur), mirrored or not; anything
// scaled keeps resampling.
TEST_F(RendererTest, UnscaledPicturesSnapToWholePixelsAsExactCopies) {
    const auto tex =
        texture(picture(9, 7, [](int x, int y) { return sdtest::noisePixel(uint32_t(y * 9 + x)); }));
    struct Case {
        float x, y;
        int wantX, wantY;
    };
    // Covers rounding down, rounding up (10.6 to 11, 7.7 to 8) and a negative position, where -2.4
    // goes to -2 and part of the picture hangs off the left edge.
    const Case cases[] = {
        {10.f, 8.f, 10, 8}, {10.3f, 8.2f, 10, 8}, {10.6f, 7.7f, 11, 8}, {-2.4f, 3.49f, -2, 3}};
    for (const Case& c : cases) {
        Image got(32, 24), want(32, 24);
        Renderer(got).drawTexture(*tex, Affine::translation(c.x, c.y), QuadStyle{});
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // The local quad is y-up: its top texel row lands on the bottom pixel row.
                const int px = c.wantX + x, py = c.wantY + (6 - y);
                // The case at x -2 puts two columns off the target, and those are skipped. No
                // upper check is needed, as the furthest pixel is (19, 14) on a 32 x 24 target.
                if (px >= 0 && py >= 0) want.setPixel(px, py, tex->image().pixel(x, y));
            }
        EXPECT_EQ(firstDifference(got, want), "") << c.x << ", " << c.y;
    }
    // The counterpart to the loop above: at a scale of 1.02 the 9-wide picture is only 0.18 pixels
    // wider, yet it must not be taken for unscaled and snapped.
    Image scaled(32, 24), copied(32, 24);
    Renderer(scaled).drawTexture(*tex, Affine::translation(10.3f, 8.2f) * Affine::scaling(1.02f, 1.02f),
                                 QuadStyle{});
    Renderer(copied).drawTexture(*tex, Affine::translation(10.3f, 8.2f), QuadStyle{});
    // An empty string means equal pictures, so this asks for at least one differing pixel.
    EXPECT_NE(firstDifference(scaled, copied), "");
}

} // namespace
