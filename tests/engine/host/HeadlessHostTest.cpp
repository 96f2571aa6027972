/*
 * Drives an engine host without a window and checks what comes out: frames counted, touches
 * delivered, pictures drawn and files left behind. Tests on HostTest find the services up and a
 * ProbeApp launched, and read the results from the app's counters and touch strings. The plain
 * tests bring the services up with options of their own and must take them down again, because
 * Director, Files and Settings are reached as shared instances. Where such a test makes a host,
 * the host has to be gone before the services are.
 */
#include "HostFixture.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/TextureCache.hpp"
#include "support/engine/LogCapture.hpp"

#include <filesystem>

using sdtest::HostTest;
using Touches = std::vector<std::string>;

TEST_F(HostTest, TimeMovesInWholeFramesOfASixtiethOfASecond) {
    struct Case {
        float step;
        uint64_t frames;
    };
    // A part frame counts as a whole one: 0.02 s is 1.2 frames and gives 2. The float nearest 1/60
    // lies slightly above it, so a bare ceiling would make 2 of the third case; the step has to
    // allow for that rounding. Zero, negative and NaN steps run no frame.
    const Case cases[] = {{1.f, 60},  {0.5f, 30}, {1.f / 60.f, 1}, {0.001f, 1},
                          {0.02f, 2}, {0.f, 0},   {-1.f, 0},       {NAN, 0}};
    auto& d = eng::Director::get();
    for (const Case& c : cases) {
        uint64_t before = d.getFrameCount();
        double t = host->time();
        host->step(c.step);
        EXPECT_EQ(d.getFrameCount() - before, c.frames) << c.step;
        EXPECT_NEAR(host->time() - t, double(c.frames) / 60.0, 1e-9) << c.step;
    }
    // Summed in frames, the clock never drifts.
    host->step(3600.f);
    // An hour is 216000 frames. The remainder must be exactly zero, which a clock adding a rounded
    // sixtieth at a time could not promise.
    EXPECT_EQ(std::fmod(host->time() * 60.0, 1.0), 0.0);
}

TEST_F(HostTest, TouchesReachTheSceneInDesignCoordinates) {
    auto& seen = app.layer->touches;
    host->tap({100, 200});
    EXPECT_EQ(seen, (Touches{"began 100 200", "ended 100 200"}));

    seen.clear();
    // 120 / 3 and 60 / 3 make each move 40 by 20, and the last one lands on the end point before
    // the finger lifts.
    host->drag({0, 0}, {120, 60}, 0.05f); // three frames of moves
    EXPECT_EQ(seen, (Touches{"began 0 0", "moved 40 20", "moved 80 40", "moved 120 60", "ended 120 60"}));

    // A move or up without a down is nothing; a second down lifts the first.
    seen.clear();
    host->touchMove({5, 5});
    host->touchUp({5, 5});
    // Running a frame gives anything wrongly queued the chance to arrive before the list is
    // checked.
    host->frame();
    EXPECT_TRUE(seen.empty());
    host->touchDown({1, 1});
    // The finger from (1, 1) is still down here. Its end is reported at its own last place, not at
    // the new one, and comes before the new touch begins.
    host->touchDown({2, 2});
    host->frame();
    host->touchUp({3, 3});
    host->frame();
    EXPECT_EQ(seen, (Touches{"began 1 1", "ended 1 1", "began 2 2", "ended 3 3"}));
    EXPECT_FALSE(host->isTouchDown());
}

TEST_F(HostTest, BackKeyIsPressedAndReleased) {
    // One call is a whole press and release. The probe counts releases, so two calls make 2
    // without the test running a frame in between.
    host->backKey();
    host->backKey();
    EXPECT_EQ(app.layer->backs, 2);
}

TEST_F(HostTest, BackgroundStopsTheFrameLoopUntilForeground) {
    auto& d = eng::Director::get();
    host->enterBackground();
    // Repeated calls must not reach the application again, so the counter stays at 1; the same
    // holds for the foreground below.
    host->enterBackground();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_FALSE(d.isAnimating());
    uint64_t frames = d.getFrameCount();
    // This tap must be dropped, not held back: the list is checked again after 30 frames in the
    // foreground, when a queued tap would have shown up.
    host->tap({10, 10});
    host->step(1.f);
    EXPECT_EQ(d.getFrameCount(), frames);
    host->enterForeground();
    host->enterForeground();
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_TRUE(d.isAnimating());
    host->step(0.5f);
    EXPECT_EQ(d.getFrameCount(), frames + 30);
    // Nothing done while away is delivered afterwards.
    EXPECT_TRUE(app.layer->touches.empty());
}

TEST_F(HostTest, PlatformRepliesArriveOnTheNextFrame) {
    int ended = 0;
    eng::Platform::get().onShareEnded = [&] { ++ended; };
    eng::Platform::get().call("sharePhoto", eng::Files::get().writablePath() + "Saved_Image.png");
    // The reply must not come from inside call() itself, so a caller can finish its own work
    // before the callback runs.
    EXPECT_EQ(ended, 0);
    host->frame();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(eng::Platform::get().takeCalls().size(), 1u);
}

TEST_F(HostTest, ScreenshotIsTheFrameSize) {
    const eng::Image& img = host->screenshot();
    EXPECT_EQ(img.width(), 1136);
    EXPECT_EQ(img.height(), 640);
}

