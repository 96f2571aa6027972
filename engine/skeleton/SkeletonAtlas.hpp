#pragma once
// The text atlas of a skeleton pair (FORMAT.md): pages and their regions.
// Internal to the skeleton module.
#include "engine/core/Math.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct SkeletonAtlas {
    struct Region {
        int page = 0;
        Rect source; // page pixels, top-left origin
    };
    std::vector<std::string> pages; // image file names
    std::unordered_map<std::string, Region> regions;

    // Parses atlas text. On failure returns false and puts the reason
    // (with its line number) into `error`.
    static bool parse(const std::string& text, SkeletonAtlas& out, std::string& error);
};

} // namespace eng
