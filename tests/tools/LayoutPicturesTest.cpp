// The pictures as the scenes lay them out: things placed side by side do not
// cover each other, layers stay on what they lie on, and no picture is cut
// flat at its own edge. Positions are design points (1136 x 640, origin
// lower-left) of a picture's centre, as the scenes place them.
#include "PackSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

using namespace sdtest;

namespace {

const Picture& picture(const std::string& name) {
    static std::map<std::string, Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, loadPng(packPath(name))).first;
    return it->second;
}

struct Rgb {
    int r, g, b;
};

// A picture at its place, or a plain box; `only` keeps the pixels near one
// of the colours (a part of a background, say).
struct Placed {
    std::string file;
    float cx = 0, cy = 0, scale = 1;
    std::vector<Rgb> only;
    int tolerance = 60;                   // summed over the three channels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // a plain box when file is empty

    static Placed box(float bx0, float by0, float bx1, float by1) {
        Placed p;
        p.x0 = bx0, p.y0 = by0, p.x1 = bx1, p.y1 = by1;
        return p;
    }
    void bounds(float& bx0, float& by0, float& bx1, float& by1) const {
        if (file.empty()) {
            bx0 = x0, by0 = y0, bx1 = x1, by1 = y1;
            return;
        }
        const Picture& p = picture(file);
        bx0 = cx - p.w * scale / 2, bx1 = cx + p.w * scale / 2;
        by0 = cy - p.h * scale / 2, by1 = cy + p.h * scale / 2;
    }
    // Solid at design point (x, y)?
    bool solid(float x, float y) const {
        float bx0, by0, bx1, by1;
        bounds(bx0, by0, bx1, by1);
        if (x < bx0 || x >= bx1 || y < by0 || y >= by1) return false;
        if (file.empty()) return true;
        const Picture& p = picture(file);
        int px = std::clamp(int((x - bx0) / scale), 0, p.w - 1);
        int py = std::clamp(int((by1 - y) / scale), 0, p.h - 1);
        const uint8_t* q = p.at(px, py);
        if (q[3] < 128) return false;
        if (only.empty()) return true;
        for (const Rgb& c : only)
            if (std::abs(q[0] - c.r) + std::abs(q[1] - c.g) + std::abs(q[2] - c.b) < tolerance) return true;
        return false;
    }
    std::string what() const {
        if (!file.empty()) return file;
        std::ostringstream s;
        s << "box " << x0 << "," << y0 << ".." << x1 << "," << y1;
        return s.str();
    }
};

// Design points (2-point grid) where both are solid.
int overlap(const Placed& a, const Placed& b) {
    float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    a.bounds(ax0, ay0, ax1, ay1);
    b.bounds(bx0, by0, bx1, by1);
    int n = 0;
    for (float y = std::max(ay0, by0); y < std::min(ay1, by1); y += 2)
        for (float x = std::max(ax0, bx0); x < std::min(ax1, bx1); x += 2)
            if (a.solid(x, y) && b.solid(x, y)) ++n;
    return n;
}

class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

