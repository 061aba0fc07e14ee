// The game in a web page: the functions the page's script calls. The page hands every window
// event to one of them, one at a time, and waits for it to return (it may be suspended in a box
// for as long as the player takes to answer).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Form.h"
#include "Main/TMainScr.h"
#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "render/Layers.h"
#include "web/BuiltInTiles.h"
#include "web/Json.h"
#include "web/PageFiles.h"
#include "web/WebServices.h"
#include "world/Turn.h"
#include "world/World.h"

namespace {

struct Game {
  web::WebServices services;
  Main::TMainScr form;
  // The restart point: the world as the level last opened (the start's, a Load, a link, New
  // Game, New Map) began, and a number that changes each time a level is opened. Nothing else
  // moves it: not a check, not a replay.
  world::World restart;
  std::uint32_t restartSerial = 0;
  std::uint64_t opensSeen = 0;
  // The world before a replay of keys started, put back when it stops.
  world::World beforeReplay;
  explicit Game(std::optional<std::uint32_t> seed) : form(services, seed) {}

  void KeepRestartPoint() {
    restart = form.World();
    ++restartSerial;
  }
};

std::unique_ptr<Game>& TheGame() {
  static std::unique_ptr<Game> game;
  return game;
}

// Runs one window event through the game.
template <typename Event>
void Handle(Event&& event) {
  Game* game = TheGame().get();
  if (game == nullptr) return;
  event(game->form);
  if (game->form.LevelsOpened() != game->opensSeen) {
    game->opensSeen = game->form.LevelsOpened();
    game->KeepRestartPoint();
  }
}

using web::AppendJsonString;

void AppendFamilies(std::string& json, std::span<const std::string_view> families) {
  json += '[';
  for (std::size_t i = 0; i < families.size(); ++i) {
    if (i > 0) json += ',';
    AppendJsonString(json, families[i]);
  }
  json += ']';
}

// "name":{"caption":...,"left":...,"top":...} for a label of the form.
void AppendLabel(std::string& json, std::string_view name, std::string_view caption,
                 std::int32_t top) {
  json += ',';
  AppendJsonString(json, name);
  json += ":{\"caption\":";
  AppendJsonString(json, caption);
  json += ",\"left\":" + std::to_string(Main::kLabelLeft) + ",\"top\":" + std::to_string(top) + '}';
}

// A menu description as JSON: [{name, caption, picture, children}], picture being the tile's
// path under the site (empty for none).
void AppendMenu(std::string& json, std::span<const Main::MenuEntry> entries) {
  json += '[';
  bool first = true;
  for (const Main::MenuEntry& entry : entries) {
    if (!first) json += ',';
    first = false;
    json += "{\"name\":";
    AppendJsonString(json, entry.name);
    json += ",\"caption\":";
    AppendJsonString(json, entry.caption);
    json += ",\"picture\":";
    AppendJsonString(json, render::TilePath(entry.picture));
    json += ",\"children\":";
    AppendMenu(json, entry.children);
    json += '}';
  }
  json += ']';
}

// The names of the menu items that keep the level as it is (Main::MenuEntry::keepsLevel), at any
// depth, as a JSON list's items.
void AppendKeepingLevel(std::string& json, std::span<const Main::MenuEntry> entries) {
  for (const Main::MenuEntry& entry : entries) {
    if (entry.keepsLevel) {
      if (json.back() != '[') json += ',';
      AppendJsonString(json, entry.name);
    }
    AppendKeepingLevel(json, entry.children);
  }
}

// The turn's keys (world::kTurnKeys) as [{code, letter}], in the order the page names their
// letters to the player: the arrows up, down, left and right, then the others as the table has
// them.
void AppendTurnKeys(std::string& json) {
  constexpr std::array<std::uint16_t, 4> kArrows = {world::KeyUp, world::KeyDown, world::KeyLeft,
                                                    world::KeyRight};
  const auto rank = [&kArrows](const world::TurnKey& key) {
    const auto arrow = std::find(kArrows.begin(), kArrows.end(), key.code);
    return static_cast<std::size_t>(arrow - kArrows.begin());
  };
  std::vector<world::TurnKey> keys(world::kTurnKeys.begin(), world::kTurnKeys.end());
  std::stable_sort(
      keys.begin(), keys.end(),
      [&rank](const world::TurnKey& a, const world::TurnKey& b) { return rank(a) < rank(b); });
  json += '[';
  for (const world::TurnKey& key : keys) {
    if (json.back() != '[') json += ',';
    json += "{\"code\":" + std::to_string(key.code) + ",\"letter\":";
    AppendJsonString(json, std::string_view(&key.letter, 1));
    json += '}';
  }
  json += ']';
}

}  // namespace

