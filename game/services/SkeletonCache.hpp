#pragma once
// The characters' skeleton data: loaded once by the splash, shared by the
// nodes every scene makes on it, never freed.
#include "engine/skeleton/SkeletonNode.hpp"

#include <map>
#include <memory>
#include <string>

// Atlas file name ("Char_Boy_1.atlas") -> the data loaded from the pair.
extern std::map<std::string, std::shared_ptr<const eng::SkeletonData>> skeleRendererCache;

// The seven characters, in the order the splash loads them.
constexpr int kCharacterCount = 7;
extern const char* const kCharacterSkeletons[kCharacterCount];

// Starts reading the characters that have no entry yet off the main thread,
// so fillSkeletonCache only takes them.
void preloadSkeletonCache();
// Loads every character that has no entry yet, at scale 1 (an existing entry
// stays as it is). Returns how many were loaded by this call. A pair that
// fails is logged by the loader and left out, so a later call tries again.
int fillSkeletonCache();

// A new node on the cached data of `name` ("Char_Boy_1"). A name the splash
// has not cached yet is loaded on the spot. Never null: a pair that cannot be
// loaded gives an empty node that draws nothing and ignores every call.
std::shared_ptr<eng::SkeletonNode> makeCharacter(const std::string& name);

// Pupils 1..4: 1 "Char_Boy_1", 2 "Char_Girl_1", 3 "Char_Boy_2", 4 "Char_Girl_2".
// Pupils 1 and 3 are boys, 2 and 4 girls.
const char* pupilSkeletonName(int pupil); // "" outside 1..4
bool isBoyPupil(int pupil);
std::shared_ptr<eng::SkeletonNode> makePupil(int pupil);
