/*
 * Runs a room fight out of independent parts: each object drives itself from its own creation,
 * alarm and step events, and they meet through the collision pairs registered here and through
 * lookups in the world. The legs carry the monster's life, since balls have no pair with the
 * monster and the last leg to go destroys it. A struck enemy stays in the world until its kill
 * alarm ends, and mere existence is what the controller counts before it calls room_win. Physics y
 * grows downward, so negative vertical pushes lift. The pop of the turret shots goes through one
 * latch in Globals, shared by all of them.
 */
#include "game/encounters/rm_2_4/pent.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/rm_5/hearts.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"

namespace game {

ENGINE_OBJECT(obj_24_monster, engine::Instance);
ENGINE_OBJECT(obj_24_legs, engine::Instance);
ENGINE_OBJECT(obj_24_shooter, engine::Instance);
ENGINE_OBJECT(obj_24_turret, engine::Instance);
ENGINE_OBJECT(obj_24enem, engine::Instance);
ENGINE_OBJECT(obj_24shield, engine::Instance);
ENGINE_OBJECT(obj_24ctrl, engine::Instance);

// The legs and the turret shots hurt the hero (the gunners' shots are the hearts' and hurt by
// their own rule); the monster, the gunners, the turrets and the shields never touch him.
ENGINE_COLLISION(PLAYER, obj_24_legs, &PLAYER::hurt_touch);
ENGINE_COLLISION(PLAYER, obj_24enem, &PLAYER::hurt_touch);
// The same pair runs two handlers: the hero's own takes the hurt, this one marks the shot as
// struck and shoves him.
ENGINE_COLLISION(obj_24enem, PLAYER, &obj_24enem::hero_touch);
ENGINE_COLLISION(obj_24enem, obj_24shield, &obj_24enem::shield_touch);
ENGINE_COLLISION(obj_24_legs, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_24_shooter, obj_ball, &Enemy::enemy_hit);
// The monster and its brood stand on the walls; the gunners keep inside the room.
ENGINE_COLLIDES(obj_24_monster, obj_wall);
ENGINE_COLLIDES(obj_24_legs, obj_wall);
// Legs bump each other and so spread out, while no pair joins them to the monster, which they can
// swing across on their springs.
ENGINE_COLLIDES(obj_24_legs, obj_24_legs);
ENGINE_COLLIDES(obj_24_shooter, obj_parent_phys);

namespace {

// The monster: about 65 kg, so that its leap (10000) throws it to its rising limit and its
// extra weight (120 a step) brings it down within a second or so.
constexpr double kMonsterDensity = 1.6, kMonsterFriction = 0.6, kMonsterRestitution = 0.1;
// The first leap comes after 60 steps, later ones 180 to 420 steps apart, which is 3 to 7 seconds
// at room speed 60.
constexpr double kLeapImpulse = 10000, kLeapBase = 180, kLeapRandom = 240, kFirstLeap = 60;
constexpr double kHopBase = 500, kHopRandom = 500, kHopAgainBase = 100, kHopAgainRandom = 300, kFirstHop = 600;
constexpr double kRoarCheckSteps = 10, kRoarAgainSteps = 120;
constexpr double kCrowdPush = 500000;
constexpr double kWeight = 120;
constexpr double kShimmerGreen = 18, kShimmerBlue = 96;
// In the air it speeds up a little every step: 1.009 x (0.99994 + rs / 1000000).
constexpr double kAirGain = 1.009, kAirGainBase = 0.99994, kAirGainPerRs = 1.0 / 1000000;
// The chance is drawn on each grounded step with a low hero: above 0.985 means 1.5 % a step, or
// one lunge in about 67 such steps.
constexpr double kLungeChanceAbove = 0.985, kLungePerPx = 60, kLungeLegsPer = 16, kLungeBase = 0.5;
constexpr double kRoarRisingBelowVy = -500;
constexpr double kWalkLeftPerStep = 50;
constexpr double kClimbPerPx = 0.0005;
constexpr double kMonsterMaxVx = 1500, kMonsterMaxRiseVy = 1200, kMonsterMaxFallVy = 2000;  // x rs / 60 for vy

// A leg: about 20 kg, loosely sprung, jittered and spinning.
constexpr double kLegDensity = 4.4, kLegFriction = 0.3, kLegRestitution = 0.2;
constexpr double kLegDamping = 0.5, kLegAngularDamping = 1;
constexpr double kLegGrowPerStep = 0.05;
constexpr double kLegSpin = 400;
constexpr double kJitterPush = 1000, kJitterBase = 20, kJitterRandom = 60, kFirstJitterRandom = 60;
constexpr int kLastLegBlood = 30;

// A gunner: hovering, steered only up and down.
constexpr double kGunnerDensity = 1, kGunnerDamping = 0.5;
// The first shot comes after 2 x (7 to 15) steps, so 14 to 30; the random part keeps gunners made
// together from firing in unison.
constexpr double kFirstFireBase = 7, kFirstFireRandom = 8, kFirstFireScale = 2;
constexpr double kShotSpreadPx = 10;

// The turret: a shot every 3 x (rs / 90 + 0.25) steps.
constexpr double kTurretRepeat = 3, kTurretRepeatPerRs = 1.0 / 90, kTurretRepeatBase = 0.25;

// The turret's shot: a sensor sliver of about 230 kg, so that the turret's push sends it off at
// some 1500 px/s; it passes through walls and falls a little along its way.
constexpr double kShotHalfW = 6, kShotHalfH = 24, kShotDensity = 40;
constexpr double kShotYScale = 4;
constexpr double kShotShrinkPerStep = 0.03, kShotSlowdown = 0.8;
constexpr double kShovePerPx = 1;

constexpr double kShieldAlphaBase = 0.6, kShieldAlphaPulse = 0.1;
constexpr double kShieldRampBase = 0.001, kShieldRampGrowth = 0.01;

void clamp_velocity(engine::Body& b, double lo_x, double hi_x, double lo_y, double hi_y) {
  b.set_velocity(std::clamp(b.vx(), lo_x, hi_x), std::clamp(b.vy(), lo_y, hi_y));
}

// The pop of a shot on a shield or the hero, once a step at most, as the hit sound's latch.
void pop_sound_latch(engine::World& w) {
  // The latch is closed even when it was closed already, and the alarm is set again with it, so it
  // is control's alarm that lets the next pop sound.
  Globals& g = G();
  if (g.antisndclip == 0) play_hero_sound(w, "snd_pop");
  g.antisndclip = 1;
  w.each<control>([](control& c) { c.alarm[control::kResetHitSound] = 1; });
}

}  // namespace

// ---- the monster ----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_24_monster::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(
      engine::FixtureDef::circle(kRadiusPx, kMonsterDensity, kMonsterFriction, kMonsterRestitution));
  // Without damping nothing eats up the small gain in speed that on_step gives in the air.
  def.linear_damping = 0;
  return def;
}

