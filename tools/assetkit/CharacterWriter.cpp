// Skeleton pairs in our format (engine/skeleton/FORMAT.md) with their page
// pictures: the regions are packed on one page, the atlas and the skeleton
// file written beside it.
#include "tools/assetkit/CharacterRig.hpp"
#include "tools/assetkit/Kit.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace kit::chars {

using nlohmann::ordered_json;

namespace {

// Builds the character a recipe asks for and writes its page picture, atlas and skeleton JSON into
// one directory. writeSkeleton picks the builder and the flags; writeCharacter packs the regions,
// runs their painters and describes the result. Packing comes first because it sets the px and py
// that the page drawing and the atlas both read. The first failure returns false and leaves files
// already written in place; an unknown recipe fails before a file is touched.
bool writeCharacter(Character& ch, bool ballPlayer, bool keeper, bool teacher, const std::string& dir,
                    std::string& error) {
    // Shelf packing, tallest first, into a page 1024 wide.
    std::vector<Region*> order;
    for (auto& r : ch.regions) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->h > b->h; });
    const int pageW = 1024, pad = 2;
    int x = pad, y = pad, shelf = 0;
    for (Region* r : order) {
        if (x + r->w + pad > pageW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        r->px = x;
        r->py = y;
        x += r->w + pad;
        shelf = std::max(shelf, r->h);
    }
    int used = y + shelf + pad;
    // The height doubles from 64 until the shelves fit, so 600 used gives a page of 1024.
    int pageH = 64;
    while (pageH < used) pageH *= 2;
    Canvas page(pageW, pageH);
    // A painter gets a canvas of its region's own size, so strokes past the edge are cut off
    // instead of reaching a neighbour on the page.
    for (Region* r : order) {
        Canvas piece(r->w, r->h);
        r->paint(piece);
        page.drawCanvas(piece, float(r->px), float(r->py), 1.f);
    }
    std::string png = ch.name + ".png";
    if (!page.savePng((std::filesystem::path(dir) / png).string(), error)) return false;

    std::string atlas = png + "\nsize: " + std::to_string(pageW) + ", " + std::to_string(pageH) + "\n";
    for (const auto& r : ch.regions) {
        atlas += r.name + "\n  xy: " + std::to_string(r.px) + ", " + std::to_string(r.py) +
                 "\n  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
    }
    atlas += "\n";

    ordered_json doc;
    // The 6 and the 14 are the torso and head offsets of bonesOf, so the sum has to follow them.
    float height = ch.dims.hipY + 6 + ch.dims.torsoLen + 14 + ch.dims.headR * 2 + 24;
    doc["skeleton"] = {{"name", ch.name}, {"width", 260}, {"height", std::lround(height)}};
    doc["bones"] = bonesOf(ch.dims, ballPlayer, keeper);
    ordered_json slots = ordered_json::array(), atts = ordered_json::object();
    for (const auto& s : ch.slots) {
        slots.push_back(
            {{"name", s.slot}, {"bone", s.bone}, {"attachment", s.attachment}, {"color", s.color}});
        atts[s.slot][s.attachment] = {
            {"region", s.region}, {"x", s.x}, {"y", s.y}, {"width", s.w}, {"height", s.h}};
    }
    doc["slots"] = slots;
    doc["attachments"] = atts;
    doc["animations"] = pupilAnimations(ballPlayer, keeper, teacher);

    std::ofstream fa(std::filesystem::path(dir) / (ch.name + ".atlas"), std::ios::binary);
    fa << atlas;
    std::ofstream fj(std::filesystem::path(dir) / (ch.name + ".json"), std::ios::binary);
    fj << doc.dump(1) << "\n";
    if (!fa.good() || !fj.good()) return error = "cannot write " + ch.name, false;
    return true;
}

} // namespace

} // namespace kit::chars

namespace kit {

bool writeSkeleton(const Job& j, const std::string& dir, std::string& error) {
    using namespace chars;
    if (j.recipe == "pupil") {
        int pupil = int(j.num("pupil", 1));
        Character ch = buildPupil(j.name, pupil, false);
        return writeCharacter(ch, false, false, false, dir, error);
    }
    if (j.recipe == "ball_player") {
        // The shirt is found by the region name buildPupil forms from j.name, and swapped before
        // writeCharacter runs the painters.
        Character ch = buildPupil(j.name, 5, true);
        // The ball player wears the sports kit of the yard.
        for (auto& r : ch.regions)
            if (r.name == j.name + "_shirt_0") r.paint = [](Canvas& c) { drawSportShirt(c); };
        return writeCharacter(ch, true, false, false, dir, error);
    }
    if (j.recipe == "teacher") {
        Character ch = buildTeacher();
        return writeCharacter(ch, false, false, true, dir, error);
    }
    if (j.recipe == "keeper") {
        Character ch = buildKeeper();
        return writeCharacter(ch, false, true, false, dir, error);
    }
    error = "unknown skeleton recipe '" + j.recipe + "'";
    return false;
}

} // namespace kit
