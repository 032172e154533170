/*
 * Ties the shared drone family to the arena. The controller and its drones name each other's types
 * through the registry, read one common timing, and a drone's death goes to the arena's score.
 */
#include "game/modes/arena/drones.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/modes/arena/arena.h"

namespace game {

ENGINE_OBJECT(obj_arena_2_1, engine::Instance);
ENGINE_OBJECT(obj_arena_2_2, engine::Instance);
ENGINE_COLLISION(obj_arena_2_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_arena_2_2, PLAYER, &Drone::hero_touch);
ENGINE_COLLISION(PLAYER, obj_arena_2_2, &PLAYER::hurt_touch);
// The drones pack around their controller and bounce off the walls.
ENGINE_COLLIDES(obj_arena_2_2, obj_arena_2_2);
ENGINE_COLLIDES(obj_arena_2_2, obj_wall);

// ---- the arena's group -----------------------------------------------------------------------------

const DroneTiming& arena_drone_timing() {
  // Built once on the first call and then shared, so the returned reference stays valid and both
  // classes keep the same pace.
  static const DroneTiming kTiming{obj_arena_2_1::kFirstPickSteps, 75, 0.8};
  return kTiming;
}

// The cast is unchecked: it relies on the chosen drone being of the type that drone_type() names.
obj_arena_2_2* obj_arena_2_1::chosen() const { return static_cast<obj_arena_2_2*>(DroneController::chosen()); }

const DroneTiming& obj_arena_2_1::timing() const { return arena_drone_timing(); }

engine::TypeId obj_arena_2_1::drone_type() const { return engine::Registry::get().id_of<obj_arena_2_2>(); }

engine::TypeId obj_arena_2_2::controller_type() const { return engine::Registry::get().id_of<obj_arena_2_1>(); }

const DroneTiming& obj_arena_2_2::timing() const { return arena_drone_timing(); }

void obj_arena_2_2::forcefield_strike(engine::Instance&) {
  // The timer is 10 steps here against 20 for a ball. Sound and blood follow only if strike()
  // accepts.
  if (strike(kFieldStruckSteps)) {
    hit_sound_latch(world());
    make_blood(world(), x, y, kBloodPerStrike);
  }
}

void obj_arena_2_2::after_death() { arena_score_drone(world(), x, y); }

}  // namespace game
