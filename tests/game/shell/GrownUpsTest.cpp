// The grown-ups' check in front of what leaves the game, and the grown-ups'
// corner behind it, played through touches as a grown-up and as a child.
#include "support/game/GameHarness.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/platform/DesktopPlatform.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Image.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Sound.hpp"
#include "game/services/ParentalGate.hpp"
#include "game/shell/Game_Application.hpp"
#include "game/shell/GrownUpsCorner.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace {

size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

// Two records tell a request from its effect. takeCalls() hands over and empties what the game
// asked for and how the gate ended it, while the "platform call:" log lines show what got through.
// With guardExits() in place a request brings up the ParentalGate scene first, and answer() or a
// refusal then decides whether such a log line appears.
class GrownUps : public sdtest::GameHarness {
protected:
    // What a window or browser build does at launch.
    void guardExits() { eng::Platform::get().setGate(ParentalGate::platformGate()); }

    // Gives the first match, or null when no node has the name.
    eng::Node* named(const std::string& name) const {
        auto all = findAll([&](eng::Node* n) { return n->getName() == name; });
        return all.empty() ? nullptr : all.front();
    }
    // A failed ASSERT leaves this helper, not the test that called it, so the test runs on without
    // the tap.
    void press(const std::string& name) {
        eng::Node* n = named(name);
        ASSERT_NE(n, nullptr) << name << " in " << sceneName();
        tapNode(n);
    }

    // Reads the number off the screen as a grown-up does.
    int numberShown() const {
        // The question is found by its English wording, so this helper works with the game in
        // English.
        auto question =
            findAll([](eng::Node* n) { return n->text().find("type the number") != std::string::npos; });
        if (question.empty()) return -1;
        const std::string text = question.front()->text();
        // Numbers are turned into words and looked for, which needs no parser. The text on both
        // sides keeps a shorter number from matching inside a longer one: for 347 the search for
        // 300, "number three hundred, then", finds nothing.
        for (int n = 100; n <= 999; ++n)
            if (text.find("number " + ParentalGate::numberInWords(n) + ", then") != std::string::npos)
                return n;
        return -1;
    }
    void answer() {
        const int n = numberShown();
        ASSERT_GE(n, 100) << "no number on the gate";
        // The digits go in from the left: 347 presses gate_key_3, gate_key_4 and gate_key_7.
        for (char digit : std::to_string(n)) press(std::string("gate_key_") + digit);
        press("gate_key_ok");
        step(0.1f);
    }

    // The finale's store link: the game asks the platform to open the page.
    void askForTheStorePage() {
        openScene(&Last_View::createScene);
        step(1.35f);
        tapNode(layer<Last_View>()->more_button.get());
        step(0.6f);
    }

    void paintDrawings() {
        eng::Image picture(64, 48, eng::Color4B{200, 60, 60, 255});
        // Real files on disk, so that a reset can be seen to keep or delete them.
        for (int n = 1; n <= 4; ++n) ASSERT_TRUE(picture.savePng(Last_View::drawingPath(n)));
    }
};

TEST_F(GrownUps, TheStorePageWaitsForAGrownUpsAnswerAndThenOpens) {
    prepareGame();
    guardExits();
    // Empties the record, so the single call expected below can't be one from the launch.
    takeCalls();
    askForTheStorePage();
    ASSERT_EQ(sceneName(), "ParentalGate");
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // rfind with position 0 looks at the start alone, which makes this a prefix test.
    EXPECT_EQ(calls[0].rfind("openAddress https://", 0), 0u); // the game's call, as it always was
    EXPECT_FALSE(logged("platform call: openAddress")) << "opened before the answer";

    // A slip of the finger first: a wrong number is asked again, not the end.
    const int first = numberShown();
    // One more than the number asked, such as 348 for 347. 999 goes down to 998 instead, so the
    // wrong answer keeps three digits.
    for (char digit : std::to_string(first == 999 ? 998 : first + 1)) press(std::string("gate_key_") + digit);
    press("gate_key_ok");
    EXPECT_EQ(sceneName(), "ParentalGate");
    // The number is read from the screen anew, so this holds whether or not a miss changes it.
    answer();
    EXPECT_EQ(sceneName(), "Last_View");
    // The request itself was taken above. Passing the gate adds its result and does not record the
    // request a second time.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"gatePassed openAddress"});
    EXPECT_TRUE(logged("platform call: openAddress https://"));
}

