/*
 * Keeps the one process-wide director, which owns the running scene, the stack beneath it, the
 * fade and the input queue. mainLoop dispatches queued input, runs the scheduler and actions, then
 * advances the fade and applies queued scene changes. Replace, push and pop wait in a list until
 * that last step, so a scene asking for a change is not torn down in the middle of its own code. A
 * fade differs: it swaps the running scene at once and keeps the old one, already exited, until
 * the fade ends. create must come before get, which aborts without a director.
 */
#include "engine/core/Director.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {
Director* g_director = nullptr;
// Slack for summed frame times. Three frames of 0.1f add up to about 0.3000000045, just short of
// 0.3f, stored as about 0.3000000119; without the slack a 0.3 second fade would run a fourth
// frame.
constexpr double kTimeEps = 1e-5;
} // namespace

struct Director::Pending {
    enum class Kind { Replace, Push, Pop };
    struct Op {
        Kind kind;
        std::shared_ptr<Scene> scene;
    };
    std::vector<Op> ops;
};

struct Director::Fade {
    std::shared_ptr<Scene> outgoing; // paused; exited and cleaned up at the end
    float duration = 0.f;
    double elapsed = 0;
    Color3B color;
};

struct Director::QueuedInput {
    bool isKey = false;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 point;
    KeyCode key = KeyCode::Unknown;
    bool pressed = false;
};

Director& Director::create(Size designSize, Size frameSize) {
    if (g_director) {
        logWarning("Director::create: a director already exists; it is replaced");
        destroy();
    }
    g_director = new Director(designSize, frameSize);
    return *g_director;
}

// The destructor clears g_director as its last step, so the pointer is not reset here; with no
// director the delete does nothing.
void Director::destroy() {
    delete g_director;
}

Director& Director::get() {
    if (!g_director) {
        logError("Director::get: no director has been created");
        std::abort();
    }
    return *g_director;
}

bool Director::exists() {
    return g_director != nullptr;
}

Director::Director(Size designSize, Size frameSize)
    : m_designSize(designSize), m_frameSize(frameSize), m_pending(std::make_unique<Pending>()) {}

Director::~Director() {
    // Scenes leave while the director still exists, so their nodes unregister
    // from the managers below as they go.
    m_pending->ops.clear();
    // This scene had its onExit when the fade began, so only cleanup is due.
    if (m_fade) {
        std::shared_ptr<Scene> out = std::move(m_fade->outgoing);
        m_fade.reset();
        if (out) out->cleanup();
    }
    if (m_running) {
        m_running->onExit();
        m_running->cleanup();
        m_running.reset();
    }
    // Stacked scenes were exited when another was pushed over them, so they get cleanup alone,
    // topmost first.
    while (!m_stack.empty()) {
        std::shared_ptr<Scene> s = std::move(m_stack.back());
        m_stack.pop_back();
        s->cleanup();
    }
    m_input.clear();
    m_touches.clear();
    g_director = nullptr;
}

// --- scenes ------------------------------------------------------------------

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        logWarning("runWithScene: no scene given; ignored");
        return;
    }
    if (m_running) {
        replaceScene(std::move(scene));
        return;
    }
    m_running = std::move(scene);
    m_running->onEnter();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        logWarning("replaceScene: no scene given; ignored");
        return;
    }
    if (!m_running) {
        runWithScene(std::move(scene));
        return;
    }
    m_pending->ops.push_back({Pending::Kind::Replace, std::move(scene)});
}

void Director::replaceSceneWithFade(std::shared_ptr<Scene> scene, float seconds, Color3B color) {
    if (!scene) {
        logWarning("replaceSceneWithFade: no scene given; ignored");
        return;
    }
    if (!m_running) {
        runWithScene(std::move(scene));
        return;
    }
    // Fading a scene into itself would end with cleanup of the scene still running.
    if (scene == m_running) {
        logWarning("replaceSceneWithFade: the scene is already running; ignored");
        return;
    }
    // Also true for NaN. Past this check the duration is above zero, which fadeProgress needs for
    // its division.
    if (!(seconds > 0.f)) {
        replaceScene(std::move(scene));
        return;
    }
    // The newest replacement wins: one still waiting for the end of the frame
    // would otherwise land on top of this one.
    auto& ops = m_pending->ops;
    ops.erase(std::remove_if(ops.begin(), ops.end(),
                             [](const Pending::Op& op) { return op.kind == Pending::Kind::Replace; }),
              ops.end());
    endFade(); // a fade cut short by a newer one finishes at once
    auto fade = std::make_unique<Fade>();
    fade->outgoing = std::move(m_running);
    fade->duration = seconds;
    fade->color = color;
    fade->outgoing->onExit(); // paused at once, its actions, timers and listeners with it
    m_fade = std::move(fade);
    m_running = std::move(scene);
    m_running->onEnter(); // the new scene lives during the fade
    // Must follow the endFade call above, which switches dispatch on; endFade does so again when
    // this fade is over.
    m_events.setEnabled(false);
}

