// The generated default pack: every file the manifest lists is there, loads
// and has its size; pictures the game logic leans on have the properties it
// needs; sounds and particle files are in the formats the engine reads.
#include "PackSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>

using namespace sdtest;

namespace {

// Checks the default asset pack on disk against what the game needs from it. The first test walks
// the manifest for presence and image sizes; the next ones load chosen pictures by name and hold
// them to numbers copied from the layouts, such as positions, hit points and smallest sides. The
// last ones look inside the files: line art, brush edge, wave headers, particle settings and font
// header. Paths go through packPath, and the tests read the pack without changing it, so they can
// run in any order or alone. The parsed manifest is the one thing they share.
class Pack : public ::testing::Test {
protected:
    // gtest runs this once, before the first test of the suite, so the PNG decoder is set up ahead
    // of the first loadPng.
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    // The manifest is parsed on the first call and kept for the rest of the process, so later
    // tests reuse the same list.
    static const std::vector<Entry>& entries() {
        static const std::vector<Entry> e = manifest();
        return e;
    }
    static const Entry* find(const std::string& name) {
        for (const auto& e : entries())
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(Pack, EveryEntryIsGeneratedAndLoadsAtItsStatedSize) {
    // Without this floor, an empty or cut-off manifest would let the loop below pass with little
    // or nothing checked.
    ASSERT_GT(entries().size(), 600u);
    for (const auto& e : entries()) {
        // Puts the entry's name into each failure message of this turn of the loop, as the checks
        // below don't print it themselves.
        SCOPED_TRACE(e.name);
        if (e.kind == "image") {
            Picture p = loadPng(packPath(e.file));
            // ASSERT ends the whole test here, so entries after an unreadable picture are not
            // looked at; the EXPECTs below let the loop go on.
            ASSERT_GT(p.w, 0) << "missing or unreadable";
            EXPECT_EQ(p.w, e.w);
            EXPECT_EQ(p.h, e.h);
            bool drawn = false;
            // Pixels are four bytes with alpha last, so the scan starts at byte 3 and steps by 4.
            // It stops at the first pixel that isn't fully transparent.
            for (size_t i = 3; i < p.px.size() && !drawn; i += 4) drawn = p.px[i] > 0;
            EXPECT_TRUE(drawn) << "picture is empty";
        } else if (e.kind == "skeleton") {
            // A skeleton's file is a stem without extension, and its three parts must sit side by
            // side under that stem. Here they need to exist; they are not parsed.
            for (const char* ext : {".json", ".atlas", ".png"})
                EXPECT_TRUE(std::filesystem::exists(packPath(e.file + ext))) << ext;
        } else {
            // Other kinds are checked here for presence alone. Sounds and plists have their
            // contents checked by their own tests below.
            EXPECT_TRUE(std::filesystem::exists(packPath(e.file)));
        }
    }
}

TEST_F(Pack, SizesTheLayoutsDependOn) {
    // The 688 x 419 of the white sheet is also the upper limit for the outline pictures in
    // OutlinePicturesArePureClosedLineArt, so a change to one needs a change to the other.
    struct Case {
        const char* name;
        int w, h;
    } fixed[] = {
        {"View_2_Drawing_White.png", 688, 419}, {"Level_Bg_1.png", 1136, 640}, {"Level_Bg_2.png", 1136, 640},
        {"Level_Bg_3.png", 1136, 640},          {"BG_BLACK.png", 1136, 640},   {"LC_bg.png", 1136, 640}};
    for (const auto& c : fixed) {
        Picture p = loadPng(packPath(c.name));
        EXPECT_EQ(p.w, c.w) << c.name;
        EXPECT_EQ(p.h, c.h) << c.name;
    }
    // Backgrounds cover the whole design space.
    for (const char* bg :
         {"SP_Bg.png", "mainscreen_Background_2.png", "Last_View_BG.png", "View_1_BG.png", "View_2_BG.png",
          "View_3_BG.png", "View_4_BG.png", "View_5_bg_Back.png", "View_6_BG.png", "View_7_Bg.png",
          "View_8_Bg_5.png", "Exam_Bg.png", "Basket_View_Bg.png", "FootBall_Bg.png"}) {
        Picture p = loadPng(packPath(bg));
        // The size is asserted, not just expected, because the loop below reads pixels and needs a
        // loaded picture.
        ASSERT_EQ(p.w, 1136) << bg;
        ASSERT_EQ(p.h, 640) << bg;
        // Samples a grid instead of all 727,040 pixels: 18 rows by 28 columns, 504 points a
        // picture, the last at (1107, 629). The uneven steps of 37 and 41 keep the samples from
        // lining up with a regular pattern in steps of ten.
        for (int y = 0; y < p.h; y += 37)
            for (int x = 0; x < p.w; x += 41)
                ASSERT_EQ(p.at(x, y)[3], 255) << bg << " has a hole at " << x << "," << y;
    }
}

// Points of another sprite or of a child that must fall inside a picture
// (the game places children and hit points relative to these images).
TEST_F(Pack, PlacedPointsFallInsideTheirPictures) {
    struct Case {
        const char* name;
        float x, y; // from the lower-left corner, as the layouts give them
    } cases[] = {
        {"FootBall_Arrow.png", 30, 231},
        {"FootBall_Cart_Front.png", 249, 139},
        {"FootBall_Cart_Front.png", 257, 39},
        {"View_5_Tray_main.png", 273, 64},
        {"View_5_Tray_main.png", 144, 120},
        {"View_5_Tray_main.png", 69, 70},
        {"View_5_Mixture_Front.png", 85, 90},
        {"View_5_Juice_Glass_Up.png", 43, 87},
        {"Answer_Student_Popup.png", 140, 134},
        {"Answer_Student_Popup.png", 38, 96},
        {"2_Use_Tool_1.png", 151, 69},
        {"2_Use_Tool_4.png", 1, 57},
        {"12_Use_Tool_5.png", 34, 202},
        {"5_Use_Tool_3.png", 122, 40},
        {"View_5_pizza_popup_Roller_ani_1.png", 189, 108},
    };
    for (const auto& c : cases) {
        Picture p = loadPng(packPath(c.name));
        // The heights count from the bottom while pictures are stored from the top, but no flip is
        // needed: y lies within 0..h exactly when h - y does. Points on the very edge count as
        // inside.
        EXPECT_TRUE(c.x >= 0 && c.x <= p.w && c.y >= 0 && c.y <= p.h)
            << c.name << " (" << c.x << ", " << c.y << ") in " << p.w << "x" << p.h;
    }
    // The shower's spray sits at (714, 502) of move item 2, whose anchor is (0.9, 0.8).
    Picture shower = loadPng(packPath("View_7_Move_Item_2.png"));
    // The tolerance of 8 leaves the generator a little room: widths from 785 to 802 and heights
    // from 618 to 637 pass. For example, 793 * 0.9 = 713.7.
    EXPECT_NEAR(shower.w * 0.9, 714, 8);
    EXPECT_NEAR(shower.h * 0.8, 502, 8);
    // The shovel's blade marker is 65 left of and 70 below its centre.
    Picture shovel = loadPng(packPath("FootBall_Solve_Move.png"));
    // Integer halves round down, so the shovel must be at least 130 wide and 140 high for the
    // marker to stay within the picture; a width of 129 gives 64 and fails.
    EXPECT_GE(shovel.w / 2, 65);
    EXPECT_GE(shovel.h / 2, 70);
}

// Neighbours that a layout places apart must not overlap, and touch targets
// keep a size a finger can hit.
TEST_F(Pack, LaidOutNeighboursDoNotOverlapAndStayTouchable) {
    // The positions are the centres of the items. Their order matters, as the place in the list
    // gives the item number, and the length of the list decides how many pictures are loaded.
    struct Group {
        const char* pattern; // %d is the item number, 1..n in order
        std::vector<std::pair<float, float>> at;
        int minSide;
    } groups[] = {
        {"View_1_Dust_obj_%d.png", {{371, 87}, {151, 86}, {755, 94}, {563, 176}, {552, 109}}, 60},
        {"View_1_Cup_Board_Obj_%d.png",
         {{688, 324}, {409, 322}, {168, 323}, {279, 304}, {1030, 316}, {793, 369}},
         60},
        {"View_1_Panel_obj_%d.png", {{1035, 459}, {1035, 345}, {1035, 230}}, 60},
        {"VIew_3_Book_Panel_Obj_%d.png",
         {{398, 73}, {472, 74}, {546, 70}, {619, 71}, {693, 75}, {767, 72}},
         64},
        {"VIew_3_Book_Use_Black_%d.png",
         {{654, 348}, {825, 517}, {488, 263}, {370, 349}, {832, 271}, {449, 434}},
         60},
        {"View_4_Game_1_left_obj_%d.png", {{453, 120}, {239, 177}, {427, 291}, {509, 507}, {350, 203}}, 60},
        {"View_4_Game_2_Left_obj_%d.png", {{265, 132}, {468, 101}, {249, 467}, {390, 228}, {406, 167}}, 56},
        {"View_4_game_3_Shadow_%d.png",
         {{303, 510},
          {725, 508},
          {231, 329},
          {415, 329},
          {322, 147},
          {521, 510},
          {715, 150},
          {830, 329},
          {642, 330},
          {539, 148}},
         100},
        {"View_4_game_4_Texture_%d.png",
         {{237, 461}, {236, 334}, {240, 199}, {235, 71}, {667, 460}, {667, 337}, {665, 204}, {669, 98}},
         80},
        {"View_4_game_4_Name_%d.png",
         {{438, 189}, {447, 463}, {444, 84}, {446, 335}, {873, 83}, {870, 472}, {875, 344}, {865, 209}},
         50},
        {"View_5_Jiuce_popup_Panel_%d.png",
         {{230, 484},
          {434, 482},
          {626, 460},
          {246, 335},
          {433, 339},
          {635, 348},
          {251, 216},
          {441, 227},
          {632, 223}},
         80},
        {"View_5_pizza_popup_Panel_Btn_%d.png", {{255, 535}, {261, 372}, {264, 243}, {260, 95}}, 80},
        {"View_6_Char_Face_%d.png", {{1029, 530}, {1029, 392}, {1029, 254}, {1029, 116}}, 80},
        {"View_6_Panel_Button_%d.png", {{111, 450}, {111, 320}, {111, 190}}, 80},
        {"View_7_Panel_Item_%d.png", {{125, 455}, {125, 300}, {125, 145}}, 80},
        {"View_8_5_Main_Obj_%d.png",
         {{514, 394},
          {411, 385},
          {656, 502},
          {401, 531},
          {636, 307},
          {741, 389},
          {303, 280},
          {821, 311},
          {534, 291},
          {382, 320}},
         56},
        {"View_3_Dram_Panel_Obj_%d.png",
         {{1019, 550}, {1019, 430}, {1019, 310}, {1019, 190}, {1019, 70}},
         80},
        {"Penal_icon_2_%d.png", {{110, 98}, {106, 208}, {934, 232}, {884, 100}, {1066, 118}}, 60},
        {"Penal_icon_12_%d.png", {{822, 134}, {931, 184}, {1068, 203}, {943, 112}, {1054, 100}}, 60},
        {"LC_Popup_%d.png", {{350, 500}, {672, 500}, {980, 500}}, 80},
        {"Level_Main_%d.png",
         {{1110, 392},
          {1329, 400},
          {1573, 406},
          {1810, 410},
          {2042, 402},
          {1113, 192},
          {1345, 189},
          {1591, 178},
          {1811, 180},
          {2042, 195},
          {2678, 251},
          {438, 230}},
         100},
    };
    for (const auto& g : groups) {
        struct Box {
            float x0, y0, x1, y1;
        };
        std::vector<Box> boxes;
        for (size_t i = 0; i < g.at.size(); ++i) {
            // The list counts from 0 but the file names from 1, hence i + 1.
            std::string name = fill(g.pattern, {int(i + 1)});
            Picture p = loadPng(packPath(name));
            ASSERT_GT(p.w, 0) << name;
            EXPECT_GE(std::min(p.w, p.h), g.minSide) << name << " is too small to tap";
            boxes.push_back({g.at[i].first - p.w / 2.f, g.at[i].second - p.h / 2.f, g.at[i].first + p.w / 2.f,
                             g.at[i].second + p.h / 2.f});
        }
        // Starting b after a compares each pair once and no box with itself; the twelve Level_Main
        // items make 66 pairs.
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                // Boxes overlap when they do so on both axes. The strict comparisons let boxes
                // that share an edge pass. The first two View_1_Panel_obj items share x = 1035 and
                // stand 114 apart in y, so their half heights may add up to 114 at most.
                bool overlap = boxes[a].x0 < boxes[b].x1 && boxes[b].x0 < boxes[a].x1 &&
                               boxes[a].y0 < boxes[b].y1 && boxes[b].y0 < boxes[a].y1;
                EXPECT_FALSE(overlap) << g.pattern << ": items " << a + 1 << " and " << b + 1 << " overlap";
            }
    }
}

// The outline pictures feed a flood fill that treats red < 200 as line: their
// lines must be pure and closed, with no grey seam a fill could leak through.
TEST_F(Pack, OutlinePicturesArePureClosedLineArt) {
    for (int k = 1; k <= 6; ++k) {
        std::string name = "View_2_Main_Obj_" + std::to_string(k) + ".png";
        Picture p = loadPng(packPath(name));
        ASSERT_GT(p.w, 0) << name;
        ASSERT_LE(p.w, 688);
        ASSERT_LE(p.h, 419);
        // On the white sheet, each pixel is either white or ink.
        std::vector<uint8_t> ink(size_t(p.w) * p.h);
        size_t inked = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* q = p.at(x, y);
                // Half-transparent ink would turn grey on the white sheet: black at alpha 40 shows
                // as red 215, which the fill doesn't take for line, so it would run on through.
                // The colour of fully transparent pixels doesn't matter.
                ASSERT_TRUE(q[3] == 0 || (q[3] == 255 && q[0] == 0 && q[1] == 0 && q[2] == 0))
                    << name << " has a grey or coloured pixel at " << x << "," << y;
                ink[size_t(y) * p.w + x] = q[3] == 255;
                inked += q[3] == 255;
            }
        EXPECT_GT(inked, 1000u) << name;
        // Count the white regions a 4-connected fill can reach; the outside is
        // one, every closed shape adds one.
        std::vector<int> label(ink.size(), 0);
        int regions = 0;
        // An explicit stack instead of recursion, as one region can hold close to 688 * 419 =
        // 288,272 pixels, far too deep for nested calls.
        std::vector<int> stack;
        for (size_t s = 0; s < ink.size(); ++s) {
            // Label 0 means not reached yet, which is why region numbers start at 1. A white pixel
            // still at 0 belongs to a region no earlier fill touched.
            if (ink[s] || label[s]) continue;
            ++regions;
            stack.push_back(int(s));
            label[s] = regions;
            while (!stack.empty()) {
                int i = stack.back();
                stack.pop_back();
                // Undoes y * w + x: in a picture 688 wide, index 1400 is x 24, y 2.
                int x = i % p.w, y = i / p.w;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int d = 0; d < 4; ++d) {
                    // Must come before the index is built: x = -1 would otherwise land on the last
                    // pixel of the row above and join regions across the picture's sides.
                    if (nx[d] < 0 || ny[d] < 0 || nx[d] >= p.w || ny[d] >= p.h) continue;
                    size_t n = size_t(ny[d]) * p.w + nx[d];
                    if (!ink[n] && !label[n]) {
                        // Labelled when pushed, not when popped, so a pixel enters the stack once
                        // even if several neighbours reach it.
                        label[n] = regions;
                        stack.push_back(int(n));
                    }
                }
            }
        }
        EXPECT_GE(regions, 5) << name << " needs several closed regions to paint";
    }
}

