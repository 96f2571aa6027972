// The settings panel: fan-out, next, sound, photo and the back key.
#include "TestPhase.hpp"
#include "game/common/CommanBridge.hpp"
#include "support/engine/WriteFaults.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/platform/Files.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Sound.hpp"

#include <algorithm>
#include <filesystem>

namespace {

// std::count returns a signed number; the cast lets it be compared with unsigned literals such as
// 1u.
size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

// Opens a phase and keeps plain pointers to it and its panel. Both belong to the running scene, so
// a second open in the same test replaces them and the old ones must not be used again.
class Panel : public PhaseFixture {
protected:
    void open(const PhaseBaseDef& def = {}) {
        phase = openTestPhase(def);
        ASSERT_TRUE(phase && phase->settings_panel);
        panel = phase->settings_panel.get();
        // Sounds of the opening are dropped, so the tests count from zero.
        takeSounds();
    }
    // Where a button is on the screen.
    eng::Vec2 at(const std::shared_ptr<eng::MenuItemImage>& b) { return center(b.get()); }
    void openRow() {
        tap(at(panel->main_button));
        // The row's buttons accept taps 0.5 s after opening; 0.6 s makes sure that the next tap is
        // received.
        step(0.6f);
        ASSERT_EQ(panel->row_open, 1);
        takeSounds();
    }
    Test_Phase* phase = nullptr;
    SettingPanel* panel = nullptr;
};

// Children come in drawing order, so the main button, last in the list, covers the other three.
// They share one position and are hidden and disabled until the row opens.
TEST_F(Panel, FourButtonsStackedOnTheMainButton) {
    open();
    const auto& items = panel->menu->getChildren();
    ASSERT_EQ(items.size(), 4u);
    const int order[4] = {104, 103, 102, 101}; // photo, sound, next, main: main on top
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->getTag(), order[i]);
        EXPECT_EQ(items[i]->getPosition(), eng::Vec2(384, 512));
        // Tag and picture share a number: tag 104 goes with setting_4.png.
        EXPECT_EQ(items[i]->textureName(), "setting_" + std::to_string(order[i] - 100) + ".png");
    }
    // The panel's default offset of -320, 80 is added to the button's 384, 512, which gives 64,
    // 592 on the screen.
    EXPECT_EQ(at(panel->main_button), eng::Vec2(64, 592));
    EXPECT_TRUE(panel->main_button->isVisible() && panel->main_button->isEnabled());
    for (auto* b : {panel->next_button.get(), panel->sound_button.get(), panel->photo_button.get()})
        EXPECT_TRUE(!b->isVisible() && !b->isEnabled());
    EXPECT_EQ(panel->row_open, 0);
    EXPECT_EQ(panel->row_layout, 2);

    // The panel is opened again because the sound button's picture is chosen while the panel is
    // built.
    setMusicStatus(0.f);
    open();
    EXPECT_EQ(panel->sound_button->textureName(), "Setting_3_off.png");
}

// The row opens at 0 s. A tap at 0.15 s is ignored, at 0.35 s the buttons have reached their
// places, and at 0.55 s they can be used. Folding disables them at once but hides them only when
// they are back on the main button.
TEST_F(Panel, MainButtonFansTheRowOutAndFoldsItBackAfterItsPressEffect) {
    open();
    tap(at(panel->main_button));
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    EXPECT_EQ(panel->row_open, 1);
    step(0.15f);
    tap(at(panel->main_button)); // still jellying: ignored
    EXPECT_EQ(panel->row_open, 1);
    EXPECT_FALSE(panel->next_button->isEnabled());
    step(0.2f);
    const float home = panel->main_button->getPositionX();
    int i = 0;
    for (auto* b : {panel->next_button.get(), panel->sound_button.get(), panel->photo_button.get()}) {
        ++i;
        EXPECT_TRUE(b->isVisible());
        // The buttons are spaced by 1.2 widths from the main button. If a button is 100 wide, the
        // third one lands 360 to its right.
        EXPECT_NEAR(b->getPositionX(), home + float(i) * 1.2f * b->getContentSize().width, 0.01f);
        EXPECT_FLOAT_EQ(b->getPositionY(), 512.f);
    }
    EXPECT_FALSE(panel->next_button->isEnabled()) << "enabled only 0.5 s after opening";
    step(0.2f);
    EXPECT_TRUE(panel->next_button->isEnabled());

    tap(at(panel->main_button));
    EXPECT_EQ(panel->row_open, 0);
    EXPECT_FALSE(panel->photo_button->isEnabled());
    step(0.35f);
    for (auto* b : {panel->next_button.get(), panel->sound_button.get(), panel->photo_button.get()}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(b->getPosition(), panel->main_button->getPosition());
    }

    // Opening again while the row is still folding lands the row where it always does.
    tap(at(panel->main_button));
    step(0.35f);
    tap(at(panel->main_button));
    step(0.1f);
    // Called 0.1 s into the fold, with the buttons still on their way. The targets have to be
    // counted from the main button, since counting from the half-folded places would put the row
    // somewhere else.
    panel->penal_open();
    step(0.4f);
    EXPECT_NEAR(panel->photo_button->getPositionX(),
                home + 3.f * 1.2f * panel->photo_button->getContentSize().width, 0.01f);
}