TEST_F(GrownUps, CancelBackOrMissingThreeTimesReturnsAsIfNothingWasAsked) {
    prepareGame();
    guardExits();
    struct Case {
        const char* how;
        std::function<void()> refuse;
    };
    const Case cases[] = {
        {"cancel", [this] { press("gate_cancel"); }},
        {"back key", [this] { backKey(); }},
        {"three misses",
         [this] {
             // The scene is checked before each miss, which also proves that the first two leave
             // the gate open.
             for (int miss = 0; miss < 3; ++miss) {
                 EXPECT_EQ(sceneName(), "ParentalGate") << miss;
                 press("gate_key_ok"); // nothing typed: a miss
             }
         }},
    };
    for (const Case& c : cases) {
        int shareEnded = 0;
        // The callback refers to this pass's counter, so it has to be set again for each case.
        eng::Platform::get().onShareEnded = [&] { ++shareEnded; };
        openScene(&Last_View::createScene);
        step(0.1f);
        takeCalls();
        // The platform is called directly, without the finale's own button.
        eng::Platform::get().call("sharePhoto", dataDir() + "Saved_Image.png");
        step(0.1f);
        ASSERT_EQ(sceneName(), "ParentalGate") << c.how;
        c.refuse();
        step(0.1f);
        EXPECT_EQ(sceneName(), "Last_View") << c.how;
        // The finale runs on its own again, with no parent and no scene left waiting on the stack.
        EXPECT_TRUE(scene()->getParent() == nullptr && eng::Director::get().getSceneStack().empty()) << c.how;
        // The game hears the share end, as when a share sheet is closed, and nothing was shared.
        EXPECT_EQ(shareEnded, 1) << c.how;
        auto calls = takeCalls();
        // One refusal per gate: three misses still count as one.
        EXPECT_EQ(count(calls, "gateRefused sharePhoto"), 1u) << c.how;
        EXPECT_EQ(count(calls, "gatePassed sharePhoto"), 0u) << c.how;
        EXPECT_FALSE(logged("platform call: sharePhoto")) << c.how;
        EXPECT_FALSE(ParentalGate::isOpen()) << c.how;
    }
}

TEST_F(GrownUps, AChildsRandomTapsNeverPassTheGate) {
    prepareGame();
    guardExits();
    openScene(&Last_View::createScene);
    step(0.1f);
    const std::vector<std::string> keys = {"gate_key_0", "gate_key_1", "gate_key_2",  "gate_key_3",
                                           "gate_key_4", "gate_key_5", "gate_key_6",  "gate_key_7",
                                           "gate_key_8", "gate_key_9", "gate_key_ok", "gate_cancel"};
    // The fixed seed lets a failing run be repeated with the same build.
    std::mt19937 rng(20261224);
    int gates = 0, taps = 0;
    // The total is checked between gates, so the last one may carry it past 3000, by 59 at most.
    while (taps < 3000) {
        eng::Platform::get().call("openAddress", "https://example.org/");
        step(0.05f);
        ASSERT_EQ(sceneName(), "ParentalGate");
        ++gates;
        // Mashing the big keys, and now and then anywhere on the screen.
        for (int t = 0; t < 60 && sceneName() == "ParentalGate"; ++t, ++taps) {
            // About one tap in four lands anywhere on the 1136 by 640 screen; the others hit a key
            // by its name.
            if (rng() % 4 == 0)
                tap(float(rng() % 1136), float(rng() % 640));
            else
                press(keys[rng() % keys.size()]);
        }
        // A gate that outlasts its 60 taps is cancelled, which counts as a refusal. That is why
        // the refusals must equal the gates at the end.
        if (sceneName() == "ParentalGate") press("gate_cancel");
        step(0.05f);
        ASSERT_EQ(sceneName(), "Last_View");
    }
    auto calls = takeCalls();
    EXPECT_EQ(count(calls, "gatePassed openAddress"), 0u) << gates << " gates";
    EXPECT_EQ(count(calls, "gateRefused openAddress"), size_t(gates));
    EXPECT_FALSE(logged("platform call: openAddress"));
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left behind empty.
    ~EnvVar() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Not copied, so the name must outlive the object; the callers here pass literals.
    const char* m_name;
    // Empty when the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> m_old;
};

TEST_F(GrownUps, OnTheDesktopAPhotoReachesThePicturesFolderOnlyAfterTheAnswer) {
    // Headless, nothing leaves the game, so there is nothing to guard.
    launchGame();
    EXPECT_FALSE(eng::Platform::get().hasGate());

    // Declared before the two variables, because locals are destroyed in reverse: the environment
    // is restored before this object goes.
    sdtest::TempDir home;
    EnvVar homeVar("HOME", home.path());
    EnvVar config("XDG_CONFIG_HOME", home / ".config");
    // Installed after the environment is changed, so the new platform starts with the temporary
    // home. The share callback is set further down, on this platform and not on the one it
    // replaces.
    eng::Platform::install(std::make_unique<eng::DesktopPlatform>());
    Game_Application desktop;
    ASSERT_TRUE(desktop.applicationDidFinishLaunching());
    EXPECT_TRUE(eng::Platform::get().hasGate());
    step(0.1f);
    const std::string photo = dataDir() + "Saved_Image.png";
    ASSERT_TRUE(eng::Image(32, 32, eng::Color4B{10, 200, 90, 255}).savePng(photo));
    int ended = 0;
    eng::Platform::get().onShareEnded = [&] { ++ended; };

    CommanBridge::openShareSheet(photo);
    step(0.1f);
    ASSERT_EQ(sceneName(), "ParentalGate");
    const std::filesystem::path pictures = home / "Pictures";
    // The folder may be missing or empty at this point. exists() comes first because is_empty()
    // throws on a missing path.
    EXPECT_FALSE(std::filesystem::exists(pictures) && !std::filesystem::is_empty(pictures));
    EXPECT_EQ(ended, 0);
    answer();
    step(0.1f);
    // The end of the share is reported after a pass too, once, as it is after a refusal.
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(std::filesystem::is_directory(pictures));
    size_t copies = 0;
    // Each file name that starts with "School Day " adds one to the sum.
    for (const auto& f : std::filesystem::directory_iterator(pictures))
        copies += f.path().filename().string().rfind("School Day ", 0) == 0;
    EXPECT_EQ(copies, 1u);
}

