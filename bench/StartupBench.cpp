// Whole-program figures: start-up to the first splash frame, and the memory
// high-water mark with the default pack's pictures loaded.
#include "Bench.hpp"

#include "engine/core/Director.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/shell/Game_Application.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fresh data folder for the runs, removed afterwards.
struct ScratchDir {
    ScratchDir() {
        std::string pattern = "/tmp/schoolday-bench-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) path = std::string(made) + "/";
    }
    ~ScratchDir() {
        if (path.empty()) return;
        std::remove((path + "settings.txt").c_str());
        std::remove((path + "settings.txt.part").c_str());
        ::rmdir(path.c_str());
    }
    std::string path;
};

// In process: the services set up for a headless run, the application
// launched, its first frame stepped and drawn. What the process does before
// main() (loading and linking the program, a few milliseconds) is not in it.
// The first run is a first launch (defaults written); the median is not.
double splashStartup() {
    ScratchDir data;
    if (data.path.empty()) {
        std::fprintf(stderr, "startup.splash.ms: no scratch folder for the settings\n");
        return -1.0;
    }
    const std::vector<std::string> savedPaths = eng::Files::get().searchPaths();
    eng::HostOptions options;
    options.dataDir = data.path;
    options.defaultAssetDir = SD_ASSET_BUILD_DIR;
    options.seed = 1;
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    bool ok = true;
    for (int i = 0; i < 15 && ok; ++i) {
        const auto t0 = Clock::now();
        ok = eng::setUpServices(options, true);
        if (ok) {
            Game_Application app;
            eng::HeadlessHost host(options);
            ok = host.launch(app);
            if (ok) {
                host.frame();
                ok = !host.screenshot().empty();
            }
            samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        eng::tearDownServices();
    }
    eng::Files::get().setSearchPaths(savedPaths);
    if (!ok || samples.empty()) {
        std::fprintf(stderr, "startup.splash.ms: the game did not start headless\n");
        return -1.0;
    }
    std::nth_element(samples.begin(), samples.begin() + long(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

// Peak resident set of the process, in MB (VmHWM), or -1.
double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1.0;
}

// The high-water mark of resident memory with every picture of the default
// pack in the texture cache at once, and the characters' skeletons loaded:
// more than one day of play ever holds (scenes purge the cache between
// phases), on top of whatever the figures run before it left at their peak.
// Run alone (`schoolday-bench memory`) it is the pack alone.
double memoryDay() {
    const std::vector<std::string> savedPaths = eng::Files::get().searchPaths();
    eng::Files::get().setSearchPaths({SD_ASSET_BUILD_DIR});
    eng::Director::create({1136, 640}, {1136, 640});
    size_t pictures = 0;
    if (DIR* dir = ::opendir(SD_ASSET_BUILD_DIR)) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
                eng::TextureCache::shared().addImage(name))
                ++pictures;
        }
        ::closedir(dir);
    }
    std::vector<std::shared_ptr<const eng::SkeletonData>> skeletons;
    for (const char* name : kCharacterSkeletons) {
        const std::string n(name);
        if (auto data = eng::loadSkeletonData(n + ".json", n + ".atlas")) skeletons.push_back(data);
    }
    const double mb = peakResidentMb();
    skeletons.clear();
    eng::Director::destroy();
    eng::Files::get().setSearchPaths(savedPaths);
    if (pictures == 0) {
        std::fprintf(stderr, "memory.day.mb: no picture of the default pack loaded\n");
        return -1.0;
    }
    return mb;
}

const bench::Registrar startupFigure("startup.splash.ms", splashStartup, 900);
const bench::Registrar memoryFigure("memory.day.mb", memoryDay, 1000);

} // namespace
