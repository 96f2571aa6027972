// The desktop window: real time, mouse and fingers as touches, the back
// buffer drawn at the design size and stretched over the window by the GPU,
// so a frame costs the same in a small window and fullscreen.
// SD_FRAME_LOG=FILE writes one line per tick: seconds, work ms, presented (0/1),
// the running scene, ms of the game's step, ms of upload and present, and the
// ms of rest the host had planned before the tick (0: none, inf: until input).
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/FrameStep.hpp"
#include "engine/host/Host.hpp"
#include "engine/host/HostInput.hpp"
#include "engine/host/WindowMemory.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/SceneRender.hpp"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

namespace {

// How often a resting window still asks whether a second start wants it forward.
constexpr int kRestPollMs = 500;
// A resting host on a driver that SDL can only poll looks this often.
constexpr int kPollOnlyMs = 50;

KeyCode keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F11:
        return KeyCode::F11;
    default:
        return KeyCode::Unknown;
    }
}

class SdlHost {
public:
    SdlHost(Application& app, const HostOptions& options) : m_app(app), m_options(options), m_input(&app) {}
    ~SdlHost() { close(); }

    int run() {
        if (!open()) return 1;
        if (!m_app.applicationDidFinishLaunching()) {
            logError("the game did not launch");
            return 1;
        }
        const double freq = double(SDL_GetPerformanceFrequency());
        auto seconds = [freq](Uint64 from, Uint64 to) { return double(to - from) / freq; };
        Uint64 last = SDL_GetPerformanceCounter();
        double rested = 0; // the rest planned before this tick (0: none)
        while (m_running) {
            Uint64 start = SDL_GetPerformanceCounter();
            for (SDL_Event e; SDL_PollEvent(&e);) handle(e);
            if (!m_running) break;
            if (m_options.raiseRequested && m_options.raiseRequested()) bringForward();
            Director& d = Director::get();
            if (m_input.inBackground() || !d.isAnimating()) {
                // Nothing moves; wake up for the next event only.
                SDL_WaitEventTimeout(nullptr, 100);
                last = SDL_GetPerformanceCounter();
                rested = 0;
                continue;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            const float interval = std::max(1.f / 240.f, d.getAnimationInterval());
            const std::vector<PixelBox>& changed =
                stepAfterRest(seconds(last, now), rested, interval, m_screen.get());
            last = now;
            const Uint64 stepped = SDL_GetPerformanceCounter();
            // Nothing changed and nothing to re-show: no upload, no present.
            const bool uploaded = !changed.empty() && upload(changed);
            const bool shown = uploaded || !m_presented;
            if (shown) present();
            if (m_frameLog) {
                const Scene* scene = d.getRunningScene();
                const Node* layer = scene ? scene->getMainLayer() : nullptr;
                const Uint64 end = SDL_GetPerformanceCounter();
                std::fprintf(m_frameLog, "%.4f %.3f %d %s %.3f %.3f %.1f\n", double(now) / freq,
                             seconds(start, end) * 1000.0, shown ? 1 : 0, layer ? layer->typeName() : "-",
                             seconds(now, stepped) * 1000.0, seconds(stepped, end) * 1000.0, rested * 1000.0);
            }

            // A timer due within the frame is the frame's: resting for it would
            // only tick faster than the display. A failed upload is retried
            // on the next tick, not after the rest.
            if ((changed.empty() || uploaded) && stillFor() > double(interval)) {
                rested = rest(last);
                continue;
            }
            rested = 0;
            double spent = seconds(start, SDL_GetPerformanceCounter());
            if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
        }
        return 0;
    }

private:
    // SDL can only poll a driver without a display to wait on (dummy,
    // offscreen), and does so every millisecond; twenty times a second will do.
    static bool pollOrNap(SDL_Event& e, int ms) {
        if (SDL_PollEvent(&e)) return true;
        SDL_Delay(Uint32(std::min(ms, kPollOnlyMs)));
        return false;
    }

    // A still game: sleep in SDL until an event that gives the game work, or
    // until its next timer, counted from `from` (the time the last tick's dt
    // was taken). Returns the rest it had planned, for the next tick's dt.
    double rest(Uint64 from) {
        const double freq = double(SDL_GetPerformanceFrequency());
        double planned = stillFor();
        while (m_running && !m_input.inBackground() && m_presented) {
            const double left = planned - double(SDL_GetPerformanceCounter() - from) / freq;
            if (left <= 0.0) break;
            // Whole milliseconds, rounded up so a timer is due on waking; and
            // a look now and then for a second start asking us forward.
            const int ms = std::max(1, int(std::min(std::ceil(left * 1000.0), double(kRestPollMs))));
            SDL_Event e;
            if (m_pollOnly ? pollOrNap(e, ms) : SDL_WaitEventTimeout(&e, ms) != 0) {
                handle(e);
                // Asked afresh: input makes it 0; a pointer passing over the
                // window changes nothing, and the rest goes on.
                if (const double now = stillFor(); now < planned) {
                    if (!(now > 0.0)) break;
                    planned = now;
                }
                continue;
            }
            if (m_options.raiseRequested && m_options.raiseRequested()) bringForward();
        }
        return planned;
    }

    bool open() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        int w = std::max(1, int(std::lround(m_options.windowSize.width)));
        int h = std::max(1, int(std::lround(m_options.windowSize.height)));
        int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
        WindowMemory memory;
        if (m_options.rememberWindow) memory = WindowMemory::load(memoryPath());
        if (m_options.fullscreen || (memory.fullscreen && !m_options.windowed))
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (memory.place) {
            bool keepPosition = false;
            if (auto p = placeOnDisplays(*memory.place, usableDisplays(), keepPosition)) {
                w = p->width;
                h = p->height;
                if (keepPosition) {
                    x = p->x;
                    y = p->y;
                }
                // Opened fullscreen, this is still the window to come back to.
                m_place = p;
            }
        }
        m_window = SDL_CreateWindow("School Day", x, y, w, h, flags);
        if (!m_window) {
            logError(std::string("cannot open the window: ") + SDL_GetError());
            return false;
        }
        if (const char* driver = SDL_GetCurrentVideoDriver())
            m_pollOnly = std::string(driver) == "dummy" || std::string(driver) == "offscreen";
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            logError(std::string("cannot draw into the window: ") + SDL_GetError());
            return false;
        }
        if (auto* desktop = dynamic_cast<DesktopPlatform*>(&Platform::get())) desktop->setWindow(m_window);
        if (SDL_RendererInfo info; SDL_GetRendererInfo(m_renderer, &info) == 0)
            logInfo(std::string("window renderer: ") + info.name);
        const Size design = Director::get().getWinSize();
        const int bw = std::max(1, int(std::lround(design.width))),
                  bh = std::max(1, int(std::lround(design.height)));
        m_screen = std::make_unique<Screen>(bw, bh);
        // RGBA32 names the byte order r, g, b, a: the back buffer's layout.
        m_texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, bw, bh);
        if (!m_texture) {
            logError(std::string("cannot make the screen texture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
        if (const char* log = std::getenv("SD_FRAME_LOG"); log && *log) {
            m_frameLog = std::fopen(log, "w");
            if (!m_frameLog) logWarning(std::string("SD_FRAME_LOG: cannot write ") + log);
        }
        if (!(flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) noteWindowedPlace();
        resized();
        return true;
    }

    // --- remembered window ---------------------------------------------------
    static std::string memoryPath() { return Files::get().writablePath() + "window.txt"; }

    static std::vector<WindowPlace> usableDisplays() {
        std::vector<WindowPlace> out;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
        }
        return out;
    }

    bool isFullscreen() const { return SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

    // Only the windowed geometry is kept: a fullscreen run comes back to the
    // window it was before.
    void noteWindowedPlace() {
        Uint32 f = SDL_GetWindowFlags(m_window);
        if (f & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
        WindowPlace p;
        SDL_GetWindowPosition(m_window, &p.x, &p.y);
        SDL_GetWindowSize(m_window, &p.width, &p.height);
        m_place = p;
    }

    void rememberWindow() {
        if (!m_options.rememberWindow || !m_window) return;
        WindowMemory memory;
        memory.fullscreen = isFullscreen();
        memory.place = m_place;
        memory.save(memoryPath());
    }

    void close() {
        if (m_frameLog) std::fclose(m_frameLog);
        m_frameLog = nullptr;
        rememberWindow();
        if (auto* desktop = dynamic_cast<DesktopPlatform*>(&Platform::get())) desktop->setWindow(nullptr);
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        m_texture = nullptr;
        m_renderer = nullptr;
        m_window = nullptr;
    }

    // The design space is stretched over the whole window; only the touch
    // mapping and the GPU's stretch depend on the window size.
    void resized() {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        m_winW = w;
        m_winH = h;
        Director::get().setFrameSize(Size(float(w), float(h)));
        m_presented = false;
    }

    // Sends the changed boxes of the back buffer to the screen texture.
    bool upload(const std::vector<PixelBox>& changed) {
        const Image& b = m_screen->backBuffer();
        for (const PixelBox& box : changed) {
            const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
            const uint8_t* first = b.data() + (size_t(box.y0) * size_t(b.width()) + size_t(box.x0)) * 4;
            if (SDL_UpdateTexture(m_texture, &r, first, b.width() * 4) != 0) {
                logOnce(LogKind::Warning, std::string("cannot update the screen texture: ") + SDL_GetError());
                m_screen->invalidate();
                return false;
            }
        }
        m_uploaded = true;
        return true;
    }

    void present() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        m_presented = true;
    }

    Vec2 design(float windowX, float windowY) const {
        return Director::get().convertToGL(Vec2(windowX, windowY));
    }

    void enterBackground() { m_input.enterBackground(); }
    void enterForeground() { m_input.enterForeground(); }

    void bringForward() {
        if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_window);
        SDL_RaiseWindow(m_window);
    }

    void toggleFullscreen() {
        bool full = isFullscreen();
        if (!full) noteWindowedPlace();
        SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        rememberWindow();
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            m_running = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                resized();
                noteWindowedPlace();
                break;
            case SDL_WINDOWEVENT_MOVED:
                noteWindowedPlace();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                enterForeground();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The texture still holds the last frame: show it again, draw
                // nothing (before the first upload it holds nothing worth showing).
                if (m_uploaded) present();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                m_running = false;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A finger that SDL also reports as a mouse counts once, as a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            m_input.mouse(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                          design(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            m_input.mouse(TouchPhase::Moved, design(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            m_input.finger(phase, int64_t(e.tfinger.fingerId),
                           design(e.tfinger.x * float(m_winW), e.tfinger.y * float(m_winH)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            KeyCode k = keyOf(e.key.keysym.sym);
            if (k == KeyCode::F11 && e.type == SDL_KEYDOWN) toggleFullscreen();
            if (k != KeyCode::Unknown && !m_input.inBackground())
                Director::get().queueKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        default:
            break;
        }
    }

    Application& m_app;
    HostOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::unique_ptr<Screen> m_screen;
    std::FILE* m_frameLog = nullptr;
    bool m_presented = false;
    bool m_uploaded = false;
    bool m_pollOnly = false; // SDL cannot wait on this video driver
    bool m_running = true;
    HostInput m_input;
    int m_winW = 1, m_winH = 1;
    std::optional<WindowPlace> m_place;
};

} // namespace

int runSdlHost(Application& app, const HostOptions& options) {
    if (!Director::exists()) {
        logError("window host: services are not set up");
        return 1;
    }
    SdlHost host(app, options);
    return host.run();
}

} // namespace eng
