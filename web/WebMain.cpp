// The game in a web page: the functions the page's script calls. The page hands every window
// event and every press of its own controls to one of them, one at a time, and waits for it to
// return (it may be suspended in a box for as long as the player takes to answer). Every one
// goes through the play layer's session, which keeps the try, the record, hints, checks and
// replays and tells the page after each what it now shows (tovalen_status).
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
#include <utility>
#include <vector>

#include "Main/Form.h"
#include "Main/TMainScr.h"
#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "play/Record.h"
#include "play/Session.h"
#include "play/Solver.h"
#include "play/Status.h"
#include "play/StatusNames.h"
#include "render/Layers.h"
#include "web/BuiltInTiles.h"
#include "web/Json.h"
#include "web/Library.h"
#include "web/PageFiles.h"
#include "web/WebServices.h"
#include "world/Turn.h"
#include "world/World.h"

namespace {

// Keys as their link letters (world::kTurnKeys); a key that has none is "?", which no link takes.
std::string Letters(const std::vector<std::uint16_t>& keys) {
  std::string letters;
  letters.reserve(keys.size());
  for (const std::uint16_t key : keys) letters += world::LetterOfKey(key).value_or('?');
  return letters;
}

// Link letters as keys; a character that is no turn key's letter is left out.
std::vector<std::uint16_t> KeysOf(std::string_view letters) {
  std::vector<std::uint16_t> keys;
  keys.reserve(letters.size());
  for (const char letter : letters) {
    if (const std::optional<std::uint16_t> key = world::KeyOfLetter(letter)) keys.push_back(*key);
  }
  return keys;
}

// The page's side of the play layer: the status goes to the page as JSON (tovalen_status), the
// record to web/record.js (tovalen_record_load, tovalen_record_keep) and the searches to the
// checker's worker (tovalen_solve, tovalen_unsolve). Each answer comes back later through an
// export of its own, in the page's queue of events.
class Page : public play::StatusSink, public play::RecordStore, public play::Solver {
 public:
  void Changed(const play::Status& status) override;
  void Load(const std::vector<std::uint8_t>& level) override {
    tovalen_record_load(level.data(), static_cast<int>(level.size()));
  }
  void Keep(const std::vector<std::uint8_t>& level, const play::RecordEntry& entry) override;
  void Start(const play::SolveRequest& request) override {
    tovalen_solve(static_cast<double>(request.id), request.purpose == play::Purpose::Check ? 0 : 1,
                  request.level.data(), static_cast<int>(request.level.size()),
                  request.name.c_str());
  }
  void Cancel(std::uint64_t id) override { tovalen_unsolve(static_cast<double>(id)); }
};

struct Game {
  Page page;
  web::WebServices services;
  Main::TMainScr form;
  play::Session session;
  // The verdicts of a search while the page hands them over, one part at a time.
  play::Verdicts answer;
  explicit Game(std::optional<std::uint32_t> seed)
      : form(services, seed), session(form, page, page, page) {}
};

std::unique_ptr<Game>& TheGame() {
  static std::unique_ptr<Game> game;
  return game;
}

Game* Current() { return TheGame().get(); }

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

void AppendBool(std::string& json, std::string_view name, bool value) {
  json += ",\"";
  json += name;
  json += value ? "\":true" : "\":false";
}

void AppendNumber(std::string& json, std::string_view name, double value) {
  json += ",\"";
  json += name;
  json += "\":";
  // Whole numbers only: the counts and depths of a status, far below 2^53.
  json += std::to_string(static_cast<std::int64_t>(value));
}

// "name":"UURD" for keys, or "name":null for none.
void AppendKeys(std::string& json, std::string_view name,
                const std::optional<std::vector<std::uint16_t>>& keys) {
  json += ",\"";
  json += name;
  json += "\":";
  if (keys) {
    AppendJsonString(json, Letters(*keys));
  } else {
    json += "null";
  }
}

void AppendPath(std::string& json, std::string_view name, const std::vector<play::PathStep>& path) {
  json += ",\"";
  json += name;
  json += "\":[";
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) json += ',';
    json += '[' + std::to_string(path[i].cell.x) + ',' + std::to_string(path[i].cell.y) + ',' +
            std::to_string(path[i].dir) + ']';
  }
  json += ']';
}

// "name":{"keys","livesLost"} for a found win, or "name":null.
void AppendFoundWin(std::string& json, std::string_view name,
                    const std::optional<play::FoundWin>& win) {
  json += ",\"";
  json += name;
  json += "\":";
  if (!win) {
    json += "null";
    return;
  }
  json += "{\"keys\":";
  AppendJsonString(json, Letters(win->keys));
  AppendNumber(json, "livesLost", static_cast<double>(win->livesLost));
  json += '}';
}

