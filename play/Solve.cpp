// The checker's verdicts on a level's bytes, as values: what every solver runner computes.
#include <span>

#include "check/Report.h"
#include "play/Solver.h"

namespace play {

namespace {

// The order of the tests matters: a bad file wins over all else, and found keys give Winnable even
// when shortestKnown is false. Without keys, shortestKnown alone parts NotWinnable from NotKnown.
// Failed never comes from here.
Verdict VerdictOf(const check::Report& report) {
  if (report.status == check::kBadFile) return Verdict::BadFile;
  if (report.shortestKeys) return Verdict::Winnable;
  return report.shortestKnown ? Verdict::NotWinnable : Verdict::NotKnown;
}

Verdicts::Problem ProblemOf(const check::Problem& problem) {
  Verdicts::Problem shown{problem.text, std::nullopt, {}};
  for (const check::Place& place : problem.cells) shown.cells.push_back({place.x, place.y});
  // The single cell is set only for a problem with exactly one place; with none or several it
  // stays empty and cells alone tells.
  if (shown.cells.size() == 1) shown.cell = shown.cells.front();
  return shown;
}

}  // namespace

Verdicts SolveNow(const std::vector<std::uint8_t>& level, const std::string& name,
                  std::uint64_t maxBytes) {
  // The empty braces make a SolveProgress that holds no function.
  return SolveNow(level, name, maxBytes, {});
}

Verdicts SolveNow(const std::vector<std::uint8_t>& level, const std::string& name,
                  std::uint64_t maxBytes, const SolveProgress& progress) {
  check::Limits limits;
  limits.maxBytes = maxBytes;
  check::Report report = check::CheckBytes(name, std::span(level), limits, progress);
  Verdicts verdicts;
  verdicts.verdict = VerdictOf(report);
  // Passed on separately, since Winnable does not tell whether this was set.
  verdicts.shortestKnown = report.shortestKnown;
  // The same test as in VerdictOf, so a Winnable verdict always carries its shortest win.
  if (report.shortestKeys) {
    verdicts.shortest = FoundWin{std::move(*report.shortestKeys), report.shortestLivesLost};
  }
  if (report.safestKeys) {
    verdicts.safest = FoundWin{std::move(*report.safestKeys), report.safestLivesLost};
  }
  for (const check::Problem& problem : report.problems) {
    verdicts.problems.push_back(ProblemOf(problem));
  }
  verdicts.lines = std::move(report.lines);
  return verdicts;
}

}  // namespace play
