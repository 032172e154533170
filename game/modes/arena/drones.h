#pragma once
// The arena's drone group: a controller, obj_arena_2_1, that drifts after the hero and that
// nothing can strike, with 3 drones, obj_arena_2_2, springing around it. Every controller picks
// the drone nearest the hero, so however many groups live, they act as one: one drone charges,
// waits for a clear line and dashes at the hero, then the next is picked. Drones hurt the hero on
// touch and die to live balls; the last drone of the room takes every controller with it.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_arena_2_2;

class obj_arena_2_1 : public engine::Instance {
 public:
  enum Alarm {
    kPick = 0,    // drone_pick: the drone nearest the hero charges
    kLaunch = 1,  // drone_launch: it dashes once its line to the hero is clear
  };
  static constexpr int kDrones = 3;
  static constexpr double kDroneSpreadPx = 100;
  static constexpr double kFirstPickSteps = 100;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  // The chosen drone, or null (none, or it has died).
  obj_arena_2_2* chosen() const;

  int inst = 0;          // id of the chosen drone; 0 = none
  double clearshot = 0;  // 1 while no wall lies between the chosen drone and the hero
};

class obj_arena_2_2 : public Enemy {
 public:
  static constexpr double kSpringK = 12;  // newton-seconds per pixel
  static constexpr double kRadiusPx = 12;
  // The dash: pushing from kDashStart down to kPushUntil, then coasting to 0.
  static constexpr double kDashStart = 30, kPushUntil = 17;
  static constexpr double kStruckSteps = 20, kFieldStruckSteps = 10;

  HitRule hit_rule() const override { return {BallReaction::kKept, 0, kStruckSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero cuts a dash short.
  void hero_touch(PLAYER& hero);
  // The arena force field strikes a drone with a shorter kill timer.
  void forcefield_strike(engine::Instance& field);

  double gotime = 1;  // 17..30 pushing, 1..16 coasting, 0 or below following
  int varfoll = 0;    // id of the controller it was made by
};

}  // namespace game
