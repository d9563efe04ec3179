// The benchmark program's main: the standard types' unit start must run first, as in a program.
#include "stdtypes/QnStdTypes.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  StartQnStdTypesUnit();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
