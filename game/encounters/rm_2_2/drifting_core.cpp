#include "game/encounters/rm_2_2/drifting_core.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/encounters/sprite_box.h"

namespace game {

ENGINE_OBJECT(obj_enem22, engine::Instance);
ENGINE_OBJECT(obj_enem22legs, engine::Instance);
ENGINE_OBJECT(obj_enem22cover, obj_wall);
ENGINE_OBJECT(obj_rm22wall, obj_wall);
// The body and its legs keep to the room's walls and blocks; the balls and the hero pass
// through the body.
ENGINE_COLLIDES(obj_enem22, obj_wall);
ENGINE_COLLISION(obj_enem22legs, obj_ball, &obj_enem22legs::ball_touch);
ENGINE_COLLISION(PLAYER, obj_enem22legs, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_enem22legs, obj_wall);
// The blocks knock into each other and, once falling, land on the walls.
ENGINE_COLLIDES(obj_enem22cover, obj_wall);
ENGINE_COLLIDES(obj_rm22wall, obj_wall);

namespace {

// The body: about 40 kg and weightless, so that a push toward the hero carries it some hundreds
// of pixels before the air stops it, and a lift takes it to the ceiling in about a second.
constexpr double kBodyDensity = 1.25, kBodyDamping = 1.5;
// The push toward the hero, newton-seconds per pixel of distance, divided by
// legs alive / kLegsPerUnit + kDriftBase; and the random push, newton-seconds either way.
constexpr double kDriftK = 0.6, kLegsPerUnit = 48, kDriftBase = 0.5, kDriftRandom = 50;
constexpr double kDriftWaitBase = 40, kDriftWaitRandom = 20;
constexpr double kLiftPush = 800;  // newton-seconds a step, upward

// A leg: about 100 kg, so that its jitter (8000 a step) shakes it some hundreds of px/s while
// its spring holds it within a few body widths; weightless like its body.
constexpr double kLegDensity = 22, kLegFriction = 0.3, kLegRestitution = 0.3, kLegDamping = 3;
constexpr double kLegKickX = 800, kLegKickY = 8000;  // the birth kick, either way

// The readout's place on the screen, display pixels.

// The blocks.
constexpr double kCoverDensity = 1, kWallBlockDensity = 20, kBlockFriction = 0.5;
constexpr double kCoverPushX = 500, kCoverPushY = 300;  // newton-seconds either way
constexpr double kBlockSpeedLimit = 600;                // px/s at room speed 60, each axis
constexpr double kUprightShare = 0.25;                  // of its rotation, off its spin each step

void clamp_velocity(engine::Body& b, double limit) {
  b.set_velocity(std::clamp(b.vx(), -limit, limit), std::clamp(b.vy(), -limit, limit));
}

}  // namespace

// ---- the body --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem22::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kBodyDensity, 0.3, 0.2));
  def.linear_damping = kBodyDamping;
  def.angular_damping = 1;
  def.gravity_scale = 0;
  return def;
}

void obj_enem22::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  depth = 10;  // behind its legs
  goup = 0;
  dying = 0;
  alarm[kDrift] = kFirstDriftSteps;
  speedy = desktop_or_phone(w, kSpeedDesktop, kSpeedPhone);
  spawn_legs<obj_enem22legs>(w, x, y, kLegs, kLegSpreadPx);
}

void obj_enem22::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  image_blend = engine::make_color_rgb(0, static_cast<int>(rng.random(18)), static_cast<int>(rng.random(96)));
  engine::Body* b = body();
  if (!b) return;
  if (goup == 1) b->apply_impulse_center(0, -kLiftPush);
  if (speedy > 0) clamp_velocity(*b, speedy);
}

void obj_enem22::drift() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  if (engine::Body* b = body()) {
    if (const PLAYER* hero = w.first<PLAYER>()) {
      const double k = kDriftK / (w.count<obj_enem22legs>() / kLegsPerUnit + kDriftBase);
      b->apply_impulse_center(k * (hero->x - x), k * (hero->y - y));
    }
    const double rx = -kDriftRandom + rng.random(2 * kDriftRandom);
    const double ry = -kDriftRandom + rng.random(2 * kDriftRandom);
    b->apply_impulse_center(rx, ry);
  }
  alarm[kDrift] = kDriftWaitBase + rng.random(kDriftWaitRandom);
}

