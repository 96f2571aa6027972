#include "FuzzTargets.hpp"

#include "engine/content/ParticleSystem.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/host/Automation.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/skeleton/SkeletonAtlas.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Navigate.hpp"
#include "game/shell/Game_Application.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace sdfuzz {

namespace {

// Readers log one line per bad input; a million of them would only slow the
// run. Nodes need a director, as in the game.
void quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setLogSink([](eng::LogKind, const std::string&) {});
    if (!eng::Director::exists()) eng::Director::create({1136, 640}, {1136, 640});
}

// A private folder for the files a reader must find on disk (tmpfs when there is one).
const std::string& scratch() {
    static const std::string dir = [] {
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/schoolday-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    // Gone when the run ends, so the suite leaves nothing behind.
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)cleaned;
    return dir;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Fails loudly: a finding must stop the fuzzer, not pass as a bad input.
void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

std::string packDir() {
    if (const char* d = std::getenv("SD_FUZZ_ASSETS"); d && *d) return d;
    return SD_ASSET_BUILD_DIR;
}

int png(const uint8_t* data, size_t size) {
    quiet();
    eng::Image img = eng::Image::loadMemory(data, size, "fuzz.png");
    if (!img.empty()) check(img.byteSize() == size_t(img.width()) * size_t(img.height()) * 4);
    return 0;
}

int particles(const uint8_t* data, size_t size) {
    quiet();
    eng::ParticleDef def;
    if (!eng::ParticleSystem::parsePlist(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist",
                                         def))
        return 0;
    // The numbers a file gives drive the simulation and the drawing too.
    auto ps = eng::ParticleSystem::createWithDef(def);
    ps->setPosition(32.f, 32.f);
    eng::Image target(32, 32);
    eng::Renderer renderer(target);
    for (int i = 0; i < 4; ++i) ps->update(0.25f);
    ps->visit(renderer, eng::Affine::identity(), eng::DrawState{});
    return 0;
}

int settings(const uint8_t* data, size_t size) {
    quiet();
    std::unordered_map<std::string, eng::Settings::Value> values;
    if (!eng::Settings::parse(std::string(reinterpret_cast<const char*>(data), size), values)) return 0;
    // What was read is written back to the same text, and reads back the same.
    const std::string once = eng::Settings::serialize(values);
    std::unordered_map<std::string, eng::Settings::Value> again;
    check(eng::Settings::parse(once, again));
    check(eng::Settings::serialize(again) == once);
    return 0;
}

int atlas(const uint8_t* data, size_t size) {
    quiet();
    eng::SkeletonAtlas out;
    std::string error;
    eng::SkeletonAtlas::parse(std::string(reinterpret_cast<const char*>(data), size), out, error);
    return 0;
}

namespace {

// Every pack atlas in one, each page pointing at one small blank picture
// with every region on it, so any pack skeleton finds its regions and a run
// costs no big page decode. Read once: the atlas reader has its own target,
// and parsing this one each run took most of a skeleton run's time.
const eng::SkeletonAtlas& skeletonAtlas() {
    static const eng::SkeletonAtlas atlas = [] {
        const std::string dir = scratch();
        eng::Image(16, 16, eng::Color4B::WHITE).savePng(dir + "/fuzz-page.png");
        std::string all;
        if (DIR* d = ::opendir(packDir().c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() < 7 || name.compare(name.size() - 6, 6, ".atlas") != 0) continue;
                std::istringstream in(readText(packDir() + "/" + name));
                bool first = true;
                for (std::string line; std::getline(in, line);) {
                    // The page line is the first non-empty line of each page.
                    if (first && !line.empty()) {
                        line = "fuzz-page.png";
                        first = false;
                    } else if (line.rfind("  xy:", 0) == 0) {
                        line = "  xy: 0, 0";
                    } else if (line.find("size:") != std::string::npos) {
                        line = line.substr(0, line.find("size:")) + "size: 16, 16";
                    }
                    all += line + "\n";
                }
                all += "\n";
            }
            ::closedir(d);
        }
        writeText(dir + "/fuzz.atlas", all);
        eng::Files::get().setSearchPaths({dir});
        eng::SkeletonAtlas parsed;
        std::string error;
        if (!eng::SkeletonAtlas::parse(all, parsed, error)) std::abort();
        return parsed;
    }();
    return atlas;
}

} // namespace

