// Registers every benchmark and fails the run when any correctness check did.
#include "bench_support.h"

namespace nepdi_bench {
bool runFailed();
void registerCodecBenchmarks();
void registerKernelBenchmarks();
void registerFieldPolyBenchmarks();
}  // namespace nepdi_bench

int main(int argc, char **argv) {
    nepdi_bench::registerCodecBenchmarks();
    nepdi_bench::registerKernelBenchmarks();
    nepdi_bench::registerFieldPolyBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return nepdi_bench::runFailed() ? 1 : 0;
}
