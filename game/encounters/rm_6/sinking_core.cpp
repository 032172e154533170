#include "game/encounters/rm_6/sinking_core.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/rm_6/liquid.h"

namespace game {

ENGINE_OBJECT(obj_rm6enem, engine::Instance);
ENGINE_OBJECT(obj_rm6legs, engine::Instance);
// The core rests on the walls and the floaters; the balls and the hero pass through it.
ENGINE_COLLIDES(obj_rm6enem, obj_wall);
ENGINE_COLLISION(obj_rm6legs, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_rm6legs, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_rm6legs, obj_rm6legs);
ENGINE_COLLIDES(obj_rm6legs, obj_wall);

namespace {

// The core: about 400 kg, and heavily damped, so that its small weight in the liquid sinks it at
// some 150 px/s while the air's eightfold weight drops it at the speed limit; the damping also
// keeps its strong sideways pull from overshooting the hero.
constexpr double kCoreDensity = 12.4, kCoreFriction = 0.4, kCoreRestitution = 0;
constexpr double kCoreDamping = 9, kCoreAngularDamping = 2;
// The core's dark blue shimmer: the most green and blue of its blend.
constexpr double kShimmerGreen = 18, kShimmerBlue = 96;

// A leg: about 20 kg, so that the stiff spring (20 per pixel) holds a tight brood.
constexpr double kLegDensity = 4.4, kLegFriction = 0.3, kLegRestitution = 0.2;
constexpr double kLegDamping = 2, kLegAngularDamping = 1;

void clamp_velocity(engine::Body& b, double limit) {
  b.set_velocity(std::clamp(b.vx(), -limit, limit), std::clamp(b.vy(), -limit, limit));
}

}  // namespace

// ---- the core ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm6enem::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kCoreDensity, kCoreFriction, kCoreRestitution));
  def.linear_damping = kCoreDamping;
  def.angular_damping = kCoreAngularDamping;
  return def;
}

void obj_rm6enem::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  // Behind its brood.
  depth = 10;
  spawn_legs<obj_rm6legs>(w, x, y, kLegs, kLegSpreadPx);
}

void obj_rm6enem::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  image_blend = engine::make_color_rgb(0, static_cast<int>(rng.random(kShimmerGreen)),
                                       static_cast<int>(rng.random(kShimmerBlue)));
  engine::Body* b = body();
  if (!b) return;
  const std::optional<double> surface = surface_level(w);
  submerged = surface && b->y() > *surface ? 1 : 0;
  b->apply_impulse_center(0, submerged == 1 ? kWeightInLiquid : kWeightInAir);
  if (const PLAYER* hero = w.first<PLAYER>())
    b->set_velocity(b->vx() - (x - hero->x) * kPullX, b->vy() - (y - hero->y) * kPullY);
  clamp_velocity(*b, at_room_speed(kSpeedLimit, w.room_speed));
}

void obj_rm6enem::on_destroy() { make_blood(world(), x, y, kWinBlood); }

void obj_rm6enem::dump_fields(nlohmann::json& out) const {
  out["submerged"] = submerged;
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

// ---- the legs ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm6legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.angular_damping = kLegAngularDamping;
  return def;
}

void obj_rm6legs::on_create() {
  sprite_index = world().sprite("spr_enem_leg");
  image_xscale = image_yscale = 0;
  dying = kAlive;
}

void obj_rm6legs::on_step() {
  engine::World& w = world();
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kGrowPerStep;
    image_yscale += kGrowPerStep;
  }
  // The core may be gone already in the step of the win.
  if (const obj_rm6enem* core = w.first<obj_rm6enem>()) leg_spring(*this, *core, kSpringK);
  rainbow_blink();
  if (engine::Body* b = body()) clamp_velocity(*b, at_room_speed(kSpeedLimit, w.room_speed));
}

void obj_rm6legs::on_destroy() {
  engine::World& w = world();
  if (!last_of_kind<obj_rm6legs>(w)) return;
  room_win(w, x, y, [&w] {
    w.each<obj_rm6enem>([](obj_rm6enem& c) { c.destroy(); });
    w.each<obj_blockwall>([](obj_blockwall& l) { l.destroy(); });
  });
}

}  // namespace game
