#pragma once
// The application object the host drives: launch, background, foreground.
#include "engine/host/Application.hpp"

class Game_Application : public eng::Application {
public:
    Game_Application();
    ~Game_Application() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Native entry points the platform side calls.
    static void volumeOff();
    static void volumeOn();
    static void shareEnded();

    static void setMusicStatus(float on);
    static void setSoundStatus(float on);
};
