#include "engine/render/TextureCache.hpp"
#include "engine/platform/Files.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <filesystem>
#include <sys/stat.h>
#include <thread>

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

// Pictures decoded ahead on the loader thread: whatever the loader has done
// by the time a scene asks, the scene gets and logs what decoding in place
// gives, and the lines come from the main thread.
class PreloadTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        ASSERT_TRUE(Image(5, 2, {255, 0, 0, 128}).savePng(dir / "View_3_red.png"));
        ASSERT_TRUE(Image(7, 9, {0, 255, 0, 255}).savePng(dir / "View_3_green.png"));
        std::string png;
        ASSERT_TRUE(Files::readFile(dir / "View_3_green.png", png));
        dir.write("View_3_cut.png", png.substr(0, png.size() / 2)); // written half-way
        dir.write("View_3_broken.png", "\x89PNG but not really");
        ASSERT_TRUE(Image(3, 3, {0, 0, 255, 255}).savePng(dir / "View_4_blue.png"));
    }

    struct Seen {
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> log;
    };
    // Asks for the scene's pictures as its init would.
    static Seen ask(TextureCache& c) {
        sdtest::LogCapture log;
        Seen s;
        for (const char* name : {"View_3_red.png", "View_3_cut.png", "View_3_broken.png", "View_3_green.png",
                                 "View_3_red.png"}) {
            const Texture::Ptr t = c.addImage(name);
            s.sizes.emplace_back(t ? t->width() : 0, t ? t->height() : 0);
        }
        s.log = log.lines();
        return s;
    }
};

TEST_F(PreloadTest, TheSceneGetsAndLogsWhatDecodingInPlaceGives) {
    const Seen inPlace = ask(cache);
    ASSERT_EQ(inPlace.log.size(), 2u); // cut and broken: one line each
    EXPECT_EQ(inPlace.sizes[0], std::make_pair(5, 2));
    EXPECT_EQ(inPlace.sizes[3], std::make_pair(7, 9));

    // The loader finished, or is anywhere in its queue when the scene asks.
    for (const bool waitForLoader : {true, false}) {
        SCOPED_TRACE(waitForLoader ? "loader done" : "loader racing the scene");
        TextureCache ahead;
        const std::string gone = std::string("View_3_gone_") + (waitForLoader ? "1" : "2") + ".png";
        dir.write(gone, "soon deleted");
        ahead.preloadPrefixes({"View_3_"});
        std::filesystem::remove(dir / gone); // gone before anyone asks
        if (waitForLoader) {
            ahead.loader().finish();
            EXPECT_EQ(ahead.size(), 0u); // decoded, but nothing in the cache until asked
        }
        const Seen seen = ask(ahead);
        EXPECT_EQ(seen.sizes, inPlace.sizes);
        EXPECT_EQ(seen.log, inPlace.log);
        sdtest::LogCapture log;
        EXPECT_EQ(ahead.addImage(gone), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("missing asset \"" + gone + "\""), std::string::npos);
        EXPECT_EQ(ahead.get("View_3_green.png")->image().pixel(3, 4), (Color4B{0, 255, 0, 255}));
        EXPECT_EQ(ahead.loader().readyCount(), 0u);
    }
}

TEST_F(PreloadTest, LinesOfTheLoaderAreLoggedOnTheMainThreadWhenAskedFor) {
    std::vector<std::thread::id> from;
    sdtest::LogCapture log([&](LogKind, const std::string&) { from.push_back(std::this_thread::get_id()); });
    cache.preloadPrefixes({"View_3_broken"});
    cache.loader().finish();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(cache.addImage("View_3_broken.png"), nullptr);
    EXPECT_EQ(cache.addImage("View_3_broken.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("View_3_broken.png"), std::string::npos);
    EXPECT_EQ(from, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(PreloadTest, ASceneChangeBeforeTheLoadEndsForgetsTheOldScene) {
    // Without a loader thread (the browser build) nothing is decoded ahead to count.
    if (!PictureLoader::kThreaded) GTEST_SKIP() << "no loader thread in this build";
    cache.preloadPrefixes({"View_3_"});
    cache.preloadPrefixes({"View_4_"}); // the child went elsewhere at once
    cache.loader().finish();
    EXPECT_EQ(cache.loader().readyCount(), 1u);
    EXPECT_EQ(cache.loader().readyBytes(), 3u * 3u * 4u);
    // The old scene's pictures still come, decoded in place.
    ASSERT_NE(cache.addImage("View_3_red.png"), nullptr);
    ASSERT_NE(cache.addImage("View_4_blue.png"), nullptr);
    EXPECT_EQ(cache.loader().readyCount(), 0u);
    // Cached pictures are not decoded again.
    cache.preloadPrefixes({"View_3_red", "View_4_"});
    cache.loader().finish();
    EXPECT_EQ(cache.loader().readyCount(), 0u);
}

TEST_F(PreloadTest, APipeOrAPurgeNeverHangsTheLoader) {
    const std::string pipe = dir / "View_3_pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    sdtest::LogCapture log;
    cache.preloadPrefixes({"View_3_"});
    cache.removeAllTextures(); // waits for the picture being decoded, forgets the rest
    EXPECT_EQ(cache.loader().readyCount(), 0u);
    cache.preloadPrefixes({"View_3_pipe"});
    cache.loader().finish();
    EXPECT_EQ(cache.addImage("View_3_pipe.png"), nullptr);
    EXPECT_EQ(log.count("View_3_pipe.png"), 1u);
}
