/*
 * Software vector drawing on a float RGBA image with premultiplied alpha. Path flattens curves
 * into points as they are added, so filling deals only with straight edges. A fill or stroke maps
 * those points through the current transform, rasterize() turns them into per-pixel coverage, and
 * composite() multiplies in the clip mask and blends the paint over the image. Transform and clip
 * are state shared by the path drawing calls, and save() and restore() have to be paired to undo
 * changes to them. Image and mask blits ignore the transform and use only the clip. toRGBA8()
 * finally divides the alpha out again for savePng().
 */
#include "tools/assetkit/Raster.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {
constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// One segment per 4 units plus 6, held to 6..96: a length of 40 gives 16. Lengths are in path
// units, so a later enlargement does not add segments.
int curveSteps(float len) {
    int n = int(len / 4.f) + 6;
    return std::clamp(n, 6, 96);
}

int circleSteps(float r) {
    return std::clamp(int(r * 1.1f) + 14, 16, 256);
}

// Shoelace sum over the outline, with the last point joined to the first. The unit square (0,0),
// (1,0), (1,1), (0,1) gives +1, so positive means clockwise on a y-down canvas.
float signedArea(const std::vector<Pt>& p) {
    double s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(s * 0.5);
}
} // namespace

// ---- Color -------------------------------------------------------------

