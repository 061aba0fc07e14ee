// The scenario runner: parses a script line by line and drives the game's window with it,
// every event through the play layer's session, as a front end would.
#include "script/ScriptRunner.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Main/TMainScr.h"
#include "platform/Bmp.h"
#include "platform/Error.h"
#include "platform/ScriptedServices.h"
#include "play/Session.h"
#include "play/Solver.h"
#include "play/Status.h"
#include "script/PlayAnswers.h"
#include "script/StatusLines.h"
#include "world/Turn.h"
#include "world/World.h"

namespace script {

namespace {

// A fault of the script itself, reported with the line it is on.
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& reason) : std::runtime_error(reason) {}
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of text separated by runs of spaces and tabs.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Decimal digits only, at least one, with a value of at most max.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

// Decimal digits with an optional leading "-", within the 32-bit signed range.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  const std::optional<std::uint64_t> magnitude = ParseUnsigned(text, limit);
  if (!magnitude) return std::nullopt;
  const auto value = static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string Field(const char* name, std::int64_t value) {
  return std::string(" ") + name + "=" + std::to_string(value);
}

std::string WorldLine(const world::World& w) {
  return "world" + Field("ShipX", w.ShipX) + Field("ShipY", w.ShipY) + Field("ShipDir", w.ShipDir) +
         Field("ShipGun", w.ShipGun) + Field("ShipLives", w.ShipLives) +
         Field("LivesShown", w.LivesShown) + Field("FinishX", w.FinishX) +
         Field("FinishY", w.FinishY) + Field("Score", w.Score) +
         Field("GameVersion", w.GameVersion) + Field("ZonesShown", w.ZonesShown) +
         Field("KeyCode", w.KeyCode) + Field("PickCol", w.PickCol) + Field("PickRow", w.PickRow);
}

// The slot's line, or nothing when every field of the slot is zero.
std::optional<std::string> SlotLine(const world::World& w, std::int32_t s) {
  if (w.UnitX[s] == 0 && w.UnitY[s] == 0 && w.UnitGun[s] == 0 && w.UnitDir[s] == 0 &&
      w.UnitAlive[s] == 0) {
    return std::nullopt;
  }
  return "slot " + std::to_string(s) + Field("UnitX", w.UnitX[s]) + Field("UnitY", w.UnitY[s]) +
         Field("UnitGun", w.UnitGun[s]) + Field("UnitDir", w.UnitDir[s]) +
         Field("UnitAlive", w.UnitAlive[s]);
}

// Where the session pushes its status after each event. The runner prints the status only
// where a script asks (the lines of the layer's controls and `status`, from Session::Current),
// so a script of the game's own events prints the game's own transcript.
class QuietSink : public play::StatusSink {
 public:
  void Changed(const play::Status&) override {}
};

class Runner {
 public:
  Runner(std::ostream& out, std::uint64_t searchBytes) : out_(out), searchBytes_(searchBytes) {}

  // Runs one command; the line's number is kept for answers it queues.
  void Run(std::size_t lineNumber, std::string_view command);
  // Writes the transcript lines recorded since the last call, and forgets answers used.
  void Flush();
  // The line of the earliest answer or file queued and never used, if any.
  std::optional<std::size_t> UnusedAnswerLine() const;

 private:
  void RequireShown(const std::string& word) const;
  void RequireNoArguments(const std::string& word, const std::vector<std::string>& args) const;
  void Seed(const std::vector<std::string>& args);
  void Show();
  void Key(const std::vector<std::string>& args);
  void Keys(const std::vector<std::string>& args);
  void Menu(const std::vector<std::string>& args);
  void Release(const std::vector<std::string>& args);
  void Dump();
  void Zones();
  void Picture(const std::string& path);
  // The front end's own controls, each printing what the session then reports.
  void Restart();
  void Undo();
  void Redo();
  void Hint();
  void Status();
  // Answers what the session asked of the record store and the solver during the verb that
  // just returned, and what it asks in turn, until nothing waits.
  void Settle();
  void Note(const std::vector<std::string>& lines);

