/*
 * Tests the text-command driver that plays the program without a person: a command goes in, one
 * line of JSON comes out. The tests drive it against the probe app that HostTest sets up, then
 * look at the answer, at the app's own records, or at the files and settings left behind. Commands
 * act on the same live host, so their order matters: a touch must go down before it moves or
 * lifts, and some questions clear what they report. Refused commands must leave the state as it
 * was, which is why several tests read a value back after a failure.
 */
#include "engine/host/Automation.hpp"
#include "HostFixture.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Action.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/Image.hpp"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {

class AutomationTest : public sdtest::HostTest {
protected:
    // Runs one command; the answer must be exactly one line of JSON.
    json run(const std::string& command) {
        std::string line = bot->execute(command);
        EXPECT_EQ(line.find('\n'), std::string::npos) << command;
        // Parsing without exceptions yields a value that is not an object for bad input, so it
        // fails an expectation that names the command instead of throwing.
        json answer = json::parse(line, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << command << " -> " << line;
        EXPECT_TRUE(answer.contains("ok") && answer["ok"].is_boolean()) << line;
        return answer;
    }
    // Returns a pointer into the given array, so the array must outlive it. Null means that no
    // node has the name; callers assert on that before they dereference.
    const json* nodeNamed(const json& nodes, const std::string& name) {
        for (auto& n : nodes)
            if (n["name"] == name) return &n;
        return nullptr;
    }

    void SetUp() override {
        // The host must exist before the driver is built on it.
        HostTest::SetUp();
        bot = std::make_unique<eng::Automation>(*host);
    }
    std::unique_ptr<eng::Automation> bot;
};

} // namespace

TEST_F(AutomationTest, EveryCommandAnswersOneJsonLine) {
    struct Case {
        std::string command;
        std::vector<const char*> fields;
    };
    const std::string shot = "shot.png";
    // The order is part of the test: down, move and up form one touch, and the latter two are
    // refused when no finger is down. Quit comes last, so that the flag checked at the end is set
    // by it. Extra spaces around and between words are accepted.
    const Case cases[] = {
        {"step 0.5", {"time"}},
        {"down 100 200", {"time"}},
        {"move 110 210", {"time"}},
        {"up 110 210", {"time"}},
        {"tap 300 300", {"time"}},
        {"drag 10 10 200 200 0.25", {"time"}},
        {"key back", {"time"}},
        {"scene", {"scene", "stack"}},
        {"nodes", {"nodes"}},
        {"setting isMusicOn", {"value"}},
        {"set-setting isMusicOn bool true", {"value"}},
        {"sounds", {"sounds"}},
        {"bridge", {"calls"}},
        {"files", {"files"}},
        {"shot " + shot, {"file", "width", "height"}},
        {"background", {"time"}},
        {"foreground", {"time"}},
        {"  step   0.1  ", {"time"}},
        {"quit", {}},
    };
    for (const Case& c : cases) {
        json a = run(c.command);
        EXPECT_EQ(a["ok"], true) << c.command << " -> " << a.dump();
        EXPECT_FALSE(a.contains("error")) << c.command;
        for (const char* f : c.fields) EXPECT_TRUE(a.contains(f)) << c.command << " lacks " << f;
    }
    EXPECT_TRUE(bot->quitRequested());
}

TEST_F(AutomationTest, MalformedCommandsAnswerOkFalseAndTheSessionGoesOn) {
    // Covers wrong case, missing and surplus words, numbers that are negative, hexadecimal, not
    // finite or too large for an int, a drag of no duration, and a move or lift without a finger
    // down. The last entry is not valid UTF-8, yet the answer must still be valid JSON.
    const char* cases[] = {
        "",
        "bogus",
        "STEP 1",
        "step",
        "step abc",
        "step 1 2",
        "step -1",
        "step 1e9",
        "step nan",
        "step inf",
        "tap 1",
        "tap a b",
        "tap 1 2 3",
        "down 1 0x10",
        "move 10 10",
        "up 10 10",
        "drag 0 0 1 1 0",
        "drag 0 0 1 1",
        "key home",
        "key",
        "setting",
        "setting a b",
        "set-setting k",
        "set-setting k bool maybe",
        "set-setting k int 1.5",
        "set-setting k int 99999999999",
        "set-setting k float many",
        "set-setting k double 1",
        "set-setting k int",
        "shot",
        "shot /proc/schoolday/none/x.png",
        "scene extra",
        "nodes please",
        "quit now",
        "\xff\xfe\x01",
    };
    for (const char* c : cases) {
        json a = run(c);
        EXPECT_EQ(a["ok"], false) << c;
        EXPECT_TRUE(a["error"].is_string() && !a["error"].get<std::string>().empty()) << c;
    }
    EXPECT_FALSE(bot->quitRequested());
    // None of the refused writes to "k" may have stored anything, not even a default.
    EXPECT_FALSE(eng::Settings::get().raw("k").has_value());
    EXPECT_EQ(run("scene")["ok"], true);
}

