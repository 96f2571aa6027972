// The window host in this process on SDL's dummy video driver: what it does
// when the window loses focus or is minimised, and what it remembers of the
// window between runs. Events are the ones SDL itself would queue.
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/Host.hpp"
#include "engine/host/WindowMemory.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "engine/platform/Settings.hpp"
#include "support/engine/TempDir.hpp"

#include <SDL.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <unordered_map>

namespace {

using sdtest::TempDir;

void pushWindowEvent(Uint32 what) {
    SDL_Event e{};
    if (what == SDL_APP_WILLENTERBACKGROUND || what == SDL_APP_DIDENTERFOREGROUND) {
        e.type = what;
    } else {
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(what);
    }
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

SDL_Window* window() {
    return static_cast<eng::DesktopPlatform&>(eng::Platform::get()).window();
}

// Runs `onFrame(frame, dt)` on every frame the director runs.
class FrameProbe : public eng::Node {
public:
    std::function<void(int, float)> onFrame;
    int frames = 0;
    void update(float dt) override {
        if (onFrame) onFrame(++frames, dt);
    }
};

class ScriptedApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        scene->addChild(layer);
        probe = std::make_shared<FrameProbe>();
        probe->onFrame = onFrame;
        layer->addChild(probe);
        probe->scheduleUpdate();
        mover = eng::Node::create();
        layer->addChild(mover);
        mover->runAction(eng::act::moveBy(100.f, eng::Vec2(6000.f, 0.f))); // 60 points a second
        layer->schedule([this](float) { ++ticks; }, 0.f, "tick");
        eng::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        away = true;
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        away = false;
    }

    std::function<void(int, float)> onFrame;
    std::shared_ptr<FrameProbe> probe;
    std::shared_ptr<eng::Node> mover;
    int ticks = 0, backgrounds = 0, foregrounds = 0;
    std::atomic<bool> away{false};
};

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        options.dataDir = dir / "data";
        options.windowSize = {640, 360};
    }
    void TearDown() override { eng::tearDownServices(); }

    int runWindow(eng::Application& app) {
        eng::tearDownServices();
        if (!eng::setUpServices(options, false)) return -1;
        return eng::runSdlHost(app, options);
    }

    TempDir dir;
    eng::HostOptions options;
};

Uint32 pushLater(Uint32, void* what) {
    pushWindowEvent(Uint32(reinterpret_cast<uintptr_t>(what)));
    return 0; // once
}

