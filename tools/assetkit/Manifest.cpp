/*
 * Turns the JSON manifest into a flat list of jobs. The index lists of an entry are crossed with
 * each other, and each combination fills the name pattern and picks its overrides by a key built
 * from the same indices. Size, caption and params start from the entry's own values, then give way
 * to the per-key ones. Failures return false with a reason, and jobs appended before the failure
 * stay in the caller's vector.
 */
#include "tools/assetkit/Kit.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kit {

// The map is created on the first call, so code that registers recipes during static
// initialisation does not depend on file order.
std::map<std::string, ImageRecipe>& imageRecipes() {
    static std::map<std::string, ImageRecipe> r;
    return r;
}

float Job::num(const char* key, float def) const {
    auto it = params.find(key);
    return (it != params.end() && it->is_number()) ? it->get<float>() : def;
}

std::string Job::str(const char* key, const std::string& def) const {
    auto it = params.find(key);
    return (it != params.end() && it->is_string()) ? it->get<std::string>() : def;
}

Color Job::color(const char* key, Color def) const {
    auto it = params.find(key);
    return (it != params.end() && it->is_string()) ? Color::hex(it->get<std::string>()) : def;
}

// Elements that are not strings are skipped, so later colours move up a place.
std::vector<Color> Job::colors(const char* key) const {
    std::vector<Color> out;
    auto it = params.find(key);
    if (it != params.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(Color::hex(v.get<std::string>()));
    return out;
}

namespace {

std::string extOf(const std::string& n) {
    auto dot = n.rfind('.');
    return dot == std::string::npos ? "" : n.substr(dot + 1);
}

// Each %d takes the next index, without padding: "a%d_%d.png" with {3, 7} gives "a3_7.png".
// Placeholders beyond the indices print 0; surplus indices are ignored.
std::string format(const std::string& pattern, const std::vector<int>& idx) {
    std::string out;
    size_t k = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(k < idx.size() ? idx[k] : 0);
            ++k;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string keyOf(const std::vector<int>& idx) {
    std::string k;
    for (size_t i = 0; i < idx.size(); ++i) k += (i ? "_" : "") + std::to_string(idx[i]);
    return k;
}

// Only the first of range, ranges and values that is present gets read. With none of them out
// stays empty, which is valid; a span whose first exceeds its last is an empty list and leaves the
// entry without jobs.
bool lists(const nlohmann::json& e, std::vector<std::vector<int>>& out, std::string& error) {
    auto span = [](const nlohmann::json& r) {
        std::vector<int> v;
        for (int x = r[0].get<int>(); x <= r[1].get<int>(); ++x) v.push_back(x);
        return v;
    };
    if (e.contains("range")) {
        const auto& r = e["range"];
        if (!r.is_array() || r.size() != 2) return error = "range must be [first, last]", false;
        out.push_back(span(r));
    } else if (e.contains("ranges")) {
        for (const auto& r : e["ranges"]) {
            if (!r.is_array() || r.size() != 2) return error = "ranges must hold [first, last] pairs", false;
            out.push_back(span(r));
        }
    } else if (e.contains("values")) {
        for (const auto& r : e["values"]) out.push_back(r.get<std::vector<int>>());
    }
    return true;
}

// Depth-first, so the last list varies fastest: {1, 2} and {5, 6} give 1-5, 1-6, 2-5, 2-6. With no
// lists the first call stores the empty cur, so a plain entry still makes one job.
void product(const std::vector<std::vector<int>>& l, size_t k, std::vector<int>& cur,
             std::vector<std::vector<int>>& out) {
    if (k == l.size()) {
        out.push_back(cur);
        return;
    }
    for (int v : l[k]) {
        cur.push_back(v);
        product(l, k + 1, cur, out);
        cur.pop_back();
    }
}

} // namespace

std::vector<std::string> outputsOf(const Job& j) {
    if (j.kind == "skeleton") return {j.file + ".json", j.file + ".atlas", j.file + ".png"};
    return {j.file};
}

bool loadManifest(const std::string& path, std::vector<Job>& jobs, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "cannot open " + path, false;
    nlohmann::json doc;
    try {
        in >> doc;
    } catch (const std::exception& e) {
        return error = path + ": " + e.what(), false;
    }
    if (!doc.contains("entries") || !doc["entries"].is_array())
        return error = path + ": no entries list", false;
    try {
        for (const auto& e : doc["entries"]) {
            std::string pattern = e.at("name").get<std::string>();
            std::vector<std::vector<int>> l;
            if (!lists(e, l, error)) return error = pattern + ": " + error, false;
            std::vector<std::vector<int>> combos;
            std::vector<int> cur;
            product(l, 0, cur, combos);
            std::string ext = extOf(pattern);
            std::string kind = e.value("kind", "");
            // An explicit kind wins; the extension is compared as written, so "PNG" falls through
            // to skeleton.
            if (kind.empty()) {
                if (ext == "png")
                    kind = "image";
                else if (ext == "mp3" || ext == "wav")
                    kind = "sound";
                else if (ext == "plist")
                    kind = "plist";
                else if (ext == "ttf")
                    kind = "copy";
                else
                    kind = "skeleton";
            }
            for (const auto& idx : combos) {
                Job j;
                j.name = format(pattern, idx);
                j.kind = kind;
                j.idx = idx;
                j.recipe = e.value("recipe", "");
                j.params = e.value("params", nlohmann::json::object());
                std::string key = keyOf(idx);
                // update replaces whole top-level params, not nested parts; the key for indices
                // {2, 5} is "2_5".
                if (e.contains("per") && e["per"].contains(key)) j.params.update(e["per"][key]);
                if (e.contains("size")) {
                    j.w = e["size"][0].get<int>();
                    j.h = e["size"][1].get<int>();
                }
                if (e.contains("sizes") && e["sizes"].contains(key)) {
                    j.w = e["sizes"][key][0].get<int>();
                    j.h = e["sizes"][key][1].get<int>();
                }
                j.caption = e.value("caption", "");
                if (e.contains("captions") && e["captions"].contains(key))
                    j.caption = e["captions"][key].get<std::string>();
                j.caption = format(j.caption, idx);
                j.file = j.name;
                // Only the output file changes: "a.mp3" stays the job's name while its file
                // becomes "a.wav".
                if (kind == "sound" && ext == "mp3") j.file = j.name.substr(0, j.name.size() - 3) + "wav";
                if (kind == "copy") j.params["from"] = e.value("from", "");
                // Checked after both size sources, since sizes may supply what size lacks.
                if (kind == "image" && (j.w <= 0 || j.h <= 0)) return error = j.name + ": no size", false;
                jobs.push_back(std::move(j));
            }
        }
    } catch (const std::exception& ex) {
        // Missing names and wrongly typed fields throw from the JSON calls and end here.
        return error = path + ": " + ex.what(), false;
    }
    return true;
}

} // namespace kit