TEST_F(AutomationTest, SceneNamesTheMainLayerAndThePushedOnesBelow) {
    json a = run("scene");
    EXPECT_EQ(a["scene"], "ProbeLayer");
    EXPECT_EQ(a["stack"], json::array());

    struct Over : eng::Layer {
        const char* typeName() const override { return "OverLayer"; }
    };
    auto over = eng::Scene::create();
    over->addChild(std::make_shared<Over>());
    eng::Director::get().pushScene(over);
    run("step 0.1");
    a = run("scene");
    // The pushed scene is now the one reported, and the layer it covers moves to the stack.
    EXPECT_EQ(a["scene"], "OverLayer");
    EXPECT_EQ(a["stack"], json::array({"ProbeLayer"}));
}

TEST_F(AutomationTest, NodesListTheRunningTreeInSceneSpace) {
    // Outlasts the 0.1 s step below, so the node still has exactly one running action when it is
    // listed.
    app.box->runAction(eng::act::delay(10.f));
    run("step 0.1");
    json a = run("nodes");
    const json& nodes = a["nodes"];
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]["type"], "Scene");
    // The root has no parent and says -1; other nodes give the id of their parent, which rebuilds
    // the tree from the flat list.
    EXPECT_EQ(nodes[0]["parent"], -1);
    EXPECT_EQ(nodes[1]["type"], "ProbeLayer");
    EXPECT_EQ(nodes[1]["parent"], 0);

    const json* box = nodeNamed(nodes, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["tag"], 7);
    EXPECT_EQ((*box)["z"], 3);
    EXPECT_EQ((*box)["opacity"], 150);
    EXPECT_EQ((*box)["visible"], true);
    EXPECT_EQ((*box)["actions"], 1);
    EXPECT_EQ((*box)["texture"], "");
    EXPECT_EQ((*box)["x"], 200);
    EXPECT_EQ((*box)["y"], 100);
    EXPECT_EQ((*box)["box"], json::array({200, 100, 200, 100})); // anchor (0, 0), scale 2

    const json* inner = nodeNamed(nodes, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ((*inner)["parent"], (*box)["id"]);
    EXPECT_EQ((*inner)["type"], "LabelLike");
    EXPECT_EQ((*inner)["texture"], "title.png");
    // Invisible nodes are listed too and marked as such, although they are not drawn.
    EXPECT_EQ((*inner)["visible"], false);
    EXPECT_EQ((*inner)["x"], 220); // 200 + 2 * 10
    EXPECT_EQ((*inner)["y"], 140); // 100 + 2 * 20
    EXPECT_EQ((*inner)["box"], json::array({220, 140, 20, 20}));
    // Text that is not UTF-8 still makes a valid line.
    EXPECT_EQ((*inner)["text"].get<std::string>().rfind("Hello ", 0), 0u);
}

TEST_F(AutomationTest, SettingsAreReadAndWrittenThroughTheStore) {
    // A key that was never stored answers null, which differs from a stored zero, false or empty
    // string.
    EXPECT_EQ(run("setting Which_Phase_Done_3")["value"], nullptr);
    struct Case {
        std::string command, key;
        json value;
    };
    // A bool may be written as a word or as a digit. A string takes the rest of the line as it is,
    // double spaces included, and may be empty.
    const Case cases[] = {
        {"set-setting Which_Phase_Done_3 int 1", "Which_Phase_Done_3", 1},
        {"set-setting isSoundOn bool false", "isSoundOn", false},
        {"set-setting isMusicOn bool 1", "isMusicOn", true},
        {"set-setting AdScaleRatio float 0.1", "AdScaleRatio", 0.1},
        {"set-setting teacher string Ms  Green  teaches", "teacher", "Ms  Green  teaches"},
        {"set-setting empty string", "empty", ""},
    };
    // The comparison is exact, so the float must be answered as 0.1; widened to a double it would
    // read 0.10000000149 and fail.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.command)["value"], c.value) << c.command;
        EXPECT_EQ(run("setting " + c.key)["value"], c.value) << c.key;
    }
    // Flushed: a fresh store on the same file sees every value.
    eng::Settings fromDisk(eng::Settings::get().path());
    EXPECT_EQ(fromDisk.getInt("Which_Phase_Done_3"), 1);
    EXPECT_FLOAT_EQ(fromDisk.getFloat("AdScaleRatio"), 0.1f);
    EXPECT_EQ(fromDisk.getString("teacher"), "Ms  Green  teaches");
}

