#include "engine/platform/Platform.hpp"

#include "engine/core/Log.hpp"

#include <cctype>

namespace eng {

namespace {

std::unique_ptr<Platform>& installed() {
    static std::unique_ptr<Platform> p;
    return p;
}

// Nobody drains the record in a window session; keep it from growing for ever.
constexpr size_t kMaxRecorded = 4096;

} // namespace

Platform& Platform::get() {
    auto& p = installed();
    if (!p) p = std::make_unique<Platform>();
    return *p;
}

void Platform::install(std::unique_ptr<Platform> p) {
    installed() = std::move(p);
}

void Platform::record(const std::string& line) {
    if (m_calls.size() >= kMaxRecorded) m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxRecorded / 2);
    m_calls.push_back(line);
}

bool Platform::leavesTheGame(const std::string& name) {
    return name == "sharePhoto" || name == "openAddress";
}

void Platform::call(const std::string& name, const std::string& arg) {
    record(arg.empty() ? name : name + " " + arg);
    if (!m_gate || !leavesTheGame(name)) {
        perform(name, arg);
        return;
    }
    // Copied: the gate may be replaced while it is open.
    Gate gate = m_gate;
    auto answered = std::make_shared<bool>(false);
    gate(name, [this, name, arg, answered](bool passed) {
        if (*answered) return; // one answer per question
        *answered = true;
        record((passed ? "gatePassed " : "gateRefused ") + name);
        if (passed)
            perform(name, arg);
        else if (name == "sharePhoto")
            postShareEnded();
    });
}

std::vector<std::string> Platform::takeCalls() {
    std::vector<std::string> out;
    out.swap(m_calls);
    return out;
}

void Platform::runPending() {
    // Replies queued while these run wait for the next frame.
    std::vector<std::function<void()>> now;
    now.swap(m_pending);
    for (auto& fn : now) fn();
}

void Platform::post(std::function<void()> fn) {
    m_pending.push_back(std::move(fn));
}

void Platform::postShareEnded() {
    post([this] {
        if (onShareEnded) onShareEnded();
    });
}

void Platform::perform(const std::string& name, const std::string& arg) {
    // Headless: nothing to show. A share has no sheet to wait for, so it ends
    // on the next frame and the game is never left waiting.
    logInfo("platform call: " + (arg.empty() ? name : name + " " + arg));
    if (name == "sharePhoto") postShareEnded();
}

bool isOpenableAddress(const std::string& url) {
    std::string lower;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false; // no spaces or control characters
        lower += char(std::tolower(u));
    }
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        std::string s = scheme;
        if (lower.size() > s.size() && lower.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

bool openAddress(const std::string& url) {
    if (!isOpenableAddress(url)) {
        logWarning("not opening address \"" + url + "\": only http, https and mailto addresses are opened");
        return false;
    }
    Platform::get().call("openAddress", url);
    return true;
}

} // namespace eng
