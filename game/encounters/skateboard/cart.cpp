#include "game/encounters/skateboard/cart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_cart_body, engine::Instance);
ENGINE_OBJECT(obj_cart_wheel1, engine::Instance);
ENGINE_OBJECT(obj_cart_wheel2, engine::Instance);
ENGINE_COLLISION(obj_cart_body, obj_ball, &obj_cart_body::ball_touch);
ENGINE_COLLISION(obj_cart_body, PLAYER, &obj_cart_body::hero_touch);
// The deck lands on its side or its back on the walls; the wheels roll on them. The hero stands
// on the wheels as on any body, and the balls bounce off them.
ENGINE_COLLIDES(obj_cart_body, obj_parent_phys);
ENGINE_COLLIDES(obj_cart_wheel1, obj_parent_phys);
ENGINE_COLLIDES(obj_cart_wheel2, obj_parent_phys);
ENGINE_COLLIDES(PLAYER, obj_cart_wheel1);
ENGINE_COLLIDES(PLAYER, obj_cart_wheel2);
ENGINE_COLLIDES(obj_ball, obj_cart_wheel1);
ENGINE_COLLIDES(obj_ball, obj_cart_wheel2);

namespace {

// A heavy deck (about 800 kg with 100 kg wheels) so that its own downward push of 400 a step
// weighs like two more gravities and the hero's shove (5 per pixel off its centre) rolls it
// without flinging it. A grippy top: the hero rides where he stands.
constexpr double kDeckDensity = 7.5, kDeckFriction = 0.9, kDeckRestitution = 0.05;
constexpr double kDeckDamping = 0.15, kDeckAngularDamping = 2.5;
constexpr double kWheelDensity = 4, kWheelFriction = 0.9, kWheelRestitution = 0.1;
constexpr double kWheelDamping = 0.05, kWheelAngularDamping = 0.1;
constexpr double kCartAlpha = 0.5;
// The deck draws over the wheels; both behind the hero.
constexpr int kDeckDepth = 4, kWheelDepth = 6;

// Each step (speeds in pixels a step, rotation in degrees, clockwise positive):
constexpr double kDownPush = 400;         // newton-seconds, downward
constexpr double kLeanPerSpeed = 100;     // angular impulse per (px/step)^2 of motion
constexpr double kRightingPerDeg = 1000;  // angular impulse per degree off upright, after a strike
constexpr double kRightingSlowdown = 0.2; // velocity kept each step while it turns upright
// A strike neither turns nor slows a cart that lies within a degree of this lean.
constexpr double kRestLeanDeg = -20, kRestBandDeg = 1;
constexpr double kLevelPerDeg = 30;       // angular impulse per degree while it drops
constexpr double kDropSpeed = 2, kRiseSpeed = -5;
constexpr double kOnSideDeg = 85, kRollBack = 1200, kNudge = 360, kNudgeSpeed = 5;
constexpr double kFullTurnDeg = 360;

double sign(double v) { return (v > 0) - (v < 0); }
// A rotation as a signed difference from 0 degrees, -180 .. 180.
double off_upright(double deg) { return std::remainder(deg, kFullTurnDeg); }

}  // namespace

// ---- the deck -----------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_cart_body::body_def() const {
  engine::FixtureDef deck = engine::FixtureDef::box(kHalfWidthPx, kHalfHeightPx);
  deck.density = kDeckDensity;
  deck.friction = kDeckFriction;
  deck.restitution = kDeckRestitution;
  engine::BodyDef def = engine::BodyDef::of(deck);
  def.linear_damping = kDeckDamping;
  def.angular_damping = kDeckAngularDamping;
  return def;
}

void obj_cart_body::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_cart");
  image_speed = 0;
  image_alpha = kCartAlpha;
  depth = kDeckDepth;
  flip = 0;
  w.create<obj_cart_wheel1>(x - kWheelOffsetXPx, y + kWheelOffsetYPx);
  // The second wheel gets the same free joint as the first: a cart on one axle drags its other
  // end along the floor and can be neither ridden nor shoved.
  obj_cart_wheel2* back = w.create<obj_cart_wheel2>(x + kWheelOffsetXPx, y + kWheelOffsetYPx);
  if (back && back->body() && body()) {
    engine::JointDef j;
    j.anchor_x = back->x;
    j.anchor_y = back->y;
    j.collide_connected = false;
    wheel2_joint = w.physics().create_revolute_joint(*back->body(), *body(), j);
  }
}

