/*
 * Lays out a picture with ten objects and a scrolling strip of the same ten, and crosses them off
 * as they are tapped. An object and its strip item share the name objectName(k), and the item's
 * presence marks the object as still to find. The end of a touch hands at most one such object to
 * find(), which shrinks it, removes its item and lays the strip out again. When strip_count
 * reaches 0, complete() writes the progress and schedules the panel.
 */
#include "game/phases/View_8.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Menu.hpp"
#include "engine/content/ScrollView.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Log.hpp"
#include "game/common/Globals.hpp"
#include "game/common/TouchArea.hpp"

#include <cstdio>
#include <vector>

using eng::Vec2;

std::shared_ptr<eng::Scene> View_8::createScene() {
    return PhaseScene::createScene<View_8>();
}

const std::array<Vec2, View_8::kObjects>& View_8::objectPositions() {
    static const std::array<Vec2, kObjects> p = {{
        {514, 394},
        {411, 385},
        {656, 502},
        {401, 531},
        {636, 307},
        {741, 389},
        {303, 280},
        {821, 311},
        {534, 291},
        {382, 320},
    }};
    return p;
}

float View_8::gap() const {
    return 37.f * designRatioX();
}

// --- layout -----------------------------------------------------------------

bool View_8::init() {
    if (!initBase()) return false;

    // Which_Hidden selects the picture set; the strip and the play area build their file names
    // from it too, so it must not change during init().
    picture = placeDesign(numbered("View_8_Bg_%d.png", Which_Hidden, 0), {568, 320});

    Create_Bottom_panel();
    Create_play_Area();
    instruct("Find the hidden things shown at the bottom!");
    addBanner();
    return true;
}

void View_8::Create_Bottom_panel() {
    const float sx = designRatioX(), sy = designRatioY();
    strip_count = kObjects;

    strip_layer = eng::Layer::create();
    strip_layer->setPosition(0, 0);
    addChild(strip_layer, 0);

    strip_bg = eng::Sprite::create("View_8_Panel.png");
    strip_bg->setPosition(designPoint(567, 71));
    strip_bg->setScaleX(sx);
    strip_bg->setOpacity(255);
    strip_layer->addChild(strip_bg, 0);

    scroller = eng::ScrollView::create({930.f * sx, 105.f * sy});
    scroller->setPosition(designPoint(114, 22));
    strip_layer->addChild(scroller, 20);
    eng::Size view = scroller->getViewSize();
    // A provisional width of ten views; the final one is set below, once the item width is known.
    scroller->setInnerContainerSize({10.f * view.width, view.height});

    strip_menu = eng::Menu::create();
    float itemWidth = 0.f;
    for (int k = 1; k <= kObjects; ++k) {
        auto item = eng::MenuItemImage::create("Panel_Object_Bg.png", "Panel_Object_Bg.png", nullptr);
        // A child of the item, so removing the item from the strip takes the picture with it.
        auto obj =
            place(numbered("View_8_%d_Panel_Obj_%d.png", Which_Hidden, k),
                  {item->getContentSize().width / 2, item->getContentSize().height / 2}, 0, item.get());
        obj->setScale(0.9f);
        item->setScale(sy);
        item->setEnabled(false); // the strip only lists what is left to find
        item->setName(objectName(k));
        strip_menu->addItem(item);
        itemWidth = item->getContentSize().width;
    }
    strip_spacing = itemWidth + gap();

    strip_menu->setPosition(strip_spacing * strip_count * 0.5f * sx, 48.f * sy);
    strip_menu->alignItemsHorizontallyWithPadding(gap());
    scroller->getInnerContainer()->addChild(strip_menu);
    scroller->setInnerContainerSize({strip_spacing * strip_count * sx, view.height});

    // The strip slides into view from the right once.
    scroller->jumpToRight();
    scroller->scrollToPercentHorizontal(0.f, 1.f, true);
}

void View_8::Create_play_Area() {
    for (int k = 1; k <= kObjects; ++k) {
        auto& o = objects[k];
        o = eng::Sprite::create(numbered("View_8_%d_Main_Obj_%d.png", Which_Hidden, k));
        o->setPosition(designPoint(objectPositions()[k - 1]));
        o->setScale(designScale());
        o->setName(objectName(k));
        addChild(o, 0);
    }
}

// --- finding ----------------------------------------------------------------

void View_8::onTouchesEnded(const eng::Touch& touch) {
    if (isReviewRunning || hasPopup()) return;
    const Vec2 p = touch.getLocation();
    // Objects still to find; a tap finds at most one.
    std::vector<const eng::Node*> hidden(kObjects, nullptr);
    for (int k = 1; k <= kObjects; ++k) {
        const auto& o = objects[k];
        if (o->getNumberOfRunningActions() == 0 && strip_menu->getChildByName(objectName(k)))
            hidden[size_t(k - 1)] = o.get();
    }
    // Entry 0 of the list is object 1; a result of -1 becomes 0 and is ignored.
    const int k = pickTouched(hidden, p) + 1;
    if (k >= 1) find(k);
}

void View_8::find(int k) {
    const float sx = designRatioX(), sy = designRatioY();
    auto& o = objects[k];
    o->runAction(eng::act::scaleTo(0.5f, 0.f));
    hint_layer->parti_main(o->getPosition(), 0.f);

    // Read before the strip is shortened, as the jump below works from the old offset.
    float innerXBefore = scroller->getOffsetX();
    std::string name = objectName(k);
    strip_menu->removeChildByName(name);
    eng::logInfo("Hi : " + name);
    strip_menu->alignItemsHorizontallyWithPadding(gap());
    --strip_count;

    float w = strip_spacing * strip_count;
    // A short strip gets a fixed width, which holds its centre at 445 and keeps an empty strip
    // from having no width. With a spacing of 120, 7 items give 840 and keep it, while 6 give 720
    // and become 890.
    if (w < 750.f) w = 890.f;
    strip_menu->setPosition(w * 0.5f * sx, 48.f * sy);
    scroller->setInnerContainerSize({w * sx, scroller->getViewSize().height});
    // Turns the old offset into a percentage by way of the view width: -93 in a view 930 wide
    // gives 20.
    scroller->jumpToPercentHorizontal(-200.f * innerXBefore / scroller->getViewSize().width);

    if (strip_count == 0) complete();
}

// Reached on the tenth find, while the last object is still shrinking; the panel's half second
// equals the time that takes.
void View_8::complete() {
    hint_layer->parti_full_main(1.f);
    setToucheOff(1.f);
    writeProgress(9, 1);
    schedulePanelOpen(0.5f);
}
