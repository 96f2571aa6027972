// Scaled and turned quads: skipping samples that can only read empty texels,
// the row windows of the AVX2 kernel and the flat-block shortcut must leave
// exactly the pixels the plain, full walk leaves.
#include "engine/render/DrawList.hpp"
#include "engine/render/RasterKernels.hpp"
#include "engine/render/Renderer.hpp"

#include "RenderTestUtil.hpp"

#include <cmath>
#include <vector>

using namespace eng;
using sdtest::firstDifference;
using sdtest::picture;
using sdtest::texture;

namespace {

class SampledQuadTest : public ::testing::Test {
protected:
    void TearDown() override {
        raster::setKernelLevel(raster::bestLevel());
        raster::setSkipEmptyTexels(true);
    }
};

// An atlas page: regions with empty margins and holes, flat paint, a soft
// edge, noise, and a glow (colour with alpha 0, which adds under ADDITIVE
// and must not count as empty).
Image atlasPage() {
    return picture(96, 64, [](int x, int y) -> Color4B {
        const int region = (x / 32) + 3 * (y / 32);
        const int lx = x % 32, ly = y % 32;
        const float d = std::hypot(lx - 15.5f, ly - 15.5f);
        switch (region) {
        case 0: // a flat disc with an empty margin
            return d < 11.f ? Color4B{200, 40, 10, 255} : Color4B::TRANSPARENT;
        case 1: // a ring: empty inside and out
            return d > 6.f && d < 13.f ? sdtest::noisePixel(uint32_t(x * 131 + y)) : Color4B::TRANSPARENT;
        case 2: // a glow
            return d < 14.f ? Color4B{uint8_t(200 - 10 * int(d)), 90, 30, 0} : Color4B::TRANSPARENT;
        case 3: // a soft-edged blob, empty rows at the top
            if (ly < 9) return Color4B::TRANSPARENT;
            return Image::premultiply({30, 160, 250, uint8_t(std::max(0.f, 255.f - 20.f * d))});
        case 4: // noise right up to the edges
            return sdtest::noisePixel(uint32_t(5000 + x * 7 + y * 977));
        default: // one column of paint in an empty box
            return lx == 20 ? Color4B{255, 255, 255, 255} : Color4B::TRANSPARENT;
        }
    });
}

// An opaque, busy 160 x 120 target to draw on.
Image opaqueNoise(uint32_t seed) {
    return picture(160, 120, [seed](int x, int y) {
        Color4B c = sdtest::noisePixel(seed + uint32_t(y * 160 + x));
        c.a = 255;
        return c;
    });
}

TEST_F(SampledQuadTest, SkippingEmptyTexelsAndEveryKernelLeaveThePlainFullWalksPixels) {
    const auto page = texture(atlasPage());
    const Image background = opaqueNoise(77);
    const Affine up{1, 0, 0, -1, 0, 120};
    struct Placement {
        float x, y, degrees, sx, sy;
    };
    // Shrunk and upright (character parts), a hair and a little turned,
    // steeply turned, mirrored, enlarged, much shrunk, and hanging off the target.
    const Placement placements[] = {
        {40, 60, 0, 0.7f, 0.7f},  {41.3f, 60.2f, 0.7f, 0.7f, 0.7f}, {80, 50, 9, 0.7f, 0.7f},
        {70, 70, 45, 1.f, 1.f},   {90, 40, 130, 0.8f, 1.2f},        {60, 60, 0, -0.7f, 0.7f},
        {50, 80, 23, 1.3f, 1.3f}, {20, 20, -3, 0.3f, 0.3f},         {150, 115, 17, 1.f, 1.f},
        {30, 100, 0, 2.f, 0.5f},
    };
    const QuadStyle styles[] = {
        {Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Bilinear},
        {Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Nearest},
        {Color3B{255, 128, 40}, 0.6f, BlendFunc::ADDITIVE, Filter::Bilinear},
        {Color3B::WHITE, 1.f, BlendFunc::ADDITIVE, Filter::Bilinear},
        {Color3B::WHITE, 1.f, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}, Filter::Bilinear},
        {Color3B::WHITE, 0.5f, BlendFunc::DISABLE, Filter::Bilinear},
    };
    // One target per style, so no style covers up another's pixels.
    auto draw = [&](const QuadStyle& style) {
        Image target = background;
        Renderer r(target);
        int k = 0;
        for (const Placement& p : placements)
            for (int region = 0; region < 6; ++region, ++k) {
                const Rect src(float(32 * (region % 3)), float(32 * (region / 3)), 32, 32);
                const Affine m = up * Affine::translation(p.x + float(k % 3), p.y - float(k % 2)) *
                                 Affine::rotationCW(p.degrees) * Affine::scaling(p.sx, p.sy) *
                                 Affine::translation(-16, -16);
                r.drawTexture(*page, src, m, style);
            }
        return target;
    };
    for (const QuadStyle& style : styles) {
        raster::setKernelLevel(raster::Level::Plain);
        raster::setSkipEmptyTexels(false);
        const Image reference = draw(style);
        for (raster::Level level :
             {raster::Level::Plain, raster::Level::Sse2, raster::Level::Avx2, raster::Level::Avx512}) {
            raster::setKernelLevel(level);
            if (raster::kernelLevel() != level) continue;
            for (bool skip : {false, true}) {
                raster::setSkipEmptyTexels(skip);
                EXPECT_EQ(firstDifference(draw(style), reference), "")
                    << "style " << &style - styles << ", " << raster::levelName(level)
                    << (skip ? ", skipping empty texels" : "");
            }
        }
    }
}

