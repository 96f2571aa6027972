#pragma once
// Whole numbers 0..999 written out in words, for the grown-ups' check in the
// grown-up's language: numberWords("fr", 471) is "quatre cent soixante et onze".
#include <string>

// "" for a language without its own rules here (the check then writes English)
// and for numbers outside 0..999.
std::string numberWords(const std::string& language, int n);
