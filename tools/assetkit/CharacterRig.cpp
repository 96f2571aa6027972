// The characters as rigs: which piece hangs on which bone, and the bones.
#include "tools/assetkit/CharacterRig.hpp"

#include <algorithm>
#include <cctype>

namespace kit::chars {

using nlohmann::ordered_json;

namespace {

// Turns a character into a list of painted regions, a matching list of slots and a set of bones.
// The build functions call addPiece once per piece, which records the region and the slot that
// shows it, and the order of calls becomes the order of both lists. Nothing is painted at that
// time: each painter is stored and runs later, so it must hold copies of what it needs. Slots name
// their bones as plain strings, and these must match the names made by bonesOf.
void addPiece(Character& ch, const std::string& slot, const std::string& bone, const std::string& region,
              float x, float y, int w, int h, std::function<void(Canvas&)> paint) {
    std::string att = slot;
    // The attachment is named after the slot in lower case, so "Shirt_0" gives "shirt_0". The
    // unsigned char parameter matters, because tolower is undefined for negative char values.
    std::transform(att.begin(), att.end(), att.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The region name ties the two entries together, and the size is stored in both. Adding them
    // in one place keeps them from drifting apart.
    ch.regions.push_back({region, w, h, std::move(paint)});
    ch.slots.push_back({slot, bone, att, region, x, y, w, h});
}

// Heights of the face's pieces on the head bone.
struct FaceAt {
    // These defaults serve the pupils and the keeper. The teacher passes lower values in the same
    // order, so reordering the fields would silently move her face pieces.
    float head = 58, eyes = 62, mouth = 30, hair = 92;
};

// Head, eyes, blink, both mouths and hair: every character's face.
void addFace(Character& ch, const std::string& p, bool adult, FaceAt at = {}) {
    // The painters capture this copy and not the character, because they outlive the call and the
    // character is handed on by the builder.
    const Look L = ch.look;
    int hw = adult ? 124 : 136, hh = adult ? 118 : 128;
    addPiece(ch, "Head", "head", p + "head", 0, at.head, hw, hh,
             [L, adult](Canvas& c) { drawHead(c, L, adult); });
    addPiece(ch, "Eyes", "head", p + "eyes", 0, at.eyes, 84, 34, [L](Canvas& c) { drawEyes(c, L, false); });
    // Closed eyes share the position and size of the open ones, so one can replace the other
    // without a jump. Both are added here as separate slots, as are the two mouths; nothing in
    // this function chooses which is seen.
    addPiece(ch, "Blink", "head", p + "blink", 0, at.eyes, 84, 34, [L](Canvas& c) { drawEyes(c, L, true); });
    addPiece(ch, "Mouth", "head", p + "mouth", 0, at.mouth, 36, 18, [](Canvas& c) { drawMouth(c, false); });
    addPiece(ch, "Mouth_happy", "head", p + "mouth_happy", 0, at.mouth - 2, 40, 24,
             [](Canvas& c) { drawMouth(c, true); });
    addPiece(ch, "Hair", "head", p + "hair", 0, at.hair, 150, 110, [L](Canvas& c) { drawHair(c, L); });
}

} // namespace

// Builds a pupil with every outfit as its own numbered slot, so that changing clothes means
// choosing slots. The number picks the look and the table rows, while the name only prefixes the
// regions.
Character buildPupil(const std::string& name, int pupil, bool ballPlayer) {
    // This is the last outfit index, included in the loops. The ball player gets outfit 0 alone,
    // and the glasses loop, which starts at 1, then adds nothing.
    const int last = ballPlayer ? 0 : 5;
    Character ch;
    ch.name = name;
    ch.look = lookOf(pupil);
    const Look L = ch.look;
    const Dims& d = ch.dims;
    std::string p = name + "_";
    bool girl = isGirl(pupil);
    (void)d;
    if (girl)
        addPiece(ch, "Hair_back", "head", p + "hair_back", 0, 20, 160, 200,
                 [L](Canvas& c) { drawHairBack(c, L); });
    Color sock = girl ? Color::hex("#ffffff") : Color{0, 0, 0, 0};
    // With a region centred on its offset, -84 is half of the height 168, so the top of the leg
    // sits on its joint. Changing the height alone would pull the leg off the hip.
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -84, 30, 168,
             [L, sock](Canvas& c) { drawLeg(c, L.skin, sock); });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -84, 30, 168,
             [L, sock](Canvas& c) { drawLeg(c, L.skin, sock); });
    for (int i = 0; i <= last; ++i) {
        // Girls swap only the last pair for their party shoe; outfits 0 to 4 use the common table.
        ShoeStyle s = (i == 5 && girl) ? kGirlParty : kShoes[i];
        // The offset of 6 goes towards the toe, so its sign must agree with the toeLeft argument:
        // -6 with true here, 6 with false for the other foot.
        addPiece(ch, "Shoe_l" + std::to_string(i), "foot_l", p + "shoe_l" + std::to_string(i), -6, 0, kShoeW,
                 kShoeH, [s](Canvas& c) { drawShoe(c, s, true); });
        addPiece(ch, "Shoe_r" + std::to_string(i), "foot_r", p + "shoe_r" + std::to_string(i), 6, 0, kShoeW,
                 kShoeH, [s](Canvas& c) { drawShoe(c, s, false); });
    }
    if (girl) {
        // A girl has this one piece for the legs instead of six, since her outfits from 1 up are
        // dresses and outfit 0 carries a skirt of its own.
        Color sk = Color::hex(kGirlSkirt[girlSet(pupil)]);
        addPiece(ch, "Pant_0", "hip", p + "pant_0", 0, -68, kPantW, kPantH,
                 [sk](Canvas& c) { drawSkirt(c, sk); });
    } else {
        for (int i = 0; i <= last; ++i) {
            // The outfit number is also the trouser style, so outfits 2 and 4 are the ones with
            // shorts.
            Color pc = Color::hex(kBoyPants[boySet(pupil)][i]);
            addPiece(ch, "Pant_" + std::to_string(i), "hip", p + "pant_" + std::to_string(i), 0, -68, kPantW,
                     kPantH, [pc, i](Canvas& c) { drawPants(c, pc, i); });
        }
    }
    addPiece(ch, "Neck", "torso", p + "neck", 0, 138, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    for (int i = 0; i <= last; ++i) {
        std::string slot = "Shirt_" + std::to_string(i), reg = p + "shirt_" + std::to_string(i);
        if (girl && i > 0) {
            TopStyle s = kGirlTops[girlSet(pupil)][i];
            addPiece(ch, slot, "torso", reg, 0, 20, kDressW, kDressH, [s](Canvas& c) { drawDress(c, s); });
        } else if (girl) {
            // The uniform's centre at 21 plus half its height, 122, puts its top at 143. The boys'
            // shirt gives the same, 68 + 75, so both collars meet the neck at one height.
            TopStyle s = kGirlTops[girlSet(pupil)][0];
            Color skirt = Color::hex(kGirlSkirt[girlSet(pupil)]);
            addPiece(ch, slot, "torso", reg, 0, kUniformY, kUniformW, kUniformH,
                     [s, skirt](Canvas& c) { drawGirlUniform(c, s, skirt); });
        } else {
            TopStyle s = kBoyTops[boySet(pupil)][i];
            addPiece(ch, slot, "torso", reg, 0, 68, kShirtW, kShirtH, [s](Canvas& c) { drawBoyShirt(c, s); });
        }
    }
    addFace(ch, p, false);
    // Only pupil 4 has a slot for outfit 0, worn as her own glasses. For the other pupils the
    // numbering begins at Glass_1.
    if (pupil == 4)
        addPiece(ch, "Glass_0", "head", p + "glass_0", 0, 62, kGlassW, kGlassH,
                 [](Canvas& c) { drawGlasses(c, 0); });
    for (int i = 1; i <= last; ++i)
        addPiece(ch, "Glass_" + std::to_string(i), "head", p + "glass_" + std::to_string(i), 0, 62, kGlassW,
                 kGlassH, [i](Canvas& c) { drawGlasses(c, i); });
    int sleeves = girl ? 0 : last;
    // For girls the index is ignored: one pair of sleeves in the blouse's colour is all they get.
    // For boys each sleeve takes the main colour of the shirt with the same number.
    auto sleeveColor = [pupil, girl](int i) {
        return girl ? Color::hex(kGirlTops[girlSet(pupil)][0].main)
                    : Color::hex(kBoyTops[boySet(pupil)][i].main);
    };
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 28, 84,
                 [L](Canvas& c) { drawLimb(c, L.skin, true); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        // The ball is added during the left side's turn, so its slot comes after the left hand and
        // arm but before the left sleeve and the whole right arm.
        if (ballPlayer && s == "l")
            addPiece(ch, "ball", "ball", p + "ball", 0, 0, 92, 92, [](Canvas& c) { drawBall(c); });
        for (int i = 0; i <= sleeves; ++i) {
            Color col = sleeveColor(i);
            // Boys' outfits 0, 2 and 5 are the tied shirt, the hoodie and the vest. The test goes
            // by outfit number and not by pattern, so it holds only while the two agree in the
            // table.
            bool longer = !girl && (i == 0 || i == 2 || i == 5);
            addPiece(ch, "Slue_" + s + std::to_string(i), "arm_" + s, p + "slue_" + s + std::to_string(i), 0,
                     -26, kSleeveW, kSleeveH, [col, longer](Canvas& c) { drawSleeve(c, col, longer); });
        }
    }
    return ch;
}

// Builds the teacher with a single set of clothes, so her slot names carry no numbers. Her offsets
// are her own, because her bones have other lengths than a pupil's.
Character buildTeacher() {
    Character ch;
    ch.name = "Char_Teacher";
    ch.look = {Color::hex("#f1c27d"), Color::hex("#6d4c41"), Color::hex("#4e342e"), 4, true, false};
    // Stands at design y 188 at scale 1, so she stays under 440 points tall.
    ch.dims = {160, 140, 118, 46, 56, 52};
    const Look L = ch.look;
    std::string p = "teacher_";
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -70, 30, 140, [L](Canvas& c) {
        drawLeg(c, L.skin, Color{0, 0, 0, 0});
    });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -70, 30, 140, [L](Canvas& c) {
        drawLeg(c, L.skin, Color{0, 0, 0, 0});
    });
    ShoeStyle heels = {"#6a1b9a", "#311b92", 0};
    addPiece(ch, "Shoe_l", "foot_l", p + "shoe_l", -6, 0, kShoeW, kShoeH,
             [heels](Canvas& c) { drawShoe(c, heels, true); });
    addPiece(ch, "Shoe_r", "foot_r", p + "shoe_r", 6, 0, kShoeW, kShoeH,
             [heels](Canvas& c) { drawShoe(c, heels, false); });
    // With the region centred at -56, its top is 12 above the hip. The skirt's outline starts 6
    // lower, which brings the waist to 6, where the torso bone begins.
    addPiece(ch, "Skirt", "hip", p + "skirt", 0, -56, 130, 136, [](Canvas& c) { drawLongSkirt(c); });
    addPiece(ch, "Neck", "torso", p + "neck", 0, 118, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    // The height is 130 instead of the usual 150. The blouse painter follows the canvas, so the
    // body becomes shorter without a painter of its own.
    addPiece(ch, "Shirt", "torso", p + "shirt", 0, 56, kShirtW, 130, [](Canvas& c) { drawTeacherTop(c); });
    addFace(ch, p, true, {52, 56, 26, 86});
    addPiece(ch, "Glass", "head", p + "glass", 0, 56, kGlassW, kGlassH, [](Canvas& c) { drawGlasses(c, 2); });
    Color sleeve = Color::hex("#ec407a");
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 28, 84,
                 [L](Canvas& c) { drawLimb(c, L.skin, true); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        addPiece(ch, "Sleeve_" + s, "arm_" + s, p + "sleeve_" + s, 0, -26, kSleeveW, kSleeveH,
                 [sleeve](Canvas& c) { drawSleeve(c, sleeve, true); });
    }
    return ch;
}

