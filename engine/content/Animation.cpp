/*
 * Swaps a sprite's texture through a list of image files as an interval action runs. The factory
 * functions copy the definition, reversed if asked, into the action. Starting it notes the
 * sprite's current picture and loads the frames, each update turns progress 0..1 into a frame
 * index, and the end or a stop can put the noted picture back. On a node that is not a sprite the
 * action still runs but changes nothing.
 */
#include "engine/content/Animation.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/TextureCache.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

class FrameAnimation : public IntervalAction {
public:
    // Zero loops count as one both in the duration and in m_def, so update spreads the same number
    // of frames over the time: 4 frames at 0.1 s with 2 loops last 0.8 s.
    explicit FrameAnimation(const FrameAnimationDef& def)
        : IntervalAction(float(def.frames.size()) * std::max(0.f, def.delayPerUnit) *
                         float(std::max(1u, def.loops))),
          m_def(def) {
        m_def.loops = std::max(1u, m_def.loops);
    }

    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        m_sprite = dynamic_cast<Sprite*>(target);
        m_shown = -1;
        m_restored = false;
        if (!m_sprite) {
            logOnce(LogKind::Warning, "a frame animation ran on a node that is not a sprite");
            return;
        }
        m_originalTexture = m_sprite->getTexture();
        m_originalName = m_sprite->textureName();
        m_originalRect = m_sprite->getTextureRect();
        // Load every frame once up front; a missing one is logged by the cache
        // and skipped (the sprite keeps the frame before it).
        m_textures.clear();
        TextureCache& cache = TextureCache::shared();
        for (const auto& f : m_def.frames) m_textures.push_back(cache.addImage(f));
    }

    void update(float t) override {
        if (!m_sprite || m_def.frames.empty()) return;
        const size_t n = m_def.frames.size();
        // Progress covers all loops together: 3 frames with 2 loops give 6 steps, so t = 0.7 lands
        // on step 4, and 4 % 3 shows frame 1 of the second loop.
        const size_t total = n * m_def.loops;
        // The small bias keeps a frame boundary that float time reaches a hair
        // early from showing the previous frame one tick too long.
        size_t k = t >= 1.f ? total - 1 : std::min(total - 1, size_t(std::floor(t * float(total) + 1e-3f)));
        int index = int(k % n);
        if (index != m_shown) {
            m_shown = index;
            if (m_textures[size_t(index)]) m_sprite->setTexture(m_def.frames[size_t(index)]);
        }
        if (t >= 1.f && m_def.restoreOriginalFrame) restore();
    }

    void stop() override {
        if (m_def.restoreOriginalFrame) restore();
        m_sprite = nullptr;
        IntervalAction::stop();
    }

    Ptr clone() const override { return std::make_shared<FrameAnimation>(m_def); }

private:
    // Both update at t = 1 and stop can get here; m_restored lets only the first call of a run
    // act. The name is used only while the cache still holds the same texture under it.
    void restore() {
        if (!m_sprite || m_restored) return;
        m_restored = true;
        if (!m_originalName.empty() && TextureCache::shared().get(m_originalName) == m_originalTexture)
            m_sprite->setTexture(m_originalName);
        else if (m_originalTexture)
            m_sprite->setTexture(m_originalTexture);
        m_sprite->setTextureRect(m_originalRect);
        m_shown = -1;
    }

    FrameAnimationDef m_def;
    Sprite* m_sprite = nullptr;
    std::vector<Texture::Ptr> m_textures;
    Texture::Ptr m_originalTexture;
    std::string m_originalName;
    Rect m_originalRect;
    int m_shown = -1;
    bool m_restored = false;
};

} // namespace

namespace act {

IntervalPtr animate(const FrameAnimationDef& def) {
    return std::make_shared<FrameAnimation>(def);
}

IntervalPtr animateReverse(const FrameAnimationDef& def) {
    FrameAnimationDef rev = def;
    std::reverse(rev.frames.begin(), rev.frames.end());
    return std::make_shared<FrameAnimation>(rev);
}

} // namespace act

} // namespace eng
