#include "game/hub/exit_gate.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/vignette.h"
#include "game/core/player.h"

namespace game {

ENGINE_OBJECT(obj_hubgate0, engine::Instance);

namespace {
// The hub sign above the door: its frame, height above the gate and scale.
constexpr int kHubSignFrame = 1;
constexpr double kHubSignAbovePx = 150, kHubSignScale = 1.5;
}  // namespace

void obj_hubgate0::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_gate");
  image_speed = 0;
  born = cangate = cangatetime = indy = 0;
  alarm[kBorn] = kBornSteps;
  set_flash(w, 1);
  // The second hub's gate is part of the room, not a win.
  if (w.room_name() != "rm_hub2") play_hero_sound(w, "snd_levelwon");
}

void obj_hubgate0::on_alarm(int n) {
  if (n == kBorn) born = 1;
}

void obj_hubgate0::on_draw() {
  engine::Instance::on_draw();
  const int sign = world().sprite("spr_hub");
  if (sign >= 0)
    world().gfx().draw_sprite(sign, kHubSignFrame, x, y - kHubSignAbovePx, kHubSignScale, kHubSignScale, 0,
                              engine::col_white, 1);
}

engine::Rect obj_hubgate0::zone() const {
  return {x - kZoneHalfWidthPx, y - kZoneAbovePx, x + kZoneHalfWidthPx, y + kZoneBelowPx};
}

void obj_hubgate0::dump_fields(nlohmann::json& out) const {
  out["born"] = born;
  out["cangate"] = cangate;
  out["cangatetime"] = cangatetime;
  out["indy"] = indy;
}

}  // namespace game
