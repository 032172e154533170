/*
 * Drives a hopping core and its legs through impulses and direct velocity changes, keeping no
 * state of its own. The caller owns `grounded`, `roared` and the alarm slots and passes them in.
 * `step` writes `grounded`, and roar_reset later reads it to decide whether `roared` may clear.
 */
#include "game/encounters/hopper.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"

namespace game::hopper {

namespace {
constexpr double kDownPush = 40;                    // newton-seconds a step
constexpr double kHopBase = 500, kHopRandom = 500;  // newton-seconds
constexpr double kHopWaitBase = 100, kHopWaitRandom = 300;
// In the air the core speeds up by about 0.9 % a step, a little more in slow motion.
constexpr double kAirGain = 1.009, kAirGainPerRoomSpeed = 1.0 / 1000000, kAirGainBase = 0.99994;
// The dark blue shimmer: the most green and blue of the core's blend.
constexpr double kShimmerGreen = 18, kShimmerBlue = 96;
// A leg grows in over 20 steps and spins up by this much a step (degrees a second).
constexpr double kLegGrowPerStep = 0.05, kLegSpinGainDegPerS = 100;
}  // namespace

void step(engine::Instance& core, engine::Body& b, double ground_probe_px, double chase_x,
          double chase_y, double& grounded) {
  engine::World& w = core.world();
  engine::Random& rng = w.rng();
  core.image_blend = engine::make_color_rgb(0, static_cast<int>(rng.random(kShimmerGreen)),
                                            static_cast<int>(rng.random(kShimmerBlue)));
  // Applied before the ground test, so the core is pressed down both in the air and on a wall.
  b.apply_impulse_center(0, kDownPush);
  if (!w.touching_circle<obj_wall>(core.x, core.y, ground_probe_px, false, &core)) {
    grounded = 0;
    // At room speed 60 the bracket is 0.00006 + 0.99994 = 1, so the gain is exactly 1.009. It
    // compounds: 60 steps alone multiply the speed by about 1.7, so the caller has to cap it.
    const double gain = kAirGain * (w.room_speed * kAirGainPerRoomSpeed + kAirGainBase);
    b.set_velocity(b.vx() * gain, b.vy() * gain);
    return;
  }
  grounded = 1;
  if (const PLAYER* hero = w.first<PLAYER>()) {
    // A hero 500 px to the right with chase_x = 0.02 adds 10 px/s to vx in this step.
    b.set_vx(b.vx() - (core.x - hero->x) * chase_x);
    b.set_vy(b.vy() - (core.y - hero->y) * chase_y);
  }
}

void roar_when_rising(engine::Instance& core, const engine::Body& b, double& roared, int reset_alarm) {
  engine::World& w = core.world();
  const int roar = w.sound("snd_roar");
  // Up is negative. While the sound is still playing, `roared` stays 0, so the core can roar later
  // in the same rise.
  if (roared == 0 && b.vy() < kRoarRiseSpeed && roar >= 0 && !w.audio().is_playing(roar)) {
    play_hero_sound(w, "snd_roar");
    roared = 1;
    core.alarm[reset_alarm] = kRoarResetSteps;
  }
}

void hop(engine::Instance& core, int hop_alarm) {
  engine::Random& rng = core.world().rng();
  if (engine::Body* b = core.body()) b->apply_impulse_center(0, -(kHopBase + rng.random(kHopRandom)));
  // Hops come 100 to 400 steps apart. The alarm is set even without a body, which keeps the chain
  // going.
  core.alarm[hop_alarm] = kHopWaitBase + rng.random(kHopWaitRandom);
}

void roar_reset(engine::Instance& core, double grounded, double& roared, int reset_alarm) {
  if (grounded == 1) roared = 0;
  else core.alarm[reset_alarm] = kRoarRecheckSteps;
}

void leg_step(Enemy& leg, const engine::Instance* core, double spring_k) {
  // Sums of 0.05 may miss 1 by a rounding error; the tolerant compare avoids an extra growth step.
  if (!engine::approx_ge(leg.image_xscale, 1)) {
    leg.image_xscale += kLegGrowPerStep;
    leg.image_yscale += kLegGrowPerStep;
  }
  if (core) leg_spring(leg, *core, spring_k);
  // Adds to the current spin every step with no cap here, so only the body's damping and contacts
  // hold it back.
  if (engine::Body* b = leg.body()) b->set_angular_velocity(b->angular_velocity() + kLegSpinGainDegPerS);
  if (leg.dying == Enemy::kStruck) leg.image_blend = col_rainbow(leg.world().rng());
}

}  // namespace game::hopper
