/*
 * Turns one line of text into a call on the headless host, the director or a service, and the
 * outcome into one line of JSON. A command line is split into words and offered first to the
 * read-only commands, which both entry points share; what they decline goes to the commands that
 * act on the host, the settings or the screenshot file. Helpers check arguments and throw on bad
 * input, so a refusal anywhere ends up in the same error answer. The run loop feeds lines in one
 * by one and uses the quit and last-result flags that executing a command leaves behind.
 */
#include "engine/host/Automation.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Chars.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/host/Host.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

namespace eng {

namespace {

using json = nlohmann::ordered_json;

constexpr double kMaxStep = 3600.0; // an hour of game time per command
constexpr double kMaxDrag = 60.0;
// Far beyond any window, yet small enough that squaring a distance stays finite.
constexpr double kMaxCoordinate = 1e6;

// Deliberately not a std::exception: a mistake in a command is caught by its own handler and
// reported word for word, while other exceptions get the "internal error" prefix.
struct Failure {
    std::string what;
};

[[noreturn]] void fail(const std::string& what) {
    throw Failure{what};
}

// Floats print as short decimals: 568 rather than 568.0000610351562. A value
// that is not finite prints as null, so a broken position shows instead of
// passing as 0.
json num(double v, double unit = 1000.0) {
    if (!std::isfinite(v)) return nullptr;
    // With unit 1000, 568.0000610351562 becomes 568000.06, rounds to 568000 and divides back to
    // 568.
    const double r = std::round(v * unit) / unit;
    // For a huge finite v the multiplication can overflow to infinity; the unrounded value is
    // printed then.
    return std::isfinite(r) ? json(r) : json(v);
}

// Runs of whitespace count as one separator, so no word is ever empty, and a blank line gives an
// empty list, which callers must check before touching w[0].
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double number(const std::string& s, const char* what) {
    double v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = fromChars(s.data(), end, v);
    // The p != end test refuses trailing text: "1.5x" parses as 1.5 but stops before the x.
    // Infinity and NaN are refused too, so the range checks in callers compare real numbers.
    if (ec != std::errc() || p != end || !std::isfinite(v))
        fail(std::string(what) + " must be a number, not \"" + s + "\"");
    return v;
}

// n counts the arguments only; the command itself is w[0], hence n + 1. Call it before indexing
// into w, since nothing later checks the length.
void arity(const std::vector<std::string>& w, size_t n, const char* usage) {
    if (w.size() != n + 1) fail(std::string("usage: ") + usage);
}

double coordinate(const std::string& s, const char* what) {
    const double v = number(s, what);
    if (std::fabs(v) > kMaxCoordinate) fail(std::string(what) + " must be between -1e6 and 1e6");
    return v;
}

// Reads w[at] and w[at + 1] unchecked, so the caller's arity check has to come first.
Vec2 point(const std::vector<std::string>& w, size_t at) {
    return {float(coordinate(w[at], "x")), float(coordinate(w[at + 1], "y"))};
}

// Looks for a path component that is exactly "..", not for the two characters anywhere: "a/../b"
// has one from index 2 to 4 and is refused, while "a..b" and "..a" pass.
bool climbs(const std::string& path) {
    for (size_t start = 0; start <= path.size();) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = slash + 1;
    }
    return false;
}

// Where `shot` may write: a relative name lands in the data folder and may
// not climb out of it; an absolute path only when the user's own script asks.
std::string shotPath(const std::string& name, bool fromUserScript) {
    // The climb test below is not applied to absolute paths; for those, only where the command
    // came from decides.
    if (!name.empty() && name.front() == '/') {
        if (!fromUserScript)
            fail("shot writes into the data folder; an absolute path is only taken from a --script file");
        return name;
    }
    if (climbs(name)) fail("shot file \"" + name + "\" climbs out of the data folder");
    return Files::get().writablePath() + name;
}

json valueJson(const Settings::Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) {
        // The shortest decimal that reads back as this float: 0.1, not 0.100000001.
        char buf[64];
        auto [p, ec] = toChars(buf, buf + sizeof buf, *f);
        double d = 0;
        if (ec == std::errc() && std::isfinite(*f)) fromChars(buf, p, d);
        return d;
    }
    return std::get<std::string>(v);
}

// A null node gives an empty string, not a JSON null.
std::string typeOf(const Node* n) {
    return n ? n->typeName() : std::string();
}

