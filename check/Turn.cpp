// One turn of play on search states.
#include "check/Turn.h"

#include <algorithm>
#include <string>

#include "world/GameView.h"
#include "world/Turn.h"

namespace check {

namespace {

std::uint64_t Pack(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32;
}

std::int32_t Low(std::uint64_t word) { return static_cast<std::int32_t>(word & 0xFFFFFFFFu); }
std::int32_t High(std::uint64_t word) { return static_cast<std::int32_t>(word >> 32); }

// A silent view that notices the win message, the lives left when it is shown and the deaths
// that follow it in the same turn.
class WinWatch : public world::SilentView {
 public:
  explicit WinWatch(const world::World& w) : world_(w) {}

  void Message(const std::string& text) override {
    if (end.won && text == world::kDeadMessage) ++end.deathsAfterWin;
    if (text == world::kWonMessage && !end.won) {
      end.won = true;
      end.livesAtWin = world_.ShipLives;
    }
  }

  TurnEnd end;

 private:
  const world::World& world_;
};

}  // namespace

StateFormat::StateFormat(const world::World& start) {
  const bool shipFires =
      start.ShipLives > 0 && start.ShipGun >= 1 && world::IsDirection(start.ShipDir);
  for (std::int32_t s = 1; s <= world::kSlots && shipFires; ++s) {
    if (start.UnitAlive[s] == 1 && world::InGrid(start.UnitX[s], start.UnitY[s])) {
      slots_.push_back(s);
    }
  }
  words_ = 2 + (slots_.size() + 63) / 64;
}

void StateFormat::Encode(const world::World& w, std::uint64_t* state) const {
  state[0] = Pack(w.ShipX, w.ShipY);
  state[1] = Pack(w.ShipDir, w.ShipLives);
  std::fill(state + 2, state + words_, 0);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (w.UnitAlive[slots_[i]] == 1) state[2 + i / 64] |= std::uint64_t{1} << (i % 64);
  }
}

void StateFormat::Decode(const std::uint64_t* state, world::World& w) const {
  w.ShipX = Low(state[0]);
  w.ShipY = High(state[0]);
  w.ShipDir = Low(state[1]);
  w.ShipLives = High(state[1]);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    w.UnitAlive[slots_[i]] = (state[2 + i / 64] >> (i % 64)) & 1 ? 1 : 0;
  }
}

TurnPlayer::TurnPlayer(const world::World& start)
    : format_(start), startScore_(start.Score), startLivesShown_(start.LivesShown), world_(start) {}

TurnEnd TurnPlayer::Play(const std::uint64_t* from, std::uint16_t key, std::uint64_t* next) {
  format_.Decode(from, world_);
  world_.Score = startScore_;
  world_.LivesShown = startLivesShown_;
  WinWatch watch(world_);
  world::FormKeyDown(world_, watch, key);
  format_.Encode(world_, next);
  watch.end.lives = world_.ShipLives;
  return watch.end;
}

void TurnPlayer::Move(const std::uint64_t* from, std::uint16_t key, std::uint64_t* moved) {
  format_.Decode(from, world_);
  world_.KeyCode = key;
  world::ApplyKey(world_);
  format_.Encode(world_, moved);
}

}  // namespace check
