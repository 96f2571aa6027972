#pragma once
// The game on the headless host, for scene tests: the real services (SDL dummy
// drivers, the default asset pack from SD_ASSET_BUILD_DIR, settings in a fresh
// temporary folder, recorded sounds and platform calls), a fixed seed, and
// helpers to step time, touch in design coordinates and look at the running
// scene. A missing asset fails the test unless allowed.
//
//   class View1Test : public sdtest::GameHarness {};
//   TEST_F(View1Test, PlaysToTheEnd) {
//       View_1* v = openPhase<View_1>(1);
//       tap(center(findTexture("View_1_Paper_1.png")));
//       step(1.f);
//       ...
//       EXPECT_EQ(setting<int>("Which_Phase_Done_2"), 1);
//   }
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/host/Host.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class Game_Application;
namespace eng {
class Label;
}

namespace sdtest {

class GameHarness : public ::testing::Test {
protected:
    GameHarness();
    ~GameHarness() override;
    void SetUp() override;
    void TearDown() override;

    // --- options (set before the first scene opens) --------------------------
    // A missing-asset log line is a test failure (default on).
    void setFailOnMissingAsset(bool on) { m_failOnMissing = on; }
    // The window size in pixels that adaptScreen sees (default 1136 x 640).
    eng::HostOptions& options() { return m_options; }

    // --- starting --------------------------------------------------------------
    // The whole launch: Game_Application on the host, the splash running.
    void launchGame();
    // Ends the program (application, host, services) and launches it again
    // on the same data folder; process-wide variables start afresh.
    void relaunch();
    // Without the splash: size globals, first-launch defaults, stored switches,
    // skeleton cache; then builds a scene with `make` and runs it at once.
    // Takes the factory, not a scene, because a scene must be built after the
    // services exist: openScene(&Loading_Screen::createScene).
    void openScene(const std::function<std::shared_ptr<eng::Scene>()>& make);
    // Opens phase n from the table with its progress key set so it is open
    // (and Which_Phase = n). Fails the test when the phase is not built.
    eng::Node* openPhaseScene(int n);
    template <class T> T* openPhase(int n) {
        eng::Node* layer = openPhaseScene(n);
        T* t = dynamic_cast<T*>(layer);
        EXPECT_NE(t, nullptr) << "phase " << n << " is not a " << typeid(T).name();
        return t;
    }
    // Services, size globals and defaults, but no scene yet (for tests that
    // build a scene by hand).
    void prepareGame();

    // --- time ----------------------------------------------------------------
    void step(float seconds); // whole 1/60 s frames
    void frames(int n);
    // Steps frame by frame until `done` holds; false after `maxSeconds`.
    bool stepUntil(const std::function<bool()>& done, float maxSeconds);
    double now() const;

    // --- input (design coordinates) ------------------------------------------
    void down(eng::Vec2 p); // queued; delivered by the next frame
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);
    void tap(eng::Vec2 p); // down, a frame, up, a frame
    void tap(float x, float y) { tap({x, y}); }
    // Down, a move every frame for `seconds` along the line, up.
    void drag(eng::Vec2 from, eng::Vec2 to, float seconds = 0.5f);
    // Down at `from`, then a move every frame through each point in turn
    // (`secondsPerLeg` each), up at the last point.
    void dragPath(const std::vector<eng::Vec2>& points, float secondsPerLeg = 0.25f);
    void backKey(); // pressed and released, one frame
    void enterBackground();
    void enterForeground();

    // --- the running scene -----------------------------------------------------
    eng::Scene* scene() const;
    eng::Node* mainLayer() const;
    template <class T> T* layer() const { return dynamic_cast<T*>(mainLayer()); }
    // typeName() of the main layer ("Main_Scrren", "View_3", ...), or "".
    std::string sceneName() const;
    // Depth-first, in draw order, over the running scene.
    std::vector<eng::Node*> findAll(const std::function<bool(eng::Node*)>& pred) const;
    std::vector<eng::Node*> findAllTexture(const std::string& file) const;
    eng::Node* findTexture(const std::string& file) const; // first, or nullptr
    eng::Node* findType(const std::string& typeName) const;
    template <class T> std::vector<T*> findAllOf() const {
        std::vector<T*> out;
        for (eng::Node* n : findAll([](eng::Node* m) { return dynamic_cast<T*>(m) != nullptr; }))
            out.push_back(static_cast<T*>(n));
        return out;
    }
    // Bounding box of a node in scene (design) space, and its centre.
    static eng::Rect sceneBox(const eng::Node* node);
    static eng::Vec2 center(const eng::Node* node);
    // Taps the centre of a node's box in scene space (fails the test on null).
    void tapNode(const eng::Node* node);
    // Visible with every ancestor, and not parked far away.
    static bool isShown(const eng::Node* node);
    // Points just inside a node's touch area (touchArea: at least 60 x 60
    // about its centre) but outside its picture, in scene space: the middle of
    // each side where the picture is narrower than the area.
    static std::vector<eng::Vec2> touchMargin(const eng::Node* node);
    // Those of `node`'s margin points that no node of `others` reaches
    // (picture or touch area): a tap there can only mean `node`.
    static std::vector<eng::Vec2> ownMargin(const eng::Node* node,
                                            const std::vector<const eng::Node*>& others);
    // Where a label's drawn text lies, in scene space (empty when none).
    static eng::Rect inkBox(const eng::Label* label);
    // The fingertip of a hint hand ("hand_indigation.png"), in scene space.
    static eng::Vec2 fingertip(const eng::Node* hand);
    // A hint hand that points at `target` (scene space) without hiding it:
    // the fingertip touches it and the hand covers at most a fifth of it.
    static ::testing::AssertionResult pointsBeside(const eng::Node* hand, const eng::Rect& target);