// Writes the tree depth first into one flat array. A node's id is its index there, so a parent
// precedes its children: a root with children A and B, where A has child C, gives root 0, A 1, C
// 2, B 3. Ids hold for one answer only, as adding or removing a node shifts those after it.
void listNodes(const Node& node, int parent, json& out) {
    int id = int(out.size());
    const Node* p = node.getParent();
    // Position and bounding box are expressed in the parent's space, so the parent's transform
    // takes them to the scene. Using the node's own would apply its position twice. A root has no
    // parent and keeps its numbers.
    Affine toScene = p ? p->getNodeToWorldTransform() : Affine::identity();
    Vec2 pos = toScene.apply(node.getPosition());
    Rect box = toScene.applyRect(node.getBoundingBox());
    out.push_back({{"id", id},
                   {"parent", parent},
                   {"type", node.typeName()},
                   {"texture", node.textureName()},
                   {"name", node.getName()},
                   {"tag", node.getTag()},
                   {"x", num(pos.x)},
                   {"y", num(pos.y)},
                   {"box", {num(box.origin.x), num(box.origin.y), num(box.size.width), num(box.size.height)}},
                   {"opacity", int(node.getOpacity())},
                   {"visible", node.isVisible()},
                   {"z", node.getLocalZOrder()},
                   {"actions", node.getNumberOfRunningActions()},
                   {"text", node.text()}});
    for (const auto& child : node.getChildren())
        if (child) listNodes(*child, id, out);
}

// The commands that only look: what is showing, the settings, the files asked for.
bool readCommand(const std::vector<std::string>& w, json& answer) {
    const std::string& cmd = w[0];
    Director& director = Director::get();
    if (cmd == "scene") {
        arity(w, 0, "scene");
        Scene* running = director.getRunningScene();
        // No scene gives null; a scene without children falls back to its own type name.
        auto mainName = [](const Scene* s) -> json {
            if (!s) return nullptr;
            const Node* layer = s->getMainLayer();
            return layer ? typeOf(layer) : typeOf(s);
        };
        answer["scene"] = mainName(running);
        json stack = json::array();
        for (const auto& s : director.getSceneStack()) stack.push_back(mainName(s.get()));
        answer["stack"] = stack;
    } else if (cmd == "nodes") {
        arity(w, 0, "nodes");
        json list = json::array();
        if (Scene* running = director.getRunningScene()) listNodes(*running, -1, list);
        answer["nodes"] = std::move(list);
    } else if (cmd == "setting") {
        arity(w, 1, "setting KEY");
        auto v = Settings::get().raw(w[1]);
        // A key that is not set is no error: the answer stays ok with a null value.
        answer["value"] = v ? valueJson(*v) : json(nullptr);
    } else if (cmd == "files") {
        arity(w, 0, "files");
        answer["files"] = Files::get().requests();
    } else {
        return false;
    }
    return true;
}

} // namespace

