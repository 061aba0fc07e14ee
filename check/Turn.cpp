// One turn of play on search states.
#include "check/Turn.h"

#include <algorithm>

#include "world/GameView.h"
#include "world/Turn.h"

namespace check {

namespace {

// Plays a turn by unpacking a state into one reused world, running the game's key handler there
// and packing the result. StateFormat chooses its gun bits once, from the start world, so states
// can be compared only within one format. Play also restores the score and the shown lives, which
// a state leaves out, and WinWatch collects the outcome while the handler runs.
std::uint64_t Pack(std::int32_t low, std::int32_t high) {
  // The step through uint32_t stops a negative low half from spreading its sign over the high
  // half: Pack(-1, 0) is 0x00000000FFFFFFFF.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32;
}

std::int32_t Low(std::uint64_t word) { return static_cast<std::int32_t>(word & 0xFFFFFFFFu); }
std::int32_t High(std::uint64_t word) { return static_cast<std::int32_t>(word >> 32); }

// A silent view that keeps what the turn's rules report: the win, the lives left when it is
// shown and the deaths that follow it in the same turn.
class WinWatch : public world::SilentView {
 public:
  void Happened(world::TurnEvent event, const world::World& w) override {
    world::Note(result, event, w);
  }

  world::TurnResult result;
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
  // Rounds the gun bits up to whole words: no guns give 2 words in all, 64 guns give 3 and 65 give
  // 4.
  words_ = 2 + (slots_.size() + 63) / 64;
}

void StateFormat::Encode(const world::World& w, std::uint64_t* state) const {
  state[0] = Pack(w.ShipX, w.ShipY);
  state[1] = Pack(w.ShipDir, w.ShipLives);
  // The loop below only sets bits, so old contents must go first. The unused high bits also stay
  // 0, which lets equal states compare equal word by word.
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
  WinWatch watch;
  world::FormKeyDown(world_, watch, key);
  // By now the state has been read completely and the result is written last, so from and next may
  // be the same buffer.
  format_.Encode(world_, next);
  TurnEnd end;
  end.won = watch.result.won;
  end.livesAtWin = watch.result.livesAtWin;
  end.deathsAfterWin = watch.result.deathsAfterWin;
  end.lives = world_.ShipLives;
  return end;
}

void TurnPlayer::Move(const std::uint64_t* from, std::uint16_t key, std::uint64_t* moved) {
  format_.Decode(from, world_);
  world_.KeyCode = key;
  world::ApplyKey(world_);
  format_.Encode(world_, moved);
}

}  // namespace check
