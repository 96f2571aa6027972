/*
 * Builds the dress-up scene and turns touches into clothes on a skeleton by hiding and showing its
 * numbered slots. init lays out the faces, tabs, panel and first pupil; after that onTouchesBegan
 * sends each touch to a single handler. A clothing choice is stored per pupil in the outfit
 * arrays, shown on the skeleton, answered with a dance and then checked for completion. Changing
 * the pupil rebuilds the skeleton from those arrays and folds the panel until a tab opens it
 * again. The background sprite also carries state: its opacity records whether the done button has
 * appeared, and its running action marks a dance in progress.
 */
#include "game/phases/View_6.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

// The two values differ too little to be seen. doneCheck moves from the first to the second, so
// the done button is revealed once.
constexpr uint8_t kDoneHidden = 255; // background opacity before the done button showed
constexpr uint8_t kDoneShown = 254;

// These tables are indexed from 1 like the sprites they place; entry 0 is a filler.
constexpr float kFaceY[View_6::kPupils + 1] = {0.f, 530.f, 392.f, 254.f, 116.f};
constexpr float kTabY[View_6::kTabs + 1] = {0.f, 450.f, 320.f, 190.f};
constexpr float kShoesY[View_6::kItems + 1] = {0.f, 495.f, 395.f, 295.f, 195.f, 95.f};
constexpr float kTopY[View_6::kItems + 1] = {0.f, 497.f, 397.f, 297.f, 197.f, 97.f};
constexpr float kGlassY[View_6::kItems + 1] = {0.f, 490.f, 390.f, 290.f, 190.f, 90.f};

// The pupil comes first, then the item: pupil 2 with item 3 gives View_6_Char_2_Shoes_Panel_3.png.
std::string shoesFile(int pupil, int k) {
    return numbered("View_6_Char_%d_Shoes_Panel_%d.png", pupil, k);
}
std::string topFile(int pupil, int k) {
    return numbered("View_6_Char_%d_Dress_Panel_%d.png", pupil, k);
}
std::string glassFile(int pupil, int k) {
    return numbered("View_6_Char_%d_Glass_Panel_%d.png", pupil, k);
}

// The temporary string lives until the call ends, so its c_str() is valid for the helper.
void hideSlot(eng::SkeletonNode* s, const char* slot, int i) {
    Spine_Helper::Hide_Sloat(s, numbered(slot, i).c_str());
}
void showSlot(eng::SkeletonNode* s, const char* slot, int i) {
    Spine_Helper::Show_Sloat(s, numbered(slot, i).c_str());
}

// A design point moved sideways by a fixed number of screen points.
Vec2 shifted(float x, float y, float dx) {
    Vec2 p = designPoint(x, y);
    p.x += dx;
    return p;
}

// An item answers a touch only while it is shown: a hidden one has scale 0,
// and its empty box would still hold the single point it sits on.
bool canPick(const eng::Sprite& item, Vec2 q) {
    // The point must be in panel coordinates, as the items are children of the panel. An item with
    // an action still running, such as its press pulse, does not answer either.
    return item.getScaleX() > 0.f && item.getScaleY() > 0.f && item.getBoundingBox().containsPoint(q) &&
           item.getNumberOfRunningActions() == 0;
}

} // namespace

std::shared_ptr<eng::Scene> View_6::createScene() {
    return PhaseScene::createScene<View_6>();
}

// --- layout -----------------------------------------------------------------

