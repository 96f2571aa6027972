#pragma once
// The figures of schoolday-bench: each area registers named figures in its
// own file; main() runs them (all, or those whose names contain an argument)
// and prints `NAME VALUE` lines.
#include <functional>
#include <string>

namespace bench {

// Measures and returns one figure (already a median of its repetitions).
using Figure = std::function<double()>;

// Registers at static-initialisation time: `static bench::Registrar r("x.ms", fn);`
struct Registrar {
    Registrar(std::string name, Figure figure, int order = 100);
};

// Median wall time in milliseconds of `body`, after `warmup` untimed runs.
double medianMs(const std::function<void()>& body, int repetitions, int warmup = 3);

} // namespace bench
