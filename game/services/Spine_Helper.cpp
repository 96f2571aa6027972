/*
 * Thin static wrappers for slot opacity and animation length that tolerate null arguments: the
 * setters then do nothing and the duration is 0.
 */
#include "game/services/Spine_Helper.hpp"

void Spine_Helper::Hide_Sloat(eng::SkeletonNode* skeleton, const char* slot) {
    if (skeleton && slot) skeleton->setSlotAlpha(slot, 0.f);
}

void Spine_Helper::Show_Sloat(eng::SkeletonNode* skeleton, const char* slot) {
    if (skeleton && slot) skeleton->setSlotAlpha(slot, 1.f);
}

void Spine_Helper::Sloat_opecity(eng::SkeletonNode* skeleton, const char* slot, float a) {
    if (!skeleton || !slot) return;
    // A negative alpha read back counts as invalid, and 0 is written instead of `a`.
    skeleton->setSlotAlpha(slot, skeleton->getSlotAlpha(slot) >= 0.f ? a : 0.f);
}

float Spine_Helper::GetANimatonDuration(eng::SkeletonNode* skeleton, const char* animation) {
    if (!skeleton || !animation) return 0.f;
    return skeleton->getAnimationDuration(animation);
}
