/*
 * Sends touches, jumps and timed scrolls to a horizontal scroll view and checks the offset that
 * results. The offset is the x position of the content: 0 shows its left end, and negative values
 * show parts further right. The fixture puts one view into the scene and records what its scroll
 * callback reports, while a drag helper turns a line into touch events. Inertia is off unless a
 * test turns it on, so a drag moves the content by the finger's distance alone. The last test
 * renders the scene to see where the content is cut off.
 */
#include "ContentFixture.hpp"

#include "engine/content/ScrollView.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Event.hpp"

using namespace eng;
using namespace sdtest;

namespace {

// The level map's numbers: one screen of view onto three screens of map.
class ScrollViewTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        sv = ScrollView::create(Size(1136, 640));
        // The range of offsets follows from the two widths: 1136 - 3336 = -2200 at the right end,
        // 0 at the left.
        sv->setInnerContainerSize(Size(3336, 640));
        sv->setInertiaEnabled(false);
        sv->onScrolled = [this](float x) {
            ++scrolledCalls;
            lastScrolled = x;
        };
        scene->addChild(sv);
        step(1);
    }

    // Down, `frames` moves along the line, up.
    void drag(Vec2 from, Vec2 to, int frames = 10) {
        touch(TouchPhase::Began, from.x, from.y);
        for (int i = 1; i <= frames; ++i) {
            // The factor reaches 1 at the last move, so the finger is already at `to` when it
            // lifts and the Ended touch adds no distance.
            Vec2 p = from + (to - from) * (float(i) / float(frames));
            touch(TouchPhase::Moved, p.x, p.y);
        }
        touch(TouchPhase::Ended, to.x, to.y);
    }

    std::shared_ptr<ScrollView> sv;
    int scrolledCalls = 0;
    // Offsets in range are 0 or less, so 1 cannot be mistaken for a reported value.
    float lastScrolled = 1.f;
};

} // namespace

TEST_F(ScrollViewTest, DragFollowsTheFingerAndClampsAtBothEnds) {
    drag({600, 300}, {500, 300});
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -100.f);
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), 0.f);

    // 1000 to the right from -100 would give 900; the offset stops at 0.
    drag({100, 300}, {1100, 320});
    EXPECT_EQ(sv->getOffsetX(), 0.f);

    // Three pulls of 1000 add up to -3000, which is 800 beyond the right end.
    drag({1100, 300}, {100, 300});
    drag({1100, 300}, {100, 300});
    drag({1100, 300}, {100, 300});
    EXPECT_EQ(sv->getOffsetX(), -2200.f);
    EXPECT_EQ(lastScrolled, -2200.f);

    // Moves back at once by the full 50: the 800 points pulled beyond the end are not stored up.
    drag({500, 300}, {550, 300}, 5);
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -2150.f);

    // Touch off: the finger does nothing.
    sv->setTouchEnabled(false);
    drag({500, 300}, {900, 300});
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -2150.f);
}

TEST_F(ScrollViewTest, OnlyTouchesThatStartInsideTheViewScroll) {
    sv->setViewSize(Size(300, 100));
    sv->setPosition(100, 100);
    sv->setScale(2.f); // on screen: 100..700 x 100..300
    // Starts 50 points outside the right edge at 700 and ends inside; where the finger goes down
    // decides.
    drag({750, 200}, {650, 200});
    EXPECT_EQ(sv->getOffsetX(), 0.f);
    // Inside: 100 scene points are 50 of the view's own points.
    drag({650, 200}, {550, 200});
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -50.f);
}

TEST_F(ScrollViewTest, SceneListenersStillSeeTheTouches) {
    int began = 0, moved = 0, ended = 0;
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [&](const TouchList&) { ++began; };
    l->onTouchesMoved = [&](const TouchList&) { ++moved; };
    l->onTouchesEnded = [&](const TouchList&) { ++ended; };
    scene->addEventListener(l);
    // One Began, four Moved and one Ended reach the listener on the scene although the view
    // scrolls by them too.
    drag({600, 300}, {500, 300}, 4);
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -100.f);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, PercentJumpsMapZeroToTheLeftEndAndHundredToTheRight) {
    struct Case {
        float percent, offset;
    } cases[] = {{0, 0}, {50, -1100}, {100, -2200}, {-20, 0}, {150, -2200}, {25, -550}};
    // The offset is -2200 * percent / 100, so 25 gives -550. Percentages below 0 or above 100 land
    // on the nearer end.
    for (const auto& c : cases) {
        sv->jumpToPercentHorizontal(c.percent);
        EXPECT_FLOAT_EQ(sv->getOffsetX(), c.offset) << c.percent;
    }
    sv->jumpToRight();
    EXPECT_EQ(sv->getOffsetX(), -2200.f);
    sv->jumpToLeft();
    EXPECT_EQ(sv->getOffsetX(), 0.f);
    EXPECT_EQ(lastScrolled, 0.f);

    // Content narrower than the view does not scroll at all.
    sv->setInnerContainerSize(Size(900, 640));
    // 1136 - 900 = 236 would be a positive offset and push the content to the right; both ends
    // fall together at 0 instead.
    sv->jumpToRight();
    EXPECT_EQ(sv->getOffsetX(), 0.f);
}

