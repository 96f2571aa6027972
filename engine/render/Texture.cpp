#include "engine/render/Texture.hpp"

#include "engine/render/PixelOps.hpp"
#include "engine/render/TexelRuns.hpp"

#include <atomic>

namespace eng {

uint64_t Texture::nextVersion() {
    // Textures may be made on a loader thread.
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

Texture::Texture(Image image, std::string name) : m_image(std::move(image)), m_name(std::move(name)) {}

Texture::Ptr Texture::fromImage(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

bool Texture::isOpaque() const {
    if (m_opaqueVersion != m_version || m_opaque < 0) {
        bool opaque = !m_image.empty();
        const uint8_t* p = m_image.data();
        const size_t n = m_image.byteSize() / 4;
        // A word at a time, eight words per check (alpha is the top byte).
        size_t i = 0;
        for (; opaque && i + 8 <= n; i += 8) {
            uint32_t all = 0xffffffffu;
            for (size_t k = 0; k < 8; ++k) all &= px::load(p + 4 * (i + k));
            opaque = (all >> 24) == 0xff;
        }
        for (; opaque && i < n; ++i) opaque = p[4 * i + 3] == 255;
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
