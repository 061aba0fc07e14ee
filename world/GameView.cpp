// A view that shows nothing, for running the game's rules headless.
#include "world/GameView.h"

#include "platform/Convert.h"

namespace world {

std::int32_t SilentView::AskNumber(const std::string&, const std::string&,
                                   const std::string& defaultText) {
  return platform::StrToInt(defaultText);
}

}  // namespace world
