#pragma once
// The skeleton rig of a character: its page regions, slots and bones, the
// builders of each character and the animations they share.
#include "tools/assetkit/CharacterParts.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace kit::chars {

struct Dims {
    float hipY = 184, legLen = 168, torsoLen = 138, shoulder = 52, upper = 58, headR = 58;
};

struct Region {
    std::string name;
    int w, h;
    std::function<void(Canvas&)> paint;
    int px = 0, py = 0;
};

struct SlotDef {
    std::string slot, bone, attachment, region;
    float x, y;
    int w, h;
    std::string color = "ffffffff";
};

struct Character {
    std::string name;
    Look look;
    Dims dims;
    std::vector<Region> regions;
    std::vector<SlotDef> slots;
};

// The ball player has only his own kit: no outfit variants to hide.
Character buildPupil(const std::string& name, int pupil, bool ballPlayer);
Character buildTeacher();
Character buildKeeper();
nlohmann::ordered_json bonesOf(const Dims& d, bool ballPlayer, bool keeper);
nlohmann::ordered_json pupilAnimations(bool ballPlayer, bool keeper, bool teacher);

} // namespace kit::chars
