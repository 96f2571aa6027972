// The title screen: entry lock, the sound switch, play, the jingle and the back key.
#include "support/game/GameHarness.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Sound.hpp"
#include "game/services/PhaseScene.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <algorithm>

namespace {

// Follows the title screen from its entry to the map, with taps on its play button, sound button
// and title, and with the back key. Taps are locked at first, so most tests step 4.3 s before they
// touch anything. The sound switch shows in globals, stored settings, button picture and volumes
// alike, and isMusicOn also tells whether a tap got through. takeSounds and takeCalls hand over
// what was recorded since they were last called, so a test empties them before the action it wants
// to judge.
size_t count(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

// rfind with position 0 tries the start of the string alone, so a prefix found further in does not
// count.
bool startsWithAny(const std::vector<std::string>& v, const std::string& prefix) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

class TitleScreen : public sdtest::GameHarness {
protected:
    Main_Scrren* open() {
        openScene(&Main_Scrren::createScene);
        return layer<Main_Scrren>();
    }
};

TEST_F(TitleScreen, PlayIsLockedForTheEntryThenLeadsThroughLoadingToTheMap) {
    Main_Scrren* title = open();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Which_Phase, 1);
    for (const char* file : {"mainscreen_Background_2.png", "MS_Title.png", "mainscreen_Play_2.png",
                             "mainscreen_Sound_2.png", "Ad_Size.png"})
        EXPECT_NE(findTexture(file), nullptr) << file;
    EXPECT_EQ(findAllOf<eng::SkeletonNode>().size(), 2u);
    // Taking the opening sounds here leaves an empty record for the jingle check.
    auto sounds = takeSounds();
    EXPECT_EQ(count(sounds, "bg_music.mp3"), 1u);

    step(1.05f);
    EXPECT_EQ(count(takeSounds(), "title.mp3"), 1u); // the jingle at 1 s
    step(2.9f);                                      // 3.95 s: everything has arrived, still locked
    EXPECT_EQ(title->play_button->getPosition(), designPoint(571.f, 234.f));
    tapNode(title->play_button.get());
    // Takes the clock to 5.05 s, longer than play needs to leave the title, so an accepted tap
    // would have shown by now.
    step(1.1f);
    EXPECT_EQ(sceneName(), "Main_Scrren");
    EXPECT_EQ(count(takeSounds(), "particle_sparkle.mp3"), 0u);

    // 5.1 s: open.
    tapNode(title->play_button.get());
    EXPECT_TRUE(title->title_busy);
    EXPECT_EQ(title->go_target, 1);
    EXPECT_EQ(title->hint_layer->appreciation_mode, 3);
    // Play leaves after one second: at 0.95 s the title still stands, at 1.05 s loading has taken
    // over.
    step(0.95f);
    EXPECT_EQ(sceneName(), "Main_Scrren");
    step(0.1f);
    EXPECT_EQ(sceneName(), "Loading_Screen"); // fading in
    EXPECT_TRUE(eng::Director::get().isInTransition());
    sounds = takeSounds();
    EXPECT_GE(count(sounds, "particle_sparkle.mp3"), 1u);
    EXPECT_FALSE(startsWithAny(sounds, "appreciation_")) << "the play sparkle is not praised";

    // Stops as soon as the map is there; 3.2 s is the limit, not a fixed wait.
    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Level_Screen"; }, 3.2f));
}

TEST_F(TitleScreen, TwoQuickSoundTapsToggleOnceAndTheThirdTogglesBack) {
    Main_Scrren* title = open();
    step(4.3f);
    tapNode(title->sound_button.get());
    step(0.15f);
    tapNode(title->sound_button.get()); // within 0.4 s: ignored
    // One tap switches both music and sound, in the globals and in the stored settings. Had the
    // second tap counted too, all four would be true again.
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_FALSE(setting<bool>("isMusicOn"));
    EXPECT_FALSE(setting<bool>("isSoundOn"));
    EXPECT_EQ(title->sound_button->textureName(), "mainscreen_Sound_off_2.png");
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getEffectsVolume(), 0.f);
    EXPECT_EQ(count(takeSounds(), "tap button.mp3"), 1u);

    // Makes 0.55 s since the tap that counted, so the 0.4 s lock is over.
    step(0.4f);
    tapNode(title->sound_button.get());
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_EQ(title->sound_button->textureName(), "mainscreen_Sound_2.png");
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getEffectsVolume(), 0.5f);
}

TEST_F(TitleScreen, ComingBackSwitchesMusicAndSoundOnAgain) {
    prepareGame();
    // Switched off before the title is built, since building it is what turns both on again. A
    // launch by itself keeps the stored switches.
    setMusicStatus(0.f);
    setSoundStatus(0.f);
    Main_Scrren* title = open();
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_TRUE(setting<bool>("isMusicOn"));
    EXPECT_TRUE(setting<bool>("isSoundOn"));
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getEffectsVolume(), 0.5f);
    EXPECT_EQ(title->sound_button->textureName(), "mainscreen_Sound_2.png");
}

TEST_F(TitleScreen, TitleTapReplaysTheJingleAndLocksThreeSeconds) {
    Main_Scrren* title = open();
    step(4.3f);
    takeSounds();
    tapNode(title->title.get());
    EXPECT_EQ(count(takeSounds(), "title.mp3"), 1u);
    // 2.8 s after the title tap the lock still holds; the 0.3 s below bring it to 3.1 s and past
    // the end.
    step(2.8f);
    tapNode(title->sound_button.get());
    EXPECT_TRUE(isMusicOn) << "still locked";
    step(0.3f);
    tapNode(title->sound_button.get());
    EXPECT_FALSE(isMusicOn);
}

TEST_F(TitleScreen, PopupAndRatingPromptBlockTaps) {
    Main_Scrren* title = open();
    step(4.3f);
    auto popup = eng::Layer::create();
    // The tag on this empty layer is what blocks the taps; the sound button itself is left as it
    // was.
    title->addChild(popup, 500, kPopupTag);
    tapNode(title->sound_button.get());
    EXPECT_TRUE(isMusicOn);
    popup->removeFromParent();
    isReviewRunning = true;
    tapNode(title->sound_button.get());
    EXPECT_TRUE(isMusicOn);
    isReviewRunning = false;
    // With both blocks gone the same tap works, which shows that the earlier ones were refused and
    // did not simply miss.
    tapNode(title->sound_button.get());
    EXPECT_FALSE(isMusicOn);
}

TEST_F(TitleScreen, BackKeyAsksToLeaveOncePerSecond) {
    open();
    step(1.1f);
    takeCalls();
    backKey();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showExitPop"});
    step(0.5f);
    backKey(); // within the second: ignored
    EXPECT_TRUE(takeCalls().empty());
    // 1.1 s after the first press but just 0.6 s after the ignored one, so an ignored press does
    // not start the second anew.
    step(0.6f);
    backKey();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showExitPop"});
    // The key just asks the platform to show its exit prompt; the title stays open.
    EXPECT_EQ(sceneName(), "Main_Scrren");

    // Waits out the second, so that the silence below comes from the rating prompt and not from
    // the key's own lock.
    step(1.1f);
    isReviewRunning = true;
    backKey();
    EXPECT_TRUE(takeCalls().empty());
}

} // namespace
