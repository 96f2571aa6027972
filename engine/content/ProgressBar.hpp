#pragma once
// A bar-type progress display over a sprite: shows the part of the sprite
// between the midpoint and the percentage along the change rate.
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"

namespace eng {

class ProgressBar : public Node {
public:
    static std::shared_ptr<ProgressBar> create(const std::shared_ptr<Sprite>& sprite);
    ProgressBar();
    const char* typeName() const override { return "ProgressBar"; }
    std::string textureName() const override { return m_sprite ? m_sprite->textureName() : std::string(); }

    // (0, 0.5) with rate (1, 0): fills from the left.
    void setMidpoint(Vec2 m) { m_midpoint = m; }
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 r) { m_rate = r; }
    Vec2 getBarChangeRate() const { return m_rate; }
    void setPercentage(float p); // 0..100
    float getPercentage() const { return m_percentage; }
    Sprite* getSprite() const { return m_sprite.get(); }

    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;

private:
    std::shared_ptr<Sprite> m_sprite;
    Vec2 m_midpoint{0.f, 0.5f};
    Vec2 m_rate{1.f, 0.f};
    float m_percentage = 0.f;
};

namespace act {
// Runs on a ProgressBar: from its current percentage (or `from`) to `to`.
IntervalPtr progressTo(float d, float to);
IntervalPtr progressFromTo(float d, float from, float to);
} // namespace act

} // namespace eng
