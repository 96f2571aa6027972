/*
 * Keeps one shared copy of skeleton data per atlas name and makes character nodes on it.
 * preloadSkeletonCache can start the reading early, fillSkeletonCache stores the results, and
 * makeCharacter falls back to loading a missing entry itself. Both of the latter go through
 * cachedOrLoaded, so they share the same map and the same retry rule.
 */
#include "game/services/SkeletonCache.hpp"
#include "game/services/Instructions.hpp"

#include "engine/core/Log.hpp"

#include <utility>
#include <vector>

std::map<std::string, std::shared_ptr<const eng::SkeletonData>> skeleRendererCache;

// Keep as many names as kCharacterCount: a shorter list would leave null pointers, which the loops
// below turn into std::string.
const char* const kCharacterSkeletons[kCharacterCount] = {
    "Char_Girl_2", "Char_Girl_1", "Char_Boy_2", "Char_Boy_1", "Char_Teacher", "Char_Ball", "Football_keeper"};

namespace {

// The cached data of `name`, loading it when there is no entry yet.
std::shared_ptr<const eng::SkeletonData> cachedOrLoaded(const std::string& name, bool& loaded) {
    loaded = false;
    const std::string atlas = name + ".atlas";
    auto it = skeleRendererCache.find(atlas);
    if (it != skeleRendererCache.end()) return it->second;
    auto data = eng::loadSkeletonData(name + ".json", atlas, 1.f);
    // A failure is not stored, so the next request for this name tries the files again.
    if (!data) return nullptr;
    loaded = true;
    skeleRendererCache.emplace(atlas, data);
    return data;
}

} // namespace

void preloadSkeletonCache() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* name : kCharacterSkeletons)
        if (!skeleRendererCache.count(std::string(name) + ".atlas"))
            pairs.emplace_back(std::string(name) + ".json", std::string(name) + ".atlas");
    // Uses the same scale, 1, as the load in cachedOrLoaded.
    eng::preloadSkeletonData(pairs, 1.f);
}

int fillSkeletonCache() {
    int count = 0;
    for (const char* name : kCharacterSkeletons) {
        bool loaded = false;
        cachedOrLoaded(name, loaded);
        count += loaded ? 1 : 0;
    }
    return count;
}

std::shared_ptr<eng::SkeletonNode> makeCharacter(const std::string& name) {
    bool loaded = false;
    auto node = eng::SkeletonNode::create(cachedOrLoaded(name, loaded));
    Voice::get().addSpeaker(node); // a tap on anyone says what to do again
    return node;
}

const char* pupilSkeletonName(int pupil) {
    static const char* const names[] = {"Char_Boy_1", "Char_Girl_1", "Char_Boy_2", "Char_Girl_2"};
    // Pupils count from 1 and the array from 0: pupil 3 reads names[2], "Char_Boy_2".
    return pupil >= 1 && pupil <= 4 ? names[pupil - 1] : "";
}

bool isBoyPupil(int pupil) {
    return pupil == 1 || pupil == 3;
}

std::shared_ptr<eng::SkeletonNode> makePupil(int pupil) {
    const char* name = pupilSkeletonName(pupil);
    if (!*name) {
        eng::logOnce(eng::LogKind::Warning,
                     "makePupil: no pupil " + std::to_string(pupil) + " (pupils are 1..4)");
        // Skips makeCharacter, so no files are looked up for an empty name and the empty node is
        // not registered as a speaker.
        return eng::SkeletonNode::create(nullptr);
    }
    return makeCharacter(name);
}
