// Benchmarks of a turn, from the key to the finished picture, and of its pieces: the fire
// zones, the gun and ship layers, the composition, start-up, Save and Load; the same turn drawn
// the straightforward way; the tile reads a turn must make; and the floor, one frame copied.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "BenchLevels.h"
#include "reference/ReferenceLayers.h"
#include "render/Layers.h"
#include "world/Turn.h"
#include "world/Zones.h"

namespace {

constexpr std::int32_t kMostGuns = world::kSlots;

// Alternates Left and Right, so the ship steps between its two cells.
class Keys {
 public:
  std::uint16_t Next() { return (left_ = !left_) ? world::KeyLeft : world::KeyRight; }

 private:
  bool left_ = false;
};

// Fails the benchmark unless the ship is still alive on its row with every gun alive and the
// turns showed no message: then every turn measured was the ordinary one.
void CheckOrdinaryTurns(benchmark::State& state, const world::World& world, std::int32_t guns,
                        bool quiet) {
  if (world.ShipLives != 3 || world.ShipY != bench::kShipY || bench::LiveGuns(world) != guns ||
      !quiet) {
    state.SkipWithError("the turns were not the ordinary ones: a death, a win or a destroyed gun");
  }
}

void BM_Turn(benchmark::State& state) {
  const auto guns = static_cast<std::int32_t>(state.range(0));
  bench::Game game(guns);
  Keys keys;
  for (auto _ : state) game.form.OnKeyDown(keys.Next());
  CheckOrdinaryTurns(state, game.form.World(), guns, game.services.Transcript().empty());
}
BENCHMARK(BM_Turn)->ArgName("guns")->Arg(0)->Arg(100)->Arg(500)->Arg(750);

// The window's drawing methods made the straightforward way (tests/render/ReferenceLayers).
class ReferenceView : public world::GameView {
 public:
  explicit ReferenceView(world::World& world) : world_(world) {}
  reference::Layers layers;

  void Message(const std::string&) override { ++messages; }
  std::int32_t AskNumber(const std::string&, const std::string&, const std::string&) override {
    return 0;
  }
  void ScoreLabel() override {}
  void LivesLabel() override {}
  void DrawUnits() override { reference::DrawUnits(layers, world_); }
  void DrawShip() override { reference::DrawShip(layers, world_); }
  void PaintZones() override { reference::PaintZones(layers, world_); }
  void UpdateM() override { reference::UpdateM(layers, world_); }
  void DrawGround() override { reference::DrawGround(layers, world_); }
  void FocusWindow() override {}
  int messages = 0;

 private:
  world::World& world_;
};

void BM_TurnStraightforward(benchmark::State& state) {
  const auto guns = static_cast<std::int32_t>(state.range(0));
  world::World world = bench::Game(guns).form.World();
  ReferenceView view(world);
  reference::CreateLayers(view.layers);
  view.DrawGround();
  world::Repaint(world, view);
  Keys keys;
  for (auto _ : state) world::FormKeyDown(world, view, keys.Next());
  CheckOrdinaryTurns(state, world, guns, view.messages == 0);
}
BENCHMARK(BM_TurnStraightforward)->ArgName("guns")->Arg(0)->Arg(100)->Arg(500)->Arg(750);

// The tile reads of one turn, in its order: the zones before the position check, then the guns,
// the ship, the finish and the zones again.
using render::TileIndex;
using render::TileKind;
constexpr std::int32_t kTurnTiles[] = {
    TileIndex(TileKind::DangerMark),        TileIndex(TileKind::OwnFireMark),
    TileIndex(TileKind::Gun, world::Right), TileIndex(TileKind::Gun, world::Bottom),
    TileIndex(TileKind::Gun, world::Left),  TileIndex(TileKind::Gun, world::Top),
    TileIndex(TileKind::Ship, world::Top),  TileIndex(TileKind::Finish),
    TileIndex(TileKind::DangerMark),        TileIndex(TileKind::OwnFireMark),
};

void BM_TurnTileReads(benchmark::State& state) {
  render::Layers layers;
  render::CreateLayers(layers);
  for (auto _ : state) {
    for (std::int32_t index : kTurnTiles) {
      layers.SetImageIndex(index);
      render::Getimg(layers);
    }
  }
}
BENCHMARK(BM_TurnTileReads);

// The same ten files opened, read into a kept buffer and closed: what the reads cannot go below.
void BM_TurnFileReadsOnly(benchmark::State& state) {
  std::vector<std::string> paths;
  for (std::int32_t index : kTurnTiles) {
    paths.push_back(std::filesystem::current_path().string() + render::TilePath(index));
  }
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    for (const std::string& path : paths) platform::ReadWholeFile(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_TurnFileReadsOnly);

void BM_FireZones(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) game.form.FireZones(game.form.World());
}
BENCHMARK(BM_FireZones);

void BM_DrawUnits(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) game.form.DrawUnits();
}
BENCHMARK(BM_DrawUnits);

