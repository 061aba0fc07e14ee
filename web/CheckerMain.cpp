// The level checker as a module of its own for the page's Web Worker (web/checker-worker.js):
// the worker writes the level's bytes to a file and calls tovalen_check, which reports on it
// exactly as tovalen-check does and tells the worker the states found while it searches.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "check/Report.h"

namespace {

// The memory a check in the page may hold.
constexpr std::uint64_t kPageMaxBytes = 256 * check::kMebibyte;

// clang-format off
EM_JS(void, tovalen_check_progress, (double states), {
  postMessage({ progress: states });
});
// clang-format on

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  json += '"';
}

}  // namespace

extern "C" {

// The report on the level file at path, with tovalen-check's default limits but for memory,
// kPageMaxBytes (a phone's tab may be ended long before a desktop's limit), as JSON:
// {"status": the exit status tovalen-check gives for it, "lines": [the report's lines]}.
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
    AppendJsonString(json, report.lines[i]);
  }
  json += "]}";
  return json.c_str();
}

}  // extern "C"
