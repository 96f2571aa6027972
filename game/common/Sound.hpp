#pragma once
// The music and sound switches. Each call sets the switch, stores it at once
// and applies its volume; music and sound are switched by the title screen,
// the settings panel and launch.

constexpr float kMusicVolume = 0.1f;
constexpr float kEffectsVolume = 0.5f;
// Coming back to the screen with music on: effects play louder than the switch's level.
constexpr float kForegroundEffectsVolume = 1.0f;

// The grown-ups' corner's volumes (0..1, stored; 1 when never set or broken)
// scale every level the game sets.
constexpr const char* kMusicVolumeKey = "Music_Volume";
constexpr const char* kEffectsVolumeKey = "Effects_Volume";
float musicVolume();
float effectsVolume();
// Stores both and applies them at once through the switches as they stand.
void setVolumes(float music, float effects);
// kMusicVolume and an effects level scaled by the stored volumes.
float musicLevel();
float effectsLevel(float base);

// Music 0.1 / 0 and effects 0.5 / 0 (scaled as above); any non-zero `on` means on.
void setMusicStatus(float on);
void setSoundStatus(float on);
