#include "engine/platform/Settings.hpp"
#include "engine/platform/Files.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"
#include "support/engine/WriteFaults.hpp"

#include <cfloat>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using eng::Settings;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> badFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.txt.bad-", 0) == 0) out.push_back(e.path().string());
    return out;
}

} // namespace

TEST(Settings, RoundTripKeepsEveryTypeAndAwkwardText) {
    sdtest::TempDir dir;
    const std::string path = dir / "settings.txt";
    const std::vector<std::pair<std::string, Settings::Value>> values = {
        {"isMusicOn", true},
        {"IS_Scroll_First", false},
        {"Which_Phase_Done_12", 3},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"AdScaleRatio", 1.0f},
        {"tenth", 0.1f},
        {"tiny", FLT_MIN},
        {"huge", -FLT_MAX},
        {"plain", std::string("hello")},
        {"empty", std::string()},
        {"escapes", std::string("tab\there\nnew line\\ back\\t not a tab\r")},
        {"spaces", std::string("  leading and trailing  ")},
        {"utf8", std::string("\xc3\xa9t\xc3\xa9 \xe2\x98\x80")},
        {"key\twith\ttabs\nand lines\\", std::string("value")},
        {"", 7},
    };
    {
        Settings s(path);
        for (auto& [k, v] : values) {
            std::visit(
                [&, &key = k](auto&& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, bool>)
                        s.setBool(key, x);
                    else if constexpr (std::is_same_v<T, int>)
                        s.setInt(key, x);
                    else if constexpr (std::is_same_v<T, float>)
                        s.setFloat(key, x);
                    else
                        s.setString(key, x);
                },
                v);
        }
        ASSERT_TRUE(s.flush());
    }
    Settings back(path);
    ASSERT_EQ(back.values().size(), values.size());
    for (auto& [k, v] : values) {
        ASSERT_TRUE(back.raw(k).has_value()) << k;
        EXPECT_EQ(*back.raw(k), v) << k;
    }
    // One header and one line per key: nothing inside a field broke a line.
    std::string text = sdtest::TempDir::read(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(values.size() + 1));
    EXPECT_EQ(text.rfind("# schoolday settings v1\n", 0), 0u);
    EXPECT_EQ(back.getString("escapes"), "tab\there\nnew line\\ back\\t not a tab\r");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Settings, AbsentKeysReadAsTheirDefaults) {
    sdtest::TempDir dir;
    Settings s(dir / "settings.txt");
    EXPECT_TRUE(s.values().empty());
    EXPECT_FALSE(s.getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(s.getInt("Which_Phase_Done_1"), 0);
    EXPECT_EQ(s.getFloat("AdScaleRatio"), 0.f);
    EXPECT_EQ(s.getString("name"), "");
    EXPECT_FALSE(s.raw("name").has_value());
    EXPECT_EQ(s.getInt("Which_Phase_Done_1", 4), 4);
    EXPECT_EQ(s.getString("name", "x"), "x");
    // Nothing is written until the first flush.
    EXPECT_FALSE(fs::exists(dir / "settings.txt"));
}

TEST(Settings, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string header = "# schoolday settings v1\n";
    const Case cases[] = {
        {"binary junk", std::string("\x00\xff\x13garbage", 10)},
        {"empty file", ""},
        {"another format", "<?xml version=\"1.0\"?><userDefaultRoot/>\n"},
        {"newer version", "# schoolday settings v9\nint\tWhich_Phase_Done_1\t1\n"},
        {"cut-off last line", header + "int\tWhich_Phase_Done_1\t1\nint\tWhich_Phase_Done_2\t"},
        {"unknown type", header + "double\tx\t1\n"},
        {"int out of range", header + "int\tx\t99999999999\n"},
        {"int with junk", header + "int\tx\t12abc\n"},
        {"bool word", header + "bool\tx\tyes\n"},
        {"float junk", header + "float\tx\t1.0f\n"},
        {"missing value field", header + "int\tx\n"},
        {"extra field", header + "int\tx\t1\t2\n"},
        {"bad escape", header + "string\tx\tC:\\path\n"},
        {"lone backslash", header + "string\tx\tend\\\n"},
    };
    sdtest::TempDir dir;
    const std::string path = dir / "settings.txt";
    size_t moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("settings.txt", c.bytes);
        sdtest::LogCapture log;
        Settings s(path);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(path), 1u);
        EXPECT_FALSE(fs::exists(path));

        // The old bytes are kept for a person to look at, never overwritten.
        auto bad = badFiles(dir.path());
        ASSERT_EQ(bad.size(), ++moved);
        EXPECT_EQ(std::count_if(bad.begin(), bad.end(),
                                [&](const std::string& f) { return sdtest::TempDir::read(f) == c.bytes; }),
                  1);

        // Start-up goes on: the defaults are written into a fresh file.
        s.setBool("isGameLaunchFirstTime", true);
        ASSERT_TRUE(s.flush());
        EXPECT_TRUE(Settings(path).getBool("isGameLaunchFirstTime"));
    }
}

TEST(Settings, FlushThatCannotWriteSaysSoAndKeepsTheValues) {
    sdtest::LogCapture log;
    Settings s("/proc/schoolday-no-such-dir/settings.txt");
    s.setInt("Which_Phase_Done_2", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.count("settings"), 1u);
    EXPECT_EQ(s.getInt("Which_Phase_Done_2"), 1);
}

