/*
 * Ties the shared drone classes to this room's controller and drone types, with one timing table
 * returned to both so that their pace cannot differ.
 */
#include "game/encounters/rm_2_1/drones.h"

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_enem_2_21, engine::Instance);
ENGINE_OBJECT(obj_enem_2_22, engine::Instance);
ENGINE_COLLISION(obj_enem_2_22, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_enem_2_22, PLAYER, &Drone::hero_touch);
ENGINE_COLLISION(PLAYER, obj_enem_2_22, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_enem_2_22, obj_enem_2_22);
ENGINE_COLLIDES(obj_enem_2_22, obj_wall);

const DroneTiming& rm2_1_drone_timing() {
  // At room speed 60 the rest after a launch is 60 / 4 + 100 = 115 steps.
  static const DroneTiming kTiming{obj_enem_2_21::kFirstPickSteps, 100, 99999};
  return kTiming;
}

// The unchecked cast relies on the base choosing only instances of drone_type().
obj_enem_2_22* obj_enem_2_21::chosen() const { return static_cast<obj_enem_2_22*>(DroneController::chosen()); }

const DroneTiming& obj_enem_2_21::timing() const { return rm2_1_drone_timing(); }

engine::TypeId obj_enem_2_21::drone_type() const { return engine::Registry::get().id_of<obj_enem_2_22>(); }

engine::TypeId obj_enem_2_22::controller_type() const { return engine::Registry::get().id_of<obj_enem_2_21>(); }

const DroneTiming& obj_enem_2_22::timing() const { return rm2_1_drone_timing(); }

}  // namespace game