// The tap only schedules navigationLevel, which runs half a second later. The scene is still there
// at 0.35 s and gone at 0.5 s.
TEST_F(Panel, NextLeavesOnceHalfASecondAfterTheFirstTap) {
    open();
    openRow();
    setSettingInt("Which_Phase_Done_12", 2);
    const eng::Vec2 next = at(panel->next_button);
    tap(next);
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    EXPECT_TRUE(panel->isScheduled("navigationLevel"));
    step(0.1f);
    tap(next); // the row is disabled: not received
    EXPECT_TRUE(takeSounds().empty());
    step(0.25f);
    EXPECT_EQ(sceneName(), "Test_Phase");
    step(0.15f);
    EXPECT_EQ(sceneName(), "Last_View");
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 3);
    // A second navigationLevel would find the stored value 3 and lead to the loading screen, so
    // staying on Last_View shows that there was just one.
    step(1.f);
    EXPECT_EQ(sceneName(), "Last_View") << "no second navigationLevel";
}

// One tap turns both flags and both volumes off, the next turns them on again at 0.1 for music and
// 0.5 for effects. The button is disabled right after a tap, hence the wait between the two.
TEST_F(Panel, SoundButtonSwitchesMusicAndEffectsTogether) {
    open();
    openRow();
    eng::AudioEngine& audio = eng::AudioEngine::get();
    tap(at(panel->sound_button));
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_EQ(panel->sound_button->textureName(), "Setting_3_off.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.f);
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    EXPECT_FALSE(panel->sound_button->isEnabled());
    step(0.35f);
    tap(at(panel->sound_button));
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_TRUE(setting<bool>("isMusicOn") && setting<bool>("isSoundOn"));
    EXPECT_EQ(panel->sound_button->textureName(), "setting_3.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    // Switching off plays the tap sound, switching on does not.
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 0u);
}

// Opens the row from code: the tap sound is heard, but the main button has no press effect. The
// next button still has its full size at 0.95 s and is shrinking in its pulse at 1.3 s.
TEST_F(Panel, PenalOpenOpensTheRowOrOnlyRestartsThePulse) {
    open();
    panel->penal_open();
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);
    EXPECT_EQ(panel->row_open, 1);
    EXPECT_EQ(panel->main_button->getNumberOfRunningActions(), 0u) << "no jelly";
    step(0.95f);
    const eng::Vec2 placed = panel->next_button->getPosition();
    EXPECT_FLOAT_EQ(panel->next_button->getScale(), 1.f);
    step(0.35f);
    EXPECT_LT(panel->next_button->getScale(), 1.f) << "pulsing";

    panel->penal_open(); // open already: the pulse restarts after 0.1 s, nothing moves
    EXPECT_EQ(panel->row_open, 1);
    step(0.15f);
    EXPECT_EQ(panel->next_button->getPosition(), placed);
    // Exactly one action: the new pulse replaces the old one and does not run beside it.
    EXPECT_EQ(panel->next_button->getNumberOfRunningActions(), 1u);
}

// The phase has no key listener here, so the answer to the back key comes from the panel. The row
// is open and its buttons enabled, which leaves isPoppupOpen as the reason for the silence.
TEST_F(Panel, ExperimentPopupSilencesEveryButtonAndTheBackKey) {
    open({.keyListener = false});
    openRow();
    isPoppupOpen = true;
    step(1.f);
    for (auto b : {panel->main_button, panel->next_button, panel->sound_button, panel->photo_button})
        tap(at(b));
    backKey();
    step(1.f);
    EXPECT_EQ(panel->row_open, 1);
    EXPECT_TRUE(isMusicOn);
    EXPECT_FALSE(isShareRunning);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(sceneName(), "Test_Phase");

    // With the flag down the same key works at once.
    isPoppupOpen = false;
    backKey();
    EXPECT_EQ(sceneName(), "Loading_Screen");
}