void obj_24_monster::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  // Behind its brood.
  depth = 10;
  makenumb = kLegs;
  // Each leg looks up its nearest monster as it is created, so the monster must already be in the
  // world at this point.
  spawn_legs<obj_24_legs>(w, x, y, kLegs, kLegSpreadPx);
  alarm[kLeap] = kFirstLeap;
  alarm[kHop] = kFirstHop;
}

void obj_24_monster::on_alarm(int n) {
  engine::World& w = world();
  engine::Body* b = body();
  switch (n) {
    case kLeap:
      if (b) b->apply_impulse_center(0, -kLeapImpulse);
      alarm[kLeap] = kLeapBase + w.rng().random(kLeapRandom);
      break;
    case kHop:
      if (b) b->apply_impulse_center(0, -(kHopBase + w.rng().random(kHopRandom)));
      alarm[kHop] = kHopAgainBase + w.rng().random(kHopAgainRandom);
      break;
    // The roar is released only on the ground; in the air the alarm asks again every 10 steps, so
    // one long flight can't roar twice.
    case kRoarAgain:
      if (grounded == 1) roared = 0;
      else alarm[kRoarAgain] = kRoarCheckSteps;
      break;
    default:
      break;
  }
}

void obj_24_monster::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  engine::Body* b = body();
  if (!b) return;
  const double rs = w.room_speed;
  // Monsters closer than 50 px are thrown apart by a random push on each axis. It is huge for a
  // body of this mass, and the limit at the end of the step keeps it to a usable speed.
  if (w.touching_circle<obj_24_monster>(x, y, kCrowdRangePx, true, this))
    b->apply_impulse_center(-kCrowdPush + rng.random(2 * kCrowdPush), -kCrowdPush + rng.random(2 * kCrowdPush));
  image_blend = engine::make_color_rgb(0, static_cast<int>(rng.random(kShimmerGreen)),
                                       static_cast<int>(rng.random(kShimmerBlue)));
  b->apply_impulse_center(0, kWeight);
  const PLAYER* hero = w.first<PLAYER>();
  // The range is 12 px more than the body's radius of 36, so the monster still counts as grounded
  // just above a wall, as in the first moments of a leap.
  if (!w.touching_circle<obj_wall>(x, y, kGroundRangePx, true)) {
    grounded = 0;
    // At room speed 60 the bracket is 0.99994 + 0.00006 = 1, so the gain is 1.009 a step. It
    // scales both axes, so it quickens the rise as well as the fall.
    const double gain = kAirGain * (kAirGainBase + rs * kAirGainPerRs);
    b->set_velocity(b->vx() * gain, b->vy() * gain);
  } else {
    grounded = 1;
    if (hero && hero->body()) {
      const double hero_y = hero->body()->y();
      if (hero_y > kHeroLowBelowY) {
        if (rng.random(1) > kLungeChanceAbove) {
          // Fewer legs make a wilder lunge: with 12 legs the divisor is 12 / 16 + 0.5 = 1.25, or
          // 48 px/s for each pixel of distance, and with one leg it is 0.5625, or about 107. At 12
          // legs a hero some 31 px away already brings it to the limit of 1500.
          const double n = static_cast<double>(w.count<obj_24_legs>());
          b->set_vx(b->vx() + kLungePerPx * (hero->x - x) / (n / kLungeLegsPer + kLungeBase));
        }
        const int roar = w.sound("snd_roar");
        // It roars when it is rising fast while still near a wall, that is, at take-off. A
        // negative sound index means there is nothing to play, and then roared stays 0.
        if (roared == 0 && b->vy() < kRoarRisingBelowVy && roar >= 0 && !w.audio().is_playing(roar)) {
          play_hero_sound(w, "snd_roar");
          roared = 1;
          alarm[kRoarAgain] = kRoarAgainSteps;
        }
      } else if (b->x() > kWalkLeftToX) {
        b->set_vx(b->vx() - kWalkLeftPerStep);
      }
      // A slight pull toward the hero's height, wherever he is: 400 px of difference adds 0.2 to
      // the speed.
      b->set_vy(b->vy() + kClimbPerPx * (hero->y - y));
    }
  }
  // This comes last so that it limits the sum of the crowd push, the weight, the air gain and the
  // lunge. Only the vertical limits scale with room speed.
  clamp_velocity(*b, -kMonsterMaxVx, kMonsterMaxVx, -at_room_speed(kMonsterMaxRiseVy, rs),
                 at_room_speed(kMonsterMaxFallVy, rs));
}

