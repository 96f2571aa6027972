// The day in every language: a phase played to its end through touches with
// every word and spoken line in the language and nothing missing, the game's
// own texts inside their boxes, the voice that never talks over itself, and
// the language chosen from the command line, the settings or the system.
#include "support/game/GameHarness.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Language.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"
#include "game/phases/View_2.hpp"
#include "game/phases/View_8.hpp"
#include "game/phases/View_9.hpp"
#include "game/services/Instructions.hpp"
#include "game/services/ParentalGate.hpp"
#include "game/shell/GrownUpsCorner.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* const kLanguages[] = {"en", "fr", "es", "de"};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The file the game plays or shows for `name`, in the language's folder
// when the pack has one there.
bool resolvesToLanguage(const std::string& path, const std::string& code) {
    return code == "en" ? path.find("/fr/") == std::string::npos && path.find("/es/") == std::string::npos &&
                              path.find("/de/") == std::string::npos
                        : path.find("/" + code + "/") != std::string::npos;
}

class PlayedIn : public sdtest::GameHarness, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayedIn, TheHiddenObjectSearchToItsEndWithNothingMissing) {
    const std::string code = GetParam();
    useLanguage(code);
    ASSERT_EQ(eng::Language::get().current(), code);
    View_8* v = openPhase<View_8>(8);
    step(1.2f);
    // Back to front, so a tap on an object's centre never lands on an earlier unfound one.
    for (int k = View_8::kObjects; k >= 1; --k) {
        tap(v->objects[k]->getPosition());
        step(0.6f);
    }
    EXPECT_EQ(v->strip_count, 0);
    EXPECT_EQ(setting<int>("Which_Phase_Done_9"), 1);
    step(2.f);

    // What was said: the step's line, in this language's voice.
    const std::string line = Voice::fileFor("Find the hidden things shown at the bottom!");
    EXPECT_TRUE(contains(takeSpoken(), line));
    EXPECT_TRUE(resolvesToLanguage(eng::Files::get().fullSoundPath(line), code))
        << eng::Files::get().fullSoundPath(line);
    EXPECT_TRUE(resolvesToLanguage(eng::Files::get().fullSoundPath("appreciation_1.mp3"), code));
    EXPECT_TRUE(eng::Language::get().misses().empty()) << eng::Language::get().misses().front();
}

TEST_P(PlayedIn, EveryPhaseStartsWithItsLineAndNoEnglishLeft) {
    const std::string code = GetParam();
    useLanguage(code);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("phase " + std::to_string(n));
        openPhaseScene(n);
        takeSpoken();
        step(4.f);
        const auto said = takeSpoken();
        ASSERT_FALSE(said.empty()) << "nothing said at the start";
        for (const auto& f : said)
            EXPECT_TRUE(resolvesToLanguage(eng::Files::get().fullSoundPath(f), code)) << f;
        // Every worded picture the scene shows comes in the language.
        for (const eng::Sprite* sprite : findAllOf<eng::Sprite>()) {
            const std::string name = sprite->textureName();
            if (name.empty() || code == "en") continue;
            for (const auto& dir : eng::Files::get().searchPaths())
                if (eng::Files::isFile(dir + "/" + code + "/" + name)) {
                    EXPECT_TRUE(resolvesToLanguage(eng::Files::get().fullPath(name), code)) << name;
                }
        }
    }
    EXPECT_TRUE(eng::Language::get().misses().empty()) << eng::Language::get().misses().front();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, PlayedIn, ::testing::ValuesIn(kLanguages));

class TextsFit : public sdtest::GameHarness {
protected:
    // The text laid out as `label` lays it out, in its box.
    ::testing::AssertionResult fits(const eng::Label& label, const std::string& text) {
        auto copy = eng::Label::create(label.def());
        copy->setString(text);
        const eng::Size need = copy->inkSize(), box = label.def().boxSize;
        if (need.width <= box.width + 0.5f && need.height <= box.height + 0.5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << text << "\" needs " << need.width << " x " << need.height << " in a box of "
               << box.width << " x " << box.height;
    }
};

TEST_F(TextsFit, TheExamAndTheExperimentsInEveryLanguage) {
    for (const std::string code : kLanguages) {
        SCOPED_TRACE(code);
        useLanguage(code);
        View_9* v = openPhase<View_9>(9);
        step(0.1f);
        ASSERT_TRUE(v->teacher_label && v->pupil_label && v->teacher_final_label && v->pupil_final_label);
        for (int k = 1; k <= View_9::kPupils; ++k) {
            const std::vector<std::pair<std::string, std::string>> name = {
                {"name", eng::tr(View_9::pupilName(k), "name")}};
            auto line = [&](const char* english) { return eng::fillPlaceholders(eng::tr(english), name); };
            EXPECT_TRUE(fits(*v->teacher_label,
                             line(" Teacher: {name} stand up and answer the question in front your name.")));
            EXPECT_TRUE(fits(*v->pupil_label, line("{name} : Okay, Mam")));
            EXPECT_TRUE(
                fits(*v->teacher_final_label,
                     line(" Teacher : You are right {name} , congratulation! You are pass in exam.")));
            EXPECT_TRUE(fits(*v->pupil_final_label, line("{name} : Thanks mam")));
            // Each name stays clear of its sum on the board.
            EXPECT_LT(sceneBox(v->name_labels[k].get()).getMaxX() + 4.f,
                      sceneBox(v->sum_labels[k].get()).getMinX())
                << v->name_labels[k]->getString();
        }
        // The line being typed is the one measured.
        const int asked = v->askedPupil();
        ASSERT_GT(asked, 0);
        EXPECT_EQ(v->teacher_line,
                  eng::fillPlaceholders(
                      eng::tr(" Teacher: {name} stand up and answer the question in front your name."),
                      {{"name", eng::tr(View_9::pupilName(asked), "name")}}));

        for (auto make : {&Exp_1::createScene, &Exp_2::createScene, &Exp_3::createScene}) {
            openScene(make);
            auto* e = layer<ExperimentScene>();
            ASSERT_NE(e, nullptr);
            e->Pop_up_Create();
            if (code != "en") {
                EXPECT_NE(e->explanation, e->def().explanation) << "shown in English";
            }
            EXPECT_TRUE(fits(*e->popup_text, e->explanation));
        }
        EXPECT_TRUE(eng::Language::get().misses().empty()) << eng::Language::get().misses().front();
    }
}

class VoiceTest : public sdtest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        openScene([] { return eng::Scene::create(); });
        takeSounds();
    }
    static float length(const std::string& file) { return eng::AudioEngine::get().effectDuration(file); }
    static std::string file(const char* line) { return Voice::fileFor(line); }
};