void obj_enem22::dump_fields(nlohmann::json& out) const {
  out["goup"] = goup;
  out["speedy"] = speedy;
  out["drift"] = alarm[kDrift];
  out["lift"] = alarm[kEndLift];
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

// ---- the legs ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem22legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.gravity_scale = 0;
  return def;
}

void obj_enem22legs::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_leg");
  image_index = 0;
  image_speed = 0;
  image_blend = engine::col_white;
  dying = kAlive;
  if (engine::Body* b = body()) {
    b->set_rotation(0);
    engine::Random& rng = w.rng();
    const double kx = -kLegKickX + rng.random(2 * kLegKickX);
    const double ky = -kLegKickY + rng.random(2 * kLegKickY);
    b->apply_impulse_center(kx, ky);
  }
}

void obj_enem22legs::on_step() {
  engine::World& w = world();
  rainbow_blink();
  engine::Body* b = body();
  if (!b) return;
  if (const obj_enem22* core = w.first<obj_enem22>()) leg_spring(*this, *core, kSpringK);
  engine::Random& rng = w.rng();
  const double jx = -kJitter + rng.random(2 * kJitter);
  const double jy = -kJitter + rng.random(2 * kJitter);
  b->apply_impulse_center(jx, jy);
  clamp_velocity(*b, kSpeedLimit);
}

void obj_enem22legs::on_draw() {
  engine::Renderer& g = world().gfx();
  g.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  g.set_blend(engine::BlendMode::Normal);
}

void obj_enem22legs::ball_touch(obj_ball& ball) {
  if (live_ball(ball)) {
    if (obj_enem22* core = world().first<obj_enem22>()) core->lift();
  }
  enemy_hit(ball);
}

void obj_enem22legs::on_destroy() {
  engine::World& w = world();
  // At most one leg left: itself (two dying in one step are seen one after the other).
  if (w.count<obj_enem22legs>() > 1) return;
  room_win(w, x, y, [&w] {
    w.each<obj_enem22cover>([](obj_enem22cover& c) { c.dying = FallingBlock::kFalling; });
    w.each<obj_rm22wall>([](obj_rm22wall& c) { c.dying = FallingBlock::kFalling; });
    w.each<obj_stickywall>([](obj_stickywall& s) { s.destroy(); });
  });
}

// ---- the blocks ------------------------------------------------------------------------------------

engine::BodyDef FallingBlock::block_body(double density) const {
  engine::FixtureDef f = sprite_box(*this, sprite_name(), 32, 32, 16, 16);
  f.density = density;
  f.friction = kBlockFriction;
  f.restitution = 0;
  engine::BodyDef def = engine::BodyDef::of(f);
  // They hang in the air; only their own push brings them down.
  def.gravity_scale = 0;
  def.linear_damping = 0.5;
  // Enough that the uprighting spring settles instead of rocking.
  def.angular_damping = 4;
  return def;
}

void FallingBlock::on_create() {
  sprite_index = world().sprite(sprite_name());
  image_blend = engine::col_white;
  dying = 0;
}

void FallingBlock::on_step() {
  engine::Body* b = body();
  if (!b) return;
  if (dying != kFalling) {
    drift(*b);
    clamp_velocity(*b, at_room_speed(kBlockSpeedLimit, world().room_speed));
  } else {
    b->apply_impulse_center(0, fall_push());
  }
  // They right themselves.
  const double rot = b->rotation();
  double spin = b->angular_velocity();
  if (rot != 0) spin -= rot * kUprightShare;
  b->set_angular_velocity(std::clamp(spin, -kSpinLimitDegPerS, kSpinLimitDegPerS));
}

void FallingBlock::on_draw() {
  engine::Renderer& g = world().gfx();
  g.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  g.set_blend(engine::BlendMode::Normal);
}

void FallingBlock::dump_fields(nlohmann::json& out) const {
  out["dying"] = dying;
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
    out["phy_rotation"] = body()->rotation();
    out["phy_av"] = body()->angular_velocity();
  }
}

std::optional<engine::BodyDef> obj_enem22cover::body_def() const { return block_body(kCoverDensity); }

void obj_enem22cover::drift(engine::Body& b) {
  engine::Random& rng = world().rng();
  const double px = -kCoverPushX + rng.random(2 * kCoverPushX);
  const double py = -kCoverPushY + rng.random(2 * kCoverPushY);
  b.apply_impulse_center(px, py);
}

std::optional<engine::BodyDef> obj_rm22wall::body_def() const { return block_body(kWallBlockDensity); }

}  // namespace game
