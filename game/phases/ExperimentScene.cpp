/*
 * Builds and runs a laboratory experiment whose five tools are used in a fixed order. A press on
 * the usable icon picks its tool, moves carry the tool picture until it meets the hint sparkle,
 * and Partical_Run then dims the used icon and unlocks the next or calls lastToolDone. tool_index
 * says which icon is usable, while drag_tool says what the finger holds. A derived scene calls
 * initExperiment, adds its own sprites and then calls finishExperiment. Full_Parical_Run starts
 * the ending: the popup types out the explanation, and its close button pops the scene.
 */
#include "game/phases/ExperimentScene.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Label.hpp"
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/Language.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

using eng::Vec2;
namespace act = eng::act;

namespace {
constexpr int kToolZ = 10;
constexpr float kDropSquare = 20.f;
} // namespace

// --- build ----------------------------------------------------------------------

bool ExperimentScene::initExperiment(const ExperimentDef& def) {
    // Kept as a copy because the icons, spoken steps and popup read it long after this call. The
    // steps are copied as pointers, so their strings must outlive the scene.
    m_def = def;
    // No settings panel and no back key: an experiment is left only through
    // the close button of its finished explanation.
    if (!initBase({.settingsPanel = false, .keyListener = false, .useLastTouch = true})) return false;
    switch (def.number) {
    case 1:
        help_Exp_1 = hint_layer;
        break;
    case 2:
        help_Exp_2 = hint_layer;
        break;
    default:
        help_Exp_3 = hint_layer;
        break;
    }
    // Translated once here, so the typing speed and the typed letters are both worked out from the
    // translated text.
    explanation = eng::tr(def.explanation);
    // Tool 1 is announced here because nextTool starts with tool 2. A null step is simply not
    // spoken.
    if (def.steps[1]) instruct(def.steps[1]);

    bg = addPart(*this, "LC_bg.png", designPoint(568, 320), 0);
    pupil = addPupil(def.pupil, {261, 107}, 0.6f, 0, /*loopIdle=*/false);
    table = addPart(*this, "EXp_Common_Table.png", designPoint(568, 90), 0);

    complete_particle = eng::ParticleSystem::create("ToolComplete.plist");
    // Partical_Run puts its sparkle wherever this node stands. defaultDrop moves it to the target
    // first; an effect that doesn't move it sparkles at the centre of the scene.
    complete_particle->setPosition(designPoint(568, 320));
    complete_particle->setScale(designScale());
    complete_particle->stopSystem();
    addChild(complete_particle, 500);
    return true;
}

void ExperimentScene::finishExperiment() {
    setToucheOff(1.f);
    // Must be set before the icons are made, since Comman_Penal_Create dims all of them except
    // this one.
    tool_index = 1;
    Comman_Penal_Create();
    scheduleIdle(1, pupil, 7.f, 0.5f);
    addBanner();
}

// Stretches x and y by their own ratios, whereas designScale() gives both axes one factor.
void ExperimentScene::setDesignScale(eng::Node& node) {
    node.setScale(designRatioX(), designRatioY());
}

std::shared_ptr<eng::Sprite> ExperimentScene::addPart(eng::Node& parent, const std::string& file, Vec2 at,
                                                      int z) {
    auto s = place(file, at, z, &parent);
    setDesignScale(*s);
    return s;
}

std::shared_ptr<eng::Sprite> ExperimentScene::makeTool(const std::string& file) {
    auto s = eng::Sprite::create(file);
    setDesignScale(*s);
    // Parked before it joins the scene, so it isn't seen at the origin. releaseTool also relies on
    // this to recognise a tool that was picked but not moved.
    parkSprite(s.get());
    addChild(s, kToolZ);
    return s;
}

Vec2 ExperimentScene::iconPosition(int k) const {
    // Gives the zero point for an icon that hasn't been created, so it can be called before
    // finishExperiment.
    return icons[k] ? icons[k]->getPosition() : Vec2{};
}

void ExperimentScene::Comman_Penal_Create() {
    float rowX = 120.f;
    for (int k = 1; k <= kIcons; ++k) {
        char file[48];
        std::snprintf(file, sizeof file, "Penal_icon_%d_%d.png", m_def.iconFile, k);
        auto& icon = icons[k];
        icon = eng::Sprite::create(file);
        setDesignScale(*icon);
        if (m_def.iconRow) {
            icon->setPosition(designPoint(rowX, 70));
            // rowX stays in design units and loses its fraction: a first picture 85.5 wide gives
            // 120 + 85.5 + 70 = 275.5, so icon 2 stands at 275.
            rowX = std::trunc(rowX + icon->getContentSize().width + 70.f);
        } else {
            icon->setPosition(designPoint(m_def.iconPlaces[k]));
        }
        addChild(icon, 0);
        // The icons settle one after another: icon 1 from 0.7 to 1.2 s, icon 5 from 1.5 to 2.0 s.
        // The first pulse starts at 2 s, when no icon is still settling.
        icon->runAction(act::seq(act::delay(0.5f + 0.2f * float(k)),
                                 act::easeElasticIn(act::scaleTo(0.5f, designScale()), 0.3f)));
        // Opacity is also the lock: onTouchesBegan accepts an icon only at exactly kUsable, so
        // fading an icon for looks would disable it.
        if (k != tool_index) icon->setOpacity(kResting);
    }
    iconPulse(icons[1].get(), 2.f);
}

