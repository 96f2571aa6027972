#pragma once
// Runs the actions of all nodes. Owned by the director.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    Action* add(Node* target, std::shared_ptr<Action> action, bool paused);
    void removeAll(Node* target);
    void remove(Action* action);
    void removeByTag(Node* target, int tag);
    Action* getByTag(const Node* target, int tag) const;
    size_t runningCount(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every action that was added before this frame.
    void update(float dt, uint64_t frame);
    // The director calls this first thing in a frame, so an action added by
    // input or a timer of frame N waits for frame N+1.
    void beginFrame(uint64_t frame) { m_frame = frame; }
    // Forgets the target without touching it (its destructor is running).
    void dropTarget(Node* target);
    // Actions of all nodes that have not finished.
    size_t count() const;
    // Whether any of them steps in the next frame (paused ones wait).
    bool hasRunning() const;

private:
    struct Entry {
        Node* target;
        std::shared_ptr<Action> action;
        bool paused;
        bool started = false;
        bool dead = false;
        uint64_t addedFrame;
    };
    void removeWhere(Node* target, bool stopActions);
    void compact();

    std::vector<Entry> m_entries;
    uint64_t m_frame = 0;
    int m_iterating = 0;
};

} // namespace eng
