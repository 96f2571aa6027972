/*
 * Sends touches to menus in a running scene and checks which item is activated, which picture it
 * shows and when a press is dropped. Each touch helper queues one event and runs one frame, so a
 * test reads the result right after the call. The shared setup puts one red and blue button in a
 * menu, and its callback counts activations and keeps the sender. Further tests add menus of their
 * own for overlap, clipping and row layout.
 */
#include "ContentFixture.hpp"

#include "engine/content/Menu.hpp"
#include "engine/content/ScrollView.hpp"

using namespace eng;
using namespace sdtest;

namespace {

class MenuTest : public ContentFixture {
protected:
    // The base setup has to run first, because it creates the asset folder and the scene used
    // below. The pictures must be on disk before an item is created from them.
    void SetUp() override {
        ContentFixture::SetUp();
        writePng("btn.png", 100, 60, Color4B(200, 0, 0, 255));
        writePng("btn_sel.png", 100, 60, Color4B(0, 0, 200, 255));
        writePng("other.png", 80, 40, Color4B(0, 200, 0, 255));
        menu = Menu::create();
        scene->addChild(menu);
        // The callback holds a plain pointer to the fixture, which owns the item and outlives it.
        item = MenuItemImage::create("btn.png", "btn_sel.png", [this](MenuItemImage* sender) {
            ++activations;
            lastSender = sender;
        });
        item->setPosition(200, 200); // box 150..250 x 170..230
        // The last two arguments are the z order and the tag. A test reads tag 101 back through
        // the sender.
        menu->addItem(item, 0, 101);
        step(1);
    }

    std::shared_ptr<Menu> menu;
    std::shared_ptr<MenuItemImage> item;
    // Tests that run several cases set this to 0 before each one, since all cases in a test share
    // the same item.
    int activations = 0;
    // Not owning: it is valid only as long as the item it points to, which the member above keeps
    // alive.
    MenuItemImage* lastSender = nullptr;
};

} // namespace

// The edge case presses (150, 170), the exact lower-left corner of the item's box, so the border
// counts as inside.
TEST_F(MenuTest, ReleaseInsideThePressedItemActivatesIt) {
    struct Step {
        TouchPhase phase;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int activations;
    } cases[] = {
        {"tap", {{TouchPhase::Began, {200, 200}}, {TouchPhase::Ended, {200, 200}}}, 1},
        {"tap on the edge", {{TouchPhase::Began, {150, 170}}, {TouchPhase::Ended, {150, 170}}}, 1},
        {"slide off and release outside",
         {{TouchPhase::Began, {200, 200}}, {TouchPhase::Moved, {400, 400}}, {TouchPhase::Ended, {400, 400}}},
         0},
        {"slide off and back",
         {{TouchPhase::Began, {200, 200}},
          {TouchPhase::Moved, {400, 400}},
          {TouchPhase::Moved, {210, 205}},
          {TouchPhase::Ended, {210, 205}}},
         1},
        {"press outside, release inside",
         {{TouchPhase::Began, {400, 400}}, {TouchPhase::Ended, {200, 200}}},
         0},
        {"cancelled", {{TouchPhase::Began, {200, 200}}, {TouchPhase::Cancelled, {200, 200}}}, 0},
    };
    for (const auto& c : cases) {
        activations = 0;
        for (const auto& s : c.steps) touch(s.phase, s.at.x, s.at.y);
        EXPECT_EQ(activations, c.activations) << c.name;
        // However a gesture ends, the item must be back in its normal state, or the next case
        // would start from a pressed item.
        EXPECT_FALSE(item->isSelected()) << c.name;
        EXPECT_EQ(item->textureName(), "btn.png") << c.name;
    }
    EXPECT_EQ(lastSender, item.get());
    EXPECT_EQ(lastSender->getTag(), 101);
}

TEST_F(MenuTest, PressShowsTheSelectedImageOnlyWhileTheFingerIsOnTheItem) {
    touch(TouchPhase::Began, 200, 200);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->textureName(), "btn_sel.png");
    touch(TouchPhase::Moved, 500, 500);
    EXPECT_EQ(item->textureName(), "btn.png");
    touch(TouchPhase::Moved, 200, 200);
    EXPECT_EQ(item->textureName(), "btn_sel.png");
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(item->textureName(), "btn.png");
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndMenusDropTouches) {
    struct Case {
        const char* name;
        // Called with true it puts the block in place, with false it lifts it. The tap after
        // lifting shows that nothing of the blocked state lingers.
        std::function<void(bool)> block;
    } cases[] = {
        {"item disabled", [this](bool on) { item->setEnabled(!on); }},
        {"menu disabled", [this](bool on) { menu->setEnabled(!on); }},
        {"item hidden", [this](bool on) { item->setVisible(!on); }},
        {"menu hidden", [this](bool on) { menu->setVisible(!on); }},
    };
    for (const auto& c : cases) {
        activations = 0;
        c.block(true);
        touch(TouchPhase::Began, 200, 200);
        EXPECT_FALSE(item->isSelected()) << c.name;
        touch(TouchPhase::Ended, 200, 200);
        EXPECT_EQ(activations, 0) << c.name;
        c.block(false);
        tap(200, 200);
        EXPECT_EQ(activations, 1) << c.name << " (after re-enabling)";
    }

    // Disabled while the finger is down: the release does nothing.
    activations = 0;
    touch(TouchPhase::Began, 200, 200);
    item->setEnabled(false);
    // Disabling drops the pressed state at once, with no frame run in between.
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(activations, 0);
}

