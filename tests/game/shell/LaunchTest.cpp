// Launch, the size globals, the stored defaults and the sound switches.
#include "support/game/GameHarness.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Sound.hpp"
#include "game/shell/Game_Application.hpp"

#include <cmath>
#include <fstream>

namespace {

// Starts the game through the harness and checks what the launch leaves in the stored settings,
// the size globals and the audio engine. Most tests launch once, change stored values and
// relaunch, so the settings are the state carried from one launch to the next. A window size or a
// damaged settings file has to be in place before launchGame. The later tests work the music and
// sound switches, the background and foreground events and the native entry points, and read the
// volumes back.
class Launch : public sdtest::GameHarness {};

// Every key the first launch writes and the value it leaves.
void expectFirstLaunchDefaults(const char* when) {
    eng::Settings& s = eng::Settings::get();
    EXPECT_TRUE(s.getBool("isGameLaunchFirstTime")) << when;
    EXPECT_TRUE(s.getBool("isMusicOn")) << when;
    EXPECT_TRUE(s.getBool("isSoundOn")) << when;
    // The fallback differs from the expected value, here and for IS_Scroll_First, so a key that
    // was never written fails instead of passing by default.
    EXPECT_EQ(s.getInt("isReviewCancle", -1), 0) << when;
    EXPECT_FALSE(s.getBool("IS_Scroll_First", true)) << when;
    EXPECT_EQ(s.getInt("Which_Phase_Done_1"), 1) << when;
    for (int n = 2; n <= 12; ++n) {
        // A failed ASSERT leaves this helper alone; the calling test carries on with its next
        // line.
        ASSERT_TRUE(s.raw(CommanBridge::progressKey(n)).has_value()) << when << " key " << n;
        EXPECT_EQ(s.getInt(CommanBridge::progressKey(n), -1), 0) << when << " key " << n;
    }
}

TEST_F(Launch, FirstLaunchWritesTheDefaultsOnceAndTheSecondKeepsThem) {
    launchGame();
    expectFirstLaunchDefaults("first launch");
    EXPECT_EQ(sceneName(), "SplashScreen");

    // What the child changed must survive the next launch.
    setSettingInt("Which_Phase_Done_5", 1);
    setSettingBool("isMusicOn", false);
    relaunch();
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 1);
    EXPECT_FALSE(setting<bool>("isMusicOn"));
    // The global is checked apart from the stored key, since the launch has to carry the stored
    // value into it.
    EXPECT_FALSE(isMusicOn);
    EXPECT_EQ(setting<int>("Which_Phase_Done_1"), 1);

    // And a launch after an untouched first one leaves everything as it was.
    setSettingInt("Which_Phase_Done_5", 0);
    // With both changed values put back by hand, the settings match those of a first launch, so
    // the full check can be used again after the relaunch.
    setSettingBool("isMusicOn", true);
    relaunch();
    expectFirstLaunchDefaults("second launch");
}

// A window of w by h with the values expected from it: screen for screenSize and view for
// ViewResolutionSize.
struct WindowCase {
    float w, h;
    eng::Size screen;
    eng::Size view;
};

class LaunchWindow : public sdtest::GameHarness, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LaunchWindow, SizeGlobalsFollowTheWindow) {
    const WindowCase& c = GetParam();
    // Must come before launchGame, because the size globals are worked out from the window during
    // the launch.
    options().windowSize = {c.w, c.h};
    launchGame();
    EXPECT_EQ(CurscreenSize, eng::Size(c.w, c.h));
    EXPECT_EQ(deviceResolutionSize, eng::Size(c.w, c.h));
    // This scale is 1.775 for every window, while deviceResolutionScale follows the window: 2400
    // by 1080 gives about 2.22.
    EXPECT_FLOAT_EQ(designResolutionScale, 1136.f / 640.f);
    EXPECT_FLOAT_EQ(deviceResolutionScale, c.w / c.h);
    EXPECT_EQ(screenSize, c.screen);
    // The expected view may come from a float division, so it is compared with a small tolerance
    // and not exactly.
    EXPECT_NEAR(ViewResolutionSize.width, c.view.width, 0.01f);
    EXPECT_NEAR(ViewResolutionSize.height, c.view.height, 0.01f);
    // The director keeps the landscape design size even for the portrait window, where screenSize
    // turns to 640 by 1136.
    EXPECT_EQ(eng::Director::get().getWinSize(), eng::Size(1136, 640));
}

// A window wider than the design keeps the height of 640 and widens the view: 640 * 2400 / 1080 is
// about 1422. A narrower one keeps the width of 1136 and grows in height: 1136 * 768 / 1024 is
// 852, and the portrait window gives about 2016.
INSTANTIATE_TEST_SUITE_P(
    Windows, LaunchWindow,
    ::testing::Values(WindowCase{1136, 640, {1136, 640}, {1136, 640}},                   // the design ratio
                      WindowCase{2272, 1280, {1136, 640}, {1136, 640}},                  // same ratio, bigger
                      WindowCase{2400, 1080, {1136, 640}, {640.f * 2400 / 1080, 640}},   // long phone
                      WindowCase{1024, 768, {1136, 640}, {1136, 1136.f * 768 / 1024}},   // tablet
                      WindowCase{640, 1136, {640, 1136}, {1136, 1136.f * 1136 / 640}})); // portrait

