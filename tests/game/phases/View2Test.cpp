// The art lesson played as a child plays it: tap the pupil's bubble, pick a
// picture, colour it, close the easel; four times, in the order the bubbles come.
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"
#include "game/phases/View_2.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <set>

using eng::Color4B;
using eng::Image;
using eng::Vec2;

namespace {

constexpr int kW = View_2::kPhotoWidth;
constexpr int kH = View_2::kPhotoHeight;

class View2Test : public sdtest::GameHarness {
protected:
    View_2* open() {
        View_2* v = openPhase<View_2>(2);
        return v;
    }
    // Waits for bubble n (1..4) to finish fading in; returns its pupil.
    int waitForBubble(View_2* v, int n = 1) {
        EXPECT_TRUE(stepUntil([&] { return v->drawingCount >= n; }, 2.f)) << "no bubble " << n;
        const int k = v->bubbleOrder[size_t(n - 1)];
        EXPECT_TRUE(stepUntil([&] { return v->bubbles[k]->getOpacity() == 255 && v->isTouchOn(); }, 1.f));
        return k;
    }
    // Bubble tapped, the panel slid in, object picked, the easel open.
    void pickPicture(View_2* v, int k, int object) {
        tap(center(v->bubbles[k].get()));
        ASSERT_TRUE(v->hasPopup(View_2::kPanelTag)) << "bubble " << k << " did not open the panel";
        step(0.6f);
        tap(center(v->panelObjects[object].get()));
        step(1.3f);
        ASSERT_TRUE(v->hasPopup(View_2::kDrawTag));
        ASSERT_FALSE(v->hasPopup(View_2::kPanelTag));
        ASSERT_TRUE(v->canvas != nullptr);
    }
    void closeEasel(View_2* v) { tap(center(v->closeButton.get())); }
    Image photo(int n) const { return Image::loadFile(dataDir() + View_2::photoName(n)); }

