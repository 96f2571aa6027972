/*
 * Runs a music-room scene in which four instruments are opened from the room, and once all are
 * marked repaired a book stand slides in for a closing picture puzzle. Touches go to the popup
 * whose tag is present, and new ones to the room when none is; a popup gets them in its own space.
 * A popup is opened with openPopup and taken away with closePopup, which also lock and unlock the
 * settings panel. Sprite opacity doubles as state, telling what can still be tapped or has been
 * placed. The last picture placed completes the phase.
 */
#include "game/phases/View_3.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/TouchArea.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <cstdio>
#include <string>
#include <vector>

using eng::Vec2;
namespace act = eng::act;

namespace {

// Boy 1 sits at the piano; the others stand in front of their instruments.
constexpr Vec2 kPupilPlaces[5] = {
    Vec2{}, Vec2{943, 134}, Vec2{712, 47}, Vec2{431, 48}, Vec2{202, 134},
};

constexpr Vec2 kBookStandIn{573, 146};
constexpr Vec2 kBookStandOut{573, -250};
// The open book on top of the stand's pole, where a tap opens the book.
constexpr Vec2 kBookOnStand{573, 191};

struct BookPlace {
    Vec2 icon;
    Vec2 silhouette;
};
// Slot 0 is left empty so that picture k sits at index k. Icons run left to right but the
// silhouettes do not, so each pair must stay together.
constexpr BookPlace kBookPlaces[View_3::kBookPictures + 1] = {
    {{}, {}},
    {{398, 73}, {654, 348}},
    {{472, 74}, {825, 517}},
    {{546, 70}, {488, 263}},
    {{619, 71}, {370, 349}},
    {{693, 75}, {832, 271}},
    {{767, 72}, {449, 434}},
};

const eng::Color3B kRed{255, 0, 0};

} // namespace

std::shared_ptr<eng::Scene> View_3::createScene() {
    return PhaseScene::createScene<View_3>();
}

// Only the corner goes through designPoint; width and height are lengths and are just multiplied.
// With both ratios at 2, a 100 by 50 area becomes 200 by 100.
eng::Rect View_3::designRect(float x, float y, float w, float h) {
    return {designPoint(x, y), {w * designRatioX(), h * designRatioY()}};
}

void View_3::hintAt(helper_class& h, float delay, Vec2 p) {
    h.hide_hint();
    h.blink_hint(delay, p.x, p.y);
}

// --- layout -----------------------------------------------------------------

bool View_3::init() {
    if (!initBase({.hintZ = 1020})) return false;
    mainHint = hint_layer;
    mainHint->hint_sparkle->setColor(kRed);
    // Set A lies at 1020, level with the main hint, and set B lower at 1000. B uses 1 to 4 for
    // guitar, mike, drum and piano and 5 for the stand, so kPointers must not fall below 5.
    for (int i = 1; i <= kPointers; ++i) {
        pointersA[i] = helper_class::create();
        addChild(pointersA[i], 1020);
        pointersA[i]->Hint_main();
        pointersA[i]->hint_sparkle->setColor(kRed);
        pointersB[i] = helper_class::create();
        addChild(pointersB[i], 1000);
        pointersB[i]->Hint_main();
        pointersB[i]->hint_sparkle->setColor(kRed);
    }

    // Has to come before the pointers below, which read the positions of what is made here.
    createRoom();

    pointersB[1]->blink_hint_2(1.f, wallGuitar->getPositionX(), wallGuitar->getPositionY());
    pointersB[2]->blink_hint_2(1.f, roomMike->getPositionX(), roomMike->getPositionY());
    pointersB[3]->blink_hint_2(1.f, roomDrum->getPositionX(), roomDrum->getPositionY());
    pointersB[4]->blink_hint_2(1.f, pupils[1]->getPositionX(),
                               pupils[1]->getPositionY() + 200.f * designRatioY());

    scheduleClassIdle(pupils);

    instruct("Tap an instrument to repair it!");
    addBanner();
    return true;
}