// Arguments are parsed and checked before the host is called, so a refused step, touch, tap or
// drag leaves the game where it was.
std::string Automation::execute(const std::string& line) {
    json answer = {{"ok", true}};
    try {
        std::vector<std::string> w = words(line);
        if (w.empty()) fail("empty command");
        const std::string& cmd = w[0];
        // Must precede readCommand, which fetches the director straight away.
        if (!Director::exists()) fail("no director is running");
        // Call it after the host has acted, so the answer carries the time the command ended at.
        // Six decimals are kept, where positions get three.
        auto timed = [&] { answer["time"] = num(m_host.time(), 1e6); };

        // The empty branch is intended: readCommand has already filled the answer.
        if (readCommand(w, answer)) {
        } else if (cmd == "step") {
            arity(w, 1, "step SECONDS");
            double s = number(w[1], "seconds");
            if (s < 0 || s > kMaxStep) fail("seconds must be between 0 and 3600");
            m_host.step(float(s));
            timed();
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            arity(w, 2, (cmd + " X Y").c_str());
            Vec2 p = point(w, 1);
            if (cmd != "down" && !m_host.isTouchDown()) fail("no touch is down");
            if (cmd == "down")
                m_host.touchDown(p);
            else if (cmd == "move")
                m_host.touchMove(p);
            else
                m_host.touchUp(p);
            // One frame delivers the event, so the answer already shows its effect.
            m_host.frame();
            timed();
        } else if (cmd == "tap") {
            arity(w, 2, "tap X Y");
            m_host.tap(point(w, 1));
            timed();
        } else if (cmd == "drag") {
            arity(w, 5, "drag X1 Y1 X2 Y2 SECONDS");
            Vec2 a = point(w, 1), b = point(w, 3);
            double s = number(w[5], "seconds");
            if (s <= 0 || s > kMaxDrag) fail("seconds must be above 0 and at most 60");
            m_host.drag(a, b, float(s));
            timed();
        } else if (cmd == "key") {
            arity(w, 1, "key back");
            if (w[1] != "back") fail("unknown key \"" + w[1] + "\" (only back)");
            m_host.backKey();
            timed();
        } else if (cmd == "set-setting") {
            // Only a minimum here, because a string value may hold several words or none; the
            // other types check the exact count below.
            if (w.size() < 3) fail("usage: set-setting KEY TYPE VALUE");
            const std::string &key = w[1], &type = w[2];
            Settings& s = Settings::get();
            if (type == "string") {
                // The value is the rest of the line, spaces and all.
                std::istringstream in(line);
                std::string skip;
                in >> skip >> skip >> skip;
                std::string rest;
                std::getline(in, rest);
                // Blanks before the value are dropped, those inside and after it are kept. With
                // nothing left, the setting becomes the empty string.
                size_t start = rest.find_first_not_of(" \t");
                s.setString(key, start == std::string::npos ? std::string() : rest.substr(start));
            } else {
                arity(w, 3, "set-setting KEY TYPE VALUE");
                const std::string& v = w[3];
                if (type == "bool") {
                    if (v == "true" || v == "1")
                        s.setBool(key, true);
                    else if (v == "false" || v == "0")
                        s.setBool(key, false);
                    else
                        fail("a bool is true, false, 1 or 0, not \"" + v + "\"");
                } else if (type == "int") {
                    int i = 0;
                    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
                    // Both tests are needed: an overflowing number sets ec, while "12px" parses as
                    // 12 and shows only by p stopping early.
                    if (ec != std::errc() || p != v.data() + v.size()) fail("not an int: \"" + v + "\"");
                    s.setInt(key, i);
                } else if (type == "float") {
                    const double d = number(v, "value");
                    // A value such as 1e39 is a finite double, so number() accepts it, yet no
                    // float can hold it.
                    if (!fitsFloat(d)) fail("value " + v + " is beyond the range of a float");
                    s.setFloat(key, float(d));
                } else {
                    fail("unknown type \"" + type + "\" (bool, int, float or string)");
                }
            }
            if (!s.flush()) fail("the settings file could not be written");
            // Read back from the settings rather than echoed, so the answer shows the value as
            // stored and typed.
            answer["value"] = valueJson(*s.raw(key));
        } else if (cmd == "sounds") {
            arity(w, 0, "sounds");
            answer["sounds"] = AudioEngine::get().takePlayed();
        } else if (cmd == "bridge") {
            arity(w, 0, "bridge");
            answer["calls"] = Platform::get().takeCalls();
        } else if (cmd == "shot") {
            arity(w, 1, "shot FILE");
            // The name is checked before anything is captured, so a forbidden path costs no
            // screenshot.
            const std::string file = shotPath(w[1], m_fromUserScript);
            const Image& img = m_host.screenshot();
            if (img.empty()) fail("nothing to capture");
            if (!img.savePng(file)) fail("cannot write \"" + file + "\"");
            answer["file"] = file;
            answer["width"] = img.width();
            answer["height"] = img.height();
        } else if (cmd == "background" || cmd == "foreground") {
            arity(w, 0, cmd.c_str());
            if (cmd == "background")
                m_host.enterBackground();
            else
                m_host.enterForeground();
            timed();
        } else if (cmd == "quit") {
            arity(w, 0, "quit");
            // Only raises the flag; this command still gets its answer, and run() stops after
            // printing it.
            m_quit = true;
        } else {
            fail("unknown command \"" + cmd + "\"");
        }
        m_lastOk = true;
    } catch (const Failure& f) {
        // Replaces the whole answer, so fields filled in before the failure do not appear beside
        // the error.
        answer = {{"ok", false}, {"error", f.what}};
        m_lastOk = false;
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
        m_lastOk = false;
    }
    // Names and texts may hold bytes that are not UTF-8; never let them break the line.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Static, with no host at hand: commands that would act are refused with an error, and neither the
// quit flag nor the last result is involved.
std::string Automation::inspect(const std::string& line) {
    json answer = {{"ok", true}};
    try {
        std::vector<std::string> w = words(line);
        if (w.empty()) fail("empty command");
        if (!Director::exists()) fail("no director is running");
        if (!readCommand(w, answer))
            fail("\"" + w[0] + "\" is not one of the looking commands (scene, nodes, setting, files)");
    } catch (const Failure& f) {
        answer = {{"ok", false}, {"error", f.what}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    }
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

int Automation::run(std::istream& in, std::ostream& out, bool stopOnError) {
    for (std::string line; std::getline(in, line);) {
        // Lines from a file with CRLF endings keep their '\r' after getline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Flushed per answer, so a program driving this through a pipe can read each reply before
        // sending its next command.
        out << execute(line) << '\n' << std::flush;
        if (m_quit) return 0;
        if (stopOnError && !m_lastOk) return 1;
    }
    // End of input counts as success: without stopOnError, earlier failures show only in their
    // answers, not in the exit code.
    return 0;
}

} // namespace eng
