#pragma once
// rm_2_1's drones: the arena's drone group (game/encounters/arena_foes/drones.h) with a later first pick,
// a longer rest between dashes and a dash thousands of times harder. A live ball that strikes a
// drone recalls the whole swarm, which in this room means it drops where it is.
#include "game/encounters/arena_foes/drones.h"

namespace game {

class obj_enem_2_22;

class obj_enem_2_21 : public DroneController {
 public:
  static constexpr double kFirstPickSteps = 180;

  obj_enem_2_22* chosen() const;
  const DroneTiming& timing() const override;
  engine::TypeId drone_type() const override;
};

class obj_enem_2_22 : public Drone {
 public:
  static constexpr double kStruckSteps = 20;

  HitRule hit_rule() const override { return {BallReaction::kRecall, 0, kStruckSteps, HitSound::kLatched}; }

 protected:
  engine::TypeId controller_type() const override;
  const DroneTiming& timing() const override;
};

// rm_2_1's pace: the first pick 180 steps after a controller's creation, the next room speed / 4
// + 100 after a launch, a dash of 99999 x room speed.
const DroneTiming& rm2_1_drone_timing();

}  // namespace game
