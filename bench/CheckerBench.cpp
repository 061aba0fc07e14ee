// Benchmarks of the checker's search on each shipped level (Levels/*.txt), with its states kept
// in the hand-made StateSet and, side by side, in StdStateSet, the plain std::unordered_set of
// the same states. Each reports the states it finds per second of CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "check/Level.h"
#include "check/Search.h"
#include "editor/LevelFile.h"

namespace {

using SearchFunction = check::SearchResult (*)(const world::World&, const check::Limits&);

bool SameFound(const check::Found& a, const check::Found& b) {
  if (a.outcome != b.outcome || a.win.has_value() != b.win.has_value()) return false;
  return !a.win || (a.win->keys == b.win->keys && a.win->livesLost == b.win->livesLost &&
                    a.win->deathsAfterWin == b.win->deathsAfterWin);
}

// Both sets must lead to the same search: the same wins and the same number of states.
bool SameResult(const check::SearchResult& a, const check::SearchResult& b) {
  if (a.states != b.states || !SameFound(a.fewestPresses, b.fewestPresses)) return false;
  if (a.fewestLives.has_value() != b.fewestLives.has_value()) return false;
  return !a.fewestLives || SameFound(*a.fewestLives, *b.fewestLives);
}

void BM_Check(benchmark::State& state, const std::string& path, SearchFunction search) {
  const world::World start = check::StartWorld(editor::ReadLevel(path));
  const check::Limits limits;
  if (!SameResult(check::Search(start, limits), check::SearchWithStdSet(start, limits))) {
    state.SkipWithError("the two sets led to different searches");
    return;
  }
  std::uint64_t states = 0;
  for (auto _ : state) {
    const check::SearchResult result = search(start, limits);
    benchmark::DoNotOptimize(result.states);
    states += result.states;
  }
  state.counters["states"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

// Registered from the folder the program runs in, the project root, as the game reads it.
const bool kRegistered = [] {
  std::vector<std::filesystem::path> levels;
  if (std::filesystem::is_directory("Levels")) {
    for (const auto& entry : std::filesystem::directory_iterator("Levels")) {
      if (entry.path().extension() == ".txt") levels.push_back(entry.path());
    }
  }
  std::sort(levels.begin(), levels.end());
  for (const auto& level : levels) {
    const std::string name = level.stem().string();
    benchmark::RegisterBenchmark(("BM_Check/" + name + "/StateSet").c_str(), BM_Check,
                                 level.string(), &check::Search)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Check/" + name + "/unordered_set").c_str(), BM_Check,
                                 level.string(), &check::SearchWithStdSet)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
