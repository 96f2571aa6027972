#pragma once
// The loaded form of a skeleton pair (FORMAT.md). Immutable once built and
// shared by every SkeletonNode made on it; per-node state (pose, slot colours,
// tracks) lives in the node. Internal to the engine: game code goes through
// SkeletonNode.hpp.
#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct SkeletonBoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SkeletonAtlasPage {
    std::string imageFile;
    Texture::Ptr texture; // null when the image could not be loaded (nothing drawn)
};

// A region attachment, reduced to what drawing and bounds need.
struct SkeletonAttachmentData {
    std::string name;
    int page = 0;        // -1 when the region does not fit its page (not drawn)
    Rect source;         // page pixels, top-left origin
    Affine regionToBone; // maps the region's pixel quad (0..w, 0..h, y up) into bone space
    Vec2 corners[4];     // that quad's corners in bone space
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    int setupAttachment = -1; // index into attachments, -1 for none
    std::vector<SkeletonAttachmentData> attachments;
};

enum class SkeletonTimelineKind { Rotate, Translate, Scale, Color };

struct SkeletonKey {
    float time = 0.f;
    float v[4] = {0.f, 0.f, 0.f, 0.f}; // angle | x, y | x, y | r, g, b, a
    bool stepped = false;
};

struct SkeletonTimeline {
    SkeletonTimelineKind kind = SkeletonTimelineKind::Rotate;
    int target = 0;                // bone index, or slot index for colour
    std::vector<SkeletonKey> keys; // sorted by time, never empty
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.f;
    std::vector<SkeletonTimeline> timelines;
};

struct SkeletonData {
    std::string name; // "skeleton.name", or the json file's stem
    std::string jsonFile;
    std::string atlasFile;
    float width = 0.f, height = 0.f;
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots; // draw order
    std::vector<SkeletonAtlasPage> pages;
    std::vector<SkeletonAnimationData> animations;
    std::unordered_map<std::string, int> boneIndex;
    std::unordered_map<std::string, int> slotIndex;
    std::unordered_map<std::string, int> animationIndex;

    int findBone(const std::string& n) const { return find(boneIndex, n); }
    int findSlot(const std::string& n) const { return find(slotIndex, n); }
    int findAnimation(const std::string& n) const { return find(animationIndex, n); }

private:
    static int find(const std::unordered_map<std::string, int>& m, const std::string& n) {
        auto it = m.find(n);
        return it == m.end() ? -1 : it->second;
    }
};

} // namespace eng
