/*
 * Carries out the game's named platform requests inside a browser page. perform() picks the action
 * by name, and the photo and address branches pass C strings to JavaScript functions. A photo's
 * end comes back from the page through sd_web_share_ended(), which hands it to the current
 * platform object; a photo that cannot be read is ended in perform() itself.
 */
#ifdef __EMSCRIPTEN__

#include "engine/platform/WebPlatform.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <emscripten.h>

namespace eng {

namespace {

// clang-format off
EM_JS(void, sd_web_share_photo, (const char* bytes, int size, const char* name), {
    const data = HEAPU8.slice(bytes, bytes + size);
    const fileName = UTF8ToString(name);
    const done = () => Module._sd_web_share_ended();
    const blob = new Blob([data], {type: 'image/png'});
    const download = () => {
        const a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = fileName;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 10000);
        done();
    };
    let file = null;
    try { file = new File([blob], fileName, {type: 'image/png'}); } catch (e) {}
    if (file && navigator.canShare && navigator.canShare({files: [file]})) {
        // A cancelled share is not a failure; anything else falls back to the download.
        navigator.share({files: [file]}).then(done, (e) => e && e.name === 'AbortError' ? done() : download());
    } else {
        download();
    }
});

EM_JS(void, sd_web_open_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});
// clang-format on

std::string baseName(const std::string& path) {
    // "shots/a.png" gives "a.png"; a path without a slash is returned whole.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void WebPlatform::perform(const std::string& name, const std::string& arg) {
    if (name == "sharePhoto") {
        std::string bytes;
        if (!Files::readFile(arg, bytes) || bytes.empty()) {
            logError("cannot share photo \"" + arg + "\": no such file");
            // The game waits for this whatever happened, or its photo button stays locked.
            postShareEnded();
            return;
        }
        // The page copies the bytes and the name before this returns, so the local strings may go
        // while a share sheet is still open. On the direct download path the end is reported
        // before this call returns.
        sd_web_share_photo(bytes.data(), int(bytes.size()), ("school-day-" + baseName(arg)).c_str());
    } else if (name == "openAddress") {
        if (isOpenableAddress(arg)) sd_web_open_tab(arg.c_str());
    } else if (name == "showExitPop") {
        logInfo("platform call: showExitPop (a browser page is closed by the browser)");
    } else {
        logInfo("platform call: " + (arg.empty() ? name : name + " " + arg));
    }
}

} // namespace eng

// C linkage keeps the plain name the page calls, and KEEPALIVE stops the linker from dropping a
// function called from JavaScript.
extern "C" EMSCRIPTEN_KEEPALIVE void sd_web_share_ended() {
    if (auto* web = dynamic_cast<eng::WebPlatform*>(&eng::Platform::get())) web->shareEnded();
}

#endif