  std::ostream& out_;
  std::uint64_t searchBytes_;
  platform::ScriptedServices services_;
  std::optional<std::uint32_t> seed_;
  std::unique_ptr<Main::TMainScr> form_;
  QuietSink sink_;
  MemoryRecords records_;
  QueuedSolver solver_;
  // Made at `show`, after everything it uses, and gone before them.
  std::unique_ptr<play::Session> session_;
  // Script lines of the answers and files still queued, oldest first.
  std::deque<std::size_t> answerLines_;
  std::deque<std::size_t> fileLines_;
  std::deque<std::size_t> replyLines_;
};

void Runner::Flush() {
  for (const std::string& line : services_.Transcript()) out_ << line << '\n';
  out_.flush();
  services_.ClearTranscript();
  while (answerLines_.size() > services_.QueuedAnswers()) answerLines_.pop_front();
  while (fileLines_.size() > services_.QueuedFiles()) fileLines_.pop_front();
  while (replyLines_.size() > services_.QueuedReplies()) replyLines_.pop_front();
}

std::optional<std::size_t> Runner::UnusedAnswerLine() const {
  std::optional<std::size_t> line;
  if (!answerLines_.empty()) line = answerLines_.front();
  for (const std::deque<std::size_t>* lines : {&fileLines_, &replyLines_}) {
    if (!lines->empty() && (!line || lines->front() < *line)) line = lines->front();
  }
  return line;
}

void Runner::RequireShown(const std::string& word) const {
  if (!form_) throw ScriptError(word + " before show");
}

void Runner::RequireNoArguments(const std::string& word,
                                const std::vector<std::string>& args) const {
  if (!args.empty()) throw ScriptError(word + " takes no arguments");
}

void Runner::Run(std::size_t lineNumber, std::string_view command) {
  if (services_.Closed()) throw ScriptError("the window is closed");
  const std::size_t end = command.find(' ');
  const std::string word(command.substr(0, end));
  // The text of answer, choose and picture: everything after the word and one space.
  const std::string text(end == std::string_view::npos ? std::string_view()
                                                       : command.substr(end + 1));
  const std::vector<std::string> args = Words(text);

  if (word == "seed") {
    Seed(args);
  } else if (word == "answer") {
    services_.QueueAnswer(text);
    answerLines_.push_back(lineNumber);
  } else if (word == "cancel") {
    RequireNoArguments(word, args);
    services_.QueueAnswer(std::nullopt);
    answerLines_.push_back(lineNumber);
  } else if (word == "choose") {
    if (text.empty()) throw ScriptError("choose needs a path");
    services_.QueueFile(text);
    fileLines_.push_back(lineNumber);
  } else if (word == "dismiss") {
    RequireNoArguments(word, args);
    services_.QueueFile(std::nullopt);
    fileLines_.push_back(lineNumber);
  } else if (word == "reply") {
    if (args.size() != 1 || (args[0] != "yes" && args[0] != "no")) {
      throw ScriptError("reply needs yes or no");
    }
    services_.QueueReply(args[0] == "yes");
    replyLines_.push_back(lineNumber);
  } else if (word == "show") {
    RequireNoArguments(word, args);
    Show();
  } else if (word == "key") {
    Key(args);
  } else if (word == "keys") {
    Keys(args);
  } else if (word == "menu") {
    Menu(args);
  } else if (word == "release") {
    Release(args);
  } else if (word == "dump") {
    RequireNoArguments(word, args);
    Dump();
  } else if (word == "zones") {
    RequireNoArguments(word, args);
    Zones();
  } else if (word == "picture") {
    Picture(text);
  } else if (word == "restart") {
    RequireNoArguments(word, args);
    Restart();
  } else if (word == "undo") {
    RequireNoArguments(word, args);
    Undo();
  } else if (word == "redo") {
    RequireNoArguments(word, args);
    Redo();
  } else if (word == "hint") {
    RequireNoArguments(word, args);
    Hint();
  } else if (word == "status") {
    RequireNoArguments(word, args);
    Status();
  } else {
    throw ScriptError("unknown command " + platform::Quote(word));
  }
}

void Runner::Seed(const std::vector<std::string>& args) {
  if (form_) throw ScriptError("seed after show");
  const std::optional<std::uint64_t> seed =
      args.size() == 1 ? ParseUnsigned(args[0], 4294967295ULL) : std::nullopt;
  if (!seed) throw ScriptError("seed takes one number 0..4294967295");
  seed_ = static_cast<std::uint32_t>(*seed);
}

void Runner::Show() {
  if (form_) throw ScriptError("the window is already shown");
  form_ = std::make_unique<Main::TMainScr>(services_, seed_);
  session_ = std::make_unique<play::Session>(*form_, sink_, records_, solver_);
  session_->Show();
  Settle();
}

void Runner::Key(const std::vector<std::string>& args) {
  const std::optional<std::uint64_t> key =
      args.size() == 1 ? ParseUnsigned(args[0], 65535) : std::nullopt;
  if (!key) throw ScriptError("key takes one number 0..65535");
  RequireShown("key");
  session_->Key(static_cast<std::uint16_t>(*key));
  Settle();
}

void Runner::Keys(const std::vector<std::string>& args) {
  const char* const usage = "keys takes one word of the letters U D L R C V G";
  if (args.size() != 1) throw ScriptError(usage);
  std::vector<std::uint16_t> keys;
  for (char letter : args[0]) {
    const std::optional<std::uint16_t> key = world::KeyOfLetter(letter);
    if (!key) throw ScriptError(usage);
    keys.push_back(*key);
  }
  RequireShown("keys");
  for (std::uint16_t key : keys) {
    session_->Key(key);
    Settle();
  }
}

void Runner::Menu(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ScriptError("menu takes one item name");
  RequireShown("menu");
  const bool known = session_->Menu(args[0]);
  Settle();
  if (!known) throw ScriptError("no menu item named " + platform::Quote(args[0]));
}

void Runner::Release(const std::vector<std::string>& args) {
  const char* const usage = "release takes X Y and optionally left, right or middle";
  if (args.size() < 2 || args.size() > 3) throw ScriptError(usage);
  const std::optional<std::int32_t> x = ParseInt32(args[0]);
  const std::optional<std::int32_t> y = ParseInt32(args[1]);
  if (!x || !y) throw ScriptError(usage);
  platform::MouseButton button = platform::MouseButton::Left;
  if (args.size() == 3) {
    if (args[2] == "right") {
      button = platform::MouseButton::Right;
    } else if (args[2] == "middle") {
      button = platform::MouseButton::Middle;
    } else if (args[2] != "left") {
      throw ScriptError(usage);
    }
  }
  RequireShown("release");
  session_->Release(button, *x, *y);
  Settle();
}

void Runner::Dump() {
  RequireShown("dump");
  const world::World& w = form_->World();
  services_.Note(WorldLine(w));
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (const std::optional<std::string> line = SlotLine(w, s)) services_.Note(*line);
  }
}