// A source one texel wide, and one whose box ends at the last column and row
// of the picture (the row windows must not read past it).
TEST_F(SampledQuadTest, NarrowSourcesAndPictureEdgesMatchThePlainPath) {
    const auto page =
        texture(picture(19, 7, [](int x, int y) { return sdtest::noisePixel(uint32_t(x * 19 + y)); }));
    const Affine up{1, 0, 0, -1, 0, 40};
    const Rect sources[] = {Rect(0, 0, 1, 7), Rect(18, 0, 1, 7), Rect(3, 6, 16, 1), Rect(0, 0, 19, 7)};
    auto draw = [&] {
        Image target(60, 40, {10, 20, 30, 255});
        Renderer r(target);
        float x = 4;
        for (const Rect& src : sources) {
            r.drawTexture(*page, src, up * Affine::translation(x, 30) * Affine::scaling(0.7f, 0.7f),
                          QuadStyle{});
            r.drawTexture(*page, src,
                          up * Affine::translation(x, 12) * Affine::rotationCW(2) *
                              Affine::scaling(1.6f, 1.6f),
                          QuadStyle{});
            x += 14;
        }
        return target;
    };
    raster::setKernelLevel(raster::Level::Plain);
    const Image reference = draw();
    for (raster::Level level : {raster::Level::Sse2, raster::Level::Avx2, raster::Level::Avx512}) {
        raster::setKernelLevel(level);
        if (raster::kernelLevel() != level) continue;
        EXPECT_EQ(firstDifference(draw(), reference), "") << raster::levelName(level);
    }
}

