/*
 * Plays, poses and draws one node on a SkeletonData it shares with others and does not change.
 * Each track is a queue of entries with their own clocks; update() advances the front clocks and
 * hands over to waiting entries, but computes no pose. Changes to tracks set a dirty flag, and
 * drawing, bounds, bone transforms and slot alpha call applyPose first when it is set, so several
 * changes within a frame cost one pose. applyPose goes from setup pose through the tracks to local
 * bone values, and from those to the world matrices the readers use.
 */
#include "engine/skeleton/SkeletonNode.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/skeleton/SkeletonData.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace eng {

struct SkeletonNode::Track {
    struct Entry {
        int animation = 0;
        bool loop = false;
        // Doubles, so that long runs summed from 1/60 s frames hand over on time.
        double startAt = 0; // on the previous entry's clock
        // Time since the entry took over. It keeps growing past the animation's duration;
        // applyPose wraps or clamps it when sampling.
        double time = 0;
    };
    std::deque<Entry> entries; // front is playing; the rest wait in order
};

struct SkeletonNode::State {
    struct BonePose {
        float x, y, rotation, scaleX, scaleY;
    };
    std::map<int, Track> tracks; // ordered: lower tracks first, higher ones override
    std::vector<BonePose> local;
    std::vector<Affine> world;
    // Starts from the setup colours and isn't reset by applyPose, so a value from setSlotAlpha or
    // a colour timeline stays until something writes over it.
    std::vector<Color4F> slotColors;
    std::vector<SampleCache> slotSamples; // a still bone's part is blended, not resampled
    // True from the start, because create() fills `world` with plain identity matrices.
    bool dirty = true;
};

namespace {

// Value of a timeline at time t: the first key holds before it, the last
// after it, and a stepped key holds until the next one.
void sample(const SkeletonTimeline& tl, float t, int count, float* out) {
    const std::vector<SkeletonKey>& keys = tl.keys;
    // Finds the first key later than t, so a time exactly on a key belongs to that key, and of
    // several keys at one time the last written counts.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const SkeletonKey& k) { return time < k.time; });
    if (next == keys.begin() || next == keys.end()) {
        const SkeletonKey& k = next == keys.begin() ? keys.front() : keys.back();
        std::copy(k.v, k.v + count, out);
        return;
    }
    const SkeletonKey& a = *(next - 1);
    const SkeletonKey& b = *next;
    float span = b.time - a.time;
    // With keys 10 at 1 s and 30 at 3 s, t = 1.5 gives f = 0.25 and a value of 15. Angles get no
    // special care: from 350 to 10 the halfway value is 180, the long way round.
    float f = (a.stepped || span <= 0.f) ? 0.f : (t - a.time) / span;
    for (int i = 0; i < count; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
}

// The time, on the entry's own clock, at which a follower may take over.
double entryEnd(const SkeletonAnimationData& anim, bool loop, double time, bool playing) {
    double d = anim.duration;
    // A waiting entry has not started, so it is granted one full pass, looping or not.
    if (!playing) return d;
    // A loop is allowed to finish its current pass: with d = 2 and time 3, floor(1.5) + 1 = 2
    // passes, so the end is at 4. A loop of zero length has no pass to finish and ends now.
    if (loop) return d > 0 ? d * (std::floor(time / d) + 1) : time;
    // A one-shot that already finished lets the next entry start now.
    return std::max(d, time);
}

std::string skeletonLabel(const SkeletonData* data) {
    return data ? data->name : std::string("(no data)");
}

// Index of the animation to put on a track, or -1 (logged once) when the call cannot be honoured.
int findEntryAnimation(const SkeletonData* data, int track, const std::string& name) {
    if (!data) return -1; // loading already said why
    if (track < 0) {
        logOnce(LogKind::Warning, "skeleton \"" + data->name + "\": track " + std::to_string(track) +
                                      " is negative; \"" + name + "\" not played");
        return -1;
    }
    int anim = data->findAnimation(name);
    if (anim < 0) logOnce(LogKind::Warning, "skeleton \"" + data->name + "\": no animation \"" + name + "\"");
    return anim;
}

} // namespace

// Null data still gives a working node that shows nothing; the other methods check m_data for
// that. With data, the per-bone and per-slot lists are sized here once and then indexed without
// checks.
std::shared_ptr<SkeletonNode> SkeletonNode::create(std::shared_ptr<const SkeletonData> data) {
    auto node = std::make_shared<SkeletonNode>();
    node->m_data = std::move(data);
    if (const SkeletonData* d = node->m_data.get()) {
        State& st = *node->m_state;
        st.local.reserve(d->bones.size());
        // The setup pose has to be filled in here, since applyPose leaves `local` alone while
        // there are no tracks.
        for (const SkeletonBoneData& b : d->bones)
            st.local.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
        st.world.assign(d->bones.size(), Affine());
        for (const SkeletonSlotData& s : d->slots) st.slotColors.push_back(s.color);
        st.slotSamples.resize(d->slots.size());
    }
    return node;
}

SkeletonNode::SkeletonNode() : m_state(std::make_shared<State>()) {
    setAnchorPoint({0.5f, 0.5f});
}

std::string SkeletonNode::textureName() const {
    if (!m_data || m_data->pages.empty()) return {};
    return m_data->pages.front().imageFile;
}

// --- tracks ----------------------------------------------------------------

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    int anim = findEntryAnimation(m_data.get(), track, name);
    if (anim < 0) return;
    // Looked up after the checks, because operator[] creates a missing track.
    Track& t = m_state->tracks[track];
    // Drops the waiting entries along with the playing one. Setting the animation that is already
    // playing restarts it from 0.
    t.entries.clear();
    t.entries.push_back({anim, loop, 0.0, 0.0});
    m_state->dirty = true;
}

void SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    int anim = findEntryAnimation(m_data.get(), track, name);
    if (anim < 0) return;
    Track& t = m_state->tracks[track];
    if (t.entries.empty()) {
        // With nothing to wait for, the entry starts at once and `delay` has no effect.
        t.entries.push_back({anim, loop, 0.0, 0.0});
    } else {
        const Track::Entry& prev = t.entries.back();
        // With a single entry, the last one is also the front one, whose clock is running.
        bool playing = t.entries.size() == 1;
        double end = entryEnd(m_data->animations[size_t(prev.animation)], prev.loop, prev.time, playing);
        // After a one-shot of 1.5 s, a delay of 0.2 puts the start at 1.7 and a delay of -0.5 at
        // 1.0, cutting it short. The start can't fall below 0, and a delay that isn't finite
        // counts as none.
        t.entries.push_back({anim, loop, std::max(0.0, end + (std::isfinite(delay) ? delay : 0.f)), 0.0});
    }
    m_state->dirty = true;
}

// Removes the track's waiting entries too. Bones it moved return to the setup pose if another
// track remains; see applyPose for the case where none does.
void SkeletonNode::clearTrack(int track) {
    m_state->tracks.erase(track);
    m_state->dirty = true;
}

void SkeletonNode::clearTracks() {
    m_state->tracks.clear();
    m_state->dirty = true;
}

std::string SkeletonNode::getCurrentAnimation(int track) const {
    auto it = m_state->tracks.find(track);
    if (!m_data || it == m_state->tracks.end() || it->second.entries.empty()) return {};
    return m_data->animations[size_t(it->second.entries.front().animation)].name;
}

