/*
 * Defines the shared globals and derives the design-space conversion from them. The conversions
 * read screenSize afresh on each call and cache nothing, so positions computed before it changes
 * are not updated.
 */
#include "game/common/Globals.hpp"

#include "engine/content/Sprite.hpp"

// Zero means not measured yet; designSize tests for it.
eng::Size screenSize{0.f, 0.f};
eng::Size CurscreenSize{0.f, 0.f};
eng::Size deviceResolutionSize{1136.f, 640.f};
float designResolutionScale = 0.f;
float deviceResolutionScale = 0.f;
eng::Size ViewResolutionSize{1136.f, 640.f};

bool isMusicOn = true;
bool isSoundOn = true;
int Which_Phase = 1;
int Which_Hidden = 5;
bool isReviewRunning = false;
bool isPoppupOpen = false;
bool isShareRunning = false;

int Exp_Complated[10] = {};
int check_Item[10] = {};

std::weak_ptr<helper_class> help_main_2;
std::weak_ptr<helper_class> help_Exp_1;
std::weak_ptr<helper_class> help_Exp_2;
std::weak_ptr<helper_class> help_Exp_3;

// Before launch has measured the window, it is the landscape design size itself.
eng::Size designSize() {
    if (screenSize.width > 0.f && screenSize.height > 0.f) return screenSize;
    return {1136.f, 640.f};
}

eng::Size designBase() {
    const eng::Size s = designSize();
    // A square size counts as landscape, because the height must be strictly greater.
    return s.height > s.width ? eng::Size{640.f, 1136.f} : eng::Size{1136.f, 640.f};
}

float designRatioX() {
    return designSize().width / designBase().width;
}
float designRatioY() {
    return designSize().height / designBase().height;
}
float designScale() {
    // With a screenSize of 1136 x 768 the ratios are 1 and 1.2, so the scale is 1.1, while design
    // point (100, 100) lands at (100, 120).
    return (designRatioX() + designRatioY()) * 0.5f;
}

eng::Vec2 designPoint(float x, float y) {
    return {designRatioX() * x, designRatioY() * y};
}

eng::Vec2 bannerPosition() {
    // With a view width of 1420 and a design width of 1136, x is 568 * 1420 / 1136 = 710, half the
    // view width.
    return {568.f * ViewResolutionSize.width / designSize().width, 0.f};
}

std::shared_ptr<eng::Sprite> addBannerPlaceholder(eng::Node& parent) {
    auto banner = eng::Sprite::create("Ad_Size.png");
    banner->setAnchorPoint({0.5f, 1.f});
    banner->setPosition(bannerPosition());
    parent.addChild(banner, 10000);
    return banner;
}

void resetGlobals() {
    screenSize = {0.f, 0.f};
    CurscreenSize = {0.f, 0.f};
    deviceResolutionSize = {1136.f, 640.f};
    designResolutionScale = 0.f;
    deviceResolutionScale = 0.f;
    ViewResolutionSize = {1136.f, 640.f};
    isMusicOn = true;
    isSoundOn = true;
    Which_Phase = 1;
    Which_Hidden = 5;
    isReviewRunning = false;
    isPoppupOpen = false;
    isShareRunning = false;
    for (int& e : Exp_Complated) e = 0;
    for (int& e : check_Item) e = 0;
    // These are weak, so resetting them only forgets the layers and destroys none.
    help_main_2.reset();
    help_Exp_1.reset();
    help_Exp_2.reset();
    help_Exp_3.reset();
}
