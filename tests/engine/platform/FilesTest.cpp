/*
 * Tests how game file names become paths on disk, in the search folders, the sound lookup and the
 * writable folder, and how the default asset pack is picked. The Files object is shared by the
 * whole process, so the fixture saves and restores its search paths around each test. A test fills
 * a temporary folder, points Files at it, then compares the returned paths as exact text. An empty
 * path stands for not found or refused.
 */
#include "engine/platform/Files.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using eng::Files;

namespace {

// Files is process-wide; each test gets it clean and leaves it as found.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = files().searchPaths();
        files().clearRequests();
    }
    void TearDown() override {
        files().setSearchPaths(m_saved);
        files().setRecordRequests(false);
        files().clearRequests();
        files().setWritablePath("");
    }
    static Files& files() { return Files::get(); }

    // GoogleTest builds a new fixture object for each test, so no test sees another's files. The
    // folder outlives TearDown, which has already pointed Files elsewhere by the time this member
    // is destroyed.
    sdtest::TempDir dir;

private:
    std::vector<std::string> m_saved;
};

// Sets an environment variable for the scope, then puts back what was there.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv or unsetenv runs, because the pointer from getenv
        // may not survive a change to the environment.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was set but empty from one that was not set; m_old is empty in both
    // cases.
    bool m_had = false;
};

} // namespace

TEST_F(FilesTest, OverrideFoldersAreSearchedBeforeTheDefaultPack) {
    std::string mine = dir.write("override/title.png", "mine");
    dir.write("pack/title.png", "pack");
    std::string onlyPack = dir.write("pack/map.png", "pack");
    std::string nested = dir.write("pack/skeleton/Char_Boy_1.json", "{}");
    // One folder is given with a trailing slash and one without. The results are compared as text
    // with what dir.write returned, so a doubled slash would fail.
    files().setSearchPaths({dir / "override", dir / "pack/"});

    EXPECT_EQ(files().fullPath("title.png"), mine);
    EXPECT_EQ(files().fullPath("map.png"), onlyPack);
    EXPECT_EQ(files().fullPath("skeleton/Char_Boy_1.json"), nested);
    EXPECT_EQ(files().fullPath("missing.png"), "");
    EXPECT_EQ(files().fullPath(""), "");
    EXPECT_TRUE(files().exists("map.png"));
    // A folder of that name is not a file.
    EXPECT_EQ(files().fullPath("skeleton"), "");
    // Absolute paths (photos in the data folder) are taken as they are.
    EXPECT_EQ(files().fullPath(onlyPack), onlyPack);
    // An absolute path skips the search folders but must still exist.
    EXPECT_EQ(files().fullPath(dir / "pack/nothing.png"), "");
}

