/*
 * Turns a skeleton's JSON file and its text atlas into one SkeletonData that nodes share and don't
 * change. Reading the two texts is kept apart from loading the page images: the first can run
 * ahead on the loader's thread, the second happens in attachPages when the skeleton is asked for.
 * loadSkeletonData first asks the loader for a pair queued by preloadSkeletonData, and otherwise
 * reads both files in place through the same parsing functions. A fault in the JSON's content is
 * thrown as LoadError from deep inside the readers, caught in parseJson, logged once with the
 * file's name, and reaches the caller as null.
 */
#include "engine/skeleton/SkeletonData.hpp"

#include "engine/core/AheadLoader.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonAtlas.hpp"
#include "engine/skeleton/SkeletonNode.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace eng {

namespace {

using nlohmann::json;

// Thrown inside the loader only; loadSkeletonData turns it into a log line.
struct LoadError {
    std::string reason;
};

// Callers lean on this not returning: the code after a check uses the value as if the check had
// held.
[[noreturn]] void fail(const std::string& why) {
    throw LoadError{why};
}

// A missing key and an explicit null look the same to callers. The result is a reference into
// `obj`, or to a static null that outlives the call, so `obj` must stay alive while it is used.
const json& member(const json& obj, const char* key) {
    static const json kNull;
    auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

// An absent key gives `fallback` exactly as passed, while a present value of the wrong type is an
// error, so a typo in a value isn't silently replaced by the default.
float number(const json& obj, const char* key, float fallback, const std::string& where) {
    const json& v = member(obj, key);
    if (v.is_null()) return fallback;
    if (!v.is_number()) fail(where + ": \"" + key + "\" is not a number");
    const double d = v.get<double>();
    // Tested while still a double, because converting a double beyond float's range is undefined
    // behaviour.
    if (!fitsFloat(d)) fail(where + ": \"" + key + "\" is out of range");
    return float(d);
}

// `required` turns a missing or null key into an error. For optional keys, absent and "" come back
// alike, which is why callers test with empty().
std::string text(const json& obj, const char* key, const std::string& where, bool required) {
    const json& v = member(obj, key);
    if (v.is_null()) {
        if (required) fail(where + ": \"" + key + "\" is missing");
        return {};
    }
    if (!v.is_string()) fail(where + ": \"" + key + "\" is not a string");
    return v.get<std::string>();
}

// Lets the readers loop over an optional section without a special case: a missing one is an empty
// object and the loop runs zero times. The empty object is static because a reference to it is
// returned.
const json& objectOrEmpty(const json& obj, const char* key, const std::string& where) {
    static const json kEmpty = json::object();
    const json& v = member(obj, key);
    if (v.is_null()) return kEmpty;
    if (!v.is_object()) fail(where + ": \"" + key + "\" is not an object");
    return v;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit; parseColor must test for that
// before combining two digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB", opaque).
Color4F parseColor(const std::string& s, const std::string& where) {
    if (s.size() != 8 && s.size() != 6) fail(where + ": colour \"" + s + "\" is not RRGGBBAA");
    // Alpha starts at 1, so a six-digit string, which fills three channels, comes out opaque.
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) fail(where + ": colour \"" + s + "\" is not RRGGBBAA");
        // For "FF8000" the second pair has hi 8 and lo 0, so 8 * 16 + 0 = 128 and 128 / 255 is
        // about 0.502.
        c[i] = float(hi * 16 + lo) / 255.f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// A missing or empty colour becomes a default Color4F instead of an error; a malformed one still
// fails in parseColor.
Color4F colorMember(const json& obj, const char* key, const std::string& where) {
    std::string s = text(obj, key, where, false);
    return s.empty() ? Color4F{} : parseColor(s, where);
}

// Angles in the file turn counter-clockwise and the Affine helper turns clockwise, hence the sign.
Affine rotationCCW(float degrees) {
    return Affine::rotationCW(-degrees);
}

// The folder is cut off before looking for the dot, so a dot in a folder name does no harm.
// "a.b/hero.v2.json" gives "hero.v2": the last extension goes, earlier dots stay.
std::string stem(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Keeps the trailing slash so a file name can be appended directly: "fx/hero.atlas" gives "fx/",
// and a path without a folder gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Pages come through the texture cache so that nodes, sprites and reloads
// share one image. Without a director (tools, the bench) they load directly.
// The name a page is asked for by: its own, or the file beside the atlas.
std::string pageName(const std::string& imageFile, const std::string& atlasPath, bool record) {
    // `record` picks the lookup: loadPage asks through exists(), preloadSkeletonData through
    // locate(). The name as written in the atlas has priority; the atlas's folder is tried after
    // it.
    const bool found = record ? Files::get().exists(imageFile) : !Files::get().locate(imageFile).empty();
    if (!found && imageFile.find('/') == std::string::npos && !atlasPath.empty()) {
        // An atlas may sit in a folder of its own with its pages next to it
        // (bare names only, so a page name cannot walk out of that folder).
        std::string beside = directoryOf(atlasPath) + imageFile;
        if (Files::isFile(beside)) return beside;
    }
    // Also reached when the page is in neither place. The unchanged name then goes on to the load,
    // which is where the failure shows.
    return imageFile;
}

// Null means the page could not be loaded. That is no reason to refuse the skeleton, so
// attachPages stores the null and carries on.
Texture::Ptr loadPage(const std::string& imageFile, const std::string& atlasPath) {
    const std::string name = pageName(imageFile, atlasPath, true);
    if (Director::exists()) return TextureCache::shared().addImage(name);
    std::string path = Files::get().fullPath(name);
    if (path.empty()) {
        logMissingAsset(imageFile);
        return nullptr;
    }
    Image image = Image::loadFile(path);
    if (image.empty()) return nullptr;
    // The texture is made under the name from the atlas, not under the resolved path.
    return Texture::fromImage(std::move(image), imageFile);
}

// Fills data.bones in file order. A parent has to be listed before its children, and
// SkeletonNode::applyPose depends on that order to compute world transforms in a single pass.
void readBones(const json& root, SkeletonData& data, float scale) {
    const json& bones = member(root, "bones");
    if (!bones.is_array() || bones.empty()) fail("\"bones\" is not a list of bones");
    for (const json& b : bones) {
        if (!b.is_object()) fail("a bone is not an object");
        SkeletonBoneData bone;
        bone.name = text(b, "name", "bone", true);
        std::string where = "bone \"" + bone.name + "\"";
        // Slots, children and timelines refer to bones by name, so a second bone of the same name
        // would make those references ambiguous.
        if (data.boneIndex.count(bone.name)) fail(where + " is listed twice");
        std::string parent = text(b, "parent", where, false);
        if (!parent.empty()) {
            // The bone itself is not in the index yet, so findBone sees just the earlier ones.
            // That rules out a bone being its own parent, and with it cycles of parents.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0)
                fail(where + ": unknown parent bone \"" + parent + "\" (parents come first)");
        }
        // Lengths take the load scale; the angle and the scale factors below have no length in
        // them and stay as written.
        bone.x = number(b, "x", 0.f, where) * scale;
        bone.y = number(b, "y", 0.f, where) * scale;
        bone.rotation = number(b, "rotation", 0.f, where);
        bone.scaleX = number(b, "scaleX", 1.f, where);
        bone.scaleY = number(b, "scaleY", 1.f, where);
        // The size before push_back is the index the bone is about to get. This line has to come
        // before the move, which leaves bone.name unspecified.
        data.boneIndex[bone.name] = int(data.bones.size());
        data.bones.push_back(std::move(bone));
    }
}

// File order becomes draw order. `setupNames` grows by one entry per slot, empty when the slot
// shows nothing, so that it stays parallel to data.slots.
void readSlots(const json& root, SkeletonData& data, std::vector<std::string>& setupNames) {
    const json& slots = member(root, "slots");
    // A skeleton without slots is accepted, unlike one without bones: it can animate and has
    // nothing to draw.
    if (slots.is_null()) return;
    if (!slots.is_array()) fail("\"slots\" is not a list");
    for (const json& s : slots) {
        if (!s.is_object()) fail("a slot is not an object");
        SkeletonSlotData slot;
        slot.name = text(s, "name", "slot", true);
        std::string where = "slot \"" + slot.name + "\"";
        if (data.slotIndex.count(slot.name)) fail(where + " is listed twice");
        std::string bone = text(s, "bone", where, true);
        slot.bone = data.findBone(bone);
        if (slot.bone < 0) fail(where + ": unknown bone \"" + bone + "\"");
        slot.color = colorMember(s, "color", where);
        // Just the name can be kept here, since the attachments are read later;
        // resolveSetupAttachments turns it into an index.
        setupNames.push_back(text(s, "attachment", where, false));
        data.slotIndex[slot.name] = int(data.slots.size());
        data.slots.push_back(std::move(slot));
    }
}

// Reduces each attachment to a page, a source rectangle and one matrix, so that playing and
// drawing need neither the JSON nor the atlas again.
void readAttachments(const json& root, SkeletonData& data, const SkeletonAtlas& atlas, float scale) {
    const json& all = objectOrEmpty(root, "attachments", "skeleton");
    for (auto it = all.begin(); it != all.end(); ++it) {
        int slotIndex = data.findSlot(it.key());
        if (slotIndex < 0) fail("attachments of unknown slot \"" + it.key() + "\"");
        if (!it->is_object()) fail("attachments of slot \"" + it.key() + "\" are not an object");
        SkeletonSlotData& slot = data.slots[size_t(slotIndex)];
        for (auto at = it->begin(); at != it->end(); ++at) {
            std::string where = "attachment \"" + at.key() + "\" of slot \"" + slot.name + "\"";
            if (!at->is_object()) fail(where + " is not an object");
            std::string regionName = text(*at, "region", where, false);
            // The region defaults to the attachment's own name; "region" is needed when the two
            // differ or when several attachments share one picture.
            if (regionName.empty()) regionName = at.key();
            auto region = atlas.regions.find(regionName);
            if (region == atlas.regions.end())
                fail(where + ": the atlas has no region \"" + regionName + "\"");

            SkeletonAttachmentData a;
            a.name = at.key();
            a.page = region->second.page;
            a.source = region->second.source;
            float rw = a.source.size.width, rh = a.source.size.height;
            float x = number(*at, "x", 0.f, where) * scale;
            float y = number(*at, "y", 0.f, where) * scale;
            float rotation = number(*at, "rotation", 0.f, where);
            float sx = number(*at, "scaleX", 1.f, where);
            float sy = number(*at, "scaleY", 1.f, where);
            // The size defaults to the region's pixels and is scaled in both cases: a region 64
            // wide without "width", loaded at scale 0.5, becomes 32 units wide.
            float w = number(*at, "width", rw, where) * scale;
            float h = number(*at, "height", rh, where) * scale;
            // Read from right to left: pixels are stretched to w by h, centred on the origin,
            // scaled, turned, then moved to x, y. For a 64 by 32 region at load scale 0.5, w is 32
            // and h is 16, so the pixel corner (64, 32) goes to (32, 16) and then to (16, 8)
            // before the attachment's own scale, rotation and offset.
            a.regionToBone = Affine::translation(x, y) * rotationCCW(rotation) * Affine::scaling(sx, sy) *
                             Affine::translation(-w / 2, -h / 2) * Affine::scaling(w / rw, h / rh);
            // Worked out once at load, so that getSkeletonBounds has just the bone's transform
            // left to apply per corner.
            a.corners[0] = a.regionToBone.apply({0, 0});
            a.corners[1] = a.regionToBone.apply({rw, 0});
            a.corners[2] = a.regionToBone.apply({rw, rh});
            a.corners[3] = a.regionToBone.apply({0, rh});
            slot.attachments.push_back(std::move(a));
        }
    }
}

// Needs the attachments to be read already and `setupNames` to match data.slots index for index.
void resolveSetupAttachments(SkeletonData& data, const std::vector<std::string>& setupNames) {
    for (size_t i = 0; i < data.slots.size(); ++i) {
        // A slot that names no attachment keeps setupAttachment at -1, which drawing and bounds
        // take as showing nothing.
        if (setupNames[i].empty()) continue;
        SkeletonSlotData& slot = data.slots[i];
        for (size_t k = 0; k < slot.attachments.size(); ++k)
            if (slot.attachments[k].name == setupNames[i]) slot.setupAttachment = int(k);
        // Still -1 after the search means the name matched nothing. Failing here keeps a misspelt
        // name from becoming an invisible slot.
        if (slot.setupAttachment < 0)
            fail("slot \"" + slot.name + "\" shows unknown attachment \"" + setupNames[i] + "\"");
    }
}

// Reads one list of keys for a single property of one bone or slot. `kind` decides which members
// are read and how they are laid out in key.v, and applyPose must read them back in the same
// layout.
SkeletonTimeline readTimeline(const json& keys, SkeletonTimelineKind kind, int target, float scale,
                              const std::string& where) {
    if (!keys.is_array()) fail(where + " is not a list of keys");
    SkeletonTimeline tl;
    tl.kind = kind;
    tl.target = target;
    for (const json& k : keys) {
        if (!k.is_object()) fail(where + ": a key is not an object");
        SkeletonKey key;
        key.time = number(k, "time", 0.f, where);
        if (key.time < 0) fail(where + ": a key has a negative time");
        std::string curve = text(k, "curve", where, false);
        // No curve, an empty one and "linear" all mean straight interpolation, which is the key's
        // default state.
        if (curve == "stepped")
            key.stepped = true;
        else if (!curve.empty() && curve != "linear")
            fail(where + ": unknown curve \"" + curve + "\"");
        // Defaults are the values that change nothing: rotation and translation are added to the
        // setup pose, so 0, while scale multiplies it, so 1. Translation is the one kind measured
        // in lengths, hence the one that takes the load scale.
        switch (kind) {
        case SkeletonTimelineKind::Rotate:
            key.v[0] = number(k, "angle", 0.f, where);
            break;
        case SkeletonTimelineKind::Translate:
            key.v[0] = number(k, "x", 0.f, where) * scale;
            key.v[1] = number(k, "y", 0.f, where) * scale;
            break;
        case SkeletonTimelineKind::Scale:
            key.v[0] = number(k, "x", 1.f, where);
            key.v[1] = number(k, "y", 1.f, where);
            break;
        case SkeletonTimelineKind::Color: {
            // Unlike the bone kinds, a colour key is a full replacement for the slot's colour, not
            // a change relative to the setup colour.
            Color4F c = colorMember(k, "color", where);
            key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b, key.v[3] = c.a;
            break;
        }
        }
        tl.keys.push_back(key);
    }
    // Keys are meant to be in time order; a stable sort keeps equal times as written.
    std::stable_sort(tl.keys.begin(), tl.keys.end(),
                     [](const SkeletonKey& a, const SkeletonKey& b) { return a.time < b.time; });
    return tl;
}

// Runs after the bones and slots are in place, because names are resolved to indices here and
// playback works by index alone.
void readAnimations(const json& root, SkeletonData& data, float scale) {
    const json& all = objectOrEmpty(root, "animations", "skeleton");
    for (auto it = all.begin(); it != all.end(); ++it) {
        SkeletonAnimationData anim;
        anim.name = it.key();
        std::string where = "animation \"" + anim.name + "\"";
        if (!it->is_object()) fail(where + " is not an object");
        // The json object type iterates in key order, not file order. That is harmless for
        // timelines, as a bone has at most one of each kind and a slot one for colour, so two
        // timelines of one animation don't write the same property.
        const json& bones = objectOrEmpty(*it, "bones", where);
        for (auto b = bones.begin(); b != bones.end(); ++b) {
            int bone = data.findBone(b.key());
            if (bone < 0) fail(where + ": unknown bone \"" + b.key() + "\"");
            if (!b->is_object()) fail(where + ": timelines of bone \"" + b.key() + "\" are not an object");
            static const std::pair<const char*, SkeletonTimelineKind> kinds[] = {
                {"rotate", SkeletonTimelineKind::Rotate},
                {"translate", SkeletonTimelineKind::Translate},
                {"scale", SkeletonTimelineKind::Scale}};
            for (auto [key, kind] : kinds) {
                const json& keys = member(*b, key);
                if (keys.is_null()) continue;
                SkeletonTimeline tl =
                    readTimeline(keys, kind, bone, scale, where + " " + key + " of bone \"" + b.key() + "\"");
                // An empty list is dropped because later code takes keys.front() and keys.back()
                // without checking, both in the duration below and in sampling.
                if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
            }
        }
        const json& slots = objectOrEmpty(*it, "slots", where);
        for (auto s = slots.begin(); s != slots.end(); ++s) {
            int slot = data.findSlot(s.key());
            if (slot < 0) fail(where + ": unknown slot \"" + s.key() + "\"");
            if (!s->is_object()) fail(where + ": timelines of slot \"" + s.key() + "\" are not an object");
            const json& keys = member(*s, "color");
            if (keys.is_null()) continue;
            // `scale` is passed because the function is shared; colour keys make no use of it.
            SkeletonTimeline tl = readTimeline(keys, SkeletonTimelineKind::Color, slot, scale,
                                               where + " color of slot \"" + s.key() + "\"");
            if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
        }
        // Keys are sorted, so back() is a timeline's latest. With timelines ending at 0.8 and 1.5
        // the duration is 1.5; an animation without timelines keeps 0.
        for (const SkeletonTimeline& tl : anim.timelines)
            anim.duration = std::max(anim.duration, tl.keys.back().time);
        data.animationIndex[anim.name] = int(data.animations.size());
        data.animations.push_back(std::move(anim));
    }
}

// `path` is already resolved, and `file` serves the log, so messages show the name the game asked
// for.
bool readFound(const std::string& file, const std::string& path, std::string& out) {
    if (!Files::readFile(path, out)) {
        logMissingAsset(file, "cannot be read");
        return false;
    }
    return true;
}

// Tells two failures apart in the log: a file that isn't found and one that is found but can't be
// read.
bool readAsset(const std::string& file, std::string& out) {
    std::string path = Files::get().fullPath(file);
    if (path.empty()) {
        logMissingAsset(file);
        return false;
    }
    return readFound(file, path, out);
}

// A pair read and parsed, all but its pages: nothing in here touches what the
// main thread changes, so the loader's thread can do it ahead.
struct ParsedPair {
    std::shared_ptr<SkeletonData> data; // null when unusable (logged)
    std::vector<std::string> pages;
};

// Returns null after logging, whatever went wrong, so no exception leaves it, on the loader's
// thread or in place. The pages are not loaded here; attachPages adds them.
std::shared_ptr<SkeletonData> parseJson(const std::string& jsonFile, const std::string& atlasFile,
                                        const SkeletonAtlas& atlas, const std::string& jsonText,
                                        float scale) {
    auto data = std::make_shared<SkeletonData>();
    data->jsonFile = jsonFile;
    data->atlasFile = atlasFile;
    try {
        json root = json::parse(jsonText);
        if (!root.is_object()) fail("the file is not a JSON object");
        const json& head = objectOrEmpty(root, "skeleton", "skeleton");
        data->name = text(head, "name", "skeleton", false);
        // A name is settled even when the file gives none, because the node's warnings identify
        // the skeleton by it.
        if (data->name.empty()) data->name = stem(jsonFile);
        data->width = number(head, "width", 0.f, "skeleton") * scale;
        data->height = number(head, "height", 0.f, "skeleton") * scale;

        std::vector<std::string> setupNames;
        // The order is fixed by the name lookups: slots name bones, attachments name slots, setup
        // names need the attachments, and animations name bones and slots.
        readBones(root, *data, scale);
        readSlots(root, *data, setupNames);
        readAttachments(root, *data, atlas, scale);
        resolveSetupAttachments(*data, setupNames);
        readAnimations(root, *data, scale);
    } catch (const LoadError& e) {
        logError("skeleton \"" + jsonFile + "\": " + e.reason);
        return nullptr;
    } catch (const json::exception& e) {
        logError("skeleton \"" + jsonFile + "\": malformed JSON: " + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        // json::exception derives from std::exception, so its handler has to stand above this one
        // to get its own wording. LoadError derives from neither and needs the first handler.
        logError("skeleton \"" + jsonFile + "\": " + e.what());
        return nullptr;
    }
    return data;
}

bool parseAtlas(const std::string& atlasFile, const std::string& atlasText, SkeletonAtlas& atlas) {
    std::string atlasError;
    if (SkeletonAtlas::parse(atlasText, atlas, atlasError)) return true;
    logError("skeleton atlas \"" + atlasFile + "\": " + atlasError);
    return false;
}

// On the main thread: the pages through the texture cache.
std::shared_ptr<const SkeletonData> attachPages(ParsedPair parsed, const std::string& atlasFile) {
    // The parse has failed and been logged; the pages are not touched.
    if (!parsed.data) return nullptr;
    // The last changes to the data are made through this pointer. It leaves the function as a
    // pointer to const.
    SkeletonData* data = parsed.data.get();
    // A page that fails to load still leaves a usable skeleton: it animates,
    // hit-tests and is simply not drawn. The texture loader has said why.
    std::string atlasPath = Files::get().fullPath(atlasFile);
    // Pages are added in atlas order, with a null texture for a failed one, because a region's
    // page number is an index into this list.
    for (const std::string& image : parsed.pages) data->pages.push_back({image, loadPage(image, atlasPath)});
    for (SkeletonSlotData& slot : data->slots) {
        for (SkeletonAttachmentData& a : slot.attachments) {
            const Texture::Ptr& tex = data->pages[size_t(a.page)].texture;
            // Without a texture there is no size to compare with, and drawing skips the page on
            // its null texture.
            if (!tex) continue;
            Rect page(0, 0, float(tex->width()), float(tex->height()));
            // On a page 128 wide, a region at x 96 that is 64 wide ends at 160 and is rejected;
            // one that ends at exactly 128 fits.
            if (a.source.getMinX() >= 0 && a.source.getMinY() >= 0 && a.source.getMaxX() <= page.getMaxX() &&
                a.source.getMaxY() <= page.getMaxY())
                continue;
            logOnce(LogKind::Warning, "skeleton atlas \"" + atlasFile + "\": a region of attachment \"" +
                                          a.name + "\" lies outside its page \"" +
                                          data->pages[size_t(a.page)].imageFile + "\"; it is not drawn");
            // Set after the message, which still needs the page number to name the image. The
            // attachment stays in the list, so setupAttachment indices remain valid.
            a.page = -1;
        }
    }
    return parsed.data;
}

// A pair read ahead: its name is the two files and the scale, its path where
// the two were found.
struct PairJob {
    std::string jsonFile, atlasFile, jsonPath, atlasPath;
    float scale = 1.f;
    // Packs the job into two strings of three lines, for example "hero.json\nhero.atlas\n1.000000"
    // as the name. The scale is in both, so the same pair at 0.5 and at 1 makes two separate jobs.
    AheadLoader<ParsedPair>::Wanted wanted() const {
        const std::string s = '\n' + std::to_string(scale);
        return {jsonFile + '\n' + atlasFile + s, jsonPath + '\n' + atlasPath + s};
    }
    // The inverse of wanted(): the loader's function receives the packed strings and has to get
    // the files and the scale back out of them.
    static PairJob from(const AheadLoader<ParsedPair>::Wanted& w) {
        const auto split = [](const std::string& s) {
            std::vector<std::string> parts;
            size_t at = 0;
            for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1)
                parts.push_back(s.substr(at, nl - at));
            // The text after the last newline has none to end it, so it is added here; three lines
            // give three parts.
            parts.push_back(s.substr(at));
            return parts;
        };
        const std::vector<std::string> names = split(w.name), paths = split(w.path);
        PairJob j;
        // Any other number of parts leaves a default job, with empty names and paths.
        if (names.size() == 3 && paths.size() == 3) {
            j.jsonFile = names[0], j.atlasFile = names[1];
            j.jsonPath = paths[0], j.atlasPath = paths[1];
            j.scale = std::strtof(names[2].c_str(), nullptr);
        }
        return j;
    }
};

// One loader serves the whole program, created on first use. Its function works from the packed
// job alone and shares no state with the caller.
AheadLoader<ParsedPair>& pairsAhead() {
    static AheadLoader<ParsedPair> loader([](const AheadLoader<ParsedPair>::Wanted& w) {
        const PairJob j = PairJob::from(w);
        // In the order reading in place goes, so the same first fault is the one logged.
        std::string atlasText, jsonText;
        SkeletonAtlas atlas;
        // The || stops at the first failure, so one fault gives one log entry and an unusable
        // atlas keeps the JSON from being read.
        if (!readFound(j.atlasFile, j.atlasPath, atlasText) || !parseAtlas(j.atlasFile, atlasText, atlas) ||
            !readFound(j.jsonFile, j.jsonPath, jsonText))
            return ParsedPair{};
        // Members of a braced list are evaluated from left to right, so parseJson is done with the
        // atlas before its pages are moved out.
        return ParsedPair{parseJson(j.jsonFile, j.atlasFile, atlas, jsonText, j.scale),
                          std::move(atlas.pages)};
    });
    return loader;
}

// isfinite turns away NaN and infinity, which would otherwise spread into the bone offsets and
// attachment matrices.
bool validScale(float scale) {
    return std::isfinite(scale) && scale > 0.f;
}

} // namespace

std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale) {
    if (!validScale(scale)) {
        logError("skeleton \"" + jsonFile + "\": scale " + std::to_string(scale) + " is not positive");
        return nullptr;
    }
    if constexpr (AheadLoader<ParsedPair>::kThreaded) {
        // The paths are looked up afresh, so the request carries where the two files are found
        // now, not where they were at preload time.
        PairJob j{jsonFile, atlasFile, Files::get().locate(jsonFile), Files::get().locate(atlasFile), scale};
        if (!j.jsonPath.empty() && !j.atlasPath.empty()) {
            const auto w = j.wanted();
            if (auto ahead = pairsAhead().take(w.name, w.path)) {
                Files::get().fullPath(atlasFile); // asked for, as when read in place
                Files::get().fullPath(jsonFile);
                // What the parse logged on the loader's thread comes out here, at the moment the
                // skeleton is asked for.
                ThreadLogCapture::replay(ahead->log);
                // A pair that failed ahead arrives with null data and gives null here; it is not
                // read a second time.
                return attachPages(std::move(ahead->value), atlasFile);
            }
        }
    }
    // Reading in place: nothing usable was read ahead. The atlas comes first because the
    // attachments are checked against its regions.
    std::string atlasText;
    if (!readAsset(atlasFile, atlasText)) return nullptr;
    SkeletonAtlas atlas;
    if (!parseAtlas(atlasFile, atlasText, atlas)) return nullptr;
    return loadSkeletonData(jsonFile, atlasFile, atlas, scale);
}

// For a caller that already holds the parsed atlas; it doesn't consult the loader. `atlasFile` is
// still needed, since pages may be found in its folder and messages name it.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, const SkeletonAtlas& atlas,
                                                     float scale) {
    if (!validScale(scale)) {
        logError("skeleton \"" + jsonFile + "\": scale " + std::to_string(scale) + " is not positive");
        return nullptr;
    }
    std::string jsonText;
    if (!readAsset(jsonFile, jsonText)) return nullptr;
    // The pages are copied, as the atlas belongs to the caller.
    return attachPages({parseJson(jsonFile, atlasFile, atlas, jsonText, scale), atlas.pages}, atlasFile);
}

// Queues pairs for the loader's thread and their pictures for the texture cache. It reports no
// failures itself: whatever is wrong comes out when loadSkeletonData is called.
void preloadSkeletonData(const std::vector<std::pair<std::string, std::string>>& pairs, float scale) {
    if constexpr (!AheadLoader<ParsedPair>::kThreaded) return;
    if (!validScale(scale)) return; // loadSkeletonData says why
    std::vector<AheadLoader<ParsedPair>::Wanted> wanted;
    std::vector<std::string> pages;
    for (const auto& [jsonFile, atlasFile] : pairs) {
        PairJob j{jsonFile, atlasFile, Files::get().locate(jsonFile), Files::get().locate(atlasFile), scale};
        // A missing file is left to loadSkeletonData, which logs it when asked.
        if (j.jsonPath.empty() || j.atlasPath.empty()) continue;
        // Queued before the atlas is looked at below, so a pair with a broken atlas is still read
        // ahead and its message kept for later.
        wanted.push_back(j.wanted());
        // The pages' pictures go to the picture loader; a broken atlas is
        // left to the skeleton's own reading, which logs it.
        std::string atlasText;
        SkeletonAtlas atlas;
        std::string ignored;
        // Without a director loadPage bypasses the texture cache, so preloading pictures into it
        // would be of no use.
        if (!Director::exists() || !Files::readFile(j.atlasPath, atlasText) ||
            !SkeletonAtlas::parse(atlasText, atlas, ignored))
            continue;
        // Named by the same rule loadPage follows, so that the later request can find the picture
        // under the same name.
        for (const std::string& image : atlas.pages) pages.push_back(pageName(image, j.atlasPath, false));
    }
    if (!wanted.empty()) pairsAhead().add(std::move(wanted));
    if (!pages.empty()) TextureCache::shared().preload(pages, /*addToWishes=*/true);
}

void forgetPreloadedSkeletons() {
    if constexpr (AheadLoader<ParsedPair>::kThreaded) pairsAhead().clear();
}

// Returns how many pairs the loader has ready after finishing, or 0 in a build without threads,
// where nothing is queued.
size_t finishPreloadingSkeletons() {
    if constexpr (!AheadLoader<ParsedPair>::kThreaded) return 0;
    pairsAhead().finish();
    return pairsAhead().readyCount();
}

// -1 stands for an unknown animation, because 0 is a real duration: that of an animation whose
// keys are all at time 0.
float skeletonAnimationDuration(const SkeletonData& data, const std::string& animation) {
    int i = data.findAnimation(animation);
    return i < 0 ? -1.f : data.animations[size_t(i)].duration;
}

bool skeletonHasSlot(const SkeletonData& data, const std::string& slot) {
    return data.findSlot(slot) >= 0;
}

} // namespace eng
