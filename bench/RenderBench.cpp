// Rendering figures: the busiest frame through the node graph (also on the
// kernels of a machine without AVX2), the same frame composited by pixman,
// and a plain copy of the back buffer for scale.
#include "Bench.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RasterKernels.hpp"
#include "engine/render/SceneRender.hpp"

#ifdef SD_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kW = 1136, kH = 640;
constexpr int kRepetitions = 60;

// Straight colour -> premultiplied pixel with a soft round edge of `edge` px.
eng::Image roundedPicture(int w, int h, float radius, eng::Color4B c, float edge = 1.5f) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle, negative inside.
            const float px = x + 0.5f, py = y + 0.5f;
            const float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - radius), 0.f);
            const float qy = std::max(std::fabs(py - h * 0.5f) - (h * 0.5f - radius), 0.f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;
            const float cover = std::clamp(0.5f - d / edge, 0.f, 1.f);
            const uint8_t shade =
                uint8_t(std::clamp(200.f + 55.f * float(y) / float(h) - 30.f * (x % 7 == 0), 0.f, 255.f));
            eng::Color4B s{uint8_t(c.r * shade / 255), uint8_t(c.g * shade / 255), uint8_t(c.b * shade / 255),
                           uint8_t(std::lround(cover * c.a))};
            img.setPixel(x, y, eng::Image::premultiply(s));
        }
    return img;
}

eng::Image background() {
    eng::Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, {uint8_t(x * 255 / kW), uint8_t(y * 255 / kH), uint8_t((x ^ y) & 0xff), 255});
    return img;
}

eng::Image particlePicture() {
    eng::Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(x + 0.5f - 8.f, y + 0.5f - 8.f) / 8.f;
            const float a = std::clamp(1.f - d, 0.f, 1.f);
            img.setPixel(x, y, eng::Image::premultiply({255, 220, 120, uint8_t(std::lround(a * a * 255))}));
        }
    return img;
}

// One quad of the frame, in design coordinates (y up, anchor at the centre).
struct Quad {
    int texture; // index into Frame::textures
    float x, y, scale, rotation;
    bool additive;
};

struct Frame {
    std::vector<eng::Texture::Ptr> textures; // 0 background, 1 popup, 2..3 sprites, 4 particle
    std::vector<Quad> quads;                 // drawn after the dimming layer
    uint8_t dim = 170;
};

Frame makeFrame() {
    Frame f;
    f.textures.push_back(eng::Texture::fromImage(background(), "bg"));
    f.textures.push_back(
        eng::Texture::fromImage(roundedPicture(900, 560, 40.f, {250, 240, 210, 255}), "popup"));
    f.textures.push_back(eng::Texture::fromImage(roundedPicture(120, 120, 60.f, {240, 80, 60, 255}), "ball"));
    f.textures.push_back(eng::Texture::fromImage(roundedPicture(120, 120, 24.f, {60, 160, 240, 255}), "box"));
    f.textures.push_back(eng::Texture::fromImage(particlePicture(), "spark"));
    std::mt19937 rng(20240611u);
    auto uni = [&rng](float lo, float hi) { return lo + (hi - lo) * float(rng() % 100000u) / 100000.f; };
    f.quads.push_back({1, 568.f, 320.f, 1.f, 0.f, false});
    for (int i = 0; i < 40; ++i)
        f.quads.push_back(
            {2 + i % 2, std::round(uni(60.f, 1076.f)), std::round(uni(60.f, 580.f)), 1.f, 0.f, false});
    for (int i = 0; i < 20; ++i)
        f.quads.push_back(
            {2 + i % 2, uni(60.f, 1076.f), uni(60.f, 580.f), uni(0.7f, 1.3f), uni(0.f, 360.f), false});
    for (int i = 0; i < 200; ++i)
        f.quads.push_back({4, uni(8.f, 1128.f), uni(8.f, 632.f), 1.f, uni(0.f, 360.f), true});
    return f;
}

// The frame as a scene: background sprite, colour layer, then the quads.
std::shared_ptr<eng::Scene> buildScene(const Frame& f) {
    auto scene = eng::Scene::create();
    auto bg = eng::Sprite::createWithTexture(f.textures[0]);
    bg->setPosition(kW * 0.5f, kH * 0.5f);
    scene->addChild(bg);
    scene->addChild(eng::ColorLayer::create({0, 0, 0, f.dim}));
    for (const Quad& q : f.quads) {
        auto s = eng::Sprite::createWithTexture(f.textures[size_t(q.texture)]);
        s->setPosition(q.x, q.y);
        s->setScale(q.scale);
        s->setRotation(q.rotation);
        if (q.additive) s->setBlendFunc(eng::BlendFunc::ADDITIVE);
        scene->addChild(s);
    }
    return scene;
}

