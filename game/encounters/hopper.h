#pragma once
// The hopping core that leads a cloud of spinning legs: rm_1's core and the arena's crawler are
// the same beast with other tunings. The core shimmers dark blue, presses itself down, speeds up
// in the air and is pulled toward the hero on the ground, roars when it rises fast, and hops on a
// timer; each type keeps its own speed limits and alarms, and calls these in its step.

namespace engine {
class Body;
class Instance;
}  // namespace engine

namespace game {

class Enemy;

namespace hopper {

inline constexpr double kRoarRiseSpeed = -400;  // px/s: rising faster than this roars
inline constexpr double kRoarResetSteps = 120, kRoarRecheckSteps = 10;

// The shimmer, the downward push, and either the air speed-up or, with a wall within
// `ground_probe_px`, the pull toward the hero (px/s a step per pixel of distance). Sets `grounded` to 1 on the ground, 0 in the air.
void step(engine::Instance& core, engine::Body& b, double ground_probe_px, double chase_x,
          double chase_y, double& grounded);
// A fast rise roars once, until `reset_alarm` finds the core on the ground again.
void roar_when_rising(engine::Instance& core, const engine::Body& b, double& roared, int reset_alarm);
// The hop alarm: a leap upward, and the next hop set.
void hop(engine::Instance& core, int hop_alarm);
// The roar's reset alarm: on the ground the core may roar again, else it looks again soon.
void roar_reset(engine::Instance& core, double grounded, double& roared, int reset_alarm);

// A leg of the cloud, one step: it grows in, springs toward its core (when there is one), spins,
// and flickers once struck.
void leg_step(Enemy& leg, const engine::Instance* core, double spring_k);

}  // namespace hopper
}  // namespace game