void obj_24_monster::dump_fields(nlohmann::json& out) const {
  out["makenumb"] = makenumb;
  out["grounded"] = grounded;
  out["roared"] = roared;
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

// ---- the legs -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_24_legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.angular_damping = kLegAngularDamping;
  return def;
}

void obj_24_legs::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_leg");
  image_xscale = image_yscale = 0;
  dying = kAlive;
  const obj_24_monster* m = w.nearest<obj_24_monster>(x, y);
  // With no monster the id stays -1, and on_step then leaves the leg without a spring.
  varfoll = m ? m->id() : -1;
  alarm[kJitter] = 1 + w.rng().random(kFirstJitterRandom);
}

void obj_24_legs::on_step() {
  engine::World& w = world();
  // Only the drawing grows, to full size in 20 steps; the collision circle has its whole radius
  // from the start.
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale = std::min(1.0, image_xscale + kLegGrowPerStep);
    image_yscale = image_xscale;
  }
  // Its monster is looked up anew: once the last leg has gone, so has the monster.
  const engine::Instance* m = varfoll >= 0 ? w.find(static_cast<int>(varfoll)) : nullptr;
  if (m) leg_spring(*this, *m, kSpringK);
  if (engine::Body* b = body())
    b->set_angular_velocity(b->angular_velocity() + (w.rng().random(1) < 0.5 ? -kLegSpin : kLegSpin));
  rainbow_blink();
}

void obj_24_legs::on_enemy_alarm(int n) {
  if (n != kJitter) return;
  engine::World& w = world();
  if (engine::Body* b = body())
    b->apply_impulse_center(-kJitterPush + w.rng().random(2 * kJitterPush), -kJitterPush + w.rng().random(2 * kJitterPush));
  alarm[kJitter] = kJitterBase + w.rng().random(kJitterRandom);
}

void obj_24_legs::on_destroy() {
  engine::World& w = world();
  // Every leg runs this as it goes, but only the last of all legs in the room gets past it. It
  // then destroys all monsters, so with several of them none falls before the others.
  if (!last_of_kind<obj_24_legs>(w)) return;
  make_blood(w, x, y, kLastLegBlood);
  w.each<obj_24_monster>([](obj_24_monster& m) { m.destroy(); });
}

