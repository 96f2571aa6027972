#pragma once
// The window's size, place and fullscreen state between runs, kept in the
// data folder ("window.txt") through the settings store, so it is written
// atomically and a broken file is set aside like the settings are.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct WindowPlace {
    int x = 0, y = 0; // screen position of the window's top-left corner
    int width = 0, height = 0;
};

struct WindowMemory {
    std::optional<WindowPlace> place; // the last windowed geometry
    bool fullscreen = false;

    static WindowMemory load(const std::string& path);
    // False (logged by the store) when it could not be written.
    bool save(const std::string& path) const;

    // Smallest and largest window it restores; anything else was not a real window.
    static constexpr int kMinSide = 200;
    static constexpr int kMaxSide = 16384;
};

// Where to open a remembered window on today's displays (their usable areas):
// the size shrunk to fit the display it is on, and no position when less than
// a good handful of it would show on any of them (a monitor that went away).
// nullopt when there is nothing sensible to restore.
std::optional<WindowPlace> placeOnDisplays(const WindowPlace& remembered,
                                           const std::vector<WindowPlace>& displays, bool& keepPosition);

} // namespace eng
