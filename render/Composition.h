// The composition of the layers into ScreenLayer and its copy onto the picture M, cell by cell:
// only cells where a layer changed are composed again, and M receives only cells it has not
// yet seen. The result is exactly that of clearing ScreenLayer, copying each layer over it and
// copying it over M, white left out every time.
#pragma once

#include "render/Layers.h"
#include "world/World.h"

namespace render {

// What layerem does: ScreenLayer composed from ground, guns, ship and, when ZonesShown is 2,
// zones.
void Compose(Layers& layers, const world::World& world);

// What UpdateM does: Compose, then ScreenLayer onto M.
void ComposeOntoPicture(Layers& layers, const world::World& world);

}  // namespace render