// Kept samples: each frame draws the parts with their caches and without,
// onto the same background, and the pixels must agree whatever changes from
// frame to frame (clip, tint, fade, a part that moves, a page repainted).
TEST_F(SampledQuadTest, KeptSamplesBlendThePixelsAFreshResampleGives) {
    Image pageImage = atlasPage();
    const auto page = texture(pageImage);
    const Image background = opaqueNoise(31);
    const Affine up{1, 0, 0, -1, 0, 120};
    struct Part {
        float x, y, degrees, scale;
        int region;
    };
    std::vector<Part> parts = {{40, 60, 0, 0.7f, 0},  {41.3f, 60.2f, 0.7f, 0.7f, 3}, {80, 50, 9, 0.7f, 4},
                               {70, 70, 45, 1.f, 1},  {60, 60, 0, -0.7f, 2},         {150, 115, 17, 1.f, 5},
                               {20, 20, -3, 0.3f, 4}, {100, 90, 0, 1.3f, 3}};
    struct Frame {
        Rect clip; // empty: none
        QuadStyle style;
        int moved = -1; // the part that moves before this frame
        bool repaint = false;
    };
    const QuadStyle over{Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Bilinear};
    const Frame frames[] = {
        {Rect(), over},
        {Rect(), over},
        {Rect(), over},
        {Rect(30, 20, 70, 55), over},
        {Rect(), {Color3B{255, 128, 40}, 0.6f, BlendFunc::PREMULTIPLIED, Filter::Bilinear}},
        {Rect(), {Color3B{90, 255, 200}, 0.8f, BlendFunc::ADDITIVE, Filter::Bilinear}},
        {Rect(), over, 2},
        {Rect(10, 40, 150, 30), over},
        {Rect(), over, -1, true},
        {Rect(), over},
        {Rect(), {Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Nearest}},
        {Rect(), {Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Nearest}},
        {Rect(), {Color3B::WHITE, 1.f, BlendFunc::PREMULTIPLIED, Filter::Nearest}},
        {Rect(), over},
    };
    std::vector<SampleCache> caches(parts.size());
    auto draw = [&](const Frame& f, bool kept) {
        Image target = background;
        Renderer r(target);
        if (f.clip.size.width > 0) r.pushClip(f.clip);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part& p = parts[k];
            const Rect src(float(32 * (p.region % 3)), float(32 * (p.region / 3)), 32, 32);
            const Affine m = up * Affine::translation(p.x, p.y) * Affine::rotationCW(p.degrees) *
                             Affine::scaling(p.scale, std::fabs(p.scale)) * Affine::translation(-16, -16);
            r.drawTexture(*page, src, m, f.style, kept ? &caches[k] : nullptr);
        }
        return target;
    };
    int held = 0;
    for (size_t i = 0; i < std::size(frames); ++i) {
        const Frame& f = frames[i];
        if (f.moved >= 0) parts[size_t(f.moved)].x += 0.37f;
        if (f.repaint) {
            pageImage.setPixel(40, 40, Color4B{0, 0, 255, 255});
            page->replaceImage(pageImage);
        }
        EXPECT_EQ(firstDifference(draw(f, true), draw(f, false)), "") << "frame " << i;
        if (f.moved >= 0) {
            EXPECT_FALSE(caches[size_t(f.moved)].holdsSamples()) << "frame " << i;
        }
        for (const SampleCache& c : caches) held += c.holdsSamples();
    }
    // The comparison means something only if the kept samples were used.
    EXPECT_GT(held, int(parts.size()) * 8);
}

// A recorded frame repainted box by box counts as one drawing: a part that
// moves every frame keeps nothing however many boxes repaint it, one that
// stands still keeps its samples from its second frame on, and the boxes
// together leave the pixels of a fresh full draw.
TEST_F(SampledQuadTest, ReplaysOfOneRecordedFrameCountAsOneDrawing) {
    const auto page = texture(atlasPage());
    const Affine up{1, 0, 0, -1, 0, 120};
    const Rect blob(0, 32, 32, 32), noise(32, 32, 32, 32);
    const PixelBox boxes[] = {{0, 0, 80, 120}, {80, 0, 160, 120}};
    SampleCache moving, still;
    for (int frame = 0; frame < 4; ++frame) {
        const Affine m1 = up * Affine::translation(70 + 0.3f * float(frame), 60) * Affine::rotationCW(5) *
                          Affine::scaling(0.7f, 0.7f);
        const Affine m2 =
            up * Affine::translation(66, 30) * Affine::rotationCW(-8) * Affine::scaling(1.2f, 1.2f);
        Image target = opaqueNoise(5);
        DrawList list;
        Renderer recorder(target, list);
        recorder.drawTexture(*page, blob, m1, QuadStyle{}, &moving);
        recorder.drawTexture(*page, noise, m2, QuadStyle{}, &still);
        for (const PixelBox& box : boxes) {
            Renderer r(target);
            r.setBaseClip(box);
            for (const DrawCommand& c : list.commands) r.replay(c);
        }
        Image fresh = opaqueNoise(5);
        Renderer f(fresh);
        f.drawTexture(*page, blob, m1, QuadStyle{});
        f.drawTexture(*page, noise, m2, QuadStyle{});
        EXPECT_EQ(firstDifference(target, fresh), "") << "frame " << frame;
        EXPECT_FALSE(moving.holdsSamples()) << "frame " << frame;
        EXPECT_EQ(still.holdsSamples(), frame >= 1) << "frame " << frame;
    }
}

} // namespace