void View_3::createRoom() {
    placeDesign("View_3_BG.png", {568, 320});
    wallGuitar = placeDesign("View_3_Gitar_Wall_1.png", {409, 553});
    roomDrum = placeDesign("View_3_Gitar_Dram_1.png", {816, 546});

    createPupils();

    // Waits below the screen until every instrument is repaired.
    bookStand = placeDesign("View_3_book_Stand_1.png", kBookStandIn);
    bookStand->setPosition(designPoint(kBookStandOut));

    roomMike = placeDesign("VIew_3_Mike_Main_1.png", {173, 262});
}

void View_3::createPupils() {
    for (int k = 1; k <= 4; ++k) pupils[k] = addPupil(k, kPupilPlaces[k], 0.7f);
}

// --- the room ---------------------------------------------------------------

bool View_3::roomBegan(Vec2 p) {
    auto opaqueHit = [p](const std::shared_ptr<eng::Sprite>& s) {
        return s->getOpacity() == kUsable && s->getBoundingBox().containsPoint(p);
    };
    if (opaqueHit(wallGuitar)) {
        helper_class::Tap_sound();
        Create_Gitar_Popup();
        pointersB[1]->hide_hint();
        return true;
    }
    if (opaqueHit(roomMike)) {
        helper_class::Tap_sound();
        Create_Mike_Popup();
        pointersB[2]->hide_hint();
        return true;
    }
    if (opaqueHit(roomDrum)) {
        helper_class::Tap_sound();
        Create_Dram_Popup();
        pointersB[3]->hide_hint();
        return true;
    }
    if (opaqueHit(bookStand)) {
        helper_class::Tap_sound();
        Create_Book_Popup();
        pointersB[5]->hide_hint();
        return true;
    }
    // With no piano sprite to test, a fixed area is used, and pupil 1's opacity tells whether the
    // piano can still be opened.
    if (designRect(kPianoLeft, kPianoBottom, kPianoWidth, kPianoHeight).containsPoint(p) &&
        pupils[1]->getOpacity() == kUsable) {
        helper_class::Tap_sound();
        Create_Piyano_Popup();
        pointersB[4]->hide_hint();
        return true;
    }
    return false;
}

// --- opening and closing a popup ----------------------------------------------------------

std::shared_ptr<eng::Layer> View_3::openPopup(int tag) {
    if (settings_panel) settings_panel->disableAll();
    auto popup = eng::Layer::create();
    // Pivot in the middle, so that closing shrinks the popup into the centre.
    popup->setAnchorPoint({0.5f, 0.5f});
    // With the pivot in the middle, the layer's resting position is the pivot point, not 0,0. The
    // slide starts 640 design units below it and lasts the half second for which touches are shut
    // off.
    const Vec2 pivot = popup->getAnchorPointInPoints();
    addChild(popup, kPopupZ, tag);
    popup->setPosition(pivot + designPoint(0, -640));
    popup->stopAllActions();
    popup->runAction(act::moveTo(0.5f, pivot));
    setToucheOff(0.5f);
    placeDesign("BG_BLACK.png", {568, 320}, 0, popup.get());
    return popup;
}

// The popup is gone wait + 0.5 s after the call, and only then does the settings panel work again.
// The caller's pointer is not reset, so the touch handlers must ask hasPopup before using it.
void View_3::closePopup(const std::shared_ptr<eng::Layer>& popup, float wait) {
    if (!popup) return;
    SettingPanel* panel = settings_panel.get();
    popup->stopAllActions();
    popup->runAction(act::seq(act::delay(wait), act::easeBackInOut(act::scaleTo(0.5f, 0.f)),
                              act::callFunc([panel] {
                                  if (panel) panel->enableAll();
                              }),
                              act::removeSelf()));
}

// One beat lasts a second, half down to 0.9 and half back to 1. Stopping earlier actions keeps a
// second call from stacking two beats.
void View_3::pulse(eng::Node* icon) {
    if (!icon) return;
    icon->stopAllActions();
    icon->runAction(act::repeatForever(act::seq(act::scaleTo(0.5f, 0.9f), act::scaleTo(0.5f, 1.f))));
}

// Notes the icon's place for bookEnded to restore. There is a single toolHome, so only one icon
// may be held at a time.
void View_3::pickUp(eng::Node* icon) {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(icon);
    toolHome = icon->getPosition();
}