TEST_F(VoiceTest, SaysTheNewestStepAndNeverTwoLinesAtOnce) {
    const char* a = "Sweep the floor!";
    const char* b = "Mop up the puddles!";
    const char* c = "Scrub away the stains!";
    ASSERT_GT(length(file(b)), 0.3f) << "the pack speaks the line";

    // Two steps at once: only the newer is worth saying.
    instruct(a);
    instruct(b);
    step(0.7f);
    EXPECT_EQ(takeSpoken(), std::vector<std::string>{file(b)});
    EXPECT_TRUE(Voice::get().speaking());

    // A step while a line is being said waits for its end.
    instruct(c);
    step(length(file(b)) - 0.75f);
    EXPECT_TRUE(takeSpoken().empty());
    step(1.f);
    EXPECT_EQ(takeSpoken(), std::vector<std::string>{file(c)});

    // Praise is said at once, and the instruction it cut is said again after it.
    step(0.1f);
    Voice::get().sayFile("appreciation_4.mp3");
    EXPECT_TRUE(contains(takeSounds(), "appreciation_4.mp3"));
    EXPECT_TRUE(takeSpoken().empty());
    step(length("appreciation_4.mp3") + 0.4f);
    EXPECT_EQ(takeSpoken(), std::vector<std::string>{file(c)});

    // Again on request, but never over itself.
    Voice::get().repeat();
    EXPECT_TRUE(takeSpoken().empty()) << "still saying it";
    step(length(file(c)) + 0.4f);
    Voice::get().repeat();
    step(0.1f);
    EXPECT_EQ(takeSpoken(), std::vector<std::string>{file(c)});
}

TEST_F(VoiceTest, ATapOnAPupilSaysTheInstructionAgain) {
    View_2* v = openPhase<View_2>(2);
    const std::string line = file("Tap a thought bubble!");
    ASSERT_TRUE(stepUntil([&] { return contains(takeSpoken(), line); }, 5.f));
    step(length(line) + 0.5f);
    // Touches are shut while the bubble rises; a pupil listens anyway.
    tapNode(v->pupils[4].get());
    step(0.1f);
    EXPECT_EQ(takeSpoken(), std::vector<std::string>{line});
    // A tap on the floor says nothing.
    step(length(line) + 0.5f);
    tap({568.f, 20.f});
    step(0.2f);
    EXPECT_TRUE(takeSpoken().empty());
}

class CornerTest : public sdtest::GameHarness {
protected:
    void press(const std::string& name) {
        auto all = findAll([&](eng::Node* n) { return n->getName() == name; });
        ASSERT_FALSE(all.empty()) << name << " in " << sceneName();
        tapNode(all.front());
    }
    bool shows(const std::string& text) const {
        return !findAll([&](eng::Node* n) { return n->text() == text; }).empty();
    }
    // Reads the number off the gate as a grown-up does, in whatever language it is written.
    void answerTheGate() {
        auto question = findAll([](eng::Node* n) { return n->text().find("OK") != std::string::npos; });
        ASSERT_FALSE(question.empty());
        std::string text;
        for (auto* q : question) text = q->text().size() > text.size() ? q->text() : text;
        int asked = -1;
        for (int n = 100; n <= 999; ++n) {
            std::string words = " ";
            words += ParentalGate::numberInWords(n);
            words += ',';
            if (text.find(words) != std::string::npos) asked = n;
        }
        ASSERT_GE(asked, 100) << text;
        for (char digit : std::to_string(asked)) press(std::string("gate_key_") + digit);
        press("gate_key_ok");
        step(0.1f);
    }
};