void obj_cart_body::on_step() {
  engine::Body* b = body();
  if (!b) return;
  b->apply_impulse_center(0, kDownPush);
  // It leans into its motion: nose down while it runs downhill, up while it climbs.
  b->apply_angular_impulse(kLeanPerSpeed * sign(b->speed_x_per_step()) * b->speed_y_per_step());

  if (flip > 0) {
    flip = std::max(0.0, flip - kFlipFallPerStep);
    const double rot = b->rotation();
    if (std::fabs(std::remainder(rot - kRestLeanDeg, kFullTurnDeg)) > kRestBandDeg) {
      b->apply_angular_impulse(-kRightingPerDeg * off_upright(rot));
      b->set_velocity(b->vx() * kRightingSlowdown, b->vy() * kRightingSlowdown);
    }
  }

  double rot = b->rotation();
  if (rot > kFullTurnDeg || rot < -kFullTurnDeg) {
    rot += rot > 0 ? -kFullTurnDeg : kFullTurnDeg;
    b->set_rotation(rot);
  }

  const double vx = b->speed_x_per_step(), vy = b->speed_y_per_step();
  // Levels out as it drops.
  if (vy > kDropSpeed) b->apply_angular_impulse(-kLevelPerDeg * off_upright(rot));
  // Tipped onto its side while bouncing up: rolled back onto its wheels and nudged on.
  if (vy < kRiseSpeed) {
    if (rot > kOnSideDeg) {
      b->apply_angular_impulse(-kRollBack);
      if (vx < kNudgeSpeed) b->apply_impulse_center(kNudge, 0);
    }
    if (rot < -kOnSideDeg) {
      b->apply_angular_impulse(kRollBack);
      if (vx > -kNudgeSpeed) b->apply_impulse_center(-kNudge, 0);
    }
  }
}

void obj_cart_body::ball_touch(obj_ball& ball) {
  if (!live_ball(ball)) return;
  apply_ball_reaction(ball, BallReaction::kSpentAndSentHome);
  flip = 1;
}

void obj_cart_body::hero_touch(PLAYER& hero) {
  engine::Body* b = body();
  if (!b || x == hero.x) return;
  b->apply_impulse_center(kShovePerPx * (x - hero.x), 0);
}

void obj_cart_body::dump_fields(nlohmann::json& out) const {
  out["flip"] = flip;
  if (const engine::Body* b = body()) {
    out["rotation"] = b->rotation();
    out["phy_vx"] = b->vx();
    out["phy_vy"] = b->vy();
  }
}

// ---- the wheels ---------------------------------------------------------------------------------------

namespace {
engine::BodyDef wheel_def() {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(
      obj_cart_wheel1::kRadiusPx, kWheelDensity, kWheelFriction, kWheelRestitution));
  def.linear_damping = kWheelDamping;
  def.angular_damping = kWheelAngularDamping;
  return def;
}
}  // namespace

std::optional<engine::BodyDef> obj_cart_wheel1::body_def() const { return wheel_def(); }

void obj_cart_wheel1::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_wheel");
  image_speed = 0;
  depth = kWheelDepth;
  // Its own cart: the deck nearest to it (the one that has just made it).
  obj_cart_body* cart = w.nearest<obj_cart_body>(x, y);
  if (!cart || !cart->body() || !body()) {
    engine::log_warning("a cart wheel without a cart rolls loose");
    return;
  }
  engine::JointDef j;
  j.anchor_x = x;
  j.anchor_y = y;
  j.collide_connected = false;
  joint = w.physics().create_revolute_joint(*body(), *cart->body(), j);
}

void obj_cart_wheel1::dump_fields(nlohmann::json& out) const { out["joint"] = joint; }

std::optional<engine::BodyDef> obj_cart_wheel2::body_def() const { return wheel_def(); }

void obj_cart_wheel2::on_create() {
  sprite_index = world().sprite("spr_wheel");
  image_speed = 0;
  depth = kWheelDepth;
}

}  // namespace game
