/*
 * Builds four stacked menu buttons, fans three of them out from the main one and folds them back,
 * and carries out what a tap asks for. Taps arrive in settingAction, which branches on the item's
 * tag; row_open decides whether the next main tap opens or closes the row. Presses disable the row
 * buttons for a moment and, except when folding, schedule enablePanel to wake them. A photo is
 * asynchronous: settingAction hides the panel and starts the capture, and afterCaptured shows it
 * again. isShareRunning blocks a second photo meanwhile, and m_capturePending tells the destructor
 * whether to release it.
 */
#include "game/services/SettingPanel.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderTarget.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/common/Sound.hpp"

namespace {

constexpr int kPulseTag = 7; // the next button's endless pulse
const eng::Vec2 kButtonPlace{384.f, 512.f};

void tapSound() {
    eng::AudioEngine::get().playEffect("tap button.mp3");
}

void setRunningSceneScaleY(float s) {
    if (!eng::Director::exists()) return;
    if (eng::Scene* scene = eng::Director::get().getRunningScene()) scene->setScaleY(s);
}

// Back to the banner squeeze the advertising component asked for, if any.
void restoreBannerScale() {
    // Only a ratio strictly between 0 and 1 counts as a squeeze: 0.9 scales the running scene to
    // 0.9 in height, while 0 or 1 leaves the scene as it is.
    const float ratio = CommanBridge::GetFloatUserDefault("AdScaleRatio");
    if (ratio > 0.f && ratio < 1.f) setRunningSceneScaleY(ratio);
}

} // namespace

std::shared_ptr<SettingPanel> SettingPanel::create() {
    auto panel = eng::makeNode<SettingPanel>();
    panel->init();
    return panel;
}

SettingPanel::SettingPanel() = default;

SettingPanel::~SettingPanel() {
    // A capture still pending when the scene goes never reports back; the
    // photo button must not stay blocked for the rest of the run.
    if (m_capturePending) isShareRunning = false;
}

bool SettingPanel::init() {
    isReviewRunning = false;

    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu);

    // The number picks the picture and the tag picks the branch in settingAction, so make(4,
    // kPhotoTag) shows "setting_4.png" and lands in the photo case. All four items start at the
    // same place; openRow spreads three of them.
    auto make = [this](int n, int tag) {
        const std::string file = "setting_" + std::to_string(n) + ".png";
        auto item = eng::MenuItemImage::create(file, file,
                                               [this](eng::MenuItemImage* sender) { settingAction(sender); });
        item->setPosition(designPoint(kButtonPlace));
        item->setScale(designScale());
        menu->addItem(item, 0, tag);
        return item;
    };
    // Photo first and main last: the main button is drawn over the folded row.
    photo_button = make(4, kPhotoTag);
    sound_button = make(3, kSoundTag);
    next_button = make(2, kNextTag);
    main_button = make(1, kMainTag);
    if (!isMusicOn) sound_button->setNormalImage("Setting_3_off.png");
    // The row starts hidden and disabled to agree with row_open being 0, so the first main tap
    // opens it.
    for (int i = 0; i < 3; ++i) {
        rowButton(i)->setVisible(false);
        rowButton(i)->setEnabled(false);
    }

    listenForKeys();
    return true;
}

// The index is also the place in the row: openRow and closeRow derive distance and duration from
// it, so swapping cases reorders the buttons on screen. The pointer is borrowed from the members.
eng::MenuItemImage* SettingPanel::rowButton(int i) const {
    switch (i) {
    case 0:
        return next_button.get();
    case 1:
        return sound_button.get();
    default:
        return photo_button.get();
    }
}

// --- buttons -----------------------------------------------------------------

