/*
 * Entry point of the audio benchmarks, with the shared flags and exit codes.
 */
#include "bench/common/BenchMain.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
