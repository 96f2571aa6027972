/*
 * Keeps the window's geometry and fullscreen flag in a settings file and fits a remembered window
 * to the displays present at the next start. Loading drops a geometry outside the size limits or
 * without a corner, so a place is either whole or empty. Fitting then shrinks the size and tells
 * separately, through keepPosition, whether the old corner can still be used.
 */
#include "engine/host/WindowMemory.hpp"

#include "engine/platform/Settings.hpp"

#include <algorithm>

namespace eng {

namespace {

// Enough of the title bar to grab the window again.
constexpr int kMinVisible = 64;

// Length shared by two spans: 100 to 900 against 800 to 1600 gives 100. Spans apart give 0, since
// two negative lengths would multiply into a false area.
int overlap(int a0, int a1, int b0, int b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

WindowMemory WindowMemory::load(const std::string& path) {
    WindowMemory m;
    Settings s(path);
    m.fullscreen = s.getBool("fullscreen");
    WindowPlace p{s.getInt("x"), s.getInt("y"), s.getInt("width"), s.getInt("height")};
    bool sized = p.width >= kMinSide && p.width <= kMaxSide && p.height >= kMinSide && p.height <= kMaxSide;
    // 0 is a valid corner, so x and y are tested for being stored, not for their value.
    if (sized && s.raw("x") && s.raw("y")) m.place = p;
    return m;
}

bool WindowMemory::save(const std::string& path) const {
    Settings s(path);
    s.setBool("fullscreen", fullscreen);
    if (place) {
        s.setInt("x", place->x);
        s.setInt("y", place->y);
        s.setInt("width", place->width);
        s.setInt("height", place->height);
    }
    return s.flush();
}

std::optional<WindowPlace> placeOnDisplays(const WindowPlace& remembered,
                                           const std::vector<WindowPlace>& displays, bool& keepPosition) {
    keepPosition = false;
    if (displays.empty()) return remembered;
    // The display that shows most of the window; the first when none does.
    const WindowPlace* best = &displays.front();
    long bestArea = -1;
    for (const WindowPlace& d : displays) {
        long w = overlap(remembered.x, remembered.x + remembered.width, d.x, d.x + d.width);
        long h = overlap(remembered.y, remembered.y + remembered.height, d.y, d.y + d.height);
        if (w * h > bestArea) {
            bestArea = w * h;
            best = &d;
        }
        // Both sides must reach the limit on the same display: a strip 1000 wide and 30 high does
        // not count.
        if (w >= kMinVisible && h >= kMinVisible) keepPosition = true;
    }
    WindowPlace out = remembered;
    out.width = std::min(out.width, best->width);
    out.height = std::min(out.height, best->height);
    if (out.width < WindowMemory::kMinSide || out.height < WindowMemory::kMinSide) return std::nullopt;
    return out;
}

} // namespace eng
