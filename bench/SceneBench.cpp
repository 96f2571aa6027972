// Scene figures: every scene of the day opened the way the game opens it and
// run through the window host's own frame step (update, then the partial
// repaint of the design-size back buffer).
//   scene.NAME.ms       median frame a few seconds after the scene opened
//   scene.NAME.1080.ms  the same in a 1920 x 1080 window: the step plus the
//                       upload of the changed boxes to the screen texture (the
//                       GPU stretches that texture over the window)
//   scene.map.scroll.*  frames of the map's scroll-in
//   scene.open.max.ms   the longest frame while any scene opens (from the
//                       frame that builds it to the end of its fade)
//   scene.splash.open.ms  the longest frame of the splash, which loads the
//                       characters, until the title opens
//   frame.still.ms      median of the frames in which nothing changed
//   memory.day.peak.mb  peak resident memory over the whole tour of the day
//   scene.stretch.1080.soft.ms  SDL's software renderer stretching the back
//                       buffer to 1920 x 1080: what a window without a GPU
//                       (a virtual X server) pays per shown frame
#include "Bench.hpp"

#include "engine/core/Director.hpp"
#include "engine/host/FrameStep.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "game/common/Navigate.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"
#include "game/shell/Game_Application.hpp"
#include "game/shell/Level_Screen.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60.f;
// The map's half second between a tap and the scene change.
constexpr int kPrepareFrames = 30;
constexpr int kMeasured = 120; // frames per figure

struct ScratchDir {
    ScratchDir() {
        std::string pattern = "/tmp/schoolday-scenes-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) path = std::string(made) + "/";
    }
    ~ScratchDir() {
        if (path.empty()) return;
        const std::string cmd = "rm -rf '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "scene bench: %s was left behind\n", path.c_str());
    }
    std::string path;
};

double residentPeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1.0;
}

// Starts the peak over from what is resident now (figures run before this
// one left their own peaks).
void restartResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct SceneTour {
    std::map<std::string, double> figures;
    bool ran = false;
};

class Tour {
public:
    Tour() : m_screen(1136, 640), m_staging(1136, 640) {}

    void run(SceneTour& out) {
        ScratchDir data;
        eng::HostOptions options;
        options.dataDir = data.path;
        options.defaultAssetDir = SD_ASSET_BUILD_DIR;
        options.seed = 1;
        const std::vector<std::string> savedPaths = eng::Files::get().searchPaths();
        if (data.path.empty() || !eng::setUpServices(options, true)) {
            std::fprintf(stderr, "scene bench: the services did not start\n");
            return;
        }
        {
            Game_Application app;
            eng::HeadlessHost host(options);
            if (host.launch(app))
                tourDay(out);
            else
                std::fprintf(stderr, "scene bench: the game did not launch\n");
        }
        eng::tearDownServices();
        eng::Files::get().setSearchPaths(savedPaths);
    }

private:
    // One frame as the window host runs it; with `upload`, the changed boxes
    // also go to the screen texture's memory.
    double frame(bool upload, const std::function<void()>& before = {}) {
        bool still = false;
        const double ms = bench::onceMs([&] {
            if (before) before();
            const std::vector<eng::PixelBox>& changed = eng::stepFrame(kDt, &m_screen);
            still = changed.empty();
            if (upload) copyToTexture(changed);
        });
        if (still) m_still.push_back(ms);
        return ms;
    }

    void copyToTexture(const std::vector<eng::PixelBox>& boxes) {
        const eng::Image& b = m_screen.backBuffer();
        for (const eng::PixelBox& box : boxes)
            for (int y = box.y0; y < box.y1; ++y) {
                const size_t at = (size_t(y) * size_t(b.width()) + size_t(box.x0)) * 4;
                std::memcpy(m_staging.data() + at, b.data() + at, size_t(box.x1 - box.x0) * 4);
            }
    }

    // Opens a scene, runs it for a few seconds and measures a stretch of frames.
    // `prepare` is what the game does before it opens the scene (the map's
    // half second after a tap, the loading bar): its frames count as opening.
    void measure(SceneTour& out, const std::string& name, const std::function<void()>& open,
                 const std::function<void()>& prepare = {}) {
        // SD_BENCH_NO_PRELOAD=1: the scenes decode their pictures as they open (the old way).
        const bool preload = prepare && !std::getenv("SD_BENCH_NO_PRELOAD");
        for (const bool big : {false, true}) {
            eng::Director& d = eng::Director::get();
            d.setFrameSize(big ? eng::Size(1920, 1080) : eng::Size(1136, 640));
            const std::string suffix = big ? ".1080.ms" : ".ms";
            double openMax = 0;
            // SD_BENCH_VERBOSE: which frame of the opening was the longest.
            int worstAt = 0, at = 0;
            long long worstPainted = 0;
            const auto opening = [&](double ms) {
                if (ms > openMax) {
                    openMax = ms;
                    worstAt = at;
                    worstPainted = m_screen.paintedPixels();
                }
                ++at;
            };
            if (preload) {
                prepare();
                at = -kPrepareFrames;
                // Paced as the window host paces them: the loader gets the real half second.
                auto next = std::chrono::steady_clock::now();
                for (int i = 0; i < kPrepareFrames; ++i) {
                    opening(frame(big));
                    next += std::chrono::microseconds(16667);
                    std::this_thread::sleep_until(next);
                }
            }
            // The frame that builds the scene, then its fade.
            double building = 0;
            at = 0;
            const double built = frame(big, [&] { building = bench::onceMs(open); });
            opening(built);
            int frames = 1;
            for (; frames < 60 || d.isInTransition(); ++frames) opening(frame(big));
            if (!big && std::getenv("SD_BENCH_VERBOSE"))
                std::fprintf(stderr,
                             "scene.%s: opening frame %.2f ms, of which building the scene %.2f ms; longest "
                             "%.2f ms at frame %d (%lld pixels painted)\n",
                             name.c_str(), built, building, openMax, worstAt, worstPainted);
            if (!big) m_openMax = std::max(m_openMax, openMax);
            if (!big) out.figures["scene." + name + ".open.ms"] = openMax;
            if (auto* map = dynamic_cast<Level_Screen*>(runningLayer()); map && map->scroll_layer) {
                std::vector<double> scroll;
                while (map->scroll_layer->getNumberOfRunningActions() > 0 && frames < 600) {
                    scroll.push_back(frame(big));
                    ++frames;
                }
                out.figures["scene.map.scroll" + suffix] = bench::median(scroll);
            }
            for (; frames < 180; ++frames) frame(big);
            std::vector<double> samples;
            long long painted = 0, calls = 0;
            for (int i = 0; i < kMeasured; ++i) {
                samples.push_back(frame(big));
                painted += m_screen.paintedPixels();
                calls += (long long)m_screen.replayedCalls();
            }
            if (!big && std::getenv("SD_BENCH_VERBOSE"))
                std::fprintf(stderr, "scene.%s: %lld pixels and %lld draw calls repainted per frame\n",
                             name.c_str(), painted / kMeasured, calls / kMeasured);
            out.figures["scene." + name + suffix] = bench::median(samples);
            d.setFrameSize(eng::Size(1136, 640));
        }
    }