void Director::pushScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        logWarning("pushScene: no scene given; ignored");
        return;
    }
    if (!m_running) {
        runWithScene(std::move(scene));
        return;
    }
    m_pending->ops.push_back({Pending::Kind::Push, std::move(scene)});
}

void Director::popScene() {
    // The stack is checked when the request is applied, not here, so a pop can undo a push queued
    // in the same frame.
    m_pending->ops.push_back({Pending::Kind::Pop, nullptr});
}

Scene* Director::getRunningScene() const {
    return m_running.get();
}

std::shared_ptr<Scene> Director::getRunningSceneShared() const {
    return m_running;
}

bool Director::isInTransition() const {
    return m_fade != nullptr;
}

float Director::fadeProgress() const {
    if (!m_fade) return 0.f;
    return clampf(float(m_fade->elapsed / double(m_fade->duration)), 0.f, 1.f);
}

float Director::fadeCoverage() const {
    if (!m_fade) return 0.f;
    // Coverage rises to 1 at the midpoint and falls back: with a duration of 2 s, elapsed 0.5
    // gives progress 0.25 and coverage 0.5, and elapsed 1.5 gives progress 0.75 and again coverage
    // 0.5.
    const float p = fadeProgress();
    return p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
}

Scene* Director::fadingOutScene() const {
    return m_fade ? m_fade->outgoing.get() : nullptr;
}

Color3B Director::fadeColor() const {
    return m_fade ? m_fade->color : Color3B::BLACK;
}

void Director::advanceFade(float dt) {
    if (!m_fade) return;
    m_fade->elapsed += dt;
    if (m_fade->elapsed + kTimeEps >= double(m_fade->duration)) endFade();
}

void Director::endFade() {
    if (!m_fade) return;
    // The scene is held locally while m_fade is cleared, so during its cleanup isInTransition is
    // already false and input dispatch is back on.
    std::shared_ptr<Scene> out = std::move(m_fade->outgoing);
    m_fade.reset();
    m_events.setEnabled(true);
    if (out) out->cleanup(); // already exited when the fade began
}

// Works through the requests in order. With A stacked and B running, a queued push of C and then a
// pop give: B exits, C enters, C exits and is cleaned up, B enters again, and the stack holds just
// A.
void Director::applyPendingScene() {
    // Requests made while these are applied (a scene's onEnter) wait a frame.
    std::vector<Pending::Op> ops = std::move(m_pending->ops);
    m_pending->ops.clear();
    for (Pending::Op& op : ops) {
        switch (op.kind) {
        case Pending::Kind::Replace: {
            if (op.scene == m_running) break;
            // A fade still running is finished first, so its outgoing scene is cleaned up before
            // the running one leaves.
            endFade();
            std::shared_ptr<Scene> old = std::move(m_running);
            if (old) {
                old->onExit();
                old->cleanup();
            }
            m_running = std::move(op.scene);
            m_running->onEnter();
            break;
        }
        case Pending::Kind::Push: {
            if (op.scene == m_running) break;
            endFade();
            if (m_running) {
                m_running->onExit(); // paused, not cleaned up: it comes back unchanged
                m_stack.push_back(m_running);
            }
            m_running = std::move(op.scene);
            m_running->onEnter();
            break;
        }
        case Pending::Kind::Pop: {
            if (m_stack.empty()) {
                logWarning("popScene: there is no scene below the running one; ignored");
                break;
            }
            endFade();
            std::shared_ptr<Scene> old = std::move(m_running);
            m_running = std::move(m_stack.back());
            m_stack.pop_back();
            if (old) {
                old->onExit();
                old->cleanup();
            }
            m_running->onEnter();
            break;
        }
        }
    }
}