void SettingPanel::settingAction(eng::MenuItemImage* sender) {
    // The next button is exempt from the running-action check below because level_btn_effect
    // leaves an endless pulse on it, which would otherwise make it ignore taps for as long as it
    // pulses.
    if (!sender) return;
    // Still in its press effect: one tap is one press.
    if (sender != next_button.get() && sender->getNumberOfRunningActions() > 0) return;
    if (isPoppupOpen) return;

    switch (sender->getTag()) {
    case kMainTag:
        tapSound();
        jellyEffect(sender);
        if (row_open == 1)
            closeRow();
        else
            openRow();
        break;
    case kNextTag:
        tapSound();
        disablePanel();
        // 0.3 s is the length of jellyEffect, three steps of 0.1 s, so the row wakes as the press
        // effect ends.
        scheduleOnce([this](float) { enablePanel(); }, 0.3f, "enablePanel");
        jellyEffect(sender);
        // Leaving waits 0.5 s, so the press effect can be seen before the scene changes.
        scheduleOnce([this](float) { navigationLevel(); }, 0.5f, "navigationLevel");
        break;
    case kSoundTag:
        jellyEffect(sender);
        if (!isMusicOn) {
            sound_button->setNormalImage("setting_3.png");
            setMusicStatus(1.f);
            setSoundStatus(1.f);
        } else {
            // The tap has to sound before setSoundStatus(0.f) turns the effects down.
            tapSound();
            sound_button->setNormalImage("Setting_3_off.png");
            setMusicStatus(0.f);
            setSoundStatus(0.f);
        }
        disablePanel();
        scheduleOnce([this](float) { enablePanel(); }, 0.3f, "enablePanel");
        break;
    case kPhotoTag: {
        // Returns before the tap sound and the effect, so a press during a running share gives no
        // feedback at all.
        if (isShareRunning) return;
        tapSound();
        jellyEffect(sender);
        disablePanel();
        scheduleOnce([this](float) { enablePanel(); }, 0.3f, "enablePanel");
        CommanBridge::showLoadingBar();
        // Hidden so that the buttons are not in the picture; afterCaptured makes the panel visible
        // again whether or not the capture worked.
        setVisible(false);
        setRunningSceneScaleY(1.f); // the photo shows the whole scene, not the banner squeeze
        // Raised before the capture starts: a capture that fails at once reports at once.
        isShareRunning = true;
        m_capturePending = true;
        // Held weakly because the scene may go before the capture reports. The callback then does
        // nothing, and the destructor has already released isShareRunning.
        std::weak_ptr<SettingPanel> self = std::static_pointer_cast<SettingPanel>(shared_from_this());
        eng::captureScreen(kPhotoFile, [self](bool ok, const std::string& path) {
            if (auto panel = self.lock()) panel->afterCaptured(ok, path);
        });
        break;
    }
    default:
        break;
    }
}

void SettingPanel::openRow() {
    row_open = 1;
    disablePanel();
    // The slowest button slides for 0.3 s, so waking the row after 0.5 s means no button can be
    // pressed while it is still moving.
    scheduleOnce([this](float) { enablePanel(); }, 0.5f, "enablePanel");
    // Fanned out from the main button's place, so a row reopened while it was
    // still folding lands where it always does.
    const eng::Vec2 home = main_button->getPosition();
    const float ratio = designSize().width / 1136.f;
    for (int i = 0; i < 3; ++i) {
        eng::MenuItemImage* b = rowButton(i);
        b->stopAllActions();
        b->setVisible(true);
        // With a design width of 1136 the ratio is 1, and buttons 100 wide land 120, 240 and 360
        // to the right of the main button after 0.1, 0.2 and 0.3 s.
        const float dx = float(i + 1) * 1.2f * b->getContentSize().width * ratio;
        b->runAction(eng::act::moveTo(float(i + 1) * 0.1f, {home.x + dx, home.y}));
    }
}

void SettingPanel::closeRow() {
    row_open = 0;
    disablePanel();
    // A re-enable still pending from the opening would wake buttons that are folding away.
    unschedule("enablePanel");
    const eng::Vec2 home = main_button->getPosition();
    for (int i = 0; i < 3; ++i) {
        eng::MenuItemImage* b = rowButton(i);
        // Ends a slide that is still under way, and the next button's pulse too, before the fold
        // starts.
        b->stopAllActions();
        b->runAction(eng::act::seq(eng::act::moveTo(float(i + 1) * 0.1f, home), eng::act::hide()));
    }
}