    // Canvas pixels of this colour (rgb).
    static int painted(const FFill& c, eng::Color3B colour) {
        int n = 0;
        for (int x = 0; x < c.canvasWidth; ++x)
            for (int y = 0; y < c.canvasHeight; ++y) {
                const Color4B p = c.pixelColors[x][y];
                n += p.r == colour.r && p.g == colour.g && p.b == colour.b;
            }
        return n;
    }
    // Paper pixels on the line from a to b (screen points) that the stroke
    // left unpainted; a stroke covers its centre line wherever there is paper.
    static int missedOnLine(const FFill& c, Vec2 a, Vec2 b, eng::Color3B colour) {
        const Vec2 origin(FFill::kOriginX, FFill::kOriginY);
        const float length = a.distance(b);
        int missed = 0;
        for (float t = 4.f; t < length - 4.f; t += 1.f) {
            const Vec2 q = a + (b - a) * (t / length) - origin;
            const int x = int(q.x), y = int(q.y);
            if (x < 0 || y < 0 || x >= c.canvasWidth || y >= c.canvasHeight) continue;
            if (c.initialColors[x][y].r == 0) continue; // outline stays
            const Color4B p = c.pixelColors[x][y];
            missed += !(p.r == colour.r && p.g == colour.g && p.b == colour.b);
        }
        return missed;
    }
    // Photo pixels on a grid that differ from what the canvas holds (canvas
    // row y counts from the bottom, photo rows from the top).
    static int mismatches(const Image& shot, const FFill& c, bool initial = false) {
        int bad = 0;
        for (int x = 0; x < kW; x += 3)
            for (int y = 0; y < kH; y += 3) {
                const Color4B want = initial ? c.initialColors[x][y] : c.pixelColors[x][y];
                bad += shot.pixel(x, kH - 1 - y) != want;
            }
        return bad;
    }
};

TEST_F(View2Test, FourPicturesInTheBubblesOrderSavedAndThePhaseCompletes) {
    // Photos of an earlier day are replaced.
    prepareGame();
    ASSERT_NE(dataDir().find("schoolday-test-"), std::string::npos);
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(Image(8, 8, Color4B::BLACK).savePng(dataDir() + View_2::photoName(n)));

    View_2* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->bubbleOrder.size(), 4u);
    EXPECT_EQ(std::set<int>(v->bubbleOrder.begin(), v->bubbleOrder.end()), (std::set<int>{1, 2, 3, 4}));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->bubbles[k]->getOpacity(), 0);
    takeSounds();

    const Vec2 strokes[][2] = {{{240, 380}, {900, 380}}, {{560, 185}, {560, 575}}, {{250, 200}, {890, 560}}};
    std::set<int> seen;
    for (int n = 1; n <= 4; ++n) {
        const int k = waitForBubble(v, n);
        step(0.8f);
        shot(std::to_string(n) + "_bubble");
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->bubbles[k].get())))
            << "bubble " << k;
        EXPECT_EQ(k, v->bubbleOrder[size_t(n - 1)]);
        EXPECT_TRUE(seen.insert(k).second) << "bubble " << k << " came twice";
        auto sounds = takeSounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "item-dragged.mp3"), sounds.end());

        const int object = n + 1;
        pickPicture(v, k, object);
        EXPECT_EQ(v->chosenObject, object);
        EXPECT_FALSE(v->settings_panel->main_button->isEnabled()) << "the panel waits while the easel is up";
        EXPECT_EQ(v->bubbles[k]->getOpacity(), 0) << "the tapped bubble has gone";

        // A colour, then strokes through the picture.
        const int swatch = 2 * n;
        tap(center(v->swatches[swatch].get()));
        EXPECT_EQ(v->selectedColor, swatch);
        const eng::Color3B colour = v->colorPalette[size_t(swatch - 1)];
        EXPECT_EQ(v->canvas->paintColor.r, colour.r);
        for (auto& s : strokes) drag(s[0], s[1], 0.5f);
        for (auto& s : strokes) EXPECT_EQ(missedOnLine(*v->canvas, s[0], s[1], colour), 0) << "picture " << n;
        EXPECT_GT(painted(*v->canvas, colour), 1000) << "picture " << n;

        if (n == 4) {
            EXPECT_EQ(setting<int>("Which_Phase_Done_3"), 0);
        }
        shot(std::to_string(n) + "_easel");
        closeEasel(v);
        Image shot = photo(n);
        ASSERT_EQ(shot.width(), kW) << "photo " << n;
        ASSERT_EQ(shot.height(), kH);
        EXPECT_EQ(mismatches(shot, *v->canvas), 0) << "photo " << n << " is not the canvas";

        if (n < 4) {
            step(1.6f);
            EXPECT_FALSE(v->hasPopup(View_2::kDrawTag));
            EXPECT_TRUE(v->settings_panel->main_button->isEnabled());
        }
    }
    EXPECT_EQ(v->drawingCount, 4);
    EXPECT_EQ(setting<int>("Which_Phase_Done_3"), 1);
    ASSERT_TRUE(v->hint_layer->full_particle != nullptr);
    step(1.4f);
    EXPECT_EQ(v->settings_panel->row_open, 0);
    step(0.3f);
    EXPECT_EQ(v->settings_panel->row_open, 1) << "the panel opens 1.5 s after the last photo";
    EXPECT_FALSE(v->hasPopup(View_2::kDrawTag));
    auto sounds = takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "cheer.mp3"), sounds.end());
    // No fifth bubble, no fifth photo.
    step(3.f);
    EXPECT_EQ(v->drawingCount, 4);
    EXPECT_FALSE(eng::Files::isFile(dataDir() + View_2::photoName(5)));
}

TEST_F(View2Test, ABubbleTakesTapsOnlyOnceFullyShown) {
    View_2* v = open();
    // Every bubble is still hidden: taps on any of them do nothing.
    step(1.4f);
    for (int k = 1; k <= 4; ++k) tap(center(v->bubbles[k].get()));
    EXPECT_FALSE(v->hasPopup(View_2::kPanelTag));

    ASSERT_TRUE(stepUntil([&] { return v->drawingCount == 1; }, 1.f));
    const int k = v->bubbleOrder[0];
    // During the fade-in, even with the gate forced open.
    frames(10);
    ASSERT_LT(v->bubbles[k]->getOpacity(), 255);
    v->setTouche(1.f);
    tap(center(v->bubbles[k].get()));
    EXPECT_FALSE(v->hasPopup(View_2::kPanelTag));
    // The other pupils' bubbles, once the first is up.
    step(0.8f);
    for (int j = 1; j <= 4; ++j)
        if (j != k) tap(center(v->bubbles[j].get()));
    EXPECT_FALSE(v->hasPopup(View_2::kPanelTag));
    tap(center(v->bubbles[k].get()));
    EXPECT_TRUE(v->hasPopup(View_2::kPanelTag));
}

