/*
 * Checks the audio engine against the real SDL_mixer on SDL's dummy driver, so no sound card is
 * needed. Each test gets its own directory of generated wave files as the only search path and
 * builds its own AudioEngine; return values, the record of played names and the log are checked,
 * and volumes are compared with what the mixer itself reports. The mixer, the search paths and the
 * driver variable belong to the whole process, so the tests keep to one engine at a time and the
 * fixture puts the search paths back.
 */
#include "engine/audio/AudioEngine.hpp"
#include "engine/platform/Files.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <gtest/gtest.h>

using eng::AudioEngine;

namespace {

// A sine, long enough to still be playing when we look; mono 16-bit unless told.
std::string wav(float seconds, float hz, int rate = 22050, int channels = 1, int bits = 16) {
    // The fraction of a sample is cut off: 0.9 s at 11025 Hz is 9922.5 and gives 9922 samples for
    // each channel.
    const int n = int(seconds * float(rate));
    std::string pcm;
    for (int i = 0; i < n; ++i) {
        const double v = std::sin(2 * 3.14159265 * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                // 8-bit wave samples are unsigned with silence at 128, so this swings between 68
                // and 188; the 16-bit samples below are signed around 0.
                pcm += char(uint8_t(128 + 60 * v));
                continue;
            }
            int16_t s = int16_t(8000 * v);
            // Low byte first, as the wave format wants it. Every channel gets the same sample, one
            // after the other.
            pcm += char(s & 0xff);
            pcm += char((s >> 8) & 0xff);
        }
    }
    // Both helpers write the low byte first whatever the machine's own byte order, by shifting
    // instead of copying memory.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const int frame = channels * bits / 8;
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples. For mono 16-bit at 22050 Hz a frame is 2 bytes and
    // the byte rate 44100.
    return "RIFF" + u32(uint32_t(36 + pcm.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
           u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate * frame)) +
           u16(uint16_t(frame)) + u16(uint16_t(bits)) + "data" + u32(uint32_t(pcm.size())) + pcm;
}

class AudioTest : public ::testing::Test {
protected:
    // The driver must be named before an AudioEngine opens the device. Setting it for each test
    // also undoes the false name that the test without a device leaves behind.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir.write("beep.wav", wav(3.f, 880.f));
        dir.write("tune.wav", wav(3.f, 440.f));
        dir.write("broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
        m_saved = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({dir.path()});
    }
    // Runs before dir is destroyed, so the global search paths do not go on naming this test's
    // directory.
    void TearDown() override { eng::Files::get().setSearchPaths(m_saved); }

    // The one channel that is playing (the tests play one effect at a time there).
    static int playingChannelVolume() {
        // Passing -1 to Mix_AllocateChannels and as the volume to Mix_Volume only asks and changes
        // nothing. The first playing channel wins, so a second effect has to be stopped before
        // this is called; -1 means that none plays.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) return Mix_Volume(ch, -1);
        return -1;
    }

    sdtest::TempDir dir;

private:
    std::vector<std::string> m_saved;
};

} // namespace

TEST_F(AudioTest, EffectsPlayAreRecordedAndStopByTheirOwnId) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    int a = audio.playEffect("beep.mp3", true); // the pack has beep.wav
    ASSERT_GE(a, 0);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));

    // The next effect may reuse a's channel; a's old id must not stop it.
    int b = audio.playEffect("beep.mp3", true);
    int c = audio.playEffect("tune.wav", true);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    audio.stopEffect(a);
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));
    // Ids that were not handed out here must be ignored. To the mixer itself -1 means all
    // channels, so passing it straight on would stop b and c.
    audio.stopEffect(-1);
    audio.stopEffect(123456789);
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));

    // The record keeps the names as they were asked for, beep.mp3 and not the beep.wav that was
    // found, and taking it empties it.
    EXPECT_EQ(audio.takePlayed(), (std::vector<std::string>{"beep.mp3", "beep.mp3", "tune.wav"}));
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioTest, ManyEffectsAtOnceAllGetAChannel) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    std::vector<int> ids;
    // SDL_mixer starts with 8 channels, so 80 effects need the engine to add more. They loop, so
    // none can end by itself before the check, and a channel taken from an older effect would show
    // up as a stopped id.
    for (int i = 0; i < 80; ++i) ids.push_back(audio.playEffect("beep.mp3", true));
    for (int id : ids) EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.stopAllEffects();
}

