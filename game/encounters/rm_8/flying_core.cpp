#include "game/encounters/rm_8/flying_core.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/rm_8/flak.h"

namespace game {

ENGINE_OBJECT(obj_enem8, engine::Instance);
ENGINE_OBJECT(obj_enem8legs, engine::Instance);
ENGINE_OBJECT(obj_enemsnip1, engine::Instance);
ENGINE_OBJECT(obj_rm_8_wall, engine::Instance);
// The core flies into walls but through everything else; its legs meet walls, balls, the hero
// and each other.
ENGINE_COLLIDES(obj_enem8, obj_wall);
ENGINE_COLLISION(obj_enem8legs, obj_ball, &obj_enem8legs::ball_touch);
ENGINE_COLLISION(obj_enem8legs, PLAYER, &obj_enem8legs::hero_touch);
ENGINE_COLLISION(PLAYER, obj_enem8legs, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_enem8legs, obj_enem8legs);
ENGINE_COLLIDES(obj_enem8legs, obj_wall);
ENGINE_COLLISION(obj_enemsnip1, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_enemsnip1, &PLAYER::hurt_touch);
// The look is a sensor laid over a wall's face: it only sees the hero.
ENGINE_COLLISION(obj_rm_8_wall, PLAYER, &obj_rm_8_wall::hero_touch);

namespace {

// The core: some 24 kg and barely damped, so its drifts add up to a glide of a few hundred
// pixels a second toward the hero, and a lift throws it to the roof; it hangs in the air.
constexpr double kCoreDensity = 1.33, kCoreDamping = 0.3;
// A leg: some 500 kg, so the random kicks make it churn without flinging it off its spring.
constexpr double kLegDensity = 81, kLegFriction = 0.3, kLegRestitution = 0.3, kLegDamping = 1;
// The readout's place on the screen, display pixels.
constexpr double kReadoutX = 100, kReadoutY = 100;
constexpr const char* kLookSprite = "whi_16_0_0";

void clamp_velocity(engine::Body& b, double limit) {
  b.set_velocity(std::clamp(b.vx(), -limit, limit), std::clamp(b.vy(), -limit, limit));
}

}  // namespace

std::string vertical_speed_text(double vy) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", vy);
  return text;
}

// ---- the core ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem8::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kCoreDensity, 0.2, 0.3));
  def.gravity_scale = 0;
  def.linear_damping = kCoreDamping;
  return def;
}

void obj_enem8::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  depth = 10;
  goup = 0;
  dying = 0;
  alarm[kDrift] = kFirstDriftSteps;
  spawn_legs<obj_enem8legs>(w, x, y, kLegs, 0);
}

void obj_enem8::drift() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  if (engine::Body* b = body()) {
    if (const PLAYER* hero = w.first<PLAYER>())
      b->apply_impulse_center((hero->x - x) * kDriftX, (hero->y - y) * kDriftY);
    b->apply_impulse_center(rng.random_range(-kNudge, kNudge), rng.random_range(-kNudge, kNudge));
  }
  alarm[kDrift] = kDriftWaitSteps + rng.random(kDriftWaitRandom);
}

void obj_enem8::on_step() {
  engine::Body* b = body();
  if (!b) return;
  if (goup == 1) b->apply_impulse_center(0, -kLift);
  clamp_velocity(*b, kSpeedLimit);
}

void obj_enem8::on_draw_overlay() {
  // A debug readout the room has always shown: the core's vertical velocity.
  engine::Renderer& gfx = world().gfx();
  const double vy = body() ? body()->vy() : 0;
  gfx.draw_text(kReadoutX, kReadoutY, vertical_speed_text(vy), engine::TextStyle{});
}

void obj_enem8::dump_fields(nlohmann::json& out) const {
  out["goup"] = goup;
  out["drift"] = alarm[kDrift];
  out["lift"] = alarm[kEndLift];
  if (body()) out["phy_vy"] = body()->vy();
}

// ---- the legs ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem8legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.gravity_scale = 0;
  def.linear_damping = kLegDamping;
  def.angular_damping = 0;
  return def;
}

void obj_enem8legs::on_create() {
  sprite_index = world().sprite("spr_enem_star");
  image_xscale = image_yscale = kRadiusPx * 2 / 48;
  dying = kAlive;
  alarm[kFire] = kFirstFireSteps + world().rng().random(kFireRandom);
}

