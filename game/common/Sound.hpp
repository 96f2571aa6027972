#pragma once
// The music and sound switches. Each call sets the switch, stores it at once
// and applies its volume; music and sound are switched by the title screen,
// the settings panel and launch.

constexpr float kMusicVolume = 0.1f;
constexpr float kEffectsVolume = 0.5f;
// Coming back to the screen with music on: effects play louder than the switch's level.
constexpr float kForegroundEffectsVolume = 1.0f;

// Music 0.1 / 0 and effects 0.5 / 0; any non-zero `on` means on.
void setMusicStatus(float on);
void setSoundStatus(float on);
