// schoolday-bench: speed and memory figures, one `NAME VALUE` line each.
// Peers (pixman, a plain memcpy) run in the same process, so ratios hold on a
// noisy machine. Usage: schoolday-bench [SUBSTRING...]
#include "Bench.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace bench {

namespace {

struct Entry {
    std::string name;
    Figure figure;
    int order;
};

std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

Registrar::Registrar(std::string name, Figure figure, int order) {
    registry().push_back({std::move(name), std::move(figure), order});
}

double onceMs(const std::function<void()>& body) {
    // SD_BENCH_CPU_TIME=1 times the thread's CPU instead of the wall clock: for
    // comparing two builds on a machine that others are using.
    static const bool cpu = std::getenv("SD_BENCH_CPU_TIME") != nullptr;
    if (cpu) {
        timespec a, b;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        body();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) * 1e-6;
    }
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    body();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> samples) {
    if (samples.empty()) return -1.0;
    std::nth_element(samples.begin(), samples.begin() + long(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

double medianMs(const std::function<void()>& body, int repetitions, int warmup) {
    for (int i = 0; i < warmup; ++i) body();
    std::vector<double> samples;
    samples.reserve(size_t(std::max(repetitions, 1)));
    for (int i = 0; i < std::max(repetitions, 1); ++i) samples.push_back(onceMs(body));
    return median(std::move(samples));
}

} // namespace bench

int main(int argc, char** argv) {
    auto entries = bench::registry();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    int run = 0;
    for (const auto& e : entries) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc && !wanted; ++i) wanted = e.name.find(argv[i]) != std::string::npos;
        if (!wanted) continue;
        const double value = e.figure();
        std::printf("%s %.4g\n", e.name.c_str(), value);
        std::fflush(stdout);
        ++run;
    }
    if (run == 0) {
        std::fprintf(stderr, "schoolday-bench: no figure matches; known figures:\n");
        for (const auto& e : entries) std::fprintf(stderr, "  %s\n", e.name.c_str());
        return 1;
    }
    return 0;
}
