// The composition of the layers and the picture, cell by cell.
#include "render/Composition.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/LayerCache.h"

namespace render {

namespace {

// Whether the layer shows exactly what its CellLayer says.
bool Known(const platform::Bitmap& layer, const CellLayer& cells) {
  return cells.known && layer.Version() == cells.version;
}

// One row of a cell held in vector registers, four pixels to a register, for the composition:
// the ground, the layers over it and the copy onto the picture are made without storing and
// reloading the row in between. Written out register by register (and forced inline) so that
// the compiler keeps it in registers at any optimisation level.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
static_assert(kCell * sizeof(platform::Pixel) == 5 * sizeof(Lanes));
struct CellRow {
  Lanes a, b, c, d, e;
};
constexpr Lanes kWhiteLanes = {platform::kWhite, platform::kWhite, platform::kWhite,
                               platform::kWhite};

[[gnu::always_inline]] inline Lanes Load(const platform::Pixel* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

[[gnu::always_inline]] inline void Store(Lanes lanes, platform::Pixel* to) {
  std::memcpy(to, &lanes, sizeof lanes);
}

[[gnu::always_inline]] inline CellRow LoadRow(const platform::Pixel* from) {
  return {Load(from), Load(from + 4), Load(from + 8), Load(from + 12), Load(from + 16)};
}

[[gnu::always_inline]] inline void StoreRow(const CellRow& row, platform::Pixel* to) {
  Store(row.a, to);
  Store(row.b, to + 4);
  Store(row.c, to + 8);
  Store(row.d, to + 12);
  Store(row.e, to + 16);
}

// top over below, white pixels of top leaving below's.
[[gnu::always_inline]] inline Lanes Over(Lanes below, Lanes top) {
  const auto keep = reinterpret_cast<Lanes>(top == kWhiteLanes);
  return (below & keep) | (top & ~keep);
}

[[gnu::always_inline]] inline CellRow Over(const CellRow& below, const CellRow& top) {
  return {Over(below.a, top.a), Over(below.b, top.b), Over(below.c, top.c), Over(below.d, top.d),
          Over(below.e, top.e)};
}

[[gnu::always_inline]] inline bool HasWhite(const CellRow& row) {
  const auto white = reinterpret_cast<Lanes>((row.a == kWhiteLanes) | (row.b == kWhiteLanes) |
                                             (row.c == kWhiteLanes) | (row.d == kWhiteLanes) |
                                             (row.e == kWhiteLanes));
  std::uint64_t halves[2];
  std::memcpy(halves, &white, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The pixels the composition reads and writes.
struct Sources {
  const platform::Pixel* ground;
  const platform::Pixel* units;
  const platform::Pixel* ship;
  const platform::Pixel* zones;
  platform::Pixel* screen;
  platform::Pixel* picture;
};

// Where a cell's ground comes from: its tile, when GroundCells knows it, or GroundLayer.
struct Ground {
  const platform::Pixel* pixels;  // the cell's first row
  std::size_t stride;             // from one row to the next
};

// Whether and how a composed cell goes onto the picture: not at all (layerem alone), white
// pixels left out, or copied as it is because its ground, and so the cell, has no white.
enum class Onto { No, SkippingWhite, Whole };

template <Onto Picture>
[[gnu::always_inline]] inline void OntoPicture(const CellRow& row, platform::Pixel* to) {
  if constexpr (Picture == Onto::Whole) {
    StoreRow(row, to);
  } else if constexpr (Picture == Onto::SkippingWhite) {
    StoreRow(HasWhite(row) ? Over(LoadRow(to), row) : row, to);
  }
}

// Composes one cell of ScreenLayer: the ground (ScreenLayer is cleared white and the ground
// drawn over it, which gives the ground itself), then each layer that may show something there,
// and the cell onto the picture as Picture says. One copy for every combination, so that the
// twenty rows run without a decision.
template <bool Units, bool Ship, bool Zones, Onto Picture>
void ComposeCell(const Sources& sources, std::size_t cell, const Ground& ground) {
  for (std::int32_t line = 0; line < kCell; ++line) {
    const std::size_t at = CellRowStart(cell, line);
    CellRow row = LoadRow(ground.pixels + static_cast<std::size_t>(line) * ground.stride);
    if constexpr (Units) row = Over(row, LoadRow(sources.units + at));
    if constexpr (Ship) row = Over(row, LoadRow(sources.ship + at));
    if constexpr (Zones) row = Over(row, LoadRow(sources.zones + at));
    StoreRow(row, sources.screen + at);
    // Without a picture to draw onto its pointer is null, and no offset may be added to it.
    if constexpr (Picture != Onto::No) OntoPicture<Picture>(row, sources.picture + at);
  }
}

// The same with the layers above the ground taken from their overlay, which is at hand in the
// cache, and only the groups of pixels it covers.
template <Onto Picture>
void ComposeOverlaidCell(const Sources& sources, std::size_t cell, const Ground& ground,
                         const Overlay& overlay) {
  for (std::int32_t line = 0; line < kCell; ++line) {
    const std::size_t at = CellRowStart(cell, line);
    CellRow row = LoadRow(ground.pixels + static_cast<std::size_t>(line) * ground.stride);
    const platform::Pixel* over = overlay.pixels.data() + TileRowStart(line);
    const std::uint32_t groups = overlay.groups[static_cast<std::size_t>(line)];
    if (groups & 1) row.a = Over(row.a, Load(over));
    if (groups & 2) row.b = Over(row.b, Load(over + 4));
    if (groups & 4) row.c = Over(row.c, Load(over + 8));
    if (groups & 8) row.d = Over(row.d, Load(over + 12));
    if (groups & 16) row.e = Over(row.e, Load(over + 16));
    StoreRow(row, sources.screen + at);
    // Without a picture to draw onto its pointer is null, and no offset may be added to it.
    if constexpr (Picture != Onto::No) OntoPicture<Picture>(row, sources.picture + at);
  }
}

using CellComposer = void (*)(const Sources&, std::size_t, const Ground&);
using OverlaidComposer = void (*)(const Sources&, std::size_t, const Ground&, const Overlay&);

constexpr Onto kOnto[] = {Onto::No, Onto::SkippingWhite, Onto::Whole};

// ComposeCell by a number: bit 0 units, 1 ship, 2 zones; the rest the Onto value.
template <std::size_t... Kinds>
constexpr std::array<CellComposer, sizeof...(Kinds)> CellComposers(std::index_sequence<Kinds...>) {
  return {&ComposeCell<(Kinds & 1) != 0, (Kinds & 2) != 0, (Kinds & 4) != 0, kOnto[Kinds >> 3]>...};
}
constexpr auto kCellComposers = CellComposers(std::make_index_sequence<24>());
constexpr OverlaidComposer kOverlaidComposers[] = {&ComposeOverlaidCell<Onto::No>,
                                                   &ComposeOverlaidCell<Onto::SkippingWhite>,
                                                   &ComposeOverlaidCell<Onto::Whole>};

// Whether GroundCells describes GroundLayer as it is now.
bool GroundKnown(const Layers& layers) {
  return layers.GroundLayer.Version() == layers.Cache.ground.version;
}

// Notes, when the ground is new, which of its cells have no white pixel.
void CheckGround(const platform::Bitmap& ground, LayerCache& cache) {
  if (ground.Version() == cache.solidGroundVersion) return;
  const platform::Pixel* pixels = ground.Pixels().data();
  for (std::size_t cell = 0; cell < cache.solidGround.size(); ++cell) {
    bool solid = true;
    for (std::int32_t line = 0; line < kCell; ++line) {
      solid &= !HasWhite(LoadRow(pixels + CellRowStart(cell, line)));
    }
    cache.solidGround[cell] = solid;
  }
  cache.solidGroundVersion = ground.Version();
}

// The overlay of the tiles in `tiles` (bits as in LayerCache::overlays), made on first use. The
// reference holds until the next call.
const Overlay& OverlayOf(LayerCache& cache, std::uint32_t tiles) {
  std::int16_t& slot = cache.overlaySlots[tiles];
  if (slot >= 0) return cache.overlays[static_cast<std::size_t>(slot)];
  slot = static_cast<std::int16_t>(cache.overlays.size());
  Overlay& overlay = cache.overlays.emplace_back();
  overlay.pixels.fill(platform::kWhite);
  const std::array<std::pair<const CellLayer*, std::uint32_t>, 3> layers = {{
      {&cache.units, tiles & 15},
      {&cache.ship, (tiles >> 4) & 3},
      {&cache.zones, (tiles >> 6) & 3},
  }};
  for (const auto& [cells, drawn] : layers) {
    for (std::int32_t i = 0; i < cells->tileCount; ++i) {
      const platform::Bitmap& tile = cells->tiles[i];
      if ((drawn & (1u << i)) == 0 || tile.Empty()) continue;
      for (std::int32_t line = 0; line < kCell; ++line) {
        platform::DrawTransparentRow(tile.Pixels().data() + TileRowStart(line),
                                     overlay.pixels.data() + TileRowStart(line), kCell);
      }
    }
  }
  for (std::int32_t line = 0; line < kCell; ++line) {
    std::uint8_t groups = 0;
    for (std::int32_t x = 0; x < kCell; ++x) {
      if (overlay.pixels[TileRowStart(line) + static_cast<std::size_t>(x)] != platform::kWhite) {
        groups |= static_cast<std::uint8_t>(1u << (x / 4));
      }
    }
    overlay.groups[static_cast<std::size_t>(line)] = groups;
  }
  return overlay;
}

// Forgets the overlays when any tile they were made from is not the one drawn now. With none
// made yet the slots are set up afresh, as they start at 0.
void CheckOverlays(LayerCache& cache) {
  std::array<std::uint64_t, 8> tiles{};
  std::size_t i = 0;
  for (const CellLayer* cells : {&cache.units, &cache.ship, &cache.zones}) {
    const std::int32_t most = cells == &cache.units ? 4 : 2;
    for (std::int32_t t = 0; t < most; ++t) {
      tiles[i++] = t < cells->tileCount ? cells->tiles[t].Version() : 0;
    }
  }
  if (tiles == cache.overlayTiles && !cache.overlays.empty()) return;
  cache.overlays.clear();
  cache.overlaySlots.fill(-1);
  cache.overlayTiles = tiles;
}

// The composition of ScreenLayer, cell by cell. With onto set, each composed cell is copied onto
// M at once (M must be 800 x 640) and its mark in screenChanged stays clear.
void ComposeCells(Layers& layers, const world::World& world, bool onto) {
  LayerCache& cache = layers.Cache;
  const bool zonesShown = world.ZonesShown == world::ZonesVisible;

  bool all = layers.ScreenLayer.Version() != cache.screenVersion ||
             layers.GroundLayer.Version() != cache.groundVersion;
  const std::array<std::pair<const platform::Bitmap*, CellLayer*>, 3> above = {{
      {&layers.UnitLayer, &cache.units},
      {&layers.ShipLayer, &cache.ship},
      {&layers.ZoneLayer, &cache.zones},
  }};
  for (const auto& [layer, cells] : above) all |= layer->Version() != cells->version;

  // A cell is composed again when a layer it shows changed there, or when the zone layer
  // appears or disappears and showed, or shows, something there.
  const bool zonesToggled = zonesShown != cache.zonesComposed;
  const Sources sources = {
      std::as_const(layers.GroundLayer).Pixels().data(),
      std::as_const(layers.UnitLayer).Pixels().data(),
      std::as_const(layers.ShipLayer).Pixels().data(),
      std::as_const(layers.ZoneLayer).Pixels().data(),
      layers.ScreenLayer.Pixels().data(),
      onto ? layers.M.Pixels().data() : nullptr,
  };
  const bool unitsKnown = Known(layers.UnitLayer, cache.units);
  const bool shipKnown = Known(layers.ShipLayer, cache.ship);
  const bool zonesKnown = Known(layers.ZoneLayer, cache.zones);
  // Where all three show exactly their tiles, the cell takes them from its overlay.
  const bool overlaid = unitsKnown && shipKnown && zonesKnown;
  if (overlaid) CheckOverlays(cache);
  const bool groundKnown = GroundKnown(layers);
  if (onto && !(groundKnown && cache.ground.allKnown)) CheckGround(layers.GroundLayer, cache);
  const auto composeIfChanged = [&](std::size_t cell) {
    const bool zoneChanged = cache.zones.changed[cell];
    const bool zoneShows = !zonesKnown || cache.zones.drawn[cell] != 0;
    if (!all && !cache.units.changed[cell] && !cache.ship.changed[cell] &&
        !(zonesShown && zoneChanged) && !(zonesToggled && (zoneChanged || zoneShows))) {
      return;
    }
    cache.screenChanged[cell] = !onto;
    // A ground tile is solid: then so is the cell, which goes onto the picture as it is.
    const std::uint8_t groundKind = groundKnown ? cache.ground.kind[cell] : 0;
    const Ground ground = groundKind != 0
                              ? Ground{cache.ground.tiles[groundKind].Pixels().data(), kCell}
                              : Ground{sources.ground + CellRowStart(cell, 0), kLayerWidth};
    const std::size_t picture = !onto ? 0 : groundKind != 0 || cache.solidGround[cell] ? 2 : 1;
    if (overlaid) {
      const std::uint32_t tiles = cache.units.drawn[cell] | (cache.ship.drawn[cell] << 4) |
                                  (zonesShown ? cache.zones.drawn[cell] << 6 : 0u);
      if (tiles != 0) {
        kOverlaidComposers[picture](sources, cell, ground, OverlayOf(cache, tiles));
        return;
      }
    }
    const std::size_t kind = (!unitsKnown || cache.units.drawn[cell] != 0 ? 1 : 0) |
                             (!shipKnown || cache.ship.drawn[cell] != 0 ? 2 : 0) |
                             (zonesShown && zoneShows ? 4 : 0);
    kCellComposers[kind | picture << 3](sources, cell, ground);
  };
  // Row of cells by row of cells, so that the cache lines two neighbouring cells share are
  // still at hand for the second.
  for (std::int32_t y = 0; y < world::kRows; ++y) {
    for (std::int32_t x = 0; x < world::kColumns; ++x) {
      composeIfChanged(static_cast<std::size_t>(x) * world::kRows + static_cast<std::size_t>(y));
    }
  }

  for (const auto& [layer, cells] : above) cells->changed.fill(false);
  cache.zonesComposed = zonesShown;
  cache.groundVersion = layers.GroundLayer.Version();
  cache.screenVersion = layers.ScreenLayer.Version();
}

// The plain composition, for layers of another size than the picture.
void ComposeWhole(Layers& layers, const world::World& world) {
  ClearLayer(layers.ScreenLayer);
  layers.GroundLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  layers.UnitLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  layers.ShipLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  if (world.ZonesShown == world::ZonesVisible) {
    layers.ZoneLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  }
  LayerCache& cache = layers.Cache;
  // Nothing of this composition is known cell by cell: the next one starts afresh.
  cache.screenVersion = 0;
  cache.screenChanged.fill(true);
}

bool ComposesByCells(const Layers& layers) {
  for (const platform::Bitmap* layer : {&layers.ScreenLayer, &layers.GroundLayer, &layers.UnitLayer,
                                        &layers.ShipLayer, &layers.ZoneLayer}) {
    if (!IsPictureSized(*layer)) return false;
  }
  return true;
}

}  // namespace

void Compose(Layers& layers, const world::World& world) {
  if (ComposesByCells(layers)) {
    ComposeCells(layers, world, false);
  } else {
    ComposeWhole(layers, world);
  }
}

void ComposeOntoPicture(Layers& layers, const world::World& world) {
  LayerCache& cache = layers.Cache;
  if (!ComposesByCells(layers) || !IsPictureSized(layers.M)) {
    Compose(layers, world);
    layers.ScreenLayer.DrawTransparent(layers.M, 0, 0);
    cache.pictureVersion = 0;
    return;
  }
  if (layers.M.Version() != cache.pictureVersion) {
    // M was changed from outside: all of ScreenLayer goes onto it, as a whole copy.
    ComposeCells(layers, world, false);
    layers.ScreenLayer.DrawTransparent(layers.M, 0, 0);
    cache.screenChanged.fill(false);
  } else {
    ComposeCells(layers, world, true);
    // Cells composed by an earlier layerem alone still have to reach the picture.
    platform::Pixel* picture = nullptr;
    const platform::Pixel* screen = std::as_const(layers.ScreenLayer).Pixels().data();
    for (std::size_t cell = 0; cell < cache.screenChanged.size(); ++cell) {
      if (!cache.screenChanged[cell]) continue;
      if (picture == nullptr) picture = layers.M.Pixels().data();
      for (std::int32_t row = 0; row < kCell; ++row) {
        const std::size_t at = CellRowStart(cell, row);
        platform::DrawTransparentRow(screen + at, picture + at, kCell);
      }
      cache.screenChanged[cell] = false;
    }
  }
  cache.pictureVersion = layers.M.Version();
}

}  // namespace render