TEST_F(View2Test, ClosingWithoutPaintingSavesTheBareOutline) {
    View_2* v = open();
    pickPicture(v, waitForBubble(v), 1);
    // Closed at once, while the sparkle of the pick still falls over the canvas:
    // the photo is the picture alone.
    closeEasel(v);
    Image shot = photo(1);
    ASSERT_EQ(shot.width(), kW);
    ASSERT_EQ(shot.height(), kH);
    EXPECT_EQ(mismatches(shot, *v->canvas, true), 0);
    int outline = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) outline += shot.pixel(x, y) == Color4B(0, 0, 0, 255);
    EXPECT_GT(outline, 1000) << "the outline picture is in the photo";
}

TEST_F(View2Test, ThePhotoIsTheScreensCanvasRectangleWithoutTheCloseButton) {
    View_2* v = open();
    pickPicture(v, waitForBubble(v), 3);
    drag({240, 300}, {900, 300}, 0.4f);
    // A swatch and the close button moved over the canvas: the swatch is in
    // the photo as on the screen, the close button is not.
    v->swatches[9]->setPosition(300, 230);
    v->closeButton->setPosition(850, 530);
    const eng::Rect closeBox = sceneBox(v->closeButton.get());
    const Image screen = host().screenshot();
    ASSERT_EQ(screen.width(), 1136);
    ASSERT_EQ(screen.height(), 640);
    // The banner squeeze is undone for the photo and comes back after it.
    setSettingFloat("AdScaleRatio", 0.9f);
    scene()->setScaleY(0.9f);

    closeEasel(v);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
    EXPECT_TRUE(v->closeButton->isVisible());
    const Image shot = photo(1);
    ASSERT_EQ(shot.width(), kW);
    ASSERT_EQ(shot.height(), kH);
    int differ = 0, closeShown = 0;
    for (int x = 0; x < kW; ++x)
        for (int row = 0; row < kH; ++row) {
            const Vec2 at(View_2::kPhotoLeft + float(x) + 0.5f,
                          View_2::kPhotoBottom + float(kH - 1 - row) + 0.5f);
            const Color4B p = shot.pixel(x, row);
            if (closeBox.containsPoint(at)) {
                closeShown += p != v->canvas->pixelColors[x][kH - 1 - row];
                continue;
            }
            differ += p != screen.pixel(int(at.x), 640 - 1 - int(at.y));
        }
    EXPECT_EQ(differ, 0) << "the photo is the screen's canvas rectangle";
    EXPECT_EQ(closeShown, 0) << "under the close button the photo shows the canvas";
    const Color4B swatch = shot.pixel(300 - 225, kH - 1 - (230 - 170));
    EXPECT_NE(swatch, v->canvas->pixelColors[300 - 225][230 - 170])
        << "the swatch over the canvas is in the photo";
}

TEST_F(View2Test, AChoiceAndASaveHappenOnceEvenIfTheGateOpensEarly) {
    View_2* v = open();
    const int k = waitForBubble(v);
    tap(center(v->bubbles[k].get()));
    step(0.6f);
    tap(center(v->panelObjects[2].get()));
    // The panel is on its way out: a second pick changes nothing.
    v->setTouche(1.f);
    tap(center(v->panelObjects[5].get()));
    EXPECT_EQ(v->chosenObject, 2);
    step(1.3f);
    ASSERT_TRUE(v->hasPopup(View_2::kDrawTag));

    closeEasel(v);
    v->setTouche(1.f);
    closeEasel(v);
    tap(center(v->swatches[4].get()));
    EXPECT_EQ(v->selectedColor, 1);
    step(1.6f);
    EXPECT_EQ(v->drawingCount, 2) << "one save, one next bubble";
    EXPECT_FALSE(v->hasPopup(View_2::kDrawTag));
    step(2.f);
    EXPECT_EQ(v->drawingCount, 2);
    EXPECT_FALSE(eng::Files::isFile(dataDir() + View_2::photoName(2)));
}

} // namespace
