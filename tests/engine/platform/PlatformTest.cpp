/*
 * Tests the calls the game makes to the system around it: sharing a photo, opening an address,
 * starting programs and finding the pictures folder. Each test that needs a platform installs one,
 * either the plain headless one, which records and logs calls, or the desktop one, which acts on
 * them. The end of a share is held back until runPending(), so the tests step through frames by
 * calling it. Environment variables steer the desktop code into temporary folders.
 */
#include "engine/platform/Platform.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the scope and restores the old value, or its absence, at the
// end. Objects in one scope are undone in reverse order.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

// What another process writes shows up a moment later.
bool waitForFile(const std::string& path) {
    // Gives up after 1000 waits of 10 ms, about ten seconds, so a program that never writes fails
    // the test instead of hanging it.
    for (int i = 0; i < 1000; ++i) {
        // The size matters as well: a shell creates the file for ">" before the command has
        // written anything to it.
        if (fs::exists(path) && fs::file_size(path) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class PlatformTest : public ::testing::Test {
protected:
    // The installed platform may hold an onShareEnded that refers to locals of the test body,
    // which are gone by now.
    void TearDown() override { eng::Platform::install(nullptr); }
};

} // namespace

TEST_F(PlatformTest, EveryCallIsRecordedInOrderUntilTaken) {
    eng::Platform::install(std::make_unique<eng::Platform>());
    auto& p = eng::Platform::get();
    sdtest::LogCapture log;
    p.call("showLoadingBar");
    p.call("sharePhoto", "/data/Saved_Image.png");
    p.call("showExitPop");
    // A call is recorded as its name, with the argument after a space if there is one. Taking the
    // list also empties it.
    EXPECT_EQ(p.takeCalls(), (std::vector<std::string>{"showLoadingBar", "sharePhoto /data/Saved_Image.png",
                                                       "showExitPop"}));
    EXPECT_TRUE(p.calls().empty());
    EXPECT_EQ(log.lines().size(), 3u); // headless calls only log
}

TEST_F(PlatformTest, HeadlessShareEndsOnTheNextFrameNotDuringTheCall) {
    eng::Platform::install(std::make_unique<eng::Platform>());
    auto& p = eng::Platform::get();
    int ended = 0;
    p.onShareEnded = [&] {
        ++ended;
        // A share started from the callback ends a frame later again.
        if (ended == 1) p.call("sharePhoto", "/again.png");
    };
    p.call("sharePhoto", "/x.png");
    EXPECT_EQ(ended, 0);
    // The callback shares again while this call is running. That second share must wait for the
    // next runPending(), or a callback that always shares would never let the frame end.
    p.runPending();
    EXPECT_EQ(ended, 1);
    p.runPending();
    EXPECT_EQ(ended, 2);
    p.runPending();
    EXPECT_EQ(ended, 2);
}

TEST_F(PlatformTest, OnlyWebAndMailAddressesAreOpened) {
    eng::Platform::install(std::make_unique<eng::Platform>());
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/app?id=1", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:support@example.org?subject=School%20Day", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-https://x", false},
        {"https://", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"ftp://example.org", false},
        {"/usr/bin/xterm", false},
    };
    sdtest::LogCapture log;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(eng::openAddress(c.url), c.opened) << c.url;
        if (c.opened) expected.push_back(std::string("openAddress ") + c.url);
    }
    // Only the four accepted addresses reach the platform, unchanged and in order; a refused one
    // leaves no call behind.
    EXPECT_EQ(eng::Platform::get().takeCalls(), expected);
    EXPECT_GE(log.count("not opening"), 10u);
}

