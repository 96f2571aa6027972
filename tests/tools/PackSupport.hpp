/*
 * Turns the built pack, the manifest and a run of the kit into plain values that a test can
 * compare. Paths come from SD_ASSET_BUILD_DIR, SD_ASSET_MANIFEST and SD_ASSETKIT_EXE, which the
 * build must define. The PNG and WAV loaders report failure in the value they return, so a caller
 * checks the width or the ok flag before using the rest. The manifest reader instead lets the JSON
 * library throw on text it cannot parse.
 */
#pragma once
// Helpers for the asset-kit tests: an independent reading of the manifest,
// PNG and WAV loading, and running the kit as a child process.
#include "support/engine/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace sdtest {

inline std::string packDir() {
    return SD_ASSET_BUILD_DIR;
}
inline std::string packPath(const std::string& name) {
    return packDir() + "/" + name;
}

struct Entry {
    std::string name, file, kind;
    int w = 0, h = 0;
    nlohmann::json params;
};

// Puts the indices into the "%d" places from left to right: "a_%d_%d.png" with {2, 5} gives
// "a_2_5.png". Too few indices throw std::out_of_range; spare ones are ignored.
inline std::string fill(const std::string& pattern, const std::vector<int>& idx) {
    std::string out;
    size_t k = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0) {
            out += std::to_string(idx.at(k++));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Expands the manifest the simple way: every combination of the index lists.
inline std::vector<Entry> manifest() {
    std::ifstream in(SD_ASSET_MANIFEST);
    nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<Entry> out;
    for (const auto& e : doc["entries"]) {
        std::vector<std::vector<int>> lists;
        // Both ends count: [1, 3] gives 1, 2, 3.
        auto span = [](const nlohmann::json& r) {
            std::vector<int> v;
            for (int x = r[0]; x <= r[1].get<int>(); ++x) v.push_back(x);
            return v;
        };
        // The order of these three blocks decides which "%d" each list fills.
        if (e.contains("range")) lists.push_back(span(e["range"]));
        if (e.contains("ranges"))
            for (const auto& r : e["ranges"]) lists.push_back(span(r));
        if (e.contains("values"))
            for (const auto& r : e["values"]) lists.push_back(r.get<std::vector<int>>());
        // Starts with one empty combination, so an entry without lists still yields one file.
        // Lists {1, 2} and {5, 6} grow it to {1,5}, {1,6}, {2,5}, {2,6}; an empty list leaves
        // nothing.
        std::vector<std::vector<int>> combos{{}};
        for (const auto& l : lists) {
            std::vector<std::vector<int>> next;
            for (const auto& c : combos)
                for (int v : l) {
                    auto n = c;
                    n.push_back(v);
                    next.push_back(n);
                }
            combos = next;
        }
        std::string pattern = e["name"];
        std::string ext =
            pattern.substr(pattern.rfind('.') == std::string::npos ? pattern.size() : pattern.rfind('.'));
        for (const auto& idx : combos) {
            Entry en;
            en.name = fill(pattern, idx);
            // Indices joined by "_", so {2, 5} looks up "2_5" in "sizes".
            std::string key;
            for (size_t i = 0; i < idx.size(); ++i) key += (i ? "_" : "") + std::to_string(idx[i]);
            en.kind = e.value("kind", "");
            if (en.kind.empty()) {
                if (ext == ".png")
                    en.kind = "image";
                else if (ext == ".mp3")
                    en.kind = "sound";
                else if (ext == ".plist")
                    en.kind = "plist";
                else if (ext == ".ttf")
                    en.kind = "copy";
                else
                    en.kind = "skeleton";
            }
            en.file = en.name;
            // A sound keeps its .mp3 name in the manifest, but its file is looked for as .wav.
            if (ext == ".mp3") en.file = en.name.substr(0, en.name.size() - 4) + ".wav";
            if (e.contains("size")) {
                en.w = e["size"][0];
                en.h = e["size"][1];
            }
            // Comes after the common size so that a size for one index wins over it.
            if (e.contains("sizes") && e["sizes"].contains(key)) {
                en.w = e["sizes"][key][0];
                en.h = e["sizes"][key][1];
            }
            en.params = e.value("params", nlohmann::json::object());
            out.push_back(en);
        }
    }
    return out;
}

// Straight-alpha RGBA pixels, top row first; empty when unreadable.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Four bytes R, G, B, A, with no range check: the caller keeps x and y inside, and the pointer
    // lasts only as long as the pixels.
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

inline Picture loadPng(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return p;
    // RGBA32 means this byte order on any machine, so alpha is at offset 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    p.px.resize(size_t(p.w) * p.h * 4);
    SDL_LockSurface(s);
    // Copied row by row because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.px[size_t(y) * p.w * 4], static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(p.w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

struct Wav {
    bool ok = false;
    int rate = 0, channels = 0, bits = 0;
    double seconds = 0;
};

inline Wav readWav(const std::string& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Little-endian; the casts stop a signed char from spreading its sign bit. Neither reader
    // checks the length, so the 44-byte test below has to run first.
    auto u16 = [&](size_t o) { return int(uint8_t(d[o]) | (uint8_t(d[o + 1]) << 8)); };
    auto u32 = [&](size_t o) { return uint32_t(u16(o)) | (uint32_t(u16(o + 2)) << 16); };
    if (d.size() < 44 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 8) != "WAVEfmt ")
        return w;
    if (u16(20) != 1) return w; // PCM
    w.channels = u16(22);
    w.rate = int(u32(24));
    w.bits = u16(34);
    // Takes only the plain 44-byte header, with the samples' chunk directly after the format.
    if (std::string(d.data() + 36, 4) != "data") return w;
    uint32_t bytes = u32(40);
    // A cut-off file or one with trailing bytes fails here.
    w.ok = bytes + 44 == d.size() && w.rate > 0 && w.channels > 0;
    // 44100 bytes at 22050 Hz, mono, 16 bits: 44100 / (22050 * 1 * 2) = 1 second.
    if (w.ok) w.seconds = double(bytes) / (w.rate * w.channels * (w.bits / 8));
    return w;
}

// Runs the kit with an argument vector (no shell); output goes to `log`.
// `env` entries "NAME=value" replace the inherited variable, a bare "NAME"
// removes it.
inline int runKit(const std::vector<std::string>& args, const std::string& log,
                  const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = {SD_ASSETKIT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of `all`, which must not change from here until the
    // spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (const auto& e : env)
        if (e.find('=') != std::string::npos) vars.push_back(e);
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        bool overridden = false;
        for (const auto& mine : env) {
            // The added "=" compares whole names: "LANG" does not remove "LANGUAGE=fr".
            std::string name = mine.substr(0, mine.find('=')) + "=";
            overridden = overridden || var.compare(0, name.size(), name) == 0;
        }
        if (!overridden) vars.push_back(var);
    }
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open, so that errors join the output in the log.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, SD_ASSETKIT_EXE, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1 too, so a crash cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes exactly as stored; a file that cannot be opened reads as empty.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace sdtest
