#pragma once
// The figures of schoolday-bench: each area registers named figures in its
// own file; main() runs them (all, or those whose names contain an argument)
// and prints `NAME VALUE` lines.
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Measures and returns one figure (already a median of its repetitions).
using Figure = std::function<double()>;

// Registers at static-initialisation time: `static bench::Registrar r("x.ms", fn);`
struct Registrar {
    Registrar(std::string name, Figure figure, int order = 100);
};

// Median wall time in milliseconds of `body`, after `warmup` untimed runs.
double medianMs(const std::function<void()>& body, int repetitions, int warmup = 3);
// One run of `body` in milliseconds, on the same clock as medianMs.
double onceMs(const std::function<void()>& body);
// The median of `samples` (reordered), or -1 when there are none.
double median(std::vector<double> samples);

} // namespace bench
