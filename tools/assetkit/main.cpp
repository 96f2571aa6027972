// assetkit: generates the default asset pack from the manifest.
//   assetkit --out DIR --manifest FILE [--only NAME,...] [--jobs N] [--contact-sheet FILE]
#include "tools/assetkit/Icon.hpp"
#include "tools/assetkit/Kit.hpp"
#include "tools/assetkit/Languages.hpp"
#include "tools/assetkit/Text.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using kit::Job;

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// The error_code overload reports a failed copy as this job's error instead of throwing inside a
// worker thread. A relative source path is resolved against the current directory, and an existing
// target is replaced.
bool copyFile(const Job& j, const std::string& dir, std::string& error) {
    std::string from = j.params.value("from", "");
    std::error_code ec;
    fs::copy_file(from, fs::path(dir) / j.file, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot copy " + from + ": " + ec.message();
    return !ec;
}

// Called from several workers at once. An unknown kind fails only its own job, and the others go
// on.
bool runJob(const Job& j, const std::string& dir, std::string& error) {
    if (j.kind == "image") return kit::writePicture(j, dir, error);
    if (j.kind == "sound") return kit::writeSound(j, dir, error);
    if (j.kind == "plist") return kit::writePlist(j, dir, error);
    if (j.kind == "copy") return copyFile(j, dir, error);
    if (j.kind == "skeleton") return kit::writeSkeleton(j, dir, error);
    error = "unknown kind '" + j.kind + "'";
    return false;
}

// Big pictures and speech first so the threads finish together.
double costOf(const Job& j) {
    // The costs are only compared with each other. A 1000x1000 image counts 1e6 and so starts
    // after speech at 2e6 and skeletons at 3e6. The product is taken in double, so large sizes
    // cannot overflow int.
    if (j.kind == "image") return double(j.w) * j.h;
    if (j.kind == "skeleton") return 3e6;
    if (j.kind == "sound") return j.recipe == "speech" || j.recipe == "music" ? 2e6 : 2e5;
    return 1e3;
}

// Empty parts are dropped, so "a,,b" gives a and b. An empty string gives an empty list, which
// matches() takes as no filter at all.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) comma = s.size();
        if (comma > start) out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// A star counts as a wildcard only at the end: "card*" accepts "card_1", and "*" alone accepts any
// name. A name shorter than the prefix simply compares unequal.
bool matches(const std::string& name, const std::vector<std::string>& only) {
    if (only.empty()) return true;
    for (const auto& o : only) {
        if (!o.empty() && o.back() == '*') {
            if (name.compare(0, o.size() - 1, o, 0, o.size() - 1) == 0) return true;
        } else if (name == o) {
            return true;
        }
    }
    return false;
}

// Every picture of the pack in a labelled grid, several pages when needed.
int contactSheet(const std::vector<Job>& jobs, const std::string& dir, const std::string& file) {
    std::vector<std::string> pics;
    for (const auto& j : jobs)
        for (const auto& f : kit::outputsOf(j))
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0) pics.push_back(f);
    // The jobs arrive in cost order, so sorting by file name makes pictures easy to find and keeps
    // their places steady.
    std::sort(pics.begin(), pics.end());
    const int cols = 8, rows = 6, cw = 240, chh = 200, pad = 10;
    const int perPage = cols * rows;
    // Rounds up: 49 pictures give (49 + 47) / 48 = 2 pages, and none give 0 pages, so no sheet is
    // written.
    int pages = int((pics.size() + perPage - 1) / perPage);
    std::string stem = file, ext = ".png";
    // The ending is removed so the page number can go before it: "sheet.png" becomes
    // "sheet_1.png".
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem = stem.substr(0, stem.size() - 4);
    for (int p = 0; p < pages; ++p) {
        kit::Canvas sheet(cols * cw, rows * chh);
        sheet.clear(kit::Color::rgb(236, 236, 240));
        for (int k = 0; k < perPage; ++k) {
            size_t i = size_t(p) * perPage + k;
            if (i >= pics.size()) break;
            // Cells fill row by row. For k = 10 the column is 2 and the row 1, so the corner is at
            // (480, 200).
            int cx = (k % cols) * cw, cy = (k / cols) * chh;
            // Checkerboard so transparency reads as such.
            for (int ty = 0; ty < 160; ty += 10)
                for (int tx = 0; tx < cw - 2 * pad; tx += 10)
                    if (((tx + ty) / 10) % 2)
                        sheet.fill(kit::Path::rect(float(cx + pad + tx), float(cy + pad + ty), 10, 10),
                                   kit::Color::rgb(210, 210, 216));
            SDL_Surface* raw = IMG_Load((fs::path(dir) / pics[i]).string().c_str());
            std::string label = pics[i];
            // A picture that fails to load keeps its cell and gets a note in its label, so one bad
            // file does not stop the sheet.
            if (raw) {
                SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
                if (s) {
                    kit::Canvas pic(s->w, s->h);
                    SDL_LockSurface(s);
                    pic.blendRGBA(static_cast<unsigned char*>(s->pixels), s->pitch, s->w, s->h, 0, 0);
                    SDL_UnlockSurface(s);
                    // Fits the picture into a 220x160 box and centres it. A 440x160 picture gets
                    // scale 0.5 and sits 40 pixels below the top of the box. The second min keeps
                    // small pictures at their own size.
                    float sc = std::min(float(cw - 2 * pad) / s->w, 160.f / s->h);
                    sc = std::min(sc, 1.f);
                    float ox = cx + pad + (cw - 2 * pad - s->w * sc) * 0.5f;
                    float oy = cy + pad + (160 - s->h * sc) * 0.5f;
                    sheet.drawCanvas(pic, ox, oy, sc);
                    char dims[32];
                    std::snprintf(dims, sizeof dims, " %dx%d", s->w, s->h);
                    label += dims;
                    SDL_FreeSurface(s);
                }
            } else {
                label += " (unreadable)";
            }
            kit::TextStyle st;
            st.size = 11;
            st.color = kit::Color::rgb(30, 30, 40);
            kit::drawText(sheet, label, cx + cw * 0.5f, cy + 180.f, st, cw - 8.f);
        }
        std::string out = stem + "_" + std::to_string(p + 1) + ext;
        std::string err;
        if (!sheet.savePng(out, err)) {
            std::fprintf(stderr, "assetkit: %s: %s\n", out.c_str(), err.c_str());
            return 1;
        }
        std::printf("assetkit: contact sheet %s\n", out.c_str());
    }
    std::vector<std::string> skels;
    for (const auto& j : jobs)
        if (j.kind == "skeleton") skels.push_back(j.file);
    // The skeleton sheet's return value becomes the result, and it is reached only when the
    // picture pages were saved.
    if (!skels.empty()) return kit::skeletonSheet(skels, dir, stem + "_skeletons" + ext);
    return 0;
}