extern "C" {

// The form description, for the page to build and lay out the window from:
// {"MainMenu1": [...], "EditMenu": [...], "caption", "title" (the boxes' title),
//  "width", "height" (the client area), "font": {"families", "points"},
//  "M": {"left", "top", "width", "height", "cell" (the side of a cell of the field)},
//  "Lives" and "ScoreL": {"caption", "left", "top"},
//  "labelFont": {"families", "pixels", "bold"}, "inputLimit" (characters),
//  "folders": {"levels", "saved", "upload", "link"},
//  "levelLines" and "longestLine": how much of a level file Load reads,
//  "tiles": the tile files the game reads,
//  "turnKeys": [{"code", "letter"}], the turn's keys with their letters in a win's link,
//  "keepsLevel": the names of the menu items that leave the level as it is}.
EMSCRIPTEN_KEEPALIVE const char* tovalen_form() {
  static std::string json;
  if (json.empty()) {
    json = "{\"MainMenu1\":";
    AppendMenu(json, Main::MainMenu1());
    json += ",\"EditMenu\":";
    AppendMenu(json, Main::EditMenu());
    json += ",\"caption\":";
    AppendJsonString(json, Main::kFormCaption);
    json += ",\"title\":";
    AppendJsonString(json, platform::ApplicationTitle(web::kProgramName));
    json += ",\"width\":" + std::to_string(Main::kFormWidth) +
            ",\"height\":" + std::to_string(Main::kFormHeight);
    json += ",\"font\":{\"families\":";
    AppendFamilies(json, Main::kFormFontFamilies);
    json += ",\"points\":" + std::to_string(Main::kFormFontPoints) + '}';
    json += ",\"M\":{\"left\":" + std::to_string(Main::kPictureLeft) +
            ",\"top\":" + std::to_string(Main::kPictureTop) +
            ",\"width\":" + std::to_string(world::kPictureWidth) +
            ",\"height\":" + std::to_string(world::kPictureHeight) +
            ",\"cell\":" + std::to_string(world::kCellSize) + '}';
    AppendLabel(json, "Lives", Main::kLivesCaption, Main::kLivesTop);
    AppendLabel(json, "ScoreL", Main::kScoreCaption, Main::kScoreTop);
    json += ",\"labelFont\":{\"families\":";
    AppendFamilies(json, Main::kLabelFontFamilies);
    json += ",\"pixels\":" + std::to_string(Main::kLabelFontPixels) +
            ",\"bold\":" + (Main::kLabelFontBold ? "true" : "false") + '}';
    json += ",\"inputLimit\":" + std::to_string(platform::kInputLimit);
    json += ",\"folders\":{\"levels\":";
    AppendJsonString(json, "/" + std::string(editor::kLevelsFolderName));
    json += ",\"saved\":";
    AppendJsonString(json, web::kSavedFolder);
    json += ",\"upload\":";
    AppendJsonString(json, web::kUploadFolder);
    json += ",\"link\":";
    AppendJsonString(json, web::kLinkFolder);
    json += "}";
    json += ",\"levelLines\":" + std::to_string(editor::kLevelLines);
    json += ",\"longestLine\":" + std::to_string(platform::kLongestLine);
    json += ",\"tiles\":[";
    for (std::int32_t index = 1; index <= render::kTileCount; ++index) {
      if (index > 1) json += ',';
      AppendJsonString(json, render::TilePath(index));
    }
    json += "],\"turnKeys\":";
    AppendTurnKeys(json);
    json += ",\"keepsLevel\":[";
    AppendKeepingLevel(json, Main::MainMenu1());
    AppendKeepingLevel(json, Main::EditMenu());
    json += "]}";
  }
  return json.c_str();
}

// Creates the game and shows the window: the start-up questions come first. seeded is 0 when
// the generator takes its seed from the clock.
EMSCRIPTEN_KEEPALIVE void tovalen_start(int seeded, std::uint32_t seed) {
  web::UsePageFiles();
  web::WriteBuiltInTiles();
  TheGame() =
      std::make_unique<Game>(seeded != 0 ? std::optional<std::uint32_t>(seed) : std::nullopt);
  Handle([](Main::TMainScr& form) { form.OnShow(); });
}

// The version the start-up question chose: 1 the game, 2 the level editor, 0 before it is chosen.
EMSCRIPTEN_KEEPALIVE int tovalen_version() {
  const Game* game = TheGame().get();
  return game == nullptr ? 0 : game->form.World().GameVersion;
}

EMSCRIPTEN_KEEPALIVE void tovalen_key(int key) {
  Handle([key](Main::TMainScr& form) { form.OnKeyDown(static_cast<std::uint16_t>(key)); });
}

// button: 0 left, 1 middle, 2 right, as the browser numbers them.
EMSCRIPTEN_KEEPALIVE void tovalen_release(int button, int x, int y) {
  const platform::MouseButton which = button == 2   ? platform::MouseButton::Right
                                      : button == 1 ? platform::MouseButton::Middle
                                                    : platform::MouseButton::Left;
  Handle([which, x, y](Main::TMainScr& form) { form.OnMouseUp(which, x, y); });
}

EMSCRIPTEN_KEEPALIVE int tovalen_menu(const char* name) {
  bool known = false;
  const std::string chosen(name);
  Handle([&](Main::TMainScr& form) { known = form.OnMenu(chosen); });
  return known ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tovalen_open_level(const char* path) {
  const std::string file(path);
  Handle([&file](Main::TMainScr& form) { form.OnOpenLevel(file); });
}

// Writes the level to path exactly as Save would: as it stands now, or (opened 1) as it was
// when last opened, the restart point; 1 when written.
EMSCRIPTEN_KEEPALIVE int tovalen_write_level(const char* path, int opened) {
  Game* game = TheGame().get();
  if (game == nullptr || (opened != 0 && game->restartSerial == 0)) return 0;
  try {
    editor::WriteLevel(path, opened != 0 ? game->restart : game->form.World());
    return 1;
  } catch (const platform::Error&) {
    return 0;
  }
}

// The number of the restart point: it changes each time a level is opened (the start's, Load,
// a file or a link, New Game, New Map); 0 before the first.
EMSCRIPTEN_KEEPALIVE std::uint32_t tovalen_restart_point() {
  Game* game = TheGame().get();
  return game == nullptr ? 0 : game->restartSerial;
}

// 1 when the try is over in the game version: won, or no lives left, so that no key plays on.
EMSCRIPTEN_KEEPALIVE int tovalen_try_over() {
  const Game* game = TheGame().get();
  if (game == nullptr) return 0;
  const world::World& world = game->form.World();
  return world.GameVersion == world::GameVersionGame && world.ShipLives < 1 ? 1 : 0;
}

// Puts back the restart point, with its lives, score and zones toggle; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int tovalen_restart() {
  Game* game = TheGame().get();
  if (game == nullptr || game->restartSerial == 0) return 0;
  Handle([game](Main::TMainScr& form) { form.PutBack(game->restart); });
  return 1;
}

// Starts a replay of keys: keeps the world as it stands, then loads the level file at path in
// the game version through the game's own Load, without making it the restart point. 1 when the
// level was loaded; otherwise the kept world is back.
EMSCRIPTEN_KEEPALIVE int tovalen_replay_begin(const char* path) {
  Game* game = TheGame().get();
  if (game == nullptr) return 0;
  game->beforeReplay = game->form.World();
  const std::uint64_t opens = game->form.LevelsOpened();
  const std::string file(path);
  game->form.World().GameVersion = world::GameVersionGame;
  game->form.OnOpenLevel(file);
  game->opensSeen = game->form.LevelsOpened();
  if (game->opensSeen != opens) return 1;
  game->form.World() = game->beforeReplay;
  return 0;
}

// Ends a replay: the world kept when it began is put back and drawn.
EMSCRIPTEN_KEEPALIVE void tovalen_replay_end() {
  Game* game = TheGame().get();
  if (game == nullptr) return;
  Handle([game](Main::TMainScr& form) { form.PutBack(game->beforeReplay); });
}

// How many times the game has been won since it started (replays included): the page tells a
// win by this number changing over an event.
EMSCRIPTEN_KEEPALIVE double tovalen_wins() {
  const Game* game = TheGame().get();
  return game == nullptr ? 0 : static_cast<double>(game->form.Wins());
}

}  // extern "C"