TEST_F(SdlWindow, LosingFocusOrMinimisingStopsTheGameAndNothingSkipsAheadOnReturn) {
    struct Case {
        const char* name;
        Uint32 leave, back;
    };
    const Case cases[] = {
        {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimise", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"app", SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
    };
    for (const Case& c : cases) {
        ScriptedApp app;
        int framesAway = 0, leftAt = 0;
        float gameTime = 0.f, timeAtLeave = 0.f, timeAtReturn = -1.f;
        float xAtLeave = 0.f, xAtReturn = 0.f;
        int ticksAtLeave = 0, ticksAtReturn = 0;
        app.onFrame = [&](int frame, float dt) {
            gameTime += dt;
            if (app.away) ++framesAway;
            if (frame == 20) {
                leftAt = frame;
                timeAtLeave = gameTime;
                xAtLeave = app.mover->getPosition().x;
                ticksAtLeave = app.ticks;
                pushWindowEvent(c.leave);
                // Half a second away, in real time.
                SDL_AddTimer(500, pushLater, reinterpret_cast<void*>(uintptr_t(c.back)));
            } else if (leftAt && timeAtReturn < 0.f && frame > leftAt) {
                timeAtReturn = gameTime;
                xAtReturn = app.mover->getPosition().x;
                ticksAtReturn = app.ticks;
            } else if (leftAt && frame == leftAt + 10) {
                pushQuit();
            }
        };
        // A second start may ask the game to come forward while it is away too.
        int askedWhileAway = 0;
        options.raiseRequested = [&] {
            askedWhileAway += app.away ? 1 : 0;
            return false;
        };
        ASSERT_EQ(runWindow(app), 0) << c.name;
        EXPECT_GT(askedWhileAway, 0) << c.name;
        EXPECT_EQ(app.backgrounds, 1) << c.name;
        EXPECT_EQ(app.foregrounds, 1) << c.name;
        EXPECT_EQ(framesAway, 0) << c.name;
        ASSERT_GE(timeAtReturn, 0.f) << c.name << ": the game never came back";
        // The half second away is not handed to the game as one long frame.
        EXPECT_LT(timeAtReturn - timeAtLeave, 0.05f) << c.name;
        EXPECT_LT(xAtReturn - xAtLeave, 60.f * 0.05f) << c.name; // actions
        EXPECT_LE(ticksAtReturn - ticksAtLeave, 2) << c.name;    // timers
    }
}

// A still scene: nothing runs but a hint timer; a probe counts the ticks
// without asking for them.
class StillApp : public eng::Application {
public:
    class TickCounter : public eng::Node {
    public:
        int ticks = 0;
        bool touched = false; // this frame, by a touch: its dt is noted
        float touchDt = -1.f;
        void update(float dt) override {
            ++ticks;
            if (touched) touchDt = dt;
            touched = false;
        }
        bool needsNextUpdate() const override { return false; }
    };
    bool applicationDidFinishLaunching() override {
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        scene->addChild(layer);
        counter = std::make_shared<TickCounter>();
        layer->addChild(counter);
        counter->scheduleUpdate();
        layer->scheduleOnce([this](float) { hintAt = eng::Director::get().getTotalTime(); }, kHint, "hint");
        auto listener = eng::TouchAllAtOnceListener::create();
        listener->onTouchesBegan = [this](const eng::TouchList&) {
            tapAt = eng::Director::get().getTotalTime();
            counter->touched = true;
            ++taps;
        };
        layer->addEventListener(listener);
        eng::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    static constexpr float kHint = 0.6f;
    std::shared_ptr<TickCounter> counter;
    double hintAt = -1, tapAt = -1;
    int taps = 0;
};

Uint32 pushClick(Uint32, void*) {
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 100;
        SDL_PushEvent(&e);
    }
    return 0;
}

Uint32 pushQuitLater(Uint32, void*) {
    pushQuit();
    return 0;
}

TEST_F(SdlWindow, AStillSceneRestsUntilAClickOrItsTimerAndBothComeOnTime) {
    StillApp app;
    SDL_TimerID click = 0, quit = 0;
    options.raiseRequested = [&] {
        // Timers from the first look, when SDL is up.
        if (!click) click = SDL_AddTimer(300, pushClick, nullptr);
        if (!quit) quit = SDL_AddTimer(1000, pushQuitLater, nullptr);
        return false;
    };
    ASSERT_EQ(runWindow(app), 0);
    // The click woke the rest and came in a tick of its own length, not
    // with the 0.3 s of rest folded in.
    EXPECT_EQ(app.taps, 1);
    EXPECT_GT(app.tapAt, 0.25);
    EXPECT_GT(app.counter->touchDt, 0.f);
    EXPECT_LE(app.counter->touchDt, 0.03f);
    // The hint's timer ended a rest on its own, on time.
    EXPECT_GE(app.hintAt, double(StillApp::kHint) - 1e-4);
    EXPECT_LT(app.hintAt, double(StillApp::kHint) + 0.1);
    // A second of a still scene is a handful of ticks, not sixty.
    EXPECT_LT(app.counter->ticks, 15);
}

TEST_F(SdlWindow, ATimerShorterThanAFrameCatchesUpAtTheFrameRate) {
    StillApp app;
    int fired = 0;
    SDL_TimerID quit = 0;
    options.raiseRequested = [&] {
        if (!quit) {
            quit = SDL_AddTimer(500, pushQuitLater, nullptr);
            app.counter->getParent()->schedule([&](float) { ++fired; }, 0.002f, "fast");
        }
        return false;
    };
    ASSERT_EQ(runWindow(app), 0);
    // As often as its interval elapsed, in ticks of the display's pace.
    EXPECT_GT(fired, 150);
    EXPECT_LT(app.counter->ticks, 45);
}

TEST_F(SdlWindow, RemembersSizePlaceAndFullscreenBetweenRuns) {
    const std::string memory = dir / "data/window.txt";
    {
        ScriptedApp app;
        app.onFrame = [](int frame, float) {
            if (frame == 2) {
                SDL_SetWindowSize(window(), 800, 500);
                SDL_SetWindowPosition(window(), 40, 30);
            } else if (frame == 6) {
                pushQuit();
            }
        };
        ASSERT_EQ(runWindow(app), 0);
        eng::WindowMemory m = eng::WindowMemory::load(memory);
        ASSERT_TRUE(m.place);
        EXPECT_EQ(m.place->width, 800);
        EXPECT_EQ(m.place->height, 500);
        EXPECT_EQ(m.place->x, 40);
        EXPECT_EQ(m.place->y, 30);
        EXPECT_FALSE(m.fullscreen);
    }
    {
        // Comes back as it was; F11 then goes fullscreen and that is kept too.
        ScriptedApp app;
        int w = 0, h = 0, x = 0, y = 0;
        app.onFrame = [&](int frame, float) {
            if (frame == 1) {
                SDL_GetWindowSize(window(), &w, &h);
                SDL_GetWindowPosition(window(), &x, &y);
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_F11;
                SDL_PushEvent(&e);
            } else if (frame == 5) {
                pushQuit();
            }
        };
        ASSERT_EQ(runWindow(app), 0);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 500);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 30);
        eng::WindowMemory m = eng::WindowMemory::load(memory);
        EXPECT_TRUE(m.fullscreen);
        ASSERT_TRUE(m.place); // the window it goes back to
        EXPECT_EQ(m.place->width, 800);
    }
    struct Case {
        bool fullscreenFlag, windowedFlag, expectFullscreen;
    };
    for (Case c : {Case{false, false, true}, Case{false, true, false}}) {
        options.fullscreen = c.fullscreenFlag;
        options.windowed = c.windowedFlag;
        ScriptedApp app;
        bool full = false;
        app.onFrame = [&](int frame, float) {
            if (frame == 1) {
                full = SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                pushQuit();
            }
        };
        ASSERT_EQ(runWindow(app), 0);
        EXPECT_EQ(full, c.expectFullscreen) << "windowed flag " << c.windowedFlag;
        // A run that stayed fullscreen keeps the window it would go back to.
        auto m = eng::WindowMemory::load(memory);
        ASSERT_TRUE(m.place) << "windowed flag " << c.windowedFlag;
        EXPECT_EQ(m.place->width, 800) << "windowed flag " << c.windowedFlag;
        EXPECT_EQ(m.place->height, 500) << "windowed flag " << c.windowedFlag;
    }
    // --windowed is for this run: the remembered state is what this run left.
    EXPECT_FALSE(eng::WindowMemory::load(memory).fullscreen);
}