    // --- what the game did -----------------------------------------------------
    // Sound names started since the last call ("tap button.mp3", ...).
    // Spoken instructions ("say_<hash>.mp3") are left out; takeSpoken has them.
    std::vector<std::string> takeSounds();
    // Instruction files spoken since the last call.
    std::vector<std::string> takeSpoken();
    // Plays in this language from now on (the services are started first).
    void useLanguage(const std::string& code);
    // Platform calls since the last call ("sharePhoto /path", ...).
    std::vector<std::string> takeCalls();
    // Advertising calls since the last call.
    std::vector<std::string> takeAdCalls();
    // Log lines seen so far (all kinds).
    std::vector<std::string> logLines() const;
    bool logged(const std::string& part) const;
    template <class T> T setting(const std::string& key) const;
    bool hasSetting(const std::string& key) const;
    void setSettingInt(const std::string& key, int v);
    void setSettingBool(const std::string& key, bool v);
    void setSettingFloat(const std::string& key, float v);
    // The writable folder (ends with '/').
    std::string dataDir() const;

    // With SD_SHOT_DIR set, the screen goes to <dir>/<scene>_<name>.png
    // ("View_6_1_start.png"), to look at a scene at its hand-overs.
    void shot(const std::string& name);

    eng::HeadlessHost& host() { return *m_host; }

private:
    void startServices();
    eng::HostOptions m_options;
    TempDir m_dir;
    std::unique_ptr<eng::HeadlessHost> m_host;
    // SD_REDRAW_CHECK=N: every Nth frame, the partial redraw against a full one.
    void checkRedrawEveryFrame();
    int m_redrawEvery = 0;
    bool m_resting = false; // SD_HOST_RESTS
    long long m_redrawTick = 0;
    eng::Image m_reference;
    long long m_redrawFrames = 0, m_redrawPainted = 0;
    bool m_redrawFailed = false;
    std::unique_ptr<Game_Application> m_app;
    bool m_servicesUp = false;
    bool m_failOnMissing = true;
    std::optional<LogCapture> m_log; // from SetUp to the end of TearDown
    std::vector<std::string> m_spoken;
};

template <> bool GameHarness::setting<bool>(const std::string& key) const;
template <> int GameHarness::setting<int>(const std::string& key) const;
template <> float GameHarness::setting<float>(const std::string& key) const;
template <> std::string GameHarness::setting<std::string>(const std::string& key) const;

// `inner` lies wholly inside `outer` (both in one space); the message names both.
::testing::AssertionResult isInside(const eng::Rect& inner, const eng::Rect& outer);

// The built program (SD_SCHOOLDAY_EXE) run with --headless --automation
// --data-dir <dataDir> --seed <seed> (and extraArgs), talked to one command at a time.
// Its log (stderr) goes to <dataDir>/automation.log.
class AutomationSession {
public:
    AutomationSession(const std::string& dataDir, unsigned seed = 1,
                      const std::vector<std::string>& extraArgs = {});
    ~AutomationSession(); // sends quit and waits; a non-zero exit fails the test
    AutomationSession(const AutomationSession&) = delete;
    AutomationSession& operator=(const AutomationSession&) = delete;

    bool running() const { return m_pid > 0; }
    // One command (not blank, not a comment), its one answer line ("" when
    // the program has gone).
    std::string send(const std::string& command);

private:
    int m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

// Feeds `commands` to a fresh session; one answer line per command.
std::vector<std::string> runAutomation(const std::vector<std::string>& commands, const std::string& dataDir,
                                       unsigned seed = 1);

} // namespace sdtest
