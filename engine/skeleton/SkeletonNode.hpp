#pragma once
// Skeletal animation: shared skeleton data (FORMAT.md) and nodes that pose and
// draw it with animation tracks.
#include "engine/core/Node.hpp"
#include "engine/render/Texture.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct SkeletonData; // immutable once loaded; shared by any number of nodes

// Loads "<name>.json" + "<name>.atlas" (found through the search path) at a
// scale. On any error logs one line naming the file and the reason, and
// returns nullptr.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale = 1.f);
// The same with the atlas already read from `atlasFile` (its pages are found
// beside it), for callers that load many skeletons against one atlas.
struct SkeletonAtlas;
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, const SkeletonAtlas& atlas,
                                                     float scale);
// Starts reading these (json, atlas) pairs and decoding their pages off the
// main thread, so a later loadSkeletonData of the same pair only attaches the
// pages. What it returns and logs is the same whenever the reading ends.
void preloadSkeletonData(const std::vector<std::pair<std::string, std::string>>& pairs, float scale = 1.f);
// Drops every pair read ahead and not loaded yet (services going down).
void forgetPreloadedSkeletons();
// Waits until every pair asked for ahead has been read; returns how many
// wait to be loaded (tests).
size_t finishPreloadingSkeletons();
float skeletonAnimationDuration(const SkeletonData& data, const std::string& animation); // -1 if absent
bool skeletonHasSlot(const SkeletonData& data, const std::string& slot);

class SkeletonNode : public Node {
public:
    static std::shared_ptr<SkeletonNode> create(std::shared_ptr<const SkeletonData> data);
    SkeletonNode();
    const char* typeName() const override { return "SkeletonNode"; }
    std::string textureName() const override;

    const SkeletonData* data() const { return m_data.get(); }

    // Tracks are numbered from 0 and applied in order, so a higher track wins
    // on the bones it keys. While any track plays, the pose is the setup pose
    // plus the tracks. A name the skeleton lacks logs once and is ignored.
    void setAnimation(int track, const std::string& name, bool loop);
    // Starts `delay` seconds after the previous entry of the track ends
    // (at once when the track is empty). Only looping entries repeat; a
    // finished entry holds its last frame until the next one starts.
    void addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    // Cleared tracks stop at once and drop their queues. With no track left
    // the pose stays as it was (no snap); the next animation starts from setup.
    void clearTrack(int track);
    void clearTracks();
    // Name of the animation playing on a track, or "".
    std::string getCurrentAnimation(int track) const;
    // Seconds into the current entry (not wrapped by loops); 0 on an empty track.
    float getTrackTime(int track) const;
    void setTimeScale(float s) { m_timeScale = s; }

    // Slot colour; alpha 0 hides an attachment. A missing slot logs once.
    bool hasSlot(const std::string& slot) const;
    void setSlotAlpha(const std::string& slot, float a);
    float getSlotAlpha(const std::string& slot) const; // -1 when the slot is missing
    // Seconds; a missing animation logs once and gives 0.
    float getAnimationDuration(const std::string& name) const;

    // Box around the visible attachments in node space (for hit tests).
    Rect getSkeletonBounds() const;
    // Current world transform of a bone in node space (tests, attaching things).
    Affine getBoneTransform(const std::string& bone) const;

    void onEnter() override;
    void update(float dt) override;
    // At rest when no track moves the pose: every track empty or holding the
    // last pose of a one-shot with nothing queued after it.
    bool needsNextUpdate() const override;
    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;
    // The skeleton's bounds in the parent's space, not the content size, so
    // scenes can hit-test characters like sprites.
    Rect getBoundingBox() const override;
    // Poses the bones now (done lazily before drawing and queries anyway).
    void applyPose();

private:
    struct Track;
    struct State;
    std::shared_ptr<const SkeletonData> m_data;
    std::shared_ptr<State> m_state;
    float m_timeScale = 1.f;
};

} // namespace eng
