// The play layer's behaviour as one table of cases, each a list of events given to the session
// and what the status says after each. It needs no test framework, so that the same program
// runs natively and as WebAssembly under node: it prints each failure and exits 1 on any.
// Run from the source root, where the game's Images/ and Levels/ are.
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Main/TMainScr.h"
#include "check/Level.h"
#include "check/Search.h"
#include "editor/LevelFile.h"
#include "platform/ScriptedServices.h"
#include "play/Session.h"
#include "world/Turn.h"

namespace {

// Drives a play session through fixed scripts of events and compares its status, its world and its
// drawing with what each script states. The builder functions turn an event and its expectation
// into a Step; Run plays a case's steps on a fresh Rig, and Verify compares the result after each.
// Record loading and searching are held in memory, so their answers arrive only when a step
// delivers them, which lets a case choose the order. Steps of a case share one session, so an
// early failure can bring later ones with it. Mismatches are counted here, and main turns the
// count into the exit code.
int failures = 0;

// Counts the failure and returns to the caller, so one run reports the later mismatches as well as
// the first.
void Fail(const std::string& where, const std::string& what) {
  ++failures;
  std::cout << "FAIL " << where << ": " << what << '\n';
}

// Each letter must be one that KeyOfLetter knows, since its answer is dereferenced without a
// check. A key without a letter has to be sent by its code, with Key.
std::vector<std::uint16_t> KeysOf(const std::string& letters) {
  std::vector<std::uint16_t> keys;
  for (char letter : letters) keys.push_back(*world::KeyOfLetter(letter));
  return keys;
}

// The reverse of KeysOf. A key that has no letter becomes '?', so it shows up in a failure text
// instead of being dropped and making two different key lists look equal.
std::string LettersOf(const std::vector<std::uint16_t>& keys) {
  std::string letters;
  for (std::uint16_t key : keys) letters += world::LetterOfKey(key).value_or('?');
  return letters;
}

// Keeps every status pushed.
struct Sink : play::StatusSink {
  // Keeps a copy of each status, so that Run can tell from the growth of the list how many an
  // event pushed.
  void Changed(const play::Status& status) override { pushed.push_back(status); }
  std::vector<play::Status> pushed;
};

// The record in memory; Load's answers wait until Deliver.
struct Store : play::RecordStore {
  // Only notes the request. Nothing is answered here, so a case can play and even win before a
  // LoadRecord step brings the record.
  void Load(const std::vector<std::uint8_t>& level) override { asked.push_back(level); }
  void Keep(const std::vector<std::uint8_t>& level, const play::RecordEntry& entry) override {
    kept.emplace_back(level, entry);
  }
  std::vector<std::vector<std::uint8_t>> asked;
  std::vector<std::pair<std::vector<std::uint8_t>, play::RecordEntry>> kept;
};

// Searches wait until Deliver, then are answered by the checker's own search.
struct Solver : play::Solver {
  void Start(const play::SolveRequest& request) override { waiting.push_back(request); }
  // Takes the request out of the queue, so a later Answer step does not solve it. An id that is no
  // longer waiting removes nothing.
  void Cancel(std::uint64_t id) override {
    std::erase_if(waiting, [id](const play::SolveRequest& each) { return each.id == id; });
    ++cancelled;
  }
  // Requests in the order they were started; Answer takes them from the front.
  std::deque<play::SolveRequest> waiting;
  int cancelled = 0;
};

// Runs the real search on the level's bytes and translates its outcome into the play layer's
// verdicts, so the hints in these cases rest on true answers and not on invented ones.
play::Verdicts Solve(const std::vector<std::uint8_t>& level) {
  const world::World start = check::StartWorld(editor::ReadLevelBytes(
      std::string_view(reinterpret_cast<const char*>(level.data()), level.size())));
  const check::SearchResult result = check::Search(start, check::Limits{});
  play::Verdicts verdicts;
  // Only the win with the fewest presses is used, since the verdict's shortest win is measured in
  // keys.
  const check::Found& found = result.fewestPresses;
  if (found.outcome == check::Outcome::Won && found.win) {
    verdicts.verdict = play::Verdict::Winnable;
    verdicts.shortestKnown = true;
    verdicts.shortest = play::FoundWin{found.win->keys, found.win->LivesLostInAll()};
  } else if (found.outcome == check::Outcome::Impossible ||
             found.outcome == check::Outcome::FinishOutside) {
    // There is no win to hand over, so shortest is left alone while shortestKnown is still set.
    verdicts.verdict = play::Verdict::NotWinnable;
    verdicts.shortestKnown = true;
  }
  // With any other outcome the verdicts go back exactly as they were constructed, claiming neither
  // a win nor its absence.
  return verdicts;
}

// Everything one case needs, made anew for each. The order of the members matters: the form is
// built on the services, and the session on the form, sink, store and solver, so each must be
// declared after what it refers to.
struct Rig {
  platform::ScriptedServices services;
  // Straight builds its form with the same number, so that both forms start alike and their worlds
  // can be compared as equal.
  Main::TMainScr form{services, 1234u};
  Sink sink;
  Store store;
  Solver solver;
  play::Session session{form, sink, store, solver};
};

// The world, picture and labels after the first keys of a level played straight through the
// form, with no session: what an Undo or a Redo must give back.
struct Seen {
  world::World world;
  std::vector<platform::Pixel> picture;
  std::string lives;
  std::string score;
};

// The result holds its own copies, so it stays as it was when the form plays on or is destroyed.
Seen SeenOf(const Main::TMainScr& form) {
  return {form.World(), form.Layers().Picture().Pixels(), form.LabelText(platform::LabelId::Lives),
          form.LabelText(platform::LabelId::ScoreL)};
}

// Opens the level on a new form just as Run does through the session, with the same queued answer,
// and then presses the keys. Empty letters give the level as opened, which is what a step with
// sameAs "" is compared with.
Seen Straight(const std::string& level, const std::string& letters) {
  platform::ScriptedServices services;
  Main::TMainScr form(services, 1234u);
  services.QueueAnswer("1");
  form.OnShow();
  form.OnOpenLevel(level);
  for (std::uint16_t key : KeysOf(letters)) form.OnKeyDown(key);
  return SeenOf(form);
}

// One event, and what the status must say after it.
struct Expect {
  // A field left unset is not checked, which differs from one set to zero, false or "". The cases
  // name the fields in designated initialisers, which C++ accepts only in the order of
  // declaration, so moving a field here can stop them compiling.
  std::optional<std::uint32_t> keys{}, undo{}, redo{};
  std::optional<bool> counts{}, won{}, over{}, helped{};
  std::optional<play::Mode> mode{};
  std::optional<play::Hint::Step> hint{};
  std::optional<std::uint32_t> keysToWin{}, lastWinnableAt{}, undosToThere{};
  std::optional<std::string> nextKey{};  // a link letter
  std::optional<std::string> lastWin{};  // its keys, "" for none
  std::optional<bool> lastWinHelped{};
  std::optional<std::string> best{};  // the record's, "" for none
  std::optional<std::string> bestUnhelped{};
  std::optional<std::uint32_t> replayAt{};
  std::optional<std::string> sameAs{};  // the world is the one these keys give from the level
  std::optional<std::int32_t> score{};
};

struct Step {
  std::string what;
  std::function<void(Rig&)> event;
  Expect expect;
  // Run checks this number exactly, unless it is negative. The builders that repeat an event set
  // it to the number of repeats, as one status is due for each.
  int statuses = 1;  // statuses pushed by the event
};

// The letters are captured by value because the event runs long after this function has returned.
// One status is expected for each key, but only the last is compared with the expectation.
Step Keys(const std::string& letters, Expect expect) {
  return {"keys " + letters,
          [letters](Rig& rig) {
            for (std::uint16_t key : KeysOf(letters)) rig.session.Key(key);
          },
          expect, static_cast<int>(letters.size())};
}
// Sends a code as it is, for keys that KeysOf has no letter for.
Step Key(std::uint16_t code, Expect expect) {
  return {"key " + std::to_string(code), [code](Rig& rig) { rig.session.Key(code); }, expect};
}
// One status is expected for each Undo, even for one that finds nothing left to take back.
Step Undo(int times, Expect expect) {
  return {"undo x" + std::to_string(times),
          [times](Rig& rig) {
            for (int i = 0; i < times; ++i) rig.session.Undo();
          },
          expect, times};
}
Step Redo(int times, Expect expect) {
  return {"redo x" + std::to_string(times),
          [times](Rig& rig) {
            for (int i = 0; i < times; ++i) rig.session.Redo();
          },
          expect, times};
}
Step Click(Expect expect) {
  return {"click", [](Rig& rig) { rig.session.Release(platform::MouseButton::Left, 100, 100); },
          expect};
}
// The answer is queued before the command runs, since the command asks for it during the call.
// With no answer given nothing is queued, which suits commands that ask nothing.
Step Menu(const std::string& name, std::optional<std::string> answer, Expect expect) {
  return {"menu " + name,
          [name, answer](Rig& rig) {
            if (answer) rig.services.QueueAnswer(*answer);
            rig.session.Menu(name);
          },
          expect};
}
Step Restart(Expect expect) {
  return {"restart", [](Rig& rig) { rig.session.Restart(); }, expect};
}
Step HintStep(Expect expect) {
  return {"hint", [](Rig& rig) { rig.session.Hint(); }, expect};
}
// Answers every search waiting, one at a time, as the front end's runner would.
Step Answer(Expect expect, int statuses = 1) {
  return {"answer",
          [](Rig& rig) {
            // Loops until the queue is empty because the session may start another search when it
            // receives an answer, as it does while looking for the last key from which a win was
            // possible.
            while (!rig.solver.waiting.empty()) {
              // The request is copied and removed before the session hears of it, since Solved may
              // start or cancel searches and so change the queue.
              const play::SolveRequest request = rig.solver.waiting.front();
              rig.solver.waiting.pop_front();
              rig.session.Solved(request.id, Solve(request.level));
            }
          },
          expect, statuses};
}
// Answers the latest Load with an empty record. A level must have been opened first, because the
// bytes come from the last request the store noted.
Step LoadRecord(Expect expect) {
  return {"record loaded", [](Rig& rig) { rig.session.RecordLoaded(rig.store.asked.back(), {}); },
          expect};
}
// Plays the letters as a replay on the level that is open, so the player's own try on that same
// level has to survive it.
Step Watch(const std::string& letters, Expect expect) {
  return {"watch " + letters,
          [letters](Rig& rig) { rig.session.Watch(rig.session.OpenedLevel(), KeysOf(letters)); },
          expect};
}
Step WatchNext(int times, Expect expect) {
  return {"watch next x" + std::to_string(times),
          [times](Rig& rig) {
            for (int i = 0; i < times; ++i) rig.session.WatchNext();
          },
          expect, times};
}
Step WatchStop(Expect expect) {
  return {"watch stop", [](Rig& rig) { rig.session.WatchStop(); }, expect};
}

struct Case {
  std::string name;
  std::string level;
  std::vector<Step> steps;
};

constexpr const char* kFirst = "Levels/01-first-shot.txt";
// The first level's shortest win, 17 keys with no life lost.
const std::string kFirstWin = "UUUUUUCUUUUUUUUUU";

// Reports a field only if the case states a value for it. Both arguments must have the same T, so
// an expected type that differs from the status field's does not compile.
template <typename T>
void Compare(const std::string& where, const char* field, const std::optional<T>& expected,
             const T& got) {
  if (expected && !(*expected == got)) {
    if constexpr (std::is_same_v<T, std::string>) {
      Fail(where, std::string(field) + " is \"" + got + "\", expected \"" + *expected + "\"");
    } else {
      // Flags and enumerations are printed as numbers through long long, so a wrong mode or hint
      // step appears as its position and not as its name.
      Fail(where, std::string(field) + " is " + std::to_string(static_cast<long long>(got)) +
                      ", expected " + std::to_string(static_cast<long long>(*expected)));
    }
  }
}

// Values that may be missing are turned into "" or 0 before comparing, so that a case can also
// demand that there is no win, no record or no next key.
void Verify(const std::string& where, const Case& test, const Rig& rig, const Expect& e) {
  const play::Status& s = rig.session.Current();
  Compare(where, "keys", e.keys, s.keys);
  Compare(where, "undo depth", e.undo, s.undoDepth);
  Compare(where, "redo depth", e.redo, s.redoDepth);
  Compare(where, "counts", e.counts, s.counts);
  Compare(where, "won", e.won, s.won);
  Compare(where, "over", e.over, s.over);
  Compare(where, "helped", e.helped, s.helped);
  Compare(where, "mode", e.mode, s.mode);
  Compare(where, "hint step", e.hint, s.hint.step);
  Compare(where, "keys to win", e.keysToWin, s.hint.keysToWin);
  Compare(where, "last winnable at", e.lastWinnableAt, s.hint.lastWinnableAt);
  Compare(where, "undos to there", e.undosToThere, s.hint.undosToThere);
  Compare(where, "next key", e.nextKey,
          s.hint.nextKey ? LettersOf({*s.hint.nextKey}) : std::string());
  Compare(where, "last win", e.lastWin, s.lastWin ? LettersOf(s.lastWin->keys) : std::string());
  // Reads through lastWin without a check, so a step may state lastWinHelped only where a win has
  // been recorded.
  if (e.lastWinHelped) Compare(where, "last win helped", e.lastWinHelped, s.lastWin->helped);
  Compare(where, "best", e.best, s.record.best ? LettersOf(s.record.best->keys) : std::string());
  Compare(where, "best unhelped", e.bestUnhelped,
          s.record.bestUnhelped ? LettersOf(s.record.bestUnhelped->keys) : std::string());
  // Without a replay this reads 0 as well, which is why the steps that expect 0 also state the
  // Watching mode.
  Compare(where, "replay at", e.replayAt, s.replay ? s.replay->at : 0u);
  Compare(where, "score", e.score, rig.form.World().Score);
  if (e.sameAs) {
    // Plays the keys afresh on another form, so an Undo or Redo is measured against ordinary play
    // and not against the session's own history. World, picture and labels are compared one by
    // one, so the failure tells which of them was not restored.
    const Seen want = Straight(test.level, *e.sameAs);
    const Seen got = SeenOf(rig.form);
    if (!(got.world == want.world)) Fail(where, "the world differs from keys " + *e.sameAs);
    if (got.picture != want.picture) Fail(where, "the picture differs from keys " + *e.sameAs);
    if (got.lives != want.lives || got.score != want.score) {
      Fail(where, "the labels are \"" + got.lives + "\", \"" + got.score + "\", not \"" +
                      want.lives + "\", \"" + want.score + "\"");
    }
  }
}

// Keys that walk the ship about on the first level without winning: more than two snapshots'
// worth, so an Undo and a Redo cross snapshots.
const std::string kWander = "UUUDDDLLRRVVCUUDDLLRRCC";

// Keys on the first level whose last moves the ship into the guns' wall of fire, beside its
// gap: with SetLives 1 first, it takes the last life.
const std::string kFatal = "LUUUUUUU";

// Each step's numbers follow from the steps before it. In the first case 23 keys are pressed; Undo
// 1, 7 and 15 leave 22, 15 and 0 keys, with redo depths of 1, 8 and 23. One more Undo at 0 changes
// nothing but still pushes its status. Redo 9 and 14 climb back to 23, Undo 3 leaves 20, and a new
// U makes 21 and drops the three keys that could be redone.
std::vector<Case> Cases() {
  // After UU, SetLives1 empties the undo history but not the key count: 2 keys, undo depth 0. The
  // 15 keys left of kFirstWin bring these to 17 and 15, so 15 Undos stop at 2 keys. In the last
  // case kFatal has 8 keys and the eighth is the fatal one, so the hint names key 7 and one Undo.
  // Changing either string means working these numbers out again.
  return {
      {"undo and redo go back to the level as opened and forward again, crossing snapshots",
       kFirst,
       {
           Keys(kWander, {.keys = 23, .undo = 23, .redo = 0, .counts = true, .sameAs = kWander}),
           Undo(1, {.keys = 22, .undo = 22, .redo = 1, .sameAs = kWander.substr(0, 22)}),
           Undo(7, {.keys = 15, .redo = 8, .sameAs = kWander.substr(0, 15)}),
           Undo(15, {.keys = 0, .undo = 0, .redo = 23, .counts = true, .sameAs = ""}),
           Undo(1, {.keys = 0, .undo = 0, .redo = 23}),
           Redo(9, {.keys = 9, .undo = 9, .redo = 14, .sameAs = kWander.substr(0, 9)}),
           Redo(14, {.keys = 23, .redo = 0, .sameAs = kWander}),
           Undo(3, {.keys = 20, .redo = 3}),
           Keys("U", {.keys = 21, .undo = 21, .redo = 0, .sameAs = kWander.substr(0, 20) + "U"}),
       }},
      {"a win after an undo is recorded with the keys that remain",
       kFirst,
       {
           LoadRecord({.best = ""}),
           Keys("UUUUUUD", {.keys = 7}),
           Undo(1, {.keys = 6, .redo = 1}),
           Keys(kFirstWin.substr(6), {.keys = 17,
                                      .counts = true,
                                      .won = true,
                                      .over = true,
                                      .lastWin = kFirstWin,
                                      .lastWinHelped = false,
                                      .best = kFirstWin,
                                      .bestUnhelped = kFirstWin,
                                      .sameAs = kFirstWin}),
           Undo(1, {.keys = 16, .won = false, .over = false, .lastWin = kFirstWin}),
           Redo(1, {.keys = 17, .won = true, .sameAs = kFirstWin}),
       }},
      {"a win before the record is loaded is kept once it is",
       kFirst,
       {
           Keys(kFirstWin, {.won = true, .lastWin = kFirstWin, .best = ""}),
           LoadRecord({.best = kFirstWin, .bestUnhelped = kFirstWin}),
       }},
      {"a click and Help in the game version leave the try counting",
       kFirst,
       {
           LoadRecord({}),
           Keys("UUU", {.keys = 3}),
           Click({.keys = 3, .counts = true}),
           Menu("HowtoPlay1", std::nullopt, {.keys = 3, .counts = true}),
           Menu("New1", std::nullopt, {.keys = 3, .counts = true}),
           Keys(kFirstWin.substr(3),
                {.keys = 17, .counts = true, .won = true, .lastWin = kFirstWin, .best = kFirstWin}),
       }},
      {"a command that changes the world ends the try's claim, until Restart",
       kFirst,
       {
           LoadRecord({}),
           Keys("UU", {.keys = 2, .counts = true}),
           Menu("SetLives1", "5", {.keys = 2, .undo = 0, .counts = false}),
           Keys(kFirstWin.substr(2),
                {.keys = 17, .undo = 15, .counts = false, .won = true, .lastWin = "", .best = ""}),
           Undo(15, {.keys = 2, .undo = 0}),
           Restart({.keys = 0, .undo = 0, .redo = 0, .counts = true, .sameAs = ""}),
           Keys(kFirstWin, {.counts = true, .won = true, .lastWin = kFirstWin}),
       }},
      {"a key with no turn rule is a turn that keeps the win from counting, until undone",
       kFirst,
       {
           Key(65, {.keys = 1, .counts = false}),
           Undo(1, {.keys = 0, .counts = true}),
       }},
      {"a try that lost its last life can be undone",
       kFirst,
       {
           Menu("SetLives1", "1", {.counts = false}),
           Keys(kFatal, {.over = true}),
           Undo(1, {.over = false}),
       }},
      {"a replay hands the try back as it was, and starts from the level's score",
       kFirst,
       {
           Menu("SetLives1", "1", {}),
           Keys(kFatal, {.over = true, .score = -2000}),
           Restart({.score = 0}),
           Keys("UU", {.keys = 2}),
           Watch(kFirstWin, {.mode = play::Mode::Watching, .replayAt = 0, .score = 0}),
           Keys("UU", {.mode = play::Mode::Watching, .replayAt = 0}),
           WatchNext(5, {.mode = play::Mode::Watching, .replayAt = 5}),
           WatchStop({.keys = 2, .undo = 2, .mode = play::Mode::Playing, .sameAs = "UU"}),
       }},
      {"the hint's three steps, and a win it helped",
       kFirst,
       {
           LoadRecord({}),
           HintStep({.helped = true, .hint = play::Hint::Step::Searching}),
           Answer({.hint = play::Hint::Step::CanWin, .keysToWin = 17}),
           HintStep({.hint = play::Hint::Step::NextKey, .nextKey = "U"}),
           HintStep({.hint = play::Hint::Step::Path, .nextKey = "U"}),
           Keys("U", {.helped = true, .hint = play::Hint::Step::None}),
           Keys(kFirstWin.substr(1), {.won = true,
                                      .lastWin = kFirstWin,
                                      .lastWinHelped = true,
                                      .best = kFirstWin,
                                      .bestUnhelped = ""}),
       }},
      {"no win from here names the last key after which a win was possible",
       kFirst,
       {
           Menu("SetLives1", "1", {}),
           Keys(kFatal, {.over = true}),
           HintStep({.hint = play::Hint::Step::Searching}),
           Answer({.hint = play::Hint::Step::NoWin,
                   .lastWinnableAt = static_cast<std::uint32_t>(kFatal.size() - 1),
                   .undosToThere = 1},
                  -1),
       }},
  };
}

void Run(const Case& test) {
  Rig rig;
  // Queued before Show, which asks for it; Straight answers its form the same way.
  rig.services.QueueAnswer("1");
  rig.session.Show();
  rig.session.OpenLevel(test.level);
  const std::size_t before = rig.sink.pushed.size();
  // Show and OpenLevel together push two statuses. They are counted apart from the steps, so that
  // a wrong number here is not blamed on the first step.
  if (before != 2) Fail(test.name, "show and open pushed " + std::to_string(before) + " statuses");
  for (std::size_t i = 0; i < test.steps.size(); ++i) {
    const Step& step = test.steps[i];
    const std::string where =
        test.name + ", step " + std::to_string(i + 1) + " (" + step.what + ")";
    const std::size_t pushedBefore = rig.sink.pushed.size();
    // The session is not reset between steps, so each event acts on what the earlier ones left.
    step.event(rig);
    const std::size_t pushed = rig.sink.pushed.size() - pushedBefore;
    // An answer may lead to more searches, each answered in turn: -1 takes any number.
    if (step.statuses >= 0 && pushed != static_cast<std::size_t>(step.statuses)) {
      Fail(where,
           std::to_string(pushed) + " statuses pushed, expected " + std::to_string(step.statuses));
    }
    Verify(where, test, rig, step.expect);
  }
}

}  // namespace

// The cases run in order and none stops the others; the exit code is 1 if at least one comparison
// failed.
int main() {
  for (const Case& test : Cases()) Run(test);
  if (failures > 0) {
    std::cout << failures << " failures\n";
    return 1;
  }
  std::cout << "every case of the play layer passed\n";
  return 0;
}