TEST_F(AudioTest, MissingOrBrokenFilesLogOnceAndPlayNothing) {
    AudioEngine audio;
    sdtest::LogCapture log;
    // The log line comes once per process, so this name, like the other bad ones here, must not be
    // used by another test that runs earlier.
    EXPECT_EQ(audio.playEffect("Nothing_Here_Effect.mp3"), -1);
    EXPECT_EQ(audio.playEffect("Nothing_Here_Effect.mp3"), -1);
    EXPECT_EQ(log.count("Nothing_Here_Effect.mp3"), 1u);
    EXPECT_EQ(audio.playEffect("broken.wav"), -1);
    EXPECT_EQ(audio.playEffect("broken.wav"), -1);
    EXPECT_EQ(log.count("broken.wav"), 1u);
    audio.playBackgroundMusic("Nothing_Here_Music.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("Nothing_Here_Music.mp3"), 1u);
    // Names that could not be played are left out of the record, unlike plays without a device,
    // which are kept.
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioTest, VolumesAreClampedAndReachTheMixer) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    struct Case {
        float set, read;
    };
    // Values outside 0..1 go to the nearer end and NaN reads as 0. The mixer gets the volume in
    // steps of 1/128: 0.1 gives 12.8, rounded to 13. The last case leaves both volumes at 0.5,
    // which the check after the loop relies on.
    const Case cases[] = {{0.1f, 0.1f}, {0.f, 0.f}, {1.f, 1.f},  {-2.f, 0.f},
                          {7.f, 1.f},   {NAN, 0.f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        audio.setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.read);
        EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(c.read * MIX_MAX_VOLUME)));
        audio.setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.read);
    }
    // An effect's gain scales with the effect volume, also while it plays.
    int id = audio.playEffect("beep.mp3", true, 1.f, 0.f, 0.5f);
    ASSERT_GE(id, 0);
    // 128 x 0.5 effects volume x 0.5 gain = 32; with the effects volume at 1 the same effect gives
    // 64.
    EXPECT_EQ(playingChannelVolume(), 32);
    audio.setEffectsVolume(0.f); // the game's "sound off"
    EXPECT_EQ(playingChannelVolume(), 0);
    audio.setEffectsVolume(1.f);
    EXPECT_EQ(playingChannelVolume(), 64);
    audio.stopAllEffects();
}

TEST_F(AudioTest, MutedTheMixerIsSilentWhateverTheGameSetsAndTheVolumesItReportsStay) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(1.f);
    int id = audio.playEffect("beep.mp3", true);
    ASSERT_GE(id, 0);
    audio.setMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(playingChannelVolume(), 0);
    // The game turns its switches on and plays on: still nothing is heard.
    audio.setBackgroundMusicVolume(0.8f);
    audio.setEffectsVolume(1.f);
    // An effect started while muted must begin silent too, not just those that were playing when
    // the mute came.
    int second = audio.playEffect("tune.mp3");
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) {
            EXPECT_EQ(Mix_Volume(ch, -1), 0) << ch;
        }
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    // Leaves only the first effect, so that playingChannelVolume() below can mean no other
    // channel.
    audio.stopEffect(second);
    audio.setMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(0.8f * MIX_MAX_VOLUME)));
    EXPECT_EQ(playingChannelVolume(), MIX_MAX_VOLUME);
    audio.stopAllEffects();
}

TEST_F(AudioTest, MusicLoopsPausesResumesAndStops) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    audio.setBackgroundMusicVolume(0.1f);
    audio.playBackgroundMusic("tune.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 13);
    int fx = audio.playEffect("beep.mp3", true);
    audio.pauseAll();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // With -1 the mixer returns how many channels are paused, here the one looping effect.
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio.resumeAll();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isEffectPlaying(fx));
    // Asking for the tune that already plays keeps it going.
    audio.playBackgroundMusic("tune.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The second request for the tune is recorded although it did not start it anew.
    EXPECT_EQ(audio.takePlayed(), (std::vector<std::string>{"tune.mp3", "beep.mp3", "tune.mp3"}));
}

TEST_F(AudioTest, WithoutADeviceItStaysSilentButStillRecords) {
    // The driver name is read when SDL's audio starts, so an earlier engine must have shut it
    // down; otherwise the false name below would have no effect.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ::setenv("SDL_AUDIODRIVER", "schoolday-no-such-driver", 1);
    sdtest::LogCapture log;
    AudioEngine audio;
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(log.count("silently"), 1u);
    // No channel, hence -1, yet the name still goes into the record checked at the end.
    EXPECT_EQ(audio.playEffect("beep.mp3"), -1);
    audio.playBackgroundMusic("tune.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()); // as far as the game can tell
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.stopEffect(-1);
    audio.stopAllEffects();
    audio.pauseAll();
    audio.resumeAll();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.takePlayed(), (std::vector<std::string>{"beep.mp3", "tune.mp3"}));
}

