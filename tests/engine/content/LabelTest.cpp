/*
 * Draws text labels into small in-memory pictures and checks the ink, colour and layout size that
 * come out. A test fills a definition through the helper at the top, builds a label from it, and
 * mostly either reads its content size or draws it and measures the pixels by alpha. Labels are
 * drawn directly and are not added to the scene. The fixture puts the temporary asset folder on
 * the search path and captures the log, which the font tests use to see which files are found and
 * how often a failure is reported.
 */
#include "ContentFixture.hpp"

#include "engine/content/Label.hpp"

#include <cstring>
#include <filesystem>

using namespace eng;
using namespace sdtest;

namespace {

class LabelTest : public ContentFixture {};

// The fields not set here keep their defaults, so a test changes just the ones it is about.
LabelDef textDef(const std::string& text, float size = 32.f) {
    LabelDef d;
    d.text = text;
    d.fontFile = kFont;
    d.fontSize = size;
    return d;
}

// Draws the label with its lower-left corner at `origin` of a w x h picture.
Image drawAt(Label& l, int w, int h, Vec2 origin = {}) {
    // Anchor and position are changed on the label itself and stay changed after the call. With
    // the anchor at its lower-left corner, a label at the default origin starts at the picture's
    // left and bottom edges.
    l.setAnchorPoint({0.f, 0.f});
    l.setPosition(origin);
    return drawNode(l, w, h);
}

} // namespace

TEST_F(LabelTest, RendersTextInItsColour) {
    auto d = textDef("Hello");
    d.color = Color3B::RED;
    auto label = Label::create(d);
    const Size s = label->getContentSize();
    EXPECT_GT(s.width, 40.f);
    EXPECT_GT(s.height, 20.f);
    EXPECT_EQ(label->text(), "Hello");

    Image img = drawAt(*label, int(s.width) + 4, int(s.height) + 4);
    // Only nearly opaque pixels are judged. Edge pixels are partly covered and carry a weaker red,
    // so a lower alpha limit would make the bound of 190 fail on correct text.
    Ink ink = inkOf(img, 200);
    ASSERT_FALSE(ink.empty());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B p = img.pixel(x, y);
            if (p.a > 200) {
                EXPECT_GT(p.r, 190) << x << "," << y;
                EXPECT_LT(p.g, 30) << x << "," << y;
            }
        }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LabelTest, SetStringResizesAndEmptiesCleanly) {
    auto label = Label::create(textDef("Hi"));
    const Size small = label->getContentSize();
    label->setString("Hello there");
    const Size large = label->getContentSize();
    // The text grows from two letters to eleven characters, so the width must more than double,
    // while the height belongs to the line and stays the same.
    EXPECT_GT(large.width, small.width * 2.f);
    EXPECT_EQ(large.height, small.height);
    EXPECT_EQ(label->getString(), "Hello there");

    label->setString("");
    // Empty text without a box has zero size and no texture, and drawing it must still work and
    // leave no ink.
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_TRUE(inkOf(drawAt(*label, 64, 64)).empty());

    label->setString("Hi");
    EXPECT_EQ(label->getContentSize(), small);

    // A typewriter shows byte prefixes: half a character is left out.
    label->setString("Caf");
    const Size caf = label->getContentSize();
    // The byte C3 opens a two-byte UTF-8 character. Alone it adds no width, yet getString still
    // returns it. Once A9 follows, the pair forms one letter and the label widens.
    label->setString("Caf\xC3");
    EXPECT_EQ(label->getContentSize(), caf);
    EXPECT_EQ(label->getString(), "Caf\xC3");
    label->setString("Caf\xC3\xA9");
    EXPECT_GT(label->getContentSize().width, caf.width);
}

