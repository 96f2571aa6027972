/*
 * Reads a line-based atlas description into a list of page image names and a map of named source
 * rectangles. A small state machine drives it: a blank line ends a page, the next non-blank line
 * names a new one, and after that a line without a colon opens a region while a line with one sets
 * a key. The first error stops the parse with its line number, leaving in the output whatever was
 * read before it.
 */
#include "engine/skeleton/SkeletonAtlas.hpp"

#include "engine/core/Chars.hpp"

#include <charconv>
#include <cmath>

namespace eng {

namespace {

std::string trim(const std::string& s) {
    // Stripping the carriage return lets files with Windows line ends parse the same.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// "a, b" -> two finite numbers. from_chars, because strtof follows the locale.
bool parsePair(const std::string& value, float& a, float& b) {
    size_t comma = value.find(',');
    if (comma == std::string::npos) return false;
    auto one = [](std::string part, float& out) {
        part = trim(part);
        if (part.empty()) return false;
        const char* end = part.data() + part.size();
        auto [p, ec] = fromChars(part.data(), end, out);
        // The whole part must be consumed, so "1, 2, 3" fails: the second part is "2, 3" and
        // parsing stops at its comma.
        return ec == std::errc() && p == end && std::isfinite(out);
    };
    return one(value.substr(0, comma), a) && one(value.substr(comma + 1), b);
}

} // namespace

bool SkeletonAtlas::parse(const std::string& text, SkeletonAtlas& out, std::string& error) {
    out = SkeletonAtlas();
    bool pageOpen = false;
    std::string region; // region being read, "" between regions
    bool regionHasSize = false;
    int lineNo = 0;

    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // Runs wherever a region can end: at a blank line, at the next region name and after the last
    // line. Only a size is required; a region without xy passes.
    auto closeRegion = [&]() {
        if (!region.empty() && !regionHasSize) return fail("region \"" + region + "\" has no size");
        region.clear();
        return true;
    };

    size_t pos = 0;
    // With <=, empty text still makes one pass as a blank line and then fails for having no page.
    // Setting pos past the newline ends the loop after the last line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;

        if (line.empty()) {
            if (!closeRegion()) return false;
            pageOpen = false;
            continue;
        }
        if (!pageOpen) {
            // Catches a stray blank line inside a page, which would otherwise turn the following
            // key line into a page name.
            if (line.find(':') != std::string::npos)
                return fail("expected a page image name, got \"" + line + "\"");
            out.pages.push_back(line);
            pageOpen = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (!closeRegion()) return false;
            // Names must be unique across all pages, because they share one map.
            if (out.regions.count(line)) return fail("region \"" + line + "\" is listed twice");
            region = line;
            regionHasSize = false;
            // The page in progress is the last one pushed, so regions of the first page get index
            // 0.
            out.regions[region] = Region{int(out.pages.size()) - 1, Rect()};
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        float a = 0.f, b = 0.f;
        if (region.empty()) {
            // Page keys: only "size" is checked; the image itself gives the real size.
            if (key == "size" && !parsePair(value, a, b))
                return fail("page size \"" + value + "\" is not two numbers");
            continue;
        }
        if (key != "xy" && key != "size") continue; // unknown keys are comments
        if (!parsePair(value, a, b)) return fail(key + " of region \"" + region + "\" is not two numbers");
        Rect& r = out.regions[region].source;
        if (key == "xy") {
            // Zero is a valid corner, while a size must be above zero in both directions.
            if (a < 0 || b < 0) return fail("xy of region \"" + region + "\" is negative");
            r.origin = Vec2(a, b);
        } else {
            if (a <= 0 || b <= 0) return fail("size of region \"" + region + "\" is empty");
            r.size = Size(a, b);
            regionHasSize = true;
        }
    }
    // Text that does not end in a newline gets no closing blank line, so its last region is
    // checked here.
    if (!closeRegion()) return false;
    if (out.pages.empty()) return fail("no page");
    return true;
}

} // namespace eng
