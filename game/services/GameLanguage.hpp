#pragma once
// Which language the day is played in: --lang first (and kept), then the one
// stored with the settings, then the system's. The grown-ups' corner switches
// it with switchGameLanguage.
#include <string>

// The settings key of a language chosen on purpose.
inline constexpr const char* kLanguageKey = "language";

// At launch, before the first picture is loaded; returns the code in use.
std::string startGameLanguage();
// Uses `code` from now on, stores it, and drops pictures already loaded so the
// next scene shows the new words. Returns the code in use (English when the
// pack has no such language).
std::string switchGameLanguage(const std::string& code);
