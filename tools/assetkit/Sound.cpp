// Sound effects synthesised from a few oscillators, filters and envelopes,
// the looping tune, and spoken praise from espeak-ng (a chime without it).
// All mono 16-bit at 22050 Hz with fixed seeds, so the bytes never change.
#include "tools/assetkit/Kit.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the child
// inherits our environment, PATH included.
extern char** environ;

namespace kit {

namespace {

// Times in seconds become sample indexes through this rate. The WAV header and the resampling in
// readWav use it too, so it can be changed here alone.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

using Buf = std::vector<float>;

// Xorshift generator, whose state must never be zero or it would stay zero. Setting the lowest bit
// ensures that, and also means that seeds 4 and 5 give the same sequence.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed | 1) {}
    float operator()() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Keeps the low 24 bits, which a float holds exactly, and maps them to -1 up to just below
        // 1.
        return (s & 0xFFFFFF) / float(0x800000) - 1.f;
    }
};

// Starts silent, because the voices below add to the buffer instead of overwriting it. Fractions
// of a sample are dropped.
Buf make(float seconds) {
    return Buf(size_t(seconds * kRate), 0.f);
}
float tAt(size_t i) {
    return float(i) / kRate;
}

// Percussive envelope: attack a, exponential decay with time constant d.
float perc(float t, float a, float d) {
    // Both branches give 1 at t = a, so there is no jump between attack and decay. One time
    // constant d later the level is about 0.37.
    if (t < 0) return 0;
    if (t < a) return t / a;
    return std::exp(-(t - a) / d);
}

// Smooth window that is 0 at both ends.
float window(float t, float len, float fade) {
    if (t < 0 || t > len) return 0;
    // With a length of 0.26 and a fade of 0.06, the gain is 0.5 at 0.03 s and again at 0.23 s. If
    // the length is under twice the fade, the ramps cross before reaching 1.
    float in = std::min(1.f, t / fade), out = std::min(1.f, (len - t) / fade);
    return std::min(in, out);
}

// A struck bell: a few inharmonic partials that die away.
void bell(Buf& b, float start, float freq, float amp, float decay) {
    // Each pair is a multiple of the pitch and a level. The multiples are not whole numbers, which
    // makes the sound metallic.
    const float partials[4][2] = {{1.f, 1.f}, {2.76f, 0.45f}, {5.4f, 0.2f}, {8.93f, 0.08f}};
    size_t s0 = size_t(start * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        float t = tAt(i - s0);
        float e = perc(t, 0.003f, decay);
        // Stops once the note is inaudible. The time test is needed because the envelope is also 0
        // at the first sample, which would end the note at once.
        if (e < 1e-4f && t > 0.05f) break;
        // Higher partials fade faster on top of the shared envelope: the fundamental by exp(-0.6
        // t), the highest by about exp(-5.4 t), so the strike is bright and the ring mellow.
        float v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTau * freq * p[0] * t) * std::exp(-t * p[0] * 0.6f);
        b[i] += amp * e * v;
    }
}

// A soft plucked note (marimba-like) for the tune.
void pluck(Buf& b, double start, float freq, float amp, float decay) {
    size_t s0 = size_t(start * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        float t = tAt(i - s0);
        float e = perc(t, 0.006f, decay);
        if (e < 1e-4f && t > 0.05f) break;
        // The fourth harmonic dies within a fraction of a second and gives the tap of the mallet;
        // the quiet octave lasts as long as the note.
        float v = std::sin(kTau * freq * t) + 0.25f * std::sin(kTau * freq * 4 * t) * std::exp(-t * 12) +
                  0.12f * std::sin(kTau * freq * 2 * t);
        b[i] += amp * e * v;
    }
}