TEST_F(GrownUps, NumbersAreWrittenOutAsTheyAreSaid) {
    // numberShown() relies on the same function to read the gate, so wrong wording could go
    // unnoticed there; these fixed words catch it. They cover a bare hundred without "and", a
    // teen, a round ten, a hyphenated number and one below a hundred.
    const std::pair<int, const char*> cases[] = {
        {100, "one hundred"},
        {101, "one hundred and one"},
        {115, "one hundred and fifteen"},
        {120, "one hundred and twenty"},
        {347, "three hundred and forty-seven"},
        {999, "nine hundred and ninety-nine"},
        {40, "forty"},
    };
    for (auto [n, words] : cases) EXPECT_EQ(ParentalGate::numberInWords(n), words) << n;
}

TEST_F(GrownUps, TheCornerOpensEveryActivityStartsTheDayAgainAndSetsTheVolumes) {
    prepareGame();
    paintDrawings();
    openScene(&Main_Scrren::createScene);
    step(4.5f);
    press("grownups_door");
    step(0.1f);
    ASSERT_EQ(sceneName(), "ParentalGate");
    answer();
    ASSERT_EQ(sceneName(), "GrownUpsCorner");

    // 3 differs from the 1 that opening writes, so an overwritten value would show.
    setSettingInt("Which_Phase_Done_12", 3); // the finale was seen: that stays
    press("corner_open_all");
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(setting<int>("Which_Phase_Done_" + std::to_string(n)), 1) << n;
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 3);

    // Asked first; "no" leaves everything.
    press("corner_reset");
    press("corner_reset_cancel");
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 1);
    press("corner_reset");
    press("corner_reset_keep");
    EXPECT_EQ(setting<int>("Which_Phase_Done_1"), 1);
    // Starting again clears the finale's 3 as well, though opening everything had left it alone.
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(setting<int>("Which_Phase_Done_" + std::to_string(n)), 0) << n;
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(std::filesystem::exists(Last_View::drawingPath(n))) << n;
    // Opened again first, or phase 7 would already be 0 and the deleting reset would prove nothing
    // about progress.
    press("corner_open_all");
    press("corner_reset");
    press("corner_reset_delete");
    EXPECT_EQ(setting<int>("Which_Phase_Done_7"), 0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(std::filesystem::exists(Last_View::drawingPath(n))) << n;

    // Music three steps down, effects down to nothing and one past it.
    for (int i = 0; i < 3; ++i) press("corner_music_down");
    // Ten steps of 0.1 take the volume from 1 to 0 and the eleventh must stay there. The one step
    // up then gives 0.1; without the floor it would end at 0.
    for (int i = 0; i < 11; ++i) press("corner_sound_down");
    press("corner_sound_up");
    EXPECT_NEAR(setting<float>("Music_Volume"), 0.7f, 1e-5);
    EXPECT_NEAR(setting<float>("Effects_Volume"), 0.1f, 1e-5);
    eng::AudioEngine& audio = eng::AudioEngine::get();
    // The engine's level is the game's fixed music level times the chosen volume, not the chosen
    // volume alone.
    EXPECT_NEAR(audio.getBackgroundMusicVolume(), kMusicVolume * 0.7f,
                1e-5); // heard at once
    EXPECT_NEAR(audio.getEffectsVolume(), kEffectsVolume * 0.1f, 1e-5);

    press("corner_back");
    step(0.1f);
    EXPECT_EQ(sceneName(), "Main_Scrren");

    // Stored like the other settings: the next start plays at these levels.
    relaunch();
    step(0.1f);
    EXPECT_NEAR(musicVolume(), 0.7f, 1e-5);
    EXPECT_NEAR(eng::AudioEngine::get().getBackgroundMusicVolume(), kMusicVolume * 0.7f, 1e-5);
}

// guardExits() is not called here: the door brings up the gate by itself, without one on the
// platform.
TEST_F(GrownUps, AChildAtTheDoorOnlyMeetsTheGate) {
    prepareGame();
    openScene(&Main_Scrren::createScene);
    step(4.5f);
    press("grownups_door");
    step(0.1f);
    ASSERT_EQ(sceneName(), "ParentalGate");
    press("gate_cancel");
    step(0.1f);
    EXPECT_EQ(sceneName(), "Main_Scrren");
    EXPECT_EQ(setting<int>("Which_Phase_Done_3"), 0);
}

} // namespace
