/*
 * Gives scenes their shared plumbing: sprites placed by node or design position, a touch listener
 * that reduces each event to one touch, and a gate that closes that listener for a while. The
 * listeners must be created before the gate or the key switch has an effect; until then those
 * calls do nothing.
 */
#include "game/common/GameLayer.hpp"

#include "engine/content/Sprite.hpp"
#include "game/common/Globals.hpp"

#include <utility>

std::shared_ptr<eng::Sprite> GameLayer::place(const std::string& file, eng::Vec2 at, int z,
                                              eng::Node* parent) {
    auto s = eng::Sprite::create(file);
    s->setPosition(at);
    (parent ? parent : this)->addChild(s, z);
    return s;
}

std::shared_ptr<eng::Sprite> GameLayer::placeDesign(const std::string& file, eng::Vec2 at, int z,
                                                    eng::Node* parent) {
    return place(file, designPoint(at), z, parent);
}

void GameLayer::setToucheOff(float t) {
    if (touch_listener) touch_listener->setEnabled(false);
    // Dropping the pending reopening makes the last call win: with 1 s asked at time 0 and 2 s at
    // time 0.5, touches return at 2.5, not at 1.
    unschedule("setTouche");
    // The scheduler hands over the time since scheduling; never 0 after a wait,
    // but a zero wait must reopen too.
    scheduleOnce([this](float elapsed) { setTouche(elapsed != 0.f ? elapsed : 1.f); }, t, "setTouche");
}

void GameLayer::setTouche(float x) {
    // Zero leaves the gate as it is; it does not close it.
    if (x != 0.f && touch_listener) touch_listener->setEnabled(true);
}

bool GameLayer::isTouchOn() const {
    return touch_listener && touch_listener->isEnabled();
}

void GameLayer::enableKeypad() {
    if (key_listener) key_listener->setEnabled(true);
}

void GameLayer::listenForTouches(TouchRoute route) {
    touch_listener = eng::TouchAllAtOnceListener::create();
    // Copied out because the handlers run long after route is gone.
    const bool last = route.useLastTouch;
    using Handler = std::function<void(const eng::Touch&)>;
    auto deliver = [last](Handler handler) {
        return [last, handler = std::move(handler)](const eng::TouchList& touches) {
            // A missing handler is tolerated here, so the three main callbacks can be set
            // unconditionally.
            if (!handler || touches.empty()) return;
            handler(last ? *touches.back() : *touches.front());
        };
    };
    touch_listener->onTouchesBegan = deliver(std::move(route.began));
    touch_listener->onTouchesMoved = deliver(std::move(route.moved));
    touch_listener->onTouchesEnded = deliver(std::move(route.ended));
    if (route.cancelled) touch_listener->onTouchesCancelled = deliver(std::move(route.cancelled));
    addEventListener(touch_listener);
}

void GameLayer::listenForKeys() {
    scheduleOnce([this](float) { enableKeypad(); }, 1.f, "enableKeypad");
    key_listener = eng::KeyListener::create();
    key_listener->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    addEventListener(key_listener);
}
