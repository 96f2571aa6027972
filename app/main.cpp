// schoolday: picks the host from the command line and starts the game.
#include "engine/core/Log.hpp"
#include "engine/host/Automation.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/InstanceLock.hpp"
#include "engine/platform/Language.hpp"
#include "game/shell/Game_Application.hpp"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void printUsage() {
    std::cout << "usage: schoolday [options]\n"
                 "  --fullscreen           start in fullscreen (F11 toggles)\n"
                 "  --windowed             start in a window, even when fullscreen was remembered\n"
                 "  --mute                 no music and no sound this run (the stored switches stay)\n"
                 "  --assets DIR           search DIR for pictures and sounds before the default pack\n"
                 "  --data-dir DIR         keep settings and photos in DIR\n"
                 "  --lang CODE            play in this language (en, fr, es, de), and keep it\n"
                 "  --headless             no window and no audio device\n"
                 "  --automation           (headless) read commands on stdin, answer JSON lines\n"
                 "  --script FILE          (headless) run commands from FILE, stop at the first failure\n"
                 "  --seed N               (headless) fix random draws and the clock\n"
                 "  --version              the version\n"
                 "  --help                 this text\n";
}

// Digits only: strtoul would take "-1" as a huge number and a big one modulo 2^32.
bool parseSeed(const char* s, uint32_t& out) {
    // strtoull skips leading blanks and accepts a sign, so the first character has to be a digit:
    // "", " 7", "+7" and "-1" all stop here.
    if (!s[0] || s[0] < '0' || s[0] > '9') return false;
    // strtoull sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 10);
    // A leftover character refuses "12x". The limit is the largest 32-bit value: 4294967295
    // passes, 4294967296 does not. On failure out keeps what it held.
    if (*end || errno == ERANGE || v > 0xffffffffull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// Exit codes set here: 0 for help, version, a normal run or a running game brought to the front; 1
// when the folder is held and that game could not be raised, or when services or the headless
// launch fail; 2 for a bad command line or an unreadable script. The hosts and the automation
// runner supply their own.
int main(int argc, char** argv) {
    eng::HostOptions options;
    bool headless = false, automation = false;
    std::string script;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the flag and moves the loop's own index past it, so the loop
        // does not read the value as an option. With nothing left it ends the process with 2,
        // before the lock or any service exists.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "schoolday: " << flag << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // Options act in the order they stand: "--help --bogus" prints the help and returns 0,
        // while "--bogus --help" stops at the unknown option with 2.
        if (a == "--help" || a == "-h") {
            printUsage();
            return 0;
        } else if (a == "--version") {
            std::cout << "schoolday " << SD_VERSION << "\n";
            return 0;
        } else if (a == "--fullscreen") {
            // Each of the two window options clears the other, so the last one on the line wins.
            options.fullscreen = true;
            options.windowed = false;
        } else if (a == "--windowed") {
            options.windowed = true;
            options.fullscreen = false;
        } else if (a == "--mute")
            options.mute = true;
        else if (a == "--assets")
            options.assetDirs.push_back(value("--assets"));
        else if (a == "--data-dir")
            options.dataDir = value("--data-dir");
        else if (a == "--lang")
            eng::Language::get().setRequested(value("--lang"));
        else if (a == "--headless")
            headless = true;
        else if (a == "--automation")
            automation = true;
        else if (a == "--script") {
            // Both tests are needed because on Linux a stream can open a directory without an
            // error. An empty name fails too, so below an empty script means that none was given.
            script = value("--script");
            // Said before anything starts, like any other mistake on the line.
            if (std::ifstream probe(script); !probe || !eng::Files::isFile(script)) {
                std::cerr << "schoolday: cannot read the script \"" << script << "\"\n";
                return 2;
            }
        } else if (a == "--seed") {
            uint32_t s = 0;
            if (!parseSeed(value("--seed"), s)) {
                std::cerr << "schoolday: --seed takes a whole number\n";
                return 2;
            }
            options.seed = s;
        } else {
            std::cerr << "schoolday: unknown option " << a << " (schoolday --help lists them)\n";
            return 2;
        }
    }
    // Commands are run only in the headless branch below, so either option switches it on by
    // itself.
    if ((automation || !script.empty()) && !headless) headless = true;

    options.defaultAssetDir = eng::findDefaultAssetDir(argv[0]);
    // Two games writing one data folder would undo each other's progress.
    eng::Files::get().setWritablePath(options.dataDir);
    // Declared at the level of main so that it outlives the game, the hosts and the teardown; the
    // raise callback below also holds a reference to it. The data folder must be set first, since
    // the lock is taken on that path.
    eng::InstanceLock lock;
    // Only HeldElsewhere stops the start; with any other result the game goes on.
    if (lock.acquire(eng::Files::get().writablePath()) == eng::InstanceLock::Result::HeldElsewhere) {
        if (eng::InstanceLock::askToRaise(eng::Files::get().writablePath())) {
            std::cerr << "schoolday: School Day is already running with the data folder \""
                      << eng::Files::get().writablePath() << "\"; it was brought to the front\n";
            return 0;
        }
        const std::string message =
            "School Day is already running with the data folder \"" + eng::Files::get().writablePath() + "\"";
        std::cerr << "schoolday: " << message << "\n";
        // Started from a menu nobody reads stderr: say it where the player looks.
        if (!headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "School Day", (message + ".").c_str(),
                                     nullptr);
        return 1;
    }
    eng::logInfo("default pack: " + options.defaultAssetDir);
    // Set before the options reach the services and the host, which are handed this same object.
    options.raiseRequested = [&lock] { return lock.takeRaiseRequests(); };
    if (!eng::setUpServices(options, headless)) return 1;

    int rc = 0;
    {
        // The inner block destroys the headless host first and then the game, both before the
        // services are torn down. Failures inside it therefore set rc instead of returning, which
        // would skip the teardown.
        Game_Application app;
        if (!headless) {
            rc = eng::runSdlHost(app, options);
        } else {
            eng::HeadlessHost host(options);
            if (!host.launch(app))
                rc = 1;
            else if (!script.empty()) {
                // Opened afresh, because the probe during parsing closed its stream and the file
                // may have gone since.
                std::ifstream in(script);
                if (!in) {
                    eng::logError("cannot open script \"" + script + "\"");
                    rc = 2;
                } else
                    rc = eng::Automation(host, true).run(in, std::cout, true);
            } else if (automation) {
                // Reached only without a script: when both options are given, the script runs and
                // stdin is not read.
                rc = eng::Automation(host).run(std::cin, std::cout, false);
            } else {
                // Plain headless run: a minute of the game, for smoke checks.
                host.step(60.f);
            }
        }
    }
    eng::tearDownServices();
    return rc;
}