// A sine whose frequency glides from f0 to f1 over the length.
void glide(Buf& b, float start, float len, float f0, float f1, float amp, float attack = 0.005f) {
    size_t s0 = size_t(start * kRate), n = size_t(len * kRate);
    float ph = 0;
    for (size_t k = 0; k < n && s0 + k < b.size(); ++k) {
        float t = tAt(k), u = t / len;
        // Interpolates by ratio, so equal times cover equal musical intervals: 300 to 900 passes
        // 520 halfway, not 600. Both frequencies must be above zero.
        float f = f0 * std::pow(f1 / f0, u);
        // Phase is summed sample by sample. Computing it as frequency times time would bend the
        // pitch wrongly while the frequency moves.
        ph += kTau * f / kRate;
        // The squared fall reaches 0 at the end, so the glide stops without a click; halfway
        // through it is at a quarter.
        float e = std::min(1.f, t / attack) * (1 - u) * (1 - u);
        b[s0 + k] += amp * e * std::sin(ph);
    }
}

// Noise through a resonant band-pass whose centre moves from f0 to f1.
void noiseSweep(Buf& b, float start, float len, float f0, float f1, float amp, float q, uint32_t seed,
                float fade = 0.05f) {
    Noise nz(seed);
    size_t s0 = size_t(start * kRate), n = size_t(len * kRate);
    float lp = 0, bp = 0;
    for (size_t k = 0; k < n && s0 + k < b.size(); ++k) {
        float t = tAt(k), u = t / len;
        // Moves in equal steps of hertz, unlike glide, which moves by ratio.
        float f = f0 + (f1 - f0) * u;
        float fc = 2 * std::sin(kPi * std::min(f, 8000.f) / kRate);
        // lp and bp are the filter's memory and must carry over between samples. q is the damping:
        // a smaller value makes a narrower, more ringing band.
        float hp = nz() - lp - q * bp;
        bp += fc * hp;
        lp += fc * bp;
        b[s0 + k] += amp * window(t, len, fade) * bp;
    }
}

// Scales the whole buffer so its loudest sample equals peak: a maximum of 1.6 with peak 0.8 halves
// everything. The amplitudes in the recipes thus only set the balance between layers.
void normalise(Buf& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left alone, which avoids dividing by zero.
    if (m <= 1e-6f) return;
    for (float& v : b) v *= peak / m;
}

void fadeEnds(Buf& b, float in, float out) {
    size_t ni = size_t(in * kRate), no = size_t(out * kRate);
    // The gain starts at exactly 0, so the first sample, and likewise the last one below, is
    // silent. A length of zero skips the loop and its division.
    for (size_t i = 0; i < ni && i < b.size(); ++i) b[i] *= float(i) / ni;
    for (size_t i = 0; i < no && i < b.size(); ++i) b[b.size() - 1 - i] *= float(i) / no;
}

bool writeWav(const std::string& path, const Buf& b, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return error = "cannot write " + path, false;
    // Values go out in the machine's own byte order, which is what RIFF expects on a little-endian
    // host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(b.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header minus 8 is 36, plus the
    // samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // Format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The rate fields must stay in step with 16-bit mono.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float v : b) {
        // Clamping comes first so that an over-loud sample flattens at full scale instead of
        // wrapping to the opposite sign.
        int s = int(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
        u16(uint16_t(int16_t(s)));
    }
    // Stream errors stick, so this single test covers failures met in any write above.
    return f.good() ? true : (error = "write failed: " + path, false);
}