bool View_6::init() {
    if (!initBase()) return false;
    pupil = 1;

    bg = placeDesign("View_6_BG.png", {568, 320});
    bg->setOpacity(kDoneHidden);

    for (int k = 1; k <= kPupils; ++k) {
        face_buttons[k] = place(numbered("View_6_Char_Face_%d.png", k), shifted(1069, kFaceY[k], -40.f));
    }

    Set_Charcter();

    choice_panel = place("View_6_Panel.png", shifted(145, 330, 40.f));
    // With the anchor on the left edge, scaling x to 0 folds the panel towards that side and
    // scaling back unfolds it from there.
    choice_panel->setAnchorPoint({0.f, 0.5f});
    choice_panel->setScale(1.f);

    // The tabs are not children of the panel, so they keep their size and stay tappable while it
    // is folded.
    for (int k = 1; k <= kTabs; ++k) {
        tab_buttons[k] = place(numbered("View_6_Panel_Button_%d.png", k), shifted(71, kTabY[k], 40.f));
    }

    for (int k = 1; k <= kItems; ++k) {
        shoes_items[k] = placeDesign(shoesFile(pupil, k), {66, kShoesY[k]}, 0, choice_panel.get());
        shoes_items[k]->setScale(0.f);
    }
    for (int k = 1; k <= kItems; ++k) {
        top_items[k] = placeDesign(topFile(pupil, k), {61, kTopY[k]}, 0, choice_panel.get());
        // Only the tops start at full scale: the panel opens on them, and showHint treats a
        // tab_choice of 0 the same way.
        top_items[k]->setScale(1.f);
    }
    for (int k = 1; k <= kItems; ++k) {
        glass_items[k] = placeDesign(glassFile(pupil, k), {62, kGlassY[k]}, 0, choice_panel.get());
        glass_items[k]->setScale(0.f);
    }

    done_button = place("Setting_Done.png", shifted(962, 592, -40.f));
    done_button->setVisible(false);
    // The pulse is started now although the button is hidden; doneCheck then only has to make it
    // visible.
    helper_class::Scale_in_out(done_button.get());

    scheduleIdle(1, pupil_node, 5.f, 0.5f);
    // Has to follow the layout, since it reads the panel and the first item to place the hand.
    showHint(1.f, false);
    instruct("Tap a friend to dress them up!");
    addBanner();
    return true;
}

// Callers set pupil first. The old skeleton is taken off the stage before its pointer is replaced;
// on the first call there is none. Dressing reads the stored outfit, so a pupil who returns wears
// what was chosen before.
void View_6::Set_Charcter() {
    if (pupil_node) pupil_node->removeFromParent(true);
    pupil_node = makePupil(pupil);
    pupil_node->setScale(0.7f);
    pupil_node->setPosition(designPoint(577, 125));
    addChild(pupil_node, 0);
    pupil_node->setAnimation(1, "Idle", true);
    dressPupil(pupil_node.get(), pupil);
    scheduleIdle(1, pupil_node, 5.f, 0.5f);
}

// --- dressing ---------------------------------------------------------------

void View_6::chooseTop(int i) {
    // top_choice stops the same item from answering twice in a row, while Check_Top keeps the
    // choice for this pupil after another one takes the stage.
    top_choice = i;
    check_Item[1] = 1;
    helper_class::Scale_in_out_once(top_items[i].get());
    Check_Top[pupil] = i;
    eng::SkeletonNode* s = pupil_node.get();
    if (isBoyPupil(pupil)) {
        // On a boy trousers and sleeves come with the top.
        for (int d = 0; d <= 5; ++d) {
            hideSlot(s, "Pant_%d", d);
            hideSlot(s, "Slue_l%d", d);
            hideSlot(s, "Slue_r%d", d);
            hideSlot(s, "Shirt_%d", d);
        }
        showSlot(s, "Pant_%d", i);
        showSlot(s, "Shirt_%d", i);
        showSlot(s, "Slue_l%d", i);
        showSlot(s, "Slue_r%d", i);
    } else {
        // A dress replaces the girl's base trousers and sleeves.
        for (int d = 0; d <= 5; ++d) hideSlot(s, "Shirt_%d", d);
        Spine_Helper::Hide_Sloat(s, "Pant_0");
        Spine_Helper::Hide_Sloat(s, "Slue_l0");
        Spine_Helper::Hide_Sloat(s, "Slue_r0");
        showSlot(s, "Shirt_%d", i);
    }
    Char_dress_Animation();
    hint_layer->parti_main(designPoint(576, 346), 0.f);
    doneCheck();
}

void View_6::chooseGlasses(int i) {
    glass_choice = i;
    check_Item[2] = 1;
    helper_class::Scale_in_out_once(glass_items[i].get());
    Check_Glass[pupil] = i;
    eng::SkeletonNode* s = pupil_node.get();
    // Starts at 1, unlike the tops and shoes; Glass_0 is hidden for pupil 4 alone.
    for (int d = 1; d <= 5; ++d) hideSlot(s, "Glass_%d", d);
    if (pupil == 4) Spine_Helper::Hide_Sloat(s, "Glass_0");
    showSlot(s, "Glass_%d", i);
    Char_dress_Animation();
    hint_layer->parti_main(designPoint(576, 482), 0.f);
    doneCheck();
}