TEST_F(Panel, PhotoSavesTheScreenAndHandsItToTheShareSheet) {
    open();
    // A scale other than 1 makes the change visible: the scene is at 1 while the photo is taken
    // and back at 0.8 afterwards.
    setSettingFloat("AdScaleRatio", 0.8f);
    openRow();
    takeCalls();
    tap(at(panel->photo_button));
    EXPECT_TRUE(isShareRunning);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.f);
    auto calls = takeCalls();
    EXPECT_EQ(count(calls, "showLoadingBar"), 1u);

    const std::string photo = dataDir() + "Saved_Image.png";
    // The panel is hidden to stay out of the picture, so its return marks the end of the capture.
    // The file must exist by then.
    ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); }, 0.5f));
    EXPECT_TRUE(eng::Files::isFile(photo));
    calls = takeCalls();
    EXPECT_EQ(count(calls, "sharePhoto " + photo), 1u) << (calls.empty() ? "" : calls[0]);
    EXPECT_TRUE(logged(" screen shot" + photo));
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.8f) << "the banner squeeze comes back";

    // The headless platform reports the end of the share on its next frame.
    step(0.1f);
    EXPECT_FALSE(isShareRunning);

    // While a share runs the photo button does nothing.
    step(0.4f);
    // Set by hand to stand for a running share; the tap must neither call the platform nor hide
    // the panel.
    isShareRunning = true;
    tap(at(panel->photo_button));
    step(0.2f);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(panel->isVisible());
}

// A capture that fails must undo what the tap began: the panel is visible again and isShareRunning
// is false. Otherwise the button would stay blocked, because it does nothing while that flag is
// set.
TEST_F(Panel, FailedPhotoGivesThePanelAndThePhotoButtonBack) {
    open();
    openRow();
    // A folder where the photo should go: the capture cannot write it.
    std::filesystem::create_directories(dataDir() + "Saved_Image.png");
    takeCalls();
    tap(at(panel->photo_button));
    EXPECT_TRUE(isShareRunning);
    ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); }, 0.5f)) << "the panel comes back";
    EXPECT_FALSE(isShareRunning);
    auto calls = takeCalls();
    EXPECT_EQ(count(calls, "showLoadingBar"), 1u);
    // The one recorded call is showLoadingBar, so no sharePhoto was made.
    EXPECT_EQ(calls.size(), 1u) << "nothing to share";

    // And the photo button works again.
    std::filesystem::remove(dataDir() + "Saved_Image.png");
    step(0.4f);
    tap(at(panel->photo_button));
    ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); }, 0.5f));
    EXPECT_EQ(count(takeCalls(), "sharePhoto " + dataDir() + "Saved_Image.png"), 1u);
}

// A full disk while the photo is written: the last photo stays as it was,
// and the share sheet is not offered an empty picture.
TEST_F(Panel, PhotoOnAFullDiskKeepsTheLastPhotoAndSharesNothing) {
    open();
    openRow();
    const std::string photo = dataDir() + "Saved_Image.png";
    tap(at(panel->photo_button));
    ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); }, 0.5f));
    const std::string before = sdtest::TempDir::read(photo);
    ASSERT_FALSE(before.empty());
    // Ends the first share by hand, so that the second tap is not ignored.
    CommanBridge::shareDone();
    step(0.4f);
    takeCalls();
    {
        // Lives just for this block, so the reads and checks after it run without the simulated
        // full disk.
        sdtest::FailWritesAt full({eng::WriteStep::Write, 0}, ENOSPC);
        tap(at(panel->photo_button));
        ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); }, 0.5f));
    }
    EXPECT_FALSE(isShareRunning);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    for (const auto& call : takeCalls()) EXPECT_EQ(call.rfind("sharePhoto", 0), std::string::npos) << call;
    EXPECT_EQ(sdtest::TempDir::read(photo), before);
    EXPECT_TRUE(logged("No space left"));
}

TEST_F(Panel, LeavingDuringAPhotoDoesNotBlockTheNextOne) {
    open();
    openRow();
    tap(at(panel->photo_button));
    EXPECT_TRUE(isShareRunning);
    // The scene goes before the capture reports back.
    open();
    // The flag is global and outlives the scene. The old panel can no longer lower it through its
    // capture, so replacing the scene has to do so.
    EXPECT_FALSE(isShareRunning);
}

// The same behaviour as with the phase's own key listener, here with that listener turned off.
TEST_F(Panel, BackKeyClosesTheRatingPromptOrLeaves) {
    open({.keyListener = false});
    step(1.1f);
    isReviewRunning = true;
    takeCalls();
    backKey();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"Remove_ReviewPopUP"});
    EXPECT_EQ(sceneName(), "Test_Phase");
    isReviewRunning = false;
    backKey();
    EXPECT_EQ(sceneName(), "Loading_Screen");
}

TEST_F(Panel, BuildingThePanelClearsTheRatingPrompt) {
    prepareGame();
    // Raised after prepareGame and before open, so it is the opening that lowers it.
    isReviewRunning = true;
    open();
    EXPECT_FALSE(isReviewRunning);
}

} // namespace
