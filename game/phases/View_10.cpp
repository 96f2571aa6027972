#include "game/phases/View_10.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

using eng::Vec2;
namespace act = eng::act;

namespace {

constexpr Vec2 kPupilStart[View_10::kPupils + 1] = {{}, {-250, 107}, {-250, 107}, {1350, 115}};
constexpr Vec2 kPupilPlace[View_10::kPupils + 1] = {{}, {261, 107}, {571, 107}, {897, 115}};
constexpr float kPupilWalk[View_10::kPupils + 1] = {0.f, 0.75f, 0.5f, 0.75f};
constexpr float kIdleEvery[View_10::kPupils + 1] = {0.f, 7.f, 6.f, 5.f};
constexpr Vec2 kFloorAt{568, 319};
constexpr Vec2 kTableUp{568, 111};
constexpr Vec2 kDoneAt{64, 504};
constexpr int kItemHintZ = 15;
constexpr int kSweptTag = 10;
constexpr float kPupilScale = 0.6f;
constexpr uint8_t kWipePerMove = 5;
constexpr float kFollow = 50.f; // a held item rides this far above the finger

// Node position back to the design point the hint calls expect.
Vec2 toDesign(Vec2 p) {
    return {p.x / designRatioX(), p.y / designRatioY()};
}

// A stamp clears the whole rectangle it covers to transparent, whatever the
// brush's own alpha and however see-through the dirt already is there.
const eng::BlendFunc kEraser{eng::BlendFactor::Zero, eng::BlendFactor::Zero};

} // namespace

const std::array<Vec2, View_10::kCheckPoints>& View_10::checkPointsAt() {
    static const std::array<Vec2, kCheckPoints> points = {{
        {164, 243}, {244, 240}, {330, 241}, {406, 243}, {490, 247}, {581, 247}, {669, 247}, {107, 215},
        {188, 185}, {272, 184}, {363, 174}, {451, 180}, {529, 185}, {609, 182}, {699, 183}, {44, 174},
        {132, 129}, {225, 112}, {321, 108}, {427, 97},  {533, 109}, {626, 101}, {719, 101}, {809, 99},
        {902, 101}, {993, 102}, {1078, 96}, {38, 70},   {131, 53},  {216, 41},  {303, 40},  {403, 36},
        {510, 35},  {614, 36},  {720, 38},  {834, 33},  {937, 39},  {1024, 39},
    }};
    return points;
}

std::shared_ptr<eng::Scene> View_10::createScene() {
    return PhaseScene::createScene<View_10>();
}

// --- layout -------------------------------------------------------------------

