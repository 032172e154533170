#pragma once
// Two of the arena's family that no code makes; a room's data may place them. The dart,
// obj_arena_3_2, is flung at the hero when it appears, sticks where it hits a wall and fades;
// the lunger, object72, jitters in place and now and then lunges at the hero. Both die to live
// balls; the dart hurts the hero on touch, the lunger does not.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_wall;
class obj_arena_1_2;
class obj_arena_2_2;

class obj_arena_3_2 : public Enemy {
 public:
  enum Alarm {
    kArm = 0,   // it may stick from now on
    kFade = 1,  // stuck for a while: it starts to fade
    kKill = 2,  // the kill timer
  };
  // go: not yet able to stick, flying, stuck.
  static constexpr double kGoLaunch = -1, kGoFlying = 0, kGoStuck = 1;
  static constexpr double kArmSteps = 10, kFadeAfterSteps = 20, kFadePerStep = 0.05;
  static constexpr double kStruckSteps = 10;
  static constexpr double kHalfLengthPx = 16, kHalfWidthPx = 4;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, kStruckSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  void wall_stick(obj_wall& wall);
  void hero_touch(PLAYER& hero);
  // Crawler legs and drones strike it as a live ball does.
  void enemy_touch(engine::Instance& other);

  double go = kGoLaunch;
  double rr = 0;    // the rotation at which it stuck
  double fade = 0;  // 1 while fading out

 protected:
  void on_enemy_alarm(int n) override;
};

class object72 : public Enemy {
 public:
  enum Alarm {
    kKill = 0,   // the kill timer
    kLunge = 1,  // the next lunge
  };
  static constexpr double kLungeStart = 18, kPushFrom = 10, kWhiteBelow = 5;
  static constexpr double kLungeWaitBase = 100, kLungeWaitRandom = 100;
  static constexpr double kStruckSteps = 20;
  static constexpr double kRadiusPx = 16;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, kStruckSteps, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero cuts a lunge short; it does not hurt.
  void hero_touch(PLAYER& hero);

  double gotime = 1;  // 10 and above pushing, 1..9 coasting, 0 or below jittering

 protected:
  void on_enemy_alarm(int n) override;
};

}  // namespace game
