// Painting canvas figures: a flood fill of the whole white sheet of a drawing
// and one brush move event of 100 points, both repainting every pixel they
// reach (the colour alternates between repetitions).
#include "Bench.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/canvas/FFill.hpp"

#include <cmath>

namespace {

constexpr int kSheetW = 688, kSheetH = 419;
constexpr int kBrush = 40; // the size of the pack's brush
constexpr int kRepetitions = 40;
constexpr eng::Color4B kColours[2] = {{255, 25, 0, 255}, {2, 71, 237, 255}};

// A canvas on a plain white sheet with a round brush; the director lives as long as it.
struct CanvasRig {
    CanvasRig() {
        eng::Director::create({1136, 640}, {1136, 640});
        auto& cache = eng::TextureCache::shared();
        eng::Image brush(kBrush, kBrush);
        for (int y = 0; y < kBrush; ++y)
            for (int x = 0; x < kBrush; ++x) {
                const float d = std::hypot(x + 0.5f - kBrush / 2.f, y + 0.5f - kBrush / 2.f);
                brush.setPixel(x, y, d < kBrush / 2.f ? eng::Color4B::WHITE : eng::Color4B::TRANSPARENT);
            }
        cache.addTexture("PA_Brush.png", eng::Texture::fromImage(std::move(brush), "PA_Brush.png"));
        cache.addTexture("Bench_Blank.png", eng::Texture::fromImage(eng::Image(1, 1), "Bench_Blank.png"));
        auto sheet = eng::Sprite::createWithTexture(
            eng::Texture::fromImage(eng::Image(kSheetW, kSheetH, eng::Color4B::WHITE)));
        canvas = FFill::create();
        canvas->createTexture(sheet, "Bench_Blank.png");
        canvas->paintEnabled = true;
    }
    ~CanvasRig() {
        canvas.reset();
        eng::Director::destroy();
    }
    std::shared_ptr<FFill> canvas;
};

double wholeSheetFill() {
    CanvasRig rig;
    int turn = 0;
    return bench::medianMs(
        [&] {
            rig.canvas->fillFromPoint({300.5f, 200.5f}, kColours[turn++ % 2]);
        },
        kRepetitions);
}

double strokeOf100() {
    CanvasRig rig;
    int turn = 0;
    const eng::Vec2 origin(FFill::kOriginX, FFill::kOriginY);
    eng::Touch touch;
    touch.location = origin + eng::Vec2(250.f, 150.f);
    rig.canvas->onTouchBegan(&touch);
    return bench::medianMs(
        [&] {
            rig.canvas->change_color(kColours[turn++ % 2]);
            touch.previousLocation = origin + eng::Vec2(250.f, 150.f);
            touch.location = origin + eng::Vec2(330.f, 210.f); // 100 points away
            rig.canvas->onTouchMoved(&touch);
        },
        kRepetitions * 5);
}

const bench::Registrar fillFigure("canvas.fill.ms", wholeSheetFill, 30);
const bench::Registrar strokeFigure("canvas.stroke100.ms", strokeOf100, 31);

} // namespace