// Pairs that one scene shows at the same time and that must not cover
// each other (a few touching points at an outline are allowed).
TEST_F(Layout, NeighboursInEachSceneKeepClearOfEachOther) {
    const Rgb board{0x37, 0x47, 0x4f}, boardFrame{0x5d, 0x40, 0x37}, toolColumn{0xff, 0xf3, 0xe0};
    const Placed classroomDesks{"View_1_BG.png", 568, 320, 1, {{0xb0, 0xbe, 0xc5}, {0x78, 0x90, 0x9c}}, 30};
    const Placed puzzleWall{
        "View_4_BG.png", 568, 320, 1, {{0x2e, 0x5e, 0x4e}, {0x23, 0x4a, 0x3d}, {0xa1, 0x88, 0x7f}}};
    struct Case {
        const char* what;
        Placed a, b;
    } cases[] = {
        {"cafeteria: the wish bubble and the menu board",
         {"View_5_Char_popup_1.png", 750, 564},
         {"View_5_bg_Back.png", 568, 320, 1, {board, boardFrame}}},
        // The pupil at the counter stands at (590, 98) at scale 0.8: eyes and
        // mouth lie in this box.
        {"cafeteria: the tray and the face of the pupil at the counter",
         {"View_5_Tray_main.png", 590, 357},
         Placed::box(545, 372, 635, 465)},
        {"music room: the guitar and the tool column",
         {"VIew_3_Gitar_Main.png", 565, 319},
         {"VIew_3_Gitar_Popup.png", 568, 320, 1, {toolColumn}}},
        {"music room: the guitar and the screwdriver",
         {"VIew_3_Gitar_Main.png", 565, 319},
         {"View_3_Gitar_Panel_Obj_1.png", 1013, 474}},
        {"music room: the fitted battery and the microphone's body",
         {"View_3_Mike_use_Bettery.png", 541, 303},
         {"View_3_Mike_use_Bottom.png", 568, 320}},
        // The two middle pupils (scale 0.7) at x 431 and 712: bodies, and
        // their arms held out when they cheer.
        {"music room: the book stand and the boy's body",
         {"View_3_book_Stand_2.png", 573, 146},
         Placed::box(383, 47, 479, 300)},
        {"music room: the book stand and the girl's body",
         {"View_3_book_Stand_2.png", 573, 146},
         Placed::box(660, 47, 764, 300)},
        {"music room: the book stand and the boy's arm",
         {"View_3_book_Stand_2.png", 573, 146},
         Placed::box(479, 232, 548, 280)},
        {"music room: the book stand and the girl's arm",
         {"View_3_book_Stand_2.png", 573, 146},
         Placed::box(597, 232, 660, 280)},
        // Each thought bubble beside the classroom's clock, board and shelf
        // (one colour set: the board, its frame and the shelf's wood).
        {"puzzles: bubble 1 and the board or shelf", {"Charcter_Thinking_Popup.png", 207, 471}, puzzleWall},
        {"puzzles: bubble 2 and the board or shelf", {"Charcter_Thinking_Popup.png", 477, 471}, puzzleWall},
        {"puzzles: bubble 3 and the board or shelf", {"Charcter_Thinking_Popup.png", 763, 471}, puzzleWall},
        {"puzzles: bubble 4 and the board or shelf", {"Charcter_Thinking_Popup.png", 1039, 474}, puzzleWall},
        {"puzzles: bubble 2 and the clock",
         {"Charcter_Thinking_Popup.png", 477, 471},
         {"View_2_Clock_Back.png", 569, 546}},
        {"puzzles: bubble 3 and the clock",
         {"Charcter_Thinking_Popup.png", 763, 471},
         {"View_2_Clock_Back.png", 569, 546}},
        // The art lesson's poster and the heads of the two pupils on the
        // left (scale 0.7, at x 142 and 431): its words are read between them.
        {"art lesson: the poster and the head of the pupil at x 142",
         {"View_2_BG.png", 568, 320, 1, {{0xff, 0x70, 0x43}}},
         Placed::box(88, 300, 198, 410)},
        {"art lesson: the poster and the head of the pupil at x 431",
         {"View_2_BG.png", 568, 320, 1, {{0xff, 0x70, 0x43}}},
         Placed::box(372, 300, 490, 410)},
        // The art lesson hangs the same bubbles in the same classroom.
        {"art lesson: bubble 2 and the clock",
         {"Charcter_Thinking_Popup.png", 477, 471},
         {"View_2_Clock_Back.png", 569, 546}},
        {"art lesson: bubble 3 and the clock",
         {"Charcter_Thinking_Popup.png", 781, 508},
         {"View_2_Clock_Back.png", 569, 546}},
        // The shadow game's banner over the top row (the x shift of the
        // game is the same for both).
        {"puzzles: the banner and the backpack's shadow",
         {"View_4_Game_3_Hint.png", 570, 588},
         {"View_4_game_3_Shadow_1.png", 338, 510}},
        // The classroom's pupil desks (on the background) and what the
        // tidying leaves on and about them.
        {"classroom: the desks and toy 2 on the floor",
         classroomDesks,
         {"View_1_Cup_Board_Obj_2.png", 409, 322}},
        {"classroom: the desks and toy 3 on the floor",
         classroomDesks,
         {"View_1_Cup_Board_Obj_3.png", 168, 323}},
        {"classroom: the desks and toy 4 on the floor",
         classroomDesks,
         {"View_1_Cup_Board_Obj_4.png", 279, 304}},
        {"classroom: the desks and toy 5 on the floor",
         classroomDesks,
         {"View_1_Cup_Board_Obj_5.png", 1030, 316}},
        {"classroom: the desks and litter 1", classroomDesks, {"View_1_Dust_obj_1.png", 371, 87}},
        {"classroom: the desks and litter 2", classroomDesks, {"View_1_Dust_obj_2.png", 151, 86}},
        {"classroom: the desks and litter 3", classroomDesks, {"View_1_Dust_obj_3.png", 755, 94}},
        {"classroom: the desks and the teacher's table",
         classroomDesks,
         {"View_1_Main_tabel_0.png", 568, 235}},
        {"classroom: the desks and the bin", classroomDesks, {"View_1_Dust_been_Back.png", 1049, 151}},
        // The bus wash's title on its background and the column of tools.
        {"bus wash: the title and the tool column",
         Placed::box(60, 80, 190, 520),
         {"View_7_Bg.png", 568, 320, 1, {{0x15, 0x65, 0xc0}}}},
        {"puzzles: the banner and the alarm clock's shadow",
         {"View_4_Game_3_Hint.png", 570, 588},
         {"View_4_game_3_Shadow_2.png", 760, 508}},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.a.file.empty() ? 1 : picture(c.a.file).w, 0) << c.a.what();
        ASSERT_GT(c.b.file.empty() ? 1 : picture(c.b.file).w, 0) << c.b.what();
        EXPECT_LE(overlap(c.a, c.b), 3) << c.what;
    }
}

