/*
 * Forwards static calls to three places: the settings store, the platform application and the
 * installed advertising service. It keeps no state of its own; phase progress is an ordinary
 * integer setting reached through the same wrappers as the others. Platform requests go out as a
 * named call, with a path added for sharing, and the end of a share comes back through a shared
 * flag.
 */
#include "game/common/CommanBridge.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "game/common/AdService.hpp"
#include "game/common/Globals.hpp"

// The maker's page in the store; the platform opens it in the browser.
const char* const CommanBridge::kStorePageAddress =
    "https://play.google.com/store/apps/developer?id=School+Day";

namespace {

// Settings::flush logs its own failure; the value stays in memory either way.
eng::Settings& store() {
    return eng::Settings::get();
}

} // namespace

void CommanBridge::SetBoolUserDefault(const std::string& key, bool value) {
    // The value must be set before the flush, or the flush would write out the old one.
    store().setBool(key, value);
    store().flush();
}

void CommanBridge::SetIntUserDefault(const std::string& key, int value) {
    store().setInt(key, value);
    store().flush();
}

void CommanBridge::SetFloatUserDefault(const std::string& key, float value) {
    store().setFloat(key, value);
    store().flush();
}

void CommanBridge::SetStringUserDefault(const std::string& key, const std::string& value) {
    store().setString(key, value);
    store().flush();
}

bool CommanBridge::GetBoolUserDefault(const std::string& key) {
    return store().getBool(key, false);
}
int CommanBridge::GetIntUserDefault(const std::string& key) {
    return store().getInt(key, 0);
}
float CommanBridge::GetFloatUserDefault(const std::string& key) {
    return store().getFloat(key, 0.f);
}
std::string CommanBridge::GetStringUserDefault(const std::string& key) {
    return store().getString(key, "");
}

std::string CommanBridge::progressKey(int n) {
    // The number is not padded or range-checked: 3 gives "Which_Phase_Done_3".
    return "Which_Phase_Done_" + std::to_string(n);
}
int CommanBridge::GetPhaseProgress(int n) {
    // A phase that was never stored reads 0, which is how a phase not yet open appears.
    return GetIntUserDefault(progressKey(n));
}
void CommanBridge::SetPhaseProgress(int n, int value) {
    SetIntUserDefault(progressKey(n), value);
}

void CommanBridge::showExitDialog() {
    eng::Platform::get().call("showExitPop");
}
void CommanBridge::showLoadingBar() {
    eng::Platform::get().call("showLoadingBar");
}
void CommanBridge::openShareSheet(const std::string& path) {
    eng::Platform::get().call("sharePhoto", path);
}
void CommanBridge::shareDone() {
    // openShareSheet does not touch this flag; here it is only lowered, so a repeated report
    // changes nothing.
    isShareRunning = false;
}
void CommanBridge::Remove_ReviewPopUP() {
    eng::Platform::get().call("Remove_ReviewPopUP");
}
void CommanBridge::openStorePage() {
    eng::openAddress(kStorePageAddress);
}

void CommanBridge::setPackageName() {
    // Goes through get on each call, so a service installed later receives the calls that follow.
    AdService::get().setPackageName("org.schoolday.game");
}
void CommanBridge::setUpAdNetworks() {
    AdService::get().setUpNetworks();
}
void CommanBridge::requestAdOrder() {
    AdService::get().requestAdOrder();
}
void CommanBridge::showFullAd() {
    AdService::get().showFullAd();
}
