#include "engine/render/Renderer.hpp"

#include "engine/render/DrawList.hpp"

#include "engine/render/PixelOps.hpp"
#include "engine/render/RasterKernels.hpp"
#include "engine/render/TexelRuns.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

const BlendFunc BlendFunc::PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::One, BlendFactor::One};
const BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};

namespace {

using raster::Blender;
using raster::kChunk;
using raster::Mode;

// Chooses the kernel. Returns false when the draw cannot change the target.
bool makeBlender(const QuadStyle& style, bool opaqueSource, Blender& b) {
    const float op = style.opacity;
    const uint32_t op8 = op > 0.f ? uint32_t(std::lround(std::min(op, 1.f) * 255.f)) : 0u;
    b.m[0] = px::mul255(style.tint.r, op8);
    b.m[1] = px::mul255(style.tint.g, op8);
    b.m[2] = px::mul255(style.tint.b, op8);
    b.m[3] = op8;
    b.modulate = b.m[0] != 255 || b.m[1] != 255 || b.m[2] != 255 || b.m[3] != 255;
    b.fs = style.blend.src;
    b.fd = style.blend.dst;
    // A fully faded source adds nothing; it only matters when the target
    // factor alone changes the target (e.g. OneMinusDstAlpha).
    const bool dstKept = b.fd == BlendFactor::One || b.fd == BlendFactor::OneMinusSrcAlpha ||
                         b.fd == BlendFactor::OneMinusSrcColor;
    if (op8 == 0 && dstKept) return false;
    if (b.fs == BlendFactor::Zero && b.fd == BlendFactor::One) return false;
    if (style.blend == BlendFunc::PREMULTIPLIED)
        b.mode = opaqueSource && op8 == 255 ? Mode::Copy : Mode::Over;
    else if (style.blend == BlendFunc::ADDITIVE)
        b.mode = Mode::Add;
    else if (style.blend == BlendFunc::DISABLE)
        b.mode = Mode::Copy;
    else
        b.mode = Mode::Generic;
    return true;
}

// ---------------------------------------------------------------------------
// Geometry. A target pixel (X, Y) is covered when its centre (X + .5, Y + .5)
// maps into the half-open source box; edges are not antialiased.

struct IntRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // [x0, x1) x [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Target pixel centre -> source space: s = A*x + B*y + C, t = D*x + E*y + F.
struct Mapping {
    double A, B, C, D, E, F;
};

bool finite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Inverse of `m` in double precision (local space from target pixels).
bool inverseMapping(const Affine& m, Mapping& out) {
    if (!finite(m)) return false;
    const double a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 1e-12)) return false;
    out.A = d / det;
    out.B = -c / det;
    out.C = (c * ty - d * tx) / det;
    out.D = -b / det;
    out.E = a / det;
    out.F = (b * tx - a * ty) / det;
    return true;
}

// One side of the coverage test along a row: s(x) = a * x + b must fall in
// [lo, hi). The reciprocal is taken once per quad, not per row.
struct Constraint {
    double a, inv, lo, hi;
    Constraint(double a_, double lo_, double hi_)
        : a(a_), inv(std::fabs(a_) < 1e-12 ? 0.0 : 1.0 / a_), lo(lo_), hi(hi_) {}

    // Narrows [xlo, xhi) to the pixels whose centre passes, given b.
    [[gnu::always_inline]] void narrow(double b, int& xlo, int& xhi) const {
        if (inv == 0.0) {
            if (!(b >= lo && b < hi)) xhi = xlo;
            return;
        }
        const double xa = (lo - b) * inv, xb = (hi - b) * inv;
        double first, end;
        if (a > 0) {
            first = std::ceil(xa - 0.5);
            end = std::ceil(xb - 0.5);
        } else {
            first = std::floor(xb - 0.5) + 1;
            end = std::floor(xa - 0.5) + 1;
        }
        if (first > xlo) xlo = first >= xhi ? xhi : int(first);
        if (end < xhi) xhi = end <= xlo ? xlo : int(end);
    }
};