// The lab's sign: its title's letters and the tiles of the little table
// under it share no row.
TEST_F(Layout, TheLabSignsTitleStandsClearOfItsTiles) {
    const Picture& p = picture("LC_bg.png");
    ASSERT_GT(p.w, 0);
    auto near = [](const uint8_t* q, Rgb c) {
        return std::abs(q[0] - c.r) + std::abs(q[1] - c.g) + std::abs(q[2] - c.b) < 16;
    };
    const Rgb title{0x1e, 0x9e, 0xae}, tiles[] = {{0x4d, 0xd0, 0xe1}, {0x82, 0xde, 0xea}};
    int titleLow = -1, tilesHigh = 1 << 30;
    for (int y = 40; y < 160; ++y)
        for (int x = 478; x < 662; ++x) {
            const uint8_t* q = p.at(x, y);
            if (near(q, title)) titleLow = std::max(titleLow, y);
            for (Rgb t : tiles)
                if (near(q, t)) tilesHigh = std::min(tilesHigh, y);
        }
    ASSERT_GE(titleLow, 0) << "no title on the sign";
    EXPECT_LT(titleLow, tilesHigh) << "the title's lowest row " << titleLow << ", the tiles' top row "
                                   << tilesHigh;
}

// The pupils who come into the tidied classroom stand at desks of their own.
TEST_F(Layout, EachPupilOfTheClassroomHasADesk) {
    const Placed desks{"View_1_BG.png", 568, 320, 1, {{0xb0, 0xbe, 0xc5}, {0x78, 0x90, 0x9c}}, 30};
    for (float seat : {166.f, 382.f, 758.f, 971.f}) {
        int wood = 0;
        for (float y = 150; y < 270; y += 2)
            for (float x = seat - 60; x < seat + 60; x += 2) wood += desks.solid(x, y);
        EXPECT_GE(wood, 400) << "no desk at the seat at x " << seat;
    }
}

// The search room hides each object among clutter of its own colours (the
// mean of its solid, not dark pixels) near it, and draws nothing where the
// object itself lies.
TEST_F(Layout, EachHiddenObjectHasLookalikeColoursAroundIt) {
    const float at[10][2] = {{514, 394}, {411, 385}, {656, 502}, {401, 531}, {636, 307},
                             {741, 389}, {303, 280}, {821, 311}, {534, 291}, {382, 320}};
    const Picture& room = picture("View_8_Bg_5.png");
    ASSERT_GT(room.w, 0);
    for (int k = 1; k <= 10; ++k) {
        const Picture& item = picture(fill("View_8_5_Main_Obj_%d.png", {k}));
        ASSERT_GT(item.w, 0);
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < item.h; ++y)
            for (int x = 0; x < item.w; ++x) {
                const uint8_t* q = item.at(x, y);
                if (q[3] > 230 && q[0] + q[1] + q[2] > 230) r += q[0], g += q[1], b += q[2], ++n;
            }
        ASSERT_GT(n, 0) << k;
        const Rgb main{int(r / n), int(g / n), int(b / n)};
        // In design space: a ring 90 points wide around the object's box.
        Placed near{"View_8_Bg_5.png", 568, 320, 1, {main}, 70};
        const float cx = at[k - 1][0], cy = at[k - 1][1];
        int alike = 0;
        for (float y = cy - 29 - 90; y < cy + 29 + 90; y += 2)
            for (float x = cx - 38 - 90; x < cx + 38 + 90; x += 2) {
                bool inBox = std::fabs(x - cx) < 38 + 8 && std::fabs(y - cy) < 29 + 8;
                if (!inBox && near.solid(x, y)) ++alike;
            }
        EXPECT_GE(alike, 150) << "object " << k << " stands alone on its background";
    }
}