void AppendVerdicts(std::string& json, const play::Verdicts& verdicts) {
  json += "{\"verdict\":";
  AppendJsonString(json, play::NameOf(verdicts.verdict));
  AppendBool(json, "shortestKnown", verdicts.shortestKnown);
  AppendFoundWin(json, "shortest", verdicts.shortest);
  AppendFoundWin(json, "safest", verdicts.safest);
  json += ",\"problems\":[";
  for (std::size_t i = 0; i < verdicts.problems.size(); ++i) {
    const play::Verdicts::Problem& problem = verdicts.problems[i];
    if (i > 0) json += ',';
    json += "{\"text\":";
    AppendJsonString(json, problem.text);
    json += ",\"cell\":";
    json += problem.cell ? '[' + std::to_string(problem.cell->x) + ',' +
                               std::to_string(problem.cell->y) + ']'
                         : std::string("null");
    json += '}';
  }
  json += "],\"lines\":[";
  for (std::size_t i = 0; i < verdicts.lines.size(); ++i) {
    if (i > 0) json += ',';
    AppendJsonString(json, verdicts.lines[i]);
  }
  json += "]}";
}

std::optional<std::vector<std::uint16_t>> KeysOfWin(const std::optional<play::BestWin>& win) {
  if (!win) return std::nullopt;
  return win->keys;
}

// The status as the page takes it (web/play.js).
std::string StatusJson(const play::Status& status) {
  std::string json = "{\"mode\":";
  AppendJsonString(json, play::NameOf(status.mode));
  AppendNumber(json, "opened", status.opened);
  AppendNumber(json, "keys", status.keys);
  AppendNumber(json, "undoDepth", status.undoDepth);
  AppendNumber(json, "redoDepth", status.redoDepth);
  AppendBool(json, "counts", status.counts);
  AppendBool(json, "helped", status.helped);
  AppendBool(json, "over", status.over);
  AppendBool(json, "won", status.won);
  json += ",\"can\":{\"undo\":";
  json += status.canUndo ? "true" : "false";
  AppendBool(json, "redo", status.canRedo);
  AppendBool(json, "restart", status.canRestart);
  AppendBool(json, "hint", status.canHint);
  AppendBool(json, "check", status.canCheck);
  AppendBool(json, "watch", status.canWatch);
  json += "},\"lastWin\":";
  if (status.lastWin) {
    json += "{\"keys\":";
    AppendJsonString(json, Letters(status.lastWin->keys));
    AppendBool(json, "helped", status.lastWin->helped);
    AppendNumber(json, "livesLost", status.lastWin->livesLost);
    AppendBool(json, "newBest", status.lastWin->newBest);
    json += '}';
  } else {
    json += "null";
  }
  json += ",\"record\":{\"best\":";
  if (status.record.best) {
    AppendJsonString(json, Letters(status.record.best->keys));
  } else {
    json += "null";
  }
  AppendKeys(json, "bestUnhelped", KeysOfWin(status.record.bestUnhelped));
  const play::Hint& hint = status.hint;
  json += "},\"hint\":{\"step\":";
  AppendJsonString(json, play::NameOf(hint.step));
  AppendNumber(json, "keysToWin", hint.keysToWin);
  AppendNumber(json, "lastWinnableAt", hint.lastWinnableAt);
  AppendNumber(json, "undosToThere", hint.undosToThere);
  json += ",\"nextKey\":";
  if (hint.nextKey) {
    AppendJsonString(json, Letters({*hint.nextKey}));
  } else {
    json += "null";
  }
  AppendKeys(json, "keys", hint.keys);
  AppendPath(json, "path", hint.path);
  const play::Check& check = status.check;
  json += "},\"check\":{\"state\":";
  AppendJsonString(json, play::NameOf(check.state));
  AppendNumber(json, "states", static_cast<double>(check.statesSearched));
  AppendBool(json, "fromHere", check.fromHere);
  json += ",\"levelName\":";
  AppendJsonString(json, check.levelName);
  json += ",\"result\":";
  AppendVerdicts(json, check.result);
  AppendPath(json, "shortestPath", check.shortestPath);
  AppendPath(json, "safestPath", check.safestPath);
  json += "},\"replay\":";
  if (status.replay) {
    json += "{\"at\":" + std::to_string(status.replay->at);
    AppendNumber(json, "total", status.replay->total);
    AppendBool(json, "paused", status.replay->paused);
    AppendBool(json, "done", status.replay->done);
    AppendBool(json, "ofEditor", status.replay->ofEditor);
    json += '}';
  } else {
    json += "null";
  }
  json += '}';
  return json;
}

