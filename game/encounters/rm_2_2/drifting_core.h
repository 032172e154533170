#pragma once
// The fight of rm_2_2: a body, obj_enem22, that drifts after the hero through the air, in a
// cloud of 24 jittering legs, obj_enem22legs, that hurt the hero on touch (a leg swarm). Every
// live ball that strikes a leg lifts the body for two seconds, cloud and all. Drifting cover
// blocks, obj_enem22cover, and heavy wall blocks, obj_rm22wall, hang in the room; when the last
// leg dies the room is won, the blocks fall away and the room's deadly walls vanish. The body is
// never removed: it drifts on without legs.
#include <optional>

#include "engine/core/instance.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_ball;

class obj_enem22 : public DriftingCore {
 public:
  static constexpr int kLegs = 24;
  static constexpr double kLegSpreadPx = 10;
  static constexpr double kRadiusPx = 32;
  static constexpr double kFirstDriftSteps = 40;
  // Its speed limit on each axis, px/s: desktop, phones.
  static constexpr double kSpeedDesktop = 2500, kSpeedPhone = 1400;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double speedy = 0;  // its speed limit, px/s (0: none, on a build that is neither desktop nor phone)

 protected:
  void drift() override;
};

class obj_enem22legs : public Enemy {
 public:
  static constexpr int kKillAlarm = 9;
  static constexpr double kStruckSteps = 10;
  static constexpr double kRadiusPx = 12;
  static constexpr double kSpringK = 50;     // newton-seconds per pixel
  static constexpr double kJitter = 8000;    // newton-seconds, each axis, either way
  static constexpr double kSpeedLimit = 2000;  // px/s, each axis

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kKillAlarm, kStruckSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;
  // Any live ball lifts the body, even off a leg already struck; then the leg takes the hit.
  void ball_touch(obj_ball& ball);
};

// The blocks of rm_2_2: walls the hero stands on and the balls and legs bounce off, hanging in
// the air until the room is won, then falling. `dying` is 0 in place, -1 falling.
class FallingBlock : public obj_wall {
 public:
  static constexpr double kFalling = -1;
  static constexpr double kSpinLimitDegPerS = 200;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double dying = 0;

 protected:
  engine::BodyDef block_body(double density) const;
  // Its own push in place (none for a wall block).
  virtual void drift(engine::Body& b) { (void)b; }
  // Its downward push a step once falling, newton-seconds.
  virtual double fall_push() const = 0;
  virtual const char* sprite_name() const = 0;
};

class obj_enem22cover : public FallingBlock {
 public:
  static constexpr double kFallPush = 300;

  std::optional<engine::BodyDef> body_def() const override;

 protected:
  void drift(engine::Body& b) override;
  double fall_push() const override { return kFallPush; }
  const char* sprite_name() const override { return "spr_rm22_cover"; }
};

class obj_rm22wall : public FallingBlock {
 public:
  static constexpr double kFallPush = 3000;

  std::optional<engine::BodyDef> body_def() const override;

 protected:
  double fall_push() const override { return kFallPush; }
  const char* sprite_name() const override { return "spr_rm22_wall"; }
};

// The body's vertical velocity printed at (100, 100) of the screen: a development readout, off
// in a player's game; a developer's tool turns it on.
bool rm22_debug_readout();
void set_rm22_debug_readout(bool on);

}  // namespace game
