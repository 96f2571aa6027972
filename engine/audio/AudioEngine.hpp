#pragma once
// Music and sound effects through SDL_mixer. Every play is also recorded so
// that tests and the automation `sounds` command can see what was started.
// When no audio device opens, it logs once and stays silent but keeps recording.
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioEngine {
public:
    static AudioEngine& get();
    static void install(std::unique_ptr<AudioEngine> a);

    AudioEngine(); // opens SDL_mixer on whatever SDL audio driver is set
    ~AudioEngine();

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float v); // 0..1, clamped
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // Returns an id for stopEffect, or -1 when nothing could play.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f);
    void stopEffect(int id);
    void stopAllEffects();
    // False for -1, for an effect that ended and for an id whose channel was reused.
    bool isEffectPlaying(int id) const;
    // Length of an effect file in seconds (0 when it cannot be played), so the
    // game can wait for a spoken line on its own clock.
    float effectDuration(const std::string& file);
    // Starts reading these effects off the main thread, so the frame that
    // first plays one does not decode it (a spoken line, a scene's sounds).
    // What plays and what is logged stay the same whenever the reading ends.
    void preloadEffects(const std::vector<std::string>& files);
    // Waits until every effect asked for ahead has been read (tests).
    void finishPreloading();
    // Effects read ahead and not played yet.
    size_t preloadedCount() const;
    void setEffectsVolume(float v); // 0..1, clamped; scales every playing effect too
    float getEffectsVolume() const { return m_effectsVolume; }
    void pauseAll();
    void resumeAll();
    bool isPaused() const;
    // Silences the device for this run whatever volumes the game sets; the
    // volumes it reports stay the game's own.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }
    void end();

    // The names the game used ("x.mp3" even when "x.wav" played), music and
    // effects, in order; the oldest are dropped past a few thousand.
    std::vector<std::string> takePlayed();
    const std::vector<std::string>& played() const { return m_played; }
    bool deviceOpen() const { return m_open; }

private:
    void record(const std::string& file);
    int level(float v) const; // mixer volume, 0 while muted
    ::Mix_Chunk* loadChunk(const std::string& path, const std::string& file);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_open = false;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    bool m_muted = false;
    std::vector<std::string> m_played;
};

} // namespace eng
