/*
 * Rewrites the hold flag on every ball each step, so balls created mid-fight get it too, and
 * releases them once the room's enemies are gone.
 */
#include "game/encounters/rm_2_1/held_swarm.h"

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_2_1/crawlers.h"
#include "game/encounters/rm_2_1/drones.h"
#include "game/hub/exit_gate.h"

namespace game {

ENGINE_OBJECT(obj_rm2_1, engine::Instance);

namespace {

void hold_swarm(engine::World& w, bool held) {
  const double v = held ? 1 : 0;
  w.each<obj_ball>([v](obj_ball& b) { b.varrm2_1 = v; });
}

// Crawler bodies do not count: only legs and drones keep the fight going.
bool enemies_left(const engine::World& w) { return w.exists<obj_enem_2_2>() || w.exists<obj_enem_2_22>(); }

}  // namespace

void obj_rm2_1::on_create() {
  visible = false;
  hold_swarm(world(), true);
}

void obj_rm2_1::on_step() {
  engine::World& w = world();
  if (enemies_left(w)) {
    hold_swarm(w, true);
    return;
  }
  hold_swarm(w, false);
  // An existing gate keeps the win from being repeated on later steps.
  if (!w.exists<obj_hubgate0>()) room_win(w, x, y);
}

}  // namespace game