void View_6::chooseShoes(int i) {
    shoe_choice = i;
    helper_class::Scale_in_out_once(shoes_items[i].get());
    check_Item[3] = 1;
    Check_Shoes[pupil] = i;
    eng::SkeletonNode* s = pupil_node.get();
    // Shoes come as a right and a left slot, and both must change together or the pupil would wear
    // an odd pair.
    for (int d = 0; d <= 5; ++d) {
        hideSlot(s, "Shoe_r%d", d);
        hideSlot(s, "Shoe_l%d", d);
    }
    showSlot(s, "Shoe_r%d", i);
    showSlot(s, "Shoe_l%d", i);
    Char_dress_Animation();
    hint_layer->parti_main(designPoint(575, 151), 0.f);
    doneCheck();
}

void View_6::Char_dress_Animation() {
    // The background's wait marks the dance as playing: a new choice during
    // it changes the clothes but does not restart the dance.
    if (bg->getNumberOfRunningActions() > 0) return;
    // Old actions and tracks are cleared first, so that the dance starts at once and the two idle
    // clips queue behind it on the same track.
    eng::SkeletonNode* s = pupil_node.get();
    s->stopAllActions();
    s->clearTracks();
    s->setAnimation(1, "Move_1", false);
    s->addAnimation(1, "Idle", false, 0.f);
    s->addAnimation(1, "Idle_EB", false, 0.f);
    const float dance = Spine_Helper::GetANimatonDuration(s, "Move_1");
    const float rest =
        Spine_Helper::GetANimatonDuration(s, "Idle") + Spine_Helper::GetANimatonDuration(s, "Idle_EB");
    // The idle schedule gets the length of all three clips. With a dance of 2 seconds and 3
    // seconds of idle clips it is passed 5, which leaves room for the queue to play out.
    scheduleIdle(1, pupil_node, 6.f, dance + rest);
    bg->stopAllActions();
    // Covers the dance alone, without the idle clips, so a choice made during those starts a new
    // dance.
    bg->runAction(act::delay(dance));
}

void View_6::doneCheck() {
    // The three flags are not kept per pupil, and choosePupil does not reset them itself, so a top
    // on one pupil and glasses on another both count.
    if (check_Item[1] == 1 && check_Item[2] == 1 && check_Item[3] == 1 && bg->getOpacity() == kDoneHidden) {
        done_button->setVisible(true);
        bg->setOpacity(kDoneShown);
    }
}

// --- pupils and tabs --------------------------------------------------------

void View_6::choosePupil(int i) {
    instruct("Choose a top, glasses and shoes!");
    face_choice = i;
    // Without this reset, the item number last chosen for the previous pupil would not answer for
    // the new one.
    top_choice = glass_choice = shoe_choice = 0;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(face_buttons[i].get());
    hint_layer->parti_main(pupil_node->getPosition(), 0.f);
    // Must be set before Set_Charcter, which builds the skeleton from it.
    pupil = i;

    choice_panel->stopAllActions();
    // Only x goes to 0. The touch pause that follows lasts as long as the fold.
    choice_panel->runAction(act::easeBackInOut(act::scaleTo(0.5f, 0.f, 1.f)));
    setToucheOff(0.5f);
    Set_Charcter();

    for (int k = 1; k <= kItems; ++k) {
        // The pictures belong to the pupil, so all fifteen are swapped. They stay at scale 0 until
        // chooseTab brings one group back.
        shoes_items[k]->setTexture(shoesFile(i, k));
        top_items[k]->setTexture(topFile(i, k));
        glass_items[k]->setTexture(glassFile(i, k));
        for (auto* item : {shoes_items[k].get(), top_items[k].get(), glass_items[k].get()}) {
            item->stopAllActions(); // a press pulse would bring it back to scale 1
            item->setScale(0.f);
        }
    }
    // Slightly longer than the half second of folding, so the hand appears on tab 1 once the panel
    // is gone.
    showHint(0.6f, true); // the panel is folding away
}

bool View_6::panelFolded() const {
    // A small limit instead of an exact 0, which also takes in negative values, as an easing of
    // the back type can run past its target.
    return choice_panel->getScaleX() <= 0.1f;
}