int skeleton(const uint8_t* data, size_t size) {
    quiet();
    const eng::SkeletonAtlas& atlas = skeletonAtlas();
    writeText(scratch() + "/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    auto loaded = eng::loadSkeletonData("fuzz.json", "fuzz.atlas", atlas, 0.5f);
    if (!loaded) return 0;
    auto node = eng::SkeletonNode::create(loaded);
    node->setPosition(32.f, 8.f);
    node->setScale(0.25f);
    eng::Image target(64, 64);
    eng::Renderer renderer(target);
    node->visit(renderer, eng::Affine::identity(), eng::DrawState{});
    for (const auto& anim : loaded->animations) {
        node->setAnimation(0, anim.name, true);
        node->update(0.7f);
    }
    node->visit(renderer, eng::Affine::identity(), eng::DrawState{});
    return 0;
}

namespace {

// One game serves every input: launching it costs far more than a line.
// What a line leaves behind stays for the next ones (a touch held down, a
// scene reached), except what would make later lines slower or blind: the
// store is put back after a set-setting, a game sent to the background comes
// back, and the tidying phase is opened again when another scene has had its
// share of lines or after many lines in all.
struct RunningGame {
    eng::HostOptions options;
    std::unique_ptr<eng::HeadlessHost> host;
    std::unique_ptr<Game_Application> app;
    std::unique_ptr<eng::Automation> automation;
    std::string storedSettings; // as the game left them at the start
    const eng::Scene* home = nullptr;
    long linesAway = 0;  // lines run since the game left the tidying phase
    long linesFresh = 0; // lines run since the tidying phase was last opened
};

constexpr long kLinesFresh = 20000;

eng::Scene* runningScene() {
    return eng::Director::exists() ? eng::Director::get().getRunningScene() : nullptr;
}

void openHome(RunningGame& g) {
    // Lifting a finger held down in the old scene would tap whatever is under it.
    if (g.host->isTouchDown()) {
        g.host->enterBackground();
        g.host->enterForeground();
    }
    // Into the tidying phase, where touches carry things about.
    CommanBridge::SetPhaseProgress(1, 1);
    openPhase(1, 0.f);
    g.host->step(1.f);
    g.home = runningScene();
    g.linesAway = 0;
    g.linesFresh = 0;
}

RunningGame& game() {
    static RunningGame g = [] {
        RunningGame r;
        r.options.defaultAssetDir = packDir();
        r.options.dataDir = scratch() + "/data";
        r.options.seed = 1;
        if (!eng::setUpServices(r.options, true)) std::abort();
        r.host = std::make_unique<eng::HeadlessHost>(r.options);
        r.app = std::make_unique<Game_Application>();
        if (!r.host->launch(*r.app)) std::abort();
        r.host->step(6.f); // past the splash
        openHome(r);
        r.storedSettings = eng::Settings::serialize(eng::Settings::get().values());
        r.automation = std::make_unique<eng::Automation>(*r.host);
        return r;
    }();
    return g;
}

bool startsWith(const std::string& line, const char* word) {
    const size_t at = line.find_first_not_of(" \t");
    const size_t n = std::strlen(word);
    return at != std::string::npos && line.compare(at, n, word) == 0 &&
           (line.size() == at + n || line[at + n] == ' ' || line[at + n] == '\t');
}

// Every new key a line stores would stay, and each flush writes them all:
// after a million lines the store, not the line, is what a run measures.
void restoreSettings(const RunningGame& g) {
    const std::string path = eng::Settings::get().path();
    writeText(path, g.storedSettings);
    eng::Settings::install(std::make_unique<eng::Settings>(path));
}

void afterLine(RunningGame& g, const std::string& line) {
    if (startsWith(line, "set-setting")) restoreSettings(g);
    // In the background every touch is dropped until a foreground line.
    if (g.host->inBackground()) g.host->enterForeground();
    g.linesAway = runningScene() == g.home ? 0 : g.linesAway + 1;
    if (g.linesAway > kAutomationLinesAway || ++g.linesFresh > kLinesFresh) openHome(g);
}

void checkFinite(const eng::Node& node) {
    const eng::Vec2 p = node.getPosition();
    check(std::isfinite(p.x) && std::isfinite(p.y));
    for (const auto& child : node.getChildren())
        if (child) checkFinite(*child);
}

// Commands that only pass time (or write pictures) are kept short, so a run
// tries many lines a second instead of playing an hour of the day.
bool tooSlow(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.empty()) return false;
    if (w[0] == "shot") return true;
    if ((w[0] == "step" || w[0] == "drag") && w.size() > 1) {
        const double s = std::strtod(w.back().c_str(), nullptr);
        return !(std::fabs(s) <= 0.25);
    }
    return false;
}

} // namespace

int automation(const uint8_t* data, size_t size) {
    quiet();
    std::string line(reinterpret_cast<const char*>(data), size);
    // One line: the protocol splits at newlines before a command is read.
    if (line.find('\n') != std::string::npos || tooSlow(line)) return 0;
    RunningGame& g = game();
    const std::string answer = g.automation->execute(line);
    // Exactly one JSON line per command, whatever the command.
    check(!answer.empty() && answer.front() == '{' && answer.find('\n') == std::string::npos);
    // Whatever a touch said, nothing it moved stands at a NaN place.
    if (eng::Scene* scene = runningScene()) checkFinite(*scene);
    afterLine(g, line);
    return 0;
}

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {{"png", png},           {"particles", particles},
                                            {"settings", settings}, {"atlas", atlas},
                                            {"skeleton", skeleton}, {"automation", automation}};
    return all;
}

} // namespace sdfuzz