TEST_F(Pack, BrushHasAnAlphaEdgeWithinTheCanvasLimit) {
    Picture b = loadPng(packPath("PA_Brush.png"));
    ASSERT_GT(b.w, 0);
    EXPECT_LE(b.w, 100);
    EXPECT_LE(b.h, 100);
    int solid = 0, soft = 0;
    for (size_t i = 3; i < b.px.size(); i += 4) {
        // Alpha 50 and up counts as solid, 1 to 49 as soft edge; fully transparent pixels count as
        // neither.
        solid += b.px[i] >= 50;
        soft += b.px[i] > 0 && b.px[i] < 50;
    }
    // More than a quarter of the picture must be solid: a 100 x 100 brush needs at least 2501 such
    // pixels.
    EXPECT_GT(solid, b.w * b.h / 4) << "the brush paints";
    EXPECT_GT(soft, 0) << "and fades at its edge";
}

TEST_F(Pack, SoundsAreShortMonoWavesUnderTheirOwnStems) {
    int speech = 0;
    for (const auto& e : entries()) {
        if (e.kind != "sound") continue;
        SCOPED_TRACE(e.name);
        // The path comes from e.file, not e.name: names keep the .mp3 ending the game asks for,
        // while the data is a WAV.
        Wav w = readWav(packPath(e.file));
        ASSERT_TRUE(w.ok) << "not a PCM WAV";
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        // The length limits depend on the name: the tune, then names that start with
        // "appreciation_", then everything else.
        if (e.name == "bg_music.mp3") {
            EXPECT_GE(w.seconds, 8.0);
            EXPECT_LE(w.seconds, 16.0);
        } else if (e.name.rfind("appreciation_", 0) == 0) {
            ++speech;
            EXPECT_GT(w.seconds, 0.2);
            EXPECT_LE(w.seconds, 3.0);
        } else {
            EXPECT_GT(w.seconds, 0.05);
            EXPECT_LE(w.seconds, 1.5);
        }
    }
    // Shows that the speech branch really ran. A renamed clip would fall under the shorter limit
    // of the last branch and also break this count.
    EXPECT_EQ(speech, 10);
}

