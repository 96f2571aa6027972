/*
 * Draws sprites and colour layers into small images and compares single pixels or the whole
 * picture. A test picture with a different colour in each pixel is written first; the drawn result
 * is translated back to letters, so a case in the placement table can state its expected image as
 * text. Other tests use a plain white picture, where the drawn colour is the tint alone, to check
 * cascaded colour and opacity and blending. The rest look at the sizes, names and log lines that
 * follow from changing or missing textures.
 */
#include "engine/content/Sprite.hpp"
#include "engine/render/TextureCache.hpp"

#include "ContentFixture.hpp"

#include <functional>
#include <map>

using namespace eng;
using sdtest::drawNode;

namespace {

// A 4 x 2 picture with one letter per pixel, top row first:  A B C D
//                                                             E F G H
const std::map<char, Color4B> kLetters = {
    {'A', {255, 0, 0, 255}},   {'B', {0, 255, 0, 255}},   {'C', {0, 0, 255, 255}},
    {'D', {255, 255, 0, 255}}, {'E', {0, 255, 255, 255}}, {'F', {255, 0, 255, 255}},
    {'G', {128, 64, 0, 255}},  {'H', {64, 0, 128, 255}},  {'.', {0, 0, 0, 0}},
};

// Writes both test pictures before each test and turns a drawn image back into rows of letters.
// The letters use the same colour table in both directions, so the colours in it must stay
// distinct.
class SpriteTest : public sdtest::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        writePng("letters.png", 4, 2, Color4B::WHITE, [](Image& img) {
            const char* rows[] = {"ABCD", "EFGH"};
            // Row 0 is the top row, as in the strings, so ABCD ends up above EFGH.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x) img.setPixel(x, y, kLetters.at(rows[y][x]));
        });
        writePng("white.png", 2, 2, Color4B::WHITE);
    }

    // The 8 x 8 picture as letters, one string per row from the top.
    static std::vector<std::string> letters(const Image& img) {
        std::vector<std::string> rows;
        for (int y = 0; y < img.height(); ++y) {
            std::string row;
            for (int x = 0; x < img.width(); ++x) {
                // A colour that matches no entry exactly stays a question mark. A blended or
                // slightly wrong pixel therefore fails the comparison and is visible in the
                // printed rows.
                char found = '?';
                for (const auto& [ch, c] : kLetters)
                    if (c == img.pixel(x, y)) found = ch;
                row += found;
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// One way to place the sprite and the 8 x 8 image it must give. The sprite is handed over already
// at (4, 4) with its default centre anchor.
struct PlacementCase {
    const char* name;
    // A case may wrap the sprite in a parent and return that; the returned pointer then keeps the
    // parent, and through it the sprite, alive while it is drawn.
    std::function<Node::Ptr(std::shared_ptr<Sprite>)> place; // returns the root to draw
    std::vector<std::string> want;
    bool exactWhenBilinear; // unscaled: either filter lands on the same pixels
};

// The 4 x 2 picture centred on (4, 4) covers x 2 to 6 and y 3 to 5. Rows count from the top, so it
// fills columns 2 to 5 of rows 3 and 4.
const PlacementCase kPlacements[] = {
    {"upright at (4, 4)",
     [](auto s) { return s; },
     {"........", "........", "........", "..ABCD..", "..EFGH..", "........", "........", "........"},
     true},
    {"90 degrees clockwise",
     [](auto s) {
         // Turned by a quarter, the picture is 2 wide and 4 high: columns 3 and 4, rows 2 to 5.
         // Clockwise brings the left column A over E to the top, reading E A.
         s->setRotation(90);
         return s;
     },
     {"........", "........", "...EA...", "...FB...", "...GC...", "...HD...", "........", "........"},
     true},
    {"180 degrees",
     [](auto s) {
         s->setRotation(180);
         return s;
     },
     {"........", "........", "........", "..HGFE..", "..DCBA..", "........", "........", "........"},
     true},
    {"-90 degrees",
     [](auto s) {
         // Counter-clockwise brings the right column to the top instead, reading D H.
         s->setRotation(-90);
         return s;
     },
     {"........", "........", "...DH...", "...CG...", "...BF...", "...AE...", "........", "........"},
     true},
    {"flipped in x",
     [](auto s) {
         s->setFlippedX(true);
         return s;
     },
     {"........", "........", "........", "..DCBA..", "..HGFE..", "........", "........", "........"},
     true},
    {"flipped in y",
     [](auto s) {
         s->setFlippedY(true);
         return s;
     },
     {"........", "........", "........", "..EFGH..", "..ABCD..", "........", "........", "........"},
     true},
    {"negative scale mirrors",
     [](auto s) {
         // Gives the same picture as the flip in x, because the anchor is the centre and the
         // mirrored sprite stays in place.
         s->setScaleX(-1);
         return s;
     },
     {"........", "........", "........", "..DCBA..", "..HGFE..", "........", "........", "........"},
     true},
    {"scaled 2 x 1",
     [](auto s) {
         // Each texel becomes two pixels wide and the sprite fills all 8 columns. A bilinear
         // filter would mix neighbouring letters, so only the nearest filter has an exact answer.
         s->setScale(2, 1);
         return s;
     },
     {"........", "........", "........", "AABBCCDD", "EEFFGGHH", "........", "........", "........"},
     false},
    {"scaled 1 x 2",
     [](auto s) {
         s->setScale(1, 2);
         return s;
     },
     {"........", "........", "..ABCD..", "..ABCD..", "..EFGH..", "..EFGH..", "........", "........"},
     false},
    {"anchor (0, 0) at (1, 1)",
     [](auto s) {
         // The lower left corner goes to (1, 1), so the picture covers y 1 to 3, which are rows 5
         // and 6 from the top.
         s->setAnchorPoint({0, 0});
         s->setPosition(1, 1);
         return s;
     },
     {"........", "........", "........", "........", "........", ".ABCD...", ".EFGH...", "........"},
     true},
    {"part of the texture",
     [](auto s) {
         // The size shrinks to 2 x 2 along with the rectangle, and the centre anchor moves with
         // it: B C over F G stays centred on (4, 4).
         s->setTextureRect(Rect(1, 0, 2, 2));
         return s;
     },
     {"........", "........", "........", "...BC...", "...FG...", "........", "........", "........"},
     true},
    {"rotated inside a stretched parent",
     [](auto s) {
         auto parent = Node::create();
         parent->setPosition(4, 4);
         parent->setScale(2, 1);
         // The parent stands at (4, 4), so the sprite goes to its origin to keep the same centre.
         // The sprite's turn applies first and the parent's stretch after it: a 2 x 4 shape
         // widened to 4 x 4. In the other order it would be 2 wide and 8 high.
         s->setPosition(0, 0);
         s->setRotation(90);
         parent->addChild(s);
         return parent;
     },
     {"........", "........", "..EEAA..", "..FFBB..", "..GGCC..", "..HHDD..", "........", "........"},
     false},
};

TEST_F(SpriteTest, PlacementsLandOnTheExpectedPixels) {
    for (const PlacementCase& c : kPlacements) {
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            if (filter == Filter::Bilinear && !c.exactWhenBilinear) continue;
            // The placement changes the sprite, so each filter starts from a new one.
            auto sprite = Sprite::create("letters.png");
            sprite->setPosition(4, 4);
            sprite->setFilter(filter);
            Node::Ptr root = c.place(sprite);
            EXPECT_EQ(letters(drawNode(*root, 8, 8)), c.want)
                << c.name << (filter == Filter::Nearest ? " (nearest)" : " (bilinear)");
        }
    }
}

TEST_F(SpriteTest, OpacityAndColourCascadeWithoutChangingStoredValues) {
    auto parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({128, 255, 255});
    auto sprite = Sprite::create("white.png");
    sprite->setColor({255, 128, 255});
    sprite->setAnchorPoint({0, 0});
    parent->addChild(sprite);
    const Image img = drawNode(*parent, 2, 2);
    // tint = own x cascaded = (128, 128, 255); opacity 128/255, premultiplied.
    EXPECT_EQ(img.pixel(0, 0), Color4B(64, 64, 128, 128));
    // The getters return what was set on the node itself; the cascaded 128 shows only in the
    // drawing.
    EXPECT_EQ(parent->getOpacity(), 128);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(sprite->getColor(), Color3B(255, 128, 255));

    sprite->setOpacity(0);
    EXPECT_EQ(drawNode(*parent, 2, 2).pixel(1, 1), Color4B::TRANSPARENT);
}

TEST_F(SpriteTest, AMissingFileGivesAnEmptySpriteAndOneLogLine) {
    auto sprite = Sprite::create("Not_In_The_Pack.png");
    // Stops here on null, since the lines below use the pointer.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getBoundingBox().size, Size(0, 0));
    EXPECT_EQ(logsMentioning("Not_In_The_Pack.png"), 1u);
    sprite->setPosition(1, 1);
    sprite->setScale(3);
    // Row 2 of 4 is scene y 1, so the pixel is taken right where the sprite stands.
    EXPECT_EQ(drawNode(*sprite, 4, 4).pixel(1, 2), Color4B::TRANSPARENT);

    // A picture change to a missing file keeps the picture the sprite had.
    auto letters = Sprite::create("letters.png");
    letters->setTexture("Not_In_The_Pack_Either.png");
    EXPECT_EQ(letters->getContentSize(), Size(4, 2));
    EXPECT_EQ(letters->textureName(), "letters.png");
    EXPECT_EQ(logsMentioning("Not_In_The_Pack_Either.png"), 1u);
}

TEST_F(SpriteTest, TextureChangesCarryTheContentSize) {
    auto sprite = Sprite::create("white.png");
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setTexture("letters.png");
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    EXPECT_EQ(sprite->textureName(), "letters.png");
    // The rectangle follows the new texture too; the old 2 x 2 one would show only half of it.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 4, 2));
    sprite->setPosition(10, 20);
    // Centre anchor: 10 - 4 / 2 = 8 and 20 - 2 / 2 = 19.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(8, 19, 4, 2));
    // Compares pointers: the sprite uses the cache's texture, not a second one with the same
    // pixels.
    EXPECT_EQ(sprite->getTexture(), TextureCache::shared().get("letters.png")) << "shared";

    // The size is that of the rectangle, 3 x 2, not of the 3 x 5 image.
    auto own = Sprite::createWithTexture(Texture::fromImage(Image(3, 5), "made"), Rect(0, 1, 3, 2));
    EXPECT_EQ(own->getContentSize(), Size(3, 2));
    // The typed empty pointer selects the overload that takes a texture, not the one that takes a
    // file name. Unlike a missing file, it clears the picture.
    own->setTexture(Texture::Ptr());
    EXPECT_EQ(own->getContentSize(), Size(0, 0));
    EXPECT_EQ(own->textureName(), "");
}

TEST_F(SpriteTest, BlendFunctionIsHonoured) {
    auto base = Sprite::create("white.png");
    base->setAnchorPoint({0, 0});
    base->setColor({100, 0, 0});
    auto glow = Sprite::create("white.png");
    glow->setAnchorPoint({0, 0});
    glow->setColor({0, 0, 200});
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    auto root = Node::create();
    // Children are drawn in the order they were added, so the glow is blended onto the base.
    root->addChild(base);
    root->addChild(glow);
    // Additive sums the channels: 100 + 0 red, 0 + 200 blue, with alpha held at 255.
    EXPECT_EQ(drawNode(*root, 2, 2).pixel(0, 0), Color4B(100, 0, 200, 255));
    glow->setBlendFunc(BlendFunc::PREMULTIPLIED);
    // The same opaque glow now replaces what lies below it, and the red is gone.
    EXPECT_EQ(drawNode(*root, 2, 2).pixel(0, 0), Color4B(0, 0, 200, 255));
}

TEST_F(SpriteTest, ColorLayerFillsTheFrameWithItsColourAndOpacity) {
    auto layer = ColorLayer::create({0, 0, 0, 170});
    // Without a width and height the layer takes the size of the whole frame.
    EXPECT_EQ(layer->getContentSize(), Size(1136, 640));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getOpacity(), 170);
    EXPECT_EQ(layer->getColor(), Color3B(0, 0, 0));
    // Dimming white: 255 * (255 - 170) / 255.
    EXPECT_EQ(drawNode(*layer, 4, 4, Color4B::WHITE).pixel(3, 0), Color4B(85, 85, 85, 255));

    auto small = ColorLayer::create({255, 0, 0, 255}, 2, 1);
    auto parent = Node::create();
    parent->setOpacity(128);
    parent->addChild(small);
    // The 2 x 1 layer covers columns 0 and 1 of the bottom row, which is row 3 here. The two
    // transparent pixels lie just right of it and just above it.
    const Image img = drawNode(*parent, 4, 4);
    EXPECT_EQ(img.pixel(1, 3), Color4B(128, 0, 0, 128)) << "bottom-left 2 x 1, opacity cascaded";
    EXPECT_EQ(img.pixel(2, 3), Color4B::TRANSPARENT);
    EXPECT_EQ(img.pixel(0, 2), Color4B::TRANSPARENT);
}

} // namespace
