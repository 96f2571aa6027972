#pragma once
// The layer every scene of the day (and the phases' settings panel) is built
// on: how its scene is made, how it places its pictures, the touch listener
// that hands one touch of each event to the scene, the touch gate, and the key
// listener.
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Scene.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Sprite;
}

class GameLayer : public eng::Layer {
public:
    // An empty scene holding one T, built by T::init(); when init fails the
    // layer is discarded and the scene stays empty.
    template <class T> static std::shared_ptr<eng::Scene> createScene() {
        auto scene = eng::Scene::create();
        auto layer = eng::makeNode<T>();
        if (layer->init()) scene->addChild(layer);
        return scene;
    }

    // --- placing pictures ------------------------------------------------------
    // A sprite of `file` at `at` (already a node position), added to `parent`
    // (the scene layer when null) at z.
    std::shared_ptr<eng::Sprite> place(const std::string& file, eng::Vec2 at, int z = 0,
                                       eng::Node* parent = nullptr);
    // The same at design point `at`.
    std::shared_ptr<eng::Sprite> placeDesign(const std::string& file, eng::Vec2 at, int z = 0,
                                             eng::Node* parent = nullptr);

    // --- touch gate and keys ---------------------------------------------------
    // Closes the touch input and reopens it t seconds after the last call.
    void setToucheOff(float t);
    // Reopens it when x != 0 (the scheduler always passes a non-zero time).
    void setTouche(float x);
    bool isTouchOn() const;
    void enableKeypad();

    std::shared_ptr<eng::TouchAllAtOnceListener> touch_listener;
    std::shared_ptr<eng::KeyListener> key_listener; // null until listenForKeys

protected:
    // Where each event's touch goes: the first of the list, or the last with
    // useLastTouch. Without a handler the scene still takes the touches and does
    // nothing; without `cancelled` a taken-away touch is not reported.
    struct TouchRoute {
        std::function<void(const eng::Touch&)> began, moved, ended, cancelled;
        bool useLastTouch = false;
    };
    void listenForTouches(TouchRoute route);
    // The key listener, handing releases to onKeyReleased; enableKeypad runs
    // once after 1 s.
    void listenForKeys();
    virtual void onKeyReleased(eng::KeyCode /*key*/) {}
};
