#pragma once
// Platform calls in a browser page: the photo offered through the share sheet
// where the browser has one, else as a download; addresses in a new tab; no
// exit confirmation (a page is left by the browser, not by the game).
#include "engine/platform/Platform.hpp"

namespace eng {

class WebPlatform : public Platform {
public:
    // A browser tab reaches the world: shares and links pass the grown-ups' check.
    bool reachesOutside() const override { return true; }
    // The page's share sheet or download finished (called by the page).
    void shareEnded() { postShareEnded(); }

protected:
    void perform(const std::string& name, const std::string& arg) override;
};

} // namespace eng
