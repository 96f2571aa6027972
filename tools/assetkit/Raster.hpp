#pragma once
// A small vector painter for the default pack: paths of straight and curved
// segments, filled or stroked with exact-area anti-aliasing, solid or
// gradient paint, clipping, and PNG output. Pictures are y-down pixel space.
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct Color {
    float r = 0, g = 0, b = 0, a = 1; // straight alpha, 0..1

    static Color rgb(int r, int g, int b, int a = 255);
    // "#rrggbb" or "#rrggbbaa"; anything else is magenta so a typo shows.
    static Color hex(const std::string& s);
    Color mix(const Color& o, float t) const;
    Color lighter(float t) const { return mix(rgb(255, 255, 255, int(a * 255)), t); }
    Color darker(float t) const { return mix(rgb(0, 0, 0, int(a * 255)), t); }
    Color alpha(float na) const { return {r, g, b, na}; }
};

struct Pt {
    float x = 0, y = 0;
};

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Pt apply(Pt p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine then(const Affine& o) const; // this first, then o
    Affine inverse() const;
    float meanScale() const;
    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(float deg); // clockwise on screen (y down)
};

class Path {
public:
    Path& moveTo(float x, float y);
    Path& lineTo(float x, float y);
    Path& quadTo(float cx, float cy, float x, float y);
    Path& cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    Path& close();
    // Appends the contours of another path; as holes when asked.
    Path& add(const Path& p, bool asHoles = false);
    Path transformed(const Affine& m) const;

    static Path rect(float x, float y, float w, float h);
    static Path roundRect(float x, float y, float w, float h, float r);
    static Path circle(float cx, float cy, float r);
    static Path ellipse(float cx, float cy, float rx, float ry, float rotDeg = 0);
    static Path polygon(const std::vector<Pt>& pts);
    static Path star(float cx, float cy, float rOut, float rIn, int points, float rotDeg = 0);
    // A straight stroke with round ends, as a filled outline.
    static Path capsule(float x0, float y0, float x1, float y1, float width);
    // A ring sector between two radii, angles in degrees clockwise from +x.
    static Path arcBand(float cx, float cy, float r0, float r1, float a0, float a1);
    // A closed smooth blob through the points (Catmull-Rom).
    static Path smooth(const std::vector<Pt>& pts);

    struct Contour {
        std::vector<Pt> pts;
        bool hole = false;
        bool closed = false;
    };
    const std::vector<Contour>& contours() const { return m_contours; }
    bool empty() const { return m_contours.empty(); }
    // Bounding box of all points: x0, y0, x1, y1.
    void bounds(float& x0, float& y0, float& x1, float& y1) const;

private:
    Contour& cur();
    std::vector<Contour> m_contours;
};

enum class PaintKind { Solid, Linear, Radial };

struct Paint {
    PaintKind kind = PaintKind::Solid;
    Color c0, c1;
    Pt p0, p1;
    float radius = 1;
    static Paint solid(Color c) { return {PaintKind::Solid, c, c, {}, {}, 1}; }
    static Paint linear(Pt p0, Pt p1, Color c0, Color c1) { return {PaintKind::Linear, c0, c1, p0, p1, 1}; }
    static Paint radial(Pt c, float r, Color c0, Color c1) { return {PaintKind::Radial, c0, c1, c, c, r}; }
    Paint(PaintKind k, Color a, Color b, Pt q0, Pt q1, float r)
        : kind(k), c0(a), c1(b), p0(q0), p1(q1), radius(r) {}
    Paint(Color c) : c0(c), c1(c) {} // NOLINT: a colour is a solid paint
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return m_w; }
    int height() const { return m_h; }

    void clear(Color c);
    void save();
    void restore();
    void translate(float x, float y);
    void scale(float sx, float sy);
    void rotate(float deg);
    const Affine& transform() const { return m_xf; }
    void setTransform(const Affine& m) { m_xf = m; }

    void fill(const Path& p, const Paint& paint);
    // Round joins and caps.
    void stroke(const Path& p, float width, const Paint& paint);
    // Line art for the painting canvas: pixels are either fully inked or
    // untouched, never grey, so a flood fill cannot leak through a seam.
    void fillHard(const Path& p, Color c);
    void strokeHard(const Path& p, float width, Color c);
    // Intersects the clip with the path until the matching restore().
    void clip(const Path& p);

    // Composites another canvas (premultiplied) with bilinear sampling,
    // its top-left at (x, y) in this canvas, scaled by s.
    void drawCanvas(const Canvas& src, float x, float y, float s, float opacity = 1);
    // Composites a source rectangle (sx, sy, sw, sh) mapped by m: source
    // pixel (u, v) of the rectangle lands at m(u, v). Bilinear sampling.
    void drawImage(const Canvas& src, int sx, int sy, int sw, int sh, const Affine& m, float opacity = 1);
    // Straight-alpha bytes from a glyph or picture blended at (x, y), pixel aligned.
    void blendAlphaMask(const unsigned char* alpha, int pitch, int w, int h, int x, int y, Color c);
    void blendRGBA(const unsigned char* rgba, int pitch, int w, int h, int x, int y);

    // Premultiplied float RGBA, top row first.
    const std::vector<float>& pixels() const { return m_px; }
    std::vector<float>& pixels() { return m_px; }
    std::vector<unsigned char> toRGBA8() const; // straight alpha
    bool savePng(const std::string& file, std::string& error) const;

private:
    struct Coverage {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<float> a;
    };
    void rasterize(const Path& devicePath, Coverage& cov) const;
    void composite(const Coverage& cov, const Paint& paint, bool hard);
    Path strokeOutline(const Path& p, float width) const;
    // Coverage of the clip at a pixel (1 without a clip).
    float clipAt(int px, int py) const { return m_clip ? (*m_clip)[size_t(py) * m_w + px] : 1.f; }

    int m_w, m_h;
    std::vector<float> m_px;
    Affine m_xf;
    std::shared_ptr<std::vector<float>> m_clip; // full-size coverage, or none
    struct Saved {
        Affine xf;
        std::shared_ptr<std::vector<float>> clip;
    };
    std::vector<Saved> m_stack;
};

} // namespace kit
