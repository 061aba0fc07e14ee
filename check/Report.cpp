// The report of one level.
#include "check/Report.h"

#include <cstdio>
#include <string_view>

#include "check/Level.h"
#include "check/Text.h"
#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "platform/TextFile.h"

namespace check {

namespace {

// "0.25 s" for a time measured; "%g" for a limit given, so "1e-05 s" does not read as zero.
std::string Seconds(const char* format, double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, format, seconds);
  return std::string(text) + " s";
}

std::string Lives(std::int64_t n) { return n == 0 ? "no lives" : Count(n, "life", "lives"); }

// "23 key presses, losing 1 life", with the deaths after the win when there are any.
std::string WinText(const Win& win) {
  std::string text = Count(static_cast<std::int64_t>(win.keys.size()), "key press", "key presses") +
                     ", losing " + Lives(win.livesLost);
  if (win.deathsAfterWin > 0) {
    text += ", then " + Lives(win.deathsAfterWin) + " more to guns on the finish";
  }
  return text;
}

// "256 MiB", or the bytes when the limit is no whole number of mebibytes.
std::string MemoryText(std::uint64_t bytes) {
  if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  return Count(static_cast<std::int64_t>(bytes), "byte", "bytes");
}

constexpr const char* kTooLarge = "the level is too large to check in full here";

// The limit that stopped a search: "25 states", "10 s" or "the memory limit of 256 MiB".
std::string LimitText(Outcome outcome, const SearchResult& result, const Limits& limits) {
  if (outcome == Outcome::TimeLimit) return Seconds("%g", limits.maxSeconds.value_or(0));
  if (outcome == Outcome::MemoryLimit) return "the memory limit of " + MemoryText(limits.maxBytes);
  return Count(static_cast<std::int64_t>(result.states), "state", "states");
}

// How far a search stopped by the memory limit got.
void AddProgress(std::vector<std::string>& lines, const std::string& prefix, const Found& found) {
  if (found.outcome != Outcome::MemoryLimit) return;
  lines.push_back(prefix + "the search got as far as " +
                  Count(static_cast<std::int64_t>(found.explored), "state", "states") +
                  " searched from, " + Count(found.depth, "key press", "key presses") + " deep");
}

// The win with the fewest presses, or why there is none.
void AddShortest(Report& report, const std::string& prefix, const SearchResult& result,
                 const Limits& limits) {
  std::vector<std::string>& lines = report.lines;
  const Found& found = result.fewestPresses;
  if (found.win) {
    report.shortestKeys = found.win->keys;
    report.shortestLivesLost = found.win->LivesLostInAll();
    report.shortestKnown = found.outcome == Outcome::Won;
    std::string verdict = prefix + "winnable in " + WinText(*found.win);
    if (found.outcome == Outcome::MemoryLimit) {
      verdict += std::string(" (maybe not the shortest: ") + kTooLarge + ")";
    } else if (found.outcome != Outcome::Won) {
      verdict += " (maybe not the shortest: the search stopped at its limit)";
    }
    lines.push_back(verdict);
    lines.push_back(prefix + "keys: " + KeysText(found.win->keys));
    lines.push_back(prefix + "link keys: " + LinkKeysText(found.win->keys));
    AddProgress(lines, prefix, found);
    return;
  }
  report.status = kNotWinnable;
  report.shortestKnown = found.outcome == Outcome::Won || found.outcome == Outcome::Impossible ||
                         found.outcome == Outcome::FinishOutside;
  switch (found.outcome) {
    case Outcome::Won:
    case Outcome::Impossible:
      lines.push_back(
          prefix + "not winnable: no win possible (all " +
          Count(static_cast<std::int64_t>(result.states), "reachable state", "reachable states") +
          " searched)");
      break;
    case Outcome::FinishOutside:
      lines.push_back(prefix +
                      "not winnable: no win possible (the finish is outside the grid, which the "
                      "ship never leaves)");
      break;
    case Outcome::StateLimit:
    case Outcome::TimeLimit:
      lines.push_back(prefix + "not known: no win found within " +
                      LimitText(found.outcome, result, limits));
      break;
    case Outcome::MemoryLimit:
      lines.push_back(prefix + "not known: " + kTooLarge + ": no win found within " +
                      LimitText(found.outcome, result, limits));
      AddProgress(lines, prefix, found);
      break;
  }
}

// The win that loses the fewest lives, when it differs from the shortest; or that no win loses
// fewer lives than the shortest; or that a limit stopped the search for one.
void AddSafest(Report& report, const std::string& prefix, const SearchResult& result,
               const Limits& limits) {
  std::vector<std::string>& lines = report.lines;
  if (!result.fewestLives) return;
  const Found& safest = *result.fewestLives;
  const std::int64_t shortestLost = result.fewestPresses.win->LivesLostInAll();
  if (safest.win && safest.win->LivesLostInAll() < shortestLost) {
    std::string verdict = prefix + "safest win in " + WinText(*safest.win);
    if (safest.outcome == Outcome::MemoryLimit) {
      verdict += std::string(" (maybe not the safest: ") + kTooLarge + ")";
    } else if (safest.outcome != Outcome::Won) {
      verdict += " (maybe not the safest: the search stopped at its limit)";
    }
    lines.push_back(verdict);
    report.safestKeys = safest.win->keys;
    report.safestLivesLost = safest.win->LivesLostInAll();
    lines.push_back(prefix + "safest keys: " + KeysText(safest.win->keys));
    lines.push_back(prefix + "safest link keys: " + LinkKeysText(safest.win->keys));
    AddProgress(lines, prefix, safest);
  } else if (safest.outcome == Outcome::StateLimit || safest.outcome == Outcome::TimeLimit) {
    lines.push_back(prefix + "safest win not known: no win losing fewer lives found within " +
                    LimitText(safest.outcome, result, limits));
  } else if (safest.outcome == Outcome::MemoryLimit) {
    lines.push_back(prefix + "safest win not known: " + kTooLarge +
                    ": no win losing fewer lives found within " +
                    LimitText(safest.outcome, result, limits));
    AddProgress(lines, prefix, safest);
  } else {
    lines.push_back(prefix + "every win loses at least " + Lives(shortestLost));
  }
}

}  // namespace

