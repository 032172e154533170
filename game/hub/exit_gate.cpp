#include "game/hub/exit_gate.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/frontend/router.h"
#include "game/hub/displays.h"
#include "game/hub/results.h"

namespace game {

ENGINE_OBJECT(obj_hubgate0, gate_zone);

namespace {
// The hub sign above the door: its frame, height above the gate and scale.
constexpr int kHubSignFrame = 1;
constexpr double kHubSignAbovePx = 150, kHubSignScale = 1.5;
}  // namespace

const GateRules& obj_hubgate0::rules() const {
  // The target depends on the room, so entry does not go through the rules' room number.
  static const GateRules kRules{"", -1, -1, kDwellSteps, GateBox{}, GateBox{}, false};
  return kRules;
}

void obj_hubgate0::on_create() {
  gate_zone::on_create();
  engine::World& w = world();
  born = 0;
  alarm[kBorn] = kBornSteps;
  set_flash(w, 1);
  // The second hub's gate is part of the room, not a win.
  if (w.room_name() != "rm_hub2") play_hero_sound(w, "snd_levelwon");
}

void obj_hubgate0::on_alarm(int n) {
  if (n == kBorn) born = 1;
  gate_zone::on_alarm(n);
}

void obj_hubgate0::zone_step(bool inside) {
  engine::World& w = world();
  if (inside && cangate == 1 && born == 1) w.create<obj_atmos>(x, y + kSparkleBelowPx);
  // The doorway disc that the hub gates' bodies are.
  static const engine::FixtureDef kDoor = gate_zone::body_def()->fixtures.front();
  PLAYER* hero = w.first<PLAYER>();
  if (hero && hero->body() && hero->body()->touches_circle(x + kDoor.offset.x, y + kDoor.offset.y, kDoor.radius))
    hero_touch(*hero);
}

void obj_hubgate0::on_user_event(int n) {
  if (n != kGateEnter) return;
  if (cangate != 1 || born != 1 || !hero_in(enter_box())) return;
  engine::World& w = world();
  const int target = exit_gate_target(w.room_name());
  w.each<obj_rmtrans>([&](obj_rmtrans& r) { r.whichroom = target; });
  if (!w.exists<obj_gateshine>()) w.create<obj_gateshine>(x, y);
  // The results go in during the entry itself, after the flash has started the fade.
  record_room_result(w);
}

void obj_hubgate0::on_draw() {
  engine::Instance::on_draw();
  const int sign = world().sprite("spr_hub");
  if (sign >= 0)
    world().gfx().draw_sprite(sign, kHubSignFrame, x, y - kHubSignAbovePx, kHubSignScale, kHubSignScale, 0,
                              engine::col_white, 1);
}

void obj_hubgate0::dump_fields(nlohmann::json& out) const {
  gate_zone::dump_fields(out);
  out["born"] = born;
}

void exit_gate_hand_over(engine::World& world) {
  world.each<obj_rmtrans>([](obj_rmtrans& r) { r.tend = obj_rmtrans::kGo; });
}

}  // namespace game