TEST_F(AudioTest, AfterEndEverythingIsQuietAndSafe) {
    AudioEngine audio;
    int id = audio.playEffect("beep.mp3", true);
    audio.playBackgroundMusic("tune.mp3");
    audio.end();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.playEffect("beep.mp3"), -1);
    // Ending twice must do no harm. The engine object is still alive at the next check, so it is
    // end() and not the destructor that has shut SDL's audio down.
    audio.end();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Effects read ahead on the loader's thread play and last exactly as those the
// mixer reads in place, and a broken one still logs its one line, when played.
TEST_F(AudioTest, EffectsReadAheadPlayTheSameAsEffectsReadInPlace) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    // Different rates, channel counts and sample sizes, since a mistake in converting any of them
    // would change the duration.
    const Case cases[] = {
        {"mono22.wav", wav(0.7f, 440.f)},
        {"stereo44.wav", wav(0.5f, 440.f, 44100, 2)}, // already the mixer's format
        {"eight11.wav", wav(0.9f, 300.f, 11025, 1, 8)},
        {"odd.wav", wav(0.3f, 500.f, 32000, 2)},
    };
    for (const Case& c : cases) dir.write(c.file, c.bytes);
    dir.write("ahead_broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    dir.write("ahead_notwav.ogg", "OggS but not really a sound file at all");

    // The reference durations come from an engine that preloads nothing. Its block closes it
    // before the next one opens the device.
    std::vector<float> inPlace;
    {
        AudioEngine audio;
        ASSERT_TRUE(audio.deviceOpen());
        for (const Case& c : cases) inPlace.push_back(audio.effectDuration(c.file));
    }
    // The waiting round has to come first: the bad files log once per process, and only that round
    // counts the lines. The second round asks at once, so an effect may still be unread or half
    // read when it is wanted.
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "read ahead to the end" : "asked while reading");
        sdtest::LogCapture log;
        AudioEngine audio;
        ASSERT_TRUE(audio.deviceOpen());
        std::vector<std::string> all = {"ahead_broken.wav", "ahead_notwav.ogg", "Nothing_Here_Ahead.mp3"};
        for (const Case& c : cases) all.push_back(c.file);
        audio.preloadEffects(all);
        if (wait) {
            audio.finishPreloading();
            // Seven names less the missing one make 6: the two broken files count as read ahead as
            // well, and fail only when played.
            EXPECT_EQ(audio.preloadedCount(), all.size() - 1); // the missing file is left to playEffect
            EXPECT_TRUE(log.lines().empty());                  // nothing is said before the game plays it
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_FLOAT_EQ(audio.effectDuration(cases[i].file), inPlace[i]) << cases[i].file;
            EXPECT_GE(audio.playEffect(cases[i].file), 0) << cases[i].file;
        }
        for (const char* bad : {"ahead_broken.wav", "ahead_notwav.ogg", "Nothing_Here_Ahead.mp3"}) {
            EXPECT_EQ(audio.playEffect(bad), -1) << bad;
            EXPECT_EQ(audio.playEffect(bad), -1) << bad;
        }
        // Waits for readings still under way, then expects nothing left: an effect that was asked
        // for early must not stay behind as an unused copy.
        audio.finishPreloading();
        EXPECT_EQ(audio.preloadedCount(), 0u);
        if (wait) {
            // Once per process, however many engines ask.
            EXPECT_EQ(log.count("ahead_broken.wav"), 1u);
            EXPECT_EQ(log.count("ahead_notwav.ogg"), 1u);
            EXPECT_EQ(log.count("Nothing_Here_Ahead.mp3"), 1u);
        }
        audio.stopAllEffects();
    }
}

// Effects read ahead and never played go with the engine, playing or not.
TEST_F(AudioTest, EndingWithEffectsReadAheadIsSafe) {
    AudioEngine audio;
    ASSERT_TRUE(audio.deviceOpen());
    audio.preloadEffects({"beep.wav", "tune.wav"});
    // One of the two is playing and the other still waits when end() comes, so both states are
    // covered.
    EXPECT_GE(audio.playEffect("beep.wav", true), 0);
    audio.end();
    EXPECT_EQ(audio.preloadedCount(), 0u);
    audio.preloadEffects({"tune.wav"}); // nothing to read into once the device is closed
    EXPECT_EQ(audio.preloadedCount(), 0u);
}
