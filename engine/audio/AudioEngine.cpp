/*
 * Plays background music and sound effects through SDL_mixer, and goes on silently when no audio
 * device opens: requests are then only noted in a list that takePlayed() hands out. An effect goes
 * from file name to full path, to a cached chunk (decoded ahead on the loader's thread or loaded
 * on the spot), to a free channel, and comes back as an id made of channel and generation. Volumes
 * are stored unmuted and pass through level() on their way to the mixer. The paused flag also
 * holds back sounds started during a pause, and end() takes everything down in a fixed order.
 */
#include "engine/audio/AudioEngine.hpp"

#include "engine/core/AheadLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/platform/Files.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace eng {

namespace {

// Channels at start; playEffect doubles them when all are busy: 32, 64, 128, 256.
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256; // ids keep the channel in their low 8 bits
constexpr size_t kMaxRecorded = 4096;

std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> a;
    return a;
}

// NaN becomes 0 here, because rounding a NaN to an integer in mixVolume has no defined result.
float clamp01(float v) {
    return std::isnan(v) ? 0.f : clampf(v, 0.f, 1.f);
}
// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64.
int mixVolume(float v) {
    return int(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

// A WAV file decoded and converted to the mixer's format, as the mixer's own
// loader does it, but with SDL alone so it can run on the loader's thread.
struct DecodedSound {
    struct Free {
        void operator()(Uint8* p) const { SDL_free(p); }
    };
    std::unique_ptr<Uint8, Free> samples;
    Uint32 bytes = 0;
    bool wav = false; // false: another format, which the mixer reads in place
    std::string error;
};

// Bytes 4 to 7 hold the RIFF size and are not compared. The stream is rewound because the WAV
// loader must read the same header again. A file shorter than 12 bytes is not a WAV.
bool isWavFile(SDL_RWops* rw) {
    char head[12] = {};
    const bool whole = SDL_RWread(rw, head, 1, sizeof head) == sizeof head;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    return whole && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Three outcomes: samples set means decoded; wav true without samples means failure, with the
// reason in error; wav false leaves the file to Mix_LoadWAV in loadChunk. A file that cannot be
// opened counts as the second, so loadChunk reports it without another try.
DecodedSound decodeWav(const std::string& path, SDL_AudioSpec to) {
    DecodedSound out;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        out.wav = true;
        out.error = SDL_GetError();
        return out;
    }
    if (!isWavFile(rw)) {
        SDL_RWclose(rw);
        return out;
    }
    out.wav = true;
    SDL_AudioSpec from;
    Uint8* raw = nullptr;
    Uint32 rawBytes = 0;
    // The 1 makes SDL close the stream, on failure too, so there is no SDL_RWclose after this.
    if (!SDL_LoadWAV_RW(rw, 1, &from, &raw, &rawBytes)) {
        out.error = SDL_GetError();
        return out;
    }
    std::unique_ptr<Uint8, DecodedSound::Free> loaded(raw);
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, from.format, from.channels, int(from.freq), to.format, to.channels, to.freq);
    if (built < 0) {
        out.error = SDL_GetError();
        return out;
    }
    // 0 means the file already has the device's format and its buffer can be used as it is.
    if (built == 0) {
        out.samples = std::move(loaded);
        out.bytes = rawBytes;
        return out;
    }
    // Only whole sample frames are converted: 16-bit stereo has 4-byte frames, so 1003 bytes are
    // cut to 1000.
    const Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(from.format) / 8) * from.channels;
    cvt.len = int(frame > 0 ? rawBytes - rawBytes % frame : rawBytes);
    // SDL converts in place, and the data may grow on the way; len_mult is the factor the buffer
    // needs for its largest stage.
    cvt.buf = static_cast<Uint8*>(SDL_calloc(1, size_t(cvt.len) * size_t(cvt.len_mult)));
    if (!cvt.buf) {
        out.error = "out of memory";
        return out;
    }
    std::memcpy(cvt.buf, loaded.get(), size_t(cvt.len));
    // Owned before the conversion runs, so that the failure path below frees it.
    out.samples.reset(cvt.buf);
    if (SDL_ConvertAudio(&cvt) < 0) {
        out.samples.reset();
        out.error = SDL_GetError();
        return out;
    }
    // The converted length, which can be smaller than the buffer allocated above.
    out.bytes = Uint32(cvt.len_cvt);
    return out;
}

} // namespace

