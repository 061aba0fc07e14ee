// The path a win's keys take the ship along.
#include "play/Path.h"

#include "world/GameView.h"
#include "world/Turn.h"

namespace play {

namespace {

PathStep StepOf(const world::World& w) { return PathStep{Cell{w.ShipX, w.ShipY}, w.ShipDir}; }

}  // namespace

std::vector<PathStep> PathOf(const world::World& from, const std::vector<std::uint16_t>& keys) {
  // The whole turn is played, so that a death that ends the lives ends the path too.
  world::World w = from;
  w.GameVersion = world::GameVersionGame;
  world::SilentView silent;
  std::vector<PathStep> path;
  path.reserve(keys.size() + 1);
  path.push_back(StepOf(w));
  for (std::uint16_t key : keys) {
    world::FormKeyDown(w, silent, key);
    path.push_back(StepOf(w));
  }
  return path;
}

}  // namespace play
