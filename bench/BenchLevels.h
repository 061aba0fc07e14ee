// The levels the benchmarks play: a fixed number of live guns placed from a fixed seed so that
// the ship, stepping left and right between two cells, is never under fire and never destroys a
// gun; and the game set up with such a level loaded, as a player would load it.
#pragma once

#include <cstdint>
#include <string>

#include "Main/TMainScr.h"
#include "platform/ScriptedServices.h"
#include "world/World.h"

namespace bench {

inline constexpr std::uint32_t kLevelSeed = 20240611;

// The ship's two cells: it starts on the right one facing up, and keys alternate Left, Right.
inline constexpr std::int32_t kShipRightX = 20;
inline constexpr std::int32_t kShipLeftX = 19;
inline constexpr std::int32_t kShipY = 16;

// A level with guns live guns (0..750) at random cells with random directions and fire runs of
// 1..6, none standing on, or firing over, the ship's cells, and none within the ship's fire.
world::World SafeLevel(std::int32_t guns, std::uint32_t seed = kLevelSeed);

// The level file of SafeLevel(guns), written once into a temporary folder of the benchmark run.
const std::string& SafeLevelFile(std::int32_t guns);

// Removes the temporary folder of the level files.
void RemoveLevelFiles();

// The game with scripted services, started in the given version ("1" game, "2" editor) from a
// fixed seed, with the level of `guns` loaded through File > Load; the transcript is cleared.
struct Game {
  explicit Game(std::int32_t guns, const char* version = "1");
  platform::ScriptedServices services;
  Main::TMainScr form{services, 1234u};
};

// The number of live guns of a world.
std::int32_t LiveGuns(const world::World& world);

}  // namespace bench