TEST_F(LabelTest, WrapsWordsAtTheBoxWidth) {
    auto d = textDef("the quick brown fox jumps over the lazy dog", 24.f);
    d.hAlign = TextHAlign::Left;
    auto oneLine = Label::create(d);
    // A box height of 0 leaves the height open, so it grows with the number of lines while the
    // width stays at 200.
    d.boxSize = Size(200, 0);
    auto wrapped = Label::create(d);
    d.wordWrap = false;
    auto unwrapped = Label::create(d);

    const float lineH = oneLine->getContentSize().height;
    EXPECT_EQ(wrapped->getContentSize().width, 200.f);
    // The sentence needs at least three lines at this width. One pixel is allowed for rounding.
    EXPECT_GE(wrapped->getContentSize().height, 3.f * lineH - 1.f);
    Ink ink = inkOf(drawAt(*wrapped, 600, 400));
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.maxX, 200);

    // Without wrapping the line runs past the box instead.
    EXPECT_EQ(unwrapped->getContentSize().height, lineH);
    // The content size alone would not show the overflow, so the picture is 800 wide and ink must
    // appear beyond x = 300, well past the 200 box.
    EXPECT_GT(inkOf(drawAt(*unwrapped, 800, 100)).maxX, 300);

    // A word longer than the box is cut between letters.
    auto w = textDef("Supercalifragilisticexpialidocious", 24.f);
    w.boxSize = Size(100, 0);
    auto cut = Label::create(w);
    EXPECT_GE(cut->getContentSize().height, 3.f * lineH - 1.f);
    EXPECT_LT(inkOf(drawAt(*cut, 400, 400)).maxX, 100);
}

TEST_F(LabelTest, AlignmentPlacesTheTextInsideTheBox) {
    struct Case {
        TextHAlign h;
        TextVAlign v;
        const char* name;
    } cases[] = {
        {TextHAlign::Left, TextVAlign::Top, "left top"},
        {TextHAlign::Center, TextVAlign::Center, "centre"},
        {TextHAlign::Right, TextVAlign::Bottom, "right bottom"},
    };
    const int W = 400, H = 150;
    for (const auto& c : cases) {
        auto d = textDef("Mid");
        d.boxSize = Size(W, H);
        d.hAlign = c.h;
        d.vAlign = c.v;
        auto label = Label::create(d);
        // A label with both box sides set reports the box as its size, however little room the
        // text takes.
        EXPECT_EQ(label->getContentSize(), Size(W, H)) << c.name;
        Ink ink = inkOf(drawAt(*label, W, H));
        ASSERT_FALSE(ink.empty()) << c.name;
        switch (c.h) {
        case TextHAlign::Left:
            // The margins of 8 and 16 pixels leave room for the blank space around the letters
            // inside their line.
            EXPECT_LT(ink.minX, 8) << c.name;
            break;
        case TextHAlign::Center:
            EXPECT_NEAR(ink.centreX(), W / 2.f, 6.f) << c.name;
            break;
        case TextHAlign::Right:
            EXPECT_GT(ink.maxX, W - 8) << c.name;
            break;
        }
        // Rows run down from the top of the picture.
        switch (c.v) {
        case TextVAlign::Top:
            EXPECT_LT(ink.minY, 16) << c.name;
            break;
        case TextVAlign::Center:
            EXPECT_NEAR(ink.centreY(), H / 2.f, 8.f) << c.name;
            break;
        case TextVAlign::Bottom:
            EXPECT_GT(ink.maxY, H - 16) << c.name;
            break;
        }
    }

    // Changing the alignment later re-renders in place.
    auto d = textDef("Mid");
    d.boxSize = Size(W, H);
    auto label = Label::create(d);
    // Only the horizontal move is measured: the ink has to reach the last 8 pixels on the right.
    label->setAlignment(TextHAlign::Right, TextVAlign::Center);
    EXPECT_GT(inkOf(drawAt(*label, W, H)).maxX, W - 8);
}

