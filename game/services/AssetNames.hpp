#pragma once
// Names of numbered asset files, e.g. numbered("View_1_Dust_obj_%d.png", 3).
#include <string>

std::string numbered(const char* pattern, int a);
// Two numbers, e.g. numbered("View_8_%d_Main_Obj_%d.png", 5, k).
std::string numbered(const char* pattern, int a, int b);
