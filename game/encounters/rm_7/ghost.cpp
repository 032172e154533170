/*
 * Runs a pulsing ghost that chases the hero and the cloud of gas puffs it spawns when it is made.
 * Ghost and puffs keep no pointers to each other: each looks the other up in the world when
 * needed, so either may vanish first. A ball's hit reaches a puff through gas_hit, the last puff
 * passes the strike on to the ghost, and the ghost's destruction calls room_win. The puffs must
 * exist before the ghost's first step, since that step strikes a living ghost that finds none.
 */
#include "game/encounters/rm_7/ghost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

// The ghost gets no collision rule here; its step measures the distance to the hero instead.
ENGINE_OBJECT(obj_rm7enem, engine::Instance);
ENGINE_OBJECT(obj_rm7gas, engine::Instance);
// The puffs drift through walls after their ghost; only the balls meet them.
ENGINE_COLLISION(obj_rm7gas, obj_ball, &obj_rm7gas::gas_hit);

namespace {

constexpr double kGhostScale = 4, kGhostAlphaStart = 0.4, kGhostAlphaDying = 0.9;
constexpr double kGasAlphaStart = 0.1, kGasAlphaDying = 0.9;
constexpr double kGasStartRotation = 90;
// A puff: about 50 kg, heavily damped, so its random kicks make it churn round the ghost.
constexpr double kGasDensity = 6, kGasDamping = 3;
// Keeps the puff's heading finite when it stands still sideways.
constexpr double kTinyVx = 0.000001;
constexpr int kGhostDepth = -2, kGasDepth = -3;

}  // namespace

// ---- the ghost -----------------------------------------------------------------------------------

void obj_rm7enem::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_ghost");
  depth = kGhostDepth;
  dying = kAlive;
  const PLAYER* hero = w.first<PLAYER>();
  // Without a hero the ghost's own x stands in as the mark the wake test compares with.
  goind = hero ? hero->x : x;
  gonow = 0;
  pulse = 1;
  image_xscale = image_yscale = kGhostScale;
  image_alpha = kGhostAlphaStart;
  spawn_legs<obj_rm7gas>(w, x, y, kPuffs, kPuffSpreadPx);
}

// Only difficulty 2 looks at the platform; every other difficulty gets kBaseOkay.
double obj_rm7enem::glide_base() const {
  if (G().roomdiff != 2) return kBaseOkay;
  return desktop_or_phone(world(), kBaseVeryDesktop, kBaseVeryPhone);
}

// The pulse runs from the start, even while the ghost waits. The first climb from 0.4 to 1 takes
// 60 steps; after that it swings between 0.75 and 1, 25 steps each way.
void obj_rm7enem::on_step() {
  engine::World& w = world();
  if (!w.exists<obj_rm7gas>() && dying == kAlive) strike(kDeathSteps);

  PLAYER* hero = w.first<PLAYER>();
  if (gonow == 0 && hero && hero->x > goind + kWakePx) gonow = 1;

  if (dying == kAlive) {
    if (pulse == 1) {
      image_alpha += kPulseStep;
      if (engine::approx_ge(image_alpha, kPulseHigh)) pulse = -1;
    } else {
      image_alpha -= kPulseStep;
      if (engine::approx_le(image_alpha, kPulseLow)) pulse = 1;
    }
  } else if (dying == kStruck) {
    image_alpha = kGhostAlphaDying;
    rainbow_blink();
  }

  // Asleep or without a hero it stays put, but the blink above has already run. Once awake, a
  // struck ghost goes on gliding while it dies.
  if (gonow != 1 || !hero) return;
  const double dist = engine::point_distance(x, y, hero->x, hero->y);
  // Fewer steps a second make each step longer: 500 pixels away with base 6, the glide is 6.5 * 50
  // / 70 = 4.6 pixels at room speed 60 and 6.5 * 50 / 40 = 8.1 at 30.
  const double len = (glide_base() + kGlidePerPx * dist) * 50 / (w.room_speed + 10);
  w.potential_step(*this, hero->x, hero->y, len, engine::Registry::get().id_of<obj_wall>());
  // The ghost's touch reaches through the air; the hero's own grace and shield still hold.
  if (engine::point_distance(x, y, hero->x, hero->y) < kHurtRangePx) hero->hurt_touch(*this);
}

void obj_rm7enem::on_destroy() {
  engine::World& w = world();
  room_win(w, x, y);
}

void obj_rm7enem::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  // The blend mode stays set on the renderer, so it is put back to Normal after the sprite.
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

engine::Rect obj_rm7enem::bbox() const {
  return {x - kCoreHalfPx, y - kCoreHalfPx, x + kCoreHalfPx, y + kCoreHalfPx};
}

void obj_rm7enem::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["goind"] = goind;
  out["gonow"] = gonow;
  out["pulse"] = pulse;
}

// ---- the gas -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm7gas::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kGasDensity, 0, 0.3));
  def.linear_damping = kGasDamping;
  def.gravity_scale = 0;
  return def;
}

void obj_rm7gas::on_create() {
  sprite_index = world().sprite("spr_atmos");
  depth = kGasDepth;
  dying = kAlive;
  image_xscale = image_yscale = kScale;
  image_alpha = kGasAlphaStart;
  if (engine::Body* b = body()) b->set_rotation(kGasStartRotation);
}

void obj_rm7gas::on_step() {
  engine::World& w = world();
  if (dying == kStruck) {
    image_alpha = kGasAlphaDying;
    rainbow_blink();
  }
  engine::Body* b = body();
  if (!b) return;
  // The ghost may be gone in the step of the win.
  if (const obj_rm7enem* ghost = w.first<obj_rm7enem>()) leg_spring(*this, *ghost, kSpringK);
  engine::Random& rng = w.rng();
  // Both axes roll separately, on top of the spring's pull; the damping in body_def bleeds the
  // kicks off.
  b->apply_impulse_center(rng.random_range(-kJitter, kJitter), rng.random_range(-kJitter, kJitter));
  // The arctangent stays between -90 and 90 degrees, so opposite headings give the same rotation:
  // (100, 100) and (-100, -100) both give 45.
  b->set_rotation(std::atan(b->vy() / (b->vx() + kTinyVx)) * 180 / M_PI);
  // Only sideways speed stretches the puff: 750 px/s gives 3 + 0.5 = 3.5, and from 1500 px/s it
  // stays at 4.
  image_xscale = std::clamp(kScale + std::fabs(b->vx()) * kStretchPerPxPerS, kScale, kMaxStretch);
}

void obj_rm7gas::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_rm7gas::gas_hit(obj_ball& ball) {
  const bool was_alive = dying == kAlive;
  enemy_hit(ball);
  // Only the hit that turns this puff from alive to struck goes on, so further balls on a dying
  // puff do not strike the ghost again.
  if (!was_alive || dying != kStruck) return;
  engine::World& w = world();
  if (!last_of_kind<obj_rm7gas>(w)) return;
  if (obj_rm7enem* ghost = w.first<obj_rm7enem>()) ghost->strike(obj_rm7enem::kDeathSteps);
}

}  // namespace game
