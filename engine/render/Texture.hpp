#pragma once
// A drawable picture. In this software renderer a texture is an image in
// memory plus the file name it came from.
#include "engine/render/Image.hpp"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class TexelRuns;

class Texture {
public:
    using Ptr = std::shared_ptr<Texture>;
    Texture(Image image, std::string name);
    static Ptr fromImage(Image image, std::string name = {});

    const Image& image() const { return m_image; }
    Image& mutableImage() {
        m_version = nextVersion();
        return m_image;
    }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    Size size() const { return {float(width()), float(height())}; }
    const std::string& name() const { return m_name; }
    // Changes with every change of the pixels, and no two textures ever share
    // one, so a version alone names what a picture looks like (the screen's
    // redraw tracking relies on it).
    uint64_t version() const { return m_version; }
    void replaceImage(Image image) {
        m_image = std::move(image);
        m_version = nextVersion();
    }
    // True when every pixel has alpha 255 (lets the rasterizer skip blending).
    bool isOpaque() const;
    // Where the box [x0, x1] x [y0, y1] (inclusive, on the picture) is not
    // fully transparent, row by row; kept for the boxes drawn (atlas regions).
    const TexelRuns& texelRuns(int x0, int x1, int y0, int y1) const;

private:
    static uint64_t nextVersion();

    Image m_image;
    std::string m_name;
    uint64_t m_version = nextVersion();
    mutable int m_opaque = -1;
    mutable uint64_t m_opaqueVersion = 0;
    mutable std::vector<std::shared_ptr<const TexelRuns>> m_runs;
    mutable uint64_t m_runsVersion = 0;
};

} // namespace eng
