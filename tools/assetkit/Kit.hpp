#pragma once
// The pieces of the asset kit: jobs expanded from the manifest and the
// registries of drawing, sound and skeleton recipes they name.
#include "tools/assetkit/Raster.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kit {

struct Job {
    std::string name; // the name the game asks for ("tap button.mp3")
    std::string file; // the file written into the pack ("tap button.wav")
    std::string kind; // image, sound, plist, copy, skeleton
    std::string recipe;
    int w = 0, h = 0;
    std::vector<int> idx; // values of the %d fields, in order
    nlohmann::json params = nlohmann::json::object();
    std::string caption;

    int i(size_t k = 0) const { return k < idx.size() ? idx[k] : 0; }
    float num(const char* key, float def) const;
    std::string str(const char* key, const std::string& def = "") const;
    Color color(const char* key, Color def) const;
    std::vector<Color> colors(const char* key) const;
};

// Expands the manifest into one job per file; false with a reason on error.
bool loadManifest(const std::string& path, std::vector<Job>& jobs, std::string& error);
// Files a job writes (a skeleton writes three).
std::vector<std::string> outputsOf(const Job& j);

using ImageRecipe = std::function<void(Canvas&, const Job&)>;
std::map<std::string, ImageRecipe>& imageRecipes();
struct RecipeReg {
    RecipeReg(const char* name, ImageRecipe f) { imageRecipes()[name] = std::move(f); }
};

// Writes the job's file(s) into dir; false with a reason.
bool writeSound(const Job& j, const std::string& dir, std::string& error);
bool writePlist(const Job& j, const std::string& dir, std::string& error);
bool writeSkeleton(const Job& j, const std::string& dir, std::string& error);
// Review page of the skeletons written into dir.
int skeletonSheet(const std::vector<std::string>& names, const std::string& dir, const std::string& file);
// Draws the job's picture with its recipe (or the plain fallback card).
bool drawImage(const Job& j, Canvas& c);

} // namespace kit

#define KIT_CAT2(a, b) a##b
#define KIT_CAT(a, b) KIT_CAT2(a, b)
// Defines and registers a picture recipe: KIT_RECIPE(bin) { ... c, j ... }
#define KIT_RECIPE(name)                                                                                     \
    static void KIT_CAT(recipe_, name)(kit::Canvas & c, const kit::Job& j);                                  \
    static const kit::RecipeReg KIT_CAT(reg_, name)(#name, KIT_CAT(recipe_, name));                          \
    static void KIT_CAT(recipe_, name)(kit::Canvas & c, [[maybe_unused]] const kit::Job& j)
