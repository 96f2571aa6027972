/*
 * Checks a texture that can be edited pixel by pixel. Edits go into a buffer of straight colours,
 * through setPixel or the raw data pointer, and getPixel reads that same buffer. Calling apply()
 * carries them premultiplied into the texture that the renderer draws and raises its version.
 */
#include "engine/render/MutableTexture.hpp"
#include "engine/render/Renderer.hpp"

#include "RenderTestUtil.hpp"

using namespace eng;

namespace {

TEST(MutableTextureTest, PixelsOutsideAreIgnoredAndReadAsClear) {
    MutableTexture t(5, 4);
    const Color4B red{255, 0, 0, 255};
    // Besides the nearest outside pixels, huge coordinates are tried: a byte offset computed from
    // 1 << 30 does not fit in an int, so the range check has to come before the arithmetic.
    for (auto [x, y] : {std::pair{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {1 << 30, 2}, {-(1 << 30), -(1 << 30)}}) {
        t.setPixel(x, y, red);
        EXPECT_EQ(t.getPixel(x, y), Color4B(0, 0, 0, 0)) << x << ", " << y;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(t.getPixel(x, y), Color4B(0, 0, 0, 0));
    t.setPixel(4, 3, red);
    EXPECT_EQ(t.getPixel(4, 3), red);
}

// The game reasons in straight colours; the texture that sprites draw holds
// them premultiplied, and only after apply().
TEST(MutableTextureTest, KeepsStraightColoursAndShowsThemAfterApply) {
    MutableTexture t(3, 2);
    const Color4B erased{255, 255, 255, 0}, half{200, 100, 50, 128};
    t.setPixel(0, 0, erased);
    t.setPixel(2, 1, half);
    EXPECT_EQ(t.getPixel(0, 0), erased) << "transparent white stays white";
    EXPECT_EQ(t.getPixel(2, 1), half);
    const uint64_t before = t.texture()->version();
    EXPECT_EQ(t.texture()->image().pixel(2, 1), Color4B::TRANSPARENT) << "not shown before apply";
    t.apply();
    EXPECT_GT(t.texture()->version(), before);
    EXPECT_EQ(t.texture()->image().pixel(2, 1), Image::premultiply(half));
    EXPECT_EQ(t.texture()->image().pixel(0, 0), Color4B(0, 0, 0, 0));
    // Buffer row 0 is the texture's top row.
    const uint8_t* raw = t.data();
    // Byte 20 is the red of pixel (2, 1). It reads 200 as set; premultiplied it would be about
    // 100.
    EXPECT_EQ(raw[(1 * 3 + 2) * 4 + 0], 200);

    // Edits written through the raw buffer show after apply as well.
    t.data()[0] = 10, t.data()[3] = 255;
    t.apply();
    // Green and blue still hold the 255 of the erased pixel; only red and alpha were overwritten.
    EXPECT_EQ(t.texture()->image().pixel(0, 0), Color4B(10, 255, 255, 255));
}

TEST(MutableTextureTest, StartsFromAPictureAndDrawsLikeAnyTexture) {
    const Image start = sdtest::picture(2, 2, [](int x, int y) {
        return Image::premultiply({255, 0, 0, uint8_t(x || y ? 255 : 128)});
    });
    MutableTexture t(start);
    // The picture holds (128, 0, 0, 128) here, so the constructor must convert back to straight
    // colours.
    EXPECT_EQ(t.getPixel(0, 0), Color4B(255, 0, 0, 128));
    t.setPixel(1, 1, {0, 255, 0, 255});
    t.apply();
    Image target(2, 2);
    Renderer r(target);
    // The transform flips y and shifts it by the height 2, which puts the texture's top row on
    // target row 0.
    r.drawTexture(*t.texture(), Affine{1, 0, 0, -1, 0, 2}, QuadStyle{});
    EXPECT_EQ(target.pixel(1, 1), Color4B(0, 255, 0, 255));
    EXPECT_EQ(target.pixel(0, 0), Color4B(128, 0, 0, 128));
}

} // namespace
