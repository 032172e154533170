#include "game/encounters/skateboard/leg_monster.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/hopper.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_enem2_4, engine::Instance);
ENGINE_OBJECT(obj_enem2_4_legs, engine::Instance);
ENGINE_COLLISION(obj_enem2_4_legs, obj_ball, &Enemy::enemy_hit);
// The legs stand on the walls only. They cross each other, so the 48 of them whirl in one tangle
// under the body, and they pass through the cart, which would otherwise squeeze them into the
// walls. The hero has no rule for them at all: they pass through him and never hurt him (48 legs
// pressing down on him would pin him to the floor).
ENGINE_COLLIDES(obj_enem2_4_legs, obj_parent_phys);

namespace {

// The body hovers in front of its legs, which dangle below it.
constexpr int kBodyDepth = 5;
// A leg of about 8 kg, damped, so the jittery spring holds a shaggy fringe some 50 px below the
// body instead of ringing.
constexpr double kLegDensity = 1.8, kLegFriction = 0.4, kLegRestitution = 0.1;
constexpr double kLegDamping = 2, kLegAngularDamping = 2;

}  // namespace

// ---- the body ---------------------------------------------------------------------------------------

void obj_enem2_4::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_legmonster");
  depth = kBodyDepth;
  spd = kStepPerRoomSpeed / w.room_speed;
  for (int i = 0; i < kLegs; ++i) w.create<obj_enem2_4_legs>(x, y);
}

void obj_enem2_4::on_step() {
  engine::World& w = world();
  spd = kStepPerRoomSpeed / w.room_speed;
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  w.potential_step(*this, hero->x, hero->y, spd, engine::Registry::get().id_of<obj_wall>());
}

void obj_enem2_4::dump_fields(nlohmann::json& out) const { out["spd"] = spd; }

// ---- the legs ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem2_4_legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.angular_damping = kLegAngularDamping;
  return def;
}

void obj_enem2_4_legs::on_create() {
  sprite_index = world().sprite("spr_legmonster_leg");
  image_xscale = image_yscale = 0;
  dying = kAlive;
}

void obj_enem2_4_legs::on_step() {
  engine::World& w = world();
  // Grows in, spins up and flickers once struck, as every leg of a swarm does.
  hopper::leg_step(*this, nullptr, 0);
  const obj_enem2_4* body_of_monster = w.first<obj_enem2_4>();
  engine::Body* b = body();
  if (!body_of_monster || !b) return;
  engine::Random& rng = w.rng();
  const double half = kJitter / 2;
  const double ix = kSpringK * (body_of_monster->x - x) - half + rng.random(kJitter);
  const double iy = kDownBias + kSpringK * (body_of_monster->y - y) - half + rng.random(kJitter);
  b->apply_impulse_center(ix, iy);
}

void obj_enem2_4_legs::on_destroy() {
  engine::World& w = world();
  if (!last_of_kind<obj_enem2_4_legs>(w)) return;
  const obj_enem2_4* monster = w.first<obj_enem2_4>();
  const double bx = monster ? monster->x : x, by = monster ? monster->y : y;
  room_win(w, leg_monster_win(), bx, by, [&w] {
    w.each<obj_enem2_4>([](obj_enem2_4& m) { m.destroy(); });
  });
}

}  // namespace game