struct AudioEngine::Impl {
    // Effects read ahead, by full path (made when the device opens).
    std::unique_ptr<AheadLoader<DecodedSound>> loader;
    std::vector<std::unique_ptr<Uint8, DecodedSound::Free>> samples; // of the chunks made from those
    // True only if this engine started SDL audio; end() must not shut down a subsystem that
    // somebody else started.
    bool ownsSubsystem = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks; // by full path; nullptr = unreadable
    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicOn = false; // what the game asked for, also when silent
    bool paused = false;
    // Per channel: generation of the effect on it (part of its id) and its gain.
    std::vector<unsigned> generation;
    std::vector<float> gain;

    // The mixer may grant another number than asked for, so both vectors follow its answer; their
    // size is what the rest of the code takes as the channel count.
    int allocate(int n) {
        n = Mix_AllocateChannels(n);
        generation.resize(size_t(n), 0);
        gain.resize(size_t(n), 1.f);
        return n;
    }
    // A paused channel still counts as playing, so a paused effect does not lose its place.
    int freeChannel() {
        for (int i = 0; i < int(generation.size()); ++i)
            if (!Mix_Playing(i)) return i;
        return -1;
    }
};

AudioEngine& AudioEngine::get() {
    auto& a = installed();
    if (!a) a = std::make_unique<AudioEngine>();
    return *a;
}

// The previous engine is destroyed here, so references taken from get() earlier no longer hold.
// After installing null, the next get() builds a new engine.
void AudioEngine::install(std::unique_ptr<AudioEngine> a) {
    installed() = std::move(a);
}

AudioEngine::AudioEngine() : m_impl(std::make_unique<Impl>()) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarning(std::string("no audio device (") + SDL_GetError() + "); the game plays silently");
            return;
        }
        m_impl->ownsSubsystem = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // WAV needs no decoder; the others are a bonus
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logWarning(std::string("no audio device (") + Mix_GetError() + "); the game plays silently");
        Mix_Quit();
        if (m_impl->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_impl->ownsSubsystem = false;
        return;
    }
    m_open = true;
    m_impl->allocate(kChannels);
    SDL_AudioSpec device{};
    int channels = 0;
    // Samples decoded ahead reach the mixer raw, so they must match the format the device really
    // has, not the one requested.
    if (Mix_QuerySpec(&device.freq, &device.format, &channels) && channels > 0) {
        device.channels = Uint8(channels);
        // SDL picks its converters on first use: here, before the loader's thread can race for it.
        SDL_AudioCVT warm;
        SDL_BuildAudioCVT(&warm, AUDIO_S16SYS, 1, 22050, device.format, device.channels, device.freq);
        // The device spec is captured by value, so decoding on the loader's thread reads no engine
        // state.
        m_impl->loader = std::make_unique<AheadLoader<DecodedSound>>(
            [device](const AheadLoader<DecodedSound>::Wanted& file) { return decodeWav(file.path, device); });
    }
    Mix_VolumeMusic(level(m_musicVolume));
}

AudioEngine::~AudioEngine() {
    end();
}

// Chunks are freed before the samples they point into, and the mixer closes before its SDL
// subsystem. A second call, such as the destructor's after an explicit one, finds the flags
// cleared and nothing left to undo.
void AudioEngine::end() {
    m_impl->loader.reset(); // its thread stops before the mixer closes
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_impl->music) Mix_FreeMusic(m_impl->music);
        for (auto& [path, chunk] : m_impl->chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        m_open = false;
    }
    m_impl->samples.clear();
    m_impl->music = nullptr;
    m_impl->musicPath.clear();
    m_impl->chunks.clear();
    m_impl->generation.clear();
    m_impl->gain.clear();
    m_impl->musicOn = false;
    if (m_impl->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_impl->ownsSubsystem = false;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = Files::get().fullSoundPath(file);
    if (path.empty()) {
        logOnce(LogKind::MissingAsset, "missing asset \"" + file + "\": not found");
        return;
    }
    if (!m_open) {
        record(file);
        m_impl->musicOn = true;
        m_impl->musicPath = path;
        return;
    }
    // Asking again for the tune that is already playing keeps it going, so
    // coming back to a screen does not restart the music.
    if (path == m_impl->musicPath && m_impl->music && Mix_PlayingMusic()) {
        // The loop argument changes nothing here: the tune keeps the looping it was started with.
        // A paused tune also takes this path.
        record(file);
        m_impl->musicOn = true;
        return;
    }
    Mix_HaltMusic();
    if (m_impl->music) Mix_FreeMusic(m_impl->music);
    m_impl->music = Mix_LoadMUS(path.c_str());
    m_impl->musicPath = path;
    if (!m_impl->music) {
        logOnce(LogKind::MissingAsset,
                "missing asset \"" + file + "\": cannot be decoded (" + Mix_GetError() + ")");
        m_impl->musicPath.clear();
        m_impl->musicOn = false;
        return;
    }
    Mix_VolumeMusic(level(m_musicVolume));
    // For music the count is total plays, so 1 is once; Mix_PlayChannel counts extra repeats, so
    // there once is 0.
    if (Mix_PlayMusic(m_impl->music, loop ? -1 : 1) != 0) {
        logWarning("cannot play music \"" + file + "\": " + Mix_GetError());
        m_impl->musicOn = false;
        return;
    }
    record(file);
    m_impl->musicOn = true;
    // A newly started tune runs even if the previous one was paused, so the pause is applied
    // again.
    if (m_impl->paused) Mix_PauseMusic();
}

