#pragma once
#include "engine/core/Node.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

#include <string>

namespace eng {

// A textured quad, anchor (0.5, 0.5). A missing file gives an empty sprite
// (0 x 0) and one log line naming the file.
class Sprite : public Node {
public:
    static std::shared_ptr<Sprite> create(const std::string& fileName);
    static std::shared_ptr<Sprite> createWithTexture(Texture::Ptr texture);
    // Part of a texture; `rect` in texture pixels, top-left origin.
    static std::shared_ptr<Sprite> createWithTexture(Texture::Ptr texture, const Rect& rect);
    Sprite();

    const char* typeName() const override { return "Sprite"; }
    std::string textureName() const override { return m_fileName; }

    // Changes the picture; content size follows the new texture.
    void setTexture(const std::string& fileName);
    void setTexture(Texture::Ptr texture);
    void setTextureRect(const Rect& rect);
    Texture::Ptr getTexture() const { return m_texture; }
    Rect getTextureRect() const { return m_rect; }

    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }
    BlendFunc getBlendFunc() const { return m_blend; }
    void setFilter(Filter f) { m_filter = f; }

    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;

protected:
    Texture::Ptr m_texture;
    std::string m_fileName;
    Rect m_rect;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blend = BlendFunc::PREMULTIPLIED;
    Filter m_filter = Filter::Bilinear;
};

// A layer filled with one colour (straight RGBA).
class ColorLayer : public Node {
public:
    static std::shared_ptr<ColorLayer> create(Color4B color);
    static std::shared_ptr<ColorLayer> create(Color4B color, float width, float height);
    ColorLayer();
    const char* typeName() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;
};

} // namespace eng
