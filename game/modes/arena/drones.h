#pragma once
// The arena's drone group: obj_arena_2_1 and obj_arena_2_2, the drone family
// (game/encounters/arena_foes/drones.h) at the arena's pace, kills scored.
#include "game/encounters/arena_foes/drones.h"

namespace game {

// ---- the arena's group --------------------------------------------------------------------------

class obj_arena_2_1 : public DroneController {
 public:
  static constexpr double kFirstPickSteps = 100;

  obj_arena_2_2* chosen() const;
  const DroneTiming& timing() const override;
  engine::TypeId drone_type() const override;
};

class obj_arena_2_2 : public Drone {
 public:
  static constexpr double kStruckSteps = 20, kFieldStruckSteps = 10;

  HitRule hit_rule() const override { return {BallReaction::kKept, 0, kStruckSteps, HitSound::kLatched}; }
  // The arena force field strikes a drone with a shorter kill timer.
  void forcefield_strike(engine::Instance& field);

 protected:
  engine::TypeId controller_type() const override;
  const DroneTiming& timing() const override;
  void after_death() override;
};

// The arena's pace: the first pick 100 steps after a controller's creation, the next room
// speed / 4 + 75 after a launch, a dash of 0.8 x room speed.
const DroneTiming& arena_drone_timing();

}  // namespace game
