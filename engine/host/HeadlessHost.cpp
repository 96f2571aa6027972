#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/FrameStep.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/SceneRender.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Whole frames covering `seconds`; a hair under a frame boundary still counts as that frame.
uint64_t framesFor(float seconds) {
    if (!(seconds > 0.f)) return 0;
    double n = std::ceil(double(seconds) * 60.0 - 1e-4);
    return n < 1 ? 1 : uint64_t(n);
}

} // namespace

HeadlessHost::HeadlessHost(const HostOptions&) {}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::launch(Application& app) {
    if (!Director::exists()) {
        logError("headless host: services are not set up");
        return false;
    }
    m_app = &app;
    m_input.setApplication(&app);
    if (!app.applicationDidFinishLaunching()) {
        logError("headless host: the application did not launch");
        return false;
    }
    return true;
}

void HeadlessHost::frame() {
    if (!m_resting) {
        stepFrame(kFrame, nullptr);
        ++m_ticks;
    } else {
        m_still += double(kFrame);
        // Asked afresh each frame: code run between frames (a test) may have
        // given the game work. The scheduler's own tolerance: a timer due
        // within it runs now.
        const double still = stillFor();
        if (m_still + 1e-5 < still) {
            m_rest = still;
        } else {
            stepAfterRest(m_still, m_rest, kFrame, nullptr);
            ++m_ticks;
            m_still = 0;
            m_rest = 0;
        }
    }
    // Counted in frames so the clock never drifts.
    ++m_frames;
    m_time = double(m_frames) / 60.0;
    if (m_observer) m_observer();
}

void HeadlessHost::catchUp() {
    if (!(m_still > 0.0)) return;
    stepFrame(float(m_still), nullptr);
    ++m_ticks;
    m_still = 0;
    m_rest = 0;
}

void HeadlessHost::step(float seconds) {
    for (uint64_t i = 0, n = framesFor(seconds); i < n; ++i) frame();
    // What the caller does next starts from the present.
    catchUp();
}

// A game in the background gets no input, and none is saved up for later;
// a second down first lifts the touch where it was.
void HeadlessHost::touchDown(Vec2 p) {
    m_input.mouse(TouchPhase::Began, p);
}

void HeadlessHost::touchMove(Vec2 p) {
    m_input.mouse(TouchPhase::Moved, p);
}

void HeadlessHost::touchUp(Vec2 p) {
    m_input.mouse(TouchPhase::Ended, p);
}

void HeadlessHost::tap(Vec2 p) {
    touchDown(p);
    frame();
    touchUp(p);
    frame();
}

void HeadlessHost::drag(Vec2 from, Vec2 to, float seconds) {
    touchDown(from);
    frame();
    uint64_t n = framesFor(seconds);
    if (n == 0) n = 1;
    for (uint64_t i = 1; i <= n; ++i) {
        float t = float(i) / float(n);
        touchMove(from + (to - from) * t);
        frame();
    }
    touchUp(to);
    frame();
}

void HeadlessHost::backKey() {
    Director& d = Director::get();
    if (!m_input.inBackground()) {
        d.queueKey(KeyCode::Back, true);
        d.queueKey(KeyCode::Back, false);
    }
    frame();
}

const Image& HeadlessHost::screenshot() {
    // Drawn at the design size like the window's back buffer, and only what
    // changed since the last shot.
    Director& d = Director::get();
    const Size s = d.getWinSize();
    const int w = std::max(1, int(std::lround(s.width))), h = std::max(1, int(std::lround(s.height)));
    if (!m_screen || m_screen->width() != w || m_screen->height() != h)
        m_screen = std::make_unique<Screen>(w, h);
    m_screen->update(d);
    return m_screen->backBuffer();
}

void HeadlessHost::enterBackground() {
    if (m_app) m_input.enterBackground();
}

void HeadlessHost::enterForeground() {
    if (m_app) m_input.enterForeground();
}

} // namespace eng
