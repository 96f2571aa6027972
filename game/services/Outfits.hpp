#pragma once
// What the pupils wear. Index 0 of every outfit slot is the pupil's base
// look, 1..5 the outfits of the dress-up phase.
#include "engine/skeleton/SkeletonNode.hpp"

// Chosen top, shoes and glasses of pupil k in element k (1..4); 0 at launch,
// never stored, so every launch starts in the base look. Only the dress-up
// phase writes them.
extern int Check_Top[10];
extern int Check_Shoes[10];
extern int Check_Glass[10]; // 0 = no glasses chosen

enum class DressFor {
    DressUp, // the dress-up phase
    Finale,  // also hides the girls' base trousers and sleeves, and shows pupil 4's own glasses unless she
             // chose a pair
};

// Hides every outfit variant of pupil `pupil` (1..4) and shows the choice
// held in the outfit arrays; chosen glasses replace pupil 4's own pair.
void dressPupil(eng::SkeletonNode* skeleton, int pupil, DressFor dressFor = DressFor::DressUp);

// Hides every outfit slot of index 1..5 and leaves the index-0 slots as the
// skeleton shows them.
void applyBaseLook(eng::SkeletonNode* skeleton, int pupil);
