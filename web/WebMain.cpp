// The game in a web page: the functions the page's script calls. The page hands every window
// event to one of them, one at a time, and waits for it to return (it may be suspended in a box
// for as long as the player takes to answer).
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Main/Form.h"
#include "Main/TMainScr.h"
#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "render/Layers.h"
#include "web/WebServices.h"
#include "world/World.h"

namespace {

struct Game {
  web::WebServices services;
  Main::TMainScr form;
  explicit Game(std::optional<std::uint32_t> seed) : form(services, seed) {}
};

std::unique_ptr<Game>& TheGame() {
  static std::unique_ptr<Game> game;
  return game;
}

// Runs one window event through the game, with the save bookkeeping around it.
template <typename Event>
void Handle(Event&& event) {
  Game* game = TheGame().get();
  if (game == nullptr) return;
  game->services.BeforeEvent();
  event(game->form);
  game->services.AfterEvent();
}

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  json += '"';
}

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

}  // namespace

extern "C" {

// The form description, for the page to build and lay out the window from:
// {"MainMenu1": [...], "EditMenu": [...], "caption", "title" (the boxes' title),
//  "width", "height" (the client area), "font": {"families", "points"},
//  "M": {"left", "top", "width", "height"}, "Lives" and "ScoreL": {"caption", "left", "top"},
//  "labelFont": {"families", "pixels", "bold"}, "inputLimit" (characters),
//  "folders": {"levels", "saved", "upload", "link"},
//  "levelLines" and "longestLine": how much of a level file Load reads,
//  "tiles": the tile files the game reads}.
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
            ",\"height\":" + std::to_string(world::kPictureHeight) + '}';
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
    json += "]}";
  }
  return json.c_str();
}

// Creates the game and shows the window: the start-up questions come first. seeded is 0 when
// the generator takes its seed from the clock.
EMSCRIPTEN_KEEPALIVE void tovalen_start(int seeded, std::uint32_t seed) {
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

// Writes the level as it stands now to path, exactly as Save would; 1 when written.
EMSCRIPTEN_KEEPALIVE int tovalen_write_level(const char* path) {
  Game* game = TheGame().get();
  if (game == nullptr) return 0;
  try {
    editor::WriteLevel(path, game->form.World());
    return 1;
  } catch (const platform::Error&) {
    return 0;
  }
}

}  // extern "C"
