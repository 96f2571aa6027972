#pragma once
// The back buffer a host shows, kept up to date by painting only what a frame
// changed. Each update records the frame's draw calls, compares them with the
// last frame's, and repaints the boxes where they differ, with the same calls
// a full redraw would make, so the pixels are the same bit for bit.
#include "engine/render/DrawList.hpp"
#include "engine/render/Image.hpp"

#include <optional>
#include <vector>

namespace eng {

class Director;

class Screen {
public:
    // The back buffer is drawn at this size (the design size) whatever the
    // window; the host stretches it.
    explicit Screen(int width, int height);

    // Brings the back buffer up to the director's current scene. Returns the
    // boxes repainted (empty: nothing changed, nothing to upload or present).
    const std::vector<PixelBox>& update(Director& director);
    // The next update repaints everything (a lost window surface, a resize).
    void invalidate() { m_valid = false; }
    const Image& backBuffer() const { return m_buffer; }
    int width() const { return m_buffer.width(); }
    int height() const { return m_buffer.height(); }

    // Pixels repainted by the last update, and draw calls it replayed.
    long long paintedPixels() const { return m_painted; }
    size_t replayedCalls() const { return m_replayed; }
    // Off: every update repaints the whole buffer (for comparisons).
    void setPartial(bool on) { m_partial = on; }

private:
    void findChanges();
    void paint(const PixelBox& box, Image& target);

    Image m_buffer;
    Image m_under; // under a veil: the frame without it
    bool m_veiled = false;
    std::optional<DrawCommand> m_lastVeil;
    DrawList m_last, m_next;
    bool m_valid = false;
    bool m_partial = true;
    std::vector<PixelBox> m_changed; // boxes that differ, before tiling
    std::vector<PixelBox> m_dirty;
    std::vector<uint8_t> m_tiles;
    long long m_painted = 0;
    size_t m_replayed = 0;
};

} // namespace eng
