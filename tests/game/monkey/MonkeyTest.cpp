// Seeded storms of what small hands do: taps on things and beside them,
// drags, long wandering moves, bursts of touches inside one frame, the back
// key, leaving and coming back. Every run starts in one of the game's scenes
// (phases opened through the stored progress, the experiments, the shell)
// and checks after every event: the scene is one of the game's, no node
// stands at a NaN or absurd place, stored progress never goes down. A crash
// or a sanitizer report prints the seed and the event that caused it.
//
// SD_MONKEY_EVENTS (default 20000) events in all, SD_MONKEY_SEED (default 1)
// the first seed, SD_MONKEY_RUN (default 500) events per seeded run.
#include "support/game/GameHarness.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Node.hpp"
#include "game/common/Navigate.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Level_Screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

// The sanitizer's own report comes first; the death callback adds where.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_HAVE_SANITIZER_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SD_HAVE_SANITIZER_HOOKS 1
#endif
#if defined(SD_HAVE_SANITIZER_HOOKS)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Kept ready before every event, so a dying process can say where it was
// without formatting anything.
char g_where[160] = "monkey: not started\n";

void sayWhere() {
    const ssize_t n = ::write(2, g_where, std::strlen(g_where));
    (void)n;
}

extern "C" void onFatalSignal(int sig) {
    sayWhere();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installDeathReport() {
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onFatalSignal);
#if defined(SD_HAVE_SANITIZER_HOOKS)
    __sanitizer_set_death_callback(sayWhere);
#endif
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == '\0' && n > 0 ? n : fallback;
}

const std::set<std::string>& gameScenes() {
    static const std::set<std::string> names = {
        "SplashScreen", "Main_Scrren", "Loading_Screen", "Level_Screen", "Last_View", "View_1", "View_2",
        "View_3", "View_4", "View_5", "View_6", "View_7", "View_8", "View_9", "View_10", "View_11", "View_12",
        "Exp_1", "Exp_2", "Exp_3",
        // The grown-ups' check comes up, and now and then random taps type its
        // number (one question in about 20 000): then the corner is reached.
        "ParentalGate", "GrownUpsCorner"};
    return names;
}

// Where a run starts: the launch, each phase, each experiment, the map, the finale.
constexpr int kStarts = 1 + kPhaseCount + 3 + 2;

class Monkey : public sdtest::GameHarness {
protected:
    std::mt19937 rng;
    int progress[kPhaseCount + 1] = {};
    std::string failure;
    bool cornerWasUp = false; // at the last check
    int cornerVisits = 0;

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void start(int which, int unlocked) {
        relaunch();
        // Progress comes from the stored settings, as after days of play.
        for (int n = 1; n <= kPhaseCount; ++n)
            if (n <= unlocked && setting<int>("Which_Phase_Done_" + std::to_string(n)) < 1)
                setSettingInt("Which_Phase_Done_" + std::to_string(n), 1);
        step(6.f); // the splash
        if (which == 0) return;
        if (which <= kPhaseCount) {
            openPhaseScene(which);
        } else if (which == kPhaseCount + 1) {
            openScene(&Exp_1::createScene);
        } else if (which == kPhaseCount + 2) {
            openScene(&Exp_2::createScene);
        } else if (which == kPhaseCount + 3) {
            openScene(&Exp_3::createScene);
        } else if (which == kPhaseCount + 4) {
            openScene(&Level_Screen::createScene);
        } else {
            openScene(&Last_View::createScene);
        }
    }

    // Mostly on something drawn (that is where children touch), else anywhere,
    // now and then just off the screen.
    eng::Vec2 target() {
        if (below(10) < 6) {
            auto shown = findAll([](eng::Node* n) { return isShown(n) && n->getContentSize().width > 0.f; });
            if (!shown.empty()) {
                const eng::Rect box = sceneBox(shown[size_t(below(int(shown.size())))]);
                return {box.origin.x + uniform(0.f, 1.f) * box.size.width,
                        box.origin.y + uniform(0.f, 1.f) * box.size.height};
            }
        }
        if (below(20) == 0) return {uniform(-60.f, 1196.f), uniform(-60.f, 700.f)};
        return {uniform(0.f, 1136.f), uniform(0.f, 640.f)};
    }