TEST_F(Pack, ParticleFilesAreCompletePlistsWithTheirTextures) {
    const char* keys[] = {"maxParticles",
                          "duration",
                          "emissionRate",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "angle",
                          "angleVariance",
                          "speed",
                          "speedVariance",
                          "gravityx",
                          "gravityy",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "startParticleSize",
                          "finishParticleSize",
                          "startColorRed",
                          "startColorGreen",
                          "startColorBlue",
                          "startColorAlpha",
                          "finishColorRed",
                          "finishColorGreen",
                          "finishColorBlue",
                          "finishColorAlpha",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "textureFileName"};
    int plists = 0;
    for (const auto& e : entries()) {
        if (e.kind != "plist") continue;
        ++plists;
        SCOPED_TRACE(e.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(packPath(e.file).c_str()));
        std::map<std::string, std::string> values;
        pugi::xml_node dict = doc.child("plist").child("dict");
        // A plist dict is a flat run of key, value, key, value, so the node after each key is its
        // value, whatever its type tag. pugixml drops the white space between them by default.
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            values[k.text().get()] = k.next_sibling().text().get();
        // Has to run before the lookups with [] below, since those add a missing key to the map
        // and count would then find it.
        for (const char* key : keys) EXPECT_TRUE(values.count(key)) << key;
        Picture tex = loadPng(packPath(values["textureFileName"]));
        EXPECT_GT(tex.w, 0) << "texture " << values["textureFileName"];
        if (e.name == "Complete_Particle.plist") {
            // Confetti falls from above the top edge across the whole width.
            EXPECT_GE(std::stof(values["sourcePositionVariancex"]), 560.f);
            // 270 degrees points straight down; anything from 240 to 300 passes.
            EXPECT_NEAR(std::stof(values["angle"]), 270.f, 30.f);
            // In this particle format a duration of -1 means emitting without end, so the value
            // must be positive.
            EXPECT_GT(std::stof(values["duration"]), 0.f) << "the celebration ends";
        }
    }
    // Also catches a manifest whose plist entries are gone, when the loop would check nothing. A
    // new particle file needs this number raised.
    EXPECT_EQ(plists, 6);
}

TEST_F(Pack, FontIsTheRoundedCaptionFont) {
    std::string font = slurp(packPath("ARLRDBD.ttf"));
    ASSERT_GT(font.size(), 10000u);
    // The length 4 is given because the tag begins with a zero byte, at which a plain C string
    // would end. OpenType fonts with CFF outlines start with "OTTO" and fail here.
    EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << "a TrueType file";
}

} // namespace
