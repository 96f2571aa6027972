#pragma once
// Text drawn with SDL2_ttf into a texture, rebuilt when anything changes; the
// lines whose text stayed the same are not rendered again (a typewriter only
// renders the line it is typing).
#include "engine/content/Sprite.hpp"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct LabelDef {
    std::string text;
    std::string fontFile = "ARLRDBD.ttf";
    float fontSize = 32.f;
    Color3B color = Color3B::WHITE;
    int outlineWidth = 0; // 0 = no outline
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    Color4B shadowColor = {0, 0, 0, 128};
    Vec2 shadowOffset = {2.f, -2.f};
    Size boxSize; // (0, 0): fit the text
    TextHAlign hAlign = TextHAlign::Center;
    TextVAlign vAlign = TextVAlign::Center;
    bool wordWrap = true; // wraps at boxSize.width when set
};

class Label : public Sprite {
public:
    static std::shared_ptr<Label> create(const LabelDef& def);
    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile, float size);
    Label();
    const char* typeName() const override { return "Label"; }
    std::string text() const override { return m_def.text; }
    std::string textureName() const override { return {}; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_def.text; }
    void setTextColor(Color3B c);
    void enableOutline(Color4B c, int width);
    void enableShadow(Color4B c, Vec2 offset);
    void setDimensions(float w, float h);
    void setAlignment(TextHAlign h, TextVAlign v);
    const LabelDef& def() const { return m_def; }
    // What the text needs, wrapped at the box width: wider or taller than
    // the box when it does not fit.
    Size inkSize() const { return m_inkSize; }
    // Where the drawn text (with outline and shadow) lies in content space;
    // empty when nothing is drawn.
    Rect inkBox() const { return m_texture ? Rect(m_inkOrigin, m_rect.size) : Rect(); }

    // The picture may reach past the content box (outline, shadow, text wider
    // than a fixed box), so it is drawn at its own offset.
    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;
    // Lines the font rendered in the last rebuild (the others were kept).
    int linesRenderedLastTime() const { return m_rendered; }

private:
    struct Lines;
    void rebuild();
    LabelDef m_def;
    std::shared_ptr<Lines> m_lines; // each line's coverage, by text
    int m_rendered = 0;
    Vec2 m_inkOrigin; // bottom-left of the picture in content space
    Size m_inkSize;
};

} // namespace eng
