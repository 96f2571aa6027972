/*
 * Builds the title scene and turns taps and the back key into sound switching, a replay of the
 * title clip, the way into the game or the exit question. init() places the title and buttons
 * outside the picture, slides them in one after another and sets timers that start the idle pulses
 * and then allow taps. title_busy is the gate for taps: a tap that hits something closes it, and a
 * timer running touch_true() opens it again, except after play, where Go_Effect() leaves for the
 * loading screen.
 */
#include "game/shell/Main_Scrren.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Action.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/common/Sound.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/PhaseScene.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/shell/GrownUpsCorner.hpp"

namespace {

void play(const char* file) {
    eng::AudioEngine::get().playEffect(file);
}

// Scale, entry move after `wait`, both with back-in-out easing.
void slideIn(eng::Node& node, float wait, eng::Vec2 to) {
    // The move ends wait + 1 s after the call: at 2 s for the title, 2.5 s for the play button and
    // 3 s for the sound button. The timers in init() are set by the last of these.
    node.runAction(eng::act::seq(eng::act::delay(wait),
                                 eng::act::easeBackInOut(eng::act::moveTo(1.f, designPoint(to)))));
}

// wait d, 0.9 s and back in 0.5 s each, wait 2 s; for ever.
void idlePulse(eng::Node& node, float d) {
    // The scale steps are absolute, so the design scale has to be multiplied in. With d = 1 a
    // round lasts 1 + 0.5 + 0.5 + 2 = 4 s, with d = 1.5 it lasts 4.5 s, so the sound button drifts
    // out of step with the other two.
    const float s = designScale();
    node.runAction(
        eng::act::repeatForever(eng::act::seq(eng::act::delay(d), eng::act::scaleTo(0.5f, 0.9f * s),
                                              eng::act::scaleTo(0.5f, s), eng::act::delay(2.f))));
}

} // namespace

bool Main_Scrren::init() {
    hint_layer = helper_class::create();
    addChild(hint_layer, 1001);
    hint_layer->Hint_main();
    help_main_2 = hint_layer;
    Which_Phase = 1;

    // Every visit starts with music and sound on.
    eng::AudioEngine::get().playBackgroundMusic("bg_music.mp3", true);
    setMusicStatus(1.f);
    setSoundStatus(1.f);

    listenForTouches(
        {.began = [this](const eng::Touch& t) { onTouchBegan(convertToNodeSpace(t.getLocation())); }});
    listenForKeys();

    const eng::Size design = designSize();
    // fx and fy stretch each axis by itself, for a design area of another shape than 1136 x 640; s
    // is one factor for both axes and keeps proportions.
    const float fx = design.width / 1136.f, fy = design.height / 640.f;
    const float s = designScale();

    background = placeDesign("mainscreen_Background_2.png", {568.f, 320.f});
    background->setScale(fx, fy);

    snow = eng::ParticleSystem::createSnow();
    snow->setPosition(designPoint(568.f, 900.f));
    snow->setScale(s);
    snow->setSpeed(50.f);
    addChild(snow);

    pupil_2 = makeCharacter("Char_Girl_1");
    pupil_2->setPosition(designPoint(207.f, 18.f));
    pupil_2->setScale(0.62f);
    pupil_2->setAnimation(1, "Idle", true);
    addChild(pupil_2);

    pupil_1 = makeCharacter("Char_Boy_1");
    pupil_1->setPosition(designPoint(950.f, 18.f));
    pupil_1->setScale(0.62f);
    pupil_1->setAnimation(1, "Idle", true);
    addChild(pupil_1);
    applyBaseLook(pupil_1.get(), 1);
    applyBaseLook(pupil_2.get(), 2);

    title = placeDesign("MS_Title.png", {582.f, 900.f}, 15);
    title->setScale(fx, fy);
    slideIn(*title, 1.f, {582.f, 460.f});

    play_button = placeDesign("mainscreen_Play_2.png", {1250.f, 234.f}, 15);
    play_button->setScale(s);
    slideIn(*play_button, 1.5f, {571.f, 234.f});

    sound_button =
        placeDesign(isMusicOn ? "mainscreen_Sound_2.png" : "mainscreen_Sound_off_2.png", {724.f, -150.f}, 12);
    sound_button->setScale(s);
    slideIn(*sound_button, 2.f, {724.f, 83.f});

    // The pulses start when the sound button, the last to move, has arrived (2 + 1 s); taps stay
    // shut for another 1.2 s.
    scheduleOnce([this](float) { first_effect(); }, 3.f, "first_effect");
    scheduleOnce([this](float) { touch_true(); }, 4.2f, "touch_true");
    title_busy = true;                                     // until the entry moves are over
    eng::AudioEngine::get().preloadEffects({"title.mp3"}); // read during the second before it plays
    runAction(eng::act::seq(eng::act::delay(1.f), eng::act::callFunc([] { play("title.mp3"); })));

    GrownUpsCorner::addDoor(*this);
    addBannerPlaceholder(*this);
    return true;
}

