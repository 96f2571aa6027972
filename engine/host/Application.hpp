#pragma once
// What a host drives: the game's application object.
namespace eng {

class Application {
public:
    virtual ~Application() = default;
    // The host has set up the director and the services; run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