TEST_F(AutomationTest, SoundsAndBridgeTellWhatStartedSinceTheLastAsk) {
    // The files are .wav while the calls below ask for .mp3, so the sounds are found under another
    // extension but reported by the name that was asked for.
    dir.write("assets/bg_music.wav", sdtest::wav(1.f));
    dir.write("assets/tap button.wav", sdtest::wav(0.2f));
    eng::AudioEngine::get().playBackgroundMusic("bg_music.mp3");
    eng::AudioEngine::get().playEffect("tap button.mp3");
    eng::AudioEngine::get().playEffect("no such sound.mp3");
    eng::Platform::get().call("showExitPop");
    eng::Platform::get().call("sharePhoto", "/data/Saved_Image.png");
    // The missing sound is left out because it never started. Asking empties the list, so the
    // second question gets an empty array.
    EXPECT_EQ(run("sounds")["sounds"], json::array({"bg_music.mp3", "tap button.mp3"}));
    EXPECT_EQ(run("sounds")["sounds"], json::array());
    // A call with an argument is reported as its name, a space and the argument.
    EXPECT_EQ(run("bridge")["calls"], json::array({"showExitPop", "sharePhoto /data/Saved_Image.png"}));
    EXPECT_EQ(run("bridge")["calls"], json::array());
    // Every name asked for, found or not, once: what the browser's title pack is made from.
    EXPECT_EQ(run("files")["files"], json::array({"bg_music.mp3", "tap button.mp3", "no such sound.mp3"}));
}

TEST_F(AutomationTest, ShotWritesTheFrameAsPngIntoTheDataFolder) {
    json a = run("shot frame.png");
    ASSERT_EQ(a["ok"], true) << a.dump();
    // A relative name is resolved against the writable folder, and the answer gives the full path.
    const std::string file = eng::Files::get().writablePath() + "frame.png";
    EXPECT_EQ(a["file"], file);
    EXPECT_EQ(a["width"], 1136);
    EXPECT_EQ(a["height"], 640);
    eng::Image img = eng::Image::loadFile(file);
    EXPECT_EQ(img.width(), 1136);
    EXPECT_EQ(img.height(), 640);
}

// Commands on stdin may come from anything connected to it: they write only
// into the data folder. An absolute path is taken only from a --script file
// the user named.
TEST_F(AutomationTest, ShotStaysInTheDataFolderUnlessTheUsersScriptNamesAPath) {
    const std::string outside = dir / "outside.png";
    // Three ways out of the folder: an absolute path, a leading "..", and one that enters a
    // subfolder first but ends up above the start, since "a/../../outside.png" reduces to
    // "../outside.png".
    for (const std::string& name :
         {outside, std::string("../outside.png"), std::string("a/../../outside.png")}) {
        json a = run("shot " + name);
        EXPECT_EQ(a["ok"], false) << name;
    }
    // A refusal alone is not enough: the file must not have been written before the error was
    // given.
    EXPECT_FALSE(std::filesystem::exists(outside));
    // The second argument marks the commands as coming from the user's own script; the same host
    // and path now succeed.
    eng::Automation script(*host, true);
    json a = json::parse(script.execute("shot " + outside));
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(eng::Image::loadFile(outside).width(), 1136);
}