// --- frame -------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // The negated test catches NaN as well as negative values; the frame still runs and counts,
    // with no time passing.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    ++m_frame;
    m_totalTime += dt;
    m_actions.beginFrame(m_frame);
    m_scheduler.beginFrame(m_frame);
    dispatchQueuedInput();
    m_scheduler.runTimers(dt, m_frame);
    m_actions.update(dt, m_frame);
    m_scheduler.runUpdates(dt, m_frame);
    // A fade started earlier in this frame, say by a touch handler, is charged this frame's dt
    // too.
    advanceFade(dt);
    applyPendingScene();
}

// A queued scene change counts as work because mainLoop applies it, and a fade because its elapsed
// time moves only there.
double Director::stillFor() const {
    if (!m_input.empty() || !m_pending->ops.empty() || m_fade) return 0.0;
    if (m_actions.hasRunning() || m_scheduler.updatesHaveWork()) return 0.0;
    return m_scheduler.nextTimerIn();
}

void Director::passStillTime(float dt) {
    // With the queue set aside, dispatchQueuedInput finds it empty. If A was waiting and a timer
    // in this frame queues B, the next frame gets A, then B.
    std::vector<QueuedInput> waiting = std::move(m_input);
    m_input.clear();
    mainLoop(dt);
    // Anything queued by the frame itself comes after what was waiting.
    waiting.insert(waiting.end(), m_input.begin(), m_input.end());
    m_input = std::move(waiting);
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
    QueuedInput in;
    in.phase = phase;
    in.id = id;
    in.point = designPoint;
    m_input.push_back(in);
}

void Director::queueKey(KeyCode key, bool pressed) {
    QueuedInput in;
    in.isKey = true;
    in.key = key;
    in.pressed = pressed;
    m_input.push_back(in);
}

void Director::dispatchQueuedInput() {
    // Handlers may queue more input; it waits for the next frame.
    std::vector<QueuedInput> input = std::move(m_input);
    m_input.clear();
    for (const QueuedInput& in : input) {
        if (in.isKey) {
            // m_running is read afresh for each event, as a handler may have started a fade and so
            // swapped the scene.
            if (m_running) m_events.dispatchKey(m_running.get(), in.key, in.pressed);
            continue;
        }
        // Touches are tracked even while dispatch is off, so locations stay true.
        auto it =
            std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.id == in.id; });
        Touch touch;
        if (in.phase == TouchPhase::Began) {
            // A second Began for a known id restarts that entry instead of adding another.
            if (it == m_touches.end()) it = m_touches.insert(m_touches.end(), Touch{});
            it->id = in.id;
            it->location = it->previousLocation = it->startLocation = in.point;
            touch = *it;
        } else {
            if (it == m_touches.end()) continue; // a move or up without a down
            // After a down at x = 10, a move to 15 leaves previousLocation at 10 and location at
            // 15, so getDelta gives 5 in x; startLocation stays at 10.
            it->previousLocation = it->location;
            it->location = in.point;
            touch = *it;
            if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) m_touches.erase(it);
        }
        if (m_running) m_events.dispatchTouches(m_running.get(), in.phase, {touch});
    }
}

// --- coordinates -----------------------------------------------------------------

Vec2 Director::convertToGL(Vec2 pixel) const {
    if (m_frameSize.width <= 0.f || m_frameSize.height <= 0.f) return {};
    // With a 960x640 design and a 1920x1280 frame, pixel (480, 320) becomes x = 240 and y = 640 -
    // 160 = 480; convertToUI turns that back into (480, 320).
    return {pixel.x * m_designSize.width / m_frameSize.width,
            m_designSize.height - pixel.y * m_designSize.height / m_frameSize.height};
}

Vec2 Director::convertToUI(Vec2 design) const {
    if (m_designSize.width <= 0.f || m_designSize.height <= 0.f) return {};
    return {design.x * m_frameSize.width / m_designSize.width,
            (m_designSize.height - design.y) * m_frameSize.height / m_designSize.height};
}

Affine Director::designToPixels(Size targetPixels) const {
    if (m_designSize.width <= 0.f || m_designSize.height <= 0.f) return Affine::identity();
    const float sx = targetPixels.width / m_designSize.width;
    const float sy = targetPixels.height / m_designSize.height;
    // The negative y scale and the offset flip the axis: design y = 0 lands on the target's full
    // height, and the design's top edge on 0.
    return {sx, 0.f, 0.f, -sy, 0.f, targetPixels.height};
}

} // namespace eng
