// The whole game and editor state: the grid maps, the 750 gun slots, the ship, the finish and
// the counters, as plain data. Arrays are indexed from 1 (index 0 is unused), and every value
// read from outside (files, prompts, clicks) is stored unchanged, so reads go through the
// bounds-checked accessors below.
#pragma once

#include <array>
#include <cstdint>

namespace world {

inline constexpr std::int32_t kColumns = 40;
inline constexpr std::int32_t kRows = 32;
inline constexpr std::int32_t kSlots = 750;
inline constexpr std::int32_t kCellSize = 20;  // pixels per cell side
// The picture of the field: cell (x, y) is at pixel ((x - 1) * kCellSize, (y - 1) * kCellSize).
inline constexpr std::int32_t kPictureWidth = kColumns * kCellSize;
inline constexpr std::int32_t kPictureHeight = kRows * kCellSize;

// Direction of the ship and of every gun. Any other value means no direction.
inline constexpr std::int32_t Right = 1;
inline constexpr std::int32_t Bottom = 2;
inline constexpr std::int32_t Left = 3;
inline constexpr std::int32_t Top = 4;

// Fire-zone codes of ZoneMap.
inline constexpr std::int32_t ZoneClear = 0;
inline constexpr std::int32_t ZoneDanger = 1;   // under at least one live gun's fire
inline constexpr std::int32_t ZoneOwnFire = 2;  // under the ship's fire only
inline constexpr std::int32_t ZoneBoth = 3;     // under a gun's fire and the ship's

// Whether a cell of zone code `zone` is under a live gun's fire: it kills a ship standing there.
constexpr bool UnderGunFire(std::int32_t zone) { return zone == ZoneDanger || zone == ZoneBoth; }
// Whether a cell of zone code `zone` is under the ship's fire: it destroys a gun standing there.
constexpr bool UnderShipFire(std::int32_t zone) { return zone == ZoneOwnFire || zone == ZoneBoth; }

// GameVersion values.
inline constexpr std::int32_t GameVersionGame = 1;
inline constexpr std::int32_t GameVersionEditor = 2;

// ZonesShown values.
inline constexpr std::int32_t ZonesVisible = 2;
inline constexpr std::int32_t ZonesHidden = 1;

// A grid map [1..40][1..32]; [0] and [x][0] are unused.
using GridMap = std::array<std::array<std::int32_t, kRows + 1>, kColumns + 1>;
// A slot array [1..750]; [0] is unused.
using SlotArray = std::array<std::int32_t, kSlots + 1>;

struct World {
  GridMap GroundMap{};  // 1, 2 or 3: mud1..mud3
  GridMap ZoneMap{};    // Zone* codes, rebuilt from scratch by RebuildZones

  SlotArray UnitX{};
  SlotArray UnitY{};
  SlotArray UnitGun{};    // fire run length
  SlotArray UnitDir{};    // Direction
  SlotArray UnitAlive{};  // 1 alive; 0 empty slot or destroyed gun

  std::int32_t ShipX = 0;
  std::int32_t ShipY = 0;
  std::int32_t ShipDir = 0;
  std::int32_t ShipGun = 0;
  std::int32_t ShipLives = 0;  // no lower bound; the ship exists only while above 0
  std::int32_t LivesShown = 0;
  std::int32_t Score = 0;
  std::int32_t FinishX = 0;
  std::int32_t FinishY = 0;
  std::int32_t GameVersion = 0;
  std::int32_t ZonesShown = ZonesVisible;
  std::uint16_t KeyCode = 0;
  std::int32_t PickCol = 0;
  std::int32_t PickRow = 0;

  friend bool operator==(const World&, const World&) = default;
};

// True when (x, y) is a cell of the grid: 1..40, 1..32.
constexpr bool InGrid(std::int64_t x, std::int64_t y) {
  return x >= 1 && x <= kColumns && y >= 1 && y <= kRows;
}

// The zone code of (x, y); ZoneClear for any position outside the grid.
inline std::int32_t ZoneAt(const World& world, std::int64_t x, std::int64_t y) {
  if (!InGrid(x, y)) return ZoneClear;
  return world.ZoneMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

constexpr bool IsDirection(std::int32_t d) { return d >= Right && d <= Top; }

// Adds without wrapping: the result saturates at the 32-bit limits.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(sum);
}

}  // namespace world