void ExperimentScene::iconPulse(eng::Node* node, float delay) {
    if (!node) return;
    const float s = designScale();
    // The endless pulse starts from a callback, so the delay runs once and just the scaling
    // repeats. The scale is captured by value, so the callback doesn't need the scene.
    node->runAction(act::seq(act::delay(delay), act::callFuncN([s](eng::Node* n) {
                                 n->runAction(act::repeatForever(
                                     act::seq(act::scaleTo(0.5f, 0.9f * s), act::scaleTo(0.5f, s))));
                             })));
}

void ExperimentScene::play(const char* file, bool loop) {
    eng::AudioEngine::get().playEffect(file, loop);
}

// --- tools ------------------------------------------------------------------------

void ExperimentScene::pickIcon(int k) {
    play("put_item_on.mp3");
    icons[k]->stopAllActions();
    // The pulse may have been stopped anywhere between 0.9 and full size, so the scale is put
    // back.
    icons[k]->setScale(designScale());
    const Vec2 target = toolTarget(k);
    // The hint call scales design points itself, so the target goes in unscaled; defaultDrop has
    // to convert the same point.
    hint_layer->blink_hint(0.2f, target.x, target.y);
    drag_tool = k;
}

bool ExperimentScene::reachesTarget(Vec2 finger) const {
    // The sparkle's bounds count whether it is shown yet or not.
    const eng::Rect square(finger.x, finger.y, kDropSquare * designRatioX(), kDropSquare * designRatioY());
    return hint_layer->hint_sparkle && square.intersectsRect(hint_layer->hint_sparkle->getBoundingBox());
}

void ExperimentScene::defaultDrop(int held) {
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    const Vec2 target = designPoint(toolTarget(held));
    toolPicture(held)->runAction(act::moveTo(0.3f, target));
    // Must come before Partical_Run, which reads this position for the sparkle.
    complete_particle->setPosition(target);
    Partical_Run();
    // Cleared so that lifting the finger after a drop doesn't send the tool back through
    // releaseTool.
    drag_tool = 0;
}