void Page::Changed(const play::Status& status) { tovalen_status(StatusJson(status).c_str()); }

void Page::Keep(const std::vector<std::uint8_t>& level, const play::RecordEntry& entry) {
  const std::string best = entry.best ? Letters(entry.best->keys) : std::string();
  const std::string unhelped =
      entry.bestUnhelped ? Letters(entry.bestUnhelped->keys) : std::string();
  tovalen_record_keep(level.data(), static_cast<int>(level.size()),
                      entry.best ? best.c_str() : nullptr,
                      entry.bestUnhelped ? unhelped.c_str() : nullptr);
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
//  "verdicts": the checker's verdicts' names, each at the number tovalen_solved_begin takes}.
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
    json += ",\"verdicts\":[";
    for (const play::Verdict verdict : play::kVerdicts) {
      if (json.back() != '[') json += ',';
      AppendJsonString(json, play::NameOf(verdict));
    }
    json += "]}";
  }
  return json.c_str();
}

// Creates the game and its session and shows the window: the start-up questions come first.
// seeded is 0 when the generator takes its seed from the clock.
EMSCRIPTEN_KEEPALIVE void tovalen_start(int seeded, std::uint32_t seed) {
  web::UsePageFiles();
  web::WriteBuiltInTiles();
  TheGame() =
      std::make_unique<Game>(seeded != 0 ? std::optional<std::uint32_t>(seed) : std::nullopt);
  TheGame()->session.Show();
}

// The version the start-up question chose: 1 the game, 2 the level editor, 0 before it is chosen.
EMSCRIPTEN_KEEPALIVE int tovalen_version() {
  const Game* game = Current();
  return game == nullptr ? 0 : game->form.World().GameVersion;
}

// The window's events, each through the session.
EMSCRIPTEN_KEEPALIVE void tovalen_key(int key) {
  if (Game* game = Current()) game->session.Key(static_cast<std::uint16_t>(key));
}

// button: 0 left, 1 middle, 2 right, as the browser numbers them.
EMSCRIPTEN_KEEPALIVE void tovalen_release(int button, int x, int y) {
  const platform::MouseButton which = button == 2   ? platform::MouseButton::Right
                                      : button == 1 ? platform::MouseButton::Middle
                                                    : platform::MouseButton::Left;
  if (Game* game = Current()) game->session.Release(which, x, y);
}

