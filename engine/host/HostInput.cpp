/*
 * Turns a host's mouse and finger events into touches queued on the Director, dropping those that
 * don't fit the state kept here. That state changes along with the queued touches, so going to the
 * background can cancel what is still down, at its last known point. Coming back starts with no
 * touch down.
 */
#include "engine/host/HostInput.hpp"

#include "engine/core/Director.hpp"
#include "engine/host/Application.hpp"

namespace eng {

void HostInput::mouse(TouchPhase phase, Vec2 design) {
    if (m_background) return;
    Director& d = Director::get();
    switch (phase) {
    case TouchPhase::Began:
        if (m_mouseDown) d.queueTouch(TouchPhase::Ended, 0, m_mouseAt); // lifted where it was
        m_mouseDown = true;
        break;
    case TouchPhase::Moved:
        if (!m_mouseDown) return;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!m_mouseDown) return;
        m_mouseDown = false;
        break;
    }
    m_mouseAt = design;
    d.queueTouch(phase, 0, design);
}

void HostInput::finger(TouchPhase phase, int64_t finger, Vec2 design) {
    if (m_background) return;
    auto it = m_fingers.find(finger);
    if (it == m_fingers.end()) {
        if (phase != TouchPhase::Began) return;
        // The lowest id no finger down has.
        int id = 1;
        // Each pass tries one id against the fingers down: with 1 and 3 held, 1 is taken, 2 is
        // free, so the newcomer gets 2.
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& [k, f] : m_fingers) taken = taken || f.id == id;
            if (taken) ++id;
        }
        it = m_fingers.emplace(finger, Finger{id, design}).first;
    }
    // Copied before the erase, which invalidates the iterator; the queued touch still needs the
    // id.
    const int id = it->second.id;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        m_fingers.erase(it);
    else
        it->second.at = design;
    Director::get().queueTouch(phase, id, design);
}

bool HostInput::enterBackground() {
    if (m_background) return false;
    Director& d = Director::get();
    if (m_mouseDown) d.queueTouch(TouchPhase::Cancelled, 0, m_mouseAt);
    for (const auto& [k, f] : m_fingers) d.queueTouch(TouchPhase::Cancelled, f.id, f.at);
    m_mouseDown = false;
    m_fingers.clear();
    // Set before the application is told, so a nested call from its callback returns false.
    m_background = true;
    if (m_app) m_app->applicationDidEnterBackground();
    d.stopAnimation();
    return true;
}

bool HostInput::enterForeground() {
    if (!m_background) return false;
    m_background = false;
    Director::get().startAnimation();
    if (m_app) m_app->applicationWillEnterForeground();
    return true;
}

} // namespace eng
