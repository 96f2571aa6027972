// Every input that once broke a reader (found by the fuzzers, kept under
// regressions/<target>/) is read again by the same entry the fuzzer used;
// a crash, a sanitizer report or a broken invariant fails the suite.
#include "FuzzTargets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class FuzzReplay : public ::testing::TestWithParam<sdfuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadWithoutHarm) {
    const fs::path dir = fs::path(SD_FUZZ_REGRESSIONS) / GetParam().name;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no kept inputs for " << GetParam().name;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << dir;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(sdfuzz::targets()),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