double busyFrame() {
    const Frame f = makeFrame();
    eng::Director& d = eng::Director::create({float(kW), float(kH)}, {float(kW), float(kH)});
    d.runWithScene(buildScene(f));
    d.mainLoop(1.f / 60.f);
    eng::Image target(kW, kH);
    const double ms = bench::medianMs([&] { eng::drawScene(d, target); }, kRepetitions);
    eng::Director::destroy();
    return ms;
}

double memcpyFrame() {
    std::vector<uint8_t> a(size_t(kW) * kH * 4, 7), b(a.size());
    volatile uint8_t sink = 0;
    const double ms = bench::medianMs(
        [&] {
            std::memcpy(b.data(), a.data(), a.size());
            sink = sink + b[size_t(sink) % b.size()];
        },
        kRepetitions * 4);
    return ms;
}

#ifdef SD_HAVE_PIXMAN

// Our pixels are bytes r, g, b, a; pixman's a8r8g8b8 is the word 0xAARRGGBB.
std::vector<uint32_t> toPixman(const eng::Image& img) {
    std::vector<uint32_t> out(size_t(img.width()) * size_t(img.height()));
    const uint8_t* p = img.data();
    for (size_t i = 0; i < out.size(); ++i, p += 4)
        out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return out;
}

// The covered span of each row of a transformed quad: pixel centres whose
// texture point falls inside the picture, as our renderer draws it.
void coveredSpans(const pixman_transform_t& t, int w, int h, int x, int y, int bw, int bh,
                  std::vector<pixman_box32_t>& out) {
    const double A = pixman_fixed_to_double(t.matrix[0][0]), B = pixman_fixed_to_double(t.matrix[0][1]),
                 C = pixman_fixed_to_double(t.matrix[0][2]), D = pixman_fixed_to_double(t.matrix[1][0]),
                 E = pixman_fixed_to_double(t.matrix[1][1]), F = pixman_fixed_to_double(t.matrix[1][2]);
    // lo <= a * X + b < hi for the pixel centres X, narrowed into [x0, x1).
    auto narrow = [](double a, double b, double lo, double hi, double& x0, double& x1) {
        if (std::fabs(a) < 1e-12) {
            if (!(b >= lo && b < hi)) x1 = x0;
            return;
        }
        double p = (lo - b) / a, q = (hi - b) / a;
        if (p > q) std::swap(p, q);
        x0 = std::max(x0, p), x1 = std::min(x1, q);
    };
    for (int Y = y; Y < y + bh; ++Y) {
        const double yc = Y + 0.5;
        double x0 = x, x1 = x + bw;
        narrow(A, B * yc + C, 0, w, x0, x1);
        narrow(D, E * yc + F, 0, h, x0, x1);
        const int a = int(std::ceil(x0 - 0.5)), b = int(std::ceil(x1 - 0.5));
        if (a < b) out.push_back({a, Y, b, Y + 1});
    }
}