void ExperimentScene::releaseTool(int held) {
    hint_layer->hide_hint();
    setToucheOff(0.8f);
    eng::Sprite* tool = toolPicture(held);
    eng::Sprite* icon = icons[iconOf(held)].get();
    tool->stopAllActions();
    // A tool that never left the icon has nothing to fly back.
    if (!isParked(tool))
        tool->runAction(act::seq(act::moveTo(0.3f, icon->getPosition()),
                                 act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    // The delay equals the flight time, so the icon reappears as the tool lands on it.
    icon->runAction(act::seq(act::delay(0.3f), act::show()));
    iconPulse(icon, 0.5f);
    drag_tool = 0;
}

void ExperimentScene::particalRunAfter(float delay) {
    scheduleOnce([this](float) { Partical_Run(); }, delay, "Partical_Run");
}

void ExperimentScene::touchOffForGood() {
    // The pending call goes first so that an earlier gate can't reopen touch. A later setToucheOff
    // still ends this state, and String_Update uses that for the close button.
    unschedule("setTouche");
    if (touch_listener) touch_listener->setEnabled(false);
}

void ExperimentScene::Partical_Run() {
    eng::AudioEngine::get().stopAllEffects();
    hint_layer->parti_main(complete_particle->getPosition(), 0.f);
    icons[tool_index]->setOpacity(kResting);
    // Tool 5 branches off here, so the default nextTool isn't asked for a sixth icon, which the
    // array doesn't have.
    if (tool_index == kIcons)
        lastToolDone();
    else
        nextTool();
}

void ExperimentScene::nextTool() {
    ++tool_index;
    if (m_def.steps[size_t(tool_index)]) instruct(m_def.steps[size_t(tool_index)]);
    icons[tool_index]->setOpacity(kUsable);
    iconPulse(icons[tool_index].get(), 0.5f);
}

// --- completion: the explanation ---------------------------------------------------------

void ExperimentScene::Full_Parical_Run() {
    hint_layer->parti_full_main(0.5f);
    Exp_Complated[m_def.number] = 1;
    scheduleOnce([this](float) { Pop_up_Create(); }, m_def.popupDelay, "Pop_up_Create");
    // With a gate of 0 the touch state is left alone until the popup opens.
    if (m_def.completionGate > 0.f) setToucheOff(m_def.completionGate);
}

std::pair<std::shared_ptr<eng::ColorLayer>, std::shared_ptr<eng::Layer>> ExperimentScene::addPopupLayers() {
    play("pop_up_open.mp3");
    auto cover = eng::ColorLayer::create({0, 0, 0, 170});
    cover->setPosition(0, 0);
    cover->setScale(designScale());
    addChild(cover, kPopupZ);
    auto layer = eng::Layer::create();
    // Scale 0 also keeps the close button dead, because onTouchesBegan asks for a scale above 0.
    layer->setScale(0.f);
    addChild(layer, kPopupZ);
    return {cover, layer};
}

namespace {
constexpr float kTextBoxTop = 470.f; // design y; the board spans 40..600
constexpr float kTextBoxHeight = 390.f;
} // namespace

void ExperimentScene::Pop_up_Create() {
    touchOffForGood(); // until the text is typed out
    isPoppupOpen = true;
    m_explaining = true;
    std::tie(popup_cover, popup_layer) = addPopupLayers();
    const float s = designScale();
    placeDesign("Final_Popup.png", {568, 320}, 0, popup_layer.get())->setScale(s);
    eng::LabelDef text{.text = "",
                       .fontFile = "ARLRDBD.ttf",
                       .fontSize = 40.f,
                       .color = eng::Color3B::WHITE,
                       .shadow = true,
                       .shadowColor = {10, 10, 10, 255},
                       .shadowOffset = {0.f, -2.f},
                       .boxSize = {700.f, kTextBoxHeight},
                       .hAlign = eng::TextHAlign::Left,
                       .vAlign = eng::TextVAlign::Top};
    // The text grows downwards from the top of its box, and the box lies
    // inside the board, below the close button.
    popup_text = eng::Label::create(text);
    // Placed by its centre: 470 - 390 / 2 = 275, so the box covers 80 to 470.
    popup_text->setPosition(designPoint(568, kTextBoxTop - kTextBoxHeight / 2.f));
    popup_layer->addChild(popup_text);
    popup_close = placeDesign("Final_Popup_Close.png", {947, 529}, 0, popup_layer.get());
    popup_close->setScale(s);
    popup_layer->runAction(act::scaleTo(0.5f, s));

    typed_count = 0;
    // The minimum of 1 avoids dividing by zero for an empty text. With 200 letters and 10 s of
    // typing, a letter appears every 0.05 s, starting after 1.5 s when the popup has finished
    // growing.
    const size_t length = std::max<size_t>(1, eng::utf8Length(explanation));
    schedule([this](float) { String_Update(); }, m_def.typingTime / float(length), kRepeatForever, 1.5f,
             "String_Update");
}

void ExperimentScene::String_Update() {
    // Typed a letter at a time, never half of one.
    const int length = int(eng::utf8Length(explanation));
    ++typed_count;
    popup_text->setString(eng::utf8Prefix(explanation, size_t(std::min(length, typed_count))));
    // An empty text ends on the first call, as 1 >= 0.
    if (typed_count >= length) {
        setToucheOff(2.f);
        unschedule("String_Update");
    }
}

void ExperimentScene::closePopup() {
    if (m_closing) return; // one pop per experiment, whatever the fingers do
    m_closing = true;
    helper_class::Tap_sound();
    // Touch goes off before m_explaining is cleared, since clearing it would let presses reach the
    // tools again.
    touchOffForGood();
    popup_layer->removeFromParent();
    isPoppupOpen = false;
    m_explaining = false;
    eng::Director::get().popScene();
}

// --- touch handlers ----------------------------------------------------------------------

void ExperimentScene::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 p = touch.getLocation();
    if (m_explaining) {
        // Nothing but the close button, and only once the popup has grown.
        if (popup_layer && popup_layer->getScale() > 0.f &&
            popup_close->getBoundingBox().containsPoint(popup_layer->convertToNodeSpace(p)))
            closePopup();
        return;
    }
    // A held tool blocks a second pick, and the special test isn't asked either.
    if (drag_tool != 0 || touchBeganSpecial(p)) return;
    for (int k = 1; k <= kIcons; ++k) {
        eng::Sprite* icon = icons[k].get();
        if (icon->getOpacity() != kUsable || !icon->isVisible() || !icon->getBoundingBox().containsPoint(p))
            continue;
        pickIcon(k);
        return;
    }
}

void ExperimentScene::onTouchesMoved(const eng::Touch& touch) {
    if (isReviewRunning || m_explaining) return;
    const Vec2 p = touch.getLocation();
    if (touchMovedSpecial(p)) return;
    if (drag_tool < 1 || drag_tool > kIcons) return;
    // Hidden on the first move rather than on the press, so a plain tap leaves the icon in place.
    icons[iconOf(drag_tool)]->setVisible(false);
    toolPicture(drag_tool)->setPosition(p);
    // The drop happens during the move; releaseTool therefore handles just the tools let go short
    // of the target.
    if (reachesTarget(p)) dropTool(drag_tool);
}

void ExperimentScene::onTouchesEnded(const eng::Touch& touch) {
    if (isReviewRunning || m_explaining) return;
    if (touchEndedSpecial(touch.getLocation())) return;
    if (drag_tool >= 1 && drag_tool <= kIcons) releaseTool(drag_tool);
}
