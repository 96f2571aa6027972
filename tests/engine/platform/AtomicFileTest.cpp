#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Settings.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"
#include "support/engine/WriteFaults.hpp"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace fs = std::filesystem;
using eng::WriteStep;
using sdtest::WritePoint;

namespace {

std::string readAll(const std::string& path) {
    return sdtest::TempDir::read(path);
}

// Three chunks and a bit, so faults land between chunks too.
std::string payload(char c) {
    return std::string(3 * 64 * 1024 + 100, c);
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A full disk (or any failing step) keeps the previous file whole, leaves no
// temporary, and says which step failed.
TEST(AtomicFile, AFailingStepKeepsThePreviousFileAndLeavesNoTemporary) {
    sdtest::TempDir dir;
    const std::string path = dir / "photo.png";
    std::string why;
    ASSERT_TRUE(eng::replaceFile(path, payload('a'), ".part", why)) << why;
    for (WritePoint at :
         {WritePoint{WriteStep::Open}, WritePoint{WriteStep::Write, 0}, WritePoint{WriteStep::Write, 2},
          WritePoint{WriteStep::Sync}, WritePoint{WriteStep::Close}, WritePoint{WriteStep::Rename}}) {
        sdtest::FailWritesAt fault(at, ENOSPC);
        EXPECT_FALSE(eng::replaceFile(path, payload('b'), ".part", why)) << at.name();
        EXPECT_NE(why.find("No space left"), std::string::npos) << at.name() << ": " << why;
        EXPECT_EQ(readAll(path), payload('a')) << at.name();
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"photo.png"}) << at.name();
    }
    ASSERT_TRUE(eng::replaceFile(path, payload('c'), ".part", why)) << why;
    EXPECT_EQ(readAll(path), payload('c'));
}

// Killed at every step of the write in turn: the old content or the new one,
// whole, and the next start clears what the dead writer left.
TEST(AtomicFile, AWriterKilledAtAnyStepLeavesTheOldOrTheNewFile) {
    sdtest::TempDir dir;
    const std::string path = dir / "Drawing_Photo_1.png";
    std::string why;
    ASSERT_TRUE(eng::replaceFile(path, payload('o'), ".part", why));
    int sawOld = 0, sawNew = 0;
    for (WritePoint at : sdtest::everyWritePoint(4)) {
        ASSERT_TRUE(eng::replaceFile(path, payload('o'), ".part", why));
        ASSERT_TRUE(sdtest::killedAt(at, [&] {
            std::string childWhy;
            eng::replaceFile(path, payload('n'), ".part", childWhy);
        })) << at.name();
        const std::string now = readAll(path);
        ASSERT_TRUE(now == payload('o') || now == payload('n'))
            << at.name() << ": " << now.size() << " bytes";
        (now == payload('o') ? sawOld : sawNew)++;
        eng::removeWriteLeftovers(dir.path());
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Drawing_Photo_1.png"}) << at.name();
    }
    // Before the rename the old file stands; after it, the new one.
    EXPECT_EQ(sawOld, 8);
    EXPECT_EQ(sawNew, 2);
}

// Links planted at the temporary names are replaced, never written through;
// a folder in the way does not stop the write.
TEST(AtomicFile, WhatSitsAtTheTemporaryNameIsNeverWrittenThrough) {
    sdtest::TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep me");
    std::string why;
    for (const char* name : {"settings.txt", "Saved_Image.png"}) {
        const std::string path = dir / name;
        const std::string tmp = path + (std::string(name) == "settings.txt" ? ".tmp" : ".part");
        fs::create_symlink(victim, tmp);
        ASSERT_TRUE(eng::replaceFile(path, "new", tmp.substr(path.size()), why)) << why;
        EXPECT_EQ(readAll(victim), "keep me") << name;
        EXPECT_EQ(readAll(path), "new") << name;
        EXPECT_FALSE(fs::is_symlink(path)) << name;
    }
    // A dangling link, and a folder with a file in it.
    fs::create_symlink(dir / "nowhere/made.txt", dir / "a.txt.tmp");
    EXPECT_TRUE(eng::replaceFile(dir / "a.txt", "one", ".tmp", why)) << why;
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    dir.write("b.txt.tmp/inside", "x");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(eng::replaceFile(dir / "b.txt", std::to_string(i), ".tmp", why)) << why;
    EXPECT_EQ(readAll(dir / "b.txt"), "2");
    EXPECT_EQ(readAll(dir / "b.txt.tmp/inside"), "x");
}

TEST(AtomicFile, LeftoversAreClearedAndNothingElse) {
    sdtest::TempDir dir;
    const std::string victim = dir.write("outside/victim.png", "keep");
    for (const char* name : {"Saved_Image.png.part", "Drawing_Photo_2.png.part-4242-7", "settings.txt.tmp"})
        dir.write(name, "half");
    fs::create_symlink(victim, dir / "Drawing_Photo_3.png.part");
    for (const char* name :
         {"Saved_Image.png", "settings.txt", "notes.partial", "a.tmp.png", "settings.txt.bad-1"})
        dir.write(name, "mine");
    EXPECT_EQ(eng::removeWriteLeftovers(dir.path()), 4);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"Saved_Image.png", "a.tmp.png", "notes.partial", "outside",
                                        "settings.txt", "settings.txt.bad-1"}));
    EXPECT_EQ(readAll(victim), "keep");
}

// Settings on a full disk: the flush says so in one line, the stored file
// keeps what it had, the values stay in memory for the next flush.
TEST(AtomicFile, SettingsOnAFullDiskKeepTheStoredFile) {
    sdtest::TempDir dir;
    const std::string path = dir / "settings.txt";
    {
        eng::Settings s(path);
        s.setInt("Which_Phase_Done_3", 1);
        ASSERT_TRUE(s.flush());
    }
    eng::Settings s(path);
    s.setInt("Which_Phase_Done_4", 1);
    {
        sdtest::FailWritesAt full({WriteStep::Write, 0}, ENOSPC);
        sdtest::LogCapture log;
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("No space left"), 1u);
    }
    EXPECT_EQ(eng::Settings(path).getInt("Which_Phase_Done_3"), 1);
    EXPECT_EQ(eng::Settings(path).getInt("Which_Phase_Done_4"), 0);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(eng::Settings(path).getInt("Which_Phase_Done_4"), 1);
}
