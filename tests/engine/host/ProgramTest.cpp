// The program as a user starts it: its command line, the pack an installed
// copy reads, and one game per data folder.
#include "engine/platform/InstanceLock.hpp"
#include "support/engine/TempDir.hpp"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sdtest::TempDir;

struct Outcome {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out, err;
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = err.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(err.substr(start, nl - start));
        if (start < err.size()) lines.push_back(err.substr(start));
        return lines;
    }
};

// Runs `exe args...` with stdin from /dev/null, stdout and stderr into files of `dir`.
Outcome run(const std::string& exe, const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir / "out.txt", err = dir / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome r;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        ADD_FAILURE() << "cannot start " << exe;
        return r;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = TempDir::read(out);
    r.err = TempDir::read(err);
    return r;
}

Outcome game(const std::vector<std::string>& args, const TempDir& dir) {
    return run(SD_SCHOOLDAY_EXE, args, dir);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ProgramCommandLine, HelpListsEveryOptionAndVersionSaysTheVersion) {
    TempDir dir;
    Outcome help = game({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--fullscreen", "--windowed", "--mute", "--assets", "--data-dir", "--headless",
                               "--automation", "--script", "--seed", "--version", "--help"})
        EXPECT_TRUE(contains(help.out, std::string("  ") + option + " ")) << option;
    EXPECT_EQ(help.err, "");

    Outcome version = game({"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("schoolday ") + SD_VERSION + "\n");
}

TEST(ProgramCommandLine, AMistakeOnTheLineIsOneClearLineAndStatusTwo) {
    TempDir dir;
    fs::create_directories(dir / "data");
    struct Case {
        std::vector<std::string> args;
        std::string says; // part of the one line on stderr
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "-x"}, "unknown option -x"},
        {{"--seed", "abc"}, "--seed takes a whole number"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--seed", "4294967296"}, "--seed takes a whole number"},
        {{"--seed", ""}, "--seed takes a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--script", dir / "no-such-script.txt"}, "cannot read the script"},
        {{"--script", dir / "data"}, "cannot read the script"}, // a folder
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", dir / "data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = game(args, dir);
        std::string shown = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, 2) << shown;
        ASSERT_EQ(r.errLines().size(), 1u) << shown << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.says)) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    // Nothing was started, so nothing was written.
    EXPECT_FALSE(fs::exists(dir / "data/settings.txt"));
}

TEST(ProgramCommandLine, MuteLeavesTheStoredSwitchesAsTheyWere) {
    TempDir dir;
    std::string script = dir.write("script.txt", "step 1\nsetting isMusicOn\nsetting isSoundOn\nquit\n");
    Outcome r =
        game({"--headless", "--mute", "--data-dir", dir / "data", "--seed", "1", "--script", script}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"ok\":true,\"time\":1.0}\n{\"ok\":true,\"value\":true}\n{\"ok\":true,\"value\":true}\n"
              "{\"ok\":true}\n")
        << r.out;
}

TEST(ProgramSingleGame, ASecondGameOnTheSameDataFolderBringsTheFirstForwardOrSaysSo) {
    TempDir dir;
    fs::create_directories(dir / "data");
    std::string script = dir.write("script.txt", "step 0.1\nquit\n");
    const std::vector<std::string> args = {"--headless", "--data-dir", dir / "data", "--script", script};
    struct Case {
        bool listening; // the first game takes requests to come forward
        int status;
        const char* says;
    };
    for (Case c : {Case{true, 0, "brought to the front"}, Case{false, 1, "already running"}}) {
        eng::InstanceLock first;
        ASSERT_EQ(first.acquire(dir / "data", c.listening), eng::InstanceLock::Result::Acquired);
        EXPECT_FALSE(first.takeRaiseRequests());
        Outcome second = game(args, dir);
        EXPECT_EQ(second.status, c.status) << c.listening;
        ASSERT_EQ(second.errLines().size(), 1u) << second.err;
        EXPECT_TRUE(contains(second.err, c.says)) << second.err;
        EXPECT_EQ(first.takeRaiseRequests(), c.listening);
        EXPECT_FALSE(first.takeRaiseRequests()); // one request, taken once
        // The second never started: nothing of it in the folder.
        EXPECT_FALSE(fs::exists(dir / "data/settings.txt"));
        // Another folder is another game.
        fs::create_directories(dir / "other");
        EXPECT_EQ(game({"--headless", "--data-dir", dir / "other", "--script", script}, dir).status, 0);
    }
    // The first has gone (its lock with it, however it ended): the folder is free,
    // and its socket was cleared away.
    EXPECT_FALSE(fs::exists(dir / "data/schoolday.sock"));
    EXPECT_FALSE(eng::InstanceLock::askToRaise(dir / "data"));
    Outcome again = game(args, dir);
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST(ProgramSingleGame, TheLockIsPerFolderAndDropsWithItsHolder) {
    TempDir dir;
    eng::InstanceLock a, b, c;
    EXPECT_EQ(a.acquire(dir.path()), eng::InstanceLock::Result::Acquired);
    EXPECT_EQ(b.acquire(dir.path()), eng::InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(b.held());
    a.release();
    EXPECT_EQ(b.acquire(dir.path()), eng::InstanceLock::Result::Acquired);
    // A folder that cannot take the file: the game is not kept from running.
    EXPECT_EQ(c.acquire(dir / "no/such/folder"), eng::InstanceLock::Result::Unavailable);
}

// An installed copy (prefix/bin/schoolday beside prefix/share/schoolday/assets)
// reads that pack even though the tree it was built in still has its own.
TEST(ProgramInstalled, AnInstalledCopyReadsOnlyThePackBesideIt) {
    TempDir dir;
    const std::string prefix = dir / "prefix", exe = prefix + "/bin/schoolday";
    const std::string pack = prefix + "/share/schoolday/assets";
    fs::create_directories(prefix + "/bin");
    fs::copy_file(SD_SCHOOLDAY_EXE, exe);
    fs::create_directories(fs::path(pack).parent_path());
    fs::copy(SD_ASSET_BUILD_DIR, pack, fs::copy_options::recursive);
    ASSERT_TRUE(fs::is_directory(SD_ASSET_BUILD_DIR));

    // The README's automation example.
    std::string script = dir.write("script.txt", "step 6\nscene\ntap 568 320\nstep 1\nshot " +
                                                     (dir / "frame.png") + "\nquit\n");
    const std::vector<std::string> args = {"--headless", "--data-dir", dir / "data", "--seed",
                                           "1",          "--script",   script};
    Outcome installed = run(exe, args, dir);
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_TRUE(contains(installed.err, "default pack: " + fs::canonical(pack).string())) << installed.err;
    EXPECT_FALSE(contains(installed.err, SD_ASSET_BUILD_DIR)) << installed.err;
    EXPECT_FALSE(contains(installed.err, "missing")) << installed.err;
    EXPECT_TRUE(fs::exists(dir / "frame.png"));

    // Its pack gone: it says so and still never falls back to the build tree's.
    fs::remove_all(pack);
    fs::remove_all(dir / "data");
    Outcome bare = run(exe, args, dir);
    EXPECT_TRUE(contains(bare.err, "asset pack not found")) << bare.err;
    EXPECT_FALSE(contains(bare.err, "default pack: " + std::string(SD_ASSET_BUILD_DIR))) << bare.err;

    // The program in the build tree reads the build tree's pack.
    Outcome built = game(args, dir);
    EXPECT_TRUE(contains(built.err, std::string("default pack: ") + SD_ASSET_BUILD_DIR)) << built.err;
}

} // namespace
