/*
 * Formats a play::Status as transcript lines, each a leading word followed by ` name=value`
 * fields. The small helpers return a field with its own leading space, so a line is built by
 * appending fields to its first word. StatusLines takes in the output of TryLines and HintLines,
 * which the runner also prints alone after its controls, so a change to either shows in both
 * places. No state is kept between calls.
 */
#include "script/StatusLines.h"

#include <optional>

#include "play/StatusNames.h"
#include "world/Turn.h"

namespace script {

namespace {

std::string Number(const char* name, std::uint64_t value) {
  return std::string(" ") + name + "=" + std::to_string(value);
}

// Separate from Number because a negative value converted to std::uint64_t would wrap: -1 would
// print as 18446744073709551615.
std::string Signed(const char* name, std::int64_t value) {
  return std::string(" ") + name + "=" + std::to_string(value);
}

std::string YesNo(const char* name, bool value) {
  return std::string(" ") + name + "=" + (value ? "yes" : "no");
}

std::string Keys(const char* name, const std::vector<std::uint16_t>& keys) {
  return std::string(" ") + name + "=" + KeysText(keys);
}

// Keeps two cases apart: no win prints `none`, while a win with an empty key list prints `-`
// through KeysText.
std::string OptionalKeys(const char* name, const std::optional<play::BestWin>& win) {
  return win ? Keys(name, win->keys) : std::string(" ") + name + "=none";
}

}  // namespace

// Letters run together without separators, so the parentheses are what keep a numeric code apart
// from its neighbours: 65 twice gives "(65)(65)".
std::string KeysText(const std::vector<std::uint16_t>& keys) {
  if (keys.empty()) return "-";
  std::string text;
  for (std::uint16_t key : keys) {
    if (const std::optional<char> letter = world::LetterOfKey(key)) {
      text += *letter;
    } else {
      text += "(" + std::to_string(key) + ")";
    }
  }
  return text;
}

std::vector<std::string> TryLines(const play::Status& status) {
  std::vector<std::string> lines{
      "try" + Number("keys", status.keys) + Number("undoDepth", status.undoDepth) +
      Number("redoDepth", status.redoDepth) + YesNo("counts", status.counts) +
      YesNo("helped", status.helped) + YesNo("over", status.over) + YesNo("won", status.won)};
  if (const std::optional<play::Win>& win = status.lastWin) {
    lines.push_back("win" + Keys("keys", win->keys) + YesNo("helped", win->helped) +
                    Signed("livesLost", win->livesLost) + YesNo("newBest", win->newBest));
  }
  return lines;
}

std::vector<std::string> HintLines(const play::Hint& hint) {
  using Step = play::Hint::Step;
  std::string line = "hint step=" + std::string(play::NameOf(hint.step));
  switch (hint.step) {
    case Step::CanWin:
      line += Number("keysToWin", hint.keysToWin);
      break;
    case Step::NoWin:
      line +=
          Number("lastWinnableAt", hint.lastWinnableAt) + Number("undosToThere", hint.undosToThere);
      break;
    case Step::NextKey:
    case Step::Path:
      line += Number("keysToWin", hint.keysToWin);
      // Wrapped in a one-element list so that a key without a letter prints as its code here too;
      // `none` covers a step that carries no key.
      line += " nextKey=" + (hint.nextKey ? KeysText({*hint.nextKey}) : std::string("none"));
      if (hint.step == Step::Path) line += Keys("keys", hint.keys);
      break;
    // Listed rather than left to a default, so a compiler that warns about unhandled enumerators
    // points here when a step is added.
    case Step::None:
    case Step::Searching:
    case Step::NoWinAtAll:
    case Step::NotKnown:
    case Step::Failed:
      break;
  }
  std::vector<std::string> lines{line};
  // Decided by the path itself, not by the step. Each entry is x,y,dir with dir as a number, as in
  // `path 20,16,1`.
  if (!hint.path.empty()) {
    std::string path = "path";
    for (const play::PathStep& step : hint.path) {
      path += " " + std::to_string(step.cell.x) + "," + std::to_string(step.cell.y) + "," +
              std::to_string(step.dir);
    }
    lines.push_back(path);
  }
  return lines;
}

// Gives five to eight lines, since the win, path and replay lines come and go; find a line by its
// first word, not by its position.
std::vector<std::string> StatusLines(const play::Status& status) {
  std::vector<std::string> lines{"session mode=" + std::string(play::NameOf(status.mode)) +
                                 Number("opened", status.opened)};
  for (std::string& line : TryLines(status)) lines.push_back(std::move(line));
  lines.push_back("can" + YesNo("undo", status.canUndo) + YesNo("redo", status.canRedo) +
                  YesNo("restart", status.canRestart) + YesNo("hint", status.canHint) +
                  YesNo("check", status.canCheck) + YesNo("watch", status.canWatch));
  lines.push_back("record" + OptionalKeys("best", status.record.best) +
                  OptionalKeys("bestUnhelped", status.record.bestUnhelped));
  for (std::string& line : HintLines(status.hint)) lines.push_back(std::move(line));
  if (const std::optional<play::Replay>& replay = status.replay) {
    lines.push_back("replay" + Number("at", replay->at) + Number("total", replay->total) +
                    YesNo("paused", replay->paused) + YesNo("done", replay->done) +
                    YesNo("ofEditor", replay->ofEditor));
  }
  return lines;
}

}  // namespace script