void obj_24_legs::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["varfoll"] = varfoll;
}

// ---- the gunners ----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_24_shooter::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kGunnerDensity, 0.2, 0.2));
  // Without gravity and with its rotation fixed, it moves up and down only by what on_step adds to
  // its speed.
  def.gravity_scale = 0;
  def.fixed_rotation = true;
  def.linear_damping = kGunnerDamping;
  return def;
}

void obj_24_shooter::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_eye");
  image_index = 0;
  image_speed = 0;
  dying = kAlive;
  timer = 0;
  alarm[kFire] = kFirstFireScale * (kFirstFireBase + w.rng().random(kFirstFireRandom));
}

void obj_24_shooter::on_enemy_alarm(int n) {
  if (n != kFire) return;
  engine::World& w = world();
  // The shot starts up to 5 px above or below the gunner's centre.
  w.create<obj_5enem>(x, y - kShotSpreadPx / 2 + w.rng().random(kShotSpreadPx));
  play_hero_sound(w, "snd_enemshot");
  const control* c = w.first<control>();
  const double unit = c && c->slomo == 1 ? kFireUnitSlow : kFireUnit;
  alarm[kFire] = unit * (1 + w.rng().random(2));
}

void obj_24_shooter::on_step() {
  engine::World& w = world();
  // The steering grows from nothing to 20 in 1000 steps, so gunners start sluggish. It is added to
  // the speed each step: at 10, a gunner at rest reaches the limit of 200 in 20 steps.
  if (timer < kTimerMax) timer = std::min(kTimerMax, timer + kTimerStep);
  if (engine::Body* b = body()) {
    double vy = b->vy();
    const PLAYER* hero = w.first<PLAYER>();
    if (y < kHighAboveY) {
      if (hero && hero->y > y) vy += timer;
      else if (hero && hero->y < y) vy -= timer;
    } else {
      // Low down the hero is ignored, so he can't lure a gunner to the floor.
      vy -= timer;
    }
    b->set_vy(std::clamp(vy, -kMaxVy, kMaxVy));
  }
  rainbow_blink();
}

void obj_24_shooter::on_destroy() {
  engine::World& w = world();
  make_blood(w, x, y, kWinBlood);
  // This doesn't wait for the other gunners; they still have to go before the room is won.
  open_trap_walls(w);
}

void obj_24_shooter::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["timer"] = timer;
}

// ---- the turrets ----------------------------------------------------------------------------------

void obj_24_turret::on_create() {
  sprite_index = world().sprite("spr_enem_turret");
  alarm[kFire] = 1;
}

void obj_24_turret::on_alarm(int n) {
  if (n != kFire) return;
  engine::World& w = world();
  obj_24enem* shot = w.create<obj_24enem>(x, y);
  if (engine::Body* b = shot->body()) {
    // The body's rotation runs opposite to the drawing angle, hence the minus. It must be set
    // before the push, which acts along the body's own axes: at drawing angle 0 the shot goes up,
    // at 90 it goes left.
    b->set_rotation(-image_angle);
    // Along the shot's own up: 90 degrees counter-clockwise of the turret's angle.
    b->apply_local_impulse(0, 0, 0, -kShotImpulse);
  }
  shot->image_angle = image_angle;
  alarm[kFire] = kTurretRepeat * (w.room_speed * kTurretRepeatPerRs + kTurretRepeatBase);
}

void obj_24_turret::on_draw() {
  // The picture's barrel points along its x axis; the shots leave 90 degrees round from it.
  world().gfx().draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle + 90,
                            image_blend, image_alpha);
}

// ---- the turret shots -----------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_24enem::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::box(kShotHalfW, kShotHalfH);
  f.density = kShotDensity;
  // As a sensor it reports its touches without being stopped, so the shove on the hero has to be
  // given by hand in hero_touch.
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.linear_damping = 0;
  def.fixed_rotation = true;
  return def;
}

void obj_24enem::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_shot");
  image_blend = col_chargetint(w.rng());
  image_yscale = kShotYScale;
  dying = kAlive;
  fd = 0;
  alarm[kFadeOut] = kFadeSteps;
}

void obj_24enem::on_enemy_alarm(int n) {
  if (n == kFadeOut) fd = 1;
}

