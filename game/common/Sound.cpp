#include "game/common/Sound.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"

void setMusicStatus(float on) {
    isMusicOn = on != 0.f;
    CommanBridge::SetBoolUserDefault("isMusicOn", isMusicOn);
    eng::AudioEngine::get().setBackgroundMusicVolume(isMusicOn ? kMusicVolume : 0.f);
}

void setSoundStatus(float on) {
    isSoundOn = on != 0.f;
    CommanBridge::SetBoolUserDefault("isSoundOn", isSoundOn);
    eng::AudioEngine::get().setEffectsVolume(isSoundOn ? kEffectsVolume : 0.f);
}
