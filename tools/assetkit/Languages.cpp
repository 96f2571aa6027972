#include "tools/assetkit/Languages.hpp"

#include "engine/platform/PoCatalog.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace kit {

namespace {

struct Catalogues {
    std::string dir;
    eng::PoCatalog pot;
    std::vector<std::string> codes;
    std::map<std::string, eng::PoCatalog> po;
};
Catalogues g_cat;

struct Drawn {
    std::string english, shown;
    bool fits = true;
};
// The language and the record of the picture this thread is drawing.
thread_local const eng::PoCatalog* t_catalogue = nullptr;
thread_local std::vector<Drawn>* t_record = nullptr;

struct ReportLine {
    std::string file, code, english, shown;
    bool fits;
};
std::mutex g_reportMutex;
std::vector<ReportLine> g_report;

bool readText(const fs::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Whether a text is words (a digit, "+" or "?" reads the same everywhere).
bool hasLetters(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

bool draw(const Job& j, const eng::PoCatalog* catalogue, std::vector<Drawn>& record, Canvas& c) {
    t_catalogue = catalogue;
    t_record = &record;
    drawImage(j, c);
    t_catalogue = nullptr;
    t_record = nullptr;
    return true;
}

void report(const Job& j, const std::string& code, const std::vector<Drawn>& record) {
    std::lock_guard<std::mutex> lock(g_reportMutex);
    for (const auto& d : record)
        if (hasLetters(d.english)) g_report.push_back({j.file, code, d.english, d.shown, d.fits});
}

} // namespace

bool loadLanguages(const std::string& langDir, std::string& error) {
    g_cat = Catalogues{};
    g_cat.dir = langDir;
    std::string text;
    if (!readText(fs::path(langDir) / "schoolday.pot", text))
        return error = "cannot read " + langDir + "/schoolday.pot", false;
    g_cat.pot = eng::PoCatalog::parse(text, "schoolday.pot");
    // A language is one file: every "<code>.po" beside the template.
    std::vector<std::string> codes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(langDir, ec))
        if (entry.path().extension() == ".po") codes.push_back(entry.path().stem().string());
    std::sort(codes.begin(), codes.end());
    for (const auto& code : codes) {
        std::string po;
        if (!readText(fs::path(langDir) / (code + ".po"), po))
            return error = "cannot read " + code + ".po", false;
        g_cat.po[code] = eng::PoCatalog::parse(po, code + ".po");
        for (const auto& p : g_cat.po[code].problems()) std::fprintf(stderr, "assetkit: %s\n", p.c_str());
        g_cat.codes.push_back(code);
    }
    for (const auto& p : g_cat.pot.problems()) std::fprintf(stderr, "assetkit: %s\n", p.c_str());
    return true;
}

const std::vector<std::string>& otherLanguages() {
    return g_cat.codes;
}

std::string localise(const std::string& english) {
    if (!t_catalogue) return english;
    const std::string* s = t_catalogue->find(english);
    return s ? *s : english;
}

void noteDrawnText(const std::string& english, const std::string& shown, bool fits) {
    if (t_record) t_record->push_back({english, shown, fits});
}

bool writePicture(const Job& j, const std::string& dir, std::string& error) {
    std::vector<Drawn> english;
    Canvas c(j.w, j.h);
    draw(j, nullptr, english, c);
    if (!c.savePng((fs::path(dir) / j.file).string(), error)) return false;
    report(j, "en", english);
    for (const auto& code : g_cat.codes) {
        const eng::PoCatalog& cat = g_cat.po[code];
        const fs::path variant = fs::path(dir) / code / j.file;
        bool differs = std::any_of(english.begin(), english.end(), [&](const Drawn& d) {
            const std::string* s = cat.find(d.english);
            return s && *s != d.english;
        });
        std::error_code ec;
        if (!differs) {
            fs::remove(variant, ec); // a variant left from an earlier build would win over the English
            continue;
        }
        std::vector<Drawn> record;
        Canvas v(j.w, j.h);
        draw(j, &cat, record, v);
        fs::create_directories(variant.parent_path(), ec);
        if (!v.savePng(variant.string(), error)) return false;
        report(j, code, record);
    }
    return true;
}

std::vector<Job> spokenJobs(const std::vector<Job>& manifestJobs) {
    std::vector<Job> out;
    auto voiceOf = [](const std::string& code) {
        std::string v = g_cat.po[code].header("X-Voice");
        return v.empty() ? code + "+f3" : v;
    };
    // Praise: the manifest's English, and each language's words under the same name.
    for (const auto& j : manifestJobs) {
        if (j.kind != "sound" || j.recipe != "speech") continue;
        std::string text = j.str("text", "");
        for (const auto& code : g_cat.codes) {
            const std::string* s = g_cat.po[code].find(text, "spoken");
            Job v = j;
            v.name = code + "/" + j.name;
            v.file = code + "/" + j.file;
            v.params["text"] = s ? *s : text;
            v.params["voice"] = voiceOf(code);
            out.push_back(v);
        }
    }
    // Instructions: every spoken line of the template, in every language.
    for (const auto& e : g_cat.pot.entries()) {
        if (e.context != "spoken") continue;
        const std::string stem = eng::spokenFileStem(e.id);
        bool isPraise = std::any_of(manifestJobs.begin(), manifestJobs.end(), [&](const Job& j) {
            return j.recipe == "speech" && j.str("text", "") == e.id;
        });
        if (isPraise) continue;
        Job en;
        en.name = stem + ".mp3";
        en.file = stem + ".wav";
        en.kind = "sound";
        en.recipe = "speech";
        en.params["text"] = e.id;
        en.params["voice"] = "en-us+f3";
        out.push_back(en);
        for (const auto& code : g_cat.codes) {
            const std::string* s = g_cat.po[code].find(e.id, "spoken");
            Job v = en;
            v.name = code + "/" + en.name;
            v.file = code + "/" + en.file;
            v.params["text"] = s ? *s : e.id;
            v.params["voice"] = voiceOf(code);
            out.push_back(v);
        }
    }
    return out;
}

bool writeLanguageFiles(const std::string& dir, std::string& error) {
    const fs::path to = fs::path(dir) / "lang";
    std::error_code ec;
    fs::create_directories(to, ec);
    std::vector<std::string> files{"schoolday.pot"};
    std::string list;
    for (const auto& code : g_cat.codes) files.push_back(code + ".po"), list += code + "\n";
    for (const auto& f : files) {
        fs::copy_file(fs::path(g_cat.dir) / f, to / f, fs::copy_options::overwrite_existing, ec);
        if (ec) return error = "cannot copy " + f + ": " + ec.message(), false;
    }
    // The game learns which languages the pack has from this list.
    std::ofstream(to / "LINGUAS", std::ios::binary) << list;
    std::lock_guard<std::mutex> lock(g_reportMutex);
    std::sort(g_report.begin(), g_report.end(), [](const ReportLine& a, const ReportLine& b) {
        return std::tie(a.file, a.code, a.english) < std::tie(b.file, b.code, b.english);
    });
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& r : g_report)
        lines.push_back(
            {{"file", r.file}, {"lang", r.code}, {"text", r.english}, {"shown", r.shown}, {"fits", r.fits}});
    std::ofstream out(to / "pictures.json", std::ios::binary);
    out << lines.dump(1) << "\n";
    return out.good() ? true : (error = "cannot write lang/pictures.json", false);
}

} // namespace kit
