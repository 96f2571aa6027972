#pragma once
// The file names the game's own sources can ask for, read from the sources
// themselves (SD_GAME_SOURCE_DIR): string literals that end in an asset
// extension, printf patterns ("View_1_Dust_obj_%d.png"), names glued from a
// literal, a number and a literal ("Level_Main_" + std::to_string(n) + ".png")
// and the skeleton names. Comments are left out: they name files that the
// code may not use.
#include "engine/platform/Files.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

inline bool hasAssetExtension(const std::string& s) {
    for (const char* e : {".png", ".mp3", ".wav", ".ogg", ".plist", ".ttf", ".json", ".atlas"})
        if (s.size() > std::strlen(e) && s.ends_with(e)) return true;
    return false;
}

inline bool isPattern(const std::string& name) {
    return name.find('%') != std::string::npos;
}

// The %-conversions of a printf pattern that take a number, as (at, length);
// false when it has any other conversion (%s: not a pack name).
inline bool numberConversions(const std::string& pattern, std::vector<std::pair<size_t, size_t>>& spans) {
    spans.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            i = j;
            continue;
        }
        while (j < pattern.size() && std::strchr("-+ 0#", pattern[j])) ++j;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
        if (j >= pattern.size() || !std::strchr("diu", pattern[j])) return false;
        spans.emplace_back(i, j + 1 - i);
        i = j;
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
        const std::string conversion = pattern.substr(at, len); // "%d", "%02d"
        std::vector<std::string> grown;
        for (const auto& head : out)
            for (int k = 0; k <= kPatternMax; ++k) {
                char number[32];
                std::snprintf(number, sizeof number, conversion.c_str(), k);
                grown.push_back(head + text + number);
            }
        out = std::move(grown);
        from = at + len;
    }
    for (auto& s : out) s += pattern.substr(from);
    return out;
}

// Whether `name` is one that the pattern or plain name `entry` stands for
// (each number conversion matching one or more digits).
inline bool matchesName(const std::string& entry, const std::string& name) {
    if (!isPattern(entry)) return entry == name;
    std::vector<std::pair<size_t, size_t>> spans;
    if (!numberConversions(entry, spans)) return false;
    std::vector<std::string> pieces; // text between the conversions
    size_t from = 0;
    for (const auto& [at, len] : spans) {
        pieces.push_back(entry.substr(from, at - from));
        from = at + len;
    }
    pieces.push_back(entry.substr(from));
    // pieces[0] digits pieces[1] digits ... pieces[n]
    auto match = [&](auto&& self, size_t piece, size_t pos) -> bool {
        if (name.compare(pos, pieces[piece].size(), pieces[piece]) != 0) return false;
        pos += pieces[piece].size();
        if (piece + 1 == pieces.size()) return pos == name.size();
        for (size_t end = pos; end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]));
             ++end)
            if (self(self, piece + 1, end + 1)) return true;
        return false;
    };
    return match(match, 0, 0);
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

// Reads comment-free code: string literals, words and single characters.
class CodeReader {
public:
    explicit CodeReader(const std::string& code) : m_code(code) {}

