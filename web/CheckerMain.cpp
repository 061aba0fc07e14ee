// The level checker as a module of its own for the page's Web Worker (web/checker-worker.js):
// the worker writes the level's bytes to a file and calls tovalen_check, which reports on it
// exactly as tovalen-check does and tells the worker the states found while it searches.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/Report.h"
#include "check/Text.h"
#include "web/Json.h"
#include "web/Library.h"

namespace {

// The memory a check in the page may hold.
constexpr std::uint64_t kPageMaxBytes = 256 * check::kMebibyte;

// "name":"UURCV" for a win's keys in link letters, or "name":null for none.
void AppendLinkKeys(std::string& json, const char* name,
                    const std::optional<std::vector<std::uint16_t>>& keys) {
  json += std::string(",\"") + name + "\":";
  if (keys) {
    web::AppendJsonString(json, check::LinkKeysText(*keys));
  } else {
    json += "null";
  }
}

}  // namespace

extern "C" {

// The report on the level file at path, with tovalen-check's default limits but for memory,
// kPageMaxBytes (a phone's tab may be ended long before a desktop's limit), as JSON:
// {"status": the exit status tovalen-check gives for it, "lines": [the report's lines],
//  "shortestKnown": whether the search for the shortest win ran to its end (linkKeys is then the
//  shortest win, or null for a level no win exists for),
//  "linkKeys" and "safestLinkKeys": the shortest and the safest win in link letters, or null}.
EMSCRIPTEN_KEEPALIVE const char* tovalen_check(const char* path) {
  static std::string json;
  check::Limits limits;
  limits.maxBytes = kPageMaxBytes;
  const check::Report report = check::CheckFile(path, limits, [](std::uint64_t states) {
    tovalen_check_progress(static_cast<double>(states));
  });
  json = "{\"status\":" + std::to_string(report.status) + ",\"lines\":[";
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    if (i > 0) json += ',';
    web::AppendJsonString(json, report.lines[i]);
  }
  json += "],\"shortestKnown\":";
  json += report.shortestKnown ? "true" : "false";
  AppendLinkKeys(json, "linkKeys", report.shortestKeys);
  AppendLinkKeys(json, "safestLinkKeys", report.safestKeys);
  json += '}';
  return json.c_str();
}

}  // extern "C"
