#pragma once
// The scene-graph node. A parent owns its children through shared handles, so
// a scene may keep handles to its own sprites and a removed node never dangles.
#include "engine/core/Math.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class EventListener;
class Scene;

// What a parent hands down when drawing: cascaded opacity and colour.
struct DrawState {
    float opacity = 1.f; // 0..1, product of the ancestors' opacities
    Color3B color;       // component-wise product of the ancestors' colours
};

class Node : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;
    static constexpr int kInvalidTag = -1;

    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Class name shown by the automation `nodes` / `scene` commands.
    virtual const char* typeName() const { return "Node"; }
    // File name of the texture this node draws, or "" (automation).
    virtual std::string textureName() const { return {}; }
    // Text of a label (automation).
    virtual std::string text() const { return {}; }

    // --- tree -------------------------------------------------------------
    void addChild(const Ptr& child);
    void addChild(const Ptr& child, int z);
    void addChild(const Ptr& child, int z, int tag);
    void addChild(const Ptr& child, int z, const std::string& name);
    // Safe during any callback, including the child's own actions.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    Node* getParent() const { return m_parent; }
    Ptr getChildByTag(int tag) const;
    Ptr getChildByName(const std::string& name) const;
    // Ordered by z, then by insertion (the draw order).
    const std::vector<Ptr>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_z; }
    // Grows with every addChild / setLocalZOrder; breaks ties between equal z.
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- geometry ---------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Normalised anchor inside the content size; Node defaults to (0, 0),
    // sprites, labels and skeletons to (0.5, 0.5).
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; } // meaningful when uniform
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // Read back exactly as set; cascades to children only when drawn.
    virtual void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(Color3B c) { m_color = c; }
    Color3B getColor() const { return m_color; }

    // Content rectangle (0, 0, w, h) mapped into the parent's space.
    virtual Rect getBoundingBox() const;
    Affine getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // "World" is the space of the scene, i.e. design coordinates.
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Anchor-relative variants, as touch code often wants them.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const {
        return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
    }

    // --- lifecycle --------------------------------------------------------
    // onEnter resumes the node's actions, timers and listeners; onExit pauses
    // them. cleanup() drops them for good (removal with cleanup does this).
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return m_running; }
    Scene* getScene() const;

    // --- actions ----------------------------------------------------------
    // An action may be run before the node is in the running graph; it starts
    // when the node enters. The returned pointer stays valid while it runs.
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Exact count of actions that have not finished; used as a lock.
    size_t getNumberOfRunningActions() const;

    // --- timers -----------------------------------------------------------
    using TimerCallback = std::function<void(float elapsed)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Runs `callback` every `interval` seconds (0 = every frame) after `delay`,
    // `repeat` extra times (kRepeatForever for ever). A key that is pending on
    // this node is replaced.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
    }
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame after the timers and actions.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Whether update() has work in the next frame. A node answers false only
    // when update(dt), for any dt, would change nothing until input, a timer
    // or an action changes it: the window host then rests until one of those.
    virtual bool needsNextUpdate() const { return true; }

    // --- input ------------------------------------------------------------
    // The listener is dispatched while this node is running, in scene-graph
    // order (topmost first). It is removed when the node is cleaned up.
    void addEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);

    // --- drawing ----------------------------------------------------------
    // `toTarget` maps this node's parent space to target pixels.
    virtual void visit(Renderer& renderer, const Affine& parentToTarget, const DrawState& parentState);
    // `toTarget` maps this node's own space (0..w, 0..h) to target pixels.
    virtual void draw(Renderer& /*renderer*/, const Affine& /*toTarget*/, const DrawState& /*state*/) {}

    // Free-form integer that game code may attach (for instance an item index).
    void setUserInt(int v) { m_userInt = v; }
    int getUserInt() const { return m_userInt; }

protected:
    void sortChildren() const;
    DrawState childState(const DrawState& parent) const;

    Node* m_parent = nullptr;
    mutable std::vector<Ptr> m_children;
    mutable bool m_childrenDirty = false;
    int m_z = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_running = false;
    int m_userInt = 0;
    std::vector<std::shared_ptr<EventListener>> m_listeners;
};

// Convenience for making nodes of a subclass: `auto s = makeNode<Sprite>(...)`.
template <class T, class... Args> std::shared_ptr<T> makeNode(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace eng