bool View_10::init() {
    // Settings panel at (-320, 80) z 100, then the main hint layer at z 1001.
    if (!initBase()) return false;
    for (int i = 0; i < kItemHints; ++i) {
        item_hints[i] = helper_class::create();
        addChild(item_hints[i], kItemHintZ);
        item_hints[i]->Hint_main();
    }

    bg = placeDesign("LC_bg.png", {568, 320}, 0);
    for (int n = 1; n <= kPupils; ++n)
        pupils[n] = addPupil(n, kPupilStart[n], kPupilScale, 5, /*loopIdle=*/false);
    for (int n = 1; n <= kPictures; ++n) {
        pictures[n] = placeDesign(numbered("LC_Popup_%d.png", n), kPictureAt[n], 5);
        pictures[n]->setOpacity(0);
    }
    lab_table = placeDesign("EXp_Common_Table.png", {568, -300}, 5);
    // The dirty picture only feeds the dirt layer; the clean floor covers it.
    dirty_floor = placeDesign("LC_Floor_Dart_2.png", kFloorAt, 0);
    clean_floor = placeDesign("LC_Floor_Back.png", kFloorAt, 0);

    // Created interleaved, which fixes their draw order within z 5.
    for (int k = 1; k <= kLitter; ++k) {
        litter[k] = placeDesign(numbered("LC_Dust_%d.png", k), kLitterAt[k], 5);
        if (k <= kPuddles) puddles[k] = placeDesign(numbered("LC_Water_%d.png", k), kPuddleAt[k], 5);
        if (k <= kStains) stains[k] = placeDesign(numbered("LC_Durt_%d.png", k), kStainAt[k], 5);
    }
    bin_back = placeDesign("LC_Dustbin_Back.png", kBin, 3);
    bin_front = placeDesign("LC_Dustbin_Front.png", kBin, 5);
    sponge = placeDesign("LC_Move_Sponge.png", {-250, 227}, 5);
    cleaner = placeDesign("LC_Move_Cleaner.png", {1350, 173}, 5);
    broom = placeDesign("LC_Move_Zadu.png", {-250, 200}, 5);
    broom_probe = placeDesign("LC_Dust_1.png", {992, 143}, 5);
    broom_probe->setScale(0.2f);
    broom_probe->setVisible(false);
    brush = eng::Sprite::create("DOT.png");
    brush->setPosition(100, 100000); // screen points: never seen, only copied
    brush->setScale(0.85f * designScale());
    addChild(brush, -500);

    const eng::Size floorSize = bg->getContentSize();
    floor_dirt =
        eng::RenderTarget::create(std::max(1, int(floorSize.width)), std::max(1, int(floorSize.height)));
    floor_dirt->setPosition(designPoint(568, 320));
    addChild(floor_dirt, 2);

    for (int k = 0; k < kCheckPoints; ++k) {
        check_points[k] = placeDesign("LC_Dust_1.png", checkPointsAt()[k], 15);
        check_points[k]->setVisible(false);
        check_points[k]->setOpacity(255);
    }
    done_button = placeDesign("Setting_Done.png", kDoneAt, 15);
    done_button->setVisible(false);
    helper_class::Scale_in_out(done_button.get());

    resetTexture();
    for (int k = 1; k <= kLitter; ++k) item_hints[k - 1]->blink_hint(0.f, kLitterAt[k].x, kLitterAt[k].y);
    scheduleUpdate();

    instruct("Let's tidy the lab! Put the rubbish in the bin.");
    addBanner();
    return true;
}

// --- the dirt layer ----------------------------------------------------------------

void View_10::setSceneScaleY(float s) {
    // Only this scene's own scale: while it is being built it is not running yet.
    if (eng::Scene* scene = getScene()) scene->setScaleY(s);
}

void View_10::scale_Change() {
    const float ratio = CommanBridge::GetFloatUserDefault("AdScaleRatio");
    if (ratio > 0.f && ratio < 1.f) setSceneScaleY(ratio);
}

void View_10::resetTexture() {
    setSceneScaleY(1.f);
    floor_dirt->clear({0, 0, 0, 0});
    // The target's pixel space is the scene's: it is as large as the design space and centred on it.
    floor_dirt->drawNode(*dirty_floor);
    scale_Change();
}

// --- job 1: litter into the bin ---------------------------------------------------

void View_10::dragLitter(Vec2 finger) {
    eng::Sprite* item = litter[drag_item].get();
    item->setPosition(finger.x, finger.y + kFollow);
    item->setLocalZOrder(10);
    const eng::Rect opening(designPoint(57, 31), {150, 150});
    if (!item->getBoundingBox().intersectsRect(opening)) return;

    item->setLocalZOrder(4); // between the two halves of the bin
    hint_layer->hide_hint();
    throwIntoBin(item, finger, bin_front->getPosition());
    drag_item = 0;
    if (++done_count == kLitter)
        litterDone();
    else
        setToucheOff(0.75f);
}

void View_10::litterDone() {
    instruct("Mop up the puddles!");
    for (eng::Sprite* s : {bin_back.get(), bin_front.get()})
        s->runAction(act::seq(act::delay(0.8f), act::moveBy(0.5f, {0, -200})));
    sponge->runAction(
        act::seq(act::delay(1.3f), act::easeBackInOut(act::moveTo(0.5f, designPoint(kSpongeIn)))));
    hintTool(*sponge, kSpongeIn, 1.8f);
    setToucheOff(1.8f);
    done_count = 0;
}

// --- jobs 2 and 3: puddles and stains ------------------------------------------------