// Not wrapped for loops: 5 s into a loop of 2 s this gives 5. After a hand-over it is the new
// entry's clock.
float SkeletonNode::getTrackTime(int track) const {
    auto it = m_state->tracks.find(track);
    if (it == m_state->tracks.end() || it->second.entries.empty()) return 0.f;
    return float(it->second.entries.front().time);
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Tells whether passing time can still change anything. A finished one-shot with nothing behind it
// no longer needs updates, and neither does a loop of zero length.
bool SkeletonNode::needsNextUpdate() const {
    if (!m_data || !(m_timeScale > 0.f) || !std::isfinite(m_timeScale)) return false;
    for (const auto& [index, track] : m_state->tracks) {
        if (track.entries.empty()) continue;
        if (track.entries.size() > 1) return true; // a hand-over to come
        const Track::Entry& e = track.entries.front();
        const double d = m_data->animations[size_t(e.animation)].duration;
        if (e.loop ? d > 0 : e.time < d) return true;
    }
    return false;
}

void SkeletonNode::update(float dt) {
    float step = dt * m_timeScale;
    // Written as a negated test so that NaN is turned away too. Zero and negative steps are
    // ignored, so clocks don't run backwards.
    if (!(step > 0.f) || !std::isfinite(step)) return;
    for (auto& [index, track] : m_state->tracks) {
        auto& entries = track.entries;
        if (entries.empty()) continue;
        entries.front().time += step;
        // Hand over as often as needed: a long frame may finish several short entries.
        while (entries.size() > 1 && entries.front().time >= entries[1].startAt) {
            // Time past the hand-over goes to the next entry: with startAt 1.0 and a clock at
            // 1.05, it begins at 0.05. The excess must be read before pop_front, as both entries
            // are needed for it. The entry behind counts its startAt on the new front's clock, so
            // the loop can simply repeat.
            double excess = entries.front().time - entries[1].startAt;
            entries.pop_front();
            entries.front().time = excess;
        }
    }
    m_state->dirty = true;
}

// --- slots -------------------------------------------------------------------

bool SkeletonNode::hasSlot(const std::string& slot) const {
    return m_data && m_data->findSlot(slot) >= 0;
}

void SkeletonNode::setSlotAlpha(const std::string& slot, float a) {
    int i = m_data ? m_data->findSlot(slot) : -1;
    if (i < 0) {
        logOnce(LogKind::Warning,
                "skeleton \"" + skeletonLabel(m_data.get()) + "\": no slot \"" + slot + "\"");
        return;
    }
    // No new pose is needed, as alpha doesn't enter the matrices. A colour timeline playing on
    // this slot replaces the value at the next applyPose.
    m_state->slotColors[size_t(i)].a = std::isnan(a) ? 0.f : clampf(a, 0.f, 1.f);
}

float SkeletonNode::getSlotAlpha(const std::string& slot) const {
    int i = m_data ? m_data->findSlot(slot) : -1;
    if (i < 0) {
        logOnce(LogKind::Warning,
                "skeleton \"" + skeletonLabel(m_data.get()) + "\": no slot \"" + slot + "\"");
        return -1.f;
    }
    if (m_state->dirty) const_cast<SkeletonNode*>(this)->applyPose(); // a colour timeline may have moved it
    return m_state->slotColors[size_t(i)].a;
}

// An unknown animation is -1 inside the module, but callers here get 0 and a warning.
float SkeletonNode::getAnimationDuration(const std::string& name) const {
    float d = m_data ? skeletonAnimationDuration(*m_data, name) : -1.f;
    if (d < 0.f) {
        logOnce(LogKind::Warning,
                "skeleton \"" + skeletonLabel(m_data.get()) + "\": no animation \"" + name + "\"");
        return 0.f;
    }
    return d;
}

// --- pose ----------------------------------------------------------------------

void SkeletonNode::applyPose() {
    State& st = *m_state;
    // Cleared even without data, where there is nothing to compute.
    st.dirty = false;
    if (!m_data) return;
    const SkeletonData& data = *m_data;

    // With no tracks left, `local` keeps its last values: the setup pose on a fresh node, or the
    // pose at the moment the last track was cleared.
    if (!st.tracks.empty()) {
        // Starting again from the setup pose returns bones that are no longer animated to their
        // place.
        for (size_t i = 0; i < data.bones.size(); ++i) {
            const SkeletonBoneData& b = data.bones[i];
            st.local[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        }
        // A higher track replaces what a lower one wrote, without blending, and just for the
        // properties it has timelines for.
        for (const auto& [index, track] : st.tracks) {
            if (track.entries.empty()) continue;
            const Track::Entry& e = track.entries.front();
            const SkeletonAnimationData& anim = data.animations[size_t(e.animation)];
            double d = anim.duration;
            // A loop of 2 s at time 5 samples at 1; a one-shot stays on its last moment. The d > 0
            // test is there because fmod by zero gives NaN.
            float t = float(e.loop ? (d > 0 ? std::fmod(e.time, d) : 0.0) : std::min(e.time, d));
            for (const SkeletonTimeline& tl : anim.timelines) {
                float v[4];
                if (tl.kind == SkeletonTimelineKind::Color) {
                    sample(tl, t, 4, v);
                    st.slotColors[size_t(tl.target)] = {v[0], v[1], v[2], v[3]};
                    continue;
                }
                // Timelines are relative to the setup pose, not to what a lower track left: a
                // setup rotation of 30 with a key of 15 gives 45, and a setup scale of 2 with a
                // key of 0.5 gives 1.
                const SkeletonBoneData& setup = data.bones[size_t(tl.target)];
                State::BonePose& p = st.local[size_t(tl.target)];
                if (tl.kind == SkeletonTimelineKind::Rotate) {
                    sample(tl, t, 1, v);
                    p.rotation = setup.rotation + v[0];
                } else if (tl.kind == SkeletonTimelineKind::Translate) {
                    sample(tl, t, 2, v);
                    p.x = setup.x + v[0];
                    p.y = setup.y + v[1];
                } else {
                    sample(tl, t, 2, v);
                    p.scaleX = setup.scaleX * v[0];
                    p.scaleY = setup.scaleY * v[1];
                }
            }
        }
    }
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const State::BonePose& p = st.local[i];
        // Skeleton angles turn counter-clockwise; Affine's helper turns clockwise.
        Affine local = Affine::translation(p.x, p.y) * Affine::rotationCW(-p.rotation) *
                       Affine::scaling(p.scaleX, p.scaleY);
        int parent = data.bones[i].parent;
        // A parent's index is lower than its child's, so its world matrix is already up to date
        // here.
        st.world[i] = parent >= 0 ? st.world[size_t(parent)] * local : local;
    }
}

// The transform is in the node's own space, without the node's position or its parents. An unknown
// bone gives a default Affine and a warning.
Affine SkeletonNode::getBoneTransform(const std::string& bone) const {
    int i = m_data ? m_data->findBone(bone) : -1;
    if (i < 0) {
        logOnce(LogKind::Warning,
                "skeleton \"" + skeletonLabel(m_data.get()) + "\": no bone \"" + bone + "\"");
        return Affine();
    }
    if (m_state->dirty) const_cast<SkeletonNode*>(this)->applyPose();
    return m_state->world[size_t(i)];
}

Rect SkeletonNode::getSkeletonBounds() const {
    if (!m_data) return Rect();
    if (m_state->dirty) const_cast<SkeletonNode*>(this)->applyPose();
    const State& st = *m_state;
    // The limits start inside out, so the first corner sets all four; if they are still crossed at
    // the end, no slot counted.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < m_data->slots.size(); ++i) {
        const SkeletonSlotData& slot = m_data->slots[i];
        // Slots faded to zero are left out. The node's own opacity and missing textures play no
        // part, so a skeleton whose pages failed to load can still be hit-tested.
        if (slot.setupAttachment < 0 || !(st.slotColors[i].a > 0.f)) continue;
        const SkeletonAttachmentData& a = slot.attachments[size_t(slot.setupAttachment)];
        const Affine& bone = st.world[size_t(slot.bone)];
        for (Vec2 c : a.corners) {
            Vec2 p = bone.apply(c);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect SkeletonNode::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(getSkeletonBounds());
}

void SkeletonNode::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    if (!m_data) return;
    if (m_state->dirty) applyPose();
    State& st = *m_state;
    // `state` is what the parents hand down; this node's own opacity and colour come on top.
    const float nodeOpacity = state.opacity * (float(getOpacity()) / 255.f);
    const Color3B own = getColor();
    // The product is computed as int, so it can't overflow a byte: 128 * 128 / 255 gives 64, and
    // 255 leaves the other factor unchanged.
    const Color3B nodeColor = {uint8_t(own.r * state.color.r / 255), uint8_t(own.g * state.color.g / 255),
                               uint8_t(own.b * state.color.b / 255)};
    // Later slots are submitted after earlier ones, which is what makes the slot order the draw
    // order.
    for (size_t i = 0; i < m_data->slots.size(); ++i) {
        const SkeletonSlotData& slot = m_data->slots[i];
        if (slot.setupAttachment < 0) continue;
        const Color4F& c = st.slotColors[i];
        float opacity = c.a * nodeOpacity;
        if (!(opacity > 0.f)) continue;
        const SkeletonAttachmentData& a = slot.attachments[size_t(slot.setupAttachment)];
        // Two ways to have no picture: a region that didn't fit its page, marked -1 at load, or a
        // page that failed to load. The negative test must come first, as the number is then used
        // as an index.
        if (a.page < 0 || !m_data->pages[size_t(a.page)].texture) continue;
        QuadStyle style;
        style.opacity = opacity;
        auto channel = [](float f, uint8_t cascaded) {
            // Clamped before rounding, so the result fits a byte: 0.5 * 255 = 127.5 becomes 128.
            return uint8_t(std::lround(clampf(f, 0.f, 1.f) * cascaded));
        };
        style.tint = {channel(c.r, nodeColor.r), channel(c.g, nodeColor.g), channel(c.b, nodeColor.b)};
        // From right to left: region pixels to bone space, to node space, to the target. The
        // sample cache belongs to the slot and is kept between frames, so it must be indexed by
        // slot and not by draw count, which shifts when a slot is skipped.
        renderer.drawTexture(*m_data->pages[size_t(a.page)].texture, a.source,
                             toTarget * st.world[size_t(slot.bone)] * a.regionToBone, style,
                             &st.slotSamples[i]);
    }
}

} // namespace eng
