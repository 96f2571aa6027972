/*
 * Keeps one process-wide service, built on first use, whose default answer to an advertising call
 * is to remember its text in a bounded list and log it. Installing a service destroys the previous
 * one, so a reference obtained from get must not be kept across install.
 */
#include "game/common/AdService.hpp"

#include "engine/core/Log.hpp"

namespace {

std::unique_ptr<AdService>& installed() {
    static std::unique_ptr<AdService> s;
    return s;
}

// A window session never drains the record; keep it small.
constexpr size_t kMaxRecorded = 256;

} // namespace

AdService& AdService::get() {
    auto& s = installed();
    if (!s) s = std::make_unique<AdService>();
    return *s;
}

void AdService::install(std::unique_ptr<AdService> service) {
    installed() = std::move(service);
}

void AdService::setPackageName(const std::string& name) {
    record("setPackageName " + name);
}
void AdService::setUpNetworks() {
    record("setUpNetworks");
}
void AdService::requestAdOrder() {
    record("requestAdOrder");
}
void AdService::showFullAd() {
    record("showFullAd");
}

std::vector<std::string> AdService::takeCalls() {
    std::vector<std::string> out;
    out.swap(m_calls);
    return out;
}

void AdService::record(const std::string& call) {
    // At 256 entries the oldest 128 are dropped, so 129 remain after the push, still in order.
    if (m_calls.size() >= kMaxRecorded) m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxRecorded / 2);
    m_calls.push_back(call);
    eng::logInfo("advertising: " + call + " (no provider)");
}