void View_10::wipe(eng::Sprite* tool, eng::Sprite* const* spots, int count, Vec2 finger) {
    tool->setPosition(finger.x, finger.y + kFollow);
    bool parkedOne = false;
    for (int i = 0; i < count; ++i) {
        eng::Sprite* spot = spots[i];
        if (!spot->getBoundingBox().intersectsRect(tool->getBoundingBox())) continue;
        item_hints[i]->hide_hint();
        if (spot->getOpacity() != 0) {
            const uint8_t o = spot->getOpacity();
            spot->setOpacity(o > kWipePerMove ? uint8_t(o - kWipePerMove) : 0);
        } else {
            hint_layer->parti_main(spot->getPosition(), 0.f);
            parkSprite(spot);
            parkedOne = true;
        }
    }
    if (!parkedOne) return;
    for (int i = 0; i < count; ++i)
        if (spots[i]->getOpacity() != 0) return;
    if (tool == sponge.get())
        puddlesDone();
    else
        stainsDone();
}

void View_10::puddlesDone() {
    instruct("Scrub away the stains!");
    parkSprite(sponge.get());
    cleaner->runAction(act::easeBackInOut(act::moveTo(0.5f, designPoint(kCleanerIn))));
    hintTool(*cleaner, kCleanerIn, 0.5f);
    setToucheOff(0.5f);
    drag_item = 0;
}

void View_10::stainsDone() {
    instruct("Sweep the floor!");
    parkSprite(cleaner.get());
    resetTexture();
    broom->runAction(act::easeBackInOut(act::moveTo(0.5f, designPoint(kBroomIn))));
    hintTool(*broom, kBroomIn, 0.5f);
    setToucheOff(0.5f);
    drag_item = 0;
}

// --- job 4: sweeping ------------------------------------------------------------------

void View_10::beginStroke(Vec2 at) {
    // The first segment starts where the finger came down, not at the origin.
    stroke_point = at;
    stroke_prev = at;
}

void View_10::endStroke() {
    stroke_point = {};
    stroke_prev = {};
}

void View_10::sweep(Vec2 finger) {
    broom->setPosition(finger.x, finger.y - kFollow);
    if (stroke_prev.distance(stroke_point) > 2.f) stampStroke();
    stroke_prev = stroke_point;
    countSwept();
    if (wiped_count > kSweptEnough) floorDone();
}

void View_10::stampStroke() {
    const Vec2 from = stroke_prev, to = stroke_point;
    const float d = from.distance(to);
    setSceneScaleY(1.f);
    // All stamps of one move go into the layer in one pass.
    auto stamps = eng::Node::create();
    const int n = int(std::floor(d));
    for (int i = 0; i < n; ++i) {
        const Vec2 at = from + (to - from) * (float(i) / d) - Vec2(0.f, kBroomReach);
        auto stamp = eng::Sprite::createWithTexture(brush->getTexture());
        stamp->setColor(brush->getColor());
        stamp->setScale(brush->getScaleX(), brush->getScaleY());
        stamp->setBlendFunc(kEraser);
        stamp->setPosition(at);
        stamps->addChild(stamp);
        broom_probe->setPosition(at);
        // Every stamp counts where it lands, so a quick sweep is not wasted.
        countSwept();
    }
    floor_dirt->drawNode(*stamps);
    scale_Change();
}

void View_10::countSwept() {
    const eng::Rect probe = broom_probe->getBoundingBox();
    for (auto& point : check_points) {
        if (point->getOpacity() != 255 || !point->getBoundingBox().intersectsRect(probe)) continue;
        ++wiped_count;
        point->setOpacity(0);
        parkSprite(point.get());
        point->setTag(kSweptTag);
    }
}

void View_10::floorDone() {
    wiped_count = 0;
    floor_dirt->clear({0, 0, 0, 0});
    hint_layer->parti_main(clean_floor->getPosition(), 0.f);
    parkSprite(broom.get());
    parkSprite(broom_probe.get());
    endStroke();
    scheduleOnce([this](float) { Charcter_Move(); }, 0.5f, "Charcter_Move");
    setToucheOff(3.f);
    drag_item = 0;
}

// --- the walk-in and the experiments ------------------------------------------------------