struct ReviewCase {
    int stored, afterLaunch;
};

class LaunchReview : public sdtest::GameHarness, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(LaunchReview, RatingStateTwoIsResetAndOthersKept) {
    launchGame();
    // Stored between the two launches, because the first launch writes its own 0 under this key.
    setSettingInt("isReviewCancle", GetParam().stored);
    relaunch();
    EXPECT_EQ(setting<int>("isReviewCancle"), GetParam().afterLaunch);
}

INSTANTIATE_TEST_SUITE_P(States, LaunchReview,
                         ::testing::Values(ReviewCase{2, 0}, ReviewCase{1, 1}, ReviewCase{0, 0}));

TEST_F(Launch, AdScaleRatioIsOneAfterEveryLaunch) {
    launchGame();
    EXPECT_FLOAT_EQ(setting<float>("AdScaleRatio"), 1.f);
    // Unlike the switches and the phase keys, this value does not survive: the relaunch puts 1
    // over the 0.85.
    setSettingFloat("AdScaleRatio", 0.85f);
    relaunch();
    EXPECT_FLOAT_EQ(setting<float>("AdScaleRatio"), 1.f);
}

TEST_F(Launch, StoredSwitchesSetTheVolumes) {
    launchGame();
    eng::AudioEngine& audio = eng::AudioEngine::get();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);

    // Both stored switches go off before the relaunch, so the zero volumes below can come from
    // nothing but the launch reading them.
    setSettingBool("isMusicOn", false);
    setSettingBool("isSoundOn", false);
    relaunch();
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getEffectsVolume(), 0.f);
}

TEST_F(Launch, BackgroundSilencesAndForegroundRestoresOnlyWithMusicOn) {
    launchGame();
    eng::AudioEngine& audio = eng::AudioEngine::get();
    // The two switches as set before the game goes to the background, and the volumes expected
    // once it is back. The music switch alone decides both volumes.
    struct Case {
        bool music, sound;
        float musicAfter, effectsAfter;
    } cases[] = {
        {true, true, 0.1f, 1.0f}, // effects come back louder than the switch sets them
        {true, false, 0.1f, 1.0f},
        {false, true, 0.f, 0.f}, // silent until the sound switch is set again
    };
    for (const Case& c : cases) {
        // Setting both switches again gives each case its own start, whatever volumes the case
        // before it left.
        setMusicStatus(c.music ? 1.f : 0.f);
        setSoundStatus(c.sound ? 1.f : 0.f);
        enterBackground();
        EXPECT_FALSE(eng::Director::get().isAnimating());
        EXPECT_TRUE(audio.isPaused()); // the tune waits where it was
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.f);
        enterForeground();
        EXPECT_TRUE(eng::Director::get().isAnimating());
        // The pause is lifted even with music off; there the zero volume keeps the tune silent.
        EXPECT_FALSE(audio.isPaused());
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.musicAfter) << c.music << c.sound;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.effectsAfter) << c.music << c.sound;
    }
    // The last case left the effects at 0 with the sound switch on. Setting the switch again
    // brings its own level of 0.5, not the 1.0 of a return to the foreground.
    setSoundStatus(1.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
}

TEST_F(Launch, NativeEntryPoints) {
    launchGame();
    eng::AudioEngine& audio = eng::AudioEngine::get();
    Game_Application::volumeOff();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.f);
    // Gives the same volumes as a return to the foreground with music on: 0.1 for music and 1 for
    // effects.
    Game_Application::volumeOn();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);

    setMusicStatus(0.f);
    Game_Application::volumeOff();
    Game_Application::volumeOn(); // music off: nothing changes
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.f);

    // Share ended arrives through the platform's report as well as directly.
    isShareRunning = true;
    Game_Application::shareEnded();
    EXPECT_FALSE(isShareRunning);
    // Raised again so that the second path has to clear the flag itself.
    isShareRunning = true;
    // Stops the test here if no handler was installed, before the next line would call an empty
    // one.
    ASSERT_TRUE(eng::Platform::get().onShareEnded);
    eng::Platform::get().onShareEnded();
    EXPECT_FALSE(isShareRunning);
}

TEST_F(Launch, CorruptSettingsFileStartsFromTheDefaults) {
    {
        // The enclosing block closes the stream, so the bytes are on disk before the launch reads
        // the file.
        std::ofstream bad(std::string(options().dataDir) + "/settings.txt", std::ios::binary);
        bad << "\x01\x02 not a settings file \xff\n\tint\t\t";
    }
    launchGame();
    expectFirstLaunchDefaults("after a corrupt file");
    // Runs on past the splash screen to show that the game still reaches the title, not just that
    // the defaults are right.
    step(3.2f);
    EXPECT_EQ(sceneName(), "Main_Scrren");
}

} // namespace