void AudioEngine::stopBackgroundMusic() {
    m_impl->musicOn = false;
    if (m_open) Mix_HaltMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Without a device nothing ends a tune, so even one asked for without looping counts as
    // playing until it is stopped or paused.
    if (!m_open) return m_impl->musicOn && !m_impl->paused;
    // A tune played once ends by itself.
    return m_impl->musicOn && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    m_musicVolume = clamp01(v);
    if (m_open) Mix_VolumeMusic(level(m_musicVolume));
}

// The null entry goes in first and stays if loading fails, so an unreadable file is tried only
// once and later calls get nullptr straight away.
Mix_Chunk* AudioEngine::loadChunk(const std::string& path, const std::string& file) {
    auto [it, isNew] = m_impl->chunks.try_emplace(path, nullptr);
    if (!isNew) return it->second;
    std::optional<AheadLoader<DecodedSound>::Done> ahead;
    if (m_impl->loader) ahead = m_impl->loader->take(path, path);
    std::string error;
    if (ahead && ahead->value.wav) {
        DecodedSound& d = ahead->value;
        if (d.samples) {
            // The chunk only points at the samples: they go after the chunks, in end().
            it->second = Mix_QuickLoad_RAW(d.samples.get(), d.bytes);
            // Moving the owner does not move the buffer, so the chunk's pointer stays valid, also
            // when the vector grows.
            if (it->second)
                m_impl->samples.push_back(std::move(d.samples));
            else
                error = Mix_GetError();
        } else {
            error = d.error;
        }
    } else {
        it->second = Mix_LoadWAV(path.c_str());
        if (!it->second) error = Mix_GetError();
    }
    if (!it->second)
        logOnce(LogKind::MissingAsset, "missing asset \"" + file + "\": cannot be decoded (" + error + ")");
    return it->second;
}

// Files already in the chunk cache are skipped, including those that failed. The full path serves
// as the key too, and loadChunk asks for the result under that same key.
void AudioEngine::preloadEffects(const std::vector<std::string>& files) {
    if (!m_open || !m_impl->loader) return;
    std::vector<AheadLoader<DecodedSound>::Wanted> wanted;
    for (const std::string& file : files) {
        // A missing file is left to playEffect, which logs it when it is asked for.
        std::string path = Files::get().locateSound(file);
        if (!path.empty() && !m_impl->chunks.count(path)) wanted.push_back({path, path});
    }
    if (!wanted.empty()) m_impl->loader->add(std::move(wanted));
}

void AudioEngine::finishPreloading() {
    if (m_impl->loader) m_impl->loader->finish();
}

size_t AudioEngine::preloadedCount() const {
    return m_impl->loader ? m_impl->loader->readyCount() : 0;
}

