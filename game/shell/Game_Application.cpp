#include "game/shell/Game_Application.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Sound.hpp"
#include "game/services/GameLanguage.hpp"
#include "game/services/ParentalGate.hpp"
#include "game/shell/SplashScreen.hpp"

namespace {

constexpr eng::Size kDesign{1136.f, 640.f};

} // namespace

Game_Application::Game_Application() = default;

Game_Application::~Game_Application() {
    // Only when the services still exist: never start an audio engine to end it.
    if (eng::Director::exists()) eng::AudioEngine::get().end();
}

void Game_Application::adaptScreen(eng::Size windowPixels) {
    float w = windowPixels.width, h = windowPixels.height;
    if (!(w > 0.f && h > 0.f)) {
        eng::logWarning("window reports " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels; laying out for 1136 x 640");
        w = kDesign.width;
        h = kDesign.height;
    }
    CurscreenSize = {w, h};
    deviceResolutionSize = {w, h};
    designResolutionScale = kDesign.width / kDesign.height;
    deviceResolutionScale = w / h;

    // Stretch along the axis where the window has more room than the design.
    ViewResolutionSize = kDesign;
    if (designResolutionScale >= deviceResolutionScale)
        ViewResolutionSize.height = kDesign.width / w * h;
    else
        ViewResolutionSize.width = kDesign.height / h * w;

    screenSize = w < h ? eng::Size{640.f, 1136.f} : kDesign;
    if (eng::Director::exists()) {
        eng::Director& director = eng::Director::get();
        director.setAnimationInterval(1.f / 60.f);
        // Fills the whole window; the aspect is not kept.
        director.setDesignResolutionSize(kDesign);
    }
}

bool Game_Application::writeFirstLaunchDefaults() {
    if (CommanBridge::GetBoolUserDefault("isGameLaunchFirstTime")) return false;
    CommanBridge::SetBoolUserDefault("isGameLaunchFirstTime", true);
    CommanBridge::SetBoolUserDefault("isMusicOn", true);
    CommanBridge::SetBoolUserDefault("isSoundOn", true);
    CommanBridge::SetIntUserDefault("isReviewCancle", 0);
    for (int n = 1; n <= 12; ++n) CommanBridge::SetPhaseProgress(n, 0);
    CommanBridge::SetBoolUserDefault("IS_Scroll_First", false);
    CommanBridge::SetPhaseProgress(1, 1);
    return true;
}

void Game_Application::applyStoredSettings() {
    if (CommanBridge::GetIntUserDefault("isReviewCancle") == 2)
        CommanBridge::SetIntUserDefault("isReviewCancle", 0);
    isMusicOn = CommanBridge::GetBoolUserDefault("isMusicOn");
    setMusicStatus(isMusicOn ? 1.f : 0.f);
    isSoundOn = CommanBridge::GetBoolUserDefault("isSoundOn");
    setSoundStatus(isSoundOn ? 1.f : 0.f);
}

bool Game_Application::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::get();
    adaptScreen(director.getFrameSize());
    // Content scale 1: pictures are drawn at their pixel size in design points.
    CommanBridge::SetFloatUserDefault("AdScaleRatio", 1.f);
    writeFirstLaunchDefaults();
    applyStoredSettings();
    startGameLanguage();
    eng::Platform::get().onShareEnded = [] { CommanBridge::shareDone(); };
    // Where calls really leave the game, a grown-up lets them.
    if (eng::Platform::get().reachesOutside()) eng::Platform::get().setGate(ParentalGate::platformGate());
    director.runWithScene(SplashScreen::createScene());
    return true;
}

void Game_Application::applicationDidEnterBackground() {
    eng::Director::get().stopAnimation();
    eng::AudioEngine& audio = eng::AudioEngine::get();
    // Paused, not only silenced: the tune carries on where it was, not further on.
    audio.pauseAll();
    audio.setBackgroundMusicVolume(0.f);
    audio.setEffectsVolume(0.f);
}

void Game_Application::applicationWillEnterForeground() {
    eng::Director::get().startAnimation();
    eng::AudioEngine::get().resumeAll();
    // With music off nothing is touched, so effects stay silent until the
    // sound switch is set again.
    if (isMusicOn) {
        eng::AudioEngine& audio = eng::AudioEngine::get();
        audio.setBackgroundMusicVolume(musicLevel());
        audio.setEffectsVolume(effectsLevel(kForegroundEffectsVolume));
    }
}

void Game_Application::volumeOff() {
    eng::AudioEngine& audio = eng::AudioEngine::get();
    audio.setBackgroundMusicVolume(0.f);
    audio.setEffectsVolume(0.f);
}

void Game_Application::volumeOn() {
    if (!isMusicOn) return;
    eng::AudioEngine& audio = eng::AudioEngine::get();
    audio.setBackgroundMusicVolume(musicLevel());
    audio.setEffectsVolume(effectsLevel(kForegroundEffectsVolume));
}

void Game_Application::shareEnded() {
    CommanBridge::shareDone();
}
