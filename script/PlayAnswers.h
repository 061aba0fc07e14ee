// What the play layer asks of the scenario runner, answered in the runner's own thread: the
// searches of its Solver and the record of its RecordStore, kept in memory for the run. Neither
// answers from inside the call that asks: each request waits here until the runner, once the
// verb that asked has returned, takes it with Next and answers the session.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "play/Record.h"
#include "play/Solver.h"

namespace script {

// The searches asked for and not yet answered, oldest first.
class QueuedSolver : public play::Solver {
 public:
  void Start(const play::SolveRequest& request) override;
  void Cancel(std::uint64_t id) override;
  // The oldest search still waiting, taken off the queue; empty when none waits.
  std::optional<play::SolveRequest> Next();

 private:
  std::deque<play::SolveRequest> waiting_;
};

// The player's record of each level opened during the run, keyed by the level's bytes.
class MemoryRecords : public play::RecordStore {
 public:
  void Load(const std::vector<std::uint8_t>& level) override;
  void Keep(const std::vector<std::uint8_t>& level, const play::RecordEntry& entry) override;

  struct Loaded {
    std::vector<std::uint8_t> level;
    play::RecordEntry entry;  // empty when the level has none kept
  };
  // The oldest Load still unanswered with the entry kept for its level now, taken off the
  // queue; empty when none waits.
  std::optional<Loaded> Next();

 private:
  // A run opens a few levels: a list looked through is enough.
  struct Kept {
    std::vector<std::uint8_t> level;
    play::RecordEntry entry;
  };
  std::vector<Kept> kept_;
  std::deque<std::vector<std::uint8_t>> loads_;
};

}  // namespace script
