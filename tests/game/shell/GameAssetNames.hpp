#pragma once
// The file names the game's own sources can ask for, read from the sources
// themselves (SD_GAME_SOURCE_DIR): string literals that end in an asset
// extension, printf patterns ("View_1_Dust_obj_%d.png"), names glued from a
// literal, a number and a literal ("Level_Main_" + std::to_string(n) + ".png")
// and the skeleton names. Comments are left out: they name files that the
// code may not use.
#include "engine/platform/Files.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sdtest {

struct AssetName {
    std::string name;  // a file name, or a pattern with %d in it
    std::string where; // "game/phases/View_1.cpp:42"
};

struct GameAssetNames {
    std::vector<AssetName> files;     // names and patterns, each once
    std::vector<AssetName> skeletons; // "Char_Boy_1" (.json + .atlas)
    int sourceCount = 0;
};

// What a pattern's numbers run over: wider than any range the game uses.
constexpr int kPatternMax = 20;

inline const std::vector<std::string>& assetExtensions() {
    static const std::vector<std::string> ext = {".png",   ".mp3", ".wav",  ".ogg",
                                                 ".plist", ".ttf", ".json", ".atlas"};
    return ext;
}

inline bool hasAssetExtension(const std::string& s) {
    for (const auto& e : assetExtensions())
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    return false;
}

// The source with comments blanked (newlines kept, so line numbers hold);
// string and character literals stay as they are.
inline std::string withoutComments(const std::string& src) {
    std::string out = src;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = src[i], next = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '"') {
                state = Str;
            } else if (c == '\'') {
                state = Chr;
            }
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case Str:
        case Chr:
            if (c == '\\')
                ++i;
            else if ((state == Str && c == '"') || (state == Chr && c == '\''))
                state = Code;
            break;
        }
    }
    return out;
}

// Every %-conversion of `pattern` that takes a number, in order; false when
// the pattern has any other conversion (%s: not a pack name).
inline bool numberConversions(const std::string& pattern, std::vector<std::pair<size_t, size_t>>& spans) {
    spans.clear();
    static const std::regex conv("%[-+ 0#]*[0-9]*([a-zA-Z%])");
    for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), conv); it != std::sregex_iterator();
         ++it) {
        const char kind = (*it)[1].str()[0];
        if (kind != 'd' && kind != 'i' && kind != 'u') return false;
        spans.emplace_back(size_t(it->position()), size_t(it->length()));
    }
    return true;
}

// Every name a pattern can give with each number in 0..kPatternMax.
inline std::vector<std::string> expandPattern(const std::string& pattern) {
    std::vector<std::pair<size_t, size_t>> spans;
    if (!numberConversions(pattern, spans) || spans.empty()) return {pattern};
    std::vector<std::string> out = {""};
    size_t from = 0;
    for (const auto& [at, len] : spans) {
        const std::string text = pattern.substr(from, at - from);
        std::vector<std::string> grown;
        for (const auto& head : out)
            for (int k = 0; k <= kPatternMax; ++k) grown.push_back(head + text + std::to_string(k));
        out = std::move(grown);
        from = at + len;
    }
    for (auto& s : out) s += pattern.substr(from);
    return out;
}

inline bool isPattern(const std::string& name) {
    return name.find('%') != std::string::npos;
}

// Whether `name` is one that the pattern or plain name `entry` stands for.
inline bool matchesName(const std::string& entry, const std::string& name) {
    if (!isPattern(entry)) return entry == name;
    std::vector<std::pair<size_t, size_t>> spans;
    if (!numberConversions(entry, spans)) return false;
    std::string re;
    size_t from = 0;
    auto quote = [](const std::string& s) {
        std::string q;
        for (char c : s) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) q += '\\';
            q += c;
        }
        return q;
    };
    for (const auto& [at, len] : spans) {
        re += quote(entry.substr(from, at - from)) + "[0-9]+";
        from = at + len;
    }
    re += quote(entry.substr(from));
    return std::regex_match(name, std::regex(re));
}

inline int lineOf(const std::string& text, size_t pos) {
    return int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n')) + 1;
}