TEST(HostScreen, DrawsAtTheDesignSizeWhateverTheWindow) {
    sdtest::TempDir dir;
    eng::HostOptions options;
    options.dataDir = dir.path();
    options.windowSize = {1920, 1080};
    ASSERT_TRUE(eng::setUpServices(options, true));
    {
        // The inner block ends the host first and then the app, as locals go in reverse order, and
        // both before the services are torn down below.
        sdtest::ProbeApp app;
        eng::HeadlessHost host(options);
        ASSERT_TRUE(host.launch(app));
        host.frame();
        const eng::Image& img = host.screenshot();
        EXPECT_EQ(img.width(), 1136);
        EXPECT_EQ(img.height(), 640);
        // The first frame has painted the scene. Nothing changes before this one, so it must find
        // nothing to paint again.
        host.frame();
        host.screenshot();
        EXPECT_EQ(host.screen()->paintedPixels(), 0) << "a still frame paints nothing";
    }
    eng::tearDownServices();
}

TEST_F(HostTest, PicturesOnlyALeftSceneUsedAreDroppedOnceItsFadeIsOver) {
    // The fixture named this folder in its asset options, so the sprites below can ask for their
    // pictures by bare name.
    std::filesystem::create_directories(dir / "assets");
    for (const char* name : {"left.png", "next.png", "kept.png"})
        ASSERT_TRUE(
            eng::Image(8, 8, eng::Color4B(200, 10, 10, 255)).savePng(dir / (std::string("assets/") + name)));
    eng::TextureCache& cache = eng::TextureCache::shared();
    // With no spare allowance, an unused picture has nothing to keep it in the cache, so what
    // stays depends on who still uses it.
    cache.setSpareBytes(0);
    app.layer->addChild(eng::Sprite::create("left.png"));
    // Held outside the scene graph: stays.
    const eng::Texture::Ptr held = cache.addImage("kept.png");
    host->step(0.1f);
    auto next = eng::Scene::create();
    next->addChild(eng::Sprite::create("next.png"));
    eng::Director::get().replaceSceneWithFade(next, 0.5f);
    // The app's own pointer would keep the old layer, its sprite and so left.png in use after the
    // scene is gone.
    app.layer.reset();
    // This is 0.3 s into a fade of 0.5 s; the next step takes it to 0.8 s, past the end.
    host->step(0.3f);
    EXPECT_NE(cache.get("left.png"), nullptr) << "still shown while the fade runs";
    host->step(0.5f);
    EXPECT_EQ(cache.get("left.png"), nullptr);
    EXPECT_NE(cache.get("next.png"), nullptr);
    EXPECT_EQ(cache.get("kept.png"), held);
}

TEST(HostServices, StartUpGoesOnOverACorruptSettingsFile) {
    sdtest::TempDir dir;
    dir.write("data/settings.txt", "\x01\x02 this is not a settings file");
    eng::HostOptions options;
    options.dataDir = dir / "data";
    sdtest::LogCapture log;
    ASSERT_TRUE(eng::setUpServices(options, true));
    EXPECT_EQ(eng::Files::get().writablePath(), dir / "data/");
    EXPECT_EQ(eng::Settings::get().path(), dir / "data/settings.txt");
    EXPECT_TRUE(eng::Settings::get().values().empty());
    EXPECT_EQ(log.count("settings.txt"), 1u);
    bool movedAside = false;
    // rfind from position 0 compares the start of the name alone, so whatever follows the prefix
    // does not matter.
    for (auto& e : std::filesystem::directory_iterator(dir / "data"))
        movedAside |= e.path().filename().string().rfind("settings.txt.bad-", 0) == 0;
    EXPECT_TRUE(movedAside);
    // The first-launch defaults then land in a fresh file.
    eng::Settings::get().setBool("isGameLaunchFirstTime", true);
    EXPECT_TRUE(eng::Settings::get().flush());
    EXPECT_TRUE(eng::AudioEngine::get().deviceOpen()); // SDL's dummy driver
    EXPECT_EQ(eng::Director::get().getWinSize(), eng::Size(1136, 640));
    eng::tearDownServices();
    EXPECT_FALSE(eng::Director::exists());
    // A new Settings object reads the file after the services are gone, which proves the value
    // reached the disk and was not just remembered.
    EXPECT_TRUE(eng::Settings(dir / "data/settings.txt").getBool("isGameLaunchFirstTime"));
}

TEST(HostServices, ASeedFixesRandomDrawsAndTheClock) {
    sdtest::TempDir dir;
    eng::HostOptions options;
    options.dataDir = dir.path();
    options.seed = 1234;
    // Each call starts and stops the services, so the seed is applied afresh and the second list
    // cannot simply carry on from the first.
    auto draws = [&] {
        EXPECT_TRUE(eng::setUpServices(options, true));
        std::vector<int64_t> v{eng::currentTimeSeconds(), eng::randValue()};
        for (int i = 0; i < 5; ++i) v.push_back(eng::Random::shared().randomInt(0, 1000000));
        eng::tearDownServices();
        return v;
    };
    auto first = draws();
    EXPECT_EQ(first, draws());
    // The seed is also the time the clock starts from, so this entry alone already tells seed 1234
    // from 1235.
    EXPECT_EQ(first[0], 1234);
    options.seed = 1235;
    EXPECT_NE(first, draws());
}

TEST(HostServices, OverrideFoldersComeBeforeTheDefaultPack) {
    sdtest::TempDir dir;
    eng::HostOptions options;
    options.dataDir = dir / "data";
    options.assetDirs = {dir / "mine"};
    options.defaultAssetDir = dir / "pack";
    // The test makes this folder but not "mine" or "pack", and still expects those two in the
    // list.
    std::filesystem::create_directories(dir / "data/assets");
    ASSERT_TRUE(eng::setUpServices(options, true));
    EXPECT_EQ(eng::Files::get().searchPaths(),
              (std::vector<std::string>{dir / "mine", dir / "data/assets", dir / "pack"}));
    eng::tearDownServices();
}
