/*
 * Accepts any skeleton job and reports success without writing anything.
 */
#include "tools/assetkit/Kit.hpp"
namespace kit {
bool writeSkeleton(const Job&, const std::string&, std::string&) { return true; }
}
