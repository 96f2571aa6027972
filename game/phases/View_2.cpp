#include "game/phases/View_2.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"

#include <cstdio>

using eng::Vec2;
namespace act = eng::act;

namespace {

constexpr uint8_t kOpaque = 255; // a bubble that has finished fading in

// Where the pupils stand, 1..4.
constexpr Vec2 kPupilPlaces[View_2::kPupils + 1] = {
    Vec2{}, Vec2{990, 67}, Vec2{712, 67}, Vec2{431, 64}, Vec2{142, 67},
};

} // namespace

std::shared_ptr<eng::Scene> View_2::createScene() {
    return PhaseScene::createScene<View_2>();
}

std::string View_2::photoName(int n) {
    return numbered("Drawing_Photo_%d.png", n);
}

// Bubble 2 stands lower and further left than the others, clear of the clock.
const std::array<Vec2, View_2::kPupils + 1>& View_2::bubblePositions() {
    static const std::array<Vec2, kPupils + 1> p = {{{}, {223, 503}, {477, 471}, {781, 508}, {1035, 512}}};
    return p;
}

const std::array<Vec2, View_2::kObjects + 1>& View_2::objectPositions() {
    static const std::array<Vec2, kObjects + 1> p = {
        {{}, {320, 459}, {568, 459}, {814, 459}, {320, 182}, {568, 182}, {814, 182}}};
    return p;
}

Vec2 View_2::swatchPosition(int i) {
    return {243.f + 80.f * float(i - 1), 97.f};
}

// --- layout -----------------------------------------------------------------

bool View_2::init() {
    Rendom_generated();
    if (!initBase({.hintZ = 1020})) return false;

    createScenery();
    createPupils();

    bubbles = addThoughtBubbles(bubblePositions());

    placeDesign("View_2_Table.png", {568, 158}); // in front of the pupils

    colorPalette = {{255, 25, 0}, {252, 7, 99}, {170, 0, 0},  {255, 200, 151}, {255, 252, 0},
                    {154, 66, 1}, {1, 133, 26}, {2, 71, 237}, {125, 1, 236}};
    selectedColor = 1;

    scheduleOnce([this](float) { Create_Thinking_Popup(); }, 1.5f, "Create_Thinking_Popup");
    startIdleRoutines();
    addBanner();
    return true;
}

void View_2::Rendom_generated() {
    PhaseScene::Rendom_generated(bubbleOrder);
}

void View_2::createScenery() {
    placeClassroom("View_2_BG.png", "View_2_Chair.png");
}

void View_2::createPupils() {
    for (int k = 1; k <= kPupils; ++k) pupils[k] = addPupil(k, kPupilPlaces[k], 0.7f);
}

void View_2::startIdleRoutines() {
    scheduleClassIdle(pupils);
}

// --- the cycle: bubble, panel, drawing ----------------------------------------

void View_2::Create_Thinking_Popup() {
    instruct("Tap a thought bubble!");
    if (drawingCount < 0 || drawingCount >= int(bubbleOrder.size()) || drawingCount >= kPupils) return;
    const int k = bubbleOrder[size_t(drawingCount)];
    if (k < 1 || k > kPupils) return;
    auto& bubble = bubbles[k];
    bubble->setOpacity(0);
    bubble->stopAllActions();
    bubble->runAction(act::fadeIn(0.75f));
    eng::AudioEngine::get().playEffect("item-dragged.mp3", false, 1.f, 0.f, 1.f);
    setToucheOff(0.75f);
    ++drawingCount;
    // Nothing else tells a child that the bubble is the way in: point at it
    // once it has faded in, from beside the cloud so the hand does not hide what the
    // pupil thinks of.
    hint_layer->blink_hint_Hand_beside(0.75f, helper_class::middleHalf(bubble->getBoundingBox()));
}

void View_2::Create_Panel_popup() {
    instruct("Pick a picture to colour!");
    panelPopup = eng::Layer::create();
    addChild(panelPopup, 1001, kPanelTag);
    if (settings_panel) settings_panel->disableAll();
    panelPopup->setPosition(designPoint(0, -640));
    panelPopup->stopAllActions();
    panelPopup->runAction(act::moveTo(0.5f, designPoint(0, 0)));
    setToucheOff(0.5f);

    placeDesign("BG_BLACK.png", {568, 320}, 0, panelPopup.get());
    placeDesign("View_2_Panel.png", {568, 320}, 0, panelPopup.get());
    for (int i = 1; i <= kObjects; ++i) {
        panelObjects[i] =
            placeDesign(numbered("View_2_Panel_Obj_%d.png", i), objectPositions()[i], 0, panelPopup.get());
    }
}

void View_2::Create_Draw_Popup() {
    instruct("Colour the picture, then save it!");
    drawPopup = eng::Layer::create();
    // Pivot in the middle, so that closing shrinks the popup into the centre.
    drawPopup->setAnchorPoint({0.5f, 0.5f});
    drawPopup->setPosition(drawPopup->getAnchorPointInPoints());
    addChild(drawPopup, 1001, kDrawTag);

    placeDesign("BG_BLACK.png", {568, 320}, 0, drawPopup.get());
    placeDesign("View_2_Drawing_popup.png", {568, 320}, 0, drawPopup.get());

    canvas = FFill::create();
    if (canvas) {
        canvas->createTexture(eng::Sprite::create("View_2_Drawing_White.png"),
                              numbered("View_2_Main_Obj_%d.png", chosenObject));
        canvas->multiColorMode = false;
        drawPopup->addChild(canvas, 0);
        canvas->paintEnabled = true;
    } else {
        eng::logWarning("View_2: no canvas for picture " + std::to_string(chosenObject) +
                        "; the popup opens without one");
    }

    for (int i = 1; i <= kSwatches; ++i) {
        swatches[i] =
            placeDesign(numbered("View_2_Color_Panel_%d.png", i), swatchPosition(i), 0, drawPopup.get());
    }
    helper_class::Scale_in_out(swatches[1].get());

    closeButton = placeDesign("Setting_Close.png", {964, 589}, 0, drawPopup.get());
}

