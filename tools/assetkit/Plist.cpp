// Particle definitions as XML property lists, written from the manifest's
// key/value table (keys in sorted order, so the bytes are stable).
#include "tools/assetkit/Kit.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kit {

// Builds the whole document in memory first, so an unsupported value returns before the file is
// opened and an existing file stays as it was. On failure the reason is left in error; the comma
// expressions set it and then yield false.
bool writePlist(const Job& j, const std::string& dir, std::string& error) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    for (auto it = j.params.begin(); it != j.params.end(); ++it) {
        out += "    <key>" + it.key() + "</key>\n";
        const auto& v = it.value();
        char buf[64];
        // Integers are tested before the general number case because is_number() is true for them
        // too: 3 becomes an integer element, while 3.0 becomes a real written as 3.
        if (v.is_number_integer()) {
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.get<long long>()));
            out += std::string("    <integer>") + buf + "</integer>\n";
        } else if (v.is_number()) {
            std::snprintf(buf, sizeof buf, "%.6g", v.get<double>());
            out += std::string("    <real>") + buf + "</real>\n";
        } else if (v.is_string()) {
            out += "    <string>" + v.get<std::string>() + "</string>\n";
        } else if (v.is_boolean()) {
            out += v.get<bool>() ? "    <true/>\n" : "    <false/>\n";
        } else {
            return error = "plist value of " + it.key() + " must be a number, string or bool", false;
        }
    }
    out += "</dict>\n</plist>\n";
    // Binary mode keeps the line ends as single newline bytes on each platform.
    std::ofstream f(std::filesystem::path(dir) / j.file, std::ios::binary);
    if (!f) return error = "cannot write " + j.file, false;
    f << out;
    return f.good() ? true : (error = "write failed: " + j.file, false);
}

} // namespace kit