// Builds the goalkeeper on a pupil's proportions, with the same offsets for legs, shorts, shirt
// and face. Only his clothes, look and gloves differ; the spread of his arms comes from bonesOf
// and its keeper flag.
Character buildKeeper() {
    Character ch;
    ch.name = "Football_keeper";
    ch.look = {Color::hex("#e8b48a"), Color::hex("#d84315"), Color::hex("#2e4a7d"), 5, false, true};
    const Look L = ch.look;
    std::string p = "keeper_";
    addPiece(ch, "Leg_l", "leg_l", p + "leg_l", 0, -84, 30, 168,
             [L](Canvas& c) { drawLeg(c, L.skin, Color::hex("#fdd835")); });
    addPiece(ch, "Leg_r", "leg_r", p + "leg_r", 0, -84, 30, 168,
             [L](Canvas& c) { drawLeg(c, L.skin, Color::hex("#fdd835")); });
    ShoeStyle boots = {"#212121", "#fdd835", 1};
    addPiece(ch, "Shoe_l", "foot_l", p + "shoe_l", -6, 0, kShoeW, kShoeH,
             [boots](Canvas& c) { drawShoe(c, boots, true); });
    addPiece(ch, "Shoe_r", "foot_r", p + "shoe_r", 6, 0, kShoeW, kShoeH,
             [boots](Canvas& c) { drawShoe(c, boots, false); });
    addPiece(ch, "Shorts", "hip", p + "shorts", 0, -68, kPantW, kPantH,
             [](Canvas& c) { drawPants(c, Color::hex("#212121"), 4); });
    addPiece(ch, "Neck", "torso", p + "neck", 0, 138, 30, 28, [L](Canvas& c) { drawNeck(c, L.skin); });
    addPiece(ch, "Shirt", "torso", p + "shirt", 0, 68, kShirtW, kShirtH,
             [](Canvas& c) { drawKeeperShirt(c); });
    addFace(ch, p, false);
    Color glove = Color::hex("#fdd835");
    Color sleeve = Color::hex("#2e7d32");
    for (const char* side : {"l", "r"}) {
        std::string s = side;
        // The region is 34 wide where other characters' hands have 28, which leaves room for the
        // glove.
        addPiece(ch, "Hand_" + s, "fore_" + s, p + "hand_" + s, 0, -36, 34, 84,
                 [L, glove](Canvas& c) { drawLimb(c, L.skin, true, glove); });
        addPiece(ch, "Arm_" + s, "arm_" + s, p + "arm_" + s, 0, -30, 28, 64,
                 [L](Canvas& c) { drawLimb(c, L.skin, false); });
        addPiece(ch, "Sleeve_" + s, "arm_" + s, p + "sleeve_" + s, 0, -26, kSleeveW, kSleeveH,
                 [sleeve](Canvas& c) { drawSleeve(c, sleeve, true); });
    }
    return ch;
}

