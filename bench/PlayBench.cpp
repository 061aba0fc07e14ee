// Benchmarks of the play layer's Undo and Redo after 2,000 keys, at several depths, on the
// 750-gun level and on a shipped level, beside a turn and beside the way without snapshots (the
// level put back and every turn since replayed); and the history's memory per 1,000 keys.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "play/History.h"
#include "play/Session.h"
#include "world/GameView.h"
#include "world/Turn.h"

namespace {

constexpr std::int64_t kKeys = 2000;
constexpr const char* kShipped = "Levels/01-first-shot.txt";

struct QuietSink : play::StatusSink {
  void Changed(const play::Status&) override {}
};
struct NoStore : play::RecordStore {
  void Load(const std::vector<std::uint8_t>&) override {}
  void Keep(const std::vector<std::uint8_t>&, const play::RecordEntry&) override {}
};
struct NoSolver : play::Solver {
  void Start(const play::SolveRequest&) override {}
  void Cancel(std::uint64_t) override {}
};

// The game in a session, with a level loaded and 2,000 keys played that step the ship left and
// right: on the 750-gun level (guns 750) or on the first shipped level (guns 0), where the ship
// starts clear of fire with room on both sides.
struct Played {
  explicit Played(std::int64_t guns) {
    services.QueueAnswer("1");
    session.Show();
    session.OpenLevel(guns > 0 ? bench::SafeLevelFile(static_cast<std::int32_t>(guns))
                               : std::string(kShipped));
    for (std::int64_t i = 0; i < kKeys; ++i) {
      session.Key(i % 2 == 0 ? world::KeyLeft : world::KeyRight);
    }
  }
  platform::ScriptedServices services;
  Main::TMainScr form{services, 1234u};
  QuietSink sink;
  NoStore store;
  NoSolver solver;
  play::Session session{form, sink, store, solver};
};

// One Undo and one Redo with the try's cursor at depth (turns since the level opened).
void BM_UndoRedo(benchmark::State& state) {
  Played game(state.range(0));
  const std::int64_t depth = state.range(1);
  for (std::int64_t i = kKeys; i > depth; --i) game.session.Undo();
  for (auto _ : state) {
    game.session.Undo();
    game.session.Redo();
  }
  if (game.session.Current().keys != depth || game.form.World().ShipLives != 3) {
    state.SkipWithError("the try is not where it was put");
  }
}
BENCHMARK(BM_UndoRedo)
    ->ArgNames({"guns", "depth"})
    ->ArgsProduct({{750, 0}, {1, 7, 1000, 1999, kKeys}});

// The same Undo without snapshots: the world as the level opened, every turn up to depth - 1
// replayed without a window, then put back and drawn as an Undo puts it back.
void BM_UndoByReplayFromStart(benchmark::State& state) {
  Played game(state.range(0));
  const world::World opened = [&] {
    world::World w = game.form.World();
    for (std::int64_t i = 0; i < kKeys; ++i) game.session.Undo();
    w = game.form.World();
    for (std::int64_t i = 0; i < kKeys; ++i) game.session.Redo();
    return w;
  }();
  const std::int64_t depth = state.range(1);
  world::SilentView silent;
  for (auto _ : state) {
    world::World w = opened;
    for (std::int64_t i = 0; i + 1 < depth; ++i) {
      world::FormKeyDown(w, silent, i % 2 == 0 ? world::KeyLeft : world::KeyRight);
    }
    game.form.PutBack(w);
  }
}
BENCHMARK(BM_UndoByReplayFromStart)
    ->ArgNames({"guns", "depth"})
    ->ArgsProduct({{750, 0}, {1000, kKeys}});

// The yardstick: one turn of the same game.
void BM_PlayedTurn(benchmark::State& state) {
  Played game(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state) game.form.OnKeyDown(i++ % 2 == 0 ? world::KeyLeft : world::KeyRight);
  if (game.form.World().ShipLives != 3) state.SkipWithError("the ship was hit");
}
BENCHMARK(BM_PlayedTurn)->ArgName("guns")->Arg(750)->Arg(0);

// The same turn through the session: the turn kept in the history and the status pushed.
void BM_SessionTurn(benchmark::State& state) {
  Played game(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state) game.session.Key(i++ % 2 == 0 ? world::KeyLeft : world::KeyRight);
  if (game.form.World().ShipLives != 3) state.SkipWithError("the ship was hit");
}
BENCHMARK(BM_SessionTurn)->ArgName("guns")->Arg(750)->Arg(0);

// The memory the history holds beyond its base world, per 1,000 keys (the counter), for 2,000
// keys on the 750-gun level; the time is that of recording them.
void BM_HistoryMemory(benchmark::State& state) {
  bench::Game game(750);
  std::vector<world::World> after;
  world::World w = game.form.World();
  world::SilentView silent;
  std::vector<std::uint16_t> keys;
  for (std::int64_t i = 0; i < kKeys; ++i) {
    keys.push_back(i % 2 == 0 ? world::KeyLeft : world::KeyRight);
    world::FormKeyDown(w, silent, keys.back());
    after.push_back(w);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    play::History history;
    history.Reset(game.form.World());
    for (std::size_t i = 0; i < keys.size(); ++i) history.Played(keys[i], after[i], false);
    bytes = history.HeldBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes_per_1000_keys"] =
      static_cast<double>(bytes) * 1000.0 / static_cast<double>(kKeys);
  state.counters["world_bytes"] = static_cast<double>(sizeof(world::World));
}
BENCHMARK(BM_HistoryMemory);

}  // namespace
