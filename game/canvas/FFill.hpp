#pragma once
// The painting canvas: a line drawing on a white sheet that a child colours
// with a finger. It keeps every pixel's colour in arrays of its own and shows
// them through a mutable texture; it also offers a scanline flood fill, a reset
// to the picture as built, an overlay mask and stickers.
#include "engine/content/Sprite.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MutableTexture.hpp"
#include "engine/render/RenderTarget.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One horizontal run of the fill: left and right x (both inclusive) on row y.
struct FillRange {
    int32_t left = 0;
    int32_t right = 0;
    int32_t y = 0;
};
static_assert(sizeof(FillRange) == 12, "runs are twelve bytes with no padding");

// Runs still to be examined by the fill, in one buffer allocated with the
// picture. A push moves top forward and writes there, so the entry at the start
// is never used; a pop reads at top and moves it back.
class RangeStack {
public:
    RangeStack() = default;
    RangeStack(const RangeStack&) = delete;
    RangeStack& operator=(const RangeStack&) = delete;

    // Allocates `units` zero-filled 8-byte units and points bottom and top at the start.
    void initStack(size_t units);
    void resetStack() { top = bottom = start; }
    // True when empty.
    bool checkStack() const { return top == bottom; }
    // False, with nothing written, when the buffer is full.
    bool pushRange(const FillRange& range) {
        if (top == nullptr || top + 1 >= end) return false;
        *++top = range;
        return true;
    }
    // False when empty.
    bool popRange(FillRange& range) {
        if (top == bottom) return false;
        range = *top--;
        return true;
    }
    void freeStack();
    // Runs the buffer holds at once.
    size_t capacity() const { return start == nullptr ? 0 : size_t(end - start) - 1; }

    FillRange* bottom = nullptr;
    FillRange* top = nullptr;
    FillRange* start = nullptr;
    // One past the last entry, so a push can never write beyond the buffer.
    FillRange* end = nullptr;

private:
    std::unique_ptr<FillRange[]> m_buffer;
};

class FFill : public eng::Layer {
public:
    static constexpr int kColumns = 1140;
    static constexpr int kRows = 650;
    // The largest picture the canvas holds; the alpha mask covers exactly this area.
    static constexpr int kMaxWidth = 1136;
    static constexpr int kMaxHeight = 640;
    static constexpr int kMaxBrush = 100;
    static constexpr int kPaletteSize = 1250;
    static constexpr int kPaletteUsed = 1190;
    // Bottom-left corner of the picture in the canvas layer (not scaled with the screen).
    static constexpr float kOriginX = 225.f;
    static constexpr float kOriginY = 170.f;

    // A zero-filled, initialised canvas, or nullptr when initialisation fails.
    static std::shared_ptr<FFill> create();
    FFill();
    ~FFill() override;
    const char* typeName() const override { return "FFill"; }

    // Builds the picture from a sheet sprite and an outline image; called once
    // per canvas before painting (a second call replaces the picture).
    void createTexture(const std::shared_ptr<eng::Sprite>& sheet, const std::string& outlineFile);
    void change_color(eng::Color4B colour) { paintColor = colour; }
    // Flood fill of the region under `point` (canvas layer space, used directly as pixel coordinates).
    void fillFromPoint(eng::Vec2 point, eng::Color4B colour);
    // Back to the outline picture as first built.
    void clearTexture();
    void ChangeWaterMarkTexture(const std::string& fileName);
    void addSticker(const std::string& fileName, eng::Vec2 point);

    // Single-touch callbacks; the canvas's own listener calls them.
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // Set directly by the owner.
    bool paintEnabled = false;
    bool multiColorMode = false;
    bool eraserMode = false;

    // Canvas state, read by the owner and the tests.
    bool textureCreated = false;
    int32_t multiColorIndex = 1;
    eng::Color4B seedColor{0, 0, 0, 0};
    eng::Color4B paintColor{255, 25, 0, 255};
    int32_t brushWidth = 0;
    int32_t brushHeight = 0;
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    eng::Vec2 touchPoint;
    eng::Vec2 previousPoint;
    RangeStack rangeStack;
    std::shared_ptr<eng::MutableTexture> canvasTexture;
    std::shared_ptr<eng::Sprite> canvasSprite;
    std::shared_ptr<eng::Sprite> brushSprite;

    uint8_t visited[kColumns][kRows];
    eng::Color4B multiColors[kPaletteSize];
    int32_t brushMask[kMaxBrush][kMaxBrush];
    int32_t alphaMask[kColumns][kRows];
    eng::Color4B pixelColors[kColumns][kRows];
    eng::Color4B initialColors[kColumns][kRows];
    eng::Color4B stickerPixels[kColumns][kRows];

private:
    bool init();
    void getBrushData();
    void setMultiColor();
    void prepareFill();
    bool checkPixel(eng::Color4B c) const;
    void linearFillFromX(int x, int y, eng::Color4B colour);
    void paintFillPixel(int x, int y, eng::Color4B colour);
    void pushRun(const FillRange& range);
    bool popRun(FillRange& range);
    void stampBrush(eng::Vec2 s);
    // Bulk edits (build, fill, reset, overlay) write the texture's pixels directly.
    uint8_t* beginBulkWrite();
    void writeTexel(int x, int y, eng::Color4B c);
    eng::Vec2 toPixel(eng::Vec2 location) const;

    std::shared_ptr<eng::TouchOneByOneListener> m_listener;
    uint8_t* m_texels = nullptr;
    // Runs that did not fit the stack's buffer; empty unless a fill overflows it.
    std::vector<FillRange> m_spill;
    bool m_spilled = false;
};
