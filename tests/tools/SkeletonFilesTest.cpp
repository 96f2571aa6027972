// The seven skeleton pairs: our json format, an atlas whose regions lie on
// the page, and every slot and animation the game asks for.
#include "PackSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace sdtest;

namespace {

// Loads each character's json, atlas text and page image and checks that they agree: page size,
// bone order, links from slots to bones and from attachments to regions, slot names, animation
// lengths and the height of the setup pose. readAtlas turns the atlas text into the struct below,
// outfitSlots builds the names a pupil must have, and duration measures an animation while
// checking its key order. The test takes the characters from a table one after another. A failed
// ASSERT ends the whole test, characters still to come included, because later steps index by what
// it verified.
struct Atlas {
    std::string page;
    int w = 0, h = 0;
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::map<std::string, Region> regions;
};

// The first line that is not empty is the page name. After it the leading space decides: lines
// without one belong to the page or name a region, indented ones fill the region named last.
Atlas readAtlas(const std::string& path) {
    Atlas a;
    std::istringstream in(slurp(path));
    std::string line, cur;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (a.page.empty()) {
            a.page = line;
            continue;
        }
        int x = 0, y = 0;
        if (line[0] != ' ') {
            if (std::sscanf(line.c_str(), "size: %d, %d", &x, &y) == 2) {
                a.w = x;
                a.h = y;
            } else if (line.find(':') == std::string::npos) {
                // Region names must hold no colon: a line with one is passed over as a page key,
                // and the indented lines after it would go to the previous region.
                cur = line;
            }
            continue;
        }
        if (std::sscanf(line.c_str(), "  xy: %d, %d", &x, &y) == 2) {
            // The map entry appears with the first xy or size line, so a name followed by neither
            // is not counted as a region.
            a.regions[cur].x = x;
            a.regions[cur].y = y;
        } else if (std::sscanf(line.c_str(), "  size: %d, %d", &x, &y) == 2) {
            a.regions[cur].w = x;
            a.regions[cur].h = y;
        }
    }
    return a;
}

// The latest key time over bone and slot timelines. A group the animation lacks is skipped, and an
// animation without keys gives 0, which the caller's lower limit rejects.
float duration(const nlohmann::json& anim) {
    float d = 0;
    for (const char* group : {"bones", "slots"}) {
        if (!anim.contains(group)) continue;
        for (const auto& [name, timelines] : anim[group].items())
            for (const auto& [kind, keys] : timelines.items()) {
                // Set anew for each timeline, so times are compared within one timeline; a first
                // key at 0 and two keys at the same time both pass.
                float prev = -1;
                for (const auto& k : keys) {
                    float t = k["time"];
                    EXPECT_GE(t, prev) << name << " " << kind << ": keys out of order";
                    prev = t;
                    d = std::max(d, t);
                }
            }
    }
    return d;
}

struct Character {
    const char* name;
    bool pupil, girl, ball;
    std::vector<std::string> animations;
};

// Boys get 6 x 3 shirts and shoes, 5 glasses and 6 x 3 Pant_ and Slue_ names, 41 in all; girls get
// 18 + 5 + 3 = 26, with number 0 alone of the last group. base0 adds one more.
std::vector<std::string> outfitSlots(bool girl, bool base0) {
    std::vector<std::string> s;
    for (int i = 0; i <= 5; ++i) {
        for (const char* p : {"Shirt_", "Shoe_r", "Shoe_l"}) s.push_back(p + std::to_string(i));
        if (i >= 1) s.push_back("Glass_" + std::to_string(i));
        if (!girl)
            for (const char* p : {"Pant_", "Slue_l", "Slue_r"}) s.push_back(p + std::to_string(i));
    }
    if (girl)
        for (const char* p : {"Pant_0", "Slue_l0", "Slue_r0"}) s.push_back(p);
    if (base0) s.push_back("Glass_0");
    return s;
}