EMSCRIPTEN_KEEPALIVE int tovalen_menu(const char* name) {
  Game* game = Current();
  return game != nullptr && game->session.Menu(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tovalen_open_level(const char* path) {
  if (Game* game = Current()) game->session.OpenLevel(path);
}

// What the reports call the level last opened ("level1.txt", "the link's level").
EMSCRIPTEN_KEEPALIVE void tovalen_name_level(const char* name) {
  if (Game* game = Current()) game->session.NameLevel(name);
}

// The page's own controls: the session's verbs.
EMSCRIPTEN_KEEPALIVE void tovalen_restart() {
  if (Game* game = Current()) game->session.Restart();
}
EMSCRIPTEN_KEEPALIVE void tovalen_undo() {
  if (Game* game = Current()) game->session.Undo();
}
EMSCRIPTEN_KEEPALIVE void tovalen_redo() {
  if (Game* game = Current()) game->session.Redo();
}
EMSCRIPTEN_KEEPALIVE void tovalen_hint() {
  if (Game* game = Current()) game->session.Hint();
}
EMSCRIPTEN_KEEPALIVE void tovalen_check() {
  if (Game* game = Current()) game->session.Check();
}
EMSCRIPTEN_KEEPALIVE void tovalen_cancel_check() {
  if (Game* game = Current()) game->session.CancelCheck();
}
// The win a link holds, in its letters, for the level the link just opened.
EMSCRIPTEN_KEEPALIVE void tovalen_offer_win(const char* letters) {
  if (Game* game = Current()) game->session.OfferWin(KeysOf(letters));
}
// Replays the check's (or the link's, or the hint's) win; safest 1 for the check's safest.
EMSCRIPTEN_KEEPALIVE void tovalen_watch_found(int safest) {
  if (Game* game = Current()) game->session.WatchFound(safest != 0);
}
// Replays a win of the level file given as bytes (the record's best), in link letters.
EMSCRIPTEN_KEEPALIVE void tovalen_watch(const std::uint8_t* bytes, int length,
                                        const char* letters) {
  Game* game = Current();
  if (game == nullptr || bytes == nullptr || length < 0) return;
  game->session.Watch(std::vector<std::uint8_t>(bytes, bytes + length), KeysOf(letters));
}
EMSCRIPTEN_KEEPALIVE void tovalen_watch_next() {
  if (Game* game = Current()) game->session.WatchNext();
}
EMSCRIPTEN_KEEPALIVE void tovalen_watch_pause() {
  if (Game* game = Current()) game->session.WatchPause();
}
EMSCRIPTEN_KEEPALIVE void tovalen_watch_stop() {
  if (Game* game = Current()) game->session.WatchStop();
}

// The record's answer to tovalen_record_load: the best win and the best unhelped win of the
// level given as bytes, each in link letters or 0 for none.
EMSCRIPTEN_KEEPALIVE void tovalen_record_loaded(const std::uint8_t* bytes, int length,
                                                const char* best, const char* bestUnhelped) {
  Game* game = Current();
  if (game == nullptr || bytes == nullptr || length < 0) return;
  play::RecordEntry entry;
  if (best != nullptr) entry.best = play::BestWin{KeysOf(best)};
  if (bestUnhelped != nullptr) entry.bestUnhelped = play::BestWin{KeysOf(bestUnhelped)};
  game->session.RecordLoaded(std::vector<std::uint8_t>(bytes, bytes + length), entry);
}

// A search's answer to tovalen_solve, handed over in parts: begin, then each win, problem and
// line, then end, which gives the verdicts to the session. verdict is the verdict's place in
// the form description's "verdicts".
EMSCRIPTEN_KEEPALIVE void tovalen_solved_begin(int verdict, int shortestKnown) {
  Game* game = Current();
  if (game == nullptr) return;
  game->answer = play::Verdicts{};
  game->answer.verdict = verdict >= 0 && static_cast<std::size_t>(verdict) < play::kVerdicts.size()
                             ? play::kVerdicts[static_cast<std::size_t>(verdict)]
                             : play::Verdict::Failed;
  game->answer.shortestKnown = shortestKnown != 0;
}
// safest 0 for the shortest win, 1 for the safest; letters its keys.
EMSCRIPTEN_KEEPALIVE void tovalen_solved_win(int safest, const char* letters, double livesLost) {
  Game* game = Current();
  if (game == nullptr || letters == nullptr) return;
  play::FoundWin win{KeysOf(letters), static_cast<std::int64_t>(livesLost)};
  (safest != 0 ? game->answer.safest : game->answer.shortest) = std::move(win);
}
// hasCell 0 for a problem about no one cell.
EMSCRIPTEN_KEEPALIVE void tovalen_solved_problem(const char* text, int hasCell, int x, int y) {
  Game* game = Current();
  if (game == nullptr || text == nullptr) return;
  play::Verdicts::Problem problem;
  problem.text = text;
  if (hasCell != 0) problem.cell = play::Cell{x, y};
  game->answer.problems.push_back(std::move(problem));
}
EMSCRIPTEN_KEEPALIVE void tovalen_solved_line(const char* text) {
  Game* game = Current();
  if (game != nullptr && text != nullptr) game->answer.lines.emplace_back(text);
}
EMSCRIPTEN_KEEPALIVE void tovalen_solved_end(double id) {
  Game* game = Current();
  if (game == nullptr || !(id >= 0)) return;
  game->session.Solved(static_cast<std::uint64_t>(id), std::exchange(game->answer, {}));
}

// The states a search has found so far.
EMSCRIPTEN_KEEPALIVE void tovalen_solve_progress(double id, double states) {
  Game* game = Current();
  if (game == nullptr || !(id >= 0) || !(states >= 0)) return;
  game->session.SolveProgress(static_cast<std::uint64_t>(id), static_cast<std::uint64_t>(states));
}

// The level as opened (found 0) or the level whose found win Watch plays and a win link shares
// (found 1), exactly as Save writes it: its bytes, and their length; empty before the first
// level.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tovalen_level_bytes(int found) {
  const Game* game = Current();
  if (game == nullptr) return nullptr;
  return (found != 0 ? game->session.FoundLevel() : game->session.OpenedLevel()).data();
}
EMSCRIPTEN_KEEPALIVE int tovalen_level_length(int found) {
  const Game* game = Current();
  if (game == nullptr) return 0;
  return static_cast<int>(
      (found != 0 ? game->session.FoundLevel() : game->session.OpenedLevel()).size());
}

// Writes the level as it stands now to path exactly as Save would; 1 when written. (The
// browser tests read the level as the game holds it through this.)
EMSCRIPTEN_KEEPALIVE int tovalen_write_level(const char* path) {
  Game* game = Current();
  if (game == nullptr) return 0;
  try {
    editor::WriteLevel(path, game->form.World());
    return 1;
  } catch (const platform::Error&) {
    return 0;
  }
}

}  // extern "C"