// Reads a 16-bit PCM WAV (what espeak-ng writes) into floats at our rate.
bool readWav(const std::string& path, Buf& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 44 || std::string(d.data(), 4) != "RIFF") return false;
    // The casts to uint8_t stop bytes above 127 from being sign-extended and spoiling the upper
    // bits.
    auto rd16 = [&](size_t o) { return uint16_t(uint8_t(d[o]) | (uint8_t(d[o + 1]) << 8)); };
    auto rd32 = [&](size_t o) { return uint32_t(rd16(o)) | (uint32_t(rd16(o + 2)) << 16); };
    // Chunks start after the 12 bytes of RIFF, size and WAVE.
    size_t pos = 12;
    uint32_t rate = 0;
    uint16_t chans = 1, bits = 16;
    while (pos + 8 <= d.size()) {
        std::string id(d.data() + pos, 4);
        uint32_t len = rd32(pos + 4);
        // Offsets count from the chunk's 8-byte header. Unknown chunks are simply stepped over.
        if (id == "fmt " && pos + 24 <= d.size()) {
            chans = rd16(pos + 10);
            rate = rd32(pos + 12);
            bits = rd16(pos + 22);
        } else if (id == "data") {
            // A rate still at 0 means no format chunk came before the data, so the samples could
            // not be interpreted.
            if (bits != 16 || chans == 0 || rate == 0) return false;
            size_t end = std::min(d.size(), pos + 8 + size_t(len));
            // espeak leaves the data length at 0x7fffffff when it streams.
            Buf in;
            // Steps a whole frame at a time but reads only its first channel, so stereo input
            // becomes its first channel, not a mix.
            for (size_t o = pos + 8; o + 2 * chans <= end; o += 2 * chans)
                in.push_back(int16_t(rd16(o)) / 32768.f);
            // Source samples per output sample: a 44100 Hz file gives 2.
            double ratio = double(rate) / kRate;
            out.clear();
            // Linear interpolation needs the next sample too, so the loop stops while k + 1 is
            // still inside. At s = 2.25 the output is three quarters of sample 2 plus a quarter of
            // sample 3.
            for (double s = 0; s + 1 < in.size(); s += ratio) {
                size_t k = size_t(s);
                float fr = float(s - k);
                out.push_back(in[k] * (1 - fr) + in[k + 1] * fr);
            }
            return !out.empty();
        }
        // RIFF pads odd chunks to an even length: a 7-byte chunk moves the position by 8 + 7 + 1.
        pos += 8 + len + (len & 1);
    }
    return false;
}

bool espeak(const std::string& text, const std::string& voice, const std::string& tmp, Buf& out) {
    // The arguments go straight to the program without a shell, so quotes or spaces in the text
    // need no escaping.
    std::vector<std::string> args = {"espeak-ng", "-v", voice, "-s", "145", "-p",
                                     "65",        "-a", "160", "-w", tmp,   text};
    // These pointers refer into args, which must stay alive and unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Sends the child's output and error streams to /dev/null, so it adds nothing to our own
    // output.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawnp returns an error number directly, for instance when espeak-ng is not installed.
    // The caller takes false as the cue for the chime.
    if (rc != 0) return false;
    int status = 0;
    // Waits for the child, since the file is complete only after it exits; a signal or a non-zero
    // code counts as failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    bool ok = readWav(tmp, out);
    std::error_code ec;
    // Removed whether or not it could be parsed. The error_code form keeps a failed delete from
    // throwing.
    std::filesystem::remove(tmp, ec);
    return ok;
}

void trimSilence(Buf& b) {
    size_t a = 0, e = b.size();
    while (a < e && std::fabs(b[a]) < 0.01f) ++a;
    while (e > a && std::fabs(b[e - 1]) < 0.01f) --e;
    // Keeps 0.03 s, 661 samples, on each side so that soft beginnings and endings of words survive
    // the threshold.
    size_t pad = size_t(0.03f * kRate);
    // The sizes are unsigned, so the comparison is needed to keep a short lead-in from wrapping to
    // a huge index.
    a = a > pad ? a - pad : 0;
    e = std::min(b.size(), e + pad);
    b = Buf(b.begin() + long(a), b.begin() + long(e));
}

// ---- effects -------------------------------------------------------------

