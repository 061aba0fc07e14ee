// The benchmark program: runs from the folder holding Images/, as the game does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>

#include "BenchLevels.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!std::filesystem::exists("Images/Units/ShipT.bmp")) {
    std::cerr << "tovalen_bench: run it from the folder holding Images/ (the project root)\n";
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::RemoveLevelFiles();
  return 0;
}
