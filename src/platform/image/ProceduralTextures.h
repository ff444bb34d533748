#pragma once
// Small pictures made in code: white shapes whose alpha is the shape, tinted by whoever
// draws them (rings for arcs and tracks, soft discs for sprites). Each is made once per
// size and shared.
#include "platform/image/Texture.h"

namespace lv {

// A ring from `inner` (fraction of the outer radius) to the edge of a `size`² picture,
// with soft edges one pixel wide.
TexturePtr RingTexture(int size, float inner);
// A round spot fading out from its centre: alpha (1 − r)^falloff, r from 0 at the centre
// to 1 at the edge (2 is a soft glow, 0.5 a firmer blob).
TexturePtr SoftDiscTexture(int size, float falloff);

}  // namespace lv
