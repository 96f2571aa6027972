#pragma once
// What the character files share: each pupil's looks, the outfit catalogue,
// the sizes of the page regions, and the pieces and body parts that both the
// skeleton pages and the dress-up thumbnails are drawn from.
#include "tools/assetkit/Raster.hpp"

namespace kit::chars {

struct Look {
    Color skin, hair, eyes;
    int hairStyle = 0; // 0 short, 1 curly, 2 pigtails, 3 long, 4 bun, 5 spiky
    bool girl = false;
    bool freckles = false;
};

Look lookOf(int pupil);

struct TopStyle {
    const char* main;
    const char* accent;
    int pattern; // boys: 0 shirt+tie 1 star tee 2 hoodie 3 stripes 4 jersey 5 vest+bow 6 jersey seen
                 // mirrored; girls: dress patterns
};

extern const TopStyle kBoyTops[2][6];
extern const char* const kBoyPants[2][6];
extern const TopStyle kGirlTops[2][6];
extern const char* const kGirlSkirt[2];

struct ShoeStyle {
    const char* main;
    const char* sole;
    int kind; // 0 school shoe 1 sneaker 2 boot 3 party
};
extern const ShoeStyle kShoes[6];
extern const ShoeStyle kGirlParty;

inline bool isGirl(int pupil) {
    return pupil == 2 || pupil == 4;
}
inline int boySet(int pupil) {
    return pupil == 3 ? 1 : 0;
}
inline int girlSet(int pupil) {
    return pupil == 4 ? 1 : 0;
}

// ---- region sizes (points at scale 1) ----------------------------------------
constexpr int kShirtW = 136, kShirtH = 150;
constexpr int kDressW = 150, kDressH = 230;
constexpr int kPantW = 124, kPantH = 164;
constexpr int kSleeveW = 44, kSleeveH = 66;
constexpr int kShoeW = 66, kShoeH = 34;
constexpr int kGlassW = 116, kGlassH = 44;
// A girl's school uniform (blouse and skirt in one piece on the torso): it
// reaches from the collar down to the skirt's hem.
constexpr int kUniformW = 150, kUniformH = 244;
constexpr float kUniformY = 21;

// Clothes, each drawn to fill its region.
void drawBoyShirt(Canvas& c, const TopStyle& s);
void drawGirlTop(Canvas& c, const TopStyle& s);
// The girl's base top: the blouse over her skirt, so she wears her skirt
// wherever the trousers' slot is hidden.
void drawGirlUniform(Canvas& c, const TopStyle& s, Color skirt);
void drawDress(Canvas& c, const TopStyle& s);
void drawPants(Canvas& c, Color col, int style);
void drawSkirt(Canvas& c, Color col);
void drawSleeve(Canvas& c, Color col, bool longer);
void drawShoe(Canvas& c, const ShoeStyle& s, bool toeLeft);
void drawGlasses(Canvas& c, int index);
void drawTeacherTop(Canvas& c);
void drawLongSkirt(Canvas& c);
void drawKeeperShirt(Canvas& c);
// The yard's ball player's jersey, for his rig that the court shows mirrored.
void drawSportShirt(Canvas& c);

// Body parts and the ball.
void drawHead(Canvas& c, const Look& L, bool adult);
void drawEyes(Canvas& c, const Look& L, bool closed);
void drawMouth(Canvas& c, bool open);
void drawHair(Canvas& c, const Look& L);
void drawHairBack(Canvas& c, const Look& L);
void drawLimb(Canvas& c, Color skin, bool hand, Color glove = Color{0, 0, 0, 0});
void drawLeg(Canvas& c, Color skin, Color sock);
void drawNeck(Canvas& c, Color skin);
void drawBall(Canvas& c);

} // namespace kit::chars
