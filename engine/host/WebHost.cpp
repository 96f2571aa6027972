// The browser page: one frame step per animation frame of the page, fingers
// and the mouse as touches, the design-size back buffer's changed boxes put on
// a 2D canvas that the page stretches.
// With automation on, the game runs on the headless host's virtual clock and
// the page's function drives it with the same commands as the command line.
#ifdef __EMSCRIPTEN__

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/Automation.hpp"
#include "engine/host/FrameStep.hpp"
#include "engine/host/Host.hpp"
#include "engine/host/HostInput.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Screen.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace eng {

namespace {

constexpr const char* kCanvas = "#game";

// clang-format off
// Only the box (x0, y0)-(x1, y1) of the w x h buffer is copied to the canvas.
EM_JS(void, sd_web_blit, (const unsigned char* px, int w, int h, int x0, int y0, int x1, int y1), {
    const canvas = document.getElementById('game');
    if (!canvas) return;
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    const ctx = Module.sdContext || (Module.sdContext = canvas.getContext('2d', {alpha: false}));
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, px, w * h * 4), w, h);
    ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
});

EM_JS(void, sd_web_ready, (int automation), {
    if (Module.sdReady) Module.sdReady(!!automation);
});

// 1: the rest of the pack is in; 2: the other languages are.
EM_JS(int, sd_web_parts_arrived, (), { return Module.sdPack ? Module.sdPack.arrived : 0; });

EM_JS(void, sd_web_fetch_rest, (), {
    if (Module.sdPack && !Module.sdPack.restArrived) Module.sdPack.fetchRest();
});

EM_JS(void, sd_web_stored, (), {
    if (Module.sdStorage) Module.sdStorage.sync();
});
// clang-format on

class WebHost;
WebHost* g_host = nullptr;
int g_partsArrived = 0;

// Complete once the rest is in, and the other languages too when one of them is chosen.
void notePack() {
    Files& files = Files::get();
    const bool needVoices = !files.variantFolder().empty();
    files.setPackComplete((g_partsArrived & 1) && (!needVoices || (g_partsArrived & 2)));
}

class WebHost {
public:
    WebHost(Application& app, const HostOptions& options, bool automation)
        : m_app(app), m_options(options), m_automation(automation), m_input(&app) {}

    bool start() {
        Files::get().setStoredHook([] { sd_web_stored(); });
        // The title's files are here; the rest follows while the title shows.
        g_partsArrived = sd_web_parts_arrived();
        notePack();
        if (m_automation) {
            m_headless = std::make_unique<HeadlessHost>(m_options);
            if (!m_headless->launch(m_app)) return false;
            m_commands = std::make_unique<Automation>(*m_headless);
        } else {
            const Size design = Director::get().getWinSize();
            m_screen = std::make_unique<Screen>(std::max(1, int(std::lround(design.width))),
                                                std::max(1, int(std::lround(design.height))));
            resized();
            if (!m_app.applicationDidFinishLaunching()) {
                logError("the game did not launch");
                return false;
            }
            listen();
        }
        m_last = emscripten_get_now();
        emscripten_set_main_loop_arg(&WebHost::tick, this, 0, 0);
        sd_web_ready(m_automation ? 1 : 0);
        sd_web_fetch_rest();
        return true;
    }

    std::string automation(const std::string& line) {
        if (!m_commands) return R"({"ok":false,"error":"automation is off"})";
        std::string answer = m_commands->execute(line);
        m_showDirty = true;
        return answer;
    }

    void setVisible(bool visible) {
        if (m_automation) return;
        if (visible)
            enterForeground();
        else
            enterBackground();
    }

private:
    static void tick(void* self) { static_cast<WebHost*>(self)->frame(); }

    void frame() {
        notePack(); // the language may have changed
        if (m_automation) {
            // Commands move the clock; the page only shows where they left it.
            if (m_showDirty) {
                const Image& shot = m_headless->screenshot();
                sd_web_blit(shot.data(), shot.width(), shot.height(), 0, 0, shot.width(), shot.height());
                m_showDirty = false;
            }
            return;
        }
        const double now = emscripten_get_now();
        resized();
        Director& d = Director::get();
        // In the background, or nothing moves: no step, nothing to show.
        if (m_input.inBackground() || !d.isAnimating()) {
            m_last = now;
            m_rested = 0;
            return;
        }
        // The page keeps calling every animation frame; a still game skips
        // them until its next timer or the next input. Asked afresh each time:
        // the page may have answered between frames (a share sheet closed).
        const double elapsed = (now - m_last) / 1000.0;
        if (const double still = stillFor(); elapsed + 1e-5 < still) {
            m_rested = still;
            return;
        }
        const Image& b = m_screen->backBuffer();
        for (const PixelBox& box : stepAfterRest(elapsed, m_rested, d.getAnimationInterval(), m_screen.get()))
            sd_web_blit(b.data(), b.width(), b.height(), box.x0, box.y0, box.x1, box.y1);
        m_last = now;
        m_rested = 0;
    }

