// Director::render lives with the rasterizer so that eng_core never links it.
#include "engine/core/Director.hpp"
#include "engine/render/Renderer.hpp"

#include <cmath>

namespace eng {

void Director::render(Image& target) {
    Renderer renderer(target);
    renderer.clear(Color4B::BLACK);
    if (target.empty()) return;
    const Size pixels(float(target.width()), float(target.height()));
    // First half of a fade: the outgoing scene going under the colour; second
    // half: the incoming one coming out of it.
    Scene* shown = getRunningScene();
    if (isInTransition() && fadeProgress() < 0.5f && fadingOutScene()) shown = fadingOutScene();
    if (shown) shown->visit(renderer, designToPixels(pixels), DrawState{});
    if (isInTransition()) {
        const long a = std::lround(clampf(fadeCoverage(), 0.f, 1.f) * 255.f);
        if (a > 0)
            renderer.fillRect(Rect(0, 0, pixels.width, pixels.height), Affine::identity(),
                              Color4B(fadeColor(), uint8_t(a)), QuadStyle{});
    }
}

} // namespace eng