// Threads to use when --jobs is not given: as many as the build allows.
// make passes its -j in MAKEFLAGS (a serial make gives none: one thread),
// `cmake --build --parallel` may leave CMAKE_BUILD_PARALLEL_LEVEL; elsewhere
// every core.
unsigned jobsFromBuild() {
    // Reads leading digits and ignores what follows, so "8 -k" gives 8. Text without a number, or
    // a value below 1, returns false and leaves out untouched; larger values are capped at 256.
    auto number = [](const char* s, unsigned& out) {
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        if (end == s || v < 1) return false;
        out = unsigned(std::min(v, 256L));
        return true;
    };
    if (const char* mf = std::getenv("MAKEFLAGS")) {
        // The added space lets " -j" match a flag at the very start, while the double dash keeps "
        // --jobserver" from matching it. With "k -j4" the result is 4. If only a jobserver flag is
        // present, the search falls through to the CMake variable and then the core count.
        std::string flags = std::string(" ") + mf;
        unsigned n = 0;
        for (const char* key : {" -j", " --jobs="}) {
            size_t at = flags.find(key);
            if (at == std::string::npos) continue;
            const char* num = flags.c_str() + at + std::strlen(key);
            // A bare -j means no limit.
            return number(num, n) ? n : std::max(1u, std::thread::hardware_concurrency());
        }
        // make's single-letter flags come first without a dash ("k", "kw").
        if (flags.find(" --jobserver") == std::string::npos) return 1;
    }
    unsigned n = 0;
    if (const char* level = std::getenv("CMAKE_BUILD_PARALLEL_LEVEL"); level && number(level, n)) return n;
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    return std::max(1u, std::thread::hardware_concurrency());
}

