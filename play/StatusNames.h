// The names of the status's values, as the page's status, the checker's worker and the scenario
// runner's lines give them: one table, so that every front end names a value alike.
#pragma once

#include <array>
#include <string_view>

#include "play/Status.h"

namespace play {

std::string_view NameOf(Mode mode);
std::string_view NameOf(Verdict verdict);
std::string_view NameOf(Hint::Step step);
std::string_view NameOf(Check::State state);

// Every verdict in its enum's order, for a front end that hands one back by its number.
inline constexpr std::array<Verdict, 5> kVerdicts = {
    Verdict::Winnable, Verdict::NotWinnable, Verdict::NotKnown, Verdict::BadFile, Verdict::Failed};

}  // namespace play