// Numbers that are fine doubles but no float are refused before they become
// infinities, and a position that is not finite shows as null, not 0.
TEST_F(AutomationTest, NumbersBeyondFloatRangeAreRefusedAndNaNShowsAsNull) {
    // The largest float is about 3.4e38, so 1e39 and -3.5e38 are just beyond it. 2e6 would fit in
    // a float and is refused all the same, so touch coordinates have a tighter limit.
    for (const char* line : {"down 1e39 1e39", "tap 5 -1e39", "drag 0 0 1e300 0 0.5", "down 2e6 0",
                             "set-setting Volume float 1e39", "set-setting Volume float -3.5e38"}) {
        json a = run(line);
        EXPECT_EQ(a["ok"], false) << line;
    }
    // The refused writes left the key unset.
    EXPECT_EQ(run("setting Volume")["value"], nullptr);
    app.box->setPosition(std::nanf(""), 5.f);
    const json nodes = run("nodes")["nodes"];
    const json* box = nodeNamed(nodes, "box");
    ASSERT_NE(box, nullptr);
    // JSON has no way to write NaN, so null is the one honest answer here.
    EXPECT_TRUE((*box)["x"].is_null()) << box->dump();
}

TEST_F(AutomationTest, TouchCommandsReachTheSceneBeforeTheyAnswer) {
    run("down 10 20");
    // The layer has its record as soon as the command returns, with no step in between.
    EXPECT_EQ(app.layer->touches, (std::vector<std::string>{"began 10 20"}));
    run("move 30 40");
    run("up 50 60");
    run("tap 5 6");
    run("key back");
    EXPECT_EQ(app.layer->touches, (std::vector<std::string>{"began 10 20", "moved 30 40", "ended 50 60",
                                                            "began 5 6", "ended 5 6"}));
    EXPECT_EQ(app.layer->backs, 1);
    json t = run("step 1");
    // The five commands above took six frames in all, and the step adds one second.
    EXPECT_NEAR(t["time"].get<double>(), 6.0 / 60.0 + 1.0, 1e-6); // each touch command ran its frames
}

TEST_F(AutomationTest, ScriptsStopAtTheFirstFailureOnlyWhenAsked) {
    // The comment and the blank line give no answer, and the carriage return after "scene" is
    // tolerated. That leaves three answers, the second of them a failure.
    const std::string script = "# a comment\n\nscene\r\nbogus\nscene\n";
    for (bool stop : {true, false}) {
        std::istringstream in(script);
        std::ostringstream out;
        int rc = eng::Automation(*host).run(in, out, stop);
        std::string text = out.str();
        // Without stopping, the run returns 0 even though one command failed; the failure shows
        // only in its answer line.
        EXPECT_EQ(rc, stop ? 1 : 0);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), stop ? 2 : 3);
    }
    std::istringstream in("scene\nquit\nscene\n");
    std::ostringstream out;
    EXPECT_EQ(eng::Automation(*host).run(in, out, true), 0);
    std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2); // nothing read after quit
}

// A page played by real fingers may only look: the looking commands answer
// as they do in a session, and nothing that moves the game or stores is run.
TEST_F(AutomationTest, InspectAnswersTheLookingCommandsAndRefusesTheRest) {
    // Stores a value first, so that the setting question below compares something other than null.
    run("set-setting Which_Phase_Done_3 int 1");
    run("step 0.2");
    for (const char* looking : {"scene", "nodes", "setting Which_Phase_Done_3", "files"}) {
        json session = run(looking);
        // Called on the class, with no driver object, and still expected to give the same answer
        // as the session. The "sounds" and "bridge" questions, which clear what they report, are
        // in neither list.
        json inspected = json::parse(eng::Automation::inspect(looking), nullptr, false);
        EXPECT_EQ(inspected, session) << looking;
    }
    // Taken before the refused commands, so the checks at the end can show that neither the clock
    // nor the setting moved.
    const double before = host->time();
    const json music = run("setting isMusicOn")["value"];
    // Besides commands that change something, this holds an empty line and a looking command with
    // a surplus word: malformed input is refused here as well.
    for (const char* moving : {"step 1", "tap 10 10", "down 10 10", "key back",
                               "set-setting isMusicOn bool false", "shot x.png", "quit", "", "scene extra"}) {
        json a = json::parse(eng::Automation::inspect(moving), nullptr, false);
        EXPECT_EQ(a["ok"], false) << moving;
        EXPECT_TRUE(a["error"].is_string()) << moving;
    }
    // Exact equality is right for this double: if no frame has run, it is the very same value.
    EXPECT_EQ(host->time(), before);
    EXPECT_EQ(run("setting isMusicOn")["value"], music);
}
