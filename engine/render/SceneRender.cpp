#include "engine/render/SceneRender.hpp"

#include "engine/core/Director.hpp"
#include "engine/render/Renderer.hpp"

#include <cmath>

namespace eng {

void drawScene(Director& director, Renderer& renderer, Size pixels) {
    renderer.clear(Color4B::BLACK);
    if (!(pixels.width >= 1.f && pixels.height >= 1.f)) return;
    // First half of a fade: the outgoing scene going under the colour; second
    // half: the incoming one coming out of it.
    Scene* shown = director.getRunningScene();
    if (director.isInTransition() && director.fadeProgress() < 0.5f && director.fadingOutScene())
        shown = director.fadingOutScene();
    if (shown) shown->visit(renderer, director.designToPixels(pixels), DrawState{});
    if (director.isInTransition()) {
        const long a = std::lround(clampf(director.fadeCoverage(), 0.f, 1.f) * 255.f);
        if (a > 0)
            renderer.fillRect(Rect(0, 0, pixels.width, pixels.height), Affine::identity(),
                              Color4B(director.fadeColor(), uint8_t(a)), QuadStyle{});
    }
}

void drawScene(Director& director, Image& target) {
    Renderer renderer(target);
    drawScene(director, renderer, Size(float(target.width()), float(target.height())));
}

} // namespace eng