// Loads the effect if it is not cached yet, so a first call can cost a decode. Returns 0 when
// silent, missing or unreadable.
float AudioEngine::effectDuration(const std::string& file) {
    if (!m_open) return 0.f;
    std::string path = Files::get().fullSoundPath(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : loadChunk(path, file);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0.f;
    const int bytes = int(SDL_AUDIO_BITSIZE(format)) / 8;
    // Bytes divided by bytes per second: at 44100 Hz, 16-bit stereo, that is 176400, so a chunk of
    // 88200 bytes lasts 0.5 s.
    return bytes > 0 ? float(chunk->alen) / float(freq * channels * bytes) : 0.f;
}

// Returns an id for stopEffect and isEffectPlaying, or -1 if nothing sounds. Without a device the
// effect is still recorded, but the result is -1 as well.
int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (std::fabs(pitch - 1.f) > 1e-3f)
        logOnce(LogKind::Info, "sound effects play at their own pitch; other pitches are ignored");
    std::string path = Files::get().fullSoundPath(file);
    if (path.empty()) {
        logOnce(LogKind::MissingAsset, "missing asset \"" + file + "\": not found");
        return -1;
    }
    if (!m_open) {
        record(file);
        return -1;
    }
    Mix_Chunk* chunk = loadChunk(path, file);
    if (!chunk) return -1;

    int ch = m_impl->freeChannel();
    if (ch < 0 && int(m_impl->generation.size()) < kMaxChannels) {
        int before = int(m_impl->generation.size());
        // The old count is the index of the first new channel: growing from 32 to 64 gives channel
        // 32.
        if (m_impl->allocate(std::min(kMaxChannels, before * 2)) > before) ch = before;
    }
    if (ch < 0) {
        logOnce(LogKind::Warning, "every sound channel is busy; some effects are dropped");
        return -1;
    }
    // Volume and pan are set before the start so the first samples are right.
    float g = clamp01(gain);
    // Kept so that setEffectsVolume can rescale a sound that is already playing.
    m_impl->gain[size_t(ch)] = g;
    Mix_Volume(ch, level(m_effectsVolume * g));
    float p = std::isnan(pan) ? 0.f : clampf(pan, -1.f, 1.f);
    // The near side stays at full level and only the far side drops: pan 0 gives 255 and 255, pan
    // 0.5 gives 128 left and 255 right, pan -1 gives 255 and 0.
    Mix_SetPanning(ch, Uint8(std::lround(255.f * std::min(1.f, 1.f - p))),
                   Uint8(std::lround(255.f * std::min(1.f, 1.f + p))));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        logWarning("cannot play \"" + file + "\": " + Mix_GetError());
        return -1;
    }
    if (m_impl->paused) Mix_Pause(ch);
    record(file);
    // 22 bits of generation above 8 bits of channel stay within 30 bits. The first effect on
    // channel 3 gets generation 1 and id 259, the next one there 515.
    unsigned gen = (m_impl->generation[size_t(ch)] + 1) & 0x3fffffu; // keeps ids positive
    m_impl->generation[size_t(ch)] = gen;
    return int(gen << 8) | ch;
}

// The check comes first so that an old id cannot halt a newer effect on the same channel.
void AudioEngine::stopEffect(int id) {
    if (isEffectPlaying(id)) Mix_HaltChannel(id & 0xff);
}

bool AudioEngine::isEffectPlaying(int id) const {
    if (!m_open || id < 0) return false;
    size_t ch = size_t(id & 0xff);
    // Once channel 3 is reused its generation is 2, so the old id 259, which carries 1, no longer
    // matches.
    if (ch >= m_impl->generation.size() || m_impl->generation[ch] != unsigned(id) >> 8) return false;
    return Mix_Playing(int(ch)) != 0;
}

void AudioEngine::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}

void AudioEngine::setEffectsVolume(float v) {
    m_effectsVolume = clamp01(v);
    if (!m_open) return;
    for (size_t ch = 0; ch < m_impl->gain.size(); ++ch)
        Mix_Volume(int(ch), level(m_effectsVolume * m_impl->gain[ch]));
}

// Muting happens only here, so the stored volumes survive it.
int AudioEngine::level(float v) const {
    return m_muted ? 0 : mixVolume(v);
}

// Setting the stored volumes again sends them through level(), which silences or restores sounds
// already playing.
void AudioEngine::setMuted(bool muted) {
    m_muted = muted;
    setBackgroundMusicVolume(m_musicVolume);
    setEffectsVolume(m_effectsVolume);
}

bool AudioEngine::isPaused() const {
    return m_impl->paused;
}

void AudioEngine::pauseAll() {
    // Set without a device too, since isPaused() and isBackgroundMusicPlaying() rely on it.
    m_impl->paused = true;
    if (!m_open) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void AudioEngine::resumeAll() {
    m_impl->paused = false;
    if (!m_open) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

// At 4096 names the oldest 2048 go at once, so the list stays bounded and the costly shift is
// rare.
void AudioEngine::record(const std::string& file) {
    if (m_played.size() >= kMaxRecorded)
        m_played.erase(m_played.begin(), m_played.begin() + kMaxRecorded / 2);
    m_played.push_back(file);
}

// Hands over the names, oldest first, and leaves the list empty, so each is reported once.
std::vector<std::string> AudioEngine::takePlayed() {
    std::vector<std::string> out;
    out.swap(m_played);
    return out;
}

} // namespace eng
