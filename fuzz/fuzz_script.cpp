// Fuzz target for the scenario runner's script input: any script either runs or stops with one
// "tovalen-script: line N: REASON" line, and no event it sends the game can crash it. Scripts
// run in a scratch working folder with its own copy of Images/ and a few level files to load
// and play, and file paths are kept to that folder. Every input starts from the same folder, so
// nothing a script writes reaches the source tree or the next input.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/LevelFile.h"
#include "script/ScriptRunner.h"

namespace {

constexpr std::size_t kMostCommands = 200;
// A hint's search on a level of hundreds of guns would take the fuzzer's time; a small bound
// still lets a hint run every step, ending some at "not known".
constexpr std::uint64_t kSearchBytes = std::uint64_t{4} << 20;

// A level file in the working folder for a script to `choose`: its values in file order, the
// ship (X, Y, gun, lives, direction) and the finish (X, Y), then each slot's X, Y, gun,
// direction and alive from slot 1 on; the slots not given are empty.
struct LevelFixture {
  const char* name;
  std::vector<std::int32_t> values;
};

// The levels the seeds under fuzz/seeds/fuzz_script/ play.
const LevelFixture kLevels[] = {
    // The ship in the top-left corner facing right with a 2-cell gun, a gun in its fire.
    {"corner.txt", {1, 1, 2, 3, 1, 40, 32, 3, 1, 1, 2, 1}},
    // The ship in the bottom-right corner facing up.
    {"far-corner.txt", {40, 32, 1, 1, 4, 1, 1}},
    // The ship facing a gun in its fire, so the first turn scores 50.
    {"gun-in-fire.txt", {20, 20, 1, 3, 4, 40, 32, 20, 19, 1, 3, 1}},
    // A gun at (10, 10) firing down four cells, the ship facing it from the right.
    {"gun-firing-down.txt", {20, 10, 3, 3, 3, 40, 32, 10, 10, 4, 2, 1}},
};

std::filesystem::path scratch;
std::vector<std::pair<std::string, std::string>> levelFiles;  // name and bytes of each level

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_script: %s\n", what.c_str());
  std::abort();
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(scratch, ignored);
}

// True when every `choose` and `picture` path is a plain name in the working folder: no
// folder separator, no "..", no NUL. Such a script cannot write outside the scratch folder or
// replace a tile.
bool PathsStayInFolder(std::string_view script) {
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    if (!line.starts_with("choose ") && !line.starts_with("picture ")) continue;
    const std::string_view path = line.substr(line.find(' ') + 1);
    if (path.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
    if (path.find("..") != std::string_view::npos) return false;
  }
  return true;
}

// Removes whatever the last script left in the working folder, and writes the level files
// anew, since a script may have saved over one; Images/ is never written.
void ResetFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
    if (entry.path().filename() != "Images") std::filesystem::remove_all(entry.path());
  }
  for (const auto& [name, bytes] : levelFiles) {
    std::ofstream file(scratch / name, std::ios::binary);
    file << bytes;
    if (!file.flush()) Fail("cannot write " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovalen-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create " + pattern);
  scratch = pattern;
  std::filesystem::copy(std::filesystem::path(TOVALEN_SOURCE_DIR) / "Images", scratch / "Images",
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(scratch);
  std::atexit(RemoveScratch);
  for (const LevelFixture& level : kLevels) {
    editor::LevelValues values{};
    std::copy(level.values.begin(), level.values.end(), values.begin());
    std::string bytes;
    for (const std::string& line : editor::LevelText(values)) bytes += line + "\r\n";
    levelFiles.emplace_back(level.name, bytes);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!PathsStayInFolder(text)) return -1;  // not added to the corpus
  ResetFolder();

  std::istringstream script(text);
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      script::RunScript(script, out, err, script::RunLimits{kMostCommands, kSearchBytes});

  const std::string reason = err.str();
  if (status == script::kScriptRan) {
    if (!reason.empty()) Fail("a script that ran wrote an error: " + reason);
  } else if (status == script::kScriptError) {
    const bool oneLine = reason.starts_with("tovalen-script: line ") && reason.ends_with('\n') &&
                         reason.find('\n') == reason.size() - 1;
    if (!oneLine) Fail("a script error is not one line: " + reason);
  } else {
    Fail("exit status " + std::to_string(status));
  }
  return 0;
}