TEST_F(FilesTest, SoundsFallBackFromMp3ToOggToWav) {
    struct Case {
        std::vector<std::string> present;
        std::string asked, found;
    };
    // The search starts at the extension asked for and only moves on along mp3, ogg, wav: asking
    // for d.ogg goes straight to d.wav, and f.wav has nothing after it.
    const Case cases[] = {
        {{"a.mp3", "a.ogg", "a.wav"}, "a.mp3", "a.mp3"},
        {{"b.ogg", "b.wav"}, "b.mp3", "b.ogg"},
        {{"c.wav"}, "c.mp3", "c.wav"},
        {{"d.wav"}, "d.ogg", "d.wav"},
        {{}, "e.mp3", ""},
        {{"f.mp3"}, "f.wav", ""},     // no fallback backwards
        {{"g.mp3.wav"}, "g.mp3", ""}, // the extension is replaced, not added to
        {{"tap button.wav"}, "tap button.mp3", "tap button.wav"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Each case has its own folder, sounds0, sounds1 and so on, so nothing written for an
        // earlier case can answer a later one.
        std::string folder = "sounds" + std::to_string(n++);
        for (auto& f : c.present) dir.write(folder + "/" + f, "RIFF");
        files().setSearchPaths({dir / folder});
        EXPECT_EQ(files().fullSoundPath(c.asked), c.found.empty() ? "" : dir / (folder + "/" + c.found));
    }
}

TEST_F(FilesTest, NamesThatClimbOutOfTheSearchFoldersAreRefused) {
    // This file really exists beside the pack, so a lookup that followed "../secret.txt" would
    // find it and fail the test.
    dir.write("secret.txt", "no");
    dir.write("pack/..dots.png", "ok");
    dir.write("pack/sub/x.png", "ok");
    files().setSearchPaths({dir / "pack"});
    sdtest::LogCapture log;
    // "sub/../x.png" would stay inside the pack and is refused all the same: a ".." step anywhere
    // in the name is enough.
    for (const char* name : {"../secret.txt", "sub/../../secret.txt", "sub/../x.png", "..", "sub/.."}) {
        EXPECT_EQ(files().fullPath(name), "") << name;
        EXPECT_EQ(files().fullSoundPath(name), "") << name;
    }
    // Five names are looked up twice each, as a file and as a sound, yet only five lines are
    // expected: one per name, not one per lookup.
    EXPECT_EQ(log.count("refusing"), 5u);
    // Dots inside a name are just a name.
    EXPECT_EQ(files().fullPath("..dots.png"), dir / "pack/..dots.png");
    // A "./" step is allowed, and the result keeps it as written instead of tidying the path.
    EXPECT_EQ(files().fullPath("./sub/x.png"), dir / "pack/./sub/x.png");
}

TEST_F(FilesTest, RequestsAreRecordedOnceEachWithTheMisses) {
    dir.write("pack/bg.png", "x");
    dir.write("pack/tap.wav", "x");
    files().setSearchPaths({dir / "pack"});
    // Asked before recording is switched on, so it must appear in neither list.
    files().fullPath("not recorded.png");
    files().setRecordRequests(true);
    files().fullPath("bg.png");
    files().fullPath("gone.png");
    // Found as tap.wav but recorded under the name asked for, and not counted as a miss.
    files().fullSoundPath("tap.mp3");
    files().fullSoundPath("silence.mp3");
    files().fullPath("bg.png");
    files().exists("gone.png");
    // An absolute path is not a pack name, so it is left out of the requests and the misses,
    // though the file does not exist.
    files().exists(dir / "Drawing_Photo_1.png");
    EXPECT_EQ(files().requests(), (std::vector<std::string>{"bg.png", "gone.png", "tap.mp3", "silence.mp3"}));
    EXPECT_EQ(files().misses(), (std::vector<std::string>{"gone.png", "silence.mp3"}));
    files().clearRequests();
    EXPECT_TRUE(files().requests().empty());
    EXPECT_TRUE(files().misses().empty());
}

TEST_F(FilesTest, WritableFolderFollowsXdgAndIsCreatedOnFirstUse) {
    struct Case {
        const char* xdg;
        std::string expected;
    };
    // Named strings, not temporaries: the cases and EnvVar are handed their c_str() pointers,
    // which must stay valid through the loop.
    const std::string homeDir = dir / "home", xdgDir = dir / "xdg";
    EnvVar home("HOME", homeDir.c_str());
    const Case cases[] = {
        {xdgDir.c_str(), dir / "xdg/schoolday/"},
        {"relative/path", dir / "home/.local/share/schoolday/"}, // XDG: relative values are ignored
        {nullptr, dir / "home/.local/share/schoolday/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        // Reset after the variable is set, so that writablePath() works the folder out again from
        // this case's environment.
        files().setWritablePath("");
        EXPECT_EQ(files().writablePath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    files().setWritablePath(dir / "given/deeper");
    EXPECT_EQ(files().writablePath(), dir / "given/deeper/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "given/deeper"));
}

// "x/../dd" means "dd": a ".." after a folder that does not exist drops
// that folder instead of creating it. Where it exists, ".." is the kernel's.
TEST_F(FilesTest, DataFolderWithDotDotCreatesNoStrayFolder) {
    // "x" does not exist yet, so the path is shortened to "dd" before any folder is made.
    files().setWritablePath(dir / "x/../dd");
    EXPECT_EQ(files().writablePath(), dir / "dd/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "dd"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    std::filesystem::create_directories(dir / "real");
    // "real" exists, and might have been a link, so the path stays as written and the system
    // resolves it: the new folder lands beside "real".
    files().setWritablePath(dir / "real/../kept");
    EXPECT_EQ(files().writablePath(), dir / "real/../kept/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "kept"));
}

TEST_F(FilesTest, ReadFileGivesTheWholeFileOrFalse) {
    std::string bytes(200000, '\0');
    // Keeps the low eight bits of i * 7, so i = 37 gives 259 - 256 = 3. As 7 is odd, every byte
    // value turns up, zero and line ends included, which a text-minded reader would spoil.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    std::string path = dir.write("blob.bin", bytes);
    // Old content shows that a successful read replaces the string and does not append to it.
    std::string out = "stale";
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, bytes);
    EXPECT_FALSE(Files::readFile(dir / "none.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Files::readFile(dir.path(), out)); // a folder
}

TEST_F(FilesTest, DefaultPackIsTheOneBesideTheProgramThenTheBuildTreesThenTheInstall) {
    namespace fs = std::filesystem;
    const std::string build = dir / "build/assets", install = dir / "conf/share/schoolday/assets";
    const std::string inBuild = dir / "build/app", prefixBin = dir / "prefix/bin";
    const std::string prefixPack = dir / "prefix/share/schoolday/assets";
    struct Case {
        std::string exeDir;
        bool buildPack, prefixPack, installPack;
        std::string expected;
        int warnings;
    };
    const Case cases[] = {
        // Installed: its own pack, whether or not the build tree still has one.
        {prefixBin, true, true, false, prefixPack, 0},
        {prefixBin, false, true, true, prefixPack, 0},
        // Installed without its pack: never the build tree's.
        {prefixBin, true, false, false, prefixPack, 1},
        {prefixBin, true, false, true, install, 0},
        // From the build tree: the tree's pack.
        {inBuild, true, true, true, build, 0},
        {inBuild, false, false, true, install, 0},
        {"", true, false, false, install, 1},
    };
    // All three trees are rebuilt for each row, so a pack made for one row cannot sway the next.
    for (const Case& c : cases) {
        fs::remove_all(dir / "build");
        fs::remove_all(dir / "prefix");
        fs::remove_all(dir / "conf");
        fs::create_directories(inBuild);
        fs::create_directories(prefixBin);
        if (c.buildPack) fs::create_directories(build);
        if (c.prefixPack) fs::create_directories(prefixPack);
        if (c.installPack) fs::create_directories(install);
        sdtest::LogCapture log;
        EXPECT_EQ(eng::findDefaultAssetDirFor(c.exeDir, build, install), c.expected) << c.exeDir;
        // A warning is due exactly in the two rows where the folder returned does not exist: the
        // installed program with no pack but the build tree's, and the empty program folder with
        // no installed pack.
        EXPECT_EQ(log.count("asset pack"), size_t(c.warnings)) << c.exeDir;
    }
}
