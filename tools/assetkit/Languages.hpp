#pragma once
// The pack in every language: pictures with words in them are drawn once per
// language and written as "<code>/<file>" when the words differ from the
// English; spoken lines and praise are spoken by each language's voice. The
// catalogues come from the repository's lang/ folder and are copied into the
// pack, where the game reads them.
#include "tools/assetkit/Kit.hpp"

#include <string>
#include <vector>

namespace kit {

// Reads lang/schoolday.pot and every "<code>.po" beside it; false with a
// reason when the folder is unusable.
bool loadLanguages(const std::string& langDir, std::string& error);
// Codes other than English, sorted.
const std::vector<std::string>& otherLanguages();

// The text as the picture being drawn on this thread should show it.
std::string localise(const std::string& english);
// Called by the caption code for every text drawn: the shown text and whether
// it stayed inside its box (the picture, or the width the recipe allowed).
void noteDrawnText(const std::string& english, const std::string& shown, bool fits);

// A picture in English and in every language whose words differ.
bool writePicture(const Job& j, const std::string& dir, std::string& error);
// The per-language speech jobs: praise variants and every spoken line of the
// catalogue (English and each language).
std::vector<Job> spokenJobs(const std::vector<Job>& manifestJobs);
// Copies the catalogues into <dir>/lang and writes <dir>/lang/pictures.json,
// every text drawn into a picture and whether it fit, per language.
bool writeLanguageFiles(const std::string& dir, std::string& error);

} // namespace kit
