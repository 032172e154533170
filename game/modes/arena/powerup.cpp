/*
 * Drops power-ups in an arena run and carries them through to pick-up or expiry.
 * scr_make_powerup() chooses what to create; obj_pwrup_base then handles growth, drift, blinking
 * and fading for both kinds, and take() hands over to the give() of the kind touched. The field
 * pick-up raises an obj_forcefield, which only stands, turns and times out: its effect on enemies
 * lies in the handlers registered for them here. The text sign is separate from all this.
 */
#include "game/modes/arena/powerup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"
#include "game/globals.h"
#include "game/modes/arena/arena.h"
#include "game/modes/arena/chargey_arena.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"

namespace game {

ENGINE_OBJECT(obj_pwrup_base, engine::Instance);
ENGINE_OBJECT(obj_pwrup2, obj_pwrup_base);
ENGINE_OBJECT(obj_pwrup3, obj_pwrup_base);
ENGINE_OBJECT(obj_forcefield, engine::Instance);
ENGINE_OBJECT(obj_lolhax, engine::Instance);
ENGINE_COLLIDES(obj_pwrup_base, obj_wall);
ENGINE_COLLISION(obj_pwrup2, PLAYER, &obj_pwrup2::hero_touch);
ENGINE_COLLISION(obj_pwrup3, PLAYER, &obj_pwrup3::hero_touch);
// Legs and drones that touch the field die as a live ball strikes them; crawler bodies are
// pulled toward its centre.
ENGINE_COLLISION(obj_arena_1_2, obj_forcefield, &obj_arena_1_2::forcefield_strike);
ENGINE_COLLISION(obj_arena_2_2, obj_forcefield, &obj_arena_2_2::forcefield_strike);
ENGINE_COLLISION(obj_arena_1_1, obj_forcefield, &obj_arena_1_1::forcefield_pull);

namespace {
constexpr int kBloodOnPickUp = 60;
}  // namespace

// ---- the drop ladder ----------------------------------------------------------------------------

void scr_make_powerup(engine::World& w, double x, double y) {
  const obj_arena* run = w.first<obj_arena>();
  if (!run) return;
  // A field counts as out both while its pick-up lies waiting and while it stands raised, and the
  // ladder is told so.
  const bool field_out = w.exists<obj_pwrup3>() || w.exists<obj_forcefield>();
  engine::Random& rng = w.rng();
  const PowerupDrop drop =
      powerup_ladder(run->totkilled, field_out, [&](long n) { return rng.irandom(n - 1); });
  if (drop == PowerupDrop::kHealth) w.create<obj_pwrup2>(x, y);
  if (drop == PowerupDrop::kField) w.create<obj_pwrup3>(x, y);
}

// Moves alpha to and fro between low and high; pulse is the direction, 1 for up and any other
// value for down. With step 0.1, low 0.5 and high 1, an alpha of 1 falls to 0.5 in five steps and
// then turns. The approximate tests stop rounding from adding a sixth. Alpha is not clamped, so a
// step that does not divide the range overshoots a little.
void pulse_alpha(double& alpha, double& pulse, double step, double low, double high) {
  if (pulse == 1) {
    alpha += step;
    if (engine::approx_ge(alpha, high)) pulse = -1;
  } else {
    alpha -= step;
    if (engine::approx_le(alpha, low)) pulse = 1;
  }
}

// ---- the pick-ups -------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_pwrup_base::body_def() const {
  return engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, 1, 0.3, 0.3));
}

void obj_pwrup_base::on_create() {
  engine::World& w = world();
  w.create<obj_chargey_arena>(x, y);
  image_xscale = image_yscale = 0;
  image_blend = engine::col_yellow;
  image_alpha = 1;
  // The pick-up drifts off with a tenth of the velocity of the first ball found: 500 px/s becomes
  // 50. Without a ball, or without a body on either side, it gets no such start.
  if (obj_ball* ball = w.first<obj_ball>(); ball && ball->body() && body())
    body()->set_velocity(ball->body()->vx() / 10, ball->body()->vy() / 10);
}

void obj_pwrup_base::on_step() {
  engine::World& w = world();
  if (image_xscale < 1) image_xscale = image_yscale = std::min(1.0, image_xscale + kGrowPerStep);
  if (engine::Body* b = body()) {
    b->apply_impulse_center(0, kSinkImpulse);
    b->apply_force_center(w.rng().random_range(-kJitterForce, kJitterForce),
                          w.rng().random_range(-kJitterForce, kJitterForce));
  }
  dietime -= 1;
  // While time remains the alpha pulses, and for the last kRedFrom steps the colour is red as
  // well. After that it fades from wherever the pulse left it, so the length of the fade varies.
  // It can still be taken while fading.
  if (dietime > 0) {
    pulse_alpha(image_alpha, pulse, kPulseStep, kPulseLow, 1);
    if (dietime <= kRedFrom) image_blend = engine::col_red;
    return;
  }
  image_alpha -= kFadePerStep;
  if (engine::approx_le(image_alpha, 0)) destroy();
}

