// The path a win's keys take the ship along, for drawing over the field.
#pragma once

#include <cstdint>
#include <vector>

#include "play/Status.h"
#include "world/World.h"

namespace play {

// The ship's cell and facing before the first key and after each key, by the keys' moves and
// turns alone (world::ApplyKey): one more step than keys. A ship with no lives moves no more.
std::vector<PathStep> PathOf(const world::World& from, const std::vector<std::uint16_t>& keys);

}  // namespace play
