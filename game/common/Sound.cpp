/*
 * Turns the two switches and the two stored volumes into engine levels. A level is a base times
 * the stored volume, read back from the settings each time, and a switch that is off sends 0
 * without losing that volume.
 */
#include "game/common/Sound.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/platform/Settings.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"

#include <algorithm>
#include <cmath>

namespace {

float storedVolume(const char* key) {
    float v = eng::Settings::get().getFloat(key, 1.f);
    // The finite test comes first because clamp would let NaN through; infinities also become 1.
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

} // namespace

float musicVolume() {
    return storedVolume(kMusicVolumeKey);
}

float effectsVolume() {
    return storedVolume(kEffectsVolumeKey);
}

float musicLevel() {
    return kMusicVolume * musicVolume();
}

float effectsLevel(float base) {
    return base * effectsVolume();
}

void setVolumes(float music, float effects) {
    CommanBridge::SetFloatUserDefault(kMusicVolumeKey, clampVolume(music));
    CommanBridge::SetFloatUserDefault(kEffectsVolumeKey, clampVolume(effects));
    // Runs after both volumes are stored, since the levels are read from there. Passing the
    // current switch keeps silenced music silent.
    setMusicStatus(isMusicOn ? 1.f : 0.f);
    setSoundStatus(isSoundOn ? 1.f : 0.f);
}

void setMusicStatus(float on) {
    isMusicOn = on != 0.f;
    CommanBridge::SetBoolUserDefault("isMusicOn", isMusicOn);
    // A stored volume of 0.5 gives 0.1 * 0.5 = 0.05.
    eng::AudioEngine::get().setBackgroundMusicVolume(isMusicOn ? musicLevel() : 0.f);
}

void setSoundStatus(float on) {
    isSoundOn = on != 0.f;
    CommanBridge::SetBoolUserDefault("isSoundOn", isSoundOn);
    eng::AudioEngine::get().setEffectsVolume(isSoundOn ? effectsLevel(kEffectsVolume) : 0.f);
}