void BM_DrawShip(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) game.form.DrawShip();
}
BENCHMARK(BM_DrawShip);

// layerem + UpdateM when nothing changed since the last picture.
void BM_UpdateMUnchanged(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) game.form.UpdateM();
}
BENCHMARK(BM_UpdateMUnchanged);

// The 750-gun level drawn on layers of its own, for the composition alone.
struct DrawnLevel {
  world::World world = bench::Game(kMostGuns).form.World();
  render::Layers layers;
  DrawnLevel() {
    render::CreateLayers(layers);
    render::DrawGround(layers, world);
    render::DrawUnits(layers, world);
    render::DrawShip(layers, world);
    world::RebuildZones(world);
    render::PaintZones(layers, world);
    render::UpdateM(layers, world);
  }
};

// layerem + UpdateM of the cells one turn changes: the ship and its fire one cell aside.
void BM_UpdateMAfterAStep(benchmark::State& state) {
  DrawnLevel level;
  Keys keys;
  for (auto _ : state) {
    level.world.KeyCode = keys.Next();
    world::ApplyKey(level.world);
    render::DrawShip(level.layers, level.world);
    world::RebuildZones(level.world);
    render::PaintZones(level.layers, level.world);
    const auto start = std::chrono::steady_clock::now();
    render::UpdateM(level.layers, level.world);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_UpdateMAfterAStep)->UseManualTime();

// Every cell of the screen layer composed from the same four layers, into a kept bitmap: what
// the QPainter way below does.
void BM_ComposeEveryCell(benchmark::State& state) {
  DrawnLevel level;
  platform::Bitmap screen;
  for (auto _ : state) {
    level.layers.CopyPixels(render::LayerName::Screen, screen);
    benchmark::DoNotOptimize(screen.Pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeEveryCell);

// layerem + UpdateM after DrawGround gave every cell another ground kind: all of them are
// composed and go onto M. Only the composition is timed.
void BM_UpdateMNewGround(benchmark::State& state) {
  DrawnLevel level;
  world::GridMap grounds[2] = {level.world.GroundMap, level.world.GroundMap};
  for (auto& column : grounds[1]) {
    for (std::int32_t& kind : column) kind = kind % 3 + 1;
  }
  std::size_t next = 1;
  for (auto _ : state) {
    level.world.GroundMap = grounds[next];
    next = 1 - next;
    render::DrawGround(level.layers, level.world);
    const auto start = std::chrono::steady_clock::now();
    render::UpdateM(level.layers, level.world);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_UpdateMNewGround)->UseManualTime();

// The same composition the straightforward way: every layer cleared and copied whole.
void BM_UpdateMStraightforward(benchmark::State& state) {
  world::World world = bench::Game(kMostGuns).form.World();
  ReferenceView view(world);
  reference::CreateLayers(view.layers);
  view.DrawGround();
  world::Repaint(world, view);
  for (auto _ : state) reference::UpdateM(view.layers, world);
}
BENCHMARK(BM_UpdateMStraightforward);

void BM_FormShow(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) {
    game.services.QueueAnswer("1");
    game.form.FormShow();
    game.services.ClearTranscript();
  }
}
BENCHMARK(BM_FormShow);

// Save of the 750-gun level in the editor, to the benchmark's temporary folder.
void BM_Save(benchmark::State& state) {
  bench::Game game(kMostGuns, "2");
  const std::string path =
      (std::filesystem::path(bench::SafeLevelFile(kMostGuns)).parent_path() / "saved.txt").string();
  for (auto _ : state) {
    game.services.QueueFile(path);
    game.form.Save1Click();
  }
  game.services.ClearTranscript();
}
BENCHMARK(BM_Save);

void BM_Load(benchmark::State& state) {
  bench::Game game(kMostGuns);
  for (auto _ : state) {
    game.services.QueueFile(bench::SafeLevelFile(kMostGuns));
    game.form.Load1Click();
    game.services.ClearTranscript();
  }
}
BENCHMARK(BM_Load);

// The floor: one 800 x 640 frame of 32-bit pixels copied with memcpy.
void BM_FrameCopy(benchmark::State& state) {
  const std::size_t pixels = std::size_t{world::kPictureWidth} * world::kPictureHeight;
  std::vector<std::uint32_t> from(pixels, 0x00336699);
  std::vector<std::uint32_t> to(pixels, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_FrameCopy);

}  // namespace
