// schoolday in the browser: the page passes its parameters as arguments.
#include "engine/core/Log.hpp"
#include "engine/host/Host.hpp"
#include "game/shell/Game_Application.hpp"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    eng::HostOptions options;
    bool automation = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--automation") {
            automation = true;
        } else if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            unsigned long v = std::strtoul(argv[++i], &end, 10);
            if (end && !*end && argv[i][0] >= '0' && argv[i][0] <= '9' && v <= 0xffffffffUL)
                options.seed = uint32_t(v);
            else
                eng::logWarning("the page's seed is not a whole number; ignored");
        }
    }
    // The page mounts the browser's database at /data and the pack at /assets.
    options.dataDir = "/data";
    options.defaultAssetDir = "/assets";
    if (!eng::setUpServices(options, automation)) return 1;
    // The page calls the game back for as long as it is open.
    auto* app = new Game_Application();
    return eng::startWebHost(*app, options, automation) ? 0 : 1;
}