void obj_enem8legs::on_step() {
  engine::World& w = world();
  rainbow_blink();
  engine::Body* b = body();
  if (!b) return;
  // The core may be gone in the step of the win.
  if (const obj_enem8* core = w.first<obj_enem8>()) leg_spring(*this, *core, kSpringK);
  engine::Random& rng = w.rng();
  b->apply_impulse_center(rng.random_range(-kJitter, kJitter), rng.random_range(-kJitter, kJitter));
  if (b->angular_velocity() < kSpinTopDegPerS) b->set_angular_velocity(b->angular_velocity() + kSpinGainDegPerS);
  clamp_velocity(*b, kSpeedLimit);
}

void obj_enem8legs::ball_touch(obj_ball& ball) {
  if (obj_enem8* core = world().first<obj_enem8>()) core->lift();
  enemy_hit(ball);
}

void obj_enem8legs::hero_touch(PLAYER&) {
  if (obj_enem8* core = world().first<obj_enem8>()) core->lift();
}

bool obj_enem8legs::fire_held() const {
  const engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero || !body()) return false;
  const double px = body()->x(), py = body()->y();
  // A wall alone does not hold its fire, unlike the sniper's: it takes a wall and a leg.
  return w.touching_line<obj_wall>(px, py, hero->x, hero->y, true) != nullptr &&
         w.touching_line<obj_enem8legs>(px, py, hero->x, hero->y, true, this) != nullptr;
}

void obj_enem8legs::on_enemy_alarm(int n) {
  if (n != kFire) return;
  engine::World& w = world();
  if (fire_held()) {
    alarm[kFire] = kHeldSteps;
    return;
  }
  if (w.count<obj_cannonflac>() < kMaxShards && w.exists<PLAYER>()) w.create<obj_cannonflac>(x, y);
  alarm[kFire] = kReloadSteps + w.rng().random(kReloadRandom);
}

void obj_enem8legs::on_destroy() {
  engine::World& w = world();
  // At most one: two legs destroyed in the same step see the count fall one after the other.
  if (w.count<obj_enem8legs>() > 1) return;
  room_win(w, x, y, [&w] {
    w.each<obj_enem8>([](obj_enem8& c) { c.destroy(); });
    w.each<obj_enemsnip1>([](obj_enemsnip1& s) { s.destroy(); });
  });
}

// ---- the snipers ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enemsnip1::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kRadiusPx, 0, 0.3, 0.2);
  return engine::BodyDef::of(f);
}

void obj_enemsnip1::on_create() {
  sprite_index = world().sprite("spr_enem_turret");
  dying = kAlive;
  alarm[kShoot] = kFirstShotSteps + world().rng().random(kFirstShotRandom);
}

void obj_enemsnip1::on_step() { rainbow_blink(); }

void obj_enemsnip1::on_enemy_alarm(int n) {
  if (n != kShoot) return;
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  const double px = body() ? body()->x() : x, py = body() ? body()->y() : y;
  if (hero && w.touching_line<obj_wall>(px, py, hero->x, hero->y, true)) {
    alarm[kShoot] = kBlockedSteps;
    return;
  }
  if (hero && w.count<obj_8cannonball>() < kMaxMines) {
    play_hero_sound(w, "snd_enemshot");
    w.create<obj_8cannonball>(x, y);
  }
  alarm[kShoot] = kReloadSteps + w.rng().random(kReloadRandom);
}

// ---- the trap-wall look --------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm_8_wall::body_def() const {
  // The body is made before the create handler, so the sprite's corner origin is used here.
  constexpr double kBase = 16;
  engine::FixtureDef f = engine::FixtureDef::box(kBase * std::abs(image_xscale) / 2, kBase * std::abs(image_yscale) / 2);
  f.offset = {kBase * image_xscale / 2, kBase * image_yscale / 2};
  f.density = 0;
  f.sensor = true;
  return engine::BodyDef::of(f);
}

void obj_rm_8_wall::on_create() { sprite_index = world().sprite(kLookSprite); }

bool obj_rm_8_wall::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  if (name == "image_alpha" && value.is_number()) {
    image_alpha = value.get<double>();
    return true;
  }
  return Instance::apply_room_setting(name, value);
}

void obj_rm_8_wall::on_step() {
  if (image_alpha > kDimFloor) image_alpha = std::max(kDimFloor, image_alpha - kDimPerStep);
}

void obj_rm_8_wall::hero_touch(PLAYER& hero) {
  image_alpha = 1;
  engine::World& w = world();
  if (w.count<obj_atmos>() < kMaxPuffs) make_puffs(w, hero.x, hero.y, kPuffs);
}

void obj_rm_8_wall::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, 0, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
