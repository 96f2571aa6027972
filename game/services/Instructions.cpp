#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/platform/Language.hpp"
#include "engine/platform/PoCatalog.hpp"

#include <algorithm>

namespace {

// Time for the praise of the step just finished to claim the voice first.
constexpr float kSettle = 0.6f;
// A breath between two lines.
constexpr float kGap = 0.25f;
constexpr const char* kTimer = "voice";

} // namespace

Voice& Voice::get() {
    static Voice voice;
    return voice;
}

std::string Voice::fileFor(const std::string& english) {
    return eng::spokenFileStem(english) + ".mp3";
}

double Voice::now() const {
    return eng::Director::exists() ? eng::Director::get().getTotalTime() : 0.0;
}

bool Voice::speaking() const {
    const double t = now();
    // A clock that went back belongs to a new director: nothing is being said.
    return t >= m_startedAt && t < m_busyUntil;
}

void Voice::instruct(const std::string& english) {
    // The same step again (another throw, another round) needs no new words.
    if (english.empty() || english == m_current) return;
    // Checked against the catalogue, so a line the pack cannot speak shows up.
    (void)eng::tr(english, "spoken");
    m_current = english;
    // Read while the line settles, so the frame that says it does not decode it.
    eng::AudioEngine::get().preloadEffects({fileFor(english)});
    enqueue({fileFor(english), false}, kSettle);
}

void Voice::sayFile(const std::string& file) {
    enqueue({file, true}, 0.f);
}

void Voice::repeat() {
    if (m_current.empty() || speaking() || !m_waiting.empty()) return;
    enqueue({fileFor(m_current), false}, 0.f);
}

void Voice::enqueue(Line line, float settle) {
    // Praise belongs to the moment it was earned: it cuts short whatever is
    // being said, and a cut instruction is said again after it.
    if (line.praise && speaking()) {
        eng::AudioEngine::get().stopEffect(m_playing);
        m_busyUntil = now();
        const bool newerWaiting =
            std::any_of(m_waiting.begin(), m_waiting.end(), [](const Line& l) { return !l.praise; });
        if (!m_speakingPraise && !newerWaiting) m_waiting.push_back({m_playingFile, false});
    }
    // Only the newest line of each kind is worth saying; praise goes first.
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [&](const Line& l) { return l.praise == line.praise; }),
                    m_waiting.end());
    if (line.praise)
        m_waiting.insert(m_waiting.begin(), std::move(line));
    else
        m_waiting.push_back(std::move(line));
    // Praise is said at once when the voice is free, on the frame it was earned.
    if (settle <= 0.f && !speaking())
        speakNext();
    else
        wake(settle);
}

void Voice::wake(float delay) {
    if (!eng::Director::exists()) return;
    if (!m_clock) m_clock = eng::makeNode<eng::Node>();
    if (speaking()) delay = std::max(delay, float(m_busyUntil - now()));
    eng::Director::get().getScheduler().schedule(
        m_clock.get(), kTimer, [this](float) { speakNext(); }, 0.f, 0, std::max(delay, 0.f), false);
}

void Voice::speakNext() {
    if (m_waiting.empty()) return;
    if (speaking()) {
        wake(0.f);
        return;
    }
    Line line = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    eng::AudioEngine& audio = eng::AudioEngine::get();
    const float length = audio.effectDuration(line.file);
    m_playing = audio.playEffect(line.file);
    m_playingFile = line.file;
    m_speakingPraise = line.praise;
    m_startedAt = now();
    m_busyUntil = m_startedAt + length + kGap;
    if (!m_waiting.empty()) wake(0.f);
}

void Voice::reset() {
    m_waiting.clear();
    m_current.clear();
    m_busyUntil = m_startedAt = 0;
    if (m_clock && eng::Director::exists())
        eng::Director::get().getScheduler().unschedule(m_clock.get(), kTimer);
}

void Voice::addSpeaker(const std::shared_ptr<eng::Node>& node) {
    if (!node) return;
    m_speakers.erase(std::remove_if(m_speakers.begin(), m_speakers.end(),
                                    [](const std::weak_ptr<eng::Node>& w) { return w.expired(); }),
                     m_speakers.end());
    m_speakers.push_back(node);
}

bool Voice::touchAt(eng::Vec2 scenePoint) {
    for (const auto& weak : m_speakers) {
        auto node = weak.lock();
        if (!node || !node->isRunning() || !node->isVisible() || !node->getParent()) continue;
        const eng::Vec2 p = node->getParent()->convertToNodeSpace(scenePoint);
        if (node->getBoundingBox().containsPoint(p)) {
            repeat();
            return true;
        }
    }
    return false;
}

void Voice::listenForRepeat(eng::Node& layer) {
    auto listener = eng::TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [](const eng::TouchList& touches) {
        if (!touches.empty()) Voice::get().touchAt(touches.front()->location);
    };
    layer.addEventListener(listener);
}

void instruct(const std::string& english) {
    Voice::get().instruct(english);
}
