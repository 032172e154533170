/*
 * Drives two kinds of thrown flak: a mine that sticks to a wall and bursts, and the shards it
 * releases. Each is launched by one impulse in its create handler, then steered, weighted and
 * speed-limited in on_step. The field go is the state shared by the handlers: wall_hit moves it on
 * to stuck, on_step acts on it, and the alarms trigger the burst or the fade. Once fade is 1,
 * on_step lowers image_alpha and destroys the piece when nothing is left to see.
 */
#include "game/encounters/rm_8/flak.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/arena_foes/flak_bomb.h"

namespace game {

ENGINE_OBJECT(obj_8cannonball, engine::Instance);
ENGINE_OBJECT(obj_cannonflac, engine::Instance);
ENGINE_COLLISION(obj_8cannonball, obj_wall, &obj_8cannonball::wall_hit);
ENGINE_COLLISION(obj_8cannonball, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_8cannonball, PLAYER, &obj_8cannonball::hero_touch);
ENGINE_COLLISION(PLAYER, obj_8cannonball, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_cannonflac, obj_wall, &obj_cannonflac::wall_hit);
ENGINE_COLLISION(obj_cannonflac, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_cannonflac, PLAYER, &obj_cannonflac::hero_touch);
ENGINE_COLLISION(PLAYER, obj_cannonflac, &PLAYER::hurt_touch);

namespace {

// A mine: some 160 kg, so its lob (20000 up, 12 per pixel across) with its own weight of 500 a
// step lands it near the hero after about a second and a third, some 400 pixels up at its top.
constexpr double kMineDensity = 35;
// A shard: some 300 kg. Its throw grows with the distance, so from anywhere it takes about three
// seconds to arrive, floating in on an arc: readable, and dodged by a roll.
constexpr double kShardDensity = 268;
// Below this speed on both axes a direction means nothing, so the piece keeps its last rotation.
constexpr double kTinySpeed = 1e-9;
constexpr int kStickPuffs = 5;
constexpr double kBurstLeftPx = 16, kBurstWidthPx = 32, kBurstUpPx = 64, kBurstHeightPx = 64;

// Limits each axis by itself, so with a limit of 1200 a diagonal flight can still reach about 1697
// px/s.
void clamp_velocity(engine::Body& b, double limit) {
  b.set_velocity(std::clamp(b.vx(), -limit, limit), std::clamp(b.vy(), -limit, limit));
}

// The rotation that points the nose along the flight (270 - direction of the velocity).
void nose_along_flight(engine::Body& b) {
  // A velocity direction of 270 gives rotation 0, and a direction of 0 gives 270.
  if (std::fabs(b.vx()) < kTinySpeed && std::fabs(b.vy()) < kTinySpeed) return;
  b.set_rotation(270 - engine::point_direction(0, 0, b.vx(), b.vy()));
}

engine::BodyDef flak_body(double radius, double density) {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(radius, density, 0.4, 0.2));
  // They carry their own weight (kWeight a step) instead of the room's gravity.
  def.gravity_scale = 0;
  // Undamped, so the launch impulse keeps its pace and only the weight and the speed limit bend
  // the flight.
  def.linear_damping = 0;
  return def;
}

// The hero's touch bursts a piece of flak at once (his own contact takes the hit).
void burst_on_hero(Enemy& flak) {
  // A strike that does not take ends here, so sound and blood come only with one that does.
  if (!flak.strike(flak.hit_rule().kill_steps)) return;
  engine::World& w = flak.world();
  play_hit_sound_direct(w);
  make_blood(w, flak.x, flak.y, Enemy::kBloodPerStrike);
}

}  // namespace

// ---- the mine ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_8cannonball::body_def() const { return flak_body(kRadiusPx, kMineDensity); }

void obj_8cannonball::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_cannonball");
  image_xscale = image_yscale = kRadiusPx * 2 / 32;
  fade = 0;
  dying = kAlive;
  rr = 0;
  go = 0;
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) {
    const double rs = w.room_speed;
    // The push across grows with the distance while the push up is fixed, so the time in the air
    // hardly depends on where the hero stands. At room speed 60, a hero 400 pixels to the right
    // gives 4800 across and 20000 up; one to the left turns the sign.
    b->apply_impulse_center(at_room_speed((hero->x - x) * kLobX, rs), -at_room_speed(kLobUp, rs));
  }
}

void obj_8cannonball::on_step() {
  engine::World& w = world();
  // Tested with a tolerance because repeated subtraction of 0.1 from 1 leaves a tiny remainder
  // instead of exactly 0.
  if (engine::approx_le(image_alpha, 0)) {
    destroy();
    return;
  }
  if (fade == 1) image_alpha -= kFadePerStep;
  engine::Body* b = body();
  if (!b) return;
  if (go == 0) {
    nose_along_flight(*b);
  } else {
    b->set_rotation(rr);
    // The weight below is applied to a stuck mine too, so its velocity has to be cleared anew in
    // each step.
    b->set_velocity(0, 0);
    go += 1;
    const PLAYER* hero = w.first<PLAYER>();
    const engine::Body* hb = hero ? hero->body() : nullptr;
    // A near hero skips the rest of the wait: at go 50 the count jumps straight to 160. From 160
    // on his distance no longer matters, so the burst cannot be put off or armed again.
    if (hb && go < kBurstAt && engine::point_distance(hb->x(), hb->y(), b->x(), b->y()) < kNearHeroPx) go = kBurstAt;
    // True in a single step only, as go is 161 in the next; otherwise the alarm would be set back
    // each step and never ring. Unhurried, a mine gets here 159 steps after sticking.
    if (engine::approx_eq(go, kBurstAt)) alarm[kBurst] = kBurstDelay;
  }
  if (dying == kStruck) {
    rainbow_blink();
  } else if (go >= kHotAt) {
    image_blend = bomb_tint(w.rng());
  } else if (go >= kBurstAt) {
    image_blend = col_chargetint(w.rng());
  }
  b->apply_impulse_center(0, kWeight);
  // Comes last so that the limit also covers the weight's push.
  clamp_velocity(*b, kSpeedLimit);
}