TEST_F(MenuTest, HitTestUsesTheItemBoxInTheMenuSpaceTopmostFirst) {
    // Menu moved and scaled: the item's box is (100..300, 90..210) in the scene.
    menu->setPosition(100, 50);
    menu->setScale(2.f);
    item->setPosition(50, 50);
    // The menu maps the item's centre to 100 + 2 * 50 = 200, and half its width becomes 100, so
    // the box ends at x = 300. A tap at 290 hits only if the scale is applied, and 320 misses.
    tap(290, 200);
    EXPECT_EQ(activations, 1);
    tap(320, 200);
    EXPECT_EQ(activations, 1);

    int hits[2] = {0, 0};
    auto a = MenuItemImage::create("btn.png", "", [&](MenuItemImage*) { ++hits[0]; });
    auto b = MenuItemImage::create("btn.png", "", [&](MenuItemImage*) { ++hits[1]; });
    a->setPosition(300, 300);
    b->setPosition(300, 300);
    auto m = Menu::create();
    m->addItem(a);
    m->addItem(b);
    scene->addChild(m);
    step(1);
    tap(300, 300);
    EXPECT_EQ(hits[0], 0);
    EXPECT_EQ(hits[1], 1); // the last added of equal z
    // Below its sibling in z order, b must lose the tap to a although it was added later. Its
    // count therefore stays at 1.
    b->setLocalZOrder(-1);
    tap(300, 300);
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 1);
}

TEST_F(MenuTest, ItemsScrolledOutOfAClippingViewCannotBePressed) {
    auto sv = ScrollView::create(Size(300, 100));
    sv->setInnerContainerSize(Size(1000, 100));
    sv->setPosition(500, 400); // on screen 500..800 x 400..500
    scene->addChild(sv);
    auto m = Menu::create();
    auto inStrip = MenuItemImage::create("btn.png", "", [this](MenuItemImage*) { ++activations; });
    // The item's centre is at 500 + 350 = 850 on screen, so its box is 800 to 900. The tap at 860
    // is on the item but outside the view, which ends at 800.
    inStrip->setPosition(350, 50); // just past the view's right edge
    m->addItem(inStrip);
    sv->getInnerContainer()->addChild(m);
    step(1);
    tap(860, 450);
    EXPECT_EQ(activations, 0);
    sv->setOffsetX(-200.f); // now at 650 on screen
    tap(660, 450);
    EXPECT_EQ(activations, 1);
    // With clipping off, the same tap at 860 that was refused before reaches the item, which is
    // back at its first place.
    sv->setClippingEnabled(false);
    sv->setOffsetX(0.f);
    tap(860, 450);
    EXPECT_EQ(activations, 2);
}

TEST_F(MenuTest, NormalImageCanBeSwappedAndMissingImagesAreHandled) {
    item->setNormalImage("other.png");
    EXPECT_EQ(item->textureName(), "other.png");
    // The item's size follows the new picture, and with it the area that can be pressed.
    EXPECT_EQ(item->getContentSize(), Size(80, 40));

    // While pressed the selected picture stays; the new normal one shows after.
    touch(TouchPhase::Began, 200, 200);
    item->setNormalImage("btn.png");
    EXPECT_EQ(item->textureName(), "btn_sel.png");
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(item->textureName(), "btn.png");

    // No selected image: the normal one stays while pressed.
    auto plain = MenuItemImage::create("btn.png", "", nullptr);
    plain->setPosition(600, 200);
    menu->addItem(plain);
    touch(TouchPhase::Began, 600, 200);
    EXPECT_TRUE(plain->isSelected());
    EXPECT_EQ(plain->textureName(), "btn.png");
    touch(TouchPhase::Ended, 600, 200); // no callback: nothing happens

    // A missing picture: one line, an empty item nobody can press.
    log.clear();
    auto missing = MenuItemImage::create("nope-menu.png", "", [&](MenuItemImage*) { ++activations; });
    EXPECT_EQ(missing->getContentSize(), Size());
    EXPECT_EQ(logsMentioning("nope-menu.png"), 1u);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](MenuItemImage*) {
        ++activations;
        // The menu leaves the scene while it is still handling the release that called this. The
        // fixture's own shared pointer keeps the object alive throughout.
        menu->removeFromParent();
    });
    tap(200, 200);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(menu->getParent(), nullptr);
    step(2);
    // A tap on the old place must reach nothing, so the count stays at 1.
    tap(200, 200);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, AlignsItemsInOneCentredRow) {
    auto m = Menu::create();
    std::vector<std::shared_ptr<MenuItemImage>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(MenuItemImage::create("btn.png", "", nullptr));
        m->addItem(items.back());
    }
    items[2]->setScale(0.5f);
    // Widths 100, 100, 50 with 10 between: 270 wide, from -135.
    m->alignItemsHorizontallyWithPadding(10.f);
    // The first centre is -135 + 50 = -85. The next item starts at -25, so its centre is 25. The
    // last starts at 85 and is 50 wide after scaling, which gives 110.
    EXPECT_FLOAT_EQ(items[0]->getPositionX(), -85.f);
    EXPECT_FLOAT_EQ(items[1]->getPositionX(), 25.f);
    EXPECT_FLOAT_EQ(items[2]->getPositionX(), 110.f);
    EXPECT_FLOAT_EQ(items[1]->getPositionY(), 0.f);
}
