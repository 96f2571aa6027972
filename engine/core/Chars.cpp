#include "engine/core/Chars.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace eng {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::from_chars_result fromCharsReal(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}
std::from_chars_result fromCharsReal(const char* first, const char* last, double& out) {
    return std::from_chars(first, last, out);
}
std::to_chars_result toChars(char* first, char* last, float v) {
    return std::to_chars(first, last, v);
}

#else

namespace {

// strtod reads what from_chars would not: leading blanks, '+' and hex. Those
// are refused (or, for hex, cut at the x) so both builds take the same text. Only the browser build
// gets here, and its C library has no locale-dependent decimal point.
template <class T> std::from_chars_result parseReal(const char* first, const char* last, T& out) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    bool digitOrWord = p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                                     *p == 'I' || *p == 'n' || *p == 'N');
    if (!digitOrWord) return {first, std::errc::invalid_argument};
    // from_chars reads "0x10" as the 0 before the x; strtod would take it as hex.
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    std::string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    // strtof for floats: rounding a double again could round wrongly at the edges.
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    out = v;
    return {stop, std::errc()};
}

} // namespace

std::from_chars_result fromCharsReal(const char* first, const char* last, float& out) {
    return parseReal(first, last, out);
}
std::from_chars_result fromCharsReal(const char* first, const char* last, double& out) {
    return parseReal(first, last, out);
}

std::to_chars_result toChars(char* first, char* last, float v) {
    char buf[48];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (!std::isfinite(v) || std::strtof(buf, nullptr) == v) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, size_t(n));
    return {first + n, std::errc()};
}

#endif

} // namespace eng