    static eng::Node* runningLayer() {
        eng::Scene* s = eng::Director::get().getRunningScene();
        return s ? s->getMainLayer() : nullptr;
    }

    void tourDay(SceneTour& out) {
        restartResidentPeak();
        // The splash and its loading run as at any launch, paced as the window
        // host paces them (the characters are read ahead meanwhile).
        double splash = 0;
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < 240; ++i) {
            splash = std::max(splash, frame(false));
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        out.figures["scene.splash.open.ms"] = splash;
        measure(
            out, "title", [] { openTitleScreen(); }, [] { prepareTitleScreen(); });
        measure(
            out, "map", [] { openLevelMap(); }, [] { prepareLevelMap(); });
        for (int n = 1; n <= kPhaseCount; ++n) {
            measure(
                out, std::to_string(n), [n] { openPhase(n); }, [n] { preparePhase(n); });
            if (n != 10) continue;
            // The experiments are pushed over the laboratory, as its icons do.
            const std::function<std::shared_ptr<eng::Scene>()> experiments[] = {
                [] { return Exp_1::createScene(); }, [] { return Exp_2::createScene(); },
                [] { return Exp_3::createScene(); }};
            for (int k = 0; k < 3; ++k) {
                measure(
                    out, "exp" + std::to_string(k + 1),
                    [&, k] {
                        eng::Director& d = eng::Director::get();
                        if (d.getSceneStack().size() > 0) d.popScene();
                        d.pushScene(experiments[k]());
                    },
                    [k] { prepareExperiment(k + 1); });
            }
            eng::Director::get().popScene();
            frame(false);
        }
        measure(
            out, "finale", [] { openFinale(); }, [] { prepareFinale(); });
        out.figures["scene.open.max.ms"] = m_openMax;
        out.figures["frame.still.ms"] = bench::median(m_still);
        out.figures["memory.day.peak.mb"] = residentPeakMb();
    }

    eng::Screen m_screen;
    eng::Image m_staging;
    std::vector<double> m_still;
    double m_openMax = 0;
};

SceneTour& tour() {
    static SceneTour t;
    if (!t.ran) {
        t.ran = true;
        Tour().run(t);
    }
    return t;
}

double figure(const std::string& name) {
    const auto& f = tour().figures;
    auto it = f.find(name);
    if (it == f.end()) {
        std::fprintf(stderr, "%s: not measured\n", name.c_str());
        return -1.0;
    }
    return it->second;
}

// SDL's own software renderer stretching the back buffer over a 1920 x 1080
// surface, as a window without a GPU does it for every frame it shows.
double softwareStretch() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1.0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* t =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, 1136, 640) : nullptr;
    double ms = -1.0;
    if (t) {
        eng::Image frameImage(1136, 640, eng::Color4B(120, 200, 90, 255));
        SDL_UpdateTexture(t, nullptr, frameImage.data(), 1136 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        ms = bench::medianMs([&] { SDL_RenderCopy(r, t, nullptr, nullptr); }, 30);
    }
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

struct Registrations {
    std::vector<bench::Registrar> all;
    Registrations() {
        std::vector<std::string> scenes = {"title", "map", "map.scroll"};
        for (int n = 1; n <= kPhaseCount; ++n) scenes.push_back(std::to_string(n));
        for (const char* e : {"exp1", "exp2", "exp3", "finale"}) scenes.push_back(e);
        int order = 200;
        for (const std::string& s : scenes) {
            for (const char* suffix : {".ms", ".1080.ms"}) {
                const std::string name = "scene." + s + suffix;
                all.emplace_back(
                    name, [name] { return figure(name); }, order++);
            }
        }
        for (const std::string& s : scenes)
            if (s != "map.scroll") {
                const std::string name = "scene." + s + ".open.ms";
                all.emplace_back(
                    name, [name] { return figure(name); }, order++);
            }
        for (const char* name :
             {"scene.open.max.ms", "frame.still.ms", "memory.day.peak.mb", "scene.splash.open.ms"})
            all.emplace_back(
                name, [n = std::string(name)] { return figure(n); }, order++);
        all.emplace_back("scene.stretch.1080.soft.ms", softwareStretch, order++);
    }
};

const Registrations registrations;

} // namespace
