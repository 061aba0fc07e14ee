// The level checker as a module of its own for the page's Web Worker (web/checker-worker.js):
// the worker hands tovalen_check a level's bytes and the name its report gives it, and gets the
// checker's verdicts (play::SolveNow) as JSON, the states found told to it while it searches.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/Search.h"
#include "check/Text.h"
#include "play/Solver.h"
#include "play/StatusNames.h"
#include "web/Json.h"
#include "web/Library.h"

namespace {

// The memory a check in the page may hold.
constexpr std::uint64_t kPageMaxBytes = 256 * check::kMebibyte;

void AppendBool(std::string& json, bool value) { json += value ? "true" : "false"; }

void AppendCell(std::string& json, const play::Cell& cell) {
  json += '[' + std::to_string(cell.x) + ',' + std::to_string(cell.y) + ']';
}

// {"keys": "UURCV", "livesLost": n}, or null for none.
void AppendWin(std::string& json, const std::optional<play::FoundWin>& win) {
  if (!win) {
    json += "null";
    return;
  }
  json += "{\"keys\":";
  web::AppendJsonString(json, check::LinkKeysText(win->keys));
  json += ",\"livesLost\":" + std::to_string(win->livesLost) + '}';
}

std::string VerdictsJson(const play::Verdicts& verdicts) {
  std::string json = "{\"verdict\":\"";
  json += play::NameOf(verdicts.verdict);
  json += "\",\"shortestKnown\":";
  AppendBool(json, verdicts.shortestKnown);
  json += ",\"shortest\":";
  AppendWin(json, verdicts.shortest);
  json += ",\"safest\":";
  AppendWin(json, verdicts.safest);
  json += ",\"problems\":[";
  for (std::size_t i = 0; i < verdicts.problems.size(); ++i) {
    const play::Verdicts::Problem& problem = verdicts.problems[i];
    if (i > 0) json += ',';
    json += "{\"text\":";
    web::AppendJsonString(json, problem.text);
    json += ",\"cell\":";
    if (problem.cell) {
      AppendCell(json, *problem.cell);
    } else {
      json += "null";
    }
    json += ",\"cells\":[";
    for (std::size_t c = 0; c < problem.cells.size(); ++c) {
      if (c > 0) json += ',';
      AppendCell(json, problem.cells[c]);
    }
    json += "]}";
  }
  json += "],\"lines\":[";
  for (std::size_t i = 0; i < verdicts.lines.size(); ++i) {
    if (i > 0) json += ',';
    web::AppendJsonString(json, verdicts.lines[i]);
  }
  json += "]}";
  return json;
}

}  // namespace

extern "C" {

// The checker's verdicts on the level in the `length` bytes at `bytes` (the level file as Save
// writes it, read as the game reads a file), the report's lines each starting with `name`, with
// tovalen-check's default limits but for memory, kPageMaxBytes (a phone's tab may be ended long
// before a desktop's limit), as JSON:
// {"verdict": "winnable"|"notWinnable"|"notKnown"|"badFile",
//  "shortestKnown": whether the search for the shortest win ran to its end,
//  "shortest" and "safest": {"keys": the win in link letters, "livesLost": the lives it loses in
//    all} or null (safest only when it loses fewer lives than the shortest),
//  "problems": [{"text", "cell": [x, y] when it is about one cell or null, "cells": [[x, y]...]}],
//  "lines": [the report's lines, as tovalen-check prints them for a file of that name]}.
// The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* tovalen_check(const std::uint8_t* bytes, int length,
                                               const char* name) {
  static std::string json;
  const std::vector<std::uint8_t> level(bytes, bytes + (length > 0 ? length : 0));
  json = VerdictsJson(play::SolveNow(level, name, kPageMaxBytes, [](std::uint64_t states) {
    tovalen_check_progress(static_cast<double>(states));
  }));
  return json.c_str();
}

}  // extern "C"
