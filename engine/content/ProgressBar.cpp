/*
 * Draws a sprite cropped to a percentage and supplies the actions that animate that percentage.
 * The bar does not add the sprite as a child: draw() reads its texture, crop, flips, colour and
 * blend each time and issues a single quad itself. progressTo and progressFromTo both build a
 * ProgressAction, which looks up its bar when it starts and feeds setPercentage as it runs.
 */
#include "engine/content/ProgressBar.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace eng {

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<ProgressBar> ProgressBar::create(const std::shared_ptr<Sprite>& sprite) {
    auto bar = std::make_shared<ProgressBar>();
    bar->m_sprite = sprite;
    // The size is copied once, here. If the sprite later changes size, draw() stretches the
    // picture to this one.
    if (sprite) bar->setContentSize(sprite->getContentSize());
    return bar;
}

void ProgressBar::setPercentage(float p) {
    m_percentage = clampf(p, 0.f, 100.f);
}

void ProgressBar::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    if (!m_sprite || m_percentage <= 0.f) return;
    Texture::Ptr tex = m_sprite->getTexture();
    const Rect src = m_sprite->getTextureRect();
    const Size size = m_sprite->getContentSize();
    if (!tex || src.size.width <= 0.f || src.size.height <= 0.f || size.width <= 0.f || size.height <= 0.f)
        return;

    // Along each axis the shown part is (1 - rate) + rate × fraction of the
    // whole, centred on the midpoint and pushed back inside the picture.
    const float f = m_percentage / 100.f;
    float lo[2], hi[2];
    const float mid[2] = {clampf(m_midpoint.x, 0.f, 1.f), clampf(m_midpoint.y, 0.f, 1.f)};
    const float rate[2] = {clampf(m_rate.x, 0.f, 1.f), clampf(m_rate.y, 0.f, 1.f)};
    for (int i = 0; i < 2; ++i) {
        // With midpoint (0, 0.5), rate (1, 0) and 25 %, x gets half = 0.125, so -0.125..0.125 is
        // pushed to 0..0.25. On y the rate is 0, half stays 0.5 and the full height shows.
        float half = ((1.f - rate[i]) + rate[i] * f) * 0.5f;
        lo[i] = mid[i] - half;
        hi[i] = mid[i] + half;
        if (lo[i] < 0.f) hi[i] -= lo[i], lo[i] = 0.f;
        if (hi[i] > 1.f) lo[i] -= hi[i] - 1.f, hi[i] = 1.f;
        // The shift above can leave lo a rounding error below zero.
        lo[i] = std::max(lo[i], 0.f);
    }
    if (hi[0] <= lo[0] || hi[1] <= lo[1]) return;

    // The shown part in texture pixels (top-left origin, so y runs the other
    // way), honouring a flipped sprite.
    float u0 = lo[0], u1 = hi[0];
    // The left quarter of a mirrored picture lies at the right of the texture: 0..0.25 becomes
    // 0.75..1.
    if (m_sprite->isFlippedX()) u0 = 1.f - hi[0], u1 = 1.f - lo[0];
    float v0 = 1.f - hi[1], v1 = 1.f - lo[1];
    if (m_sprite->isFlippedY()) v0 = lo[1], v1 = hi[1];
    const Rect part(src.origin.x + u0 * src.size.width, src.origin.y + v0 * src.size.height,
                    (u1 - u0) * src.size.width, (v1 - v0) * src.size.height);

    // Local quad (0, 0)-(part.w, part.h) -> the part's place in the bar.
    const float sx = size.width / src.size.width, sy = size.height / src.size.height;
    Affine place = Affine::translation(lo[0] * size.width, lo[1] * size.height) * Affine::scaling(sx, sy);
    // Maps x to width - x, so the part mirrors inside its own box and stays in place.
    if (m_sprite->isFlippedX())
        place = place * Affine::translation(part.size.width, 0.f) * Affine::scaling(-1.f, 1.f);
    if (m_sprite->isFlippedY())
        place = place * Affine::translation(0.f, part.size.height) * Affine::scaling(1.f, -1.f);
    // The bar's own size may differ from the sprite's (a texture changed later).
    const Size bar = getContentSize();
    // Multiplied on the left so that it applies last, to coordinates already in sprite units.
    if (bar.width > 0.f && bar.height > 0.f && (bar.width != size.width || bar.height != size.height))
        place = Affine::scaling(bar.width / size.width, bar.height / size.height) * place;

    QuadStyle style;
    const Color3B a = getColor(), b = m_sprite->getColor();
    // The products are computed as int before dividing, so they do not wrap at 8 bits: 200 * 128 /
    // 255 gives 100.
    style.tint = {uint8_t(a.r * b.r / 255 * state.color.r / 255),
                  uint8_t(a.g * b.g / 255 * state.color.g / 255),
                  uint8_t(a.b * b.b / 255 * state.color.b / 255)};
    style.opacity = state.opacity * (getOpacity() / 255.f) * (m_sprite->getOpacity() / 255.f);
    style.blend = m_sprite->getBlendFunc();
    renderer.drawTexture(*tex, part, toTarget * place, style);
}

namespace {

class ProgressAction : public IntervalAction {
public:
    ProgressAction(float d, bool fromCurrent, float from, float to)
        : IntervalAction(d), m_fromCurrent(fromCurrent), m_from(from), m_to(to) {}

    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        m_bar = dynamic_cast<ProgressBar*>(target);
        // The action still runs its full duration on such a node, but update() has no effect.
        if (!m_bar) logOnce(LogKind::Warning, "a progress action ran on a node that is not a progress bar");
        // Read at start, not at construction, so a progressTo later in a sequence continues from
        // what the earlier steps left.
        m_start = m_fromCurrent && m_bar ? m_bar->getPercentage() : m_from;
    }
    void update(float t) override {
        if (m_bar) m_bar->setPercentage(m_start + (m_to - m_start) * t);
    }
    void stop() override {
        m_bar = nullptr;
        IntervalAction::stop();
    }
    // Copies the parameters only; the clone finds its own bar and start value when it runs.
    Ptr clone() const override {
        return std::make_shared<ProgressAction>(m_duration, m_fromCurrent, m_from, m_to);
    }

private:
    bool m_fromCurrent;
    float m_from, m_to, m_start = 0.f;
    ProgressBar* m_bar = nullptr;
};

} // namespace

namespace act {
IntervalPtr progressTo(float d, float to) {
    return std::make_shared<ProgressAction>(d, true, 0.f, to);
}
IntervalPtr progressFromTo(float d, float from, float to) {
    return std::make_shared<ProgressAction>(d, false, from, to);
}
} // namespace act

} // namespace eng