    void event() {
        const int roll = below(100);
        if (roll < 38) {
            tap(target());
        } else if (roll < 58) {
            drag(target(), target(), uniform(0.05f, 1.f));
        } else if (roll < 66) {
            // A long wandering move, as when a finger rests and slides.
            eng::Vec2 p = target();
            down(p);
            frames(1);
            for (int i = 0, n = 30 + below(150); i < n; ++i) {
                p = {std::clamp(p.x + uniform(-25.f, 25.f), -40.f, 1176.f),
                     std::clamp(p.y + uniform(-25.f, 25.f), -40.f, 680.f)};
                move(p);
                frames(1);
            }
            up(p);
            frames(1);
        } else if (roll < 74) {
            // A burst inside one frame: the events arrive together.
            for (int i = 0, n = 2 + below(6); i < n; ++i) {
                const eng::Vec2 p = target();
                down(p);
                if (below(2)) move(target());
                up(p);
            }
            frames(1);
        } else if (roll < 79) {
            backKey();
        } else if (roll < 83) {
            enterBackground();
            frames(below(30));
            enterForeground();
            frames(1);
        } else {
            step(uniform(0.05f, 2.f));
        }
    }

    // "" when all holds, else what did not.
    std::string broken() {
        const std::string name = sceneName();
        if (!gameScenes().count(name)) return "the running scene is \"" + name + "\", not one of the game's";
        // Starting the day again in the grown-ups' corner sets progress back:
        // that is a grown-up's choice, not progress lost.
        const bool cornerUp = name == "GrownUpsCorner";
        const bool mayGoDown = cornerUp || cornerWasUp;
        if (cornerUp && !cornerWasUp) ++cornerVisits;
        cornerWasUp = cornerUp;
        for (eng::Node* n : findAll([](eng::Node*) { return true; })) {
            const eng::Rect box = sceneBox(n);
            for (float v : {box.origin.x, box.origin.y, box.size.width, box.size.height})
                if (!std::isfinite(v) || std::fabs(v) > 1e6f)
                    return std::string("node \"") + n->typeName() + "\" \"" + n->getName() + "\" of " + name +
                           " has box value " + std::to_string(v);
        }
        for (int k = 1; k <= kPhaseCount; ++k) {
            const int now = setting<int>("Which_Phase_Done_" + std::to_string(k));
            if (now < progress[k] && !mayGoDown)
                return "progress Which_Phase_Done_" + std::to_string(k) + " went down from " +
                       std::to_string(progress[k]) + " to " + std::to_string(now);
            progress[k] = now;
        }
        return {};
    }
};

TEST_F(Monkey, StormsOfTouchesKeysAndPausesKeepEverySceneSound) {
    setFailOnMissingAsset(false); // a missing picture is the asset audit's business
    installDeathReport();
    const long total = envNumber("SD_MONKEY_EVENTS", 20000);
    const long perRun = envNumber("SD_MONKEY_RUN", 500);
    const long firstSeed = envNumber("SD_MONKEY_SEED", 1);
    long done = 0;
    std::set<std::string> visited;
    for (long seed = firstSeed; done < total; ++seed) {
        rng.seed(uint32_t(seed));
        const int which = int(seed % kStarts);
        std::snprintf(g_where, sizeof g_where, "monkey: seed %ld, starting scene %d\n", seed, which);
        start(which, int(seed % (kPhaseCount + 1)));
        if (HasFatalFailure()) return;
        for (long e = 0; e < perRun && done < total; ++e, ++done) {
            std::snprintf(g_where, sizeof g_where,
                          "monkey: seed %ld, event %ld (event %ld in all from seed %ld)\n", seed, e, done,
                          firstSeed);
            event();
            visited.insert(sceneName());
            if (std::string why = broken(); !why.empty()) {
                // The stored progress carries from seed to seed, so a replay
                // starts where this process started.
                FAIL() << "seed " << seed << ", event " << e << ": " << why
                       << "\nreplay: SD_MONKEY_SEED=" << firstSeed << " SD_MONKEY_EVENTS=" << done + 1
                       << " SD_MONKEY_RUN=" << perRun;
            }
        }
    }
    std::string seen;
    for (const auto& s : visited) seen += s + " ";
    std::printf("monkey: %ld events from seed %ld, grown-ups' corner reached %d times, scenes seen: %s\n",
                done, firstSeed, cornerVisits, seen.c_str());
    std::snprintf(g_where, sizeof g_where, "monkey: finished\n");
}

} // namespace
