#pragma once
// What every host keeps between input events: the touches in flight (the
// mouse is touch 0, fingers get 1, 2, ... in the order they land) and whether
// the game is in the background. Leaving the game cancels the touches in
// flight rather than leaving them hanging; in the background input is dropped
// and none is saved up for later.
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"

#include <cstdint>
#include <map>

namespace eng {

class Application;

class HostInput {
public:
    // The application is told of the background and foreground.
    explicit HostInput(Application* app = nullptr) : m_app(app) {}
    void setApplication(Application* app) { m_app = app; }

    // Queue a touch for the next frame, in design coordinates. A second down
    // of the mouse first lifts it; a move or up of a touch not down is nothing.
    void mouse(TouchPhase phase, Vec2 design);
    // `finger` is the platform's own name for it.
    void finger(TouchPhase phase, int64_t finger, Vec2 design);
    bool isMouseDown() const { return m_mouseDown; }
    Vec2 mouseAt() const { return m_mouseAt; }

    // Cancels the touches in flight, tells the application and stops the
    // frame loop (starts it, then tells it). False when already there.
    bool enterBackground();
    bool enterForeground();
    bool inBackground() const { return m_background; }

private:
    struct Finger {
        int id;
        Vec2 at;
    };
    Application* m_app;
    bool m_background = false;
    bool m_mouseDown = false;
    Vec2 m_mouseAt;
    std::map<int64_t, Finger> m_fingers;
};

} // namespace eng