TEST_F(ScrollViewTest, TimedScrollEasesOutAndEndsExactlyOnTarget) {
    struct Case {
        bool ease;
        float lo, hi; // offset range half-way through
    } cases[] = {{true, -400.f, -100.f}, {false, -1150.f, -1050.f}};
    for (const auto& c : cases) {
        sv->jumpToRight();
        sv->scrollToPercentHorizontal(0.f, 1.f, c.ease);
        EXPECT_EQ(sv->getOffsetX(), -2200.f); // moves from the next frame on
        // Half-way the linear scroll is near -1100. The eased one starts fast and has only 100 to
        // 400 points left of its 2200.
        step(30);
        EXPECT_GT(sv->getOffsetX(), c.lo) << c.ease;
        EXPECT_LT(sv->getOffsetX(), c.hi) << c.ease;
        EXPECT_TRUE(sv->isScrolling());
        step(30);
        EXPECT_EQ(sv->getOffsetX(), 0.f) << c.ease;
        EXPECT_FALSE(sv->isScrolling());
        EXPECT_EQ(lastScrolled, 0.f);
    }

    // A finger that drags takes over from the timed scroll.
    sv->scrollToPercentHorizontal(100.f, 1.f);
    step(10);
    drag({600, 300}, {650, 300}, 2);
    float held = sv->getOffsetX();
    // 60 more frames would have carried the one-second scroll to its end, had the drag not
    // cancelled it.
    step(60);
    EXPECT_EQ(sv->getOffsetX(), held);
}

TEST_F(ScrollViewTest, FlickGlidesAndStopsInsideTheRange) {
    sv->setInertiaEnabled(true);
    sv->jumpToPercentHorizontal(50.f);
    touch(TouchPhase::Began, 800, 300);
    for (int i = 1; i <= 5; ++i) touch(TouchPhase::Moved, 800.f - 60.f * i, 300); // 300 points in 5 frames
    const float released = sv->getOffsetX();
    // The jump to 50 percent gives -1100, and the finger adds -300.
    EXPECT_FLOAT_EQ(released, -1400.f);
    touch(TouchPhase::Ended, 500, 300);
    step(5);
    // The content goes on in the finger's direction after the release.
    EXPECT_LT(sv->getOffsetX(), released);
    step(180);
    EXPECT_FALSE(sv->isScrolling());
    EXPECT_GE(sv->getOffsetX(), -2200.f);

    // A finger that rests before lifting does not flick.
    sv->jumpToPercentHorizontal(50.f);
    touch(TouchPhase::Began, 800, 300);
    touch(TouchPhase::Moved, 700, 300);
    // The finger stays down and still for 20 frames, so the speed of its earlier 100 point move
    // must no longer count at release. The offset stays at -1100 - 100 = -1200.
    step(20);
    touch(TouchPhase::Ended, 700, 300);
    step(30);
    EXPECT_FLOAT_EQ(sv->getOffsetX(), -1200.f);

    // Flicking into the end stops there.
    drag({200, 300}, {1100, 300}, 3);
    // The drag itself covers 900 of the 1200 points and leaves the offset at -300. The glide has
    // to cover the rest and must not run past 0.
    step(120);
    EXPECT_EQ(sv->getOffsetX(), 0.f);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    writePng("wide.png", 2000, 50, Color4B(255, 0, 0, 255));
    sv->setViewSize(Size(300, 100));
    sv->setInnerContainerSize(Size(2000, 100));
    sv->setPosition(100, 100);
    auto strip = Sprite::create("wide.png");
    strip->setAnchorPoint({0, 0});
    // The view stands at y 100, so the strip covers scene y 125 to 175 and the sampled y 150 runs
    // through its middle.
    strip->setPosition(0, 25);
    sv->getInnerContainer()->addChild(strip);

    // Rows run down: scene y 150 is row 489.
    Image img = drawNode(*scene, 1136, 640);
    EXPECT_EQ(img.pixel(50, 489).a, 0);
    EXPECT_EQ(img.pixel(150, 489), Color4B(255, 0, 0, 255));
    // The view spans x 100 to 400, and the strip reaches on to 2100. Pixel 399 is the last column
    // inside; 401 is empty only because of the clipping.
    EXPECT_EQ(img.pixel(399, 489), Color4B(255, 0, 0, 255));
    EXPECT_EQ(img.pixel(401, 489).a, 0);

    sv->setClippingEnabled(false);
    img = drawNode(*scene, 1136, 640);
    EXPECT_EQ(img.pixel(800, 489), Color4B(255, 0, 0, 255));
}
