// Every file the game's code can ask for is in the default pack: names read
// from the sources, checked through the engine's own file search.
#include "GameAssetNames.hpp"

#include "engine/platform/Files.hpp"
#include "game/services/SkeletonCache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Files the game writes into its data folder itself; the pack never has them.
bool writtenByGame(const std::string& name) {
    // Names are compared in their pattern form, after dropping a leading "%s":
    // "%sDrawing_Photo_%d.png" becomes "Drawing_Photo_%d.png" and matches. A "%s" further in is
    // left alone.
    const std::string bare = name.rfind("%s", 0) == 0 ? name.substr(2) : name;
    return bare == "Drawing_Photo_%d.png" || bare == "Saved_Image.png";
}

// Narrows the engine's search to the pack folder for one test, so a file lying in another search
// folder cannot hide a gap. The old paths are put back because eng::Files is one shared object.
class AssetAudit : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({SD_ASSET_BUILD_DIR});
    }
    void TearDown() override { eng::Files::get().setSearchPaths(m_saved); }

    // As the engine resolves it: sounds through their fallbacks.
    static bool inPack(const std::string& name) {
        const bool sound = name.ends_with(".mp3") || name.ends_with(".ogg");
        eng::Files& files = eng::Files::get();
        // An empty path means that the lookup found nothing.
        return !(sound ? files.fullSoundPath(name) : files.fullPath(name)).empty();
    }

private:
    std::vector<std::string> m_saved;
};

TEST(AssetNameScan, ReadsNamesPatternsAndSkeletonsButNotComments) {
    sdtest::AssetNameScan scan;
    scan.source(R"src(
        // "Ghost.png" is only talked about here
        /* nor "Block_Ghost.mp3" */
        auto a = eng::Sprite::create("View_1_BG.png");
        snprintf(buf, sizeof buf, "View_1_Dust_obj_%d.png", k);
        auto b = eng::Sprite::create("Level_Main_" + std::to_string(n + f(2)) + ".png");
        auto c = eng::loadSkeletonData(name + ".json", name + ".atlas");
        play("tap button.mp3"); // "Trailing.png"
        auto d = makeCharacter("Football_keeper");
        const char* e[] = {"Char_Boy_1", "Char_Girl_%d"};
        const char* url = "http://x.example/a//b.png";
    )src",
                "game/x.cpp");
    std::vector<std::string> files, where, skeletons;
    for (const auto& f : scan.out.files) {
        files.push_back(f.name);
        where.push_back(f.where);
    }
    for (const auto& s : scan.out.skeletons) skeletons.push_back(s.name);
    EXPECT_EQ(files, (std::vector<std::string>{"Level_Main_%d.png", "View_1_BG.png", "View_1_Dust_obj_%d.png",
                                               "tap button.mp3", "http://x.example/a//b.png"}));
    EXPECT_EQ(where.front(), "game/x.cpp:6");
    // "Char_" literals are added before the makeCharacter calls are looked at, hence this order.
    // "Char_Girl_%d" is dropped because a skeleton name may not hold a "%".
    EXPECT_EQ(skeletons, (std::vector<std::string>{"Char_Boy_1", "Football_keeper"}));

    // Each conversion runs over 0 to 20, which is 21 values, so two of them give 441 names.
    EXPECT_EQ(sdtest::expandPattern("A_%d_%02d.png").size(), size_t(21 * 21));
    EXPECT_EQ(sdtest::expandPattern("A_%d.png")[20], "A_20.png");
    // The last number runs fastest: index 21 + 7 is first number 1, second number 7.
    EXPECT_EQ(sdtest::expandPattern("A_%d_%02d.png")[21 + 7], "A_1_07.png");
    EXPECT_TRUE(sdtest::matchesName("View_8_%d_Main_Obj_%d.png", "View_8_3_Main_Obj_12.png"));
    // A conversion has to match at least one digit, and here nothing stands between "Obj_" and
    // ".png".
    EXPECT_FALSE(sdtest::matchesName("View_8_%d_Main_Obj_%d.png", "View_8_3_Main_Obj_.png"));
    EXPECT_FALSE(sdtest::matchesName("A.%d.png", "AX1.png")) << "dots are literal";
}

TEST_F(AssetAudit, EveryNameTheGameCodeUsesIsInTheDefaultPack) {
    const sdtest::GameAssetNames names = sdtest::scanGameAssetNames(SD_GAME_SOURCE_DIR);
    // A scan that found nothing would pass for the wrong reason.
    ASSERT_GT(names.sourceCount, 20);
    ASSERT_GT(names.files.size(), 150u);
    // Compares the entry as the scan stored it, so a pattern is asked for as "Level_Main_%d.png",
    // not with a number filled in.
    auto scanned = [&](const std::string& n) {
        return std::any_of(names.files.begin(), names.files.end(),
                           [&](const auto& f) { return f.name == n; });
    };
    // One sample of each kind: a plain picture, a glued pattern, a sound and a font. Losing one
    // points to a fault in the scan rather than in the pack.
    for (const char* known : {"mainscreen_Play_2.png", "Level_Main_%d.png", "tap button.mp3", "ARLRDBD.ttf"})
        EXPECT_TRUE(scanned(known)) << known;

    // Gaps are gathered and reported together at the end, so one run lists them all.
    std::vector<std::string> missing;
    int checked = 0;
    for (const auto& f : names.files) {
        if (writtenByGame(f.name)) continue;
        ++checked;
        if (!sdtest::isPattern(f.name)) {
            if (!inPack(f.name)) missing.push_back(f.name + "  (" + f.where + ")");
            continue;
        }
        std::vector<std::pair<size_t, size_t>> spans;
        // A conversion such as %s cannot be expanded to numbers, so the name counts as missing
        // unless writtenByGame() has let it pass above.
        if (!sdtest::numberConversions(f.name, spans)) {
            missing.push_back(f.name + "  (" + f.where + "): a pattern that does not name a pack file");
            continue;
        }
        // One hit among the expanded names is enough, because the scan does not know which numbers
        // the code really uses.
        const auto all = sdtest::expandPattern(f.name);
        if (std::none_of(all.begin(), all.end(), inPack)) {
            missing.push_back(f.name + "  (" + f.where + "): no number 0.." +
                              std::to_string(sdtest::kPatternMax) + " gives a pack file");
        }
    }

    // Skeletons: the pair.
    std::vector<std::string> cached(std::begin(kCharacterSkeletons), std::end(kCharacterSkeletons));
    std::vector<sdtest::AssetName> skeletons = names.skeletons;
    // Added even if the scan has found them already, so the cached characters are checked however
    // the sources spell them.
    for (const auto& s : cached) skeletons.push_back({s, "kCharacterSkeletons"});
    for (const auto& s : skeletons) {
        ++checked;
        for (const char* ext : {".json", ".atlas"})
            if (!inPack(s.name + ext)) missing.push_back(s.name + ext + "  (" + s.where + ")");
    }
    // What those files name in turn: atlas pages, particle pictures.
    for (const auto& inner : sdtest::namesInsidePackFiles(names, cached)) {
        // Files that could not be read yield no inner names, but the loops above have already
        // listed them as missing.
        ++checked;
        if (!inPack(inner.name)) missing.push_back(inner.name + "  (" + inner.where + ")");
    }

    std::string report;
    for (const auto& m : missing) report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << checked << " names are not in "
                                 << SD_ASSET_BUILD_DIR << ":" << report;
}

} // namespace