Report CheckWorld(const std::string& name, const world::World& start, const Limits& limits,
                  const Progress& progress) {
  Report report;
  const std::string prefix = name + ": ";
  report.lines.push_back(prefix + Summary(start));
  report.problems = Problems(start);
  for (const Problem& problem : report.problems) {
    report.lines.push_back(prefix + "problem: " + problem.text);
  }
  const SearchResult result = Search(start, limits, progress);
  AddShortest(report, prefix, result, limits);
  AddSafest(report, prefix, result, limits);
  report.lines.push_back(prefix + "searched " +
                         Count(static_cast<std::int64_t>(result.states), "state", "states") +
                         " in " + Seconds("%.2f", result.seconds));
  return report;
}

namespace {

// The report on a level the game refuses: why, in the error box's words, and "bad file".
Report Refused(const std::string& name, const std::string& why) {
  Report report;
  report.lines.push_back(name + ": " + why);
  report.lines.push_back(name + ": bad file");
  report.status = kBadFile;
  return report;
}

// The level in the bytes, as editor::ReadLevel reads a file: the game's line rules and level
// parser, fed until the parser needs no more. Throws the conversion error the game shows.
editor::LevelValues ReadLevelBytes(std::span<const std::uint8_t> bytes) {
  editor::LevelParser parser;
  platform::LineSplitter lines(platform::kLongestLine, [&](std::string_view line, bool cut) {
    return parser.Take(line, cut);
  });
  lines.Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  lines.Finish();
  return parser.Finish();
}

}  // namespace

Report CheckFile(const std::string& path, const Limits& limits, const Progress& progress) {
  editor::LevelValues level;
  try {
    level = editor::ReadLevel(path);
  } catch (const platform::Error& error) {
    // The read refused what it opened, without waiting on it; the checker names why in its own
    // words when the path is no regular file.
    if (platform::IsSpecialFile(path)) return Refused(path, kNotRegularFile);
    return Refused(path, platform::ErrorBoxText(error.what()));
  }
  return CheckWorld(path, StartWorld(level), limits, progress);
}

Report CheckBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                  const Limits& limits, const Progress& progress) {
  editor::LevelValues level;
  try {
    level = ReadLevelBytes(bytes);
  } catch (const platform::Error& error) {
    return Refused(name, platform::ErrorBoxText(error.what()));
  }
  return CheckWorld(name, StartWorld(level), limits, progress);
}

}  // namespace check