double pixmanFrame(bool sameCover) {
    const Frame f = makeFrame();
    std::vector<std::vector<uint32_t>> bits;
    std::vector<pixman_image_t*> images;
    for (const auto& t : f.textures) {
        bits.push_back(toPixman(t->image()));
        images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, t->width(), t->height(),
                                                  bits.back().data(), t->width() * 4));
    }
    std::vector<uint32_t> target(size_t(kW) * kH);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, target.data(), kW * 4);
    const pixman_color_t dimColor{0, 0, 0, uint16_t(f.dim * 257)};
    pixman_image_t* dim = pixman_image_create_solid_fill(&dimColor);

    // Per transformed quad: its inverse map (target pixel -> texture) and its
    // bounding box on the target, set up once as a renderer would per frame.
    struct Job {
        pixman_image_t* src;
        pixman_transform_t inverse;
        bool transformed;
        int x, y, w, h;
        pixman_op_t op;
    };
    std::vector<Job> jobs;
    for (const Quad& q : f.quads) {
        const auto& tex = f.textures[size_t(q.texture)];
        const double w = tex->width(), h = tex->height();
        Job j{images[size_t(q.texture)], {}, false, 0, 0, 0, 0, q.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER};
        // Target pixel (y down) of design point: (x, kH - y).
        const double cx = q.x, cy = kH - q.y;
        if (q.scale == 1.f && q.rotation == 0.f) {
            j.x = int(std::lround(cx - w / 2)), j.y = int(std::lround(cy - h / 2));
            j.w = int(w), j.h = int(h);
        } else {
            // Clockwise on screen is clockwise in y-down pixels too.
            const double r = q.rotation * M_PI / 180.0, c = std::cos(r), s = std::sin(r), k = 1.0 / q.scale;
            // texture = R(-r)/scale * (p - centre) + (w/2, h/2)
            const double A = c * k, B = s * k, D = -s * k, E = c * k;
            const double C = w / 2 - (A * cx + B * cy), F = h / 2 - (D * cx + E * cy);
            pixman_transform_t& t = j.inverse;
            pixman_transform_init_identity(&t);
            t.matrix[0][0] = pixman_double_to_fixed(A), t.matrix[0][1] = pixman_double_to_fixed(B);
            t.matrix[0][2] = pixman_double_to_fixed(C);
            t.matrix[1][0] = pixman_double_to_fixed(D), t.matrix[1][1] = pixman_double_to_fixed(E);
            t.matrix[1][2] = pixman_double_to_fixed(F);
            const double ext = (std::fabs(c) * w + std::fabs(s) * h) * q.scale / 2 + 1,
                         eyt = (std::fabs(s) * w + std::fabs(c) * h) * q.scale / 2 + 1;
            j.x = int(std::floor(cx - ext)), j.y = int(std::floor(cy - eyt));
            j.w = int(std::ceil(2 * ext)), j.h = int(std::ceil(2 * eyt));
            j.transformed = true;
        }
        jobs.push_back(j);
    }

    std::vector<pixman_box32_t> spans;
    auto draw = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, images[0], nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, dim, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const Job& j : jobs) {
            if (j.transformed) {
                pixman_image_set_transform(j.src, &j.inverse);
                pixman_image_set_filter(j.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                if (sameCover) {
                    // Only the pixels our renderer covers: a clip of one span per row.
                    spans.clear();
                    coveredSpans(j.inverse, pixman_image_get_width(j.src), pixman_image_get_height(j.src),
                                 j.x, j.y, j.w, j.h, spans);
                    pixman_region32_t region;
                    pixman_region32_init_rects(&region, spans.data(), int(spans.size()));
                    pixman_image_set_clip_region32(dst, &region);
                    pixman_image_composite32(j.op, j.src, nullptr, dst, j.x, j.y, 0, 0, j.x, j.y, j.w, j.h);
                    pixman_image_set_clip_region32(dst, nullptr);
                    pixman_region32_fini(&region);
                } else {
                    pixman_image_composite32(j.op, j.src, nullptr, dst, j.x, j.y, 0, 0, j.x, j.y, j.w, j.h);
                }
                pixman_image_set_transform(j.src, nullptr);
                pixman_image_set_filter(j.src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            } else {
                pixman_image_composite32(j.op, j.src, nullptr, dst, 0, 0, 0, 0, j.x, j.y, j.w, j.h);
            }
        }
    };
    const double ms = bench::medianMs(draw, kRepetitions);
    pixman_image_unref(dim);
    pixman_image_unref(dst);
    for (auto* i : images) pixman_image_unref(i);
    return ms;
}

const bench::Registrar pixmanFigure(
    "frame.busy.pixman.ms", [] { return pixmanFrame(false); }, 11);
// The whole bounding box of each turned quad costs pixman 1.7-2.2 times the
// pixels; this one composites the same covered pixels as ours.
const bench::Registrar pixmanSameFigure(
    "frame.busy.pixman.same.ms", [] { return pixmanFrame(true); }, 11);

#endif

// The same frame on the kernels of a machine without AVX2.
double busyFrameSse2() {
    const eng::raster::Level saved = eng::raster::kernelLevel();
    eng::raster::setKernelLevel(eng::raster::Level::Sse2);
    const double ms = busyFrame();
    eng::raster::setKernelLevel(saved);
    return ms;
}

const bench::Registrar busyFigure("frame.busy.ms", busyFrame, 10);
const bench::Registrar busySse2Figure("frame.busy.sse2.ms", busyFrameSse2, 13);
const bench::Registrar memcpyFigure("frame.memcpy.ms", memcpyFrame, 12);

} // namespace