void obj_24enem::on_step() {
  engine::Body* b = body();
  if (b) b->set_vx(std::clamp(b->vx(), kMinVx, kMaxVx));
  // From full opacity 0.06 a step takes 17 steps to reach zero, and the test below then removes
  // the shot.
  if (fd == 1) image_alpha -= kFadePerStep;
  if (y > kGoneBelowY || engine::approx_le(image_alpha, 0)) {
    destroy();
    // Leave at once, so that nothing below works on a shot already destroyed.
    return;
  }
  if (dying == kStruck) {
    image_xscale -= kShotShrinkPerStep;
    // Over the 20 steps after a shield's strike the speed falls to about 1 % (0.8 to the 20th
    // power), so the shot seems to sink into the shield.
    if (b) b->set_velocity(b->vx() * kShotSlowdown, b->vy() * kShotSlowdown);
  }
  rainbow_blink();
}

void obj_24enem::shield_touch(obj_24shield&) {
  // The pop sounds only if strike accepts the hit, not on each step the two overlap.
  if (strike(kShieldKillSteps)) pop_sound_latch(world());
}

void obj_24enem::hero_touch(PLAYER& hero) {
  // A shot already struck, by a shield or by him, keeps its running kill timer, so longer contact
  // can't prolong its life.
  if (dying == kAlive) {
    alarm[kKill] = kHeroKillSteps;
    dying = kStruck;
    pop_sound_latch(world());
  }
  // Shoved away, every step the shot touches him.
  if (engine::Body* hb = hero.body()) hb->apply_impulse_center(kShovePerPx * (hero.x - x), kShovePerPx * (hero.y - y));
}

void obj_24enem::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["fd"] = fd;
}

// ---- the shield walls -----------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_24shield::body_def() const {
  // Box takes half sizes, so a scale of 2 by 30 gives a bar of 32 by 480 px. The scale is read
  // when the body is defined; a later change would alter the drawing alone.
  engine::FixtureDef f = engine::FixtureDef::box(8 * image_xscale, 8 * image_yscale);
  f.density = 0;
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  // Kinematic, so pushes and gravity don't move it; on_step places it by hand.
  def.kinematic = true;
  def.gravity_scale = 0;
  return def;
}

void obj_24shield::on_create() {
  sprite_index = world().sprite("whi_16_8_8");
  image_blend = engine::col_yellow;
  delay = 0;
  dir = 1;
  pulse = 0;
  pulse_dir = 1;
  image_alpha = kShieldAlphaBase;
}

void obj_24shield::on_step() {
  engine::World& w = world();
  if (engine::Body* b = body()) {
    double nx = b->x() + kSpeedPxPerStep * (60 / w.room_speed) * delay * dir;
    // Only the right-hand end is tested, so the wrap relies on dir staying positive.
    if (nx > kWrapAfterX) nx = kWrapToX;
    b->set_position(nx, b->y());
    // The instance's own x is kept equal to the body's new place within the same step.
    x = nx;
  }
  // The ramp feeds on itself: each step turns delay into 1.01 x delay + 0.001, which reaches 1
  // after 241 steps, some 4 seconds at room speed 60. The move above uses the value from before
  // this step, so the first step doesn't move the bar.
  if (delay < 1) delay = std::min(1.0, delay + kShieldRampBase + kShieldRampGrowth * delay);
  pulse += kPulseStep * pulse_dir;
  // Snapping to the exact end before turning round keeps rounding errors from piling up. A full
  // wave takes 40 steps, and the opacity swings between 0.5 and 0.7.
  if (engine::approx_ge(pulse, 1)) {
    pulse = 1;
    pulse_dir = -1;
  } else if (engine::approx_le(pulse, -1)) {
    pulse = -1;
    pulse_dir = 1;
  }
  image_alpha = kShieldAlphaBase + kShieldAlphaPulse * pulse;
}

void obj_24shield::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  // Blending is renderer state, so it must be put back or whatever is drawn next would glow too.
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_24shield::dump_fields(nlohmann::json& out) const {
  out["delay"] = delay;
  out["dir"] = dir;
  out["pulse"] = pulse;
}

// ---- the controller -------------------------------------------------------------------------------

void obj_24ctrl::on_step() {
  engine::World& w = world();
  // The gate is part of the test so that the win isn't repeated on every later step. No fight is
  // remembered: with no legs, gunners or gate present, the room is won at once.
  if (w.exists<obj_24_legs>() || w.exists<obj_24_shooter>() || w.exists<obj_hubgate0>()) return;
  room_win(w, x, y);
}

}  // namespace game
