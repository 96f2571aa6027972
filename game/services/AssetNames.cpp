/*
 * Fills printf patterns with one or two ints; names beyond 127 characters are cut off.
 */
#include "game/services/AssetNames.hpp"

#include <cstdio>

std::string numbered(const char* pattern, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

std::string numbered(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
