/*
 * Requests join the back of a queue and Next hands them out from the front, while kept records sit
 * in a separate list that Next only reads.
 */
#include "script/PlayAnswers.h"

#include <algorithm>
#include <utility>

namespace script {

void QueuedSolver::Start(const play::SolveRequest& request) { waiting_.push_back(request); }

// A request that Next has already handed out is no longer here, so cancelling cannot reach it.
void QueuedSolver::Cancel(std::uint64_t id) {
  std::erase_if(waiting_, [id](const play::SolveRequest& request) { return request.id == id; });
}

std::optional<play::SolveRequest> QueuedSolver::Next() {
  if (waiting_.empty()) return std::nullopt;
  play::SolveRequest request = std::move(waiting_.front());
  waiting_.pop_front();
  return request;
}

void MemoryRecords::Load(const std::vector<std::uint8_t>& level) { loads_.push_back(level); }

void MemoryRecords::Keep(const std::vector<std::uint8_t>& level, const play::RecordEntry& entry) {
  // Overwriting a match keeps one entry per level.
  for (Kept& kept : kept_) {
    if (kept.level == level) {
      kept.entry = entry;
      return;
    }
  }
  kept_.push_back({level, entry});
}

std::optional<MemoryRecords::Loaded> MemoryRecords::Next() {
  if (loads_.empty()) return std::nullopt;
  Loaded loaded{std::move(loads_.front()), {}};
  loads_.pop_front();
  // Looked up now, not in Load: after Load A then Keep A, Next returns A with that entry.
  for (const Kept& kept : kept_) {
    if (kept.level == loaded.level) loaded.entry = kept.entry;
  }
  return loaded;
}

}  // namespace script
