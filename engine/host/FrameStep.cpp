#include "engine/host/FrameStep.hpp"

#include "engine/core/Director.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/TextureCache.hpp"

#include <algorithm>
#include <cmath>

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

double stillFor() {
    if (!Director::exists()) return 0.0;
    Director& d = Director::get();
    if (!d.isAnimating() || Platform::get().hasPending()) return 0.0;
    return d.stillFor();
}

const std::vector<PixelBox>& stepAfterRest(double elapsed, double rested, float frame, Screen* screen) {
    double dt = std::isfinite(elapsed) && elapsed > 0.0 ? elapsed : 0.0;
    if (!(rested > 0.0)) {
        dt = std::min(dt, double(kMaxStep));
    } else if (std::isfinite(rested)) {
        dt = std::min(dt, rested + double(kMaxStep));
    }
    Director& d = Director::get();
    const double own = std::max(0.0, double(frame));
    if (d.isAnimating() && d.hasQueuedInput() && dt > own) {
        d.passStillTime(float(dt - own));
        dt = own;
    }
    return stepFrame(float(dt), screen);
}

} // namespace eng