// The desktop hands the address to xdg-open as one argument: nothing in it
// reaches a shell.
TEST_F(PlatformTest, DesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    sdtest::TempDir dir;
    // A fake opener that writes down how many arguments it got and what the first one was.
    std::string opener =
        dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$SD_OPENED\"\n");
    ::chmod(opener.c_str(), 0755);
    // The fake comes first in PATH and so hides a real xdg-open. The system folders stay, so touch
    // and id would be found if a shell ever ran the text.
    EnvVar path("PATH", dir / "bin" + ":/usr/bin:/bin");
    EnvVar out("SD_OPENED", dir / "opened.txt");
    eng::Platform::install(std::make_unique<eng::DesktopPlatform>());

    // Holds a separator, a pipe and both forms of command substitution. ${IFS} would become a
    // space in a shell, while the address itself has none and so is not refused for that.
    const std::string url = "https://example.org/?q=a;touch${IFS}" + (dir / "pwned") + "&b=$(id)`id`|x";
    ASSERT_TRUE(eng::openAddress(url));
    ASSERT_TRUE(waitForFile(dir / "opened.txt"));
    // The "1" is the argument count: the address arrived whole and nothing came with it.
    EXPECT_EQ(sdtest::TempDir::read(dir / "opened.txt"), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(PlatformTest, SpawningAMissingProgramFailsWithALogLine) {
    sdtest::LogCapture log;
    EXPECT_FALSE(eng::DesktopPlatform::spawnDetached({"schoolday-no-such-program-here"}));
    EXPECT_EQ(log.count("schoolday-no-such-program-here"), 1u);
    // An empty command has no program to start and must fail in the same way.
    EXPECT_FALSE(eng::DesktopPlatform::spawnDetached({}));
}

TEST_F(PlatformTest, DesktopShareCopiesThePhotoIntoPicturesAndEndsTheShare) {
    sdtest::TempDir dir;
    // Both variables point into the temporary folder, so the photos do not land in the real user's
    // pictures.
    EnvVar home("HOME", dir / "home");
    EnvVar config("XDG_CONFIG_HOME", dir / "home/.config");
    std::string photo = dir.write("data/Saved_Image.png", "\x89PNG fake but bytes are bytes");
    eng::Platform::install(std::make_unique<eng::DesktopPlatform>());
    auto& p = eng::Platform::get();
    int ended = 0;
    p.onShareEnded = [&] { ++ended; };

    p.call("sharePhoto", photo);
    p.call("sharePhoto", photo); // same second: a second file, not an overwrite
    EXPECT_EQ(ended, 0);
    p.runPending();
    // Two shares were waiting and one call ends both.
    EXPECT_EQ(ended, 2);

    std::vector<std::string> saved;
    for (auto& e : fs::directory_iterator(dir / "home/Pictures")) saved.push_back(e.path().string());
    ASSERT_EQ(saved.size(), 2u);
    for (auto& f : saved) {
        EXPECT_EQ(sdtest::TempDir::read(f), sdtest::TempDir::read(photo));
        EXPECT_EQ(fs::path(f).extension(), ".png");
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(fs::path(f).filename().string().rfind("School Day ", 0), 0u) << f;
    }

    // A photo that is not there still ends the share, so the game's button unlocks.
    sdtest::LogCapture log;
    p.call("sharePhoto", dir / "data/none.png");
    p.runPending();
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(log.count("none.png"), 1u);
}

TEST_F(PlatformTest, PicturesFolderComesFromTheUserDirsWhenSet) {
    sdtest::TempDir dir;
    EnvVar home("HOME", dir / "home");
    EnvVar config("XDG_CONFIG_HOME", dir / "cfg");
    // With no user-dirs.dirs file in the config folder, the answer is Pictures under HOME.
    EXPECT_EQ(eng::DesktopPlatform::picturesDir(), dir / "home/Pictures");
    // "command -v" prints nothing when the program is missing, so machines without xdg-user-dir
    // skip this half.
    if (!eng::DesktopPlatform::runForOutput({"sh", "-c", "command -v xdg-user-dir"}).empty()) {
        dir.write("cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        // The $HOME inside the file is expanded to the temporary home set above.
        EXPECT_EQ(eng::DesktopPlatform::picturesDir(), dir / "home/Bilder");
    }
}
