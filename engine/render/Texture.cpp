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

const TexelRuns& Texture::texelRuns() const {
    if (!m_runs || m_runsVersion != m_version) {
        m_runs = std::make_shared<const TexelRuns>(m_image);
        m_runsVersion = m_version;
    }
    return *m_runs;
}

} // namespace eng
