#pragma once
// The arena's crawler group: a hopping body, obj_arena_1_1, that chases the hero along the floor
// and roars as it leaps, with a cloud of spinning legs, obj_arena_1_2, springing after it. The
// legs hurt the hero on touch and die to live balls; the body can be neither struck nor felt and
// lives until the last leg of the room is gone. A group made in the run's first seconds has 3
// legs, later ones 16.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_arena_1_1 : public engine::Instance {
 public:
  enum Alarm {
    kHop = 0,        // the next hop
    kRoarReset = 1,  // the body may roar again once it is grounded
  };
  static constexpr int kSmallGroup = 3, kFullGroup = 16;
  // The run's vartime (seconds) from which groups are full.
  static constexpr double kFullGroupFrom = 5;
  static constexpr double kLegSpreadPx = 100;
  static constexpr double kFirstHopSteps = 600;
  static constexpr double kGroundProbePx = 48;
  static constexpr double kRadiusPx = 28;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;
  // The arena force field pulls a body that touches it in.
  void forcefield_pull(engine::Instance& field);

  double makenumb = kSmallGroup;  // its leg count
  double grounded = 0;            // 1 while a wall lies within kGroundProbePx
  double roared = 0;              // 1 from a roar until the body is grounded again
};

class obj_arena_1_2 : public Enemy {
 public:
  static constexpr double kSpringK = 8;  // newton-seconds per pixel
  static constexpr double kRadiusPx = 14;
  static constexpr double kStruckSteps = 10;

  HitRule hit_rule() const override { return {BallReaction::kKept, 0, kStruckSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  // The arena force field strikes a leg as a live ball does.
  void forcefield_strike(engine::Instance& field);

  double numb = obj_arena_1_1::kSmallGroup;  // the group size of the body it was made by
  int varfoll = 0;                           // id of the body it follows
};

}  // namespace game
