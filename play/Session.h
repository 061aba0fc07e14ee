// The session around the game's window, for every front end: the level as opened, the try's
// turns since, whether the try still counts, restart, undo and redo, the player's record,
// hints, the player's check and replays. The front end hands it every window event and every
// press of its own controls (the verbs below); after each it pushes one Status to the front
// end's StatusSink. The game's own window (Main::TMainScr) stays as the rules make it: the
// session only passes events to it and puts back worlds it kept.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Main/TMainScr.h"
#include "platform/Services.h"
#include "play/Record.h"
#include "play/Solver.h"
#include "play/Status.h"

namespace play {

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // Called once after each verb (and after each answer of the solver or the store that changes
  // what is shown), with the status as it now stands.
  virtual void Changed(const Status& status) = 0;
};

class Session {
 public:
  // The form is the front end's own window on its services; the session outlives none of them.
  Session(Main::TMainScr& form, StatusSink& sink, RecordStore& store, Solver& solver);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- the window's events, each through the form's own handler --------------------------
  void Show();
  // A key-down. In the game version every key the field takes is a turn of the try; a new key
  // cancels a hint or a check still searching from the position it leaves.
  void Key(std::uint16_t key);
  void Release(platform::MouseButton button, std::int32_t x, std::int32_t y);
  // false when no menu item has the name.
  bool Menu(std::string_view name);
  // A level opened from outside the menus (a file handed to the program, a link).
  void OpenLevel(const std::string& path);
  // The name the reports give the level last opened ("level1.txt", "the link's level"); a
  // level the game made itself (the start, New Game, New Map) has none until given one.
  void NameLevel(std::string name);

  // --- the front end's own controls ---------------------------------------------------------
  // Puts back the level as opened, with the lives and score it opened with: a new try.
  void Restart();
  // One turn back or forward: the world exactly as it was after that turn (lives, score, guns,
  // labels and picture), from a kept snapshot and a few turns replayed without a window. A key
  // after an Undo drops the turns that could be redone.
  void Undo();
  void Redo();
  // One hint step more (Status::hint); a hint taken marks the try helped.
  void Hint();
  // The player's check: the try from where it stands during a try in the game version (unless
  // it is still where the level began), otherwise the level as opened or being edited.
  void Check();
  void CancelCheck();
  // The keys of a win a link holds, for the level the link just opened: shown as the check's
  // found win, which Watch plays.
  void OfferWin(std::vector<std::uint16_t> keys);
  // Replays a found win (the check's, the linked, the hint's path: safest picks the check's
  // safest), or a win of any level given as bytes (the record's best). The try is set aside;
  // a replay starts from the world the level opened with, its score included.
  void WatchFound(bool safest = false);
  void Watch(const std::vector<std::uint8_t>& level, std::vector<std::uint16_t> keys);
  // The replay's pace is the front end's: WatchNext plays one key (the front end's timer, or
  // its Step). WatchStop hands the try back as it was.
  void WatchNext();
  void WatchPause();
  void WatchStop();

  // --- answers from the front end's runners ---------------------------------------------------
  void Solved(std::uint64_t id, const Verdicts& verdicts);
  // The distinct states a search has found so far (the check shows them while it runs).
  void SolveProgress(std::uint64_t id, std::uint64_t states);
  // The store's answer to Load: ignored unless level is the level as opened now.
  void RecordLoaded(const std::vector<std::uint8_t>& level, const RecordEntry& entry);

  // --- what the front end reads -------------------------------------------------------------
  const Status& Current() const;
  // The level as opened, exactly as Save writes it (the record's key, a win link's level);
  // empty before the first level.
  const std::vector<std::uint8_t>& OpenedLevel() const;
  // The level whose found win Watch plays and a win link shares (the checked level, or the
  // level as opened for a linked win or the try's own win).
  const std::vector<std::uint8_t>& FoundLevel() const;
  const RecordEntry& Record() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace play
