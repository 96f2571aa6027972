/*
 * Carries out the game's named requests on a desktop with other programs, file copies and message
 * boxes. Programs run in one of two ways: detached, where only a failed start is reported, or
 * waited for, with their output collected. Sharing a photo finds the pictures folder, copies the
 * file there and then tells the game that sharing has ended; a confirmed exit ends as a quit event
 * in the SDL queue. Dialogs need m_window, and without it the log takes their place.
 */
#include "engine/platform/DesktopPlatform.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace eng {

namespace {

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged.
// The closing null is what ends the list for execvp.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// A signal can interrupt the wait; without the retry the child would stay unreaped and status
// would not be filled in.
pid_t waitFor(pid_t pid, int& status) {
    pid_t r;
    do r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    return r;
}

std::string homeDir() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

} // namespace

// The result speaks of the start alone: a program that starts and then fails still gives true. The
// call blocks until the exec has gone through or failed, not until the program ends.
bool DesktopPlatform::spawnDetached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv = argvOf(args); // built before fork: the child only execs
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        logError("cannot start " + args[0] + ": " + std::strerror(errno));
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        // Kept before the closes, which may overwrite errno.
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        logError("cannot start " + args[0] + ": " + std::strerror(err));
        return false;
    }
    if (child == 0) {
        // Fork twice so the opener belongs to init and never lingers as our zombie.
        ::close(report[0]);
        // _exit skips the exit handlers and the stdio buffers copied from the game, which would
        // otherwise run or be flushed a second time.
        if (::fork() != 0) ::_exit(0);
        ::setsid();
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        int err = errno;
        ssize_t ignored = ::write(report[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Short wait: the middle child leaves right after its own fork, and this reaps it.
    waitFor(child, status);
    // The pipe closes on a successful exec; otherwise the child sends errno.
    int err = 0;
    ssize_t n;
    // This read ends only when every write end is closed, so the parent had to close its own copy
    // first.
    do n = ::read(report[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == ssize_t(sizeof err)) {
        logError("cannot start " + args[0] + ": " + std::strerror(err));
        return false;
    }
    return true;
}

// Returns what the program printed, or an empty string when it could not be run, was killed or
// exited with anything but 0. Silence and failure therefore look the same to the caller.
std::string DesktopPlatform::runForOutput(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    std::vector<char*> argv = argvOf(args);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            ::dup2(devnull, STDERR_FILENO);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Past the limit the output is still read but dropped, so the program never blocks on a
        // full pipe and can exit. The size is tested before appending, so text can reach 65535 +
        // 4096 bytes.
        if (text.size() < 65536) text.append(buf, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    // A failed exec arrives here as exit status 127.
    if (waitFor(pid, status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return text;
}

std::string DesktopPlatform::picturesDir() {
    std::string home = homeDir();
    std::string dir = runForOutput({"xdg-user-dir", "PICTURES"});
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '/')) dir.pop_back();
    // xdg-user-dir answers the home folder itself when no pictures folder is set.
    std::string bareHome = home;
    while (bareHome.size() > 1 && bareHome.back() == '/') bareHome.pop_back();
    // With HOME as "/home/me/" and the answer "/home/me\n", both are trimmed to "/home/me", so the
    // result is "/home/me/Pictures". An empty or relative answer takes the same fallback.
    if (dir.empty() || dir[0] != '/' || dir == bareHome) dir = bareHome + "/Pictures";
    return dir;
}

std::string DesktopPlatform::savePhotoCopy(const std::string& photo, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logError("cannot share photo: cannot create \"" + dir + "\": " + ec.message());
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
    std::string base = dir + "/School Day " + stamp;
    std::string target = base + ".png";
    // Two photos saved within one second share a stamp: the second gets "-2" before the extension,
    // the third "-3".
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n) + ".png";
    // With no copy options an existing target is an error, so a file that appears after the test
    // above is not overwritten.
    std::filesystem::copy_file(photo, target, std::filesystem::copy_options::none, ec);
    if (ec) {
        logError("cannot share photo \"" + photo + "\": " + ec.message());
        return {};
    }
    return target;
}

void DesktopPlatform::perform(const std::string& name, const std::string& arg) {
    if (name == "showExitPop") {
        confirmExit();
    } else if (name == "sharePhoto") {
        sharePhoto(arg);
    } else if (name == "openAddress") {
        // The address is passed as a single argument with no shell in between, so its characters
        // are not interpreted as a command.
        if (isOpenableAddress(arg)) spawnDetached({"xdg-open", arg});
    } else {
        // The busy indicator and advertising have nothing to show on a desktop.
        logInfo("platform call: " + (arg.empty() ? name : name + " " + arg));
    }
}

void DesktopPlatform::confirmExit() {
    if (!m_window) {
        logInfo("platform call: showExitPop (no window to ask in)");
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = m_window;
    box.title = "School Day";
    box.message = "Do you want to leave the game?";
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        logWarning(std::string("cannot show the exit dialog: ") + SDL_GetError());
        return;
    }
    // Closing the box without choosing a button does not give 1 either, so it counts as No.
    if (pressed != 1) return;
    // Runs before the quit event is queued, so its work is done by the time the event loop sees
    // the request.
    if (onExitConfirmed) onExitConfirmed();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void DesktopPlatform::sharePhoto(const std::string& path) {
    if (!Files::isFile(path)) {
        logError("cannot share photo \"" + path + "\": no such file");
    } else {
        std::string dir = picturesDir();
        std::string saved = savePhotoCopy(path, dir);
        if (!saved.empty()) {
            logInfo("photo saved to \"" + saved + "\"");
            // The box blocks until it is dismissed, so the game hears that sharing has ended only
            // after that.
            if (m_window) {
                std::string msg = "The photo is saved in your pictures folder:\n" + saved;
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "School Day", msg.c_str(), m_window);
            }
        }
    }
    // The game waits for this whatever happened, or its photo button stays locked.
    postShareEnded();
}

} // namespace eng
