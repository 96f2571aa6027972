#pragma once
// Number text without the locale: std::from_chars / std::to_chars, with a
// stand-in for floating point where the standard library lacks them (the
// browser build's libc++ has only the integer forms).
#include <charconv>
#include <type_traits>

namespace eng {

std::from_chars_result fromCharsReal(const char* first, const char* last, float& out);
std::from_chars_result fromCharsReal(const char* first, const char* last, double& out);

template <class T> std::from_chars_result fromChars(const char* first, const char* last, T& out) {
    if constexpr (std::is_floating_point_v<T>)
        return fromCharsReal(first, last, out);
    else
        return std::from_chars(first, last, out);
}

// The shortest text that reads back as exactly `v`.
std::to_chars_result toChars(char* first, char* last, float v);

} // namespace eng
