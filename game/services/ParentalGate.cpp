/*
 * Spells out a random number, compares it with what is typed on a keypad and reports true or false
 * through a callback. open() builds a scene around the gate and pushes it once init() has laid out
 * the labels, keys and listeners. From then on taps reach press(), which collects digits or leads
 * to miss() or close(); miss() either asks for a new number or closes. g_open is shared by all
 * gates and must be cleared whenever an open one goes away, or later questions would be refused.
 */
#include "game/services/ParentalGate.hpp"
#include "game/services/NumberWords.hpp"

#include "engine/platform/Language.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

namespace {

constexpr const char* kFont = "ARLRDBD.ttf";
constexpr eng::Color4B kBackdrop{38, 62, 96, 255};
constexpr eng::Color4B kKey{236, 240, 248, 255};
constexpr eng::Color4B kOk{120, 196, 120, 255};
constexpr eng::Color3B kInk{30, 40, 60};

// Only one question at a time: a second call while one is open is refused.
bool g_open = false;

const char* const kOnes[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                             "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                             "fifty", "sixty", "seventy", "eighty", "ninety"};

// Expects 0..99. 47 gives kTens[4] and kOnes[7], "forty-seven"; 40 stops at "forty". Numbers below
// 20 return first, so the two empty entries of kTens are not used.
std::string belowHundred(int n) {
    if (n < 20) return kOnes[n];
    std::string s = kTens[n / 10];
    if (n % 10) s += std::string("-") + kOnes[n % 10];
    return s;
}

} // namespace

std::shared_ptr<eng::Label> grownUpsText(const std::string& s, float size, eng::Color3B colour, float width) {
    eng::LabelDef def{.text = s, .fontFile = kFont, .fontSize = size, .color = colour};
    if (width > 0.f) def.boxSize = {width, 0.f};
    return eng::Label::create(def);
}

// The position is the lower corner, so half the size is taken off: an 88 by 80 key centred on
// (568, 280) sits at (524, 240). The content size must be set, since the gate tests touches
// against the node's bounding box.
std::shared_ptr<eng::Node> grownUpsButton(const std::string& name, const std::string& caption, eng::Vec2 at,
                                          eng::Size size, eng::Color4B colour) {
    // The box and the caption are siblings: a colour layer tints what it holds.
    auto node = eng::Node::create();
    node->setContentSize(size);
    node->setName(name);
    node->setPosition(at.x - size.width / 2, at.y - size.height / 2);
    node->addChild(eng::ColorLayer::create(colour, size.width, size.height));
    auto label = grownUpsText(caption, caption.size() <= 2 ? 40.f : 28.f, kInk);
    label->setPosition(size.width / 2, size.height / 2);
    node->addChild(label);
    return node;
}

// Numbers outside 0..999 come back as digits. In the English fallback 412 becomes "four hundred"
// plus " and " plus "twelve", while 500 has no remainder and stays "five hundred".
std::string ParentalGate::numberInWords(int n) {
    if (n < 0 || n > 999) return std::to_string(n);
    // Written in the grown-up's own language, so the check is no harder for them.
    if (std::string w = numberWords(eng::Language::get().current(), n); !w.empty()) return w;
    if (n < 100) return belowHundred(n);
    std::string s = std::string(kOnes[n / 100]) + " hundred";
    if (n % 100) s += " and " + belowHundred(n % 100);
    return s;
}

// The m_closed test matters because close() has already cleared the flag and its callback may have
// opened another gate. Clearing it again here would let a second gate open over that one. The
// callback is not called from here.
ParentalGate::~ParentalGate() {
    // Thrown away unanswered (the game is ending): the next run may ask again.
    if (!m_closed) g_open = false;
}

bool ParentalGate::isOpen() {
    return g_open;
}

// A refusal calls onAnswer(false) before open() returns, so callers must be ready for an immediate
// answer.
void ParentalGate::open(ParentalGateDef def) {
    if (g_open || !eng::Director::exists() || !eng::Director::get().getRunningScene()) {
        eng::logWarning("grown-ups' check: another one is open (or no scene runs); \"" + def.purpose +
                        "\" is not asked");
        if (def.onAnswer) def.onAnswer(false);
        return;
    }
    auto scene = eng::Scene::create();
    auto gate = eng::makeNode<ParentalGate>();
    if (!gate->init(std::move(def))) return;
    scene->addChild(gate);
    // Set only after init() has succeeded, so a gate that fails to build does not block the next
    // question.
    g_open = true;
    eng::Director::get().pushScene(scene);
}

eng::Platform::Gate ParentalGate::platformGate() {
    // Every name other than "sharePhoto" gets the general wording. The purpose is English text
    // that ask() passes through eng::tr, so a changed wording here needs its translations changed
    // too.
    return [](const std::string& name, std::function<void(bool)> done) {
        std::string purpose = name == "sharePhoto" ? "share this photo" : "open a page outside the game";
        ParentalGate::open({.purpose = purpose, .onAnswer = std::move(done)});
    };
}

// The labels must exist before ask() runs at the end, because ask() and showTyped() write straight
// into them.
bool ParentalGate::init(ParentalGateDef def) {
    m_def = std::move(def);
    const eng::Size win = eng::Director::get().getWinSize();
    addChild(eng::ColorLayer::create(kBackdrop, win.width, win.height));

    auto title = grownUpsText(eng::tr("For grown-ups"), 40.f, {255, 255, 255});
    title->setPosition(win.width / 2, 580);
    addChild(title, 1);
    m_question = grownUpsText("", 28.f, {255, 236, 170}, 980.f);
    m_question->setPosition(win.width / 2, 500);
    addChild(m_question, 1);
    m_entry = grownUpsText("", 44.f, {255, 255, 255});
    m_entry->setPosition(win.width / 2, 410);
    addChild(m_entry, 1);
    m_note = grownUpsText("", 24.f, {255, 190, 170});
    m_note->setPosition(win.width / 2, 355);
    addChild(m_note, 1);

    // Keys big enough for an adult finger, in the middle of the screen.
    const eng::Size key{88, 80};
    // The keys run 1 to 9 and then 0, five to a row. d = 0 is "1" at 208 left of the centre, y
    // 280; d = 9 is "0" in row 1, column 4, at 208 right of the centre, y 184.
    for (int d = 0; d < 10; ++d) {
        int row = d < 5 ? 0 : 1, col = d % 5;
        addKey(std::to_string((d + 1) % 10), std::to_string((d + 1) % 10),
               {win.width / 2 + float(col - 2) * 104.f, 280.f - float(row) * 96.f}, key);
    }
    addKey("ok", eng::tr("OK"), {win.width / 2, 68}, {240, 72});
    addKey("cancel", eng::tr("Cancel"), {win.width - 110, 590}, {180, 64});

    m_touches = eng::TouchAllAtOnceListener::create();
    // Each touch presses at most one key. Once a press has closed the gate, the remaining touches
    // of the same event are dropped.
    m_touches->onTouchesBegan = [this](const eng::TouchList& list) {
        for (const eng::Touch* t : list) {
            eng::Vec2 p = convertToNodeSpace(t->getLocation());
            for (const Key& k : m_keys)
                if (k.node->getBoundingBox().containsPoint(p)) {
                    press(k.value);
                    break;
                }
            if (m_closed) break;
        }
    };
    addEventListener(m_touches);
    m_backKey = eng::KeyListener::create();
    m_backKey->onKeyReleased = [this](eng::KeyCode k) {
        if (k == eng::KeyCode::Back) close(false);
    };
    addEventListener(m_backKey);
    ask();
    return true;
}

// press() compares the value, not the caption, so translating "OK" or "Cancel" does not change
// what the key does.
void ParentalGate::addKey(const std::string& value, const std::string& caption, eng::Vec2 at,
                          eng::Size size) {
    auto node = grownUpsButton(value == "cancel" ? "gate_cancel" : "gate_key_" + value, caption, at, size,
                               value == "ok" ? kOk : kKey);
    addChild(node, 2);
    m_keys.push_back({value, node});
}

void ParentalGate::ask() {
    // Starting at 100 keeps the answer at exactly kDigits digits with no leading zero.
    m_asked = eng::Random::shared().randomInt(100, 999);
    m_typed.clear();
    m_question->setString(
        eng::fillPlaceholders(eng::tr("To {purpose}, type the number {number}, then press OK."),
                              {{"purpose", eng::tr(m_def.purpose)}, {"number", numberInWords(m_asked)}}));
    showTyped();
}

// With "47" typed the line reads "4 7 _"; with nothing typed it reads "_ _ _".
void ParentalGate::showTyped() {
    std::string shown;
    for (int i = 0; i < kDigits; ++i) {
        if (i) shown += ' ';
        shown += i < int(m_typed.size()) ? m_typed[size_t(i)] : '_';
    }
    m_entry->setString(shown);
}

// The answer is compared as text, so pressing OK after "41" when 412 was asked is a miss, as is OK
// with nothing typed.
void ParentalGate::press(const std::string& value) {
    if (m_closed) return;
    eng::AudioEngine::get().playEffect("tap button.mp3");
    if (value == "cancel") {
        close(false);
    } else if (value == "ok") {
        if (m_typed == std::to_string(m_asked))
            close(true);
        else
            miss();
    } else if (int(m_typed.size()) == kDigits) {
        miss(); // a fourth digit: not someone typing a number they read
    } else {
        m_typed += value;
        showTyped();
    }
}

// Misses add up over all the numbers of one gate; ask() does not reset them. With the default of
// 3, the first two bring a new number and the third closes. A limit of 1 or less closes on the
// first.
void ParentalGate::miss() {
    if (++m_misses >= m_def.misses) {
        close(false);
        return;
    }
    m_note->setString(eng::tr("Not that one - here is another number."));
    ask();
}

// The order matters. m_closed makes a second call do nothing, so the callback runs at most once.
// g_open has to be false before the callback, or a gate opened from it would be refused. The scene
// is popped before it too, since a later pop could remove a scene the callback had just pushed.
void ParentalGate::close(bool passed) {
    if (m_closed) return;
    m_closed = true;
    g_open = false;
    m_touches->setEnabled(false);
    m_backKey->setEnabled(false);
    eng::Director::get().popScene();
    // Taken out first: the answer may open the next gate or scene.
    auto answer = std::move(m_def.onAnswer);
    if (answer) answer(passed);
}