void Main_Scrren::first_effect() {
    idlePulse(*title, 1.f);
    idlePulse(*play_button, 1.f);
    idlePulse(*sound_button, 1.5f);
}

void Main_Scrren::touch_true() {
    title_busy = false;
}

void Main_Scrren::Go_Effect() {
    // Any other go_target leaves the scene as it is.
    if (go_target == 1) openLoadingScreen(kSceneFade);
}

void Main_Scrren::pressPulse(eng::Node* node) {
    const float s = designScale();
    node->runAction(eng::act::seq(eng::act::scaleTo(0.2f, 0.9f * s), eng::act::scaleTo(0.2f, s)));
}

void Main_Scrren::onTouchBegan(eng::Vec2 p) {
    if (isReviewRunning || getChildByTag(kPopupTag) || title_busy) return;

    // The boxes are tried in the order sound, play, title; where two overlap, the earlier one
    // takes the tap.
    if (sound_button->getBoundingBox().containsPoint(p)) {
        title_busy = true;
        play("tap button.mp3");
        // 0.4 s is the length of pressPulse(), 0.2 s down and 0.2 s back, so the next press cannot
        // start a second pulse over this one.
        scheduleOnce([this](float) { touch_true(); }, 0.4f, "touch_true");
        pressPulse(sound_button.get());
        // Music and sound always switch together.
        if (!isMusicOn) {
            sound_button->setTexture("mainscreen_Sound_2.png");
            setMusicStatus(1.f);
            setSoundStatus(1.f);
        } else {
            sound_button->setTexture("mainscreen_Sound_off_2.png");
            setMusicStatus(0.f);
            setSoundStatus(0.f);
        }
    } else if (play_button->getBoundingBox().containsPoint(p)) {
        title_busy = true; // stays: the scene is left
        go_target = 1;
        play("particle_sparkle.mp3");
        hint_layer->parti_main(play_button->getPosition(), 0.f);
        hint_layer->appreciation_mode = 3; // a menu sparkle, no praise
        scheduleOnce([this](float) { Go_Effect(); }, 1.f, "Go_Effect");
        pressPulse(play_button.get());
    } else if (title->getBoundingBox().containsPoint(p)) {
        title_busy = true;
        // Longer than the pulse needs: it keeps title.mp3 from being started again for 3 s.
        scheduleOnce([this](float) { touch_true(); }, 3.f, "touch_true");
        play("title.mp3");
        pressPulse(title.get());
    }
}

void Main_Scrren::onKeyReleased(eng::KeyCode key) {
    // title_busy is not asked here, so Back also works during the entry moves.
    if (key != eng::KeyCode::Back || isReviewRunning) return;
    CommanBridge::showExitDialog();
    // A second press within the second is not a second question.
    key_listener->setEnabled(false);
    scheduleOnce([this](float) { enableKeypad(); }, 1.f, "enableKeypad");
}
