/*
 * Shows one chiming ring that grows and fades without help from other objects. Creation sets its
 * scale and alpha and removes it at once if the hero has no health left. After that each step
 * widens and fades it, and the alpha running out ends it.
 */
#include "game/modes/arena/chargey_arena.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_chargey_arena, engine::Instance);

void obj_chargey_arena::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_chargey");
  image_xscale = image_yscale = kStartScale;
  image_alpha = 1;
  // The chime sounds even for a ring that a dead hero never sees.
  play_hero_sound(w, "snd_chime");
  if (G().hp <= 0) destroy();
}

void obj_chargey_arena::on_step() {
  // From alpha 1 at 0.025 a step the fade takes 40 steps, while the scale goes from 0.125 to
  // 1.725. The tolerance absorbs rounding left by the subtractions.
  if (image_alpha <= engine::kEpsilon) {
    destroy();
    return;
  }
  image_xscale += kGrowPerStep;
  image_yscale += kGrowPerStep;
  image_alpha -= kFadePerStep;
}

void obj_chargey_arena::on_draw() {
  if (sprite_index < 0 || image_alpha <= 0) return;
  engine::Renderer& g = world().gfx();
  // Twice: a glow, then the ring itself over it.
  g.set_blend(engine::BlendMode::Additive);
  g.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  g.set_blend(engine::BlendMode::Normal);
  g.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
}

void obj_chargey_arena::dump_fields(nlohmann::json& out) const {
  out["scale"] = image_xscale;
  out["alpha"] = image_alpha;
}

}  // namespace game