// Rows [y0, y1) that the box [s0, s1) x [t0, t1) of local space, mapped by
// `m`, can touch (bounding box of its corners, inside `clip`).
void rowRange(const Affine& m, double s0, double s1, double t0, double t1, const IntRect& clip, int& y0,
              int& y1, int& x0, int& x1) {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    const double xs[2] = {s0, s1}, ys[2] = {t0, t1};
    for (double lx : xs)
        for (double ly : ys) {
            double X = double(m.a) * lx + double(m.c) * ly + m.tx;
            double Y = double(m.b) * lx + double(m.d) * ly + m.ty;
            minX = std::min(minX, X), maxX = std::max(maxX, X);
            minY = std::min(minY, Y), maxY = std::max(maxY, Y);
        }
    auto lo = [](double v, int a, int b) { return v <= a ? a : (v >= b ? b : int(std::ceil(v - 0.5))); };
    y0 = lo(minY, clip.y0, clip.y1);
    y1 = lo(maxY + 1.0, clip.y0, clip.y1); // +1 keeps a row whose centre sits on the edge
    x0 = lo(minX, clip.x0, clip.x1);
    x1 = lo(maxX + 1.0, clip.x0, clip.x1);
}

inline int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// 16.16 fixed point, kept in 64 bits so that the step past the end of a
// span cannot overflow under extreme scales.
inline int64_t toFixed(double v) {
    // llround without the library call: truncate, then carry a half away from zero.
    const double x = std::clamp(v * 65536.0, -1e15, 1e15);
    const int64_t t = int64_t(x);
    const double f = x - double(t);
    return t + (f >= 0.5) - (f <= -0.5);
}

// Narrows the samples [i0, i1) of a span (u, v stepping by du, dv) to those
// that may read a non-empty texel; false when none can. Bilinear samples read
// columns x and x + 1 for x = u >> 16 (clamped into the source), nearest ones
// column x; rows likewise. `invDu` is 1 / du, taken once a quad.
[[gnu::always_inline]] inline bool nonEmptySamples(const TexelRuns& runs, const raster::Source& s, int64_t u,
                                                   int64_t v, int64_t du, int64_t dv, double invDu,
                                                   bool bilinear, int& i0, int& i1) {
    const int reach = bilinear ? 1 : 0;
    const int64_t vEnd = v + dv * (i1 - 1);
    const int64_t ya = std::clamp<int64_t>(std::min(v, vEnd) >> 16, s.cy0, s.cy1);
    const int64_t yb = std::clamp<int64_t>((std::max(v, vEnd) >> 16) + reach, s.cy0, s.cy1);
    int first, last;
    if (!runs.extent(int(ya), int(yb), first, last)) return false;
    // Samples clamped onto an edge column read it, so an edge bound stays open.
    const bool openLeft = first == s.cx0, openRight = last == s.cx1;
    if (openLeft && openRight) return true;
    // Wanted: L <= u + i * du <= H, so that first - reach <= x <= last.
    const int64_t L = int64_t(first - reach) * 65536, H = int64_t(last) * 65536 + 65535;
    auto inside = [&](int64_t i) {
        const int64_t at = u + i * du;
        return (openLeft || at >= L) && (openRight || at <= H);
    };
    int lo = i0, hi = i1 - 1;
    if (du == 0) return inside(0);
    // The ends of the run of samples inside, estimated in floating point and
    // then settled exactly (at most a step or two).
    const double inv = invDu;
    const double enter = double((du > 0 ? L : H) - u) * inv, leave = double((du > 0 ? H : L) - u) * inv;
    if (du > 0 ? !openLeft : !openRight) lo = int(std::clamp(std::ceil(enter), double(lo), double(hi + 1)));
    if (du > 0 ? !openRight : !openLeft) hi = int(std::clamp(std::floor(leave), double(lo - 1), double(hi)));
    while (lo > i0 && inside(lo - 1)) --lo;
    while (lo <= hi && !inside(lo)) ++lo;
    while (hi < i1 - 1 && hi >= lo && inside(hi + 1)) ++hi;
    while (hi >= lo && !inside(hi)) --hi;
    if (lo > hi) return false;
    i0 = lo, i1 = hi + 1;
    return true;
}

inline bool near(double v, double want, double eps) {
    return std::fabs(v - want) < eps;
}
inline double fracPart(double v) {
    return v - std::floor(v);
}

} // namespace

void SampleCache::noteFrame(const Key& key) {
    if (m_seen && key == m_key) {
        m_still = true;
        return;
    }
    // Moved since the last frame: it may well move again, so keep nothing yet.
    m_key = key;
    m_seen = true;
    m_still = m_filled = false;
    m_rows.clear();
    m_texels.clear();
}

