// The kit as a program: the same bytes on every run, every recipe it names
// exists, and a broken manifest is reported, not half-written.
#include "PackSupport.hpp"

#include <gtest/gtest.h>

using namespace sdtest;

namespace {

TEST(AssetKit, TwoRunsWriteTheSameBytes) {
    // A sample of every kind: pictures big and small, line art, a skeleton,
    // an effect, the tune, speech (or its chime) and a particle file.
    const std::string only =
        "View_1_BG.png,Level_Bg_2.png,View_2_Main_Obj_3.png,View_6_Char_2_Dress_Panel_4.png,Char_Girl_2,"
        "tap button.mp3,bg_music.mp3,appreciation_2.mp3,sparkel1.plist,ARLRDBD.ttf";
    TempDir a("kit-a"), b("kit-b"), logs("kit-logs"); // the logs beside, not in, the packs compared
    ASSERT_EQ(runKit({"--out", a.path(), "--manifest", SD_ASSET_MANIFEST, "--only", only, "--jobs", "3"},
                     logs / "a.log"),
              0)
        << slurp(logs / "a.log");
    ASSERT_EQ(runKit({"--out", b.path(), "--manifest", SD_ASSET_MANIFEST, "--only", only, "--jobs", "1"},
                     logs / "b.log"),
              0)
        << slurp(logs / "b.log");
    size_t files = 0, variants = 0;
    // Language variants sit in one folder per language; they must be as stable.
    for (const auto& f : std::filesystem::recursive_directory_iterator(a.path())) {
        if (!f.is_regular_file()) continue;
        std::string name = std::filesystem::relative(f.path(), a.path()).string();
        ++(name.find('/') == std::string::npos ? files : variants);
        EXPECT_EQ(slurp(f.path().string()), slurp(b / name)) << name << " differs between runs";
    }
    EXPECT_EQ(files, 12u);
    EXPECT_GT(variants, 0u) << "the sample's map picture has words, so each language has its own";
}

// The kit shares the machine with the rest of the build: it takes as many
// threads as the build was given, not one per core.
TEST(AssetKit, ThreadsFollowTheBuildsJobCount) {
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> extraArgs;
        const char* expect;
    } cases[] = {
        {{"MAKEFLAGS= -j3 --jobserver-auth=3,4", "CMAKE_BUILD_PARALLEL_LEVEL"}, {}, "threads: 3"},
        {{"MAKEFLAGS=k -j2 --jobserver-auth=3,4", "CMAKE_BUILD_PARALLEL_LEVEL=7"}, {}, "threads: 2"},
        {{"MAKEFLAGS=", "CMAKE_BUILD_PARALLEL_LEVEL"}, {}, "threads: 1"}, // a serial make
        {{"MAKEFLAGS=k", "CMAKE_BUILD_PARALLEL_LEVEL"}, {}, "threads: 1"},
        {{"MAKEFLAGS= -j3", "CMAKE_BUILD_PARALLEL_LEVEL"}, {"--jobs", "2"}, "threads: 2"},
        {{"MAKEFLAGS", "CMAKE_BUILD_PARALLEL_LEVEL=4"}, {}, "threads: 4"}, // cmake --build --parallel, Ninja
        {{"MAKEFLAGS", "CMAKE_BUILD_PARALLEL_LEVEL=4"}, {"--jobs", "0"}, "threads: 1"},
    };
    for (const auto& c : cases) {
        TempDir t;
        std::vector<std::string> args = {"--out",      t.path() + "/out",
                                         "--manifest", SD_ASSET_MANIFEST,
                                         "--only",     "View_1_Dust_obj_*,View_1_Panel_obj_*"};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        ASSERT_EQ(runKit(args, t.path() + "/log", c.env), 0) << slurp(t.path() + "/log");
        EXPECT_NE(slurp(t.path() + "/log").find(c.expect), std::string::npos)
            << c.env[0] << "; " << c.env[1] << ": " << slurp(t.path() + "/log");
    }
}

TEST(AssetKit, EveryRecipeTheManifestNamesExists) {
    TempDir t;
    EXPECT_EQ(runKit({"--check", "--manifest", SD_ASSET_MANIFEST}, t.path() + "/check.log"), 0)
        << slurp(t.path() + "/check.log");
}

TEST(AssetKit, BrokenManifestsAreReportedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{ \"entries\": [ {\"name\": \"a.png\", \"size\": [10, 10] ", "manifest.json"},
        {"{ \"entries\": [ {\"name\": \"a.png\", \"recipe\": \"card\"} ] }", "a.png: no size"},
        {"{ \"entries\": [ {\"name\": \"a_%d.png\", \"range\": [1], \"size\": [4, 4]} ] }", "range must be"},
        {"{ \"list\": [] }", "no entries"},
    };
    for (const auto& c : cases) {
        TempDir t;
        std::string m = t.path() + "/manifest.json";
        std::ofstream(m) << c.text;
        int rc = runKit({"--out", t.path() + "/out", "--manifest", m}, t.path() + "/log");
        EXPECT_EQ(rc, 1) << c.text;
        EXPECT_NE(slurp(t.path() + "/log").find(c.reason), std::string::npos) << slurp(t.path() + "/log");
    }
}

} // namespace
