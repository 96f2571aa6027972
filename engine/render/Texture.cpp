#include "engine/render/Texture.hpp"

#include "engine/render/TexelRuns.hpp"

namespace eng {

Texture::Texture(Image image, std::string name) : m_image(std::move(image)), m_name(std::move(name)) {}

Texture::Ptr Texture::fromImage(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

bool Texture::isOpaque() const {
    if (m_opaqueVersion != m_version || m_opaque < 0) {
        bool opaque = !m_image.empty();
        const uint8_t* p = m_image.data();
        const size_t n = m_image.byteSize();
        for (size_t i = 3; opaque && i < n; i += 4) opaque = p[i] == 255;
        m_opaque = opaque ? 1 : 0;
        m_opaqueVersion = m_version;
    }
    return m_opaque == 1;
}

const TexelRuns& Texture::texelRuns(int x0, int x1, int y0, int y1) const {
    // A handful of boxes per picture; a picture drawn through ever-changing
    // boxes starts over rather than growing without end.
    constexpr size_t kMaxBoxes = 64;
    if (m_runsVersion != m_version || m_runs.size() >= kMaxBoxes) {
        m_runs.clear();
        m_runsVersion = m_version;
    }
    for (const auto& r : m_runs)
        if (r->sameBox(x0, x1, y0, y1)) return *r;
    m_runs.push_back(std::make_shared<const TexelRuns>(m_image, x0, x1, y0, y1));
    return *m_runs.back();
}

} // namespace eng