TEST(WindowMemory, ABrokenOrStrangeFileRestoresNothingAndOffScreenPlacesAreDropped) {
    TempDir dir;
    const std::string path = dir / "window.txt";
    using Values = std::unordered_map<std::string, eng::Settings::Value>;
    auto file = [](const Values& v) { return eng::Settings::serialize(v); };
    struct FileCase {
        std::string text;
        bool restored;
    };
    const FileCase files[] = {
        {file({{"x", 10}, {"y", 20}, {"width", 800}, {"height", 600}, {"fullscreen", false}}), true},
        {file({{"x", 10}, {"y", 20}, {"width", 0}, {"height", 600}}), false},     // no real window
        {file({{"x", 10}, {"y", 20}, {"width", 90000}, {"height", 600}}), false}, // nor this
        {file({{"width", 800}, {"height", 600}}), false},                         // no place
        {"\x01\x02 not a settings file at all", false},
    };
    for (const FileCase& f : files) {
        dir.write("window.txt", f.text);
        EXPECT_EQ(eng::WindowMemory::load(path).place.has_value(), f.restored) << f.text;
    }

    const std::vector<eng::WindowPlace> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct PlaceCase {
        eng::WindowPlace remembered;
        bool keepPosition;
        int width, height;
    };
    const PlaceCase places[] = {
        {{100, 100, 800, 600}, true, 800, 600},
        {{2000, 50, 1600, 1200}, true, 1280, 1024}, // on the smaller screen: shrunk to it
        {{5000, 5000, 800, 600}, false, 800, 600},  // a monitor that is gone
        {{1900, 100, 800, 600}, true, 800, 600},    // across the two
        {{-790, 100, 800, 600}, false, 800, 600},   // only a sliver would show
    };
    for (const PlaceCase& p : places) {
        bool keep = true;
        auto out = eng::placeOnDisplays(p.remembered, displays, keep);
        ASSERT_TRUE(out) << p.remembered.x;
        EXPECT_EQ(keep, p.keepPosition) << p.remembered.x;
        EXPECT_EQ(out->width, p.width) << p.remembered.x;
        EXPECT_EQ(out->height, p.height) << p.remembered.x;
    }
}

} // namespace
