// Benchmarks of the checker's search on each shipped level (Levels/*.txt): the states it finds
// per second of CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "check/Level.h"
#include "check/Search.h"
#include "editor/LevelFile.h"

namespace {

void BM_Check(benchmark::State& state, const std::string& path) {
  const world::World start = check::StartWorld(editor::ReadLevel(path));
  std::uint64_t states = 0;
  for (auto _ : state) {
    const check::SearchResult result = check::Search(start, {});
    benchmark::DoNotOptimize(result.states);
    states += result.states;
  }
  // Reported as items per second: a counter of its own would be missing from the other
  // benchmarks' rows, which the CSV output does not allow.
  state.SetItemsProcessed(static_cast<std::int64_t>(states));
}

// Registered from the folder the program runs in, the project root.
const bool kRegistered = [] {
  std::vector<std::filesystem::path> levels;
  if (std::filesystem::is_directory("Levels")) {
    for (const auto& entry : std::filesystem::directory_iterator("Levels")) {
      if (entry.path().extension() == ".txt") levels.push_back(entry.path());
    }
  }
  std::sort(levels.begin(), levels.end());
  for (const auto& level : levels) {
    benchmark::RegisterBenchmark(("BM_Check/" + level.stem().string()).c_str(), BM_Check,
                                 level.string())
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