TEST(Settings, FolderRemovedWhileRunningIsMadeAgainOnFlush) {
    sdtest::TempDir dir;
    const std::string path = dir / "data/settings.txt";
    Settings s(path);
    s.setInt("Which_Phase_Done_2", 1);
    ASSERT_TRUE(s.flush());
    fs::remove_all(dir / "data");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(Settings(path).getInt("Which_Phase_Done_2"), 1);
}

// A value set again to what it was leaves the file alone (a flush is a synced
// write, too slow for the frame that opens a scene); any change, a store that
// read the file, or a file that is no longer the one written decide afresh.
TEST(Settings, FlushWritesOnlyWhenTheFileWouldChange) {
    sdtest::TempDir dir;
    const std::string path = dir / "settings.txt";
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
    };
    Settings s(path);
    s.setInt("Which_Phase_Done_2", 1);
    s.setBool("isSoundOn", true);
    ASSERT_TRUE(s.flush());
    const uint64_t first = inode();
    ASSERT_NE(first, 0u);

    struct Step {
        const char* what;
        std::function<void(Settings&)> apply;
        bool writes;
    };
    const Step steps[] = {
        {"the same values again",
         [](Settings& t) { t.setInt("Which_Phase_Done_2", 1), t.setBool("isSoundOn", true); }, false},
        {"a new value", [](Settings& t) { t.setBool("isSoundOn", false); }, true},
        {"the same number as another type", [](Settings& t) { t.setFloat("Which_Phase_Done_2", 1.f); }, true},
        {"a new key", [](Settings& t) { t.setString("Language", "fr"); }, true},
        {"nothing", [](Settings&) {}, false},
    };
    for (const Step& step : steps) {
        const uint64_t before = inode();
        step.apply(s);
        ASSERT_TRUE(s.flush()) << step.what;
        EXPECT_EQ(inode() != before, step.writes) << step.what;
    }

    // A store that read the file holds what it says.
    Settings again(path);
    const uint64_t read = inode();
    again.setBool("isSoundOn", false);
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(inode(), read);

    // Someone else's file in its place is replaced by the store's values.
    std::ofstream(path) << "not the settings\n";
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(Settings(path).getString("Language"), "fr");
    EXPECT_FALSE(Settings(path).getBool("isSoundOn", true));
}

// A writer killed at each step of a flush in turn (not at a random moment,
// which would depend on how fast the disk is) leaves the file it replaced or
// the one it wrote, never a mix: every key of a generation is written
// together, and the next start clears the temporary.
TEST(Settings, KilledWriterAlwaysLeavesTheOldOrTheNewFile) {
    sdtest::TempDir dir;
    const std::string path = dir / "settings.txt";
    constexpr int kKeys = 24;
    auto writeGeneration = [&](int g) {
        Settings s(path);
        for (int k = 0; k < kKeys; ++k) s.setInt("key" + std::to_string(k), g);
        s.setString("note", "gen\t" + std::to_string(g) + "\n\\");
        s.setInt("generation", g);
        s.flush();
    };
    writeGeneration(1);
    int generation = 1, advanced = 0;
    for (const sdtest::WritePoint& at : sdtest::everyWritePoint(1)) {
        ASSERT_TRUE(sdtest::killedAt(at, [&] { writeGeneration(generation + 1); })) << at.name();
        std::string text;
        ASSERT_TRUE(eng::Files::readFile(path, text)) << "the file vanished when killed at " << at.name();
        std::unordered_map<std::string, Settings::Value> values;
        ASSERT_TRUE(Settings::parse(text, values)) << at.name() << ":\n" << text;
        const int g = std::get<int>(values.at("generation"));
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(std::get<int>(values.at("key" + std::to_string(k))), g);
        ASSERT_EQ(std::get<std::string>(values.at("note")), "gen\t" + std::to_string(g) + "\n\\");
        // Killed before the rename: the old file; after it: the new one.
        const bool renamed = at.step == eng::WriteStep::SyncFolder || at.step == eng::WriteStep::Done;
        EXPECT_EQ(g, renamed ? generation + 1 : generation) << at.name();
        advanced += g > generation;
        generation = g;
        Settings reopened(path);
        EXPECT_FALSE(fs::exists(path + ".tmp")) << at.name();
        EXPECT_EQ(reopened.getInt("generation"), generation);
    }
    EXPECT_EQ(advanced, 2);
}

// Only a regular file of a sane size is read. A FIFO would hang the start for
// ever, a link to /dev/zero would read until memory ran out, a folder or a
// runaway file is no settings file either: each is moved aside with one line,
// the game starts from defaults, and the next flush writes a real file.
TEST(Settings, WhatIsNotAFileOfSaneSizeIsMovedAsideAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
    };
    const std::vector<Case> cases = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }},
        {"huge file",
         [](const std::string& p) {
             std::ofstream(p) << "# schoolday settings v1\n";
             fs::resize_file(p, uintmax_t(3) << 30); // sparse: costs no disk
         }},
    };
    for (const Case& c : cases) {
        sdtest::TempDir dir;
        const std::string path = dir / "settings.txt";
        c.plant(path);
        sdtest::LogCapture log;
        Settings s(path);
        EXPECT_TRUE(s.values().empty()) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(badFiles(dir.path()).size(), 1u) << c.name;
        s.setInt("Which_Phase_Done_2", 1);
        ASSERT_TRUE(s.flush()) << c.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.name;
        EXPECT_EQ(Settings(path).getInt("Which_Phase_Done_2"), 1) << c.name;
    }
}
