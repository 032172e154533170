#pragma once
// The box of a sprite as a body's fixture: the hanging blocks of rm_2_2 and the deadly walls of
// rm_7 take their shape from their sprites this way.
#include <cmath>

#include "engine/core/instance.h"
#include "engine/core/world.h"
#include "engine/gfx/sprites.h"
#include "engine/physics/body.h"

namespace game {

// The box of the sprite named `sprite` at the instance's scale, around the sprite's origin; a
// `w` x `h` box with its origin at (`ox`, `oy`) when the sprite is missing. The body is made
// before the create handler, so the sprite is looked up here.
inline engine::FixtureDef sprite_box(const engine::Instance& in, const char* sprite, double w, double h, double ox,
                                     double oy) {
  const int index = in.world().sprite(sprite);
  if (index >= 0) {
    const engine::SpriteInfo& s = in.world().sprites().info(index);
    w = s.width;
    h = s.height;
    ox = s.origin_x;
    oy = s.origin_y;
  }
  engine::FixtureDef f = engine::FixtureDef::box(std::fabs(w * in.image_xscale) / 2, std::fabs(h * in.image_yscale) / 2);
  f.offset = {(w / 2 - ox) * in.image_xscale, (h / 2 - oy) * in.image_yscale};
  return f;
}

}  // namespace game
