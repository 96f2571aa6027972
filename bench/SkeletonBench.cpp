// Character figures: loading the seven skeletons of the default pack from
// cold (files read, json parsed, page images decoded), and one frame of four
// pupils idling (pose update and drawing into the full frame).
#include "Bench.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The director (for the texture cache) and the default pack on the search path.
struct PackRig {
    PackRig() {
        saved = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({SD_ASSET_BUILD_DIR});
        eng::Director::create({1136, 640}, {1136, 640});
    }
    ~PackRig() {
        eng::Director::destroy();
        eng::Files::get().setSearchPaths(saved);
    }
    std::vector<std::string> saved;
};

bool packHasCharacters(const char* figure) {
    for (const char* name : kCharacterSkeletons)
        for (const char* ext : {".json", ".atlas"})
            if (!eng::Files::isFile(std::string(SD_ASSET_BUILD_DIR) + "/" + name + ext)) {
                std::fprintf(stderr, "%s: the default pack has no %s%s\n", figure, name, ext);
                return false;
            }
    return true;
}

double loadSeven() {
    if (!packHasCharacters("skeleton.load7.ms")) return -1.0;
    PackRig rig;
    bool complete = true;
    double ms = bench::medianMs(
        [&] {
            eng::TextureCache::shared().removeAllTextures(); // decode the pages every time
            for (const char* name : kCharacterSkeletons) {
                std::string n(name);
                complete = eng::loadSkeletonData(n + ".json", n + ".atlas") != nullptr && complete;
            }
        },
        15, 2);
    if (!complete)
        std::fprintf(stderr, "skeleton.load7.ms: a character skeleton of the default pack failed to load\n");
    return complete ? ms : -1.0;
}

double fourPupils() {
    if (!packHasCharacters("skeleton.pupils4.ms")) return -1.0;
    PackRig rig;
    fillSkeletonCache();
    std::vector<std::shared_ptr<eng::SkeletonNode>> pupils;
    for (int k = 1; k <= 4; ++k) {
        auto p = makePupil(k);
        if (!p->data()) {
            std::fprintf(stderr, "skeleton.pupils4.ms: the default pack lacks pupil %d\n", k);
            return -1.0;
        }
        // Where the classroom phases stand them.
        p->setPosition(230.f + 225.f * float(k - 1), 120.f);
        p->setScale(0.7f);
        applyBaseLook(p.get(), k);
        p->setAnimation(1, "Idle", true);
        pupils.push_back(p);
    }
    eng::Image frame(1136, 640, eng::Color4B::WHITE);
    eng::Renderer renderer(frame);
    const eng::Affine designToPixels{1, 0, 0, -1, 0, 640};
    return bench::medianMs(
        [&] {
            for (auto& p : pupils) p->update(1.f / 60.f);
            for (auto& p : pupils) p->visit(renderer, designToPixels, eng::DrawState{});
        },
        200, 10);
}

const bench::Registrar loadFigure("skeleton.load7.ms", loadSeven, 40);
const bench::Registrar pupilsFigure("skeleton.pupils4.ms", fourPupils, 41);

} // namespace
