#pragma once
// The language the game speaks and shows. Catalogues live in the asset pack
// as "lang/<code>.po" beside the template "lang/schoolday.pot"; English is the
// source, so English needs no catalogue of its own. Pictures and sounds with
// words in them have a variant under "<code>/<name>" that the file search
// prefers, one file at a time (see Files::setVariantFolder).
//
//   eng::Language::get().use("fr");
//   label->setString(eng::tr("Well done!"));
#include "engine/platform/PoCatalog.hpp"

#include <string>
#include <vector>

namespace eng {

class Language {
public:
    static Language& get();

    // "fr", "de_AT.UTF-8", "es-419", "C" -> "fr", "de", "es", "" (none).
    static std::string normalise(const std::string& locale);
    // The system's choice: LC_ALL, then LC_MESSAGES, then LANG. In the browser
    // build LANG is the page's first navigator.languages entry ("fr_FR.UTF-8"),
    // set by the wasm runtime, so the same lookup serves there too.
    static std::string systemLocaleFromEnvironment();
    void setSystemLocale(const std::string& locale) { m_systemLocale = locale; }
    const std::string& systemLocale() const { return m_systemLocale; }
    // What --lang asked for ("" when not given).
    void setRequested(const std::string& code) { m_requested = code; }
    const std::string& requested() const { return m_requested; }

    // Codes the pack has catalogues for, English first ("lang/LINGUAS").
    std::vector<std::string> available() const;

    // Switches to `code` (any locale form). A language the pack has no
    // catalogue for falls back to English with one log line; returns the code
    // in use afterwards.
    std::string use(const std::string& code);
    const std::string& current() const { return m_code; }

    // The text in the current language; the English when untranslated (each
    // such text is recorded in misses()).
    std::string tr(const std::string& english, const std::string& context = {});
    // The language's own name ("Français") for a language switch.
    std::string nativeName(const std::string& code) const;

    // Texts asked for that the template does not list, or that the current
    // language leaves untranslated, as "<code>: <text>", each once.
    const std::vector<std::string>& misses() const { return m_misses; }
    void clearMisses();
    // Whether the template lists (context, text): the game's own texts.
    bool known(const std::string& english, const std::string& context = {}) const;

    // Drops the loaded catalogues (tests that swap the asset folders).
    void reset();

private:
    bool loadTemplate() const;
    void recordMiss(const std::string& english, const std::string& context);

    std::string m_code = "en";
    std::string m_systemLocale = systemLocaleFromEnvironment();
    std::string m_requested;
    PoCatalog m_catalog;
    mutable PoCatalog m_template;
    mutable bool m_templateTried = false;
    std::vector<std::string> m_misses;
};

// Shorthand for Language::get().tr(...).
std::string tr(const std::string& english, const std::string& context = {});

} // namespace eng
