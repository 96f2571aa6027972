#include "engine/render/TextureCache.hpp"
#include "engine/platform/Files.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

using namespace eng;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldPaths = Files::get().searchPaths();
        Files::get().setSearchPaths({dir.path()});
        ASSERT_TRUE(Image(4, 3, {0, 0, 255, 255}).savePng(dir / "blue.png"));
        dir.write("broken.png", "\x89PNG but not really");
    }
    void TearDown() override { Files::get().setSearchPaths(m_oldPaths); }

    sdtest::TempDir dir;
    TextureCache cache;

private:
    std::vector<std::string> m_oldPaths;
};

TEST_F(TextureCacheTest, LoadsThroughTheSearchPathOnceAndShares) {
    const Texture::Ptr a = cache.addImage("blue.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(a->height(), 3);
    EXPECT_EQ(a->name(), "blue.png");
    EXPECT_TRUE(a->isOpaque());
    EXPECT_EQ(cache.addImage("blue.png"), a);
    EXPECT_EQ(cache.get("blue.png"), a);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesLogOnceAndGiveNull) {
    sdtest::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.addImage("nowhere-to-be-found.png"), nullptr);
        EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    }
    EXPECT_EQ(log.count("nowhere-to-be-found.png"), 1u);
    EXPECT_EQ(log.count("broken.png"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, RemoveAllTexturesEmptiesTheCacheAndRereadsFiles) {
    const Texture::Ptr first = cache.addImage("blue.png");
    cache.addTexture("made in code", Texture::fromImage(Image(1, 1)));
    EXPECT_EQ(cache.size(), 2u);
    // A repaired picture is read again after a purge, not before.
    sdtest::LogCapture log;
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    ASSERT_TRUE(Image(2, 2, {255, 0, 0, 255}).savePng(dir / "broken.png"));
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get("made in code"), nullptr);
    const Texture::Ptr again = cache.addImage("blue.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_NE(cache.addImage("broken.png"), nullptr);
    // Sprites that held the old texture keep a valid picture.
    EXPECT_EQ(first->width(), 4);
}

TEST(TextureTest, OpacityFollowsEdits) {
    auto tex = Texture::fromImage(Image(2, 2, {5, 5, 5, 255}));
    EXPECT_TRUE(tex->isOpaque());
    tex->mutableImage().setPixel(1, 1, {0, 0, 0, 10});
    EXPECT_FALSE(tex->isOpaque());
    tex->replaceImage(Image(3, 3, {1, 1, 1, 255}));
    EXPECT_TRUE(tex->isOpaque());
    EXPECT_FALSE(Texture::fromImage(Image())->isOpaque());
}

} // namespace

namespace {

// Pictures no one shows are dropped oldest first down to the spare allowance;
// a picture still shown is never dropped, however old.
TEST(TextureCacheSpare, UnusedPicturesGoLeastRecentlyUsedFirst) {
    TextureCache cache;
    auto add = [&](const char* key) {
        cache.addTexture(key, Texture::fromImage(Image(16, 16), key));
    }; // 1 KiB each
    add("shown");
    add("old");
    add("middle");
    add("recent");
    const Texture::Ptr shown = cache.get("shown");
    cache.addTexture("middle", cache.get("middle")); // used again
    cache.addTexture("recent", cache.get("recent")); // used again, last
    EXPECT_EQ(cache.removeUnusedTextures(2048), 1u);
    EXPECT_EQ(cache.get("old"), nullptr);
    EXPECT_NE(cache.get("middle"), nullptr);
    EXPECT_NE(cache.get("recent"), nullptr);
    EXPECT_EQ(cache.removeUnusedTextures(1024), 1u);
    EXPECT_EQ(cache.get("middle"), nullptr) << "older than recent";
    EXPECT_EQ(cache.removeUnusedTextures(0), 1u);
    EXPECT_EQ(cache.get("shown"), shown);
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace
