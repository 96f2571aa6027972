/*
 * Dresses a pupil's skeleton by hiding and showing slots whose names are a prefix plus an index.
 * dressPupil reads the three choice arrays, hides the numbered variants and then shows the chosen
 * ones, so it can be called again after each new choice. applyBaseLook ignores the arrays and only
 * hides indices 1 to 5. Both start with validPupil, which keeps the pupil number fit for indexing
 * the arrays.
 */
#include "game/services/Outfits.hpp"

#include "engine/core/Log.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <string>

int Check_Top[10] = {};
int Check_Shoes[10] = {};
int Check_Glass[10] = {};

namespace {

void hide(eng::SkeletonNode* s, const std::string& slot, int i) {
    Spine_Helper::Hide_Sloat(s, (slot + std::to_string(i)).c_str());
}
void show(eng::SkeletonNode* s, const std::string& slot, int i) {
    Spine_Helper::Show_Sloat(s, (slot + std::to_string(i)).c_str());
}

// A null skeleton is refused silently, a pupil number outside 1..4 with a warning.
bool validPupil(eng::SkeletonNode* skeleton, int pupil, const char* what) {
    if (!skeleton) return false;
    if (pupil >= 1 && pupil <= 4) return true;
    eng::logOnce(eng::LogKind::Warning,
                 std::string(what) + ": no pupil " + std::to_string(pupil) + " (pupils are 1..4)");
    return false;
}

} // namespace

void dressPupil(eng::SkeletonNode* skeleton, int pupil, DressFor dressFor) {
    if (!validPupil(skeleton, pupil, "dressPupil")) return;
    const bool boy = isBoyPupil(pupil);
    const int t = Check_Top[pupil], s = Check_Shoes[pupil], g = Check_Glass[pupil];

    // 1. Hide every variant.
    for (int i = 0; i <= 5; ++i) {
        // Index 0 is left out because Glass_0 is pupil 4's own pair, handled further down.
        if (i >= 1) hide(skeleton, "Glass_", i);
        hide(skeleton, "Shoe_r", i);
        hide(skeleton, "Shoe_l", i);
        if (boy) {
            hide(skeleton, "Pant_", i);
            hide(skeleton, "Slue_l", i);
            hide(skeleton, "Slue_r", i);
        }
        hide(skeleton, "Shirt_", i);
    }
    if (!boy) {
        if (dressFor == DressFor::Finale) hide(skeleton, "Pant_", 0);
        hide(skeleton, "Slue_l", 0);
        hide(skeleton, "Slue_r", 0);
    }
    // Pupil 4 has a pair of her own; chosen glasses take its place.
    if (pupil == 4 && g > 0)
        hide(skeleton, "Glass_", 0);
    else if (pupil == 4 && dressFor == DressFor::Finale)
        show(skeleton, "Glass_", 0);

    // 2. Show the choice.
    if (g > 0) show(skeleton, "Glass_", g);
    show(skeleton, "Shoe_r", s);
    show(skeleton, "Shoe_l", s);
    if (boy) {
        show(skeleton, "Pant_", t);
        show(skeleton, "Slue_l", t);
        show(skeleton, "Slue_r", t);
        show(skeleton, "Shirt_", t);
    } else {
        show(skeleton, "Shirt_", t);
        if (t > 0) hide(skeleton, "Pant_", 0); // a dress replaces the trousers
        // Girls have sleeves only with the base top: choice 3 shows Shirt_3 alone, choice 0 shows
        // Shirt_0, Slue_l0 and Slue_r0.
        if (t == 0) {
            show(skeleton, "Slue_l", 0);
            show(skeleton, "Slue_r", 0);
        }
    }
}

void applyBaseLook(eng::SkeletonNode* skeleton, int pupil) {
    if (!validPupil(skeleton, pupil, "applyBaseLook")) return;
    const bool boy = isBoyPupil(pupil);
    for (int i = 1; i <= 5; ++i) {
        hide(skeleton, "Glass_", i);
        hide(skeleton, "Shoe_r", i);
        hide(skeleton, "Shoe_l", i);
        hide(skeleton, "Shirt_", i);
        if (boy) {
            hide(skeleton, "Pant_", i);
            hide(skeleton, "Slue_l", i);
            hide(skeleton, "Slue_r", i);
        }
    }
}
