/*
 * Chooses the language at launch and changes it later, with eng::Language deciding which code is
 * really used. A requested language goes through the switch and is therefore stored, while one
 * taken from the system is not.
 */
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
    std::string now;
    if (!stored.empty()) {
        now = language.use(stored);
    } else {
        const std::string code = eng::Language::normalise(language.systemLocale());
        // A system locale that normalises to nothing falls back to English.
        now = language.use(code.empty() ? std::string("en") : code);
    }
    eng::logInfo("playing in \"" + now + "\" (" + (stored.empty() ? "the system's language" : "stored") +
                 ")");
    return now;
}

std::string switchGameLanguage(const std::string& code) {
    eng::Language& language = eng::Language::get();
    std::string before = language.current();
    std::string now = language.use(code);
    // Stores the code that use returned, which may differ from the one asked for.
    CommanBridge::SetStringUserDefault(kLanguageKey, now);
    // Choosing the current language again keeps the loaded textures.
    if (now != before) {
        eng::TextureCache::shared().removeAllTextures();
        eng::logInfo("playing in \"" + now + "\"");
    }
    return now;
}