// Switches pupil n, 1 to 4, from idling to playing. The idle timer goes first so that it cannot
// cut into the playing, and track 0 is cleared because Play and Play_EB run on track 1.
void View_3::pupilPlays(int n) {
    auto& pupil = pupils[size_t(n)];
    if (!pupil) return;
    unscheduleIdle(n);
    pupil->stopAllActions();
    pupil->clearTrack(0);
    pupil->stopAllActions();
    eng::SkeletonNode* node = pupil.get();
    // The animations' own lengths time each round: with Play at 2 s and Play_EB at 1 s, Play_EB
    // starts at 2 s and the next round at 3 s.
    const float play = Spine_Helper::GetANimatonDuration(node, "Play");
    const float playEB = Spine_Helper::GetANimatonDuration(node, "Play_EB");
    if (play + playEB <= 0.f) {
        // A skeleton without the two animations keeps its pose rather than
        // spinning through a thousand empty rounds in one frame.
        node->setAnimation(1, "Play", true);
        return;
    }
    node->runAction(act::repeat(
        act::seq(act::callFunc([node] { node->setAnimation(1, "Play", false); }), act::delay(play),
                 act::callFunc([node] { node->setAnimation(1, "Play_EB", false); }), act::delay(playEB)),
        1000));
}

void View_3::instrumentRepaired() {
    if (guitarDone == 1 && mikeDone == 1 && drumDone == 1 && pianoDone == 1) callBookStand();
}

void View_3::callBookStand() {
    instruct("Now tap the book!");
    ++bookStandCalls;
    bookStand->stopAllActions();
    // Three seconds of waiting and half a second of moving make the 3.5 s used below, so pointer
    // and touches wait until the stand has arrived.
    bookStand->runAction(act::seq(act::delay(3.f), act::moveTo(0.5f, designPoint(kBookStandIn))));
    pointersB[5]->blink_hint_2(3.5f, kBookOnStand.x, kBookOnStand.y);
    setToucheOff(3.5f);
    // Any value but 1 makes the test in instrumentRepaired fail from now on, so the stand is not
    // called twice.
    guitarDone = 2;
}

// --- the picture book -----------------------------------------------------------

void View_3::Create_Book_Popup() {
    instruct("Turn the pages of the picture book!");
    bookPopup = openPopup(kBookTag);
    placeDesign("VIew_3_Book_popup.png", {568, 365}, 0, bookPopup.get());
    placeDesign("VIew_3_Book_Panel.png", {568, 76}, 0, bookPopup.get());
    for (int k = 1; k <= kBookPictures; ++k) {
        bookIcons[k] = placeDesign(numbered("VIew_3_Book_Panel_Obj_%d.png", k).c_str(), kBookPlaces[k].icon,
                                   1, bookPopup.get());
        silhouettes[k] = placeDesign(numbered("VIew_3_Book_Use_Black_%d.png", k).c_str(),
                                     kBookPlaces[k].silhouette, 0, bookPopup.get());
        pictures[k] = placeDesign(numbered("VIew_3_Book_Main_Obj_%d.png", k).c_str(), {}, 0, bookPopup.get());
        parkSprite(pictures[k].get());
    }
    bookTool = 0;
}

bool View_3::bookBegan(Vec2 p) {
    // A placed picture stays in the book: a touch on it takes nothing, and
    // its margin is no target either.
    int k = 0;
    // Slots count from 0 and pictures from 1, so slot 2 is picture 3. A placed picture leaves its
    // slot null, which keeps it out of the margin search.
    std::vector<const eng::Node*> open(kBookPictures, nullptr);
    for (int i = 1; i <= kBookPictures && k == 0; ++i) {
        const bool placed = pictures[i]->getOpacity() == kFinished;
        if (bookIcons[i]->getBoundingBox().containsPoint(p)) {
            if (placed) return false;
            k = i;
        }
        if (!placed) open[size_t(i - 1)] = bookIcons[i].get();
    }
    // Turns a slot back into a picture number: 2 gives 3, and -1 gives 0, which the next line
    // rejects.
    if (k == 0) k = pickInMargin(open, p) + 1;
    if (k < 1) return false;
    pickUp(bookIcons[k].get());
    bookTool = k;
    return true;
}