struct AssetNameScan {
    GameAssetNames out;
    std::set<std::string> seenFiles, seenSkeletons;
    void addFile(const std::string& name, const std::string& where) {
        if (seenFiles.insert(name).second) out.files.push_back({name, where});
    }
    void addSkeleton(const std::string& name, const std::string& where) {
        if (seenSkeletons.insert(name).second) out.skeletons.push_back({name, where});
    }

    // One source file's text; `rel` names it in the results.
    void source(const std::string& text, const std::string& rel) {
        static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
        // "prefix" + std::to_string(expr) + "suffix"
        static const std::regex glued(
            R"re("((?:[^"\\\n]|\\.)*)"\s*\+\s*std::to_string\s*\(([^()]|\([^()]*\))*\)\s*\+\s*"((?:[^"\\\n]|\\.)*)")re");
        static const std::regex character(R"re(makeCharacter\s*\(\s*"([^"]+)"\s*\))re");

        const std::string code = withoutComments(text);
        ++out.sourceCount;
        auto at = [&](std::ptrdiff_t pos) { return rel + ":" + std::to_string(lineOf(code, size_t(pos))); };

        // The pieces of a glued name are not names of their own.
        std::vector<std::pair<size_t, size_t>> gluedSpans;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), glued); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str() + "%d" + (*it)[3].str();
            gluedSpans.emplace_back(size_t(it->position()), size_t(it->position() + it->length()));
            if (hasAssetExtension(name)) addFile(name, at(it->position()));
        }
        auto inGlued = [&](size_t pos) {
            for (const auto& [from, to] : gluedSpans)
                if (pos >= from && pos < to) return true;
            return false;
        };
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator();
             ++it) {
            const std::string s = (*it)[1].str();
            // A bare extension is the tail of a name made at run time (name + ".json").
            if (hasAssetExtension(s) && s[0] != '.' && !inGlued(size_t(it->position())))
                addFile(s, at(it->position()));
            // The characters are named "Char_..." wherever they are made.
            if (s.rfind("Char_", 0) == 0 && s.find_first_of(". %") == std::string::npos)
                addSkeleton(s, at(it->position()));
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), character);
             it != std::sregex_iterator(); ++it)
            addSkeleton((*it)[1].str(), at(it->position()));
    }
};

// Every .cpp and .hpp under `root`, in name order.
inline GameAssetNames scanGameAssetNames(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".hpp")) sources.push_back(it->path());
    }
    std::sort(sources.begin(), sources.end());
    AssetNameScan scan;
    for (const auto& path : sources) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        scan.source(buf.str(), fs::relative(path, fs::path(root).parent_path()).string());
    }
    return scan.out;
}

// Names that pack files name in turn: the page pictures of each skeleton's
// atlas and the picture of each particle plist the sources name. Files that
// cannot be read add nothing (the caller checks that they exist).
inline std::vector<AssetName> namesInsidePackFiles(const GameAssetNames& names,
                                                   const std::vector<std::string>& moreSkeletons = {}) {
    std::vector<AssetName> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& name, const std::string& where) {
        if (!name.empty() && seen.insert(name).second) out.push_back({name, where});
    };
    std::vector<std::string> skeletons = moreSkeletons;
    for (const auto& s : names.skeletons) skeletons.push_back(s.name);
    std::string text;
    for (const auto& s : skeletons) {
        if (!eng::Files::readFile(eng::Files::get().fullPath(s + ".atlas"), text)) continue;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            line.erase(line.find_last_not_of(" \t\r") + 1);
            // A page line is a bare file name; region fields have a colon.
            if (line.ends_with(".png") && line.find(':') == std::string::npos && line[0] != ' ')
                add(line, "page of " + s + ".atlas");
        }
    }
    static const std::regex texture(
        R"re(<key>\s*textureFileName\s*</key>\s*<string>\s*([^<]*?)\s*</string>)re");
    for (const auto& f : names.files) {
        if (!f.name.ends_with(".plist") || isPattern(f.name)) continue;
        if (!eng::Files::readFile(eng::Files::get().fullPath(f.name), text)) continue;
        std::smatch m;
        if (std::regex_search(text, m, texture)) add(m[1].str(), "picture of " + f.name);
    }
    return out;
}

} // namespace sdtest
