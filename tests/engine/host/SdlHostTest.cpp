// The window host for real, on a virtual X server: a click injected with
// xdotool reaches the scene in design coordinates, the window follows a
// resize, Escape arrives as the back key, and a close request from the
// "window manager" ends the run cleanly.
// The test re-runs this program under xvfb-run; the child does the window work.
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "support/engine/TempDir.hpp"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
// Decides at build time whether askToClose has a real body; without it the parent test skips
// before it spawns a child.
#define SD_HAVE_XLIB 1
#endif

extern char** environ;

namespace {

// Has to spell the suite and name of the disabled test below exactly, since it becomes the child's
// gtest filter. With a mismatch the filter selects nothing, and the absent marker file is what
// gives it away.
const char* kChildTest = "SdlHostUnderX.DISABLED_ChildDrivesTheWindow";

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // The bound is inclusive so the last entry is still looked at. For "/a:/b" (size 5), start
    // goes 0, 3, then 6, which ends the loop after both folders. An unset PATH counts as one empty
    // entry.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string candidate = dirs.substr(start, colon - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

// What the scene saw, read by the driver thread.
struct Probe {
    // Atomics because the scene's callbacks count on the window loop's thread while the driver
    // thread polls them.
    std::atomic<int> frames{0}, downs{0}, ups{0}, backs{0};
    std::atomic<int> frameW{0}, frameH{0};
    std::mutex mutex;
    // Guarded by the mutex while the window runs; the test reads it without the lock only after
    // the driver has been joined and the host has returned.
    std::vector<eng::Vec2> downAt;
};
Probe g_probe;

class ProbeNode : public eng::Node {
public:
    void update(float) override {
        eng::Size s = eng::Director::get().getFrameSize();
        g_probe.frameW = int(s.width);
        g_probe.frameH = int(s.height);
        // Counted after the size is stored, so a driver that sees a new frame number also sees
        // that frame's size.
        ++g_probe.frames;
    }
};

class WindowApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        scene->addChild(layer);
        auto probe = std::make_shared<ProbeNode>();
        layer->addChild(probe);
        probe->scheduleUpdate();
        auto touches = eng::TouchAllAtOnceListener::create();
        touches->onTouchesBegan = [](const eng::TouchList& list) {
            std::lock_guard<std::mutex> lock(g_probe.mutex);
            for (auto* t : list) g_probe.downAt.push_back(t->getLocation());
            ++g_probe.downs;
        };
        touches->onTouchesEnded = [](const eng::TouchList&) { ++g_probe.ups; };
        layer->addEventListener(touches);
        auto keys = eng::KeyListener::create();
        // Adds 1 for the back key and 0 for any other, so a stray key release cannot satisfy the
        // wait in drive().
        keys->onKeyReleased = [](eng::KeyCode k) { g_probe.backs += k == eng::KeyCode::Back; };
        layer->addEventListener(keys);
        eng::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Polls every 20 ms and asks once more after the deadline, so a condition that came true during
// the last sleep still counts.
bool waitUntil(const std::function<bool()>& done, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Runs xdotool under a ten second limit and returns its output. The limit matters most for the
// search with --sync, which otherwise waits for as long as no window matches.
std::string xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), {"timeout", "10", "xdotool"});
    return eng::DesktopPlatform::runForOutput(args);
}