void Runner::Zones() {
  RequireShown("zones");
  const world::World& w = form_->World();
  for (std::int32_t y = 1; y <= world::kRows; ++y) {
    std::string row;
    for (std::int32_t x = 1; x <= world::kColumns; ++x) {
      row += std::to_string(w.ZoneMap[x][y]);
    }
    services_.Note(row);
  }
}

void Runner::Picture(const std::string& path) {
  if (path.empty()) throw ScriptError("picture needs a path");
  RequireShown("picture");
  const platform::Bitmap& picture =
      services_.Presents() > 0 ? services_.Picture() : form_->Layers().Picture();
  try {
    platform::SaveBmp24(picture, path);
  } catch (const platform::Error& error) {
    throw ScriptError("cannot write the picture to " + platform::Quote(path) + ": " + error.what());
  }
}

void Runner::Restart() {
  RequireShown("restart");
  session_->Restart();
  Settle();
  Note(TryLines(session_->Current()));
}

void Runner::Undo() {
  RequireShown("undo");
  session_->Undo();
  Settle();
  Note(TryLines(session_->Current()));
}

void Runner::Redo() {
  RequireShown("redo");
  session_->Redo();
  Settle();
  Note(TryLines(session_->Current()));
}

void Runner::Hint() {
  RequireShown("hint");
  session_->Hint();
  Settle();
  Note(HintLines(session_->Current().hint));
}

void Runner::Status() {
  RequireShown("status");
  Note(StatusLines(session_->Current()));
}

void Runner::Settle() {
  for (;;) {
    if (std::optional<MemoryRecords::Loaded> loaded = records_.Next()) {
      session_->RecordLoaded(loaded->level, loaded->entry);
    } else if (std::optional<play::SolveRequest> request = solver_.Next()) {
      session_->Solved(request->id, play::SolveNow(request->level, request->name, searchBytes_));
    } else {
      return;
    }
  }
}

void Runner::Note(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) services_.Note(line);
}

// The command of a script line, or nothing for a blank line or a comment. A CR ending the
// line is dropped, so scripts with CR LF line ends read the same.
std::optional<std::string_view> CommandOf(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  if (first == line.size() || line[first] == '#') return std::nullopt;
  return line.substr(first);
}

}  // namespace

int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const RunLimits& limits) {
  Runner runner(out, limits.searchBytes);
  std::size_t lineNumber = 0;
  std::size_t commands = 0;
  const auto fail = [&](std::size_t line, const std::string& reason) {
    runner.Flush();
    err << "tovalen-script: line " << line << ": " << reason << '\n';
    err.flush();
    return kScriptError;
  };

  std::string line;
  while (std::getline(script, line)) {
    ++lineNumber;
    const std::optional<std::string_view> command = CommandOf(line);
    if (!command) continue;
    ++commands;
    try {
      if (limits.maxCommands != 0 && commands > limits.maxCommands) {
        throw ScriptError("more than " + std::to_string(limits.maxCommands) + " commands");
      }
      runner.Run(lineNumber, *command);
    } catch (const ScriptError& error) {
      return fail(lineNumber, error.what());
    } catch (const platform::NoAnswerQueued& missing) {
      return fail(lineNumber, missing.what());
    }
    runner.Flush();
  }
  if (const std::optional<std::size_t> unused = runner.UnusedAnswerLine()) {
    return fail(*unused, "answer still queued at the end of the script");
  }
  return kScriptRan;
}

}  // namespace script
