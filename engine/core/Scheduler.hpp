#pragma once
// Timers of all nodes, fired in scheduling order. A timer scheduled in frame
// N first runs in frame N+1. A repeating timer whose interval is shorter than
// the frame fires as often as its interval elapsed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float elapsed)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // `repeat` extra runs after the first; interval 0 means every frame.
    void schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    // One frame: timers in scheduling order, then (via the director) actions,
    // then per-frame updates. Callbacks may schedule and unschedule freely.
    void runTimers(float dt, uint64_t frame);
    void runUpdates(float dt, uint64_t frame);

    size_t timerCount() const;
    // Seconds from the end of the last frame until the next timer runs: 0 for
    // a timer of every frame, infinity when none waits (paused ones do not).
    double nextTimerIn() const;
    // Whether a running per-frame update has work in the next frame.
    bool updatesHaveWork() const;
    // The director calls this first thing in a frame, so a timer scheduled by
    // input of frame N waits for frame N+1.
    void beginFrame(uint64_t frame) { m_frame = frame; }

private:
    struct Timer {
        Node* target;
        std::string key;
        std::shared_ptr<Callback> cb; // shared so a running callback survives its own replacement
        double interval;
        uint64_t runsLeft; // UINT64_MAX = for ever
        double delay;
        double acc = 0;       // time towards the next run
        double sinceLast = 0; // time since scheduling or the last run
        bool useDelay;
        bool paused;
        bool dead = false;
        uint64_t addedFrame;
    };
    struct Update {
        Node* target;
        bool paused;
        bool dead = false;
        uint64_t addedFrame;
    };
    void compact();

    std::vector<Timer> m_timers;
    std::vector<Update> m_updates;
    uint64_t m_frame = 0;
    int m_iterating = 0;
};

} // namespace eng
