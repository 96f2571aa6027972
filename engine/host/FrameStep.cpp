#include "engine/host/FrameStep.hpp"

#include "engine/core/Director.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng {

namespace {

// Once a scene change is over, the pictures only the old scene used go (but
// for a spare few recently shown), so memory stays flat over a day instead of
// holding every scene's pictures.
void dropPicturesOfScenesGone(Director& d) {
    static const Scene* lastRunning = nullptr;
    static size_t lastDepth = 0;
    const Scene* running = d.getRunningScene();
    const size_t depth = d.getSceneStack().size();
    if (d.isInTransition() || (running == lastRunning && depth == lastDepth)) return;
    lastRunning = running;
    lastDepth = depth;
    TextureCache& cache = TextureCache::shared();
    cache.removeUnusedTextures(cache.spareBytes());
}

} // namespace

const std::vector<PixelBox>& stepFrame(float dt, Screen* screen) {
    static const std::vector<PixelBox> kNothing;
    Platform::get().runPending();
    Director& d = Director::get();
    if (d.isAnimating()) d.mainLoop(dt);
    dropPicturesOfScenesGone(d);
    return screen ? screen->update(d) : kNothing;
}

} // namespace eng