PixelBox PixelBox::intersection(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

PixelBox PixelBox::united(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Renderer::Renderer(Image& target) : m_target(target), m_base{0, 0, target.width(), target.height()} {}

Renderer::Renderer(Image& target, DrawList& list) : Renderer(target) {
    m_list = &list;
}

void Renderer::setBaseClip(const PixelBox& box) {
    const PixelBox b = box.intersection({0, 0, m_target.width(), m_target.height()});
    m_base[0] = b.x0, m_base[1] = b.y0, m_base[2] = b.x1, m_base[3] = b.y1;
}

void Renderer::clear(Color4B premultiplied) {
    if (m_list) {
        m_list->clearColor = premultiplied;
        return;
    }
    if (m_base[0] == 0 && m_base[1] == 0 && m_base[2] == m_target.width() && m_base[3] == m_target.height()) {
        m_target.fill(premultiplied);
        return;
    }
    const uint32_t c = px::pack(premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a);
    for (int y = m_base[1]; y < m_base[3]; ++y) {
        uint8_t* row = m_target.data() + (size_t(y) * size_t(m_target.width()) + size_t(m_base[0])) * 4;
        for (int x = m_base[0]; x < m_base[2]; ++x, row += 4) px::store(row, c);
    }
}

void Renderer::pushClip(const Rect& r) {
    if (m_list) {
        DrawCommand& cmd = m_list->commands.emplace_back();
        cmd.kind = DrawCommand::Kind::PushClip;
        cmd.rect = r;
    }
    Rect c = r;
    if (!m_clips.empty()) {
        const Rect& top = m_clips.back();
        const float x0 = std::max(c.getMinX(), top.getMinX()), y0 = std::max(c.getMinY(), top.getMinY());
        const float x1 = std::min(c.getMaxX(), top.getMaxX()), y1 = std::min(c.getMaxY(), top.getMaxY());
        c = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(c);
}

void Renderer::popClip() {
    if (m_list) m_list->commands.emplace_back().kind = DrawCommand::Kind::PopClip;
    if (!m_clips.empty()) m_clips.pop_back();
}

void Renderer::replay(const DrawCommand& c) {
    switch (c.kind) {
    case DrawCommand::Kind::Texture:
        if (c.texture) {
            m_replaying = true;
            drawTexture(*c.texture, c.rect, c.toTarget, c.style, c.samples);
            m_replaying = false;
        }
        break;
    case DrawCommand::Kind::Fill:
        fillRect(c.rect, c.toTarget, c.color, c.style);
        break;
    case DrawCommand::Kind::PushClip:
        pushClip(c.rect);
        break;
    case DrawCommand::Kind::PopClip:
        popClip();
        break;
    }
}

namespace {

IntRect clipRect(const Image& target, const std::vector<Rect>& clips, const int* base) {
    IntRect r{base[0], base[1], base[2], base[3]};
    if (clips.empty()) return r;
    const Rect& c = clips.back();
    auto edge = [](float v, int lo, int hi) {
        if (!(v > lo)) return lo; // NaN lands here too
        if (v >= hi) return hi;
        return int(std::ceil(double(v) - 0.5));
    };
    r.x0 = std::max(r.x0, edge(c.getMinX(), 0, target.width()));
    r.x1 = std::min(r.x1, edge(c.getMaxX(), 0, target.width()));
    r.y0 = std::max(r.y0, edge(c.getMinY(), 0, target.height()));
    r.y1 = std::min(r.y1, edge(c.getMaxY(), 0, target.height()));
    return r;
}

// A float's bits as a key word. memcpy, not std::bit_cast: the browser
// build's library lacks it.
uint32_t floatWord(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// The words of a recorded call's key.
struct KeyWriter {
    DrawCommand::Key& key;
    size_t at = 0;
    void word(uint32_t w) { key[at++] = w; }
    void real(float f) { word(floatWord(f)); }
    void rect(const Rect& r) { real(r.origin.x), real(r.origin.y), real(r.size.width), real(r.size.height); }
    void affine(const Affine& m) { real(m.a), real(m.b), real(m.c), real(m.d), real(m.tx), real(m.ty); }
    void style(const QuadStyle& s) {
        word(uint32_t(s.tint.r) | uint32_t(s.tint.g) << 8 | uint32_t(s.tint.b) << 16);
        real(s.opacity);
        word(uint32_t(s.blend.src) | uint32_t(s.blend.dst) << 8 | uint32_t(s.filter) << 16);
    }
    void box(const IntRect& r) {
        word(uint32_t(r.x0)), word(uint32_t(r.y0)), word(uint32_t(r.x1)), word(uint32_t(r.y1));
    }
};

uint64_t hashKey(const DrawCommand::Key& key) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t w : key) h = (h ^ w) * 0x100000001b3ull;
    return h ^ (h >> 29);
}

// Rows [y0, y1) whose centre maps into [lo, hi) along a row-constant axis
// (t = E * yc + F), tested exactly as the drawing loops test them.
bool coveredRows(double E, double F, double lo, double hi, int y0, int y1, int& first, int& end) {
    first = -1, end = -1;
    for (int Y = y0; Y < y1; ++Y) {
        const double b = E * (Y + 0.5) + F;
        const bool in = b >= lo && b < hi;
        if (in && first < 0) first = Y;
        if (!in && first >= 0 && end < 0) end = Y;
        if (in && end >= 0) return false; // not one run of rows
    }
    if (first < 0) return false;
    if (end < 0) end = y1;
    return true;
}

// An unscaled, unrotated picture lands on whole pixels, so it is copied
// rather than resampled (a scroll at fractional speeds stays a copy).
Affine snapToPixels(const Affine& m) {
    const bool unit = near(std::fabs(double(m.a)), 1, 1e-6) && near(m.b, 0, 1e-6) && near(m.c, 0, 1e-6) &&
                      near(std::fabs(double(m.d)), 1, 1e-6);
    if (!unit || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return m;
    Affine s = m;
    s.tx = float(std::floor(double(m.tx) + 0.5));
    s.ty = float(std::floor(double(m.ty) + 0.5));
    return s;
}

} // namespace

void Renderer::drawTexture(const Texture& texture, const Rect& src, const Affine& given,
                           const QuadStyle& style, SampleCache* samples) {
    const Affine toTarget = snapToPixels(given);
    const Image& img = texture.image();
    if (img.empty() || m_target.empty()) return;
    // The part of `src` that lies on the texture (a bad atlas rect may stick out).
    const double u0 = std::max<double>(src.getMinX(), 0.0), u1 = std::min<double>(src.getMaxX(), img.width());
    const double v0 = std::max<double>(src.getMinY(), 0.0),
                 v1 = std::min<double>(src.getMaxY(), img.height());
    if (!(u1 > u0 && v1 > v0)) return;

    Blender bl;
    if (!makeBlender(style, texture.isOpaque(), bl)) return;
    Mapping local;
    if (!inverseMapping(toTarget, local)) return;
    // Texture space: u = src.x + lx, v = src.y + src.h - ly (local space is y-up).
    const double sx = src.getMinX(), sTop = double(src.getMinY()) + src.size.height;
    const Mapping mp{local.A, local.B, sx + local.C, -local.D, -local.E, sTop - local.F};

    const IntRect clip = clipRect(m_target, m_clips, m_base);
    if (clip.empty()) return;
    int y0, y1, bx0, bx1;
    rowRange(toTarget, u0 - sx, u1 - sx, sTop - v1, sTop - v0, clip, y0, y1, bx0, bx1);
    if (y0 >= y1 || bx0 >= bx1) return;

    raster::Source s{img.data(), img.width(), size_t(img.width()) * size_t(img.height()), 0, 0, 0, 0};
    s.cx0 = int(std::floor(u0));
    s.cx1 = std::min(int(std::ceil(u1)) - 1, img.width() - 1);
    s.cy0 = int(std::floor(v0));
    s.cy1 = std::min(int(std::ceil(v1)) - 1, img.height() - 1);

    // Unscaled and axis-aligned with texel centres on pixel centres: plain row
    // copies (mirrored when flipped), the same pixels either filter would give.
    const double uc = mp.A * 0.5 + mp.B * 0.5 + mp.C, vc = mp.D * 0.5 + mp.E * 0.5 + mp.F;
    const bool unitAxes = (near(mp.A, 1, 1e-6) || near(mp.A, -1, 1e-6)) && near(mp.B, 0, 1e-6) &&
                          near(mp.D, 0, 1e-6) && (near(mp.E, 1, 1e-6) || near(mp.E, -1, 1e-6));
    const bool blit = unitAxes && near(fracPart(uc), 0.5, 1e-3) && near(fracPart(vc), 0.5, 1e-3);
    const bool bilinear = style.filter == Filter::Bilinear;
    // Bilinear: half a texel back to texel centres, plus rounding to the
    // 8-bit weights so that a sample a hair off a texel centre copies it.
    const double shift = bilinear ? -0.5 + 1.0 / 512.0 : 0.0;
    const int64_t du = toFixed(mp.A), dv = toFixed(mp.D);
    const double invDu = du != 0 ? 1.0 / double(du) : 0.0;
    const Constraint cu(mp.A, u0, u1), cv(mp.D, v0, v1);

    // Kept samples: a draw counts towards "still" once a frame, when it is
    // recorded or drawn straight; replays of a recorded frame only use them.
    const bool overOrAdd = bl.mode == Mode::Over || bl.mode == Mode::Add;
    const bool keepable = samples && !blit && overOrAdd;
    SampleCache::Key sampleKey{};
    if (keepable) {
        const uint64_t version = texture.version();
        size_t w = 0;
        auto word = [&](uint32_t x) { sampleKey[w++] = x; };
        auto real = [&](float f) { word(floatWord(f)); };
        word(uint32_t(version)), word(uint32_t(version >> 32));
        real(src.origin.x), real(src.origin.y), real(src.size.width), real(src.size.height);
        real(toTarget.a), real(toTarget.b), real(toTarget.c), real(toTarget.d), real(toTarget.tx),
            real(toTarget.ty);
        word(uint32_t(style.filter)), word(uint32_t(m_target.width())), word(uint32_t(m_target.height()));
        if (!m_replaying) samples->noteFrame(sampleKey);
    }

    if (m_list) {
        DrawCommand& cmd = m_list->commands.emplace_back();
        cmd.kind = DrawCommand::Kind::Texture;
        KeyWriter k{cmd.key};
        k.word(uint32_t(cmd.kind));
        k.word(uint32_t(texture.version())), k.word(uint32_t(texture.version() >> 32));
        k.rect(src), k.affine(toTarget), k.style(style), k.box(clip);
        cmd.hash = hashKey(cmd.key);
        cmd.bounds = {bx0, y0, bx1, y1};
        cmd.texture = &texture;
        cmd.samples = samples;
        cmd.rect = src;
        cmd.toTarget = toTarget;
        cmd.style = style;
        // A copy along the axes sets every pixel of its box, whatever was there.
        int first, end;
        if (bl.mode == Mode::Copy && mp.B == 0 && mp.D == 0 &&
            coveredRows(mp.E, mp.F, v0, v1, y0, y1, first, end)) {
            int xlo = bx0, xhi = bx1;
            cu.narrow(mp.C, xlo, xhi);
            if (blit && mp.A > 0 && xlo < xhi) {
                // The same end guards as the row copy below.
                int tx = int(std::floor(mp.A * (xlo + 0.5) + mp.C));
                if (tx < s.cx0) xlo += s.cx0 - tx, tx = s.cx0;
                xhi = std::min(xhi, xlo + s.cx1 - tx + 1);
            }
            if (xlo < xhi) cmd.cover = {xlo, first, xhi, end};
        }
        return;
    }

    uint32_t buf[kChunk + raster::kChunkSlack];
    const auto* bufBytes = reinterpret_cast<const uint8_t*>(buf);
    uint8_t* const base = m_target.data();
    const size_t stride = size_t(m_target.width()) * 4;

    // Where the source is empty, Over and Add change nothing: skip those samples.
    const bool skipEmpty = !blit && overOrAdd && raster::skipEmptyTexels() && !texture.isOpaque();
    const TexelRuns* runs = skipEmpty ? &texture.texelRuns(s.cx0, s.cx1, s.cy0, s.cy1) : nullptr;

    // The covered pixels of row Y, narrowed from [xlo, xhi).
    auto coveredSpan = [&](int Y, int& xlo, int& xhi) {
        const double yc = Y + 0.5;
        cu.narrow(mp.B * yc + mp.C, xlo, xhi);
        cv.narrow(mp.E * yc + mp.F, xlo, xhi);
        return xlo < xhi;
    };
    // The samples of row Y over [xlo, xhi), a chunk at a time into `buf`:
    // take(x, n) gets those of pixels x .. x + n - 1. Chunks start from fixed
    // columns of the target, so a pixel samples the same texels however much
    // of its row is drawn (partial redraws match full ones bit for bit).
    // `onto`, when given, is the target row: samples the kernels can blend as
    // they go skip `take`.
    auto sampleRow = [&](int Y, int xlo, int xhi, auto&& take, uint8_t* onto = nullptr) {
        const double yc = Y + 0.5;
        for (int x = xlo; x < xhi;) {
            const int anchor = x - x % kChunk, end = std::min(xhi, anchor + kChunk), c = end - x;
            const double xa = anchor + 0.5;
            const int64_t u = toFixed(mp.A * xa + mp.B * yc + mp.C + shift) + du * (x - anchor);
            const int64_t v = toFixed(mp.D * xa + mp.E * yc + mp.F + shift) + dv * (x - anchor);
            const int at = x;
            x = end;
            int i0 = 0, i1 = c;
            if (runs && !nonEmptySamples(*runs, s, u, v, du, dv, invDu, bilinear, i0, i1)) continue;
            if (onto && bilinear &&
                raster::blendBilinear(onto + 4 * size_t(at + i0), i1 - i0, u + du * i0, v + dv * i0, du, dv,
                                      s, bl))
                continue;
            if (bilinear)
                raster::fetchBilinear(buf, i1 - i0, u + du * i0, v + dv * i0, du, dv, s);
            else
                raster::fetchNearest(buf, i1 - i0, u + du * i0, v + dv * i0, du, dv, s);
            take(at + i0, i1 - i0);
        }
    };

    if (keepable && samples->m_still && sampleKey == samples->m_key) {
        SampleCache& sc = *samples;
        if (!sc.m_filled) {
            // The whole quad on the whole target, whatever the clip now.
            const IntRect whole{0, 0, m_target.width(), m_target.height()};
            int fy0, fy1, fx0, fx1;
            rowRange(toTarget, u0 - sx, u1 - sx, sTop - v1, sTop - v0, whole, fy0, fy1, fx0, fx1);
            sc.m_y0 = fy0;
            sc.m_rows.assign(size_t(std::max(0, fy1 - fy0)), SampleCache::Row{});
            std::vector<uint32_t> line;
            for (int Y = fy0; Y < fy1; ++Y) {
                int xlo = fx0, xhi = fx1;
                if (!coveredSpan(Y, xlo, xhi)) continue;
                line.assign(size_t(xhi - xlo), 0u);
                sampleRow(Y, xlo, xhi,
                          [&](int x, int n) { std::memcpy(line.data() + (x - xlo), buf, size_t(n) * 4); });
                // Empty samples change nothing under Over and Add: keep the rest.
                int a = 0, b = xhi - xlo;
                while (a < b && line[size_t(a)] == 0) ++a;
                while (b > a && line[size_t(b - 1)] == 0) --b;
                if (a == b) continue;
                sc.m_rows[size_t(Y - fy0)] = {xlo + a, b - a, uint32_t(sc.m_texels.size())};
                sc.m_texels.insert(sc.m_texels.end(), line.begin() + a, line.begin() + b);
            }
            sc.m_filled = true;
        }
        const int ya = std::max(y0, sc.m_y0), yb = std::min(y1, sc.m_y0 + int(sc.m_rows.size()));
        for (int Y = ya; Y < yb; ++Y) {
            const SampleCache::Row& row = sc.m_rows[size_t(Y - sc.m_y0)];
            const int a = std::max(row.x0, bx0), b = std::min(row.x0 + row.n, bx1);
            if (a < b)
                raster::blendSpan(
                    base + size_t(Y) * stride + size_t(a) * 4,
                    reinterpret_cast<const uint8_t*>(sc.m_texels.data() + row.at + (a - row.x0)), b - a, bl);
        }
        return;
    }

    for (int Y = y0; Y < y1; ++Y) {
        int xlo = bx0, xhi = bx1;
        if (!coveredSpan(Y, xlo, xhi)) continue;
        uint8_t* dst = base + size_t(Y) * stride + size_t(xlo) * 4;

        if (blit) {
            const double yc = Y + 0.5;
            const double us = mp.A * (xlo + 0.5) + mp.B * yc + mp.C;
            const double vs = mp.D * (xlo + 0.5) + mp.E * yc + mp.F;
            int n = xhi - xlo;
            const uint8_t* row = s.texel(0, clampi(int(std::floor(vs)), s.cy0, s.cy1));
            int tx = int(std::floor(us));
            if (mp.A > 0) {
                // The span comes from the same bounds as the texels; the
                // guard only catches rounding at the ends.
                if (tx < s.cx0) dst += 4 * size_t(s.cx0 - tx), n -= s.cx0 - tx, tx = s.cx0;
                n = std::min(n, s.cx1 - tx + 1);
                if (n > 0) raster::blendSpan(dst, row + 4 * size_t(tx), n, bl);
                continue;
            }
            for (int done = 0; done < n;) {
                const int c = std::min(kChunk, n - done);
                for (int i = 0; i < c; ++i)
                    buf[i] = px::load(row + 4 * size_t(clampi(tx - done - i, s.cx0, s.cx1)));
                raster::blendSpan(dst + 4 * size_t(done), bufBytes, c, bl);
                done += c;
            }
            continue;
        }
        sampleRow(
            Y, xlo, xhi, [&](int x, int n) { raster::blendSpan(dst + 4 * size_t(x - xlo), bufBytes, n, bl); },
            base + size_t(Y) * stride);
    }
}

void Renderer::fillRect(const Rect& r, const Affine& toTarget, Color4B straight, const QuadStyle& style) {
    if (m_target.empty() || !(r.size.width > 0.f) || !(r.size.height > 0.f)) return;
    Blender bl;
    if (!makeBlender(style, false, bl)) return;
    uint32_t s = px::premultiply(px::pack(straight.r, straight.g, straight.b, straight.a));
    if (bl.modulate) s = raster::modulate(s, bl);
    bl.modulate = false;
    if (bl.mode == Mode::Over && (s >> 24) == 255) bl.mode = Mode::Copy;

    Mapping mp;
    if (!inverseMapping(toTarget, mp)) return;
    const IntRect clip = clipRect(m_target, m_clips, m_base);
    if (clip.empty()) return;
    const double s0 = r.getMinX(), s1 = r.getMaxX(), t0 = r.getMinY(), t1 = r.getMaxY();
    int y0, y1, bx0, bx1;
    rowRange(toTarget, s0, s1, t0, t1, clip, y0, y1, bx0, bx1);
    const Constraint cs(mp.A, s0, s1), ct(mp.D, t0, t1);
    if (m_list) {
        if (y0 >= y1 || bx0 >= bx1) return;
        DrawCommand& cmd = m_list->commands.emplace_back();
        cmd.kind = DrawCommand::Kind::Fill;
        KeyWriter k{cmd.key};
        k.word(uint32_t(cmd.kind));
        k.word(uint32_t(straight.r) | uint32_t(straight.g) << 8 | uint32_t(straight.b) << 16 |
               uint32_t(straight.a) << 24);
        k.rect(r), k.affine(toTarget), k.style(style), k.box(clip);
        cmd.hash = hashKey(cmd.key);
        cmd.bounds = {bx0, y0, bx1, y1};
        cmd.rect = r;
        cmd.toTarget = toTarget;
        cmd.style = style;
        cmd.color = straight;
        int first, end;
        if (bl.mode == Mode::Copy && mp.B == 0 && mp.D == 0 &&
            coveredRows(mp.E, mp.F, t0, t1, y0, y1, first, end)) {
            int xlo = bx0, xhi = bx1;
            cs.narrow(mp.C, xlo, xhi);
            if (xlo < xhi) cmd.cover = {xlo, first, xhi, end};
        }
        return;
    }
    uint8_t* const base = m_target.data();
    const size_t stride = size_t(m_target.width()) * 4;
    for (int Y = y0; Y < y1; ++Y) {
        const double yc = Y + 0.5;
        int xlo = bx0, xhi = bx1;
        cs.narrow(mp.B * yc + mp.C, xlo, xhi);
        ct.narrow(mp.E * yc + mp.F, xlo, xhi);
        if (xlo < xhi) raster::blendConst(base + size_t(Y) * stride + size_t(xlo) * 4, s, xhi - xlo, bl);
    }
}

} // namespace eng
