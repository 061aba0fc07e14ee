// The searches the play layer asks for, run by the front end off its UI thread: the page in the
// checker's Web Worker, a desktop in a thread, the scenario runner at once. The layer hands a
// level as the bytes Save would write, with the name its report gives it; the runner answers
// with the checker's verdicts as values, later, by Session::Solved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/Status.h"

namespace play {

// What a search is for: the player's check, or a hint.
enum class Purpose { Check, Hint };

struct SolveRequest {
  std::uint64_t id = 0;  // unique within the session; the answer carries it back
  Purpose purpose = Purpose::Hint;
  std::vector<std::uint8_t> level;  // the level file exactly as Save writes it
  std::string name;                 // what the report's lines call the level
};

class Solver {
 public:
  virtual ~Solver() = default;
  // Starts the search, or queues it behind one under way. It must not answer from inside
  // Start: the answer comes by Session::Solved once Start has returned. One search is bounded
  // in memory for the whole program (the page: the checker's page bound).
  virtual void Start(const SolveRequest& request) = 0;
  // Ends the search with this id, waiting or under way; no answer comes for it. An id already
  // answered or unknown is ignored.
  virtual void Cancel(std::uint64_t id) = 0;
};

// The checker's verdicts on a level's bytes, in this thread, with the limits given: what every
// runner computes, the page's worker and a desktop's thread alike.
Verdicts SolveNow(const std::vector<std::uint8_t>& level, const std::string& name,
                  std::uint64_t maxBytes);

// Told the distinct states found so far, every few thousand states searched (check::Progress).
using SolveProgress = std::function<void(std::uint64_t states)>;

// As above, telling progress how far the search has got while it runs: the page's worker shows
// it as "Checking… N states searched".
Verdicts SolveNow(const std::vector<std::uint8_t>& level, const std::string& name,
                  std::uint64_t maxBytes, const SolveProgress& progress);

}  // namespace play