TEST_F(LabelTest, OutlineAndShadowDrawAroundTheText) {
    auto d = textDef("O", 48.f);
    d.color = Color3B::RED;
    auto plain = Label::create(d);
    auto outlined = Label::create(d);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 3);
    auto shadowed = Label::create(d);
    shadowed->enableShadow(Color4B(0, 0, 0, 255), Vec2(6, -6));

    const Vec2 at(50, 50);
    Ink a = inkOf(drawAt(*plain, 200, 200, at));
    Image outlineImg = drawAt(*outlined, 200, 200, at);
    Ink b = inkOf(outlineImg);
    // An outline of 3 adds up to 3 pixels on each side, 6 in all. Five are demanded because the
    // outermost pixels may be too faint to count.
    EXPECT_GE((b.maxX - b.minX) - (a.maxX - a.minX), 5);
    bool blue = false, red = false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B p = outlineImg.pixel(x, y);
            // Both colours must appear somewhere at near full strength: blue from the outline, and
            // red to show that the outline did not cover the fill.
            blue |= p.a > 220 && p.b > 200 && p.r < 40;
            red |= p.a > 220 && p.r > 200 && p.b < 40;
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(red);

    // The shadow falls right and down without changing the layout box.
    EXPECT_EQ(shadowed->getContentSize(), plain->getContentSize());
    Ink s = inkOf(drawAt(*shadowed, 200, 200, at));
    // The offset (6, -6) has y up, while picture rows run down. The left and top edges therefore
    // stay put, and the right and bottom edges each move by about 6.
    EXPECT_EQ(s.minX, a.minX);
    EXPECT_EQ(s.minY, a.minY);
    EXPECT_NEAR(s.maxX - a.maxX, 6, 1);
    EXPECT_NEAR(s.maxY - a.maxY, 6, 1);
}

TEST_F(LabelTest, FindsTheDefaultFontThroughTheSearchPath) {
    // The definition below names no font. The temporary folder is the only search path, so the
    // copy placed there is what the default name has to find.
    std::filesystem::copy_file(kFont, path("ARLRDBD.ttf"));
    LabelDef d;
    d.text = "Hi";
    auto label = Label::create(d);
    EXPECT_GT(label->getContentSize().width, 0.f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LabelTest, MissingOrBrokenFontLogsOnceAndLeavesAnEmptyLabel) {
    writeText("Broken-label-test.ttf", "this is not a font");
    for (const char* font : {"NoSuchFont-label-test.ttf", "Broken-label-test.ttf"}) {
        auto label = Label::create("Hello", font, 30);
        EXPECT_EQ(label->getContentSize(), Size()) << font;
        EXPECT_EQ(label->getTexture(), nullptr) << font;
        label->setString("Again");
        Label::create("More", font, 30);
        // Creating, changing and creating again all use the same bad font, yet only one line may
        // name it. Counting by font name keeps the two rounds apart without clearing the log.
        EXPECT_EQ(logsMentioning(font), 1u) << font;

        // A boxed label keeps its box, so the layout around it holds.
        LabelDef d;
        d.fontFile = font;
        d.text = "Boxed";
        d.boxSize = Size(100, 40);
        EXPECT_EQ(Label::create(d)->getContentSize(), Size(100, 40)) << font;
    }
}

// A typewriter: each new character renders only the line being typed, and the
// picture is the one a fresh label with the same text draws.
TEST_F(LabelTest, TypingRendersOnlyTheLineTypedAndDrawsAsAFreshLabel) {
    auto d = textDef("", 24.f);
    d.boxSize = {220.f, 120.f};
    d.outlineWidth = 2;
    d.outlineColor = {20, 40, 200, 255};
    const std::string text = "Two plus three makes five";
    auto label = Label::create(d);
    int rendered = 0;
    for (size_t n = 1; n <= text.size(); ++n) {
        label->setString(text.substr(0, n));
        rendered += label->linesRenderedLastTime();
        // Four is two lines times fill and outline, the cost of a step in which a word moves to
        // the next line and both lines change.
        EXPECT_LE(label->linesRenderedLastTime(), 4) << n << ": more than the fill and outline of two lines";
    }
    // A typed character may cost one fill and one outline. For 25 characters that makes 50, plus 4
    // spare for the wrap.
    EXPECT_LE(rendered, 2 * int(text.size()) + 4) << "the wrapped first line was rendered again and again";
    label->setTextColor(Color3B::GREEN);
    EXPECT_EQ(label->linesRenderedLastTime(), 0) << "a colour change needs no rendering";
    d.text = text;
    d.color = Color3B::GREEN;
    auto fresh = Label::create(d);
    const Image typed = drawAt(*label, 240, 140), whole = drawAt(*fresh, 240, 140);
    ASSERT_EQ(typed.byteSize(), whole.byteSize());
    // Every byte must match, so lines kept from earlier steps have to sit exactly where a full
    // render puts them. The ink check after it rules out two equal but blank pictures.
    EXPECT_EQ(std::memcmp(typed.data(), whole.data(), typed.byteSize()), 0);
    EXPECT_FALSE(inkOf(typed).empty());
}