void View_6::chooseTab(int i) {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(tab_buttons[i].get());
    tab_choice = i;
    // With the panel already open, just its contents change, without the unfolding or its sound.
    if (panelFolded()) {
        choice_panel->stopAllActions();
        choice_panel->runAction(act::easeBackInOut(act::scaleTo(0.5f, 1.f, 1.f)));
        eng::AudioEngine::get().playEffect("item-dragged.mp3", false, 1.f, 0.f, 1.f);
    }
    for (int k = 1; k <= kItems; ++k) {
        top_items[k]->stopAllActions();
        glass_items[k]->stopAllActions();
        shoes_items[k]->stopAllActions();
        // Exactly one group is at full scale afterwards: i = 2 leaves the glasses visible and sets
        // tops and shoes to 0, which also keeps canPick from accepting them.
        top_items[k]->setScale(i == 1 ? 1.f : 0.f);
        glass_items[k]->setScale(i == 2 ? 1.f : 0.f);
        shoes_items[k]->setScale(i == 3 ? 1.f : 0.f);
    }
    setToucheOff(0.5f);
    showHint(0.5f, false);
}

void View_6::showHint(float delay, bool toTabs) {
    // The old hand goes even when no new one follows, so none is left pointing at a place that has
    // changed.
    hint_layer->hide_hint();
    if (!needs_hint) return;
    if (toTabs) {
        hint_layer->blink_hint_Hand_beside(delay, tab_buttons[1]->getBoundingBox());
        return;
    }
    // A tab_choice of 0 or 1 falls through to the tops.
    const auto& items = tab_choice == 2 ? glass_items : tab_choice == 3 ? shoes_items : top_items;
    hint_layer->blink_hint_Hand_beside(delay, openItemBox(*items[1]));
}

eng::Rect View_6::openItemBox(const eng::Sprite& item) const {
    // The panel may still be folded or unfolding when the hint is placed, so
    // its open transform (scale 1) is worked out rather than read.
    const eng::Size panel = choice_panel->getContentSize();
    const Vec2 anchor = choice_panel->getAnchorPoint();
    // Finds the panel's lower left corner. A 200 x 600 panel at (100, 330) with anchor (0, 0.5)
    // gives (100, 30); an item of 80 x 60 at (61, 497) is then centred on (161, 527), and its box
    // starts at (121, 497). This relies on the items being anchored at their centre.
    const Vec2 origin = choice_panel->getPosition() - Vec2(anchor.x * panel.width, anchor.y * panel.height);
    const eng::Size size = item.getContentSize();
    const Vec2 at = origin + item.getPosition();
    return {at - Vec2(size.width / 2.f, size.height / 2.f), size};
}

// --- touch handler ------------------------------------------------------------

void View_6::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning || hasPopup()) return;
    const Vec2 p = touch.getLocation();
    // Items are tested with this panel point, faces, tabs and the done button with the scene point
    // p.
    const Vec2 q = choice_panel->convertToNodeSpace(p);

    if (done_button->isVisible() && done_button->getBoundingBox().containsPoint(p)) {
        pressDone();
        return;
    }
    // One loop serves all groups, with the shorter ones guarded by their own limits: at i = 5 only
    // clothes are tested. Every hit returns, so one touch does one thing.
    for (int i = 1; i <= kItems; ++i) {
        bool dressed = true;
        if (canPick(*top_items[i], q) && i != top_choice)
            chooseTop(i);
        else if (canPick(*glass_items[i], q) && i != glass_choice)
            chooseGlasses(i);
        else if (canPick(*shoes_items[i], q) && i != shoe_choice)
            chooseShoes(i);
        else
            dressed = false;
        if (dressed) {
            // Only a piece of clothing ends the hints; tapping a face or a tab moves the hand on
            // instead.
            if (needs_hint) {
                needs_hint = false;
                hint_layer->hide_hint();
            }
            return;
        }
        if (i <= kPupils && face_buttons[i]->getBoundingBox().containsPoint(p) && i != face_choice) {
            choosePupil(i);
            return;
        }
        if (i <= kTabs && tab_buttons[i]->getBoundingBox().containsPoint(p)) {
            chooseTab(i);
            return;
        }
    }
}

// --- completion -------------------------------------------------------------

void View_6::pressDone() {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(done_button.get());
    hint_layer->hide_hint();
    hint_layer->parti_full_main(0.f);
    writeProgress(7, 1);
    setToucheOff(1.5f);
    // Clears the scene's own actions before the exit is started. In the opposite order the exit
    // itself would be cancelled.
    stopAllActions();
    runAction(act::seq(act::delay(1.5f), act::callFunc([] { openLoadingScreen(kSceneFade); })));
}
