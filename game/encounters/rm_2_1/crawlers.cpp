/*
 * Fits the shared crawler classes to this room: body and leg name each other's type through the
 * registry, and the number of living legs sets how hard the bodies chase.
 */
#include "game/encounters/rm_2_1/crawlers.h"

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_enem_2_1, engine::Instance);
ENGINE_OBJECT(obj_enem_2_2, engine::Instance);
// The body hops on the walls; balls and the hero pass through it.
ENGINE_COLLIDES(obj_enem_2_1, obj_wall);
ENGINE_COLLISION(obj_enem_2_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_enem_2_2, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_enem_2_2, obj_enem_2_2);
ENGINE_COLLIDES(obj_enem_2_2, obj_wall);

namespace {
// The chase's divisor: legs alive / kLegsPerUnit + kChaseBase.
constexpr double kLegsPerUnit = 16, kChaseBase = 0.5;
}  // namespace

engine::TypeId obj_enem_2_1::leg_type() const { return engine::Registry::get().id_of<obj_enem_2_2>(); }

double obj_enem_2_1::chase_x() const {
  const double legs = world().count<obj_enem_2_2>();
  // The count spans the whole room, not one body's legs: 8 give 0.012 / (0.5 + 0.5) = 0.012, none
  // give 0.024. kChaseBase keeps the divisor above zero.
  return kChase / (legs / kLegsPerUnit + kChaseBase);
}

void obj_enem_2_1::before_step() {
  engine::World& w = world();
  if (!w.touching_circle<obj_enem_2_1>(x, y, kCrowdPx, false, this)) return;
  engine::Random& rng = w.rng();
  // Each axis is drawn at random, so the kick is not aimed away from the neighbour.
  const double ix = -kBurst + rng.random(2 * kBurst);
  const double iy = -kBurst + rng.random(2 * kBurst);
  if (engine::Body* b = body()) b->apply_impulse_center(ix, iy);
}

engine::TypeId obj_enem_2_2::body_type() const { return engine::Registry::get().id_of<obj_enem_2_1>(); }

}  // namespace game
