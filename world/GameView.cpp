// The turn's steps as the rules themselves, and a view that shows nothing.
#include "world/GameView.h"

#include "platform/Convert.h"
#include "world/Turn.h"

namespace world {

void GameView::KeyPressin(World& world) { world::KeyPressin(world, *this); }
void GameView::PosCheck(World& world) { world::PosCheck(world, *this); }
void GameView::killship(World& world) { world::killship(world, *this); }
void GameView::FireZones(World& world) { world::FireZones(world, *this); }

std::int32_t SilentView::AskNumber(const std::string&, const std::string&,
                                   const std::string& defaultText) {
  return platform::StrToInt(defaultText);
}

}  // namespace world