Color Color::rgb(int r, int g, int b, int a) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// Takes six or eight hex digits with an optional '#'; ff8000 becomes 255, 128, 0 with alpha 255. A
// wrong length or an unreadable pair gives magenta instead of an error.
Color Color::hex(const std::string& s) {
    std::string h = s;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return rgb(255, 0, 255);
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < h.size() / 2; ++i) {
        unsigned x = 0;
        if (std::sscanf(h.substr(i * 2, 2).c_str(), "%2x", &x) != 1) return rgb(255, 0, 255);
        v[i] = x;
    }
    return rgb(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

Color Color::mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// ---- Affine ------------------------------------------------------------

Affine Affine::then(const Affine& o) const {
    // The result applies this map first and o second: translate(10, 0).then(scale(2, 2)) sends the
    // origin to (20, 0), the reverse order to (10, 0).
    Affine m;
    m.a = o.a * a + o.c * b;
    m.b = o.b * a + o.d * b;
    m.c = o.a * c + o.c * d;
    m.d = o.b * c + o.d * d;
    m.tx = o.a * tx + o.c * ty + o.tx;
    m.ty = o.b * tx + o.d * ty + o.ty;
    return m;
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A flattened map has no inverse; the default Affine is returned instead of dividing by almost
    // zero.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.f / det;
    Affine m;
    m.a = d * id;
    m.b = -b * id;
    m.c = -c * id;
    m.d = a * id;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

// One factor for stroke widths and gradient radii, which cannot stretch per axis: scale(2, 4)
// gives 3, so a width of 4 is drawn 12 pixels wide.
float Affine::meanScale() const {
    float sx = std::sqrt(a * a + b * b);
    float sy = std::sqrt(c * c + d * d);
    return 0.5f * (sx + sy);
}

Affine Affine::rotate(float deg) {
    float r = deg * kPi / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// ---- Path --------------------------------------------------------------

Path::Contour& Path::cur() {
    // Drawing after close() or without a moveTo() opens a new contour here, so a closed one is not
    // extended.
    if (m_contours.empty() || m_contours.back().closed) m_contours.push_back({});
    return m_contours.back();
}

// An open contour holding at most one point is reused, so repeated moves leave no stray single
// points behind for stroke() to draw as dots.
Path& Path::moveTo(float x, float y) {
    if (!m_contours.empty() && !m_contours.back().closed && m_contours.back().pts.size() <= 1)
        m_contours.back().pts.clear();
    else
        m_contours.push_back({});
    m_contours.back().pts.push_back({x, y});
    return *this;
}

Path& Path::lineTo(float x, float y) {
    cur().pts.push_back({x, y});
    return *this;
}

// Samples the curve into segments, counted from the control polygon, which is at least as long as
// the curve. From (0, 0) with control (20, 0) and end (20, 20) the length of 40 gives 16 segments,
// passing (15, 5) at t = 0.5. In an empty contour the control point stands in as the start.
Path& Path::quadTo(float cx, float cy, float x, float y) {
    Contour& c = cur();
    Pt p0 = c.pts.empty() ? Pt{cx, cy} : c.pts.back();
    float len = std::hypot(cx - p0.x, cy - p0.y) + std::hypot(x - cx, y - cy);
    int n = curveSteps(len);
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        c.pts.push_back(
            {u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
    }
    return *this;
}

Path& Path::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    Contour& c = cur();
    Pt p0 = c.pts.empty() ? Pt{c1x, c1y} : c.pts.back();
    float len =
        std::hypot(c1x - p0.x, c1y - p0.y) + std::hypot(c2x - c1x, c2y - c1y) + std::hypot(x - c2x, y - c2y);
    int n = curveSteps(len);
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        c.pts.push_back({b0 * p0.x + b1 * c1x + b2 * c2x + b3 * x, b0 * p0.y + b1 * c1y + b2 * c2y + b3 * y});
    }
    return *this;
}

// Adds no point: filling joins last to first anyway, but a stroke draws that final segment only
// when closed is set.
Path& Path::close() {
    if (!m_contours.empty()) m_contours.back().closed = true;
    return *this;
}

// Copies the contours in, closed. asHoles toggles the flag instead of setting it, so a hole inside
// the added shape becomes solid.
Path& Path::add(const Path& p, bool asHoles) {
    for (Contour c : p.m_contours) {
        if (asHoles) c.hole = !c.hole;
        c.closed = true;
        m_contours.push_back(std::move(c));
    }
    return *this;
}

Path Path::transformed(const Affine& m) const {
    Path out = *this;
    for (auto& c : out.m_contours)
        for (auto& p : c.pts) p = m.apply(p);
    return out;
}

void Path::bounds(float& x0, float& y0, float& x1, float& y1) const {
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (const auto& c : m_contours)
        for (const auto& p : c.pts) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
}

Path Path::rect(float x, float y, float w, float h) {
    Path p;
    p.moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).close();
    return p;
}

Path Path::roundRect(float x, float y, float w, float h, float r) {
    // The radius is capped at half the shorter side: a 100 x 20 box asked for 50 gets 10 and
    // becomes a pill.
    r = std::max(0.f, std::min(r, std::min(w, h) * 0.5f));
    if (r <= 0.01f) return rect(x, y, w, h);
    Path p;
    int n = std::max(4, circleSteps(r) / 4);
    auto corner = [&](float cx, float cy, float a0) {
        for (int i = 0; i <= n; ++i) {
            float a = (a0 + 90.f * i / n) * kPi / 180.f;
            p.lineTo(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    };
    p.moveTo(x + w - r, y);
    corner(x + w - r, y + r, -90);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, 90);
    corner(x + r, y + r, 180);
    p.close();
    return p;
}

Path Path::ellipse(float cx, float cy, float rx, float ry, float rotDeg) {
    Path p;
    int n = circleSteps(std::max(rx, ry));
    float rr = rotDeg * kPi / 180.f, cs = std::cos(rr), sn = std::sin(rr);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        float ex = rx * std::cos(a), ey = ry * std::sin(a);
        float x = cx + ex * cs - ey * sn, y = cy + ex * sn + ey * cs;
        if (i == 0)
            p.moveTo(x, y);
        else
            p.lineTo(x, y);
    }
    p.close();
    return p;
}

Path Path::circle(float cx, float cy, float r) {
    return ellipse(cx, cy, r, r);
}

Path Path::polygon(const std::vector<Pt>& pts) {
    Path p;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            p.moveTo(pts[i].x, pts[i].y);
        else
            p.lineTo(pts[i].x, pts[i].y);
    }
    p.close();
    return p;
}

