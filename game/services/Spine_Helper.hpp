#pragma once
// Slot and animation helpers the scenes call on their characters. Stateless:
// any instance serves, and the functions are static as well.
#include "engine/skeleton/SkeletonNode.hpp"

class Spine_Helper {
public:
    // Alpha of the slot's colour to 0 (hidden) or 1 (shown). A slot the
    // skeleton lacks is logged once and ignored.
    static void Hide_Sloat(eng::SkeletonNode* skeleton, const char* slot);
    static void Show_Sloat(eng::SkeletonNode* skeleton, const char* slot);
    // Alpha to `a` (kept within 0..1) while the slot's alpha is valid, else 0.
    static void Sloat_opecity(eng::SkeletonNode* skeleton, const char* slot, float a);
    // Seconds; 0 (logged once) for an animation the skeleton lacks.
    static float GetANimatonDuration(eng::SkeletonNode* skeleton, const char* animation);
};