void usage() {
    std::fprintf(stderr,
                 "usage: assetkit --out DIR --manifest FILE [--only NAME,PREFIX*,...] [--jobs N]\n"
                 "                [--lang-dir DIR]   (catalogues; default: the repository's lang/)\n"
                 "                [--contact-sheet FILE]\n"
                 "       assetkit --check --manifest FILE   (every recipe exists)\n"
                 "       assetkit --icons DIR               (the program's icon as a hicolor tree)\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string out, manifest, sheet, langDir;
    bool check = false;
    std::vector<std::string> only;
    unsigned jobsWanted = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value so it is not parsed as an option itself. A missing value
        // becomes an empty string, which for --jobs ends up as 1 after the clamp, so 0 keeps
        // meaning "not given".
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out")
            out = next();
        else if (a == "--manifest")
            manifest = next();
        else if (a == "--only")
            only = splitList(next());
        else if (a == "--jobs")
            jobsWanted = unsigned(std::clamp(std::atoi(next().c_str()), 1, 256));
        else if (a == "--lang-dir")
            langDir = next();
        else if (a == "--contact-sheet")
            sheet = next();
        else if (a == "--check")
            check = true;
        else if (a == "--icons")
            return kit::writeIcons(next());
        else {
            usage();
            return 2;
        }
    }
    // A check needs only the manifest, since it writes nothing. Usage errors exit with 2, failures
    // during the work with 1.
    if ((out.empty() && !check) || manifest.empty()) {
        usage();
        return 2;
    }
    std::vector<Job> jobs;
    std::string error;
    if (!kit::loadManifest(manifest, jobs, error)) {
        std::fprintf(stderr, "assetkit: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    if (!check) fs::create_directories(out, ec);
    // In check mode ec was not touched and is still clear, so this test passes.
    if (ec) {
        std::fprintf(stderr, "assetkit: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    // Missing fonts do not end the run, as pictures and sounds can still be made. The path is then
    // set before the probe in captionFontOk, and both come before any worker draws.
    if (TTF_Init() != 0) std::fprintf(stderr, "assetkit: fonts unavailable: %s\n", TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    kit::setCaptionFont(kDefaultFont);
    if (!kit::captionFontOk())
        std::fprintf(stderr, "assetkit: %s not readable; captions are left out\n", kDefaultFont);

    // Every recipe the manifest names must exist; --check says which do not.
    std::vector<std::string> unknown;
    // Only image jobs are looked at, and a recipe used by several jobs is listed once.
    for (const auto& j : jobs)
        if (j.kind == "image" && !kit::imageRecipes().count(j.recipe) &&
            std::find(unknown.begin(), unknown.end(), j.recipe) == unknown.end())
            unknown.push_back(j.recipe);
    if (!unknown.empty()) {
        std::string list;
        for (const auto& u : unknown) list += (list.empty() ? "" : ", ") + u;
        std::fprintf(stderr, "assetkit: %zu recipes unknown, drawn as plain cards: %s\n", unknown.size(),
                     list.c_str());
    }
    // An unknown recipe gives exit code 1 only here; a normal run carries on after the message. A
    // check ends before catalogues are loaded or jobs run.
    if (check) return unknown.empty() ? 0 : 1;

    // The catalogues sit beside the kit in the repository unless told otherwise.
    if (langDir.empty())
        langDir = (fs::path(manifest).parent_path() / "../../lang").lexically_normal().string();
    // For a manifest at "tools/assetkit/pack.json" the default folder works out as "lang". Loading
    // comes before the workers start, because captions are translated while they are drawn.
    if (!kit::loadLanguages(langDir, error)) {
        std::fprintf(stderr, "assetkit: %s\n", error.c_str());
        return 1;
    }
    for (auto& j : kit::spokenJobs(jobs)) jobs.push_back(std::move(j));

    // Holds pointers into jobs, so the spoken jobs must be appended first. Growing the vector
    // afterwards could move its elements and leave these pointers dangling.
    std::vector<const Job*> todo;
    for (const auto& j : jobs)
        if (matches(j.name, only)) todo.push_back(&j);
    // The stable sort keeps jobs of equal cost in their earlier order.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const Job* a, const Job* b) { return costOf(*a) > costOf(*b); });

    // Language variants go into one folder per language.
    for (const Job* j : todo)
        if (j->file.find('/') != std::string::npos)
            fs::create_directories((fs::path(out) / j->file).parent_path(), ec);

    std::atomic<size_t> next{0};
    std::mutex logMutex;
    int failures = 0;
    auto worker = [&]() {
        for (;;) {
            size_t k = next.fetch_add(1);
            if (k >= todo.size()) return;
            std::string err;
            if (!runJob(*todo[k], out, err)) {
                // The lock covers both the message and the failure count. The main thread reads
                // the count without it, but only after the joins.
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetkit: %s: %s\n", todo[k]->name.c_str(), err.c_str());
                ++failures;
            }
        }
    };
    if (jobsWanted == 0) jobsWanted = jobsFromBuild();
    // Starts no more threads than there are jobs: 8 wanted with 3 jobs gives 3. With nothing to
    // do, one thread starts and returns at once.
    size_t threadCount = std::min<size_t>(jobsWanted, std::max<size_t>(1, todo.size()));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < threadCount; ++t) threads.emplace_back(worker);
    // The joins must come before the contact sheet, which reads back the files the workers wrote.
    for (auto& t : threads) t.join();
    // The first number counts the chosen jobs, including those that failed. The temporary string
    // behind c_str() lives until printf returns.
    std::printf("assetkit: %zu files in %s (threads: %zu)%s\n", todo.size(), out.c_str(), threadCount,
                failures ? (", " + std::to_string(failures) + " failed").c_str() : "");
    // From here on a failure only sets the exit code, so the contact sheet is still attempted
    // after failed jobs or catalogues.
    int rc = failures ? 1 : 0;
    // A partial run (--only) is for looking at pictures; the catalogues come with the whole pack.
    if (only.empty() && !kit::writeLanguageFiles(out, error)) {
        std::fprintf(stderr, "assetkit: %s\n", error.c_str());
        rc = 1;
    }
    std::vector<Job> picked;
    for (const Job* j : todo) picked.push_back(*j);
    // The sheet shows just the jobs chosen by --only. It draws labels, so SDL_ttf is shut down
    // after it.
    if (!sheet.empty() && contactSheet(picked, out, sheet) != 0) rc = 1;
    TTF_Quit();
    IMG_Quit();
    return rc;
}
