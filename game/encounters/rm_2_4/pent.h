#pragma once
// The fight of rm_2_4: three threats at once. A legged monster (obj_24_monster) with 12 legs
// (obj_24_legs) prowls the low part of the room and lunges at a hero who comes down; gunners
// (obj_24_shooter) hover high at the hero's height and fire the hearts' red shots, and the death
// of any one of them opens every trap wall; turrets (obj_24_turret) stream shots (obj_24enem)
// that shove and hurt the hero and that no ball stops, while moving shield walls (obj_24shield)
// sweep across and swallow them. The controller (obj_24ctrl) places the exit gate once every
// leg and every gunner is gone.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;

class obj_24_monster : public engine::Instance {
 public:
  enum Alarm { kHop = 0, kRoarAgain = 1, kLeap = 4 };
  static constexpr int kLegs = 12;
  static constexpr double kLegSpreadPx = 100;
  static constexpr double kRadiusPx = 36;
  // The hero is "low" below this physics y; the monster walks left to this x while he is high.
  static constexpr double kHeroLowBelowY = 1760, kWalkLeftToX = 1300;
  static constexpr double kGroundRangePx = 48, kCrowdRangePx = 50;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double makenumb = kLegs;
  double grounded = 0;
  double roared = 0;
};

class obj_24_legs : public Enemy {
 public:
  enum Alarm { kKill = 0, kJitter = 1 };
  static constexpr double kSpringK = 8;
  static constexpr double kRadiusPx = 12;

  HitRule hit_rule() const override { return {BallReaction::kSpentAndSentHome, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  double varfoll = -1;  // the id of the nearest monster at the leg's creation

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_24_shooter : public Enemy {
 public:
  enum Alarm { kFire = 0, kKill = 1 };
  static constexpr double kRadiusPx = 20;
  // Above this y it steers toward the hero's height; at or below it, it climbs back.
  static constexpr double kHighAboveY = 1250;
  static constexpr double kTimerStep = 0.02, kTimerMax = 20, kMaxVy = 200;
  // Between shots: 20 x (1 + r(2)) steps, 70 x (1 + r(2)) while the player charges a throw.
  static constexpr double kFireUnit = 20, kFireUnitSlow = 70;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  double timer = 0;  // how hard it steers, 0 rising to 20

 protected:
  void on_enemy_alarm(int n) override;
};

// Fires along its drawing angle (room data): a shot every 2.75 steps at room speed 60.
class obj_24_turret : public engine::Instance {
 public:
  enum Alarm { kFire = 0 };
  static constexpr double kShotImpulse = 36000;
  void on_create() override;
  void on_alarm(int n) override;
  void on_draw() override;
};

class obj_24enem : public Enemy {
 public:
  enum Alarm { kKill = 0, kFadeOut = 2 };
  static constexpr double kFadeSteps = 1200, kFadePerStep = 0.06;
  static constexpr double kGoneBelowY = 1580;
  static constexpr double kMinVx = -2000, kMaxVx = 2400;
  static constexpr double kShieldKillSteps = 20, kHeroKillSteps = 30;

  // Balls never strike it; its kill timer is armed by the shields and the hero.
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, kShieldKillSteps, HitSound::kSilent}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  void shield_touch(class obj_24shield& shield);
  void hero_touch(PLAYER& hero);

  double fd = 0;  // 1 once it fades

 protected:
  void on_enemy_alarm(int n) override;
};

// A glowing bar that sweeps right across the room and wraps round from x 3600 to -600.
class obj_24shield : public engine::Instance {
 public:
  static constexpr double kSpeedPxPerStep = 12;  // x (60 / room speed), at full speed
  static constexpr double kWrapAfterX = 3600, kWrapToX = -600;
  static constexpr double kPulseStep = 0.1;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double delay = 0;  // the speed ramp, 0 to 1
  double dir = 1;
  double pulse = 0, pulse_dir = 1;  // a brightness wave between -1 and 1
};

class obj_24ctrl : public engine::Instance {
 public:
  void on_step() override;
};

}  // namespace game