void obj_pwrup_base::take(PLAYER& hero) {
  // A second contact before the destroyed object is gone must not give its benefit twice.
  if (destroyed()) return;
  give(hero);
  destroy();
}

void obj_pwrup_base::dump_fields(nlohmann::json& out) const {
  out["dietime"] = dietime;
  out["pulse"] = pulse;
}

void obj_pwrup2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_pwrup_hp");
  // The base sets up scale, colour, ring and drift, so each kind has to call it from its own
  // on_create().
  obj_pwrup_base::on_create();
  if (engine::Body* b = body()) b->set_angular_velocity(w.rng().random_range(-5, 5));
}

void obj_pwrup2::give(PLAYER&) {
  Globals& g = G();
  // Returning here skips the gain, the chime and the blood, but take() still destroys the pick-up.
  if (g.hp <= 0) return;  // a dead hero only clears it away
  engine::World& w = world();
  // At the cap nothing is added, yet the chime and blood still follow.
  if (g.hp < kHealthCap) g.hp += kHealthGain;
  play_hero_sound(w, "snd_chime");
  make_blood(w, x, y, kBloodOnPickUp);
}

void obj_pwrup3::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_pwrup_shield");
  obj_pwrup_base::on_create();
  if (engine::Body* b = body()) {
    // Set at 45 degrees and then locked, so that bumping into walls does not turn it.
    b->set_rotation(45);
    b->set_fixed_rotation(true);
  }
}

void obj_pwrup3::give(PLAYER& hero) {
  engine::World& w = world();
  // The field rises at the hero's position, while the blood below marks the place of the pick-up.
  w.create<obj_forcefield>(hero.x, hero.y);
  play_hero_sound(w, "snd_chime");
  make_blood(w, x, y, kBloodOnPickUp);
}

// ---- the force field ----------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_forcefield::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kRadiusPx);
  // A sensor reports touches without pushing anything, so enemies can enter the field and set off
  // their handlers.
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  def.kinematic = true;  // it stands where it was raised
  return def;
}

void obj_forcefield::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_forcefield");
  image_blend = engine::col_yellow;
  image_alpha = 0.5;
  const double turn = static_cast<double>(w.rng().irandom(45));
  // Body rotation and image_angle count in opposite directions, hence the minus sign when there is
  // no body.
  if (engine::Body* b = body())
    b->set_rotation(turn);
  else
    image_angle = -turn;
}

void obj_forcefield::on_step() {
  // The test precedes the countdown, so a dietime of 1 still gives one full step and the field
  // goes on the next.
  if (dietime <= 0) {
    destroy();
    return;
  }
  engine::World& w = world();
  // The same turn rate in game time, also under slow motion.
  const double turn = kTurnPerStepAt60 * 60 / w.room_speed;
  if (engine::Body* b = body())
    b->set_rotation(b->rotation() + turn);
  else
    image_angle -= turn;
  // This counts steps and is not scaled by the room speed as the turn is. In the last kRedFrom
  // steps the pulse stops and the alpha stays as it was, unlike a pick-up, which goes on pulsing
  // while red.
  dietime -= 1;
  if (dietime > kRedFrom)
    pulse_alpha(image_alpha, pulse, kPulseStep, kPulseLow, kPulseHigh);
  else
    image_blend = engine::col_red;
}

void obj_forcefield::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  // The ring spans the field's reach.
  const engine::SpriteInfo& info = world().sprites().info(sprite_index);
  // The diameter divided by the sprite's width: a radius of 150 and a sprite 100 pixels wide would
  // give 3. The lower bound of 1 avoids dividing by a width of zero.
  const double scale = 2 * kRadiusPx / std::max(1, info.width);
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, scale, scale, image_angle, image_blend, image_alpha);
  // The blend mode stays set in the renderer, so it is put back for whatever is drawn next.
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_forcefield::dump_fields(nlohmann::json& out) const {
  out["dietime"] = dietime;
  out["pulse"] = pulse;
  out["alpha"] = image_alpha;
}

// ---- the joke sign ------------------------------------------------------------------------------

void obj_lolhax::on_draw() {
  std::string text = "lol hax";
  // The first copy and the 20 added here make 21, joined by spaces.
  for (int i = 1; i < 21; ++i) text += " lol hax";
  engine::Renderer& gfx = world().gfx();
  engine::TextStyle s;
  s.xscale = s.yscale = 10;
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
  gfx.draw_text(x, y, text, s);
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