void SettingPanel::penal_open() {
    tapSound();
    if (row_open == 1) {
        // An open row needs almost no wait. From a closed row the pulse starts after 1 s, when the
        // slide and the 0.5 s re-enable are over, because openRow stops every action on the
        // buttons when it begins.
        scheduleOnce([this](float) { level_btn_effect(); }, 0.1f, "level_btn_effect");
        return;
    }
    openRow();
    scheduleOnce([this](float) { level_btn_effect(); }, 1.f, "level_btn_effect");
}

void SettingPanel::level_btn_effect() {
    const float s = designScale();
    // A second call replaces the old pulse instead of running two that fight over the scale.
    // Stopping by tag leaves a press effect on the same button alone.
    next_button->stopActionByTag(kPulseTag);
    auto pulse =
        eng::act::repeatForever(eng::act::seq(eng::act::scaleTo(0.3f, 0.9f * s), eng::act::scaleTo(0.3f, s)));
    pulse->setTag(kPulseTag);
    next_button->runAction(pulse);
}

void SettingPanel::jellyEffect(eng::Node* sender) {
    if (!sender) return;
    const float rx = designRatioX(), ry = designRatioY();
    // Squeezes the width, then the height, and ends at designScale(), the scale init gave the
    // buttons, so repeated presses do not drift.
    sender->runAction(eng::act::seq(eng::act::scaleTo(0.1f, 0.9f * rx, ry),
                                    eng::act::scaleTo(0.1f, rx, 0.9f * ry),
                                    eng::act::scaleTo(0.1f, designScale())));
}

void SettingPanel::enablePanel() {
    for (int i = 0; i < 3; ++i) rowButton(i)->setEnabled(true);
}

void SettingPanel::disablePanel() {
    for (int i = 0; i < 3; ++i) rowButton(i)->setEnabled(false);
}

void SettingPanel::enableAll() {
    main_button->setEnabled(true);
    enablePanel();
}

void SettingPanel::disableAll() {
    main_button->setEnabled(false);
    disablePanel();
}

void SettingPanel::showPanel() {
    for (const auto& b : {main_button, next_button, sound_button, photo_button}) b->setVisible(true);
}

void SettingPanel::hidePanel() {
    for (const auto& b : {main_button, next_button, sound_button, photo_button}) b->setVisible(false);
}

// --- leaving and photos --------------------------------------------------------

void SettingPanel::navigationLevel() {
    // Progress 2 opens the finale and is then raised to 3, so a later press takes the loading
    // screen instead.
    if (CommanBridge::GetPhaseProgress(12) == 2) {
        openFinale(kSceneFade);
        CommanBridge::SetPhaseProgress(12, 3);
    } else {
        openLoadingScreen(kSceneFade);
    }
}

void SettingPanel::afterCaptured(bool ok, const std::string& path) {
    // Cleared first: from here on the destructor must leave isShareRunning alone, since after a
    // good photo the flag stays raised beyond this method.
    m_capturePending = false;
    if (ok) {
        eng::logInfo(" screen shot" + path);
        CommanBridge::openShareSheet(path);
    } else {
        // Nothing to share: give the child the panel and the photo button back.
        eng::logWarning("the photo could not be saved; nothing to share");
        isShareRunning = false;
    }
    // Undoes the full height set for the photo; it runs after success and failure alike.
    restoreBannerScale();
    setVisible(true);
}

void SettingPanel::onKeyReleased(eng::KeyCode key) {
    // Back is ignored under a popup. Otherwise it closes a running review first, and only without
    // one does it leave the phase.
    if (key != eng::KeyCode::Back || isPoppupOpen) return;
    if (isReviewRunning)
        CommanBridge::Remove_ReviewPopUP();
    else
        openLoadingScreen(kSceneFade);
}