    struct Literal {
        std::string text;
        size_t begin = 0, end = 0; // quotes included
    };
    // Every string literal, in order (character literals skipped).
    std::vector<Literal> literals() const {
        std::vector<Literal> out;
        for (size_t i = 0; i < m_code.size(); ++i) {
            if (m_code[i] == '\'') {
                i = skipQuoted(i, '\'');
            } else if (m_code[i] == '"') {
                const size_t end = skipQuoted(i, '"');
                out.push_back({m_code.substr(i + 1, end - i - 1), i, end + 1});
                i = end;
            }
        }
        return out;
    }
    // After `pos`, skipping blanks: whether `word` comes next; `pos` moves past it.
    bool take(size_t& pos, const std::string& word) const {
        size_t p = skipBlanks(pos);
        if (m_code.compare(p, word.size(), word) != 0) return false;
        pos = p + word.size();
        return true;
    }
    // A balanced "( ... )" after `pos`; `pos` moves past it.
    bool takeParens(size_t& pos) const {
        size_t p = skipBlanks(pos);
        if (p >= m_code.size() || m_code[p] != '(') return false;
        int depth = 0;
        for (; p < m_code.size(); ++p) {
            if (m_code[p] == '"' || m_code[p] == '\'')
                p = skipQuoted(p, m_code[p]);
            else if (m_code[p] == '(')
                ++depth;
            else if (m_code[p] == ')' && --depth == 0) {
                pos = p + 1;
                return true;
            }
        }
        return false;
    }
    size_t skipBlanks(size_t pos) const {
        while (pos < m_code.size() && std::isspace(static_cast<unsigned char>(m_code[pos]))) ++pos;
        return pos;
    }
    int lineOf(size_t pos) const {
        return int(std::count(m_code.begin(), m_code.begin() + std::ptrdiff_t(pos), '\n')) + 1;
    }
    // Positions where the identifier `word` stands on its own.
    std::vector<size_t> find(const std::string& word) const {
        std::vector<size_t> out;
        auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (size_t p = m_code.find(word); p != std::string::npos; p = m_code.find(word, p + 1)) {
            const bool before = p > 0 && ident(m_code[p - 1]);
            const bool after = p + word.size() < m_code.size() && ident(m_code[p + word.size()]);
            if (!before && !after) out.push_back(p);
        }
        return out;
    }

private:
    // Index of the closing quote of the literal opening at `open`.
    size_t skipQuoted(size_t open, char quote) const {
        size_t i = open + 1;
        for (; i < m_code.size() && m_code[i] != quote && m_code[i] != '\n'; ++i)
            if (m_code[i] == '\\') ++i;
        return std::min(i, m_code.size() - 1);
    }
    const std::string& m_code;
};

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
        const std::string code = withoutComments(text);
        const CodeReader reader(code);
        ++out.sourceCount;
        auto at = [&](size_t pos) { return rel + ":" + std::to_string(reader.lineOf(pos)); };
        const auto literals = reader.literals();

        // "prefix" + std::to_string(expr) + "suffix": its pieces are not names of their own.
        std::set<size_t> pieces;
        for (size_t i = 0; i + 1 < literals.size(); ++i) {
            size_t p = literals[i].end;
            if (!reader.take(p, "+") || !reader.take(p, "std::to_string") || !reader.takeParens(p) ||
                !reader.take(p, "+") || reader.skipBlanks(p) != literals[i + 1].begin)
                continue;
            const std::string name = literals[i].text + "%d" + literals[i + 1].text;
            pieces.insert(i + 1);
            if (hasAssetExtension(name)) addFile(name, at(literals[i].begin));
        }
        for (size_t i = 0; i < literals.size(); ++i) {
            const std::string& s = literals[i].text;
            // A bare extension is the tail of a name made at run time (name + ".json").
            if (hasAssetExtension(s) && s[0] != '.' && !pieces.count(i)) addFile(s, at(literals[i].begin));
            // The characters are named "Char_..." wherever they are made.
            if (s.starts_with("Char_") && s.find_first_of(". %") == std::string::npos)
                addSkeleton(s, at(literals[i].begin));
        }
        for (size_t p : reader.find("makeCharacter")) {
            size_t q = p + std::strlen("makeCharacter");
            if (!reader.take(q, "(")) continue;
            q = reader.skipBlanks(q);
            for (const auto& l : literals)
                if (l.begin == q) {
                    size_t r = l.end;
                    if (reader.take(r, ")")) addSkeleton(l.text, at(p));
                }
        }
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
    for (const auto& f : names.files) {
        if (!f.name.ends_with(".plist") || isPattern(f.name)) continue;
        if (!eng::Files::readFile(eng::Files::get().fullPath(f.name), text)) continue;
        // <key>textureFileName</key> <string>Particle_Star.png</string>
        const size_t key = text.find("<key>textureFileName</key>");
        const size_t open = key == std::string::npos ? key : text.find("<string>", key);
        const size_t close = open == std::string::npos ? open : text.find("</string>", open);
        if (close == std::string::npos) continue;
        std::string picture = text.substr(open + 8, close - open - 8);
        picture.erase(0, picture.find_first_not_of(" \t\r\n"));
        picture.erase(picture.find_last_not_of(" \t\r\n") + 1);
        add(picture, "picture of " + f.name);
    }
    return out;
}

} // namespace sdtest
