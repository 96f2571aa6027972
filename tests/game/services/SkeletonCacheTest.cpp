/*
 * Checks that character skeleton data is loaded once, kept in the global skeleRendererCache and
 * shared by the nodes made from it. Tests that touch files set up ScratchCharacters first, then
 * fill the cache or let makeCharacter load a single entry, and compare data pointers rather than
 * contents. Entries are keyed by the atlas file name, so "Char_Boy_1" is found under
 * "Char_Boy_1.atlas". Because the cache is global, a test either measures its size beforehand or
 * takes its own entry out again.
 */
#include "CharacterFixture.hpp"

#include "game/services/SkeletonCache.hpp"

#include <gtest/gtest.h>

#include <map>

using sdtest::LogCapture;
using sdtest::ScratchCharacters;

namespace {

// One missing .json or .atlas is enough for false, so a half-built pack counts as no pack at all.
bool defaultPackHasCharacters() {
    for (const char* name : kCharacterSkeletons)
        for (const char* ext : {".json", ".atlas"})
            if (!eng::Files::isFile(std::string(SD_ASSET_BUILD_DIR) + "/" + name + ext)) return false;
    return true;
}

} // namespace

TEST(SkeletonCache, FillingTwiceKeepsSevenEntriesAndReloadsNothing) {
    // The default pack when it is built, else seven pairs of our own.
    const bool pack = defaultPackHasCharacters();
    ScratchCharacters scratch(pack ? std::vector<std::string>{SD_ASSET_BUILD_DIR}
                                   : std::vector<std::string>{});
    if (!pack)
        for (const char* name : kCharacterSkeletons) scratch.writeCharacter(name, {});

    LogCapture log;
    // The log is already being captured here, so a message from loading any character makes the
    // check below fail.
    fillSkeletonCache();
    ASSERT_EQ(skeleRendererCache.size(), 7u) << (log.first());
    EXPECT_TRUE(log.lines().empty()) << log.first();
    std::map<std::string, const eng::SkeletonData*> first;
    for (const char* name : kCharacterSkeletons) {
        // Looked up with count() first: operator[] on a standard map would add an empty entry for
        // a missing key and upset the size checks.
        ASSERT_TRUE(skeleRendererCache.count(std::string(name) + ".atlas")) << name;
        first[name] = skeleRendererCache[std::string(name) + ".atlas"].get();
    }

    // Cleared and switched on only now, so the lookups of the first fill are not counted against
    // the second.
    eng::Files::get().clearRequests();
    eng::Files::get().setRecordRequests(true);
    EXPECT_EQ(fillSkeletonCache(), 0);
    EXPECT_TRUE(eng::Files::get().requests().empty()); // not a single file looked up
    eng::Files::get().setRecordRequests(false);
    EXPECT_EQ(skeleRendererCache.size(), 7u);
    for (const char* name : kCharacterSkeletons)
        EXPECT_EQ(skeleRendererCache[std::string(name) + ".atlas"].get(), first[name]);

    // Characters share the cached data; each node has its own pose and slots.
    auto a = makeCharacter("Char_Girl_2");
    // Pupil 4 is Char_Girl_2, so a and b come from the same cache entry by two routes: by name and
    // by number.
    auto b = makePupil(4);
    EXPECT_EQ(a->data(), first["Char_Girl_2"]);
    EXPECT_EQ(b->data(), first["Char_Girl_2"]);
    EXPECT_NE(a, b);
    EXPECT_EQ(makePupil(1)->data(), first["Char_Boy_1"]);
    EXPECT_EQ(makePupil(3)->data(), first["Char_Boy_2"]);
}

TEST(SkeletonCache, ThePacksPupilsCarryTheirWholeOutfitCatalogue) {
    if (!defaultPackHasCharacters()) GTEST_SKIP() << "the default pack is not built";
    ScratchCharacters scratch({SD_ASSET_BUILD_DIR});
    fillSkeletonCache();
    for (int k = 1; k <= 4; ++k) {
        auto pupil = makePupil(k);
        // Without data the slot and duration checks below would only repeat this failure for every
        // name, so the test stops here.
        ASSERT_NE(pupil->data(), nullptr) << k;
        for (const std::string& slot : sdtest::outfitSlots(k))
            EXPECT_TRUE(pupil->hasSlot(slot)) << k << " " << slot;
        for (const char* anim : {"Idle", "Idle_EB", "Down", "Right", "Up", "Happy", "Happy_EB"})
            EXPECT_GT(pupil->getAnimationDuration(anim), 0.f) << k << " " << anim;
    }
}

TEST(SkeletonCache, AnUnloadableCharacterGivesAnEmptyNodeAndNoEntry) {
    ScratchCharacters scratch;
    LogCapture log;
    // Taken as a baseline, since an earlier test in the same process may already have filled the
    // cache.
    const size_t entries = skeleRendererCache.size();
    auto ghost = makeCharacter("Char_Nobody");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->data(), nullptr);
    ghost->setAnimation(1, "Idle", true); // safe, does nothing
    EXPECT_EQ(skeleRendererCache.size(), entries);
    // Counted before makePupil(9) is called, so only the failed load of Char_Nobody can be in the
    // log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Char_Nobody"), std::string::npos);
    EXPECT_EQ(makePupil(9)->data(), nullptr);

    // Loaded on the spot when the splash has not cached it.
    scratch.writeCharacter("Char_Visitor", {});
    auto visitor = makeCharacter("Char_Visitor");
    ASSERT_NE(visitor->data(), nullptr);
    EXPECT_TRUE(skeleRendererCache.count("Char_Visitor.atlas"));
    // The second call must find the entry the first one made: the same pointer, not an equal copy.
    EXPECT_EQ(makeCharacter("Char_Visitor")->data(), visitor->data());
    skeleRendererCache.erase("Char_Visitor.atlas"); // the game never removes; the other tests count entries
}

TEST(SkeletonCache, PupilNumbers) {
    // The last two rows lie just outside the range 1 to 4. They expect an empty name, not a null
    // one, which EXPECT_STREQ would tell apart.
    const struct {
        int pupil;
        const char* name;
        bool boy;
    } pupils[] = {{1, "Char_Boy_1", true}, {2, "Char_Girl_1", false},
                  {3, "Char_Boy_2", true}, {4, "Char_Girl_2", false},
                  {0, "", false},          {5, "", false}};
    for (const auto& p : pupils) {
        EXPECT_STREQ(pupilSkeletonName(p.pupil), p.name);
        EXPECT_EQ(isBoyPupil(p.pupil), p.boy);
    }
}
