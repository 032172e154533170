#include "game/encounters/rm_6/liquid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/encounters/enemy.h"

namespace game {

ENGINE_OBJECT(obj_blockwall, engine::Instance);
ENGINE_OBJECT(obj_rm6wall, obj_wall);
ENGINE_OBJECT(object101, obj_wall);
// The liquid is a sensor: the balls pass into it and light it up.
ENGINE_COLLISION(obj_blockwall, obj_ball, &obj_blockwall::ball_enters);

namespace {

constexpr double kLitAlpha = 1;
// The liquid's tint; drawn subtractively it leaves mostly blue.
constexpr int kTintRed = 250, kTintGreen = 250, kTintBlue = 200;
// Draws in front of what lies in it.
constexpr int kLiquidDepth = -5;
constexpr double kGlintPx = 4;
constexpr int kGlintRed = 40, kGlintGreen = 90, kGlintBlue = 150;
constexpr const char* kLiquidSprite = "whi_16_0_0";  // origin at its corner: the top edge is the surface
constexpr const char* kFloaterSprite = "spr_phywall";

// Buoyancy, per pixel of depth and per kilogram; the push down of a floater lifted clear, per
// kilogram (newton-seconds a step).
constexpr double kLiftPerPxPerKg = 0.03, kDropPerKg = 2;
// Floaters: light wooden boxes, damped as in a liquid.
constexpr double kFloaterDensity = 1, kFloaterFriction = 0.6, kFloaterDamping = 1.5, kFloaterAngularDamping = 2;
constexpr double kDryDamping = 0.1;
constexpr double kPlatformRighting = 4;  // the tilt is taken back by a quarter a step, deg/s per deg

// A box fixture of the instance's sprite at its scale, around the sprite's origin.
// (The body is made before the create handler, so the sprite is named here.)
engine::FixtureDef scaled_sprite_box(const engine::Instance& in, const char* sprite, double base_px) {
  double w = base_px, h = base_px, ox = base_px / 2, oy = base_px / 2;
  const int index = in.world().sprite(sprite);
  if (index >= 0) {
    const engine::SpriteInfo& s = in.world().sprites().info(index);
    w = s.width;
    h = s.height;
    ox = s.origin_x;
    oy = s.origin_y;
  }
  engine::FixtureDef f =
      engine::FixtureDef::box(std::fabs(w * in.image_xscale) / 2, std::fabs(h * in.image_yscale) / 2);
  f.offset = {(w / 2 - ox) * in.image_xscale, (h / 2 - oy) * in.image_yscale};
  return f;
}

engine::BodyDef floater_body(const engine::Instance& in) {
  engine::FixtureDef f = scaled_sprite_box(in, kFloaterSprite, 32);
  f.density = kFloaterDensity;
  f.friction = kFloaterFriction;
  f.restitution = 0;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.linear_damping = kFloaterDamping;
  def.angular_damping = kFloaterAngularDamping;
  return def;
}

// The liquid's lift on a floater whose floating point is `ref_offset` pixels below its centre.
void float_on(engine::Instance& floater, double ref_offset) {
  engine::Body* b = floater.body();
  if (!b) return;
  const std::optional<double> s = surface_level(floater.world());
  if (!s) {
    // Drained: no lift and no drag any more, it falls as in a dry room.
    b->set_linear_damping(kDryDamping);
    b->set_angular_damping(kDryDamping);
    return;
  }
  const double ref_y = b->y() + ref_offset;
  const double m = b->mass();
  if (ref_y > *s)
    b->apply_impulse_center(0, -(ref_y - *s) * m * kLiftPerPxPerKg);
  else
    b->apply_impulse_center(0, m * kDropPerKg);
}

}  // namespace

std::optional<double> surface_level(const engine::World& w) {
  const obj_blockwall* liquid = w.first<obj_blockwall>();
  if (!liquid) return std::nullopt;
  return liquid->body() ? liquid->body()->y() : liquid->y;
}

// ---- the liquid ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_blockwall::body_def() const {
  engine::FixtureDef f = scaled_sprite_box(*this, kLiquidSprite, 16);
  f.sensor = true;
  f.density = 0;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.kinematic = true;
  def.gravity_scale = 0;
  return def;
}

void obj_blockwall::on_create() {
  sprite_index = world().sprite(kLiquidSprite);
  pulse = 1;
  yy = body() ? body()->y() : y;
  image_blend = engine::make_color_rgb(kTintRed, kTintGreen, kTintBlue);
  image_alpha = kDimFloor;
  depth = kLiquidDepth;
}

void obj_blockwall::on_step() {
  if (image_alpha > kDimFloor) image_alpha = std::max(kDimFloor, image_alpha - kDimPerStep);
  engine::Body* b = body();
  if (!b) return;
  double vy = b->vy();
  const double py = b->y();
  if (pulse == 1) {
    if (py > yy - kRisePx) vy -= kBobAccel;
    else pulse = -1;
  } else {
    if (py < yy) vy += kBobAccel;
    else pulse = 1;
  }
  b->set_velocity(0, std::clamp(vy, -kBobSpeedLimit, kBobSpeedLimit));
}

void obj_blockwall::ball_enters(obj_ball& ball) {
  if (!live_ball(ball)) return;
  image_alpha = kLitAlpha;
  engine::World& w = world();
  if (w.count<obj_atmos>() < kMaxPuffs) make_puffs(w, ball.x, ball.y, kPuffsPerBall);
}

void obj_blockwall::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Subtractive);
  gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, 0, image_blend, image_alpha);
  // A faint glint along the surface, brighter while lit, so the level reads against a dark room.
  const double width = sprite_width();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_line_color(x, y, x + width, y, kGlintPx, engine::make_color_rgb(kGlintRed, kGlintGreen, kGlintBlue),
                      image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_blockwall::dump_fields(nlohmann::json& out) const {
  out["pulse"] = pulse;
  out["yy"] = yy;
  if (body()) out["phy_y"] = body()->y();
}

// ---- the floaters ----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm6wall::body_def() const { return floater_body(*this); }

void obj_rm6wall::on_create() { sprite_index = world().sprite(kFloaterSprite); }

void obj_rm6wall::on_step() {
  float_on(*this, kFloatPointPx);
  if (engine::Body* b = body()) b->set_angular_velocity(b->angular_velocity() - b->rotation() / kPlatformRighting);
}

std::optional<engine::BodyDef> object101::body_def() const { return floater_body(*this); }

void object101::on_create() { sprite_index = world().sprite(kFloaterSprite); }

void object101::on_step() {
  float_on(*this, kFloatPointPx);
  engine::Body* b = body();
  if (!b) return;
  if (b->rotation() < -kTiltDeg) b->set_angular_velocity(b->angular_velocity() + kRightingDegPerS);
  else if (b->rotation() > kTiltDeg) b->set_angular_velocity(b->angular_velocity() - kRightingDegPerS);
}

}  // namespace game
