// Process-wide services that every host sets up the same way.
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/WebPlatform.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonNode.hpp"

#include <SDL.h>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sys/stat.h>

namespace eng {

namespace {

bool g_sdlUp = false;

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool setUpServices(const HostOptions& options, bool headless) {
    if (headless) {
        // Set before SDL starts: it reads them once.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        logError(std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    g_sdlUp = true;

    Files& files = Files::get();
    files.setWritablePath(options.dataDir);
    const std::string& data = files.writablePath();
    // Half-written photos and settings of a run that was killed are never the real files.
    if (int n = removeWriteLeftovers(data); n > 0)
        logInfo("removed " + std::to_string(n) + " unfinished file(s) left in \"" + data + "\"");
    std::vector<std::string> search = options.assetDirs;
    // A parent may drop their own pictures or sounds into the data folder's "assets".
    if (isDir(data + "assets")) search.push_back(data + "assets");
    if (!options.defaultAssetDir.empty()) search.push_back(options.defaultAssetDir);
    files.setSearchPaths(std::move(search));
    files.clearRequests();
    files.setPackComplete(true);
    files.setRecordRequests(headless);

    Settings::install(std::make_unique<Settings>(data + "settings.txt"));
    AudioEngine::install(std::make_unique<AudioEngine>());
    AudioEngine::get().setMuted(options.mute);
    if (headless) Platform::install(std::make_unique<Platform>());
#ifdef __EMSCRIPTEN__
    else
        Platform::install(std::make_unique<WebPlatform>());
#else
    else
        Platform::install(std::make_unique<DesktopPlatform>());
#endif

    if (options.seed) {
        Random::shared().seed(*options.seed);
        seedRand(*options.seed);
        setFixedTime(int64_t(*options.seed));
    } else {
        std::random_device rd;
        Random::shared().seed(rd());
        seedRand(uint32_t(std::time(nullptr)));
        setFixedTime(-1);
    }

    if (Director::exists()) Director::destroy();
    TextureCache::shutdown();
    Director& director = Director::create(options.designSize, options.windowSize);
    director.setAnimationInterval(1.f / 60.f);
    return true;
}

void tearDownServices() {
    // The scenes go first: their destructors may still stop sounds or write settings.
    if (Director::exists()) Director::destroy();
    TextureCache::shutdown();
    forgetPreloadedSkeletons();
    AudioEngine::install(nullptr);
    Platform::install(nullptr);
    Settings::install(nullptr);
    setFixedTime(-1);
    if (g_sdlUp) SDL_Quit();
    g_sdlUp = false;
}

} // namespace eng
