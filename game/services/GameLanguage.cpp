#include "game/services/GameLanguage.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Language.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/common/CommanBridge.hpp"

std::string startGameLanguage() {
    eng::Language& language = eng::Language::get();
    if (!language.requested().empty()) return switchGameLanguage(language.requested());
    // Only a choice made on purpose is stored: a family that changes the
    // system's language later gets the new one.
    std::string stored = CommanBridge::GetStringUserDefault(kLanguageKey);
    if (!stored.empty()) return language.use(stored);
    const std::string& system = language.systemLocale();
    std::string code = eng::Language::normalise(system);
    if (code.empty()) return language.use("en");
    return language.use(code);
}

std::string switchGameLanguage(const std::string& code) {
    eng::Language& language = eng::Language::get();
    std::string before = language.current();
    std::string now = language.use(code);
    CommanBridge::SetStringUserDefault(kLanguageKey, now);
    if (now != before) {
        eng::TextureCache::shared().removeAllTextures();
        eng::logInfo("playing in \"" + now + "\"");
    }
    return now;
}