Path Path::star(float cx, float cy, float rOut, float rIn, int points, float rotDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 puts the first outer tip straight up; 5 points make 10 vertices 36 degrees
        // apart, alternating rOut and rIn.
        float a = (rotDeg - 90.f) * kPi / 180.f + kPi * i / points;
        float r = (i % 2 == 0) ? rOut : rIn;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(pts);
}

// Two half circles, each turned away from the other end; the straight sides come from joining
// them. With both ends equal atan2 gives 0 and the result is a full circle.
Path Path::capsule(float x0, float y0, float x1, float y1, float width) {
    float r = width * 0.5f;
    float ang = std::atan2(y1 - y0, x1 - x0);
    int n = std::max(6, circleSteps(r) / 2);
    Path p;
    for (int i = 0; i <= n; ++i) {
        float a = ang + kPi * 0.5f + kPi * i / n;
        float x = x0 + r * std::cos(a), y = y0 + r * std::sin(a);
        if (i == 0)
            p.moveTo(x, y);
        else
            p.lineTo(x, y);
    }
    for (int i = 0; i <= n; ++i) {
        float a = ang - kPi * 0.5f + kPi * i / n;
        p.lineTo(x1 + r * std::cos(a), y1 + r * std::sin(a));
    }
    p.close();
    return p;
}

Path Path::arcBand(float cx, float cy, float r0, float r1, float a0, float a1) {
    Path p;
    int n = std::max(4, int(circleSteps(r1) * std::fabs(a1 - a0) / 360.f) + 2);
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * i / n) * kPi / 180.f;
        float x = cx + r1 * std::cos(a), y = cy + r1 * std::sin(a);
        if (i == 0)
            p.moveTo(x, y);
        else
            p.lineTo(x, y);
    }
    // The inner edge runs backwards so that the outline goes round the band without crossing
    // itself.
    for (int i = n; i >= 0; --i) {
        float a = (a0 + (a1 - a0) * i / n) * kPi / 180.f;
        p.lineTo(cx + r0 * std::cos(a), cy + r0 * std::sin(a));
    }
    p.close();
    return p;
}

Path Path::smooth(const std::vector<Pt>& pts) {
    Path p;
    size_t n = pts.size();
    if (n < 3) return polygon(pts);
    p.moveTo(pts[0].x, pts[0].y);
    for (size_t i = 0; i < n; ++i) {
        const Pt& p0 = pts[(i + n - 1) % n];
        const Pt& p1 = pts[i];
        const Pt& p2 = pts[(i + 1) % n];
        const Pt& p3 = pts[(i + 2) % n];
        // Catmull-Rom tangents written as Bezier control points, a sixth of the distance between
        // the neighbours. With p0 (0, 0), p1 (10, 0) and p2 (20, 10) the first control point is
        // (13.3, 1.7). The modulo indices wrap, so the curve also runs smoothly through the
        // starting point.
        p.cubicTo(p1.x + (p2.x - p0.x) / 6.f, p1.y + (p2.y - p0.y) / 6.f, p2.x - (p3.x - p1.x) / 6.f,
                  p2.y - (p3.y - p1.y) / 6.f, p2.x, p2.y);
    }
    p.close();
    return p;
}

// ---- Canvas ------------------------------------------------------------

Canvas::Canvas(int w, int h) : m_w(std::max(1, w)), m_h(std::max(1, h)), m_px(size_t(m_w) * m_h * 4, 0.f) {}

// Replaces every pixel regardless of transform and clip, storing the colour premultiplied.
void Canvas::clear(Color c) {
    for (size_t i = 0; i < m_px.size(); i += 4) {
        m_px[i] = c.r * c.a;
        m_px[i + 1] = c.g * c.a;
        m_px[i + 2] = c.b * c.a;
        m_px[i + 3] = c.a;
    }
}

// Keeping the mask pointer is enough, because clip() installs a new buffer and does not write into
// the current one.
void Canvas::save() {
    m_stack.push_back({m_xf, m_clip});
}