Buf sfx(const std::string& r, uint32_t seed) {
    // Recipes layer voices into a buffer of their own length; whatever runs past its end is cut
    // off.
    if (r == "tap") {
        Buf b = make(0.14f);
        noiseSweep(b, 0, 0.03f, 3000, 1500, 0.5f, 0.5f, seed, 0.003f);
        glide(b, 0, 0.12f, 1200, 700, 0.8f, 0.002f);
        return b;
    }
    if (r == "sparkle") {
        Buf b = make(1.1f);
        const float notes[] = {1568, 1976, 2349, 2637, 3136, 3951};
        for (int i = 0; i < 6; ++i) bell(b, 0.07f * i, notes[i], 0.35f, 0.35f);
        noiseSweep(b, 0, 0.8f, 6000, 9000, 0.08f, 0.3f, seed);
        return b;
    }
    if (r == "sparkle_up") {
        Buf b = make(1.0f);
        glide(b, 0, 0.5f, 700, 2400, 0.45f);
        const float notes[] = {1319, 1760, 2093, 2637};
        for (int i = 0; i < 4; ++i) bell(b, 0.12f + 0.1f * i, notes[i], 0.3f, 0.3f);
        return b;
    }
    // Also the fallback for speech in writeSound, so it must keep this name.
    if (r == "chime") {
        Buf b = make(1.2f);
        bell(b, 0, 1046.5f, 0.5f, 0.45f);
        bell(b, 0.15f, 1568, 0.45f, 0.5f);
        return b;
    }
    if (r == "cheer") {
        Buf b = make(1.5f);
        // Rising fanfare over a crowd-like swell of band noise.
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) {
            float st = 0.12f * i;
            // The start index is rounded down, so t can be a hair below zero on the first sample;
            // perc returns 0 there.
            for (size_t k = size_t(st * kRate); k < b.size(); ++k) {
                float t = tAt(k) - st, f = notes[i];
                // The first three notes die quickly to make way for the next, and the last one
                // rings on.
                float e = (i == 3 ? perc(t, 0.01f, 0.6f) : perc(t, 0.01f, 0.18f));
                float v = std::sin(kTau * f * t) + 0.5f * std::sin(kTau * 2 * f * t) +
                          0.25f * std::sin(kTau * 3 * f * t);
                b[k] += 0.22f * e * v;
            }
        }
        for (int v = 0; v < 4; ++v)
            noiseSweep(b, 0.1f, 1.35f, 900 + 300 * v, 1400 + 250 * v, 0.18f, 0.15f, seed + v, 0.35f);
        return b;
    }
    if (r == "whoosh") {
        Buf b = make(0.45f);
        noiseSweep(b, 0, 0.45f, 400, 2600, 0.9f, 0.25f, seed, 0.15f);
        return b;
    }
    if (r == "rub") {
        Buf b = make(1.2f);
        // Strokes last 0.26 s and start every 0.3 s, leaving a short gap between rubs.
        for (int s = 0; s < 4; ++s) noiseSweep(b, 0.3f * s, 0.26f, 2500, 1800, 0.7f, 0.6f, seed + s, 0.06f);
        return b;
    }
    if (r == "put") {
        Buf b = make(0.3f);
        glide(b, 0, 0.18f, 220, 90, 0.9f, 0.002f);
        noiseSweep(b, 0, 0.05f, 2500, 1200, 0.3f, 0.5f, seed, 0.005f);
        bell(b, 0.04f, 1760, 0.12f, 0.08f);
        return b;
    }
    if (r == "popup") {
        Buf b = make(0.5f);
        glide(b, 0, 0.22f, 300, 900, 0.6f);
        bell(b, 0.16f, 1318.5f, 0.3f, 0.2f);
        noiseSweep(b, 0, 0.3f, 600, 3000, 0.2f, 0.3f, seed, 0.1f);
        return b;
    }
    if (r == "scrub_loop") {
        // Gentle rhythmic rubbing whose ends meet, so it can loop.
        Buf b = make(0.8f);
        // Four strokes of 0.2 s fill the 0.8 s exactly, and each window is 0 at both ends, so the
        // loop point falls in silence.
        for (int s = 0; s < 4; ++s) noiseSweep(b, 0.2f * s, 0.2f, 3200, 2600, 0.5f, 0.5f, seed + s, 0.07f);
        return b;
    }
    if (r == "electric") {
        Buf b = make(1.2f);
        Noise nz(seed);
        for (size_t k = 0; k < b.size(); ++k) {
            float t = tAt(k);
            float saw = 2 * std::fmod(t * 120.f, 1.f) - 1;
            float buzz = 0.35f * saw + 0.2f * std::sin(kTau * 240 * t);
            // Noise is spread evenly over -1 to 1, so about 0.75 percent of samples pass the test
            // and become sparks, each with a newly drawn level.
            float crack = (nz() > 0.985f) ? nz() : 0.f;
            b[k] = window(t, 1.2f, 0.08f) * (buzz * (0.6f + 0.4f * std::sin(kTau * 7 * t)) + 0.8f * crack);
        }
        return b;
    }
    if (r == "pour" || r == "pour_long") {
        float len = r == "pour" ? 1.4f : 1.5f;
        Buf b = make(len);
        noiseSweep(b, 0, len, 700, 900, 0.5f, 0.4f, seed, 0.2f);
        Noise nz(seed * 7);
        for (int i = 0; i < 26; ++i) {
            // Maps the noise to 0..1 for a random start. Holding back 0.15 s leaves room for the
            // whole 0.07 s bubble.
            float st = (nz() * 0.5f + 0.5f) * (len - 0.15f);
            float f = 500 + (nz() * 0.5f + 0.5f) * 900;
            glide(b, st, 0.07f, f, f * 1.8f, 0.25f);
        }
        return b;
    }
    if (r == "match") {
        Buf b = make(0.9f);
        noiseSweep(b, 0, 0.18f, 4000, 2500, 0.9f, 0.7f, seed, 0.01f);
        noiseSweep(b, 0.15f, 0.7f, 300, 800, 0.6f, 0.2f, seed + 1, 0.2f);
        return b;
    }
    if (r == "ignite") {
        Buf b = make(0.8f);
        noiseSweep(b, 0, 0.8f, 200, 1200, 0.9f, 0.2f, seed, 0.25f);
        glide(b, 0.05f, 0.5f, 90, 160, 0.3f, 0.1f);
        return b;
    }
    if (r == "peel") {
        Buf b = make(0.7f);
        Noise nz(seed);
        for (size_t k = 0; k < b.size(); ++k) {
            float t = tAt(k);
            // The threshold falls from 0.9 to 0.69 over the sound, so crackles grow from about 5
            // to 15 percent of samples.
            float crackle = (nz() > 0.9f - 0.3f * t) ? nz() * 0.8f : 0.f;
            b[k] = window(t, 0.7f, 0.05f) * crackle;
        }
        noiseSweep(b, 0, 0.7f, 1500, 4500, 0.3f, 0.4f, seed + 3, 0.1f);
        return b;
    }
    if (r == "clink") {
        Buf b = make(0.8f);
        bell(b, 0, 2400, 0.5f, 0.25f);
        bell(b, 0.09f, 3100, 0.3f, 0.2f);
        return b;
    }
    if (r == "puff") {
        Buf b = make(0.45f);
        noiseSweep(b, 0, 0.45f, 900, 300, 0.9f, 0.3f, seed, 0.12f);
        return b;
    }
    if (r == "grinder") {
        Buf b = make(1.5f);
        Noise nz(seed);
        float ph = 0;
        for (size_t k = 0; k < b.size(); ++k) {
            float t = tAt(k);
            // The motor spins up over 0.3 s, taking the pitch from about 60 to 150 Hz with a
            // wobble of 6 either way.
            float speed = std::min(1.f, t / 0.3f);
            float f = 60 + 90 * speed + 6 * std::sin(kTau * 5 * t);
            // This phase counts cycles, not radians, because the sawtooth uses only its fractional
            // part.
            ph += f / kRate;
            float saw = 2 * std::fmod(ph, 1.f) - 1;
            b[k] = window(t, 1.5f, 0.12f) * (0.45f * saw + 0.12f * nz());
        }
        return b;
    }
    if (r == "jingle") {
        Buf b = make(1.5f);
        const float notes[] = {783.99f, 1046.5f, 1318.5f, 1174.7f, 1568.f};
        const float at[] = {0, 0.16f, 0.32f, 0.48f, 0.68f};
        for (int i = 0; i < 5; ++i) {
            bell(b, at[i], notes[i], 0.35f, i == 4 ? 0.6f : 0.25f);
            // Doubles each bell an octave lower.
            pluck(b, at[i], notes[i] / 2, 0.3f, 0.3f);
        }
        return b;
    }
    if (r == "pop") {
        Buf b = make(0.2f);
        glide(b, 0, 0.12f, 700, 200, 0.9f, 0.002f);
        return b;
    }
    // An empty buffer tells writeSound that the name is unknown, so every real recipe must return
    // samples.
    return {};
}

