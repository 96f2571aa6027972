/*
 * Renders a progress bar into an image and compares it pixel by pixel, then drives its percentage
 * by hand and by actions. Each test gets a new bar over a generated picture whose colours encode
 * column and row, so a wrong crop, a shifted picture or a squeezed one shows up as a wrong colour.
 * The drawing test sets midpoint, change rate and percentage before it renders; the action test
 * needs the bar in the scene, where stepped frames move it.
 */
#include "ContentFixture.hpp"

#include "engine/content/ProgressBar.hpp"

using namespace eng;
using namespace sdtest;

namespace {

// 100 x 20, red = 2 × column, green = 10 × rows from the bottom: a drawn pixel
// tells which texel it came from.
class ProgressBarTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The largest values are 2 * 99 = 198 and 10 * 19 = 190, so nothing wraps in uint8_t and
        // no two texels share a colour.
        writePng("bar.png", 100, 20, Color4B(0, 0, 0, 255), [](Image& img) {
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 100; ++x)
                    img.setPixel(x, y, Color4B(uint8_t(2 * x), uint8_t(10 * (19 - y)), 0, 255));
        });
        bar = ProgressBar::create(Sprite::create("bar.png"));
        // With its lower left corner at the origin the bar fills a 100 x 20 image exactly, so
        // texel (x, y) is pixel (x, y).
        bar->setAnchorPoint({0, 0});
    }
    std::shared_ptr<ProgressBar> bar;
};

} // namespace

TEST_F(ProgressBarTest, DrawsOnlyThePartBetweenMidpointAndPercentage) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        int x0, x1, y0, y1; // drawn pixels, rows from the top, ends excluded
    } cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, 25, 0, 25, 0, 20},
        {"from the right", {1, 0.5f}, {1, 0}, 25, 75, 100, 0, 20},
        {"from the middle", {0.5f, 0.5f}, {1, 0}, 50, 25, 75, 0, 20},
        {"from the bottom", {0, 0}, {0, 1}, 50, 0, 100, 10, 20},
        {"full", {0, 0.5f}, {1, 0}, 100, 0, 100, 0, 20},
        {"empty", {0, 0.5f}, {1, 0}, 0, 0, 0, 0, 0},
    };
    // One bar serves all cases, so each round sets all three properties again.
    for (const auto& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Image img = drawNode(*bar, 100, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                // At 25 percent from the left, column 24 must still be red 48: the picture is
                // cropped, not squeezed into the smaller width. The empty case has x0 == x1, so no
                // pixel counts as inside.
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                Color4B want =
                    inside ? Color4B(uint8_t(2 * x), uint8_t(10 * (19 - y)), 0, 255) : Color4B(0, 0, 0, 0);
                ASSERT_EQ(img.pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(ProgressBarTest, PercentageIsClampedAndActionsRunIt) {
    bar->setPercentage(150.f);
    EXPECT_EQ(bar->getPercentage(), 100.f);
    bar->setPercentage(-5.f);
    EXPECT_EQ(bar->getPercentage(), 0.f);
    EXPECT_EQ(bar->getContentSize(), Size(100, 20));

    scene->addChild(bar);
    bar->runAction(act::progressTo(1.f, 80.f));
    // 31 of 60 frames give 80 * 31 / 60 = 41.3, within the tolerance of 2.
    step(31);
    EXPECT_NEAR(bar->getPercentage(), 40.f, 2.f);
    // 71 frames in all run past the end, and the value must stop on 80 exactly.
    step(40);
    EXPECT_EQ(bar->getPercentage(), 80.f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    // Starts from the given 100, not from the 80 the bar holds.
    bar->runAction(act::progressFromTo(0.5f, 100.f, 10.f));
    step(40);
    EXPECT_EQ(bar->getPercentage(), 10.f);
}
