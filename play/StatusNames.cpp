// The names of the status's values.
#include "play/StatusNames.h"

namespace play {

// Turns the status enums into fixed text through four overloads, picked at compile time by the
// argument's type. The texts are string literals, so a returned view stays valid for the whole
// run. Different enums share words such as "notKnown" and "failed", so a name identifies a value
// only together with its enum.
std::string_view NameOf(Mode mode) {
  switch (mode) {
    case Mode::Starting:
      return "starting";
    case Mode::Playing:
      return "playing";
    case Mode::Editing:
      return "editing";
    case Mode::Watching:
      return "watching";
  }
  // Reached only by a number outside the enumerators. With no default case in the switch, a
  // compiler can still warn when a new enumerator lacks a name.
  return "starting";
}

std::string_view NameOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Winnable:
      return "winnable";
    case Verdict::NotWinnable:
      return "notWinnable";
    case Verdict::NotKnown:
      return "notKnown";
    case Verdict::BadFile:
      return "badFile";
    case Verdict::Failed:
      return "failed";
  }
  // Unlike the other three fallbacks, this is not the field's initial value, which is NotKnown.
  return "failed";
}

std::string_view NameOf(Hint::Step step) {
  switch (step) {
    case Hint::Step::None:
      return "none";
    case Hint::Step::Searching:
      return "searching";
    case Hint::Step::CanWin:
      return "canWin";
    case Hint::Step::NoWin:
      return "noWin";
    case Hint::Step::NoWinAtAll:
      return "noWinAtAll";
    case Hint::Step::NotKnown:
      return "notKnown";
    case Hint::Step::NextKey:
      return "nextKey";
    case Hint::Step::Path:
      return "path";
    case Hint::Step::Failed:
      return "failed";
  }
  return "none";
}

std::string_view NameOf(Check::State state) {
  switch (state) {
    case Check::State::None:
      return "none";
    case Check::State::Searching:
      return "searching";
    case Check::State::Done:
      return "done";
    case Check::State::Cancelled:
      return "cancelled";
    case Check::State::Linked:
      return "linked";
  }
  return "none";
}

}  // namespace play