// A gentle 12 s loop: four bars of I-vi-IV-V at 80 beats a minute, soft
// plucked chords, a bass and a bell melody.
Buf music() {
    const double beat = 60.0 / 80.0;
    const double len = 16 * beat; // 12 s
    const size_t n = size_t(len * kRate);
    // Two extra seconds catch the notes still ringing at the end of the loop.
    Buf b(n + size_t(2 * kRate), 0.f);
    // Note 69 is A at 440 Hz and each 12 steps double it, so 60 gives about 261.6 Hz.
    auto hz = [](int midi) { return 440.f * std::pow(2.f, (midi - 69) / 12.f); };
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {48, 45, 41, 43};
    const int melody[16] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 76, 74, 72, 74, 71, 72, 74};
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        pluck(b, t0, hz(bass[bar]), 0.35f, 0.9f);
        pluck(b, t0 + 2 * beat, hz(bass[bar]), 0.25f, 0.7f);
        // Chords fall half a beat after each beat, between the bass on beats one and three and the
        // melody on every beat.
        for (int bt = 0; bt < 4; ++bt)
            for (int note = 0; note < 3; ++note)
                pluck(b, t0 + bt * beat + 0.5 * beat, hz(chords[bar][note]), 0.09f, 0.35f);
    }
    for (int i = 0; i < 16; ++i) {
        double st = i * beat;
        float dec = (i == 15) ? 0.35f : 0.5f;
        bell(b, float(st), hz(melody[i]), 0.14f, dec);
    }
    // The ringing tail past the loop end is folded back onto the start, so
    // the loop is seamless.
    for (size_t i = n; i < b.size(); ++i) b[i - n] += b[i];
    // The tail may be dropped only after it has been folded back.
    b.resize(n);
    // Follows the folding, because the added tail can raise the peak.
    normalise(b, 0.6f);
    return b;
}

} // namespace

