// The four pupils' looks and the outfits the dress-up phase offers them.
#include "tools/assetkit/CharacterParts.hpp"

namespace kit::chars {

// Supplies the fixed looks and outfit styles that the character rigs are built from. A pupil
// number picks a whole Look in lookOf, while boySet or girlSet turns that number into a table row
// and the outfit number is the column. The tables hold hex strings, parsed into a Color only when
// a piece is built or painted.
Look lookOf(int pupil) {
    switch (pupil) {
    case 1:
        return {Color::hex("#ffd9b8"), Color::hex("#8d5524"), Color::hex("#3b6ea5"), 0, false, true};
    case 2:
        return {Color::hex("#f6cda8"), Color::hex("#f2c14e"), Color::hex("#3f8f5f"), 2, true, false};
    case 3:
        return {Color::hex("#8d5a3b"), Color::hex("#24180f"), Color::hex("#2b1a10"), 1, false, false};
    case 4:
        return {Color::hex("#e0a878"), Color::hex("#1e1a2e"), Color::hex("#3a2416"), 3, true, false};
    // Numbers outside 1 to 4 end here, so a caller still gets a complete look.
    default:
        return {Color::hex("#f3c9a5"), Color::hex("#5b3a29"), Color::hex("#3a2416"), 0, false, false};
    }
}

// Both rows keep the pattern equal to the column, and the rig's choice of long sleeves goes by
// column, so reordering entries breaks that match.
const TopStyle kBoyTops[2][6] = {
    {{"#d6ecff", "#e53935", 0},
     {"#e53935", "#ffeb3b", 1},
     {"#43a047", "#c8e6c9", 2},
     {"#ffca28", "#ff7043", 3},
     {"#ff7043", "#ffffff", 4},
     {"#7e57c2", "#ffd54f", 5}},
    {{"#fff3e0", "#1e88e5", 0},
     {"#1e88e5", "#ffffff", 1},
     {"#fb8c00", "#ffe0b2", 2},
     {"#26c6da", "#1a237e", 3},
     {"#e91e63", "#ffffff", 4},
     {"#00897b", "#ff5252", 5}},
};
const char* const kBoyPants[2][6] = {{"#37474f", "#3f6fb5", "#c8a165", "#78909c", "#263238", "#4a148c"},
                                     {"#5d4037", "#283593", "#8d6e63", "#546e7a", "#212121", "#004d40"}};
const TopStyle kGirlTops[2][6] = {
    {{"#ffffff", "#e53935", 0},
     {"#ff80ab", "#ffffff", 1},
     {"#ab47bc", "#ffeb3b", 2},
     {"#ffd54f", "#ff7043", 3},
     {"#26a69a", "#e0f2f1", 4},
     {"#ef5350", "#fff59d", 5}},
    {{"#fff8e1", "#8e24aa", 0},
     {"#4fc3f7", "#ffffff", 1},
     {"#ff8a65", "#fff176", 2},
     {"#aed581", "#558b2f", 3},
     {"#f06292", "#fce4ec", 4},
     {"#9575cd", "#fff59d", 5}},
};
// Colours both the separate skirt and the one in the uniform.
const char* const kGirlSkirt[2] = {"#3949ab", "#6d4c41"};

const ShoeStyle kShoes[6] = {{"#3e2723", "#1b0f0a", 0}, {"#e53935", "#ffffff", 1}, {"#1e88e5", "#ffffff", 1},
                             {"#8d6e63", "#4e342e", 2}, {"#43a047", "#1b5e20", 2}, {"#ffca28", "#ff8f00", 3}};
const ShoeStyle kGirlParty = {"#f06292", "#ad1457", 3};

} // namespace kit::chars
