#include "game/modes/arena/crawler.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/modes/arena/arena.h"

namespace game {

ENGINE_OBJECT(obj_arena_1_1, engine::Instance);
ENGINE_OBJECT(obj_arena_1_2, engine::Instance);
// The body hops on the walls; balls and the hero pass through it.
ENGINE_COLLIDES(obj_arena_1_1, obj_wall);
ENGINE_COLLISION(obj_arena_1_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_arena_1_2, &PLAYER::hurt_touch);
// The legs pack into a cloud and rest on the floor.
ENGINE_COLLIDES(obj_arena_1_2, obj_arena_1_2);
ENGINE_COLLIDES(obj_arena_1_2, obj_wall);

namespace {

// The force field's pull, newton-seconds per pixel.
constexpr double kFieldPull = 10000;

// The run's clock, or 0 without a run.
double run_seconds(const engine::World& w) {
  const obj_arena* run = w.first<obj_arena>();
  return run ? run->vartime : 0;
}

}  // namespace

// ---- the arena's group -----------------------------------------------------------------------------

int obj_arena_1_1::legs_to_make() const {
  return engine::approx_ge(run_seconds(world()), kFullGroupFrom) ? kFullGroup : kSmallGroup;
}

engine::TypeId obj_arena_1_1::leg_type() const { return engine::Registry::get().id_of<obj_arena_1_2>(); }

void obj_arena_1_1::forcefield_pull(engine::Instance& field) {
  if (engine::Body* b = body()) b->apply_impulse_center(kFieldPull * (field.x - x), kFieldPull * (field.y - y));
}

engine::TypeId obj_arena_1_2::body_type() const { return engine::Registry::get().id_of<obj_arena_1_1>(); }

void obj_arena_1_2::forcefield_strike(engine::Instance&) {
  if (strike(kStruckSteps)) {
    hit_sound_latch(world());
    make_blood(world(), x, y, kBloodPerStrike);
  }
}

void obj_arena_1_2::after_death() { arena_score_leg(world(), numb, x, y); }

}  // namespace game
