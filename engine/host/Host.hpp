#pragma once
// Hosts own the frame loop: the SDL window host for people, the headless host
// with its virtual clock for tests and automation.
#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Application;

struct HostOptions {
    std::vector<std::string> assetDirs;   // override folders, searched first
    std::string defaultAssetDir;          // the default pack
    std::string dataDir;                  // writable dir ("" = XDG default)
    std::optional<uint32_t> seed;         // headless: fixes random and clock
    bool fullscreen = false;
    Size windowSize{1136, 640};
    Size designSize{1136, 640};
};

// Sets up the process-wide services (files, settings, audio, platform,
// random, director) for a host. Returns false with a log line on failure.
bool setUpServices(const HostOptions& options, bool headless);
void tearDownServices();

class HeadlessHost {
public:
    static constexpr float kFrame = 1.f / 60.f;
    explicit HeadlessHost(const HostOptions& options);
    ~HeadlessHost();

    // Launches the application (services must be set up).
    bool launch(Application& app);
    // Advances whole 1/60 s frames covering `seconds` (at least one frame when > 0).
    void step(float seconds);
    void frame();
    double time() const { return m_time; }
    // Touch 0 in design coordinates.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void tap(Vec2 p);
    void drag(Vec2 from, Vec2 to, float seconds);
    void backKey();
    // Renders the running scene now (the headless host draws only on demand).
    const Image& screenshot();
    void enterBackground();
    void enterForeground();

private:
    Application* m_app = nullptr;
    double m_time = 0;
    Image m_frame;
};

// Desktop window; returns the process exit code.
int runSdlHost(Application& app, const HostOptions& options);

} // namespace eng
