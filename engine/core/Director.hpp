#pragma once
// Runs the scene graph one frame at a time. Order in a frame: queued input,
// timers (in scheduling order), actions, per-frame updates, scene changes.
// Drawing is the render module's (drawScene over this director's scenes);
// core knows nothing of pixels.
#include "engine/core/ActionManager.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Scheduler.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Director {
public:
    // One director per process; hosts and test fixtures create and destroy it.
    static Director& create(Size designSize, Size frameSize);
    static void destroy();
    static Director& get();
    static bool exists();

    ~Director();

    // --- scenes -----------------------------------------------------------
    void runWithScene(std::shared_ptr<Scene> scene);
    // Takes effect at the end of the current frame.
    void replaceScene(std::shared_ptr<Scene> scene);
    // Fade through black over `seconds`; input is dropped while it runs.
    void replaceSceneWithFade(std::shared_ptr<Scene> scene, float seconds, Color3B color = Color3B::BLACK);
    // The pushed-over scene is paused, kept unchanged and resumed on pop.
    void pushScene(std::shared_ptr<Scene> scene);
    void popScene();
    Scene* getRunningScene() const;
    std::shared_ptr<Scene> getRunningSceneShared() const;
    // Scenes below the running one, bottom first.
    const std::vector<std::shared_ptr<Scene>>& getSceneStack() const { return m_stack; }
    bool isInTransition() const;
    // The fade in progress, for the renderer: progress 0..1 (0 when none);
    // below 0.5 the outgoing scene is drawn, from 0.5 the running one, each
    // under the fade colour at fadeCoverage() (0..1, 1 at the midpoint).
    float fadeProgress() const;
    float fadeCoverage() const;
    Scene* fadingOutScene() const;
    Color3B fadeColor() const;

    // --- frame ------------------------------------------------------------
    void mainLoop(float dt);
    uint64_t getFrameCount() const { return m_frame; }
    // Virtual or real seconds since the director started.
    double getTotalTime() const { return m_totalTime; }
    void setAnimationInterval(float seconds) { m_interval = seconds; }
    float getAnimationInterval() const { return m_interval; }
    // Background: the frame loop stops (hosts stop calling mainLoop).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // How long the game can go without a frame and come out the same: 0 when
    // the next frame has work (queued input, a scene change or fade, a running
    // action, a per-frame update at work, a timer of every frame), else the
    // seconds from the end of the last frame to the nearest timer (infinity
    // when none). One frame of the real time gone, run at that time or at the
    // first input before it, gives what the frames in between would have.
    double stillFor() const;
    bool hasQueuedInput() const { return !m_input.empty(); }
    // A frame that keeps the queued input for the next one: a host that
    // rested lets the still time pass first, so the input that woke it is
    // handled in a frame of normal length.
    void passStillTime(float dt);

    // --- sizes and coordinates ---------------------------------------------
    Size getWinSize() const { return m_designSize; } // design size
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getFrameSize() const { return m_frameSize; } // window pixels
    void setFrameSize(Size s) { m_frameSize = s; }
    void setDesignResolutionSize(Size s) { m_designSize = s; }
    // Window pixel (top-left origin) -> design point (lower-left origin).
    Vec2 convertToGL(Vec2 pixel) const;
    Vec2 convertToUI(Vec2 design) const;
    // Design space -> pixels of a target of the frame size.
    Affine designToPixels(Size targetPixels) const;

    // --- input (queued by hosts, dispatched at the start of the next frame)
    void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
    void queueKey(KeyCode key, bool pressed);

    // --- services -------------------------------------------------------------
    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return m_actions; }
    EventDispatcher& getEventDispatcher() { return m_events; }

private:
    Director(Size designSize, Size frameSize);
    void applyPendingScene();
    void dispatchQueuedInput();
    void advanceFade(float dt);
    void endFade();

    struct Pending;
    struct Fade;
    struct QueuedInput;

    Size m_designSize;
    Size m_frameSize;
    float m_interval = 1.f / 60.f;
    bool m_animating = true;
    uint64_t m_frame = 0;
    double m_totalTime = 0;

    Scheduler m_scheduler;
    ActionManager m_actions;
    EventDispatcher m_events;

    std::shared_ptr<Scene> m_running;
    std::vector<std::shared_ptr<Scene>> m_stack;
    std::unique_ptr<Pending> m_pending;
    std::unique_ptr<Fade> m_fade;
    std::vector<QueuedInput> m_input;
    std::vector<Touch> m_touches; // active touches by id
};

} // namespace eng
