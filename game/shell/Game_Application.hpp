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

    // Launch steps, also used by tests that start a scene without the splash.
    // Derives the size globals from a window of `windowPixels` (steps 1..5).
    static void adaptScreen(eng::Size windowPixels);
    // Writes the first-launch defaults when "isGameLaunchFirstTime" is false.
    // Returns whether it did.
    static bool writeFirstLaunchDefaults();
    // "AdScaleRatio" = 1, the review reset, and the stored switches applied.
    static void applyStoredSettings();
};
