#pragma once
// The readers the game feeds with files and commands from outside, one entry
// per reader. The libFuzzer programs call them with generated inputs; the
// suite replays every input that ever broke one (regressions/<target>/).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sdfuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};

// Test names and messages show the reader's name.
inline void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

int png(const uint8_t* data, size_t size);
int particles(const uint8_t* data, size_t size);
int settings(const uint8_t* data, size_t size);
int atlas(const uint8_t* data, size_t size);
int skeleton(const uint8_t* data, size_t size);
int automation(const uint8_t* data, size_t size);
// The automation entry plays one game for every line; a scene other than the
// tidying phase keeps it for this many lines before the phase opens again.
inline constexpr long kAutomationLinesAway = 512;

const std::vector<Target>& targets();

// The default pack: $SD_FUZZ_ASSETS, else the build tree's.
std::string packDir();

} // namespace sdfuzz
