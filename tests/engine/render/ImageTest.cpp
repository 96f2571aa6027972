#include "engine/render/Image.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <fstream>

using namespace eng;

namespace {

// Straight colours with every kind of alpha survive a save and a load: the
// file holds straight alpha, the image premultiplied.
TEST(ImageTest, PngRoundTripKeepsAlpha) {
    sdtest::TempDir dir;
    const Color4B straight[] = {{255, 0, 0, 255}, {10, 200, 30, 128}, {255, 255, 255, 1},
                                {0, 0, 0, 0},     {90, 60, 30, 200},  {255, 128, 0, 64}};
    Image img =
        sdtest::picture(6, 3, [&](int x, int y) { return Image::premultiply(straight[(x + y) % 6]); });
    ASSERT_TRUE(img.savePng(dir / "round.png"));
    const Image back = Image::loadFile(dir / "round.png");
    ASSERT_EQ(back.width(), 6);
    ASSERT_EQ(back.height(), 3);
    EXPECT_EQ(sdtest::firstDifference(back, img), "");
    EXPECT_EQ(back.pixel(1, 0).a, 128);
    EXPECT_EQ(back.pixel(2, 0), Color4B(1, 1, 1, 1)) << "even the faintest alpha";
    EXPECT_EQ(back.pixel(0, 0), Color4B(255, 0, 0, 255)) << "top row first";
    EXPECT_FALSE(std::ifstream(dir / "round.png.part").good()) << "no temporary file left behind";
}

TEST(ImageTest, BrokenOrMissingFilesLogOneLineAndGiveAnEmptyImage) {
    sdtest::TempDir dir;
    Image good(8, 8, {1, 2, 3, 255});
    ASSERT_TRUE(good.savePng(dir / "good.png"));
    const std::string whole = sdtest::TempDir::read(dir / "good.png");
    struct {
        const char* name;
        std::string bytes; // "" = no file at all
    } cases[] = {
        {"garbage.png", "this is not a picture"},
        {"truncated.png", whole.substr(0, whole.size() / 2)},
        {"empty.png", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"absent.png", ""},
    };
    for (const auto& c : cases) {
        const std::string path = c.bytes.empty() ? dir / c.name : dir.write(c.name, c.bytes);
        sdtest::LogCapture log;
        const Image img = Image::loadFile(path);
        EXPECT_TRUE(img.empty()) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.count(c.name), 1u) << "the line names the file: " << c.name;
    }
    sdtest::LogCapture log;
    EXPECT_TRUE(Image::loadMemory(whole.data(), whole.size() / 3, "photo in memory").empty());
    EXPECT_EQ(log.count("photo in memory"), 1u);
    EXPECT_FALSE(Image::loadMemory(whole.data(), whole.size(), "whole").empty());
}

TEST(ImageTest, SaveFailuresAreReportedAndKeepTheOldFile) {
    sdtest::TempDir dir;
    Image first(2, 2, {255, 0, 0, 255});
    ASSERT_TRUE(first.savePng(dir / "photo.png"));
    sdtest::LogCapture log;
    EXPECT_FALSE(Image().savePng(dir / "photo.png"));
    EXPECT_FALSE(first.savePng(dir / "no-such-folder/photo.png"));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(Image::loadFile(dir / "photo.png").pixel(1, 1), Color4B(255, 0, 0, 255));
}

TEST(ImageTest, PixelAccessOutsideIsHarmless) {
    Image img(3, 2, {9, 9, 9, 9});
    img.setPixel(-1, 0, Color4B::WHITE);
    img.setPixel(3, 1, Color4B::WHITE);
    img.setPixel(0, 2, Color4B::WHITE);
    EXPECT_EQ(img.pixel(-1, 0), Color4B::TRANSPARENT);
    EXPECT_EQ(img.pixel(0, 2), Color4B::TRANSPARENT);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(img.pixel(x, y), Color4B(9, 9, 9, 9));
    EXPECT_TRUE(Image(-4, 5).empty());
    sdtest::LogCapture log;
    EXPECT_TRUE(Image(1 << 20, 1 << 20).empty()) << "refused, not allocated";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ImageTest, PremultiplyAndBack) {
    EXPECT_EQ(Image::premultiply({255, 128, 0, 128}), Color4B(128, 64, 0, 128));
    EXPECT_EQ(Image::premultiply({255, 255, 255, 0}), Color4B(0, 0, 0, 0));
    EXPECT_EQ(Image::unpremultiply({128, 64, 0, 128}), Color4B(255, 128, 0, 128));
    EXPECT_EQ(Image::unpremultiply({0, 0, 0, 0}), Color4B(0, 0, 0, 0));
    EXPECT_EQ(Image::unpremultiply({200, 10, 0, 100}), Color4B(255, 26, 0, 100)) << "bad input is capped";
}

} // namespace