TEST_F(CornerTest, AGrownUpSwitchesTheLanguageAndTheGameFollows) {
    prepareGame();
    openScene(&Main_Scrren::createScene);
    step(4.5f);
    press("grownups_door");
    step(0.1f);
    answerTheGate();
    ASSERT_EQ(sceneName(), "GrownUpsCorner");
    for (const char* code : {"en", "fr", "es", "de"})
        EXPECT_TRUE(shows(eng::Language::get().nativeName(code)));

    press("corner_lang_fr");
    step(0.1f);
    ASSERT_EQ(sceneName(), "GrownUpsCorner");
    EXPECT_EQ(eng::Language::get().current(), "fr");
    EXPECT_EQ(setting<std::string>("language"), "fr");
    EXPECT_TRUE(shows("Coin des parents")) << "the corner again, in French";
    EXPECT_TRUE(shows("Retour au jeu"));

    // Out of the corner: the title is made anew, its pictures in French.
    press("corner_back");
    step(0.2f);
    ASSERT_EQ(sceneName(), "Main_Scrren");
    EXPECT_TRUE(eng::Director::get().getRunningScene() != nullptr);
    EXPECT_TRUE(resolvesToLanguage(eng::Files::get().fullPath("MS_Title.png"), "fr"));
    bool frenchTitle = false;
    for (const eng::Sprite* sprite : findAllOf<eng::Sprite>())
        frenchTitle |= sprite->textureName() == "MS_Title.png";
    EXPECT_TRUE(frenchTitle);

    // The gate now asks in French, and a French grown-up gets through.
    step(4.5f);
    press("grownups_door");
    step(0.1f);
    EXPECT_FALSE(
        findAll([](eng::Node* n) { return n->text().find("tapez le nombre") != std::string::npos; }).empty());
    answerTheGate();
    EXPECT_EQ(sceneName(), "GrownUpsCorner");
    EXPECT_TRUE(eng::Language::get().misses().empty()) << eng::Language::get().misses().front();
}

TEST_F(CornerTest, TheGrownUpsWordsFitTheirButtonsAndTheScreenInEveryLanguage) {
    prepareGame();
    openScene(&Main_Scrren::createScene);
    for (const std::string code : kLanguages) {
        SCOPED_TRACE(code);
        useLanguage(code);
        GrownUpsCorner::open();
        step(0.1f);
        ASSERT_EQ(sceneName(), "GrownUpsCorner");
        press("corner_reset"); // the confirmation's words too
        size_t labels = 0;
        for (const eng::Label* label : findAllOf<eng::Label>()) {
            if (label->getString().empty()) continue;
            ++labels;
            const eng::Rect box = sceneBox(label);
            const eng::Node* holder = label->getParent();
            // A caption inside its button, anything else inside the screen.
            const bool inButton = holder && !holder->getName().empty();
            const eng::Rect frame = inButton ? sceneBox(holder) : eng::Rect(0, 0, 1136, 640);
            EXPECT_TRUE(sdtest::isInside(box, frame)) << "\"" << label->getString() << "\"";
        }
        EXPECT_GT(labels, 12u);
        eng::Director::get().popScene();
        step(0.1f);
    }
}

// The real program, as a family starts it.
std::string logOf(const std::string& dir) {
    std::ifstream in(dir + "/automation.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(LanguageChoice, CommandLineThenSettingsThenTheSystem) {
    sdtest::TempDir dir;
    {
        sdtest::AutomationSession s{dir.path(), 1, {"--lang", "fr_FR.UTF-8"}};
        s.send("step 1");
        EXPECT_EQ(s.send("setting language"), "{\"ok\":true,\"value\":\"fr\"}");
    }
    EXPECT_EQ(count(logOf(dir.path()), "playing in \"fr\""), 1u);
    {
        // Kept: the next start needs no option, whatever the system says.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        sdtest::AutomationSession s{dir.path(), 1};
        s.send("step 1");
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(count(logOf(dir.path()), "playing in \"fr\" (stored)"), 1u);

    sdtest::TempDir fresh;
    {
        setenv("LC_ALL", "es_ES.UTF-8", 1);
        sdtest::AutomationSession s{fresh.path(), 1};
        s.send("step 1");
        unsetenv("LC_ALL");
        EXPECT_EQ(s.send("setting language"), "{\"ok\":true,\"value\":null}")
            << "the system's choice is not stored";
    }
    EXPECT_EQ(count(logOf(fresh.path()), "playing in \"es\" (the system's language)"), 1u);
}

TEST(LanguageChoice, AnUnknownLanguagePlaysInEnglishWithOneLogLine) {
    sdtest::TempDir dir;
    {
        sdtest::AutomationSession s{dir.path(), 1, {"--lang", "tlh"}};
        s.send("step 4");
        EXPECT_EQ(s.send("setting language"), "{\"ok\":true,\"value\":\"en\"}");
    }
    const std::string log = logOf(dir.path());
    EXPECT_EQ(count(log, "no catalogue for language \"tlh\""), 1u) << log;
    EXPECT_EQ(count(log, "missing asset"), 0u) << log;
}

} // namespace