// Lists the bones with each parent before its children, and gives positions relative to the
// parent. The ballPlayer flag must match the one given to buildPupil, since the ball slot needs
// the ball bone made here. If both flags are set, the ball player's pose wins.
ordered_json bonesOf(const Dims& d, bool ballPlayer, bool keeper) {
    float footY = 16;
    ordered_json b = ordered_json::array();
    auto bone = [&](const char* n, const char* parent, float x, float y, float rot = 0) {
        ordered_json j = {{"name", n}};
        if (parent) j["parent"] = parent;
        j["x"] = x;
        j["y"] = y;
        // A zero rotation is left out of the entry, so readers have to take a missing value as 0.
        if (rot != 0) j["rotation"] = rot;
        b.push_back(j);
    };
    bone("root", nullptr, 0, 0);
    bone("hip", "root", 0, d.hipY);
    bone("leg_l", "hip", -24, -4);
    // The leg starts 4 below the hip, so this offset brings the foot to height 16 whatever the hip
    // height. With the hip at 160, the leg starts at 156 and the foot is at -140 from it, which
    // gives 16 again.
    bone("foot_l", "leg_l", 0, footY - (d.hipY - 4));
    bone("leg_r", "hip", 24, -4);
    bone("foot_r", "leg_r", 0, footY - (d.hipY - 4));
    bone("torso", "hip", 0, 6);
    bone("neck", "torso", 0, d.torsoLen);
    bone("head", "neck", 0, 14);
    float armRot = keeper ? 40.f : 8.f; // the keeper holds his arms out
    if (ballPlayer) {
        // The arms are not mirrored here: both turn the same way, towards the ball. A forearm's
        // angle adds to that of its upper arm, so the left one ends at 48 + 46 = 94 and the right
        // one at 24 + 8 = 32.
        bone("arm_l", "torso", -d.shoulder, d.torsoLen - 10, 48);
        bone("fore_l", "arm_l", 0, -d.upper, 46);
        bone("arm_r", "torso", d.shoulder, d.torsoLen - 10, 24);
        bone("fore_r", "arm_r", 0, -d.upper, 8);
        // The ball hangs on the root and not on a hand, so moving the arms leaves it where it is.
        bone("ball", "root", 98, 206);
    } else {
        // Opposite signs make the two arms mirror each other about the body.
        bone("arm_l", "torso", -d.shoulder, d.torsoLen - 10, -armRot);
        bone("fore_l", "arm_l", 0, -d.upper);
        bone("arm_r", "torso", d.shoulder, d.torsoLen - 10, armRot);
        bone("fore_r", "arm_r", 0, -d.upper);
    }
    return b;
}

} // namespace kit::chars