void View_10::Charcter_Move() {
    for (int n = 1; n <= kPupils; ++n)
        pupils[n]->runAction(
            act::seq(act::delay(0.25f), act::moveTo(kPupilWalk[n], designPoint(kPupilPlace[n]))));
    lab_table->runAction(act::moveTo(0.25f, designPoint(kTableUp)));
    // The first idle run comes as the longest walk ends; leaving the walk
    // running keeps a pupil from stopping a step short of its place.
    for (int n = 1; n <= kPupils; ++n) {
        unscheduleIdle(n);
        scheduleIdle(n, pupils[n], kIdleEvery[n], 1.f, /*stopActions=*/false);
    }
    scheduleOnce([this](float) { Create_thinking_popup(); }, 1.5f, "Create_thinking_popup");
}

void View_10::Create_thinking_popup() {
    instruct("Tap a picture to do an experiment!");
    prepareExperiment(1);
    pictures[1]->runAction(act::seq(act::delay(0.5f), act::fadeIn(0.5f)));
    hint_layer->blink_hint_Hand_beside(1.f, pictures[1]->getBoundingBox());
}

void View_10::showPicture(int n, float fade) {
    for (int k = 1; k <= kPictures; ++k) {
        pictures[k]->stopAllActions();
        pictures[k]->setOpacity(0);
    }
    hint_layer->hide_hint();
    if (n < 1 || n > kPictures) return;
    prepareExperiment(n);
    eng::Sprite* picture = pictures[n].get();
    picture->runAction(act::seq(act::fadeIn(fade), act::callFunc([picture] { picture->setOpacity(255); })));
    // Beside the picture, not over it: the child must see what it shows;
    // the finger rests on the frame's corner, off the caption.
    hint_layer->blink_hint_Hand_beside(fade, picture->getBoundingBox());
}

bool View_10::needsNextUpdate() const {
    for (int n = 1; n <= kPictures; ++n)
        if (Exp_Complated[n] == 1) return true;
    return false;
}
void View_10::update(float /*dt*/) {
    for (int n = 1; n <= kPictures; ++n) {
        if (Exp_Complated[n] != 1) continue;
        Exp_Complated[n] = 2;
        if (n < kPictures) {
            showPicture(n + 1, 0.75f);
            setToucheOff(0.75f);
        } else {
            phaseDone();
        }
        return;
    }
}