void Canvas::restore() {
    if (m_stack.empty()) return;
    m_xf = m_stack.back().xf;
    m_clip = m_stack.back().clip;
    m_stack.pop_back();
}

// The new step goes in front of the existing transform, so later calls act in local coordinates:
// translate(50, 50) followed by scale(2, 2) sends (10, 0) to (70, 50).
void Canvas::translate(float x, float y) {
    m_xf = Affine::translate(x, y).then(m_xf);
}
void Canvas::scale(float sx, float sy) {
    m_xf = Affine::scale(sx, sy).then(m_xf);
}
void Canvas::rotate(float deg) {
    m_xf = Affine::rotate(deg).then(m_xf);
}

// Exact-area coverage accumulation: each edge adds its signed area to the
// cells it crosses; a running sum along the row gives the winding coverage.
void Canvas::rasterize(const Path& dev, Coverage& cov) const {
    float bx0, by0, bx1, by1;
    dev.bounds(bx0, by0, bx1, by1);
    int x0 = std::max(0, int(std::floor(bx0)));
    int y0 = std::max(0, int(std::floor(by0)));
    int x1 = std::min(m_w, int(std::ceil(bx1)) + 1);
    int y1 = std::min(m_h, int(std::ceil(by1)) + 1);
    cov.x0 = x0;
    cov.y0 = y0;
    cov.w = std::max(0, x1 - x0);
    cov.h = std::max(0, y1 - y0);
    // A shape entirely off the canvas leaves an empty box, which composite() and clip() treat as
    // nothing covered.
    if (cov.w <= 0 || cov.h <= 0) return;
    // Two spare cells per row: an edge pinned at x = W writes to cells W and W + 1.
    const int stride = cov.w + 2;
    std::vector<float> acc(size_t(stride) * cov.h, 0.f);
    const float W = float(cov.w), H = float(cov.h);

    auto line = [&](Pt p0, Pt p1) {
        // A horizontal edge spans no row height, so it has no effect on the winding.
        if (p0.y == p1.y) return;
        float dir = 1;
        if (p0.y > p1.y) {
            std::swap(p0, p1);
            dir = -1;
        }
        float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        float x = p0.x;
        float ys = p0.y;
        if (ys < 0) {
            x = std::clamp(x - ys * dxdy, 0.f, W);
            ys = 0;
        }
        int yStart = int(std::floor(ys));
        int yEnd = std::min(int(H), int(std::ceil(p1.y)));
        for (int y = yStart; y < yEnd; ++y) {
            float* row = &acc[size_t(y) * stride];
            float dy = std::min(float(y + 1), p1.y) - std::max(float(y), ys);
            // Stepping drifts by rounding; an edge pinned to a border must
            // not step past it into the neighbouring row's cells.
            float xnext = std::clamp(x + dxdy * dy, 0.f, W);
            float d = dy * dir;
            float xa = std::min(x, xnext), xb = std::max(x, xnext);
            float xa0 = std::floor(xa);
            int xai = int(xa0);
            float xb1 = std::ceil(xb);
            int xbi = int(xb1);
            // The edge stays within one pixel column. A full-height edge at x = 2.25 adds 0.75 to
            // cell 2 and 0.25 to cell 3, and the running sum then reads 0.75, 1, 1 from there on.
            if (xbi <= xai + 1) {
                float xmf = 0.5f * (x + xnext) - xa0;
                row[xai] += d - d * xmf;
                row[xai + 1] += d * xmf;
            } else {
                // The edge crosses several columns, and its height d is split so that the cells
                // sum to d. Going from x = 0 to 4 in one full row adds 0.125, 0.25, 0.25, 0.25 and
                // 0.125, which accumulates to 0.125, 0.375, 0.625, 0.875, 1.
                float s = 1.f / (xb - xa);
                float xaf = xa - xa0;
                float a0 = 0.5f * s * (1 - xaf) * (1 - xaf);
                float xbf = xb - xb1 + 1;
                float am = 0.5f * s * xbf * xbf;
                row[xai] += d * a0;
                if (xbi == xai + 2) {
                    row[xai + 1] += d * (1 - a0 - am);
                } else {
                    float a1 = s * (1.5f - xaf);
                    row[xai + 1] += d * (a1 - a0);
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                    float a2 = a1 + float(xbi - xai - 3) * s;
                    row[xbi - 1] += d * (1 - a2 - am);
                }
                row[xbi] += d * am;
            }
            x = xnext;
        }
    };
    // Edges are clipped to [0, W] horizontally by splitting at the borders
    // and pinning the outside parts to the border, which keeps the winding.
    auto edge = [&](Pt a, Pt b) {
        a.x -= float(x0);
        b.x -= float(x0);
        a.y -= float(y0);
        b.y -= float(y0);
        Pt pts[4];
        int n = 0;
        pts[n++] = a;
        float bordersX[2] = {0.f, W};
        float ts[2];
        int nt = 0;
        for (float bx : bordersX) {
            if ((a.x - bx) * (b.x - bx) < 0) ts[nt++] = (bx - a.x) / (b.x - a.x);
        }
        // An edge running right to left meets W first, so the split points need sorting to stay in
        // order along it.
        if (nt == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
        for (int i = 0; i < nt; ++i) pts[n++] = {a.x + (b.x - a.x) * ts[i], a.y + (b.y - a.y) * ts[i]};
        pts[n++] = b;
        for (int i = 0; i + 1 < n; ++i) {
            Pt p = pts[i], q = pts[i + 1];
            // Flattens an outside piece onto the border; it keeps its height, so a shape reaching
            // past the left side still covers the pixels right of it.
            p.x = std::clamp(p.x, 0.f, W);
            q.x = std::clamp(q.x, 0.f, W);
            line(p, q);
        }
    };
    for (const auto& c : dev.contours()) {
        const auto& pts = c.pts;
        if (pts.size() < 3) continue;
        // Makes solid contours wind positively and holes negatively, whatever order their points
        // have. Overlapping solids add up to 2 and are clamped to 1, a union, while a hole over a
        // solid gives 1 - 1 = 0.
        bool flip = (signedArea(pts) < 0) != c.hole;
        for (size_t i = 0, n = pts.size(); i < n; ++i) {
            Pt a = pts[i], b = pts[(i + 1) % n];
            if (flip)
                edge(b, a);
            else
                edge(a, b);
        }
    }
    cov.a.assign(size_t(cov.w) * cov.h, 0.f);
    for (int y = 0; y < cov.h; ++y) {
        float s = 0;
        const float* row = &acc[size_t(y) * stride];
        float* out = &cov.a[size_t(y) * cov.w];
        for (int x = 0; x < cov.w; ++x) {
            s += row[x];
            out[x] = clamp01(std::fabs(s));
        }
    }
}

void Canvas::composite(const Coverage& cov, const Paint& paint, bool hard) {
    if (cov.w <= 0 || cov.h <= 0) return;
    // Paint geometry to device space.
    Pt p0 = m_xf.apply(paint.p0), p1 = m_xf.apply(paint.p1);
    float radius = paint.radius * m_xf.meanScale();
    float dx = p1.x - p0.x, dy = p1.y - p0.y;
    float len2 = dx * dx + dy * dy;
    for (int y = 0; y < cov.h; ++y) {
        int py = cov.y0 + y;
        for (int x = 0; x < cov.w; ++x) {
            float c = cov.a[size_t(y) * cov.w + x];
            int px = cov.x0 + x;
            if (m_clip) c *= (*m_clip)[size_t(py) * m_w + px];
            // The threshold follows the clip, so a soft clip edge also becomes hard: 0.8 coverage
            // under a 0.5 clip is 0.4 and is dropped.
            if (hard) c = c >= 0.5f ? 1.f : 0.f;
            if (c <= 0.f) continue;
            Color col = paint.c0;
            if (paint.kind == PaintKind::Linear && len2 > 0) {
                // Projects the pixel centre onto p0-p1 as a fraction of its length; from x = 0 to
                // 100, pixel 24 gives 0.245. Coinciding ends skip this branch and paint plain c0.
                float t = ((px + 0.5f - p0.x) * dx + (py + 0.5f - p0.y) * dy) / len2;
                col = paint.c0.mix(paint.c1, clamp01(t));
            } else if (paint.kind == PaintKind::Radial && radius > 0) {
                float t = std::hypot(px + 0.5f - p0.x, py + 0.5f - p0.y) / radius;
                col = paint.c0.mix(paint.c1, clamp01(t));
            }
            float sa = col.a * c;
            if (sa <= 0) continue;
            float* d = &m_px[(size_t(py) * m_w + px) * 4];
            float k = 1 - sa;
            d[0] = col.r * sa + d[0] * k;
            d[1] = col.g * sa + d[1] * k;
            d[2] = col.b * sa + d[2] * k;
            d[3] = sa + d[3] * k;
        }
    }
}

void Canvas::fill(const Path& p, const Paint& paint) {
    if (p.empty()) return;
    Coverage cov;
    rasterize(p.transformed(m_xf), cov);
    composite(cov, paint, false);
}

void Canvas::fillHard(const Path& p, Color c) {
    if (p.empty()) return;
    Coverage cov;
    rasterize(p.transformed(m_xf), cov);
    composite(cov, Paint::solid(c), true);
}

// The result is already in device space, so stroke() and strokeHard() rasterize it without a
// further transform. The pieces may overlap because rasterize() clamps the summed winding.
Path Canvas::strokeOutline(const Path& p, float width) const {
    // Union of one quad per segment and one disc per joint, all in device space.
    Path dev = p.transformed(m_xf);
    float w = width * m_xf.meanScale();
    float r = w * 0.5f;
    Path out;
    for (const auto& c : dev.contours()) {
        const auto& pts = c.pts;
        size_t n = pts.size();
        if (n == 0) continue;
        size_t segs = c.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            Pt a = pts[i], b = pts[(i + 1) % n];
            float dx = b.x - a.x, dy = b.y - a.y;
            float l = std::hypot(dx, dy);
            if (l < 1e-4f) continue;
            float nx = -dy / l * r, ny = dx / l * r;
            out.add(Path::polygon(
                {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
        }
        // Discs only where the direction turns enough to open a gap, plus the ends.
        for (size_t i = 0; i < n; ++i) {
            // The ends of an open path get a disc whatever the angle, which makes round caps; a
            // single point becomes a dot.
            bool end = !c.closed && (i == 0 || i == n - 1);
            if (!end && n > 2) {
                Pt a = pts[(i + n - 1) % n], b = pts[i], d = pts[(i + 1) % n];
                float ux = b.x - a.x, uy = b.y - a.y, vx = d.x - b.x, vy = d.y - b.y;
                float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
                if (lu > 1e-4f && lv > 1e-4f) {
                    float cosang = (ux * vx + uy * vy) / (lu * lv);
                    // About 1.8 degrees of turn; the gap on a smaller bend is tiny, and flattened
                    // curves would otherwise add a disc per sample.
                    if (cosang > 0.9995f) continue;
                }
            }
            out.add(Path::circle(pts[i].x, pts[i].y, r));
        }
    }
    return out;
}

void Canvas::stroke(const Path& p, float width, const Paint& paint) {
    if (p.empty() || width <= 0) return;
    Path outline = strokeOutline(p, width);
    Coverage cov;
    rasterize(outline, cov);
    composite(cov, paint, false);
}

void Canvas::strokeHard(const Path& p, float width, Color c) {
    if (p.empty() || width <= 0) return;
    Path outline = strokeOutline(p, width);
    Coverage cov;
    rasterize(outline, cov);
    composite(cov, Paint::solid(c), true);
}

// Narrows the current clip by multiplying the two masks, so 0.5 over 0.5 leaves 0.25, and pixels
// outside the path's box become 0. It cannot widen a clip; restore() brings the earlier one back.
void Canvas::clip(const Path& p) {
    Coverage cov;
    rasterize(p.transformed(m_xf), cov);
    auto next = std::make_shared<std::vector<float>>(size_t(m_w) * m_h, 0.f);
    for (int y = 0; y < cov.h; ++y)
        for (int x = 0; x < cov.w; ++x) {
            size_t i = size_t(cov.y0 + y) * m_w + cov.x0 + x;
            float v = cov.a[size_t(y) * cov.w + x];
            (*next)[i] = m_clip ? v * (*m_clip)[i] : v;
        }
    m_clip = next;
}

// Places src with its corner at whole pixel (x, y) and scale s, bypassing the current transform
// but not the clip.
void Canvas::drawCanvas(const Canvas& src, float x, float y, float s, float opacity) {
    int dw = int(std::ceil(src.m_w * s)), dh = int(std::ceil(src.m_h * s));
    int ox = int(std::floor(x)), oy = int(std::floor(y));
    for (int j = 0; j < dh; ++j) {
        int py = oy + j;
        if (py < 0 || py >= m_h) continue;
        for (int i = 0; i < dw; ++i) {
            int px = ox + i;
            if (px < 0 || px >= m_w) continue;
            // Box filter over the source footprint (downscaling) or nearest.
            float sx0 = i / s, sy0 = j / s, sx1 = (i + 1) / s, sy1 = (j + 1) / s;
            // At s = 0.5 target pixel 3 averages source columns 6 and 7; at s = 2 it reads column
            // 1 alone.
            int ix0 = int(sx0), iy0 = int(sy0);
            int ix1 = std::max(ix0 + 1, std::min(src.m_w, int(std::ceil(sx1))));
            int iy1 = std::max(iy0 + 1, std::min(src.m_h, int(std::ceil(sy1))));
            if (ix0 >= src.m_w || iy0 >= src.m_h) continue;
            float acc[4] = {0, 0, 0, 0};
            int cnt = 0;
            for (int v = iy0; v < iy1; ++v)
                for (int u = ix0; u < ix1; ++u) {
                    const float* q = &src.m_px[(size_t(v) * src.m_w + u) * 4];
                    for (int k = 0; k < 4; ++k) acc[k] += q[k];
                    ++cnt;
                }
            if (cnt == 0) continue;
            float* d = &m_px[(size_t(py) * m_w + px) * 4];
            float op = opacity * clipAt(px, py);
            float sa = acc[3] / cnt * op;
            float kk = 1 - sa;
            for (int k = 0; k < 3; ++k) d[k] = acc[k] / cnt * op + d[k] * kk;
            d[3] = sa + d[3] * kk;
        }
    }
}

// Draws a sub-rectangle of src through m, which maps its pixels straight to canvas pixels; the
// current transform is not applied. Each target pixel is mapped back and sampled bilinearly, so
// rotation leaves no gaps.
void Canvas::drawImage(const Canvas& src, int sx, int sy, int sw, int sh, const Affine& m, float opacity) {
    Pt corners[4] = {m.apply({0, 0}), m.apply({float(sw), 0}), m.apply({float(sw), float(sh)}),
                     m.apply({0, float(sh)})};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Pt& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Affine inv = m.inverse();
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(m_w, int(std::ceil(x1))), iy1 = std::min(m_h, int(std::ceil(y1)));
    auto texel = [&](int u, int v, int k) -> float {
        // Outside the sub-rectangle counts as transparent, which keeps neighbouring atlas regions
        // from leaking in and softens the border.
        if (u < 0 || v < 0 || u >= sw || v >= sh) return 0.f;
        return src.m_px[(size_t(sy + v) * src.m_w + sx + u) * 4 + k];
    };
    for (int py = iy0; py < iy1; ++py)
        for (int px = ix0; px < ix1; ++px) {
            Pt q = inv.apply({px + 0.5f, py + 0.5f});
            // Texel values sit at pixel centres, hence the half steps: u = 2.25 mixes 0.75 of
            // column 2 with 0.25 of column 3.
            float u = q.x - 0.5f, v = q.y - 0.5f;
            if (u < -1 || v < -1 || u > sw || v > sh) continue;
            int u0 = int(std::floor(u)), v0 = int(std::floor(v));
            float fu = u - u0, fv = v - v0;
            float s[4];
            for (int k = 0; k < 4; ++k)
                s[k] = (texel(u0, v0, k) * (1 - fu) + texel(u0 + 1, v0, k) * fu) * (1 - fv) +
                       (texel(u0, v0 + 1, k) * (1 - fu) + texel(u0 + 1, v0 + 1, k) * fu) * fv;
            float op = opacity * clipAt(px, py);
            float sa = s[3] * op;
            if (sa <= 0) continue;
            float* d = &m_px[(size_t(py) * m_w + px) * 4];
            float kk = 1 - sa;
            for (int k = 0; k < 3; ++k) d[k] = s[k] * op + d[k] * kk;
            d[3] = sa + d[3] * kk;
        }
}

// Tints one-byte coverage with c at canvas pixel (x, y), ignoring the transform. pitch is the byte
// distance between rows and may exceed w.
void Canvas::blendAlphaMask(const unsigned char* alpha, int pitch, int w, int h, int x, int y, Color c) {
    for (int j = 0; j < h; ++j) {
        int py = y + j;
        if (py < 0 || py >= m_h) continue;
        for (int i = 0; i < w; ++i) {
            int px = x + i;
            if (px < 0 || px >= m_w) continue;
            float cv = alpha[size_t(j) * pitch + i] / 255.f;
            cv *= clipAt(px, py);
            float sa = cv * c.a;
            if (sa <= 0) continue;
            float* d = &m_px[(size_t(py) * m_w + px) * 4];
            float k = 1 - sa;
            d[0] = c.r * sa + d[0] * k;
            d[1] = c.g * sa + d[1] * k;
            d[2] = c.b * sa + d[2] * k;
            d[3] = sa + d[3] * k;
        }
    }
}

// Expects straight alpha in r, g, b, a bytes and premultiplies while blending.
void Canvas::blendRGBA(const unsigned char* rgba, int pitch, int w, int h, int x, int y) {
    for (int j = 0; j < h; ++j) {
        int py = y + j;
        if (py < 0 || py >= m_h) continue;
        for (int i = 0; i < w; ++i) {
            int px = x + i;
            if (px < 0 || px >= m_w) continue;
            const unsigned char* q = rgba + size_t(j) * pitch + size_t(i) * 4;
            float sa = q[3] / 255.f * clipAt(px, py);
            if (sa <= 0) continue;
            float* d = &m_px[(size_t(py) * m_w + px) * 4];
            float k = 1 - sa;
            d[0] = q[0] / 255.f * sa + d[0] * k;
            d[1] = q[1] / 255.f * sa + d[1] * k;
            d[2] = q[2] / 255.f * sa + d[2] * k;
            d[3] = sa + d[3] * k;
        }
    }
}

std::vector<unsigned char> Canvas::toRGBA8() const {
    std::vector<unsigned char> out(size_t(m_w) * m_h * 4);
    for (size_t i = 0; i < size_t(m_w) * m_h; ++i) {
        const float* p = &m_px[i * 4];
        float a = clamp01(p[3]);
        unsigned char A = (unsigned char)std::lround(a * 255.f);
        // Alpha that rounds to 0 would mean dividing by almost nothing, so such pixels are written
        // as plain zeros.
        if (A == 0) {
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) out[i * 4 + k] = (unsigned char)std::lround(clamp01(p[k] / a) * 255.f);
        out[i * 4 + 3] = A;
    }
    return out;
}

bool Canvas::savePng(const std::string& file, std::string& error) const {
    std::vector<unsigned char> bytes = toRGBA8();
    // The surface borrows the memory of bytes, so the vector has to outlive it.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), m_w, m_h, 32, m_w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, file.c_str());
    if (rc != 0) error = IMG_GetError();
    SDL_FreeSurface(s);
    return rc == 0;
}

} // namespace kit
