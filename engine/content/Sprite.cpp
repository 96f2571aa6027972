/*
 * Draws textured quads and single-colour rectangles as nodes. setTexture sets the texture, its
 * name, the crop rectangle and the content size together; setTextureRect then changes only crop
 * and size, so it has to come after the texture. Both draw methods combine the node's own opacity
 * and colour with those handed down in DrawState and pass one shape to the renderer.
 */
#include "engine/content/Sprite.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng {

namespace {

// Size of a ColorLayer created while no director exists.
constexpr Size kDesignFrame{1136.f, 640.f};

Texture::Ptr loadTexture(const std::string& fileName) {
    if (Director::exists()) return TextureCache::shared().addImage(fileName);
    // No director (tools, early start-up): read the file directly, uncached.
    const std::string path = Files::get().fullPath(fileName);
    if (path.empty()) {
        logMissingAsset(fileName);
        return nullptr;
    }
    Image img = Image::loadFile(path);
    return img.empty() ? nullptr : Texture::fromImage(std::move(img), fileName);
}

uint8_t mulColor(uint8_t a, uint8_t b) {
    // Adding 127 rounds to the nearest value: 200 by 200 gives 157, where plain division gives
    // 156. Multiplying by 255 leaves the other value unchanged.
    return uint8_t((unsigned(a) * b + 127) / 255);
}

Color3B mulColor(Color3B a, Color3B b) {
    return {mulColor(a.r, b.r), mulColor(a.g, b.g), mulColor(a.b, b.b)};
}

} // namespace

// --- Sprite ------------------------------------------------------------------

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = makeNode<Sprite>();
    // A failed load still returns a sprite, just without a texture.
    if (Texture::Ptr tex = loadTexture(fileName)) sprite->setTexture(tex);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(Texture::Ptr texture) {
    auto sprite = makeNode<Sprite>();
    sprite->setTexture(std::move(texture));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(Texture::Ptr texture, const Rect& rect) {
    auto sprite = makeNode<Sprite>();
    sprite->setTexture(std::move(texture));
    // Comes after setTexture, which resets the crop to the whole picture. Without a texture the
    // crop is skipped and the size stays 0 x 0.
    if (sprite->m_texture) sprite->setTextureRect(rect);
    return sprite;
}

void Sprite::setTexture(const std::string& fileName) {
    // A picture that cannot be had leaves the sprite as it was (the cache has
    // already logged the file and why).
    if (Texture::Ptr tex = loadTexture(fileName)) setTexture(tex);
}

void Sprite::setTexture(Texture::Ptr texture) {
    // The parameter is empty after this move, so the lines below have to read m_texture.
    m_texture = std::move(texture);
    m_fileName = m_texture ? m_texture->name() : std::string();
    m_rect = m_texture ? Rect(Vec2(), m_texture->size()) : Rect();
    setContentSize(m_rect.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    // Written as !(x > 0) so that NaN is rejected along with zero and negative sizes.
    if (!m_texture || !(m_rect.size.width > 0.f) || !(m_rect.size.height > 0.f)) return;
    QuadStyle style;
    style.opacity = state.opacity * (float(getOpacity()) / 255.f);
    // Only in these two modes is a quad of zero opacity known to leave the target unchanged, so
    // other modes still draw.
    if (style.opacity <= 0.f && (m_blend == BlendFunc::PREMULTIPLIED || m_blend == BlendFunc::ADDITIVE))
        return;
    style.tint = mulColor(getColor(), state.color);
    style.blend = m_blend;
    style.filter = m_filter;
    // The flip maps x to w - x: in a picture 40 wide, 10 goes to 30.
    const float w = m_rect.size.width, h = m_rect.size.height;
    // Flips mirror the picture inside its own box.
    const Affine flip{m_flipX ? -1.f : 1.f, 0.f, 0.f, m_flipY ? -1.f : 1.f, m_flipX ? w : 0.f,
                      m_flipY ? h : 0.f};
    renderer.drawTexture(*m_texture, m_rect, toTarget * flip, style);
}

// --- ColorLayer --------------------------------------------------------------

ColorLayer::ColorLayer() {
    setAnchorPoint({0.f, 0.f});
    // Read once at construction; a later change of window size does not resize the layer.
    setContentSize(Director::exists() ? Director::get().getWinSize() : kDesignFrame);
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B color) {
    auto layer = makeNode<ColorLayer>();
    layer->setColor({color.r, color.g, color.b});
    // Alpha is stored as the node's opacity, so fade actions work on the layer.
    layer->setOpacity(color.a);
    return layer;
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    auto layer = create(color);
    layer->setContentSize({width, height});
    return layer;
}

void ColorLayer::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    const Size size = getContentSize();
    QuadStyle style;
    style.opacity = state.opacity * (float(getOpacity()) / 255.f);
    if (!(style.opacity > 0.f)) return;
    // The layer's own colour goes into fillRect below; including it here too would apply it twice.
    style.tint = state.color;
    renderer.fillRect(Rect(Vec2(), size), toTarget, Color4B(getColor(), 255), style);
}

} // namespace eng
