// The pictures decoded ahead for a phase are the ones it opens with: every
// picture only one phase asks for while it is being built carries one of that
// phase's prefixes, so a renamed or new picture cannot silently fall back to
// decoding in the frame of the tap.
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/common/Navigate.hpp"
#include "support/game/GameHarness.hpp"

#include <map>
#include <set>

namespace {

class ScenePictures : public sdtest::GameHarness {};

TEST_F(ScenePictures, EachPhasesOwnPicturesCarryItsPrefixes) {
    prepareGame();
    eng::Files& files = eng::Files::get();
    std::map<int, std::set<std::string>> asked;
    std::map<std::string, int> phasesAsking;
    for (int n = 1; n <= kPhaseCount; ++n) {
        eng::TextureCache::shared().removeAllTextures(); // every picture is asked for afresh
        files.clearRequests();
        files.setRecordRequests(true);
        ASSERT_NE(createPhaseScene(n), nullptr) << "phase " << n;
        files.setRecordRequests(false);
        for (const std::string& name : files.requests())
            if (name.ends_with(".png") && asked[n].insert(name).second) ++phasesAsking[name];
    }
    for (int n = 1; n <= kPhaseCount; ++n) {
        const std::vector<std::string> prefixes = phasePicturePrefixes(n);
        size_t own = 0, covered = 0;
        for (const std::string& name : asked[n]) {
            bool hit = false;
            for (const std::string& p : prefixes) hit = hit || name.starts_with(p);
            if (hit) ++covered;
            if (phasesAsking[name] > 1) continue; // shared: cached by the time the child gets here
            ++own;
            EXPECT_TRUE(hit) << "phase " << n << " opens with \"" << name
                             << "\", which no prefix of it names";
        }
        EXPECT_GT(own, 0u) << "phase " << n;
        EXPECT_GT(covered, 0u) << "no prefix of phase " << n << " names a picture it opens with";
    }
}

} // namespace
