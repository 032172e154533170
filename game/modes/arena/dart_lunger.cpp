/*
 * Runs two enemies whose behaviour hangs on one number each. The dart's go leads it from launch
 * through flight to stuck: on_create() throws it, an alarm allows it to stick, and wall_stick()
 * pins it and sets the alarm that starts its fade. The lunger's gotime counts down through pushing
 * and coasting to jittering, and a repeating alarm winds it up again. Contact handlers and alarms
 * change this state, and on_step() acts on it.
 */
#include "game/modes/arena/dart_lunger.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/encounters/rm_5/hearts.h"
#include "game/globals.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"

namespace game {

ENGINE_OBJECT(obj_arena_3_2, engine::Instance);
ENGINE_OBJECT(object72, engine::Instance);
ENGINE_COLLISION(obj_arena_3_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_arena_3_2, obj_wall, &obj_arena_3_2::wall_stick);
// Two handlers serve this pair: this one strikes the dart, while PLAYER::hurt_touch, registered
// below, deals with the hero.
ENGINE_COLLISION(obj_arena_3_2, PLAYER, &obj_arena_3_2::hero_touch);
ENGINE_COLLISION(obj_arena_3_2, obj_arena_1_2, &obj_arena_3_2::enemy_touch);
ENGINE_COLLISION(obj_arena_3_2, obj_arena_2_2, &obj_arena_3_2::enemy_touch);
ENGINE_COLLISION(PLAYER, obj_arena_3_2, &PLAYER::hurt_touch);
ENGINE_COLLISION(object72, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(object72, PLAYER, &object72::hero_touch);
ENGINE_COLLIDES(object72, obj_wall);

namespace {

// The dart's throw at its creation: 400 x (distance x (80 + random 0..2)) x (room speed / 600 +
// 0.9) on each axis, the vertical with a lift of 300.
constexpr double kDartThrow = 400, kDartThrowBase = 80, kDartThrowRandom = 2, kDartLift = 300;
constexpr double kThrowRoomSpeedDiv = 600, kThrowBase = 0.9;
constexpr double kDartDown = 40;        // newton-seconds a step
constexpr double kDartMaxSpeed = 2200;  // px/s on each axis
constexpr double kDartDensity = 0.5, kDartFriction = 0.3, kDartRestitution = 0.1;
constexpr int kDartSparks = 5, kDartPuffs = 5;

// The lunger: a jitter of (-1..1) x 100000 / room speed on each axis, and a lunge of
// 20 x (hero - lunger).
constexpr double kJitter = 100000, kLungePull = 20;
constexpr double kLungerDensity = 0.8, kLungerFriction = 0.3, kLungerRestitution = 0.3;
constexpr double kLungerDamping = 2;
constexpr double kStartRotationDeg = 90;
constexpr double kHeroTouchCut = 3;

}  // namespace

// ---- the dart --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_arena_3_2::body_def() const {
  // The box takes half sizes, so the dart is 32 by 8 pixels.
  engine::FixtureDef f = engine::FixtureDef::box(kHalfLengthPx, kHalfWidthPx);
  f.density = kDartDensity;
  f.friction = kDartFriction;
  f.restitution = kDartRestitution;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.bullet = true;  // fast and thin: it must not pass through a wall
  return def;
}

void obj_arena_3_2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_arena_dart");
  dying = kAlive;
  go = kGoLaunch;
  fade = 0;
  for (int i = 0; i < kDartSparks; ++i) w.create<obj_purpflac>(x, y);
  if (const PLAYER* hero = w.first<PLAYER>()) {
    engine::Random& rng = w.rng();
    // At a room speed of 60 f is 60 / 600 + 0.9 = 1; at 30 it is 0.95, so the throw depends only
    // slightly on the room speed.
    const double f = w.room_speed / kThrowRoomSpeedDiv + kThrowBase;
    if (engine::Body* b = body()) {
      b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y));
      // The impulse grows with the distance. With f = 1 and the hero 100 pixels to the right it is
      // 400 x 100 x 80 to 82, or 3.2 to 3.28 million.
      const double ix = kDartThrow * (hero->x - x) * (kDartThrowBase + rng.random(kDartThrowRandom)) * f;
      // Up is negative y, so the lift is subtracted. For a hero at the same height and f = 1 this
      // gives 400 x -300 = -120000, much like aiming 3 to 4 pixels higher. The random factor is
      // drawn anew, so the two axes differ a little.
      const double iy = kDartThrow * ((hero->y - y) * (kDartThrowBase + rng.random(kDartThrowRandom)) - kDartLift) * f;
      b->apply_impulse_center(ix, iy);
    }
  }
  // The dart is armed even when there was no hero to throw it at, so one that merely falls can
  // still stick.
  alarm[kArm] = kArmSteps;
}

void obj_arena_3_2::on_enemy_alarm(int n) {
  if (n == kArm && go == kGoLaunch) go = kGoFlying;
  if (n == kFade) fade = 1;
}