void View_3::bookMoved(Vec2 p) {
    if (bookTool < 1 || bookTool > kBookPictures) return;
    const int k = bookTool;
    auto& picture = pictures[k];
    picture->setPosition(p + designPoint(0, 50));
    // Any overlap of the two boxes is enough to snap, but only with the picture's own silhouette;
    // crossing another one does nothing.
    if (!picture->getBoundingBox().intersectsRect(silhouettes[k]->getBoundingBox())) return;

    auto& silhouette = silhouettes[k];
    const Vec2 place = silhouette->getPosition();
    picture->setOpacity(kFinished);
    picture->stopAllActions();
    picture->runAction(act::moveTo(0.25f, place));
    eng::Sprite* s = silhouette.get();
    silhouette->runAction(act::seq(act::delay(0.25f), act::callFunc([s] { parkSprite(s); })));
    mainHint->parti_main(place, 0.24f);
    ++booksPlaced;
    // The drag ends here with the finger still down, so later moves are ignored and bookEnded has
    // no icon to put back.
    bookTool = 0;
    if (booksPlaced == kBookPictures)
        bookFinished();
    else
        setToucheOff(0.25f);
}

void View_3::bookEnded() {
    if (bookTool >= 1 && bookTool <= kBookPictures) bookIcons[bookTool]->setPosition(toolHome);
    bookTool = 0;
}

void View_3::bookFinished() {
    // The 2 s wait plus 0.5 s of shrinking matches the 2.5 s delays below, so the celebration
    // starts as the popup disappears.
    closePopup(bookPopup, 2.f);
    completePhase(
        {.celebrationDelay = 2.5f, .panelDelay = 2.5f, .progressKey = 4, .progressValue = 1, .gate = 2.5f});
    bookStand->setOpacity(kFinished);
    bookStand->setTexture("View_3_book_Stand_2.png");
}

// --- touch handlers ---------------------------------------------------------

void View_3::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 p = touch.getLocation();
    // Sprite boxes are in the popup's space, which is shifted while it slides in and scaled while
    // it shrinks, hence the conversion before each test.
    if (hasPopup(kGuitarTag)) {
        guitarBegan(guitarPopup->convertToNodeSpace(p));
    } else if (hasPopup(kMikeTag)) {
        mikeBegan(mikePopup->convertToNodeSpace(p));
    } else if (hasPopup(kDrumTag)) {
        drumBegan(drumPopup->convertToNodeSpace(p));
    } else if (hasPopup(kPianoTag)) {
        pianoBegan(pianoPopup->convertToNodeSpace(p));
    } else if (hasPopup(kBookTag)) {
        bookBegan(bookPopup->convertToNodeSpace(p));
    } else {
        roomBegan(p);
    }
}

void View_3::onTouchesMoved(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 p = touch.getLocation();
    if (hasPopup(kGuitarTag)) {
        guitarMoved(guitarPopup->convertToNodeSpace(p));
    } else if (hasPopup(kMikeTag)) {
        mikeMoved(mikePopup->convertToNodeSpace(p));
    } else if (hasPopup(kDrumTag)) {
        drumMoved(drumPopup->convertToNodeSpace(p));
    } else if (hasPopup(kPianoTag)) {
        pianoMoved(pianoPopup->convertToNodeSpace(p));
    } else if (hasPopup(kBookTag)) {
        bookMoved(bookPopup->convertToNodeSpace(p));
    }
}

// Unlike the two handlers above, this one does not ask isReviewRunning, so a drag already under
// way is still let go.
void View_3::onTouchesEnded(const eng::Touch& /*touch*/) {
    if (hasPopup(kGuitarTag)) {
        guitarEnded();
    } else if (hasPopup(kMikeTag)) {
        mikeEnded();
    } else if (hasPopup(kDrumTag)) {
        drumEnded();
    } else if (hasPopup(kPianoTag)) {
        pianoEnded();
    } else if (hasPopup(kBookTag)) {
        bookEnded();
    }
}
