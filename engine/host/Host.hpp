#pragma once
// Hosts own the frame loop: the SDL window host for people, the headless host
// with its virtual clock for tests and automation.
#include "engine/core/Math.hpp"
#include "engine/host/HostInput.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Screen.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Application;

struct HostOptions {
    std::vector<std::string> assetDirs; // override folders, searched first
    std::string defaultAssetDir;        // the default pack
    std::string dataDir;                // writable dir ("" = XDG default)
    std::optional<uint32_t> seed;       // headless: fixes random and clock
    bool fullscreen = false;            // --fullscreen: over the remembered state
    bool windowed = false;              // --windowed: the same, the other way
    bool mute = false;                  // silent this run; the stored switches are not touched
    bool rememberWindow = true;         // the window host restores and keeps size, place, fullscreen
    // Asked every frame by the window host: true brings the window to the front
    // (a second start of the game on the same data folder).
    std::function<bool()> raiseRequested;
    Size windowSize{1136, 640};
    Size designSize{1136, 640};
};

// Sets up the process-wide services (files, settings, audio, platform,
// random, director) for a host. Returns false with a log line on failure.
// Headless runs use SDL's dummy video and audio drivers.
bool setUpServices(const HostOptions& options, bool headless);
void tearDownServices();

class HeadlessHost {
public:
    static constexpr float kFrame = 1.f / 60.f;
    explicit HeadlessHost(const HostOptions& options);
    ~HeadlessHost();

    // Launches the application (services must be set up).
    bool launch(Application& app);
    Application* application() const { return m_app; }
    // Advances whole 1/60 s frames covering `seconds` (at least one frame when > 0).
    void step(float seconds);
    void frame();
    // Rests like the window host (default off: every frame ticks): while the
    // game is still, frames pass on the virtual clock without a tick until
    // its next timer or input, and the next tick gets the time gone. For
    // tests that a rest changes nothing the player sees.
    void setResting(bool on) { m_resting = on; }
    // Resting, hands the game the time it rested through, so that code run
    // between frames (a test poking the game) starts from the present;
    // step() ends with it.
    void catchUp();
    // Frames run so far, and those in which the game really ticked.
    uint64_t frameCount() const { return m_frames; }
    uint64_t ticks() const { return m_ticks; }
    // Called after every frame (tests that watch each frame).
    void setFrameObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    double time() const { return m_time; }
    // Touch 0 in design coordinates. These queue the event for the next
    // frame; tap, drag and backKey also run the frames that deliver them.
    // A second down first lifts the touch; move and up without a down are ignored.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    bool isTouchDown() const { return m_input.isMouseDown(); }
    // Down, one frame, up, one frame.
    void tap(Vec2 p);
    // Down, one frame, then a move every frame for `seconds` along the line, up, one frame.
    void drag(Vec2 from, Vec2 to, float seconds);
    void backKey();
    // Renders the running scene now (the headless host draws only on demand),
    // at the design size.
    const Image& screenshot();
    // The back buffer behind screenshot() (null before the first).
    const Screen* screen() const { return m_screen.get(); }
    // The host tells the application and stops (starts) the frame loop;
    // a repeated call does nothing.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_input.inBackground(); }

private:
    Application* m_app = nullptr;
    double m_time = 0;
    uint64_t m_frames = 0;
    uint64_t m_ticks = 0;
    bool m_resting = false;
    double m_rest = 0;  // how long the game may go untouched since its last tick
    double m_still = 0; // virtual seconds since then
    HostInput m_input;  // touch 0 is the mouse's
    std::unique_ptr<Screen> m_screen;
    std::function<void()> m_observer;
};

// Desktop window; returns the process exit code.
int runSdlHost(Application& app, const HostOptions& options);

// Browser page (emscripten builds only): starts the page's frame loop and
// returns at once; false with a log line when the game did not start. With
// `automation`, the page's function drives a headless host instead.
bool startWebHost(Application& app, const HostOptions& options, bool automation);

} // namespace eng