// What a window manager sends when the close button is pressed.
bool askToClose(unsigned long window, std::string& error) {
#ifdef SD_HAVE_XLIB
    // The library is loaded at run time, so the test program needs the X11 headers but no link
    // against libX11. The decltype casts below only borrow the function types and never refer to
    // the symbols themselves.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) {
        error = "no libX11";
        return false;
    }
    auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(::dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(::dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<decltype(&XSendEvent)>(::dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<decltype(&XFlush)>(::dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(::dlsym(x11, "XCloseDisplay"));
    // A null name means the DISPLAY variable, which xvfb-run sets for the child. This opens a
    // connection of its own, apart from the one SDL holds.
    Display* d = openDisplay ? openDisplay(nullptr) : nullptr;
    if (!d || !internAtom || !sendEvent || !flush || !closeDisplay) {
        error = "cannot talk to the X server";
        return false;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = internAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes the payload an array of longs; the first carries the atom of the protocol
    // being invoked, the second a timestamp.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(internAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the SDL host.
    sendEvent(d, window, False, NoEventMask, &ev);
    flush(d);
    closeDisplay(d);
    return true;
#else
    (void)window;
    error = "built without X11 headers";
    return false;
#endif
}

// Runs beside the window loop; on any failure it ends the run so the test reports.
void drive(std::string& error) {
    // Stores the reason and queues a quit event. Without that event runSdlHost would keep looping
    // on the main thread and the test would never get to join the driver or report the error.
    auto failWith = [&](const std::string& what) {
        error = what;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    if (!waitUntil([] { return g_probe.frames > 5; }, 20)) return failWith("the window ran no frames");
    std::string id = xdotool({"search", "--sync", "--limit", "1", "--name", "^School Day$"});
    // Empty output, as after a search that timed out, parses to 0 and is taken as no window found.
    unsigned long window = std::strtoul(id.c_str(), nullptr, 10);
    if (!window) return failWith("no window titled School Day");
    const std::string w = std::to_string(window);

    xdotool({"mousemove", "--window", w, "284", "160", "click", "1"});
    // Waits for the release, not the press: the press comes first, so its position is already
    // recorded by the time ups changes.
    if (!waitUntil([] { return g_probe.ups >= 1; }, 10)) return failWith("the click did not reach the scene");

    // The pointer is over the window, so without a window manager it has the keyboard.
    xdotool({"key", "Escape"});
    if (!waitUntil([] { return g_probe.backs >= 1; }, 10))
        return failWith("Escape did not reach the scene as back");

    xdotool({"windowsize", w, "568", "320"});
    // The second click must wait for this, as its expected position holds only once the scene
    // works with the 568 x 320 frame.
    if (!waitUntil([] { return g_probe.frameW == 568 && g_probe.frameH == 320; }, 10))
        return failWith("the frame did not follow the resize (" + std::to_string(g_probe.frameW) + "x" +
                        std::to_string(g_probe.frameH) + ")");

    xdotool({"mousemove", "--window", w, "142", "240", "click", "1"});
    if (!waitUntil([] { return g_probe.ups >= 2; }, 10)) return failWith("the click after resizing was lost");

    std::string why;
    // Success leaves error empty and pushes no quit event, so the close request alone has to end
    // the run. If it were ignored, the parent's 120 second timeout would stop the child.
    if (!askToClose(window, why)) return failWith(why);
}

} // namespace

// Skips unless the parent test set the marker variable, so running disabled tests by hand does not
// open a window.
TEST(SdlHostUnderX, DISABLED_ChildDrivesTheWindow) {
    const char* marker = std::getenv("SD_SDL_CHILD_MARKER");
    if (!marker) GTEST_SKIP() << "run by SdlHost.WindowUnderXvfb";
    ::unsetenv("SDL_VIDEODRIVER"); // the real X11 driver, on the virtual server
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdtest::TempDir dir;
    eng::HostOptions options;
    options.dataDir = dir / "data";
    ASSERT_TRUE(eng::setUpServices(options, false));
    WindowApp app;
    std::string error;
    // Started before the host because runSdlHost blocks this thread until the window closes;
    // drive() waits for frames before it touches anything. The error string is read only after the
    // join.
    std::thread driver(drive, std::ref(error));
    int rc = eng::runSdlHost(app, options);
    driver.join();
    eng::tearDownServices();

    ASSERT_EQ(error, "");
    EXPECT_EQ(rc, 0);
    // Fatal on a wrong count, since the checks below index both entries.
    ASSERT_EQ(g_probe.downAt.size(), 2u);
    // Window (284, 160) of 1136 x 640 and (142, 240) of 568 x 320, y flipped.
    EXPECT_NEAR(g_probe.downAt[0].x, 284, 1.f);
    // 640 - 160 = 480, as design y grows upwards.
    EXPECT_NEAR(g_probe.downAt[0].y, 480, 1.f);
    // At half size one window pixel spans two design units, hence the wider tolerance: 142 * 2 =
    // 284, and 640 - 240 * 2 = 160.
    EXPECT_NEAR(g_probe.downAt[1].x, 284, 2.f);
    EXPECT_NEAR(g_probe.downAt[1].y, 160, 2.f);
    // Written only when every check above held, which tells a real pass from a run that skipped or
    // selected no test.
    if (!::testing::Test::HasFailure()) std::ofstream(marker) << "passed\n";
}

TEST(SdlHost, WindowUnderXvfbTakesATouchResizesAndCloses) {
    if (!onPath("xvfb-run") || !onPath("xdotool") || !onPath("timeout"))
        GTEST_SKIP() << "needs xvfb-run, xdotool and timeout";
#ifndef SD_HAVE_XLIB
    GTEST_SKIP() << "needs the X11 headers";
#endif
    sdtest::TempDir dir;
    const std::string marker = dir / "passed", log = dir / "child.log";
    char self[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;

    // The outer timeout bounds the server and the child together. The -a switch picks a free
    // display number, and the 1280 x 800 screen has room for the 1136 x 640 window.
    std::vector<std::string> args = {"timeout",
                                     "120",
                                     "xvfb-run",
                                     "-a",
                                     "-s",
                                     "-screen 0 1280x800x24",
                                     self,
                                     "--gtest_also_run_disabled_tests",
                                     std::string("--gtest_filter=") + kChildTest};
    std::vector<std::string> env;
    // Inherited copies of the two variables are dropped first, so the child finds just the values
    // appended below and not an earlier duplicate.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SD_SDL_CHILD_MARKER=", 0) != 0 &&
            std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(*e);
    env.push_back("SD_SDL_CHILD_MARKER=" + marker);
    // X11 and the GL stack keep caches until exit; leaks are checked everywhere else.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");

    // These hold bare pointers into args and env, so neither vector may change until the spawn is
    // done. Both arrays must end in a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Comes after stdout is opened on the log, so stderr joins the same open file and the two
    // streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number directly instead of setting errno, so 0 is the only
    // success.
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    std::string output = sdtest::TempDir::read(log);
    // Exit code 0 alone is not proof, because a skipped test exits with 0 too; the marker check
    // that follows closes that gap.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(std::filesystem::exists(marker)) << output;
}
