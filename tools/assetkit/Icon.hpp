#pragma once
// The program's icon for menus and docks: one drawing, written as an SVG and
// as PNGs of the usual sizes into a hicolor icon tree.
#include <string>

namespace kit {

// Writes <dir>/hicolor/scalable/apps/schoolday.svg and
// <dir>/hicolor/<n>x<n>/apps/schoolday.png for n = 48 .. 512. Returns the
// process exit status (0, or 1 with a line on stderr).
int writeIcons(const std::string& dir);

} // namespace kit