    // The page lays the canvas out at the design aspect ratio and the browser
    // stretches the design-size buffer over it; touches map through its CSS size.
    void resized() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        if (!(cssW >= 1 && cssH >= 1)) cssW = m_options.windowSize.width, cssH = m_options.windowSize.height;
        if (cssW == m_cssW && cssH == m_cssH) return;
        m_cssW = cssW;
        m_cssH = cssH;
        Director::get().setFrameSize(Size(float(cssW), float(cssH)));
    }

    void listen() {
        emscripten_set_touchstart_callback(kCanvas, this, true, &WebHost::onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebHost::onTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebHost::onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebHost::onTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &WebHost::onMouse);
        // Moves and the release are heard on the whole page, so a drag that
        // leaves the canvas still ends.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebHost::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebHost::onMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::onKey);
    }

    Vec2 design(double x, double y) const { return Director::get().convertToGL(Vec2(float(x), float(y))); }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                          : TouchPhase::Cancelled;
            host.m_input.finger(phase, int64_t(t.identifier),
                                host.design(double(t.targetX), double(t.targetY)));
        }
        // Taken: no page scrolling, no zoom, no mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        // Relative to the canvas whichever element heard it.
        double x = double(e->targetX), y = double(e->targetY);
        if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
            x = double(e->clientX) - host.canvasLeft();
            y = double(e->clientY) - host.canvasTop();
        }
        const Vec2 at = host.design(x, y);
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            host.m_input.mouse(TouchPhase::Began, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            host.m_input.mouse(TouchPhase::Moved, at);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            host.m_input.mouse(TouchPhase::Ended, at);
            return EM_FALSE;
        default:
            return EM_FALSE;
        }
    }

    double canvasLeft() const {
        return EM_ASM_DOUBLE({ return document.getElementById('game').getBoundingClientRect().left; });
    }
    double canvasTop() const {
        return EM_ASM_DOUBLE({ return document.getElementById('game').getBoundingClientRect().top; });
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto& host = *static_cast<WebHost*>(self);
        std::string key = e->key;
        KeyCode k = key == "Escape"       ? KeyCode::Back
                    : key == "Enter"      ? KeyCode::Enter
                    : key == " "          ? KeyCode::Space
                    : key == "ArrowLeft"  ? KeyCode::Left
                    : key == "ArrowRight" ? KeyCode::Right
                    : key == "ArrowUp"    ? KeyCode::Up
                    : key == "ArrowDown"  ? KeyCode::Down
                                          : KeyCode::Unknown;
        // Everything else (F5, F11, the browser's own keys) stays the browser's.
        if (k == KeyCode::Unknown) return EM_FALSE;
        if (e->repeat) return EM_TRUE;
        if (!host.m_input.inBackground()) Director::get().queueKey(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }

    void enterBackground() { m_input.enterBackground(); }

    void enterForeground() {
        if (!m_input.enterForeground()) return;
        m_last = emscripten_get_now();
        m_rested = 0;
    }

    Application& m_app;
    HostOptions m_options;
    bool m_automation;
    std::unique_ptr<HeadlessHost> m_headless;
    std::unique_ptr<Automation> m_commands;
    bool m_showDirty = true;
    std::unique_ptr<Screen> m_screen;
    HostInput m_input;
    double m_last = 0;
    double m_rested = 0; // the rest planned since m_last (0: none)
    double m_cssW = 0, m_cssH = 0;
};

} // namespace

bool startWebHost(Application& app, const HostOptions& options, bool automation) {
    if (!Director::exists()) {
        logError("web host: services are not set up");
        return false;
    }
    // Lives as long as the page: the browser calls it back after main returns.
    g_host = new WebHost(app, options, automation);
    return g_host->start();
}

} // namespace eng

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* sd_web_automation(const char* line) {
    static std::string answer;
    answer =
        eng::g_host ? eng::g_host->automation(line ? line : "") : R"({"ok":false,"error":"not started"})";
    return answer.c_str();
}

// What is showing, for the page's tests of real input (no automation needed).
EMSCRIPTEN_KEEPALIVE const char* sd_web_scene() {
    static std::string name;
    eng::Scene* running = eng::Director::exists() ? eng::Director::get().getRunningScene() : nullptr;
    const eng::Node* layer = running ? running->getMainLayer() : nullptr;
    name = layer ? layer->typeName() : running ? running->typeName() : "";
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE void sd_web_pack_arrived(int parts) {
    eng::g_partsArrived = parts;
    eng::notePack();
}

EMSCRIPTEN_KEEPALIVE void sd_web_set_visible(int visible) {
    if (eng::g_host) eng::g_host->setVisible(visible != 0);
}
}

#endif
