// The icon: a little school under a morning sky, with a clock over the door
// and a sun, on a rounded tile. Drawn once through a painter that either fills
// the kit's canvas (PNG) or writes the same shapes as SVG, so both agree.
#include "tools/assetkit/Icon.hpp"

#include "tools/assetkit/Raster.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kit {

namespace {

constexpr float kUnits = 512.f; // the drawing's own square
constexpr int kSizes[] = {48, 64, 96, 128, 256, 512};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fill(const Path& p, const Paint& paint) = 0;
};

class CanvasPainter : public Painter {
public:
    explicit CanvasPainter(Canvas& c) : m_c(c) {}
    void fill(const Path& p, const Paint& paint) override { m_c.fill(p, paint); }

private:
    Canvas& m_c;
};

class SvgPainter : public Painter {
public:
    void fill(const Path& p, const Paint& paint) override {
        std::ostringstream d;
        d.setf(std::ios::fixed);
        d.precision(2);
        for (const auto& contour : p.contours()) {
            for (size_t i = 0; i < contour.pts.size(); ++i)
                d << (i ? 'L' : 'M') << contour.pts[i].x << ' ' << contour.pts[i].y;
            if (contour.closed) d << 'Z';
        }
        std::string fillRef;
        if (paint.kind == PaintKind::Solid) {
            fillRef = colour(paint.c0) + opacity(paint.c0);
        } else {
            std::string id = "g";
            id += std::to_string(m_gradients++);
            std::ostringstream g;
            g.setf(std::ios::fixed);
            g.precision(2);
            if (paint.kind == PaintKind::Linear)
                g << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
                  << paint.p0.x << "\" y1=\"" << paint.p0.y << "\" x2=\"" << paint.p1.x << "\" y2=\""
                  << paint.p1.y << "\">";
            else
                g << "<radialGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" cx=\""
                  << paint.p0.x << "\" cy=\"" << paint.p0.y << "\" r=\"" << paint.radius << "\">";
            g << "<stop offset=\"0\" stop-color=\"" << hex(paint.c0) << "\" stop-opacity=\"" << paint.c0.a
              << "\"/>"
              << "<stop offset=\"1\" stop-color=\"" << hex(paint.c1) << "\" stop-opacity=\"" << paint.c1.a
              << "\"/>" << (paint.kind == PaintKind::Linear ? "</linearGradient>" : "</radialGradient>");
            m_defs += g.str();
            m_defs += '\n';
            fillRef = "fill=\"url(#";
            fillRef += id;
            fillRef += ")\"";
        }
        std::ostringstream line;
        line << "<path " << fillRef << " d=\"" << d.str() << "\"/>\n";
        m_body += line.str();
    }

    std::string document() const {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 "
               "512\">\n"
               "<defs>\n" +
               m_defs + "</defs>\n" + m_body + "</svg>\n";
    }

private:
    static std::string hex(const Color& c) {
        auto byte = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f)); };
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
        return buf;
    }
    static std::string colour(const Color& c) {
        std::string out = "fill=\"";
        out += hex(c);
        out += '"';
        return out;
    }
    static std::string opacity(const Color& c) {
        if (c.a >= 1.f) return "";
        char buf[32];
        std::snprintf(buf, sizeof buf, " fill-opacity=\"%.2f\"", double(c.a));
        return buf;
    }

    std::string m_defs, m_body;
    int m_gradients = 0;
};

void drawIcon(Painter& p) {
    // The tile: morning sky down to the grass.
    const Path tile = Path::roundRect(16, 16, 480, 480, 96);
    p.fill(tile, Paint::linear({0, 16}, {0, 496}, Color::hex("#7fc8f8"), Color::hex("#d8f0ff")));
    p.fill(Path::circle(392, 120, 54),
           Paint::radial({392, 120}, 70, Color::hex("#ffe680"), Color::hex("#ffb830")));
    // Grass, kept inside the rounded corners.
    Path grass;
    grass.moveTo(16, 392).lineTo(496, 392).lineTo(496, 400).cubicTo(496, 453, 453, 496, 400, 496);
    grass.lineTo(112, 496).cubicTo(59, 496, 16, 453, 16, 400).close();
    p.fill(grass, Color::hex("#6cc04a"));

    // The school: walls, roof, door, windows.
    p.fill(Path::rect(96, 236, 320, 172), Color::hex("#e85a4f"));
    p.fill(Path::polygon({{72, 244}, {256, 108}, {440, 244}}), Color::hex("#8a3b5c"));
    p.fill(Path::rect(222, 320, 68, 88), Color::hex("#6b3a2a"));
    for (float x : {124.f, 334.f})
        for (float y : {268.f, 332.f}) {
            p.fill(Path::roundRect(x, y, 54, 44, 6), Color::hex("#fff4d6"));
            p.fill(Path::rect(x + 25, y, 4, 44), Color::hex("#e85a4f"));
        }
    // The clock in the gable.
    p.fill(Path::circle(256, 196, 38), Color::hex("#ffffff"));
    p.fill(Path::capsule(256, 196, 256, 170, 8), Color::hex("#33334d"));
    p.fill(Path::capsule(256, 196, 276, 206, 8), Color::hex("#33334d"));
    p.fill(Path::circle(256, 196, 6), Color::hex("#e85a4f"));
}

} // namespace

int writeIcons(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::path(dir) / "hicolor";
    SvgPainter svg;
    drawIcon(svg);
    fs::create_directories(root / "scalable/apps", ec);
    std::ofstream out(root / "scalable/apps/schoolday.svg", std::ios::binary);
    out << svg.document();
    if (ec || !out.flush()) {
        std::fprintf(stderr, "assetkit: cannot write the icon into %s\n", root.c_str());
        return 1;
    }
    for (int size : kSizes) {
        Canvas c(size, size);
        c.clear(Color::rgb(0, 0, 0, 0));
        c.scale(float(size) / kUnits, float(size) / kUnits);
        CanvasPainter painter(c);
        drawIcon(painter);
        const std::string n = std::to_string(size);
        const fs::path folder = root / (n + "x" + n) / "apps";
        fs::create_directories(folder, ec);
        std::string error;
        if (ec || !c.savePng((folder / "schoolday.png").string(), error)) {
            std::fprintf(stderr, "assetkit: cannot write the %dpx icon: %s\n", size,
                         ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace kit
