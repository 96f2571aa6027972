#pragma once
// The application object the host drives: launch, background, foreground, and
// the three native entry points the platform application calls.
#include "engine/core/Math.hpp"
#include "engine/host/Application.hpp"

class Game_Application : public eng::Application {
public:
    Game_Application();
    ~Game_Application() override; // shuts the sound engine down

    // The launch sequence; runs the splash. Always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Native entry points the platform side calls.
    static void volumeOff();
    static void volumeOn();
    static void shareEnded();

    // Music 0.1 / 0 and effects 0.5 / 0; both switches are stored.
    static void setMusicStatus(float on);
    static void setSoundStatus(float on);

    // The grown-ups' corner's volumes (0..1, stored; 1 when never set) scale
    // the levels below.
    static constexpr const char* kMusicVolumeKey = "Music_Volume";
    static constexpr const char* kEffectsVolumeKey = "Effects_Volume";
    static float musicVolume();
    static float effectsVolume();
    static void setVolumes(float music, float effects);
    static float musicLevel();
    static float effectsLevel(float base);

    static constexpr float kMusicVolume = 0.1f;
    static constexpr float kEffectsVolume = 0.5f;
    static constexpr float kForegroundEffectsVolume = 1.0f;

    // Launch steps, also used by tests that start a scene without the splash.
    // Derives the size globals from a window of `framePixels` (steps 1..5).
    static void adaptScreen(eng::Size framePixels);
    // Writes the first-launch defaults when "isGameLaunchFirstTime" is false.
    // Returns whether it did.
    static bool writeFirstLaunchDefaults();
    // "AdScaleRatio" = 1, the review reset, and the stored switches applied.
    static void applyStoredSettings();
};
