// Fuzz target for level files from other players: the reader either refuses the bytes with the
// conversion error of the first bad line, or accepts values that the editor then loads, draws,
// saves and reads back unchanged, and that the game then plays. The line after the level's
// 3,757 (ignored by the reader) chooses the keys played.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Main/TMainScr.h"
#include "editor/LevelFile.h"
#include "platform/Convert.h"
#include "platform/Error.h"
#include "platform/ScriptedServices.h"
#include "platform/TextFile.h"
#include "world/Zones.h"

namespace {

constexpr std::uint16_t kKeys[] = {37, 38, 39, 40, 67, 86, 71, 65};  // arrows, C, V, G, A
constexpr std::size_t kMostKeys = 8;

std::filesystem::path scratch;  // a folder of our own for the level files

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_level: %s\n", what.c_str());
  std::abort();
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reader's refusal names the first line (a missing one is empty) that is not an integer.
void CheckRefusal(const std::vector<std::string>& lines, const std::string& message) {
  for (std::size_t i = 0; i < editor::kLevelLines; ++i) {
    const std::string line = i < lines.size() ? lines[i] : std::string();
    if (!platform::TryStrToInt(line)) {
      if (message != platform::ConvertError(line).what()) Fail("refusal names the wrong line");
      return;
    }
  }
  Fail("a level of integers was refused: " + message);
}

// What the game guarantees after every command, whatever the level held.
void CheckWindow(const Main::TMainScr& form, const platform::ScriptedServices& services,
                 std::size_t transcriptFrom) {
  const world::World& w = form.World();
  world::World rebuilt = w;
  world::RebuildZones(rebuilt);
  if (rebuilt.ZoneMap != w.ZoneMap) Fail("the zone map is not the one the world gives");
  if (services.Picture() != form.Layers().Picture())
    Fail("the picture shown is not the picture control");
  for (platform::LabelId which : {platform::LabelId::Lives, platform::LabelId::ScoreL}) {
    if (services.LabelText(which) != form.LabelText(which)) Fail("labels out of step");
  }
  const std::vector<std::string>& transcript = services.Transcript();
  for (std::size_t i = transcriptFrom; i < transcript.size(); ++i) {
    if (transcript[i].starts_with("error ")) Fail("unexpected " + transcript[i]);
    if (transcript[i].starts_with("label Lives ") &&
        form.LabelText(platform::LabelId::Lives) != "Lives: " + platform::IntToStr(w.LivesShown)) {
      Fail("the Lives label does not show LivesShown");
    }
    if (transcript[i].starts_with("label ScoreL ") &&
        form.LabelText(platform::LabelId::ScoreL) != "Score: " + platform::IntToStr(w.Score)) {
      Fail("the Score label does not show Score");
    }
  }
}

void PlayLevel(const std::string& content, const editor::LevelValues& values,
               std::string_view keys) {
  const std::string loaded = (scratch / "loaded.txt").string();
  const std::string saved = (scratch / "saved.txt").string();
  std::ofstream(loaded, std::ios::binary | std::ios::trunc) << content;
  std::filesystem::remove(saved);

  platform::ScriptedServices services;
  Main::TMainScr form(services, 1u);
  services.QueueAnswer("2");
  form.OnShow();

  std::size_t from = services.Transcript().size();
  services.QueueFile(loaded);
  form.OnMenu("Load1");
  if (editor::LevelOf(form.World()) != values) Fail("Load did not give the values read");
  if (form.World().LivesShown != form.World().ShipLives) Fail("Load left LivesShown stale");
  CheckWindow(form, services, from);

  from = services.Transcript().size();
  services.QueueFile(saved);
  form.OnMenu("Save1");
  CheckWindow(form, services, from);
  if (ReadBytes(saved) != Joined(editor::LevelText(values))) Fail("Save wrote other text");
  if (editor::ReadLevel(saved) != values) Fail("the saved level reads back differently");

  // The same level in the game version, played with the chosen keys.
  form.World().GameVersion = world::GameVersionGame;
  for (std::size_t i = 0; i < keys.size() && i < kMostKeys; ++i) {
    from = services.Transcript().size();
    form.OnKeyDown(kKeys[static_cast<unsigned char>(keys[i]) % std::size(kKeys)]);
    CheckWindow(form, services, from);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Tiles are read from the source tree, as the tests read them; nothing is written there.
  if (::chdir(TOVALEN_SOURCE_DIR) != 0) Fail("cannot enter " TOVALEN_SOURCE_DIR);
  std::string pattern = (std::filesystem::temp_directory_path() / "tovalen-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create " + pattern);
  scratch = pattern;
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = platform::SplitLines(content);

  editor::LevelValues values{};
  try {
    values = editor::ParseLevel(lines);
  } catch (const platform::ConvertError& error) {
    CheckRefusal(lines, error.what());
    return 0;
  }
  for (std::size_t i = 0; i < editor::kLevelLines; ++i) {
    if (platform::TryStrToInt(lines[i]) != values[i]) Fail("a value is not its line's");
  }
  if (editor::ParseLevel(platform::SplitLines(Joined(editor::LevelText(values)))) != values) {
    Fail("the level's own text reads back differently");
  }

  const std::string keys =
      lines.size() > editor::kLevelLines ? lines[editor::kLevelLines] : "\x01\x04\x06\x02";
  PlayLevel(content, values, keys);
  return 0;
}
