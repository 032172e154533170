#pragma once
// The fight of rm_8: a flying core, obj_enem8, drifts toward the hero with 20 spinning legs,
// obj_enem8legs, springing round it (a leg swarm). Every touch of a leg, by any ball or by the
// hero, throws the core upward for two seconds. The legs fire flak shards at the hero; snipers,
// obj_enemsnip1, lob mines that stick to walls and burst into shards (flak.h). The last leg's death
// wins the room and takes the core and the snipers with it. The trap-wall look obj_rm_8_wall
// glows where the hero touches it.
#include <optional>
#include <string>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_ball;

// Its drift is a push toward the hero, with a random nudge.
class obj_enem8 : public DriftingCore {
 public:
  static constexpr int kLegs = 20;
  static constexpr double kFirstDriftSteps = 40, kDriftWaitSteps = 40, kDriftWaitRandom = 20;
  static constexpr double kDriftX = 0.3, kDriftY = 0.1, kNudge = 50;  // newton-seconds (per pixel)
  static constexpr double kLift = 1000;                              // newton-seconds a step
  static constexpr double kSpeedLimit = 2000;  // px/s
  static constexpr double kRadiusPx = 24;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

 protected:
  void drift() override;
};

// The readout of the core's vertical velocity, as the overlay prints it.
std::string vertical_speed_text(double vy);

class obj_enem8legs : public Enemy {
 public:
  enum Alarm {
    kFire = 0,  // a shard at the hero, unless a wall and another leg both stand in the way
    kKill = 9,
  };
  static constexpr double kSpringK = 50;
  static constexpr double kJitter = 8000;  // newton-seconds, each axis
  static constexpr double kSpinGainDegPerS = 10, kSpinTopDegPerS = 1000;
  static constexpr double kSpeedLimit = 1200;  // px/s
  static constexpr double kFirstFireSteps = 100, kFireRandom = 100;
  static constexpr double kReloadSteps = 240, kReloadRandom = 180, kHeldSteps = 8;
  static constexpr int kMaxShards = 12;
  static constexpr double kRadiusPx = 14;

  HitRule hit_rule() const override { return {BallReaction::kSpentAndSentHome, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  // Any ball lifts the core; a live one then strikes the leg.
  void ball_touch(obj_ball& ball);
  void hero_touch(PLAYER& hero);
  // Whether a wall and another leg both lie between this leg and the hero.
  bool fire_held() const;

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_enemsnip1 : public Enemy {
 public:
  enum Alarm {
    kShoot = 0,  // a mine at the hero, if no wall is in the way
    kKill = 9,
  };
  static constexpr double kFirstShotSteps = 60, kFirstShotRandom = 120;
  static constexpr double kReloadSteps = 360, kReloadRandom = 160, kBlockedSteps = 8;
  static constexpr int kMaxMines = 5;
  static constexpr double kRadiusPx = 22;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 10, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;

 protected:
  void on_enemy_alarm(int n) override;
};

// A wall's glow that flares where the hero touches it.
class obj_rm_8_wall : public engine::Instance {
 public:
  static constexpr double kDimPerStep = 0.05, kDimFloor = 0.5;
  static constexpr int kPuffs = 4, kMaxPuffs = 20;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  bool apply_room_setting(const std::string& name, const nlohmann::json& value) override;
  void hero_touch(PLAYER& hero);
};

}  // namespace game