bool writeSound(const Job& j, const std::string& dir, std::string& error) {
    uint32_t seed = 0;
    // The seed comes from the job's name, so each name keeps its own noise between runs and
    // renaming a job changes it. Unsigned overflow wraps, and the cast gives the same result where
    // char is signed.
    for (char ch : j.name) seed = seed * 131 + uint8_t(ch);
    Buf b;
    if (j.recipe == "music") {
        // Gets no end fades, since they would leave a dip where the loop repeats.
        b = music();
    } else if (j.recipe == "speech") {
        std::string text = j.str("text", "Well done!");
        std::string voice = j.str("voice", "en-us+f3");
        // The seed in the name keeps differently named jobs from sharing a temporary file in the
        // same folder.
        std::string tmp =
            (std::filesystem::path(dir) / (".speech-" + std::to_string(seed) + ".wav")).string();
        if (espeak(text, voice, tmp, b)) {
            // Trimming judges the engine's raw level, so it precedes the scaling; the fades come
            // last to smooth the new cut ends.
            trimSilence(b);
            normalise(b, 0.85f);
            fadeEnds(b, 0.01f, 0.03f);
        } else {
            // No speech engine: a bright two-note chime says the same.
            b = sfx("chime", seed);
            normalise(b, 0.8f);
        }
    } else {
        b = sfx(j.recipe, seed);
        if (b.empty()) return error = "unknown sound recipe '" + j.recipe + "'", false;
        // A job can set its own loudness through peak. The short fades after it remove clicks at
        // the ends.
        normalise(b, j.num("peak", 0.8f));
        fadeEnds(b, 0.002f, 0.02f);
    }
    return writeWav((std::filesystem::path(dir) / j.file).string(), b, error);
}

} // namespace kit