TEST(SkeletonFiles, ParseWithEverySlotAndAnimationTheGameUses) {
    IMG_Init(IMG_INIT_PNG);
    const std::vector<std::string> pupilAnims = {"Idle",  "Idle_EB",  "Down",   "Right", "Up",
                                                 "Happy", "Happy_EB", "Move_1", "Play",  "Play_EB"};
    const Character chars[] = {
        {"Char_Boy_1", true, false, false, pupilAnims},
        {"Char_Girl_1", true, true, false, pupilAnims},
        {"Char_Boy_2", true, false, false, pupilAnims},
        {"Char_Girl_2", true, true, false, pupilAnims},
        {"Char_Teacher", false, false, false, {"Idle", "Idle_EB"}},
        {"Char_Ball", false, false, true, {"Idle_3", "Idle_EB3", "Idle2", "Idle_EB2"}},
        {"Football_keeper", false, false, false, {"Idle", "Idle_EB", "Move"}},
    };
    for (const auto& ch : chars) {
        SCOPED_TRACE(ch.name);
        nlohmann::json doc;
        // parse throws on malformed or empty text; the assertion turns that into a failure
        // carrying the character's name from the trace.
        ASSERT_NO_THROW(doc = nlohmann::json::parse(slurp(packPath(std::string(ch.name) + ".json"))));
        Atlas atlas = readAtlas(packPath(std::string(ch.name) + ".atlas"));
        ASSERT_EQ(atlas.page, std::string(ch.name) + ".png");
        Picture page = loadPng(packPath(atlas.page));
        ASSERT_EQ(page.w, atlas.w);
        ASSERT_EQ(page.h, atlas.h);

        // Bones parents first, the root without a parent.
        std::set<std::string> bones;
        // A parent must already be in the set, so the hierarchy resolves in one forward pass. The
        // height sum further down relies on this order.
        for (size_t i = 0; i < doc["bones"].size(); ++i) {
            const auto& b = doc["bones"][i];
            if (i == 0) {
                EXPECT_FALSE(b.contains("parent")) << "first bone is the root";
            } else {
                ASSERT_TRUE(b.contains("parent"));
                EXPECT_TRUE(bones.count(b["parent"])) << b["name"] << " before its parent";
            }
            bones.insert(b["name"].get<std::string>());
        }
        // Slots on known bones, attachments on regions inside the page.
        std::set<std::string> slots;
        for (const auto& s : doc["slots"]) {
            std::string slot = s["name"];
            slots.insert(slot);
            EXPECT_TRUE(bones.count(s["bone"])) << slot;
            ASSERT_TRUE(s.contains("attachment")) << slot;
            // On this non-const document a missing name yields null instead of an error, which the
            // is_object check then catches.
            const auto& att = doc["attachments"][slot][s["attachment"].get<std::string>()];
            ASSERT_TRUE(att.is_object()) << slot << " lacks its setup attachment";
            // An attachment may borrow a region of another name; without that entry its own name
            // is the region.
            std::string region = att.value("region", s["attachment"].get<std::string>());
            ASSERT_TRUE(atlas.regions.count(region)) << region;
            const auto& r = atlas.regions[region];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= atlas.w && r.y + r.h <= atlas.h) << region;
        }
        if (ch.pupil) {
            for (const auto& s : outfitSlots(ch.girl, std::string(ch.name) == "Char_Girl_2")) {
                EXPECT_TRUE(slots.count(s)) << s;
            }
            // The list above proves presence only, so the absence of Glass_0 from the other pupils
            // needs its own check.
            EXPECT_EQ(slots.count("Glass_0"), std::string(ch.name) == "Char_Girl_2" ? 1u : 0u);
            if (ch.girl) {
                for (const char* s : {"Pant_1", "Slue_l1", "Slue_r3"}) EXPECT_FALSE(slots.count(s)) << s;
            }
        }
        if (ch.ball) {
            EXPECT_TRUE(slots.count("ball"));
        }
        for (const auto& a : ch.animations) {
            ASSERT_TRUE(doc["animations"].contains(a)) << a;
            float d = duration(doc["animations"][a]);
            EXPECT_GE(d, 0.3f) << a;
            EXPECT_LE(d, 3.0f) << a;
        }
        // Root at the feet: the top of the setup pose (bones up to the head
        // are not rotated) is the character's height. The teacher stands at
        // design y 188 at scale 1, so she must stay under 452.
        std::map<std::string, float> boneY;
        // Sums the local y values down from the root: a bone at 40 under a parent whose total is
        // 150 gets 190.
        for (const auto& b : doc["bones"])
            boneY[b["name"]] = b.value("y", 0.f) + (b.contains("parent") ? boneY[b["parent"]] : 0.f);
        float top = 0;
        for (const auto& s : doc["slots"]) {
            std::string bone = s["bone"];
            // The plain sum ignores rotation, so slots on other bones are left out.
            if (bone != "head" && bone != "neck" && bone != "torso") continue;
            const auto& att =
                doc["attachments"][s["name"].get<std::string>()][s["attachment"].get<std::string>()];
            // y is taken as the attachment's centre, hence half the height: a bone at 300 with y
            // 50 and height 120 gives 410.
            top = std::max(top, boneY[bone] + att.value("y", 0.f) + att["height"].get<float>() / 2);
        }
        EXPECT_GE(top, 250.f);
        EXPECT_LE(top, std::string(ch.name) == "Char_Teacher" ? 452.f : 520.f);
    }
}

} // namespace