// --- touch handlers ---------------------------------------------------------

void View_2::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 p = touch.getLocation();
    if (hasPopup(kPanelTag)) {
        tapPanel(p);
        return;
    }
    if (hasPopup(kDrawTag)) {
        tapDrawPopup(p);
        return;
    }
    tapBubble(p);
}

bool View_2::tapPanel(Vec2 p) {
    // A running action is the slide in or the wait before it goes: a choice is
    // made once, however the gate and the removal fall on the frames.
    if (!panelPopup || panelPopup->getNumberOfRunningActions() > 0) return false;
    const Vec2 local = panelPopup->convertToNodeSpace(p);
    for (int i = 1; i <= kObjects; ++i) {
        auto& object = panelObjects[i];
        if (!object->getBoundingBox().containsPoint(local)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(object.get());
        hint_layer->parti_main(panelPopup->convertToWorldSpace(object->getPosition()), 0.f);
        hint_layer->appreciation_mode = 3; // the sparkle is feedback here, no praise
        chosenObject = i;
        panelPopup->stopAllActions();
        panelPopup->runAction(act::seq(act::delay(1.25f), act::removeSelf()));
        scheduleOnce([this](float) { Create_Draw_Popup(); }, 1.2f, "Create_Draw_Popup");
        setToucheOff(1.25f);
        return true;
    }
    return false;
}

bool View_2::tapDrawPopup(Vec2 p) {
    // Once closing, the popup takes no more taps (a second save would skip a bubble).
    if (!drawPopup || drawPopup->getNumberOfRunningActions() > 0) return false;
    const Vec2 local = drawPopup->convertToNodeSpace(p);
    if (closeButton->getBoundingBox().containsPoint(local)) {
        saveDrawing();
        return true;
    }
    for (int i = 1; i <= kSwatches; ++i) {
        if (!swatches[i]->getBoundingBox().containsPoint(local)) continue;
        selectSwatch(i);
        return true;
    }
    return false;
}

void View_2::selectSwatch(int i) {
    helper_class::Tap_sound();
    for (int j = 1; j <= kSwatches; ++j) {
        swatches[j]->stopAllActions();
        swatches[j]->setScale(1.f);
    }
    helper_class::Scale_in_out(swatches[i].get());
    selectedColor = i;
    if (canvas) canvas->change_color(eng::Color4B(colorPalette[size_t(i - 1)], 255));
}

bool View_2::tapBubble(Vec2 p) {
    for (int k = 1; k <= kPupils; ++k) {
        auto& bubble = bubbles[k];
        // Still fading in, or already going: not yet (or no longer) a button.
        if (!bubble->getBoundingBox().containsPoint(p) || bubble->getOpacity() != kOpaque) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(bubble.get());
        hint_layer->hide_hint();
        bubble->runAction(act::seq(act::delay(0.5f), act::fadeOut(0.2f)));
        Create_Panel_popup();
        return true;
    }
    return false;
}

// --- save and close, completion ---------------------------------------------

void View_2::saveDrawing() {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(closeButton.get());

    eng::Scene* running = eng::Director::get().getRunningScene();
    if (running) running->setScaleY(1.f); // the photo is taken unsqueezed
    eng::TextureCache::shared().removeAllTextures();

    capturePhoto();

    const float adScale = CommanBridge::GetFloatUserDefault("AdScaleRatio");
    if (running && adScale < 1.f) running->setScaleY(adScale);

    drawPopup->stopAllActions();
    SettingPanel* panel = settings_panel.get();
    drawPopup->runAction(act::seq(act::delay(1.f), act::easeBackInOut(act::scaleTo(0.5f, 0.f)),
                                  act::callFunc([panel] {
                                      if (panel) panel->enableAll();
                                  }),
                                  act::removeSelf()));

    if (drawingCount == kPupils) {
        completePhase({.celebrationDelay = 1.5f, .panelDelay = 1.5f, .progressKey = 3, .progressValue = 1});
    } else {
        scheduleOnce([this](float) { Create_Thinking_Popup(); }, 1.5f, "Create_Thinking_Popup");
    }
    setToucheOff(1.5f);
}

void View_2::capturePhoto() {
    auto target = eng::RenderTarget::create(kPhotoWidth, kPhotoHeight);
    target->setPosition(kPhotoWidth / 2.f, kPhotoHeight / 2.f);
    target->clear(eng::Color4B::TRANSPARENT);

    // The layer drawn shifted so that the canvas rectangle lands on the target.
    // The sparkle of the picked object may still be falling over the canvas
    // when a quick child closes it: it belongs to the screen, not the picture.
    closeButton->setVisible(false);
    const bool hintsShown = hint_layer->isVisible();
    hint_layer->setVisible(false);
    const Vec2 home = getPosition();
    setPosition(-kPhotoLeft, -kPhotoBottom);
    target->drawNode(*this);
    setPosition(home);
    hint_layer->setVisible(hintsShown);
    closeButton->setVisible(true);

    // A failed save has logged why; the phase goes on without that photo.
    target->savePng(photoName(drawingCount));
}
