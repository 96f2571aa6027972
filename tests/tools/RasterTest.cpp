// The kit's painter at the canvas borders: a shape partly outside keeps
// exactly the coverage of its inside part, and nothing is written outside
// the rows it touches (the sanitizer build checks the second).
#include "tools/assetkit/Raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using kit::Canvas;
using kit::Color;
using kit::Path;

// Area of the path inside the canvas by 16 x 16 samples a pixel (even-odd,
// enough for the simple shapes below).
double sampledArea(const Path& p, int w, int h) {
    double inside = 0;
    const int n = 16;
    for (int y = 0; y < h * n; ++y)
        for (int x = 0; x < w * n; ++x) {
            float px = (x + 0.5f) / n, py = (y + 0.5f) / n;
            bool in = false;
            for (const auto& c : p.contours())
                for (size_t i = 0, k = c.pts.size(); i < k; ++i) {
                    const auto& a = c.pts[i];
                    const auto& b = c.pts[(i + 1) % k];
                    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y))
                        in = !in;
                }
            inside += in;
        }
    return inside / (n * n);
}

double coverage(const Canvas& c) {
    double sum = 0;
    for (size_t i = 3; i < c.pixels().size(); i += 4) sum += c.pixels()[i];
    return sum;
}

TEST(Raster, ShapesOverTheBordersKeepTheirInsideArea) {
    const int W = 40, H = 30;
    struct Case {
        const char* what;
        Path path;
    } cases[] = {
        {"disc over the left edge", Path::circle(1, 12, 3)},
        {"disc over the right edge", Path::circle(W - 1.2f, 12, 3)},
        {"disc over the top edge", Path::circle(20, 0.7f, 4)},
        {"disc over the bottom edge", Path::circle(20, H - 0.3f, 4)},
        {"disc over a corner", Path::circle(0.4f, 0.6f, 5)},
        {"sliver leaning out to the left", Path::polygon({{0.5f, 2}, {-3, 25}, {6, 25}})},
        {"sliver leaning out to the right", Path::polygon({{W - 0.5f, 2}, {W + 3.f, 25}, {W - 6.f, 25}})},
        {"band wider than the canvas", Path::polygon({{-10, 10}, {W + 10.f, 4}, {W + 10.f, 9}, {-10, 15}})},
        {"square wholly outside", Path::rect(-20, 5, 10, 10)},
    };
    for (const auto& c : cases) {
        Canvas canvas(W, H);
        canvas.fill(c.path, Color::rgb(0, 0, 0));
        double got = coverage(canvas), want = sampledArea(c.path, W, H);
        EXPECT_NEAR(got, want, 0.02 * want + 0.3) << c.what;
        for (float v : canvas.pixels()) ASSERT_TRUE(std::isfinite(v) && v >= 0.f && v <= 1.0001f) << c.what;
    }
}

// The rim bracket of the basketball hoop: a round cap that starts two
// pixels left of the picture.
TEST(Raster, StrokeWithACapOutsideTheLeftEdge) {
    Canvas canvas(120, 120);
    canvas.stroke(Path().moveTo(1, 36).lineTo(19, 36), 6, Color::rgb(144, 164, 174));
    // The bar, the right cap, and the left cap less its segment beyond x 0.
    const double halfDisc = 3.14159265 * 9 / 2, segment = 9 * std::acos(1.0 / 3) - std::sqrt(8.0);
    EXPECT_NEAR(coverage(canvas), 18 * 6 + halfDisc + halfDisc - segment, 1.5);
    EXPECT_NEAR(canvas.pixels()[(size_t(36) * 120 + 0) * 4 + 3], 1.f, 1e-3);
}

// Everything that paints keeps to the clip: fills, strokes, other canvases
// and pictures composited in.
TEST(Raster, EveryWayOfPaintingKeepsToTheClip) {
    Canvas src(20, 20);
    src.fill(Path::rect(0, 0, 20, 20), Color::rgb(200, 40, 40));
    std::vector<unsigned char> rgba(20 * 20 * 4, 255);
    struct Case {
        const char* what;
        std::function<void(Canvas&)> paint;
    } cases[] = {
        {"fill", [](Canvas& c) { c.fill(Path::rect(0, 0, 40, 40), Color::rgb(0, 0, 0)); }},
        {"stroke", [](Canvas& c) { c.stroke(Path().moveTo(0, 20).lineTo(40, 20), 10, Color::rgb(0, 0, 0)); }},
        {"drawCanvas", [&](Canvas& c) { c.drawCanvas(src, 0, 0, 2); }},
        {"drawImage", [&](Canvas& c) { c.drawImage(src, 0, 0, 20, 20, kit::Affine::scale(2, 2)); }},
        {"blendRGBA", [&](Canvas& c) { c.blendRGBA(rgba.data(), 80, 20, 20, 10, 10); }},
    };
    for (const auto& c : cases) {
        Canvas canvas(40, 40);
        canvas.save();
        canvas.clip(Path::rect(0, 0, 20, 40)); // the left half only
        c.paint(canvas);
        canvas.restore();
        double left = 0, right = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                (x < 20 ? left : right) += canvas.pixels()[(size_t(y) * 40 + x) * 4 + 3];
        EXPECT_GT(left, 50) << c.what << " painted nothing";
        EXPECT_EQ(right, 0) << c.what << " painted outside the clip";
    }
}

} // namespace