// A layer drawn over another keeps inside it (a picture over a part of its
// background, a topping over the dough).
TEST_F(Layout, LayersStayOnWhatTheyLieOn) {
    // The column and the pins behind its buttons.
    const std::vector<Rgb> toolColumn{{0xff, 0xf3, 0xe0}, {0xd7, 0xcc, 0xc8}};
    // The cream inside of a popup board, inside its frame.
    const std::vector<Rgb> boardInside{{0xff, 0xfd, 0xf6}, {0xf2, 0xf0, 0xe9}};
    // The dough's own picture, centred at its own middle, with the toppings
    // where the popup hangs them on it.
    const Placed dough{"View_5_pizza_popup_Roller_ani_4.png", 185, 105};
    struct Case {
        Placed top, base;
    } cases[] = {
        {{"View_5_pizza_popup_Sos_Main.png", 184, 102}, dough},
        {{"View_5_pizza_popup_Cheez_main.png", 189, 108}, dough},
        {{"View_5_pizza_popup_Vegi_Pizza_Main.png", 184, 102}, dough},
        {{"View_3_Dram_Panel_Obj_5.png", 1019, 70}, {"VIew_3_Dram_Popup.png", 568, 320, 1, toolColumn}},
        {{"View_3_Dram_Panel_Obj_1.png", 1019, 550}, {"VIew_3_Dram_Popup.png", 568, 320, 1, toolColumn}},
        // Left over under the clean floor once the lab is swept.
        {{"LC_Floor_Dart_2.png", 568, 319}, {"LC_Floor_Back.png", 568, 319}},
        {{"BV_Popup_Basket.png", 203, 148}, {"BV_Popup_Main.png", 568, 320, 1, boardInside}},
        {{"View_4_game_4_Texture_4.png", 235, 71}, {"View_4_game_4_Popup.png", 568, 290, 1, boardInside}},
        {{"View_4_game_4_Texture_1.png", 237, 461}, {"View_4_game_4_Popup.png", 568, 290, 1, boardInside}},
        {{"View_4_game_4_Texture_8.png", 669, 98}, {"View_4_game_4_Popup.png", 568, 290, 1, boardInside}},
    };
    for (const auto& c : cases) {
        ASSERT_GT(picture(c.top.file).w, 0) << c.top.file;
        ASSERT_GT(picture(c.base.file).w, 0) << c.base.file;
        float x0, y0, x1, y1;
        c.top.bounds(x0, y0, x1, y1);
        int outside = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1)
                if (c.top.solid(x, y) && !c.base.solid(x, y)) ++outside;
        EXPECT_EQ(outside, 0) << c.top.file << " spills over " << c.base.file;
    }
}

// A row of cards to pick from: one size, and a finger's gap between them.
TEST_F(Layout, BookCardsAreOneSizeWithRoomBetween) {
    const float x[] = {398, 472, 546, 619, 693, 767};
    const Picture& first = picture("VIew_3_Book_Panel_Obj_1.png");
    ASSERT_GT(first.w, 0);
    for (int k = 1; k <= 6; ++k) {
        const Picture& p = picture(fill("VIew_3_Book_Panel_Obj_%d.png", {k}));
        EXPECT_EQ(p.w, first.w) << "card " << k;
        EXPECT_EQ(p.h, first.h) << "card " << k;
        if (k > 1) {
            EXPECT_GE(x[k - 1] - x[k - 2] - p.w, 8.f) << "cards " << k - 1 << " and " << k;
        }
    }
}

// Pictures of whole things leave a clear margin: nothing reaches the edge,
// where it would show cut flat.
TEST_F(Layout, WholeThingsAreNotCutAtThePictureEdge) {
    for (const char* name : {"View_5_pizza_popup_Roller_ani_1.png", "View_5_pizza_popup_Roller_ani_2.png",
                             "View_5_pizza_popup_Roller_ani_3.png", "View_5_pizza_popup_Roller_ani_4.png",
                             "View_5_Pizza_popup_Tray.png", "View_5_Tray_main.png", "View_6_Char_Face_1.png",
                             "View_6_Char_Face_2.png", "View_6_Char_Face_3.png", "View_6_Char_Face_4.png"}) {
        const Picture& p = picture(name);
        ASSERT_GT(p.w, 0) << name;
        int edge = 0;
        for (int x = 0; x < p.w; ++x) edge += (p.at(x, 0)[3] > 16) + (p.at(x, p.h - 1)[3] > 16);
        for (int y = 0; y < p.h; ++y) edge += (p.at(0, y)[3] > 16) + (p.at(p.w - 1, y)[3] > 16);
        EXPECT_EQ(edge, 0) << name << " reaches its edge";
    }
}

} // namespace
