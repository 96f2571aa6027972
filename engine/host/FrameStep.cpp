#include "engine/host/FrameStep.hpp"

#include "engine/core/Director.hpp"
#include "engine/platform/Platform.hpp"

namespace eng {

const std::vector<PixelBox>& stepFrame(float dt, Screen* screen) {
    static const std::vector<PixelBox> kNothing;
    Platform::get().runPending();
    Director& d = Director::get();
    if (d.isAnimating()) d.mainLoop(dt);
    return screen ? screen->update(d) : kNothing;
}

} // namespace eng