void obj_8cannonball::wall_hit(obj_wall&) {
  // Later contacts are ignored; they would restart the count and overwrite the kept rotation.
  if (go != 0) return;
  engine::World& w = world();
  make_puffs(w, x, y, kStickPuffs);
  play_hero_sound(w, "snd_stick");
  if (engine::Body* b = body()) {
    b->set_fixed_rotation(true);
    rr = b->rotation();
    b->set_velocity(0, 0);
  }
  go = 1;
}

void obj_8cannonball::hero_touch(PLAYER&) { burst_on_hero(*this); }

void obj_8cannonball::on_enemy_alarm(int n) {
  if (n != kBurst) return;
  engine::World& w = world();
  for (int i = 0; i < kShards; ++i) {
    // The shards start in a box 32 wide and 64 high that ends at the mine's own height: for a mine
    // at (500, 300), x from 484 to 516 and y from 236 to 300.
    const double sx = x - kBurstLeftPx + w.rng().random(kBurstWidthPx);
    const double sy = y - kBurstUpPx + w.rng().random(kBurstHeightPx);
    w.create<obj_cannonflac>(sx, sy);
  }
  play_hero_sound(w, "snd_burst");
  // The mine is not destroyed here; on_step fades it out over the next ten steps or so.
  fade = 1;
}

void obj_8cannonball::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["fade"] = fade;
  out["rr"] = rr;
  out["go"] = go;
  out["burst"] = alarm[kBurst];
}

// ---- the shard -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_cannonflac::body_def() const { return flak_body(kRadiusPx, kShardDensity); }

void obj_cannonflac::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_shot");
  fade = 0;
  dying = kAlive;
  go = -1;
  rr = 0;
  alarm[kMayStick] = kMayStickSteps;
  // Made before the hero check, so the puffs appear even when there is nobody to throw at.
  for (int i = 0; i < kPuffs; ++i) w.create<obj_purpflac>(x, y);
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (!hero || !b) return;
  b->set_rotation(270 - engine::point_direction(x, y, hero->x, hero->y));
  const double f = launch_factor(w.room_speed);
  engine::Random& rng = w.rng();
  // Each axis rolls its own factor, so shards from one burst spread out. At room speed 60 f is 1:
  // with both rolls at 1, a hero 300 to the right and 100 below gives 2700 across and 400 - 1200 =
  // -800, which is upward.
  const double ix = (hero->x - x) * (kThrowX + rng.random(kThrowRandom)) * f;
  const double iy = ((hero->y - y) * (kThrowY + rng.random(kThrowRandom)) - kLift) * f;
  b->apply_impulse_center(ix, iy);
}

void obj_cannonflac::on_step() {
  engine::World& w = world();
  if (engine::approx_le(image_alpha, 0)) {
    destroy();
    return;
  }
  if (fade == 1) image_alpha -= kFadePerStep;
  engine::Body* b = body();
  if (!b) return;
  if (go == -1 || go == 0) {
    nose_along_flight(*b);
    image_blend = col_chargetint(w.rng());
  } else if (go == 1) {
    b->set_rotation(rr);
    b->set_velocity(0, 0);
  }
  b->apply_impulse_center(0, kWeight);
  rainbow_blink();
  clamp_velocity(*b, kSpeedLimit);
}

void obj_cannonflac::wall_hit(obj_wall&) {
  // Turns away both -1 and 1: a new shard can leave the wall its mine stuck to, and a stuck one
  // does not restart its fade alarm.
  if (go != 0) return;
  play_hero_sound(world(), "snd_stick");
  if (engine::Body* b = body()) {
    b->set_fixed_rotation(true);
    rr = b->rotation();
    b->set_velocity(0, 0);
  }
  // Twenty steps at full strength, then about twenty more of fading at 0.05 a step.
  alarm[kFadeOut] = kFadeAfterSteps;
  go = 1;
}

void obj_cannonflac::hero_touch(PLAYER&) { burst_on_hero(*this); }

void obj_cannonflac::on_enemy_alarm(int n) {
  switch (n) {
    case kMayStick:
      if (go == -1) go = 0;
      break;
    case kFadeOut:
      fade = 1;
      break;
    default:
      break;
  }
}

// Runs however the shard ends, faded or struck.
void obj_cannonflac::on_destroy() { make_puffs(world(), x, y, kPuffs); }

void obj_cannonflac::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["fade"] = fade;
  out["go"] = go;
  out["rr"] = rr;
}

}  // namespace game