void obj_arena_3_2::on_step() {
  engine::World& w = world();
  // The test comes before the fade below, so the dart goes one step after its alpha runs out.
  if (image_alpha <= 0) {
    destroy();
    return;
  }
  if (fade == 1) image_alpha -= kFadePerStep;
  engine::Body* b = body();
  if (b) {
    if (go < kGoStuck) {
      // Its nose along its flight.
      if (b->vx() != 0 || b->vy() != 0) b->set_rotation(-engine::point_direction(0, 0, b->vx(), b->vy()));
      image_blend = col_chargetint(w.rng());
    } else {
      // Angle and speed are imposed again every step, so that a later push cannot shift a stuck
      // dart.
      b->set_rotation(rr);
      b->set_velocity(0, 0);
    }
    // A stuck dart stays where it stuck: the fall acts only in flight.
    if (go < kGoStuck) b->apply_impulse_center(0, kDartDown);
    // Each axis is limited by itself, so a diagonal flight can still reach about 3111 px/s.
    b->set_velocity(std::clamp(b->vx(), -kDartMaxSpeed, kDartMaxSpeed), std::clamp(b->vy(), -kDartMaxSpeed, kDartMaxSpeed));
  }
  rainbow_blink();
}

void obj_arena_3_2::wall_stick(obj_wall&) {
  // A wall touched in the first 10 steps does not hold the dart. Once it is stuck, further
  // contacts are ignored too, so they cannot restart the fade alarm or replace rr.
  if (go != kGoFlying) return;
  play_hero_sound(world(), "snd_stick");
  if (engine::Body* b = body()) {
    b->set_fixed_rotation(true);
    b->set_gravity_scale(0);
    rr = b->rotation();
    b->set_velocity(0, 0);
  }
  alarm[kFade] = kFadeAfterSteps;
  go = kGoStuck;
}

void obj_arena_3_2::hero_touch(PLAYER&) {
  if (!strike(kStruckSteps)) return;
  play_hit_sound_direct(world());
  make_blood(world(), x, y, kBloodPerStrike);
}

// It differs from hero_touch() only in its sound, which goes through the latch here, as several
// legs or drones may strike at about the same time. If strike() refuses, there is neither sound
// nor blood.
void obj_arena_3_2::enemy_touch(engine::Instance&) {
  if (!strike(kStruckSteps)) return;
  hit_sound_latch(world());
  make_blood(world(), x, y, kBloodPerStrike);
}

void obj_arena_3_2::on_destroy() { make_puffs(world(), x, y, kDartPuffs); }

void obj_arena_3_2::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["go"] = go;
  out["rr"] = rr;
  out["fade"] = fade;
}

// ---- the lunger ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> object72::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(
      engine::FixtureDef::circle(kRadiusPx, kLungerDensity, kLungerFriction, kLungerRestitution));
  def.linear_damping = kLungerDamping;
  def.fixed_rotation = true;
  def.gravity_scale = 0;  // it hangs in the air, jittering
  return def;
}

// A gotime of 1 gives one coasting step, after which the lunger jitters until the first alarm.
void object72::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_star");
  if (engine::Body* b = body()) b->set_rotation(kStartRotationDeg);
  dying = kAlive;
  gotime = 1;
  alarm[kLunge] = kLungeWaitBase + w.rng().random(kLungeWaitRandom);
}

void object72::on_enemy_alarm(int n) {
  if (n != kLunge) return;
  gotime = kLungeStart;
  // The wait runs from the start of a lunge and is at least 100 steps. A lunge is over after 18
  // steps, so the next one cannot overlap it.
  alarm[kLunge] = kLungeWaitBase + world().rng().random(kLungeWaitRandom);
}

void object72::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y) - 90);
  rainbow_blink();
  if (gotime <= 0) {
    if (b) {
      engine::Random& rng = w.rng();
      // Dividing by the room speed keeps the jitter of a second comparable when the number of
      // steps in it changes. At 60 a step's impulse is at most about 1667 on each axis.
      const double k = kJitter / w.room_speed;
      b->apply_impulse_center(rng.random_range(-1, 1) * k, rng.random_range(-1, 1) * k);
    }
  } else if (gotime >= kPushFrom) {
    image_blend = col_rainbow(w.rng());
    if (hero && b) b->apply_impulse_center(kLungePull * (hero->x - x), kLungePull * (hero->y - y));
    gotime -= 1;
  } else {
    gotime -= 1;
  }
  if (gotime < kWhiteBelow) image_blend = engine::col_white;
}

// The highest value, 18, becomes 6, which is below kPushFrom, so a touch ends the push at once.
// The result may be a fraction, which is why on_step() compares with ranges and not with exact
// values.
void object72::hero_touch(PLAYER&) { gotime /= kHeroTouchCut; }

// The win needs exactly one obj_5enem to be present; with none, or with two or more, the lunger's
// end has no further effect.
void object72::on_destroy() {
  engine::World& w = world();
  // In the room whose fight a lunger may end, its last heart and this lunger's death win it.
  if (w.count<obj_5enem>() != 1) return;
  make_blood(w, x, y, kWinBlood);
  stop_room_music(w, true);
  play_levelwon(w);
  start_win_loop_next_step(w);
}

void object72::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["gotime"] = gotime;
}

}  // namespace game
