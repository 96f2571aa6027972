// What a still screen costs: the settled map in the real window host (SDL's
// dummy video driver, as in the tests), the main thread's CPU over a few
// seconds of nobody touching it.
//   frame.idle.cpu.pct     the main thread's CPU, per cent of one core
//   frame.idle.ticks.per.s frames the game ran in that time
// SDL cannot wait for events on the dummy driver (it would poll every
// millisecond), so the resting host looks twenty times a second there; a real
// window's wait blocks, so the CPU figure is an upper bound.
#include "Bench.hpp"

#include "engine/core/Director.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Navigate.hpp"
#include "game/shell/Game_Application.hpp"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr double kSettle = 4.0;   // the map's scroll-in and fade are over
constexpr double kMeasure = 10.0; // seconds of the still map

// The launch, then straight to the map (its scroll-in only to the resting place).
class MapApp : public Game_Application {
public:
    bool applicationDidFinishLaunching() override {
        Game_Application::applicationDidFinishLaunching();
        CommanBridge::SetBoolUserDefault("IS_Scroll_First", true);
        prepareLevelMap();
        openLevelMap();
        return true;
    }
};

double threadCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::map<std::string, double> measureStillMap() {
    std::map<std::string, double> out;
    char pattern[] = "/tmp/schoolday-idle-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return out;
    const std::string dir = std::string(made) + "/";
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::HostOptions options;
    options.dataDir = dir;
    options.defaultAssetDir = SD_ASSET_BUILD_DIR;
    options.mute = true;
    options.rememberWindow = false;
    const std::vector<std::string> savedPaths = eng::Files::get().searchPaths();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool measuring = false, done = false;
    double wall0 = 0, cpu0 = 0;
    uint64_t frames0 = 0;
    // Asked by the host on the main thread every tick, and a few times a
    // second while it rests.
    options.raiseRequested = [&] {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        eng::Director& d = eng::Director::get();
        if (!measuring && t >= kSettle) {
            measuring = true;
            wall0 = t;
            cpu0 = threadCpuSeconds();
            frames0 = d.getFrameCount();
        } else if (measuring && !done && t >= kSettle + kMeasure) {
            done = true;
            const double wall = t - wall0;
            out["frame.idle.cpu.pct"] = 100.0 * (threadCpuSeconds() - cpu0) / wall;
            out["frame.idle.ticks.per.s"] = double(d.getFrameCount() - frames0) / wall;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return false;
    };
    if (eng::setUpServices(options, false)) {
        MapApp app;
        if (eng::runSdlHost(app, options) != 0) std::fprintf(stderr, "frame.idle: the window host failed\n");
    } else {
        std::fprintf(stderr, "frame.idle: the services did not start\n");
    }
    eng::tearDownServices();
    eng::Files::get().setSearchPaths(savedPaths);
    const std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "frame.idle: %s was left behind\n", dir.c_str());
    return out;
}

double figure(const char* name) {
    static const std::map<std::string, double> figures = measureStillMap();
    auto it = figures.find(name);
    if (it == figures.end()) {
        std::fprintf(stderr, "%s: not measured\n", name);
        return -1.0;
    }
    return it->second;
}

const bench::Registrar cpu(
    "frame.idle.cpu.pct", [] { return figure("frame.idle.cpu.pct"); }, 400);
const bench::Registrar ticks(
    "frame.idle.ticks.per.s", [] { return figure("frame.idle.ticks.per.s"); }, 401);

} // namespace