bool View_10::touchPicture(Vec2 p) {
    if (m_experimentOpen) return true; // swallowed until the experiment is up
    for (int n = 1; n <= kPictures; ++n) {
        // Only a picture that has fully faded in opens its experiment.
        if (pictures[n]->getOpacity() != 255 || !pictures[n]->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        openExperiment(n);
        return true;
    }
    return false;
}

void View_10::openExperiment(int n) {
    std::shared_ptr<eng::Scene> experiment;
    switch (n) {
    case 1:
        experiment = Exp_1::createScene();
        break;
    case 2:
        experiment = Exp_2::createScene();
        break;
    default:
        experiment = Exp_3::createScene();
        break;
    }
    // The push happens at the next frame: a second finger before it must not
    // push another. A flag rather than a timed gate, so the first tap after
    // the return (the done button, the next picture) is not lost.
    m_experimentOpen = true;
    eng::Director::get().pushScene(experiment);
}

void View_10::onEnter() {
    PhaseScene::onEnter();
    m_experimentOpen = false;
}

// --- completion -----------------------------------------------------------------------

void View_10::phaseDone() {
    showPicture(0, 0.f);
    hint_layer->parti_full_main(1.f);
    done_button->setVisible(true);
    hint_layer->blink_hint_Hand_beside(1.f, done_button->getBoundingBox());
    writeProgress(11, 1);
}

void View_10::pressDone() {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(done_button.get());
    hint_layer->hide_hint();
    setToucheOff(1.f);
    if (m_finaleRequested) return;
    m_finaleRequested = true;
    prepareFinale();
    scheduleOnce([](float) { openFinale(kSceneFade); }, 0.5f, "openFinale");
}

// --- touch handlers ------------------------------------------------------------------------

bool View_10::inputBlocked() const {
    return isReviewRunning || hasPopup();
}

void View_10::onTouchesBegan(const eng::Touch& touch) {
    if (inputBlocked() || drag_item != 0) return;
    const Vec2 p = touch.getLocation();
    if (touchPicture(p)) return;

    const auto takes = [p](eng::Sprite* s) { return s->getBoundingBox().containsPoint(p); };
    if (done_button->isVisible() && takes(done_button.get())) {
        pressDone();
        return;
    }
    if (takes(sponge.get()) || takes(cleaner.get()) || takes(broom.get())) {
        eng::Sprite* tool = takes(sponge.get())    ? sponge.get()
                            : takes(cleaner.get()) ? cleaner.get()
                                                   : broom.get();
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(tool);
        hint_layer->hide_hint();
        drag_home = tool->getPosition();
        if (tool == sponge.get()) {
            for (int i = 1; i <= kPuddles; ++i)
                item_hints[i - 1]->blink_hint(0.f, kPuddleAt[i].x, kPuddleAt[i].y);
            drag_item = kSponge;
        } else if (tool == cleaner.get()) {
            for (int i = 1; i <= kStains; ++i)
                item_hints[i - 1]->blink_hint(0.f, kStainAt[i].x, kStainAt[i].y);
            drag_item = kCleaner;
        } else {
            beginStroke(p);
            drag_item = kBroom;
        }
        return;
    }
    // Pieces may overlap: the one drawn on top (the last) is taken.
    for (int k = kLitter; k >= 1; --k) {
        if (!takes(litter[k].get())) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(litter[k].get());
        drag_home = litter[k]->getPosition();
        item_hints[k - 1]->hide_hint();
        hint_layer->blink_hint(0.f, kBin.x, kBin.y);
        drag_item = k;
        return;
    }
}

void View_10::onTouchesMoved(const eng::Touch& touch) {
    if (inputBlocked()) return;
    const Vec2 p = touch.getLocation();
    stroke_point = p;
    if (drag_item >= 1 && drag_item <= kLitter) {
        dragLitter(p);
    } else if (drag_item == kSponge) {
        eng::Sprite* spots[kPuddles] = {puddles[1].get(), puddles[2].get(), puddles[3].get(),
                                        puddles[4].get()};
        wipe(sponge.get(), spots, kPuddles, p);
    } else if (drag_item == kCleaner) {
        eng::Sprite* spots[kStains] = {stains[1].get(), stains[2].get()};
        wipe(cleaner.get(), spots, kStains, p);
    } else if (drag_item == kBroom) {
        sweep(p);
    }
}

// --- failure handling: released short of the goal ---------------------------------------------

void View_10::onTouchesEnded(const eng::Touch& /*touch*/) {
    if (inputBlocked()) return;
    if (drag_item >= 1 && drag_item <= kLitter) {
        eng::Sprite* item = litter[drag_item].get();
        item->setPosition(drag_home);
        item->setLocalZOrder(3);
        item_hints[drag_item - 1]->hide_hint();
    } else if (drag_item == kSponge || drag_item == kCleaner) {
        const int hints = drag_item == kSponge ? kPuddles : kStains;
        for (int i = 0; i < hints; ++i) item_hints[i]->hide_hint();
        eng::Sprite* tool = drag_item == kSponge ? sponge.get() : cleaner.get();
        tool->setPosition(drag_home);
        hintTool(*tool, toDesign(tool->getPosition()), 0.3f);
    } else if (drag_item == kBroom) {
        broom->setPosition(drag_home);
        endStroke();
        hintTool(*broom, toDesign(broom->getPosition()), 0.3f);
    }
    drag_item = 0;
}

void View_10::hintTool(const eng::Sprite& tool, Vec2 designAt, float delay) {
    // Beside the tool where it comes to rest, so the child sees which one to
    // take; the middle of its box, where the drawing is.
    const eng::Size size = tool.getBoundingBox().size;
    const Vec2 at = designPoint(designAt);
    const eng::Rect box(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
    hint_layer->blink_hint_Hand_beside(delay, helper_class::middleHalf(box));
}
