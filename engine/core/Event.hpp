#pragma once
// Touch and key input. Listeners are attached to nodes (Node::addEventListener)
// and dispatched in scene-graph order, topmost first. A disabled listener
// drops events; nothing is queued.
#include "engine/core/Math.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location; // design coordinates (scene space)
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

enum class KeyCode { Unknown, Back, Enter, Space, Left, Right, Up, Down, F11 };

class EventListener {
public:
    enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
    explicit EventListener(Kind k) : m_kind(k) {}
    virtual ~EventListener() = default;
    Kind kind() const { return m_kind; }
    void setEnabled(bool e) { m_enabled = e; }
    bool isEnabled() const { return m_enabled; }
    Node* getNode() const { return m_node; }
    // Set by Node::addEventListener.
    void attach(Node* n) { m_node = n; }

private:
    Kind m_kind;
    bool m_enabled = true;
    Node* m_node = nullptr;
};

using TouchList = std::vector<Touch*>;

class TouchAllAtOnceListener : public EventListener {
public:
    static std::shared_ptr<TouchAllAtOnceListener> create() {
        return std::make_shared<TouchAllAtOnceListener>();
    }
    TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
    std::function<void(const TouchList&)> onTouchesBegan;
    std::function<void(const TouchList&)> onTouchesMoved;
    std::function<void(const TouchList&)> onTouchesEnded;
    std::function<void(const TouchList&)> onTouchesCancelled;
};

// Down claims the touch when it returns true; later moves and the up of that
// touch go to this listener. It does not swallow unless asked.
class TouchOneByOneListener : public EventListener {
public:
    static std::shared_ptr<TouchOneByOneListener> create() {
        return std::make_shared<TouchOneByOneListener>();
    }
    TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    bool swallowTouches = false;
};

class KeyListener : public EventListener {
public:
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }
    KeyListener() : EventListener(Kind::Keyboard) {}
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Owned by the director. Raw pointers to listeners are weak: a listener
// whose node is gone is skipped and pruned.
class EventDispatcher {
public:
    void addListener(const std::shared_ptr<EventListener>& l);
    void removeListener(EventListener* l);
    void removeListenersOf(Node* n);
    // Dispatches over the graph rooted at `root` (the running scene).
    void dispatchTouches(Node* root, TouchPhase phase, const std::vector<Touch>& touches);
    void dispatchKey(Node* root, KeyCode key, bool pressed);
    // While false (during a fade), every event is dropped.
    void setEnabled(bool e) { m_enabled = e; }
    bool isEnabled() const { return m_enabled; }

private:
    std::vector<std::weak_ptr<EventListener>> m_listeners;
    // Touch id -> claiming one-by-one listeners.
    std::vector<std::pair<int, std::weak_ptr<EventListener>>> m_claims;
    bool m_enabled = true;
};

} // namespace eng
