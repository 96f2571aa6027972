/*
 * Spells whole numbers from 0 to 999 in French, Spanish or German. numberWords checks the range
 * and picks the language; each speller then handles the part below 100 with its own lambda and
 * puts the hundreds in front. The spellers index their tables without checks, so they rely on that
 * range test.
 */
#include "game/services/NumberWords.hpp"

namespace {

std::string french(int n) {
    static const char* const ones[] = {
        "zéro", "un",   "deux",  "trois",  "quatre",   "cinq",   "six",   "sept",     "huit",     "neuf",
        "dix",  "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
    // Stops at sixty, since 70 to 99 are built from the words for 10 to 19 and from quatre-vingt.
    static const char* const tens[] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};
    auto below100 = [&](int v) -> std::string {
        if (v < 20) return ones[v];
        if (v < 70) {
            const int t = v / 10, u = v % 10;
            if (u == 0) return tens[t];
            // Only a final one takes "et": 21 is "vingt et un", 22 is "vingt-deux".
            return std::string(tens[t]) + (u == 1 ? " et un" : std::string("-") + ones[u]);
        }
        // Counts on from sixty, so 75 takes ones[15] and gives "soixante-quinze"; 71 alone needs
        // "et".
        if (v < 80) return v == 71 ? "soixante et onze" : std::string("soixante-") + ones[v - 60];
        if (v == 80) return "quatre-vingts";
        // Counts on from eighty, without the s of 80 and without "et": 81 is "quatre-vingt-un", 95
        // is "quatre-vingt-quinze".
        return std::string("quatre-vingt-") + ones[v - 80];
    };
    if (n < 100) return below100(n);
    const int h = n / 100, rest = n % 100;
    std::string s = h == 1 ? "cent" : std::string(ones[h]) + " cent";
    // "cent" takes an s only when multiplied and last: 200 is "deux cents", 201 is "deux cent un",
    // 100 is plain "cent".
    if (rest == 0) return h == 1 ? s : s + "s";
    return s + " " + below100(rest);
}

std::string spanish(int n) {
    static const char* const ones[] = {
        "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",
        "seis",         "siete",       "ocho",       "nueve",       "diez",       "once",
        "doce",         "trece",       "catorce",    "quince",      "dieciséis",  "diecisiete",
        "dieciocho",    "diecinueve",  "veinte",     "veintiuno",   "veintidós",  "veintitrés",
        "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
    static const char* const tens[] = {"",          "",        "",        "treinta", "cuarenta",
                                       "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    static const char* const hundreds[] = {
        "",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
        "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};
    auto below100 = [&](int v) -> std::string {
        // Numbers up to 29 are single words in the table; from 31 on they are joined with "y", as
        // in 45, "cuarenta y cinco".
        if (v < 30) return ones[v];
        return v % 10 ? std::string(tens[v / 10]) + " y " + ones[v % 10] : std::string(tens[v / 10]);
    };
    if (n < 100) return below100(n);
    // Exactly 100 is "cien"; the table's "ciento" serves 101 to 199.
    if (n == 100) return "cien";
    const int rest = n % 100;
    return rest ? std::string(hundreds[n / 100]) + " " + below100(rest) : std::string(hundreds[n / 100]);
}

std::string german(int n) {
    static const char* const ones[] = {"null",     "eins",     "zwei",     "drei",     "vier",
                                       "fünf",     "sechs",    "sieben",   "acht",     "neun",
                                       "zehn",     "elf",      "zwölf",    "dreizehn", "vierzehn",
                                       "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
    static const char* const tens[] = {"",        "",        "zwanzig", "dreißig", "vierzig",
                                       "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
    // In a compound "eins" loses its s: einundzwanzig, einhundert.
    auto unit = [&](int u) { return u == 1 ? std::string("ein") : std::string(ones[u]); };
    auto below100 = [&](int v) -> std::string {
        if (v < 20) return ones[v];
        // The unit comes before the ten: 42 is "zwei" + "und" + "vierzig".
        return v % 10 ? unit(v % 10) + "und" + tens[v / 10] : std::string(tens[v / 10]);
    };
    if (n < 100) return below100(n);
    const int rest = n % 100;
    // All one word: 342 gives "dreihundertzweiundvierzig". The rest keeps the full "eins", so 101
    // is "einhunderteins".
    return unit(n / 100) + "hundert" + (rest ? below100(rest) : std::string());
}

} // namespace

std::string numberWords(const std::string& language, int n) {
    // Out of range gives an empty string, as does any other language code, "en" included, so
    // callers must be ready for one.
    if (n < 0 || n > 999) return {};
    if (language == "fr") return french(n);
    if (language == "es") return spanish(n);
    if (language == "de") return german(n);
    return {};
}
