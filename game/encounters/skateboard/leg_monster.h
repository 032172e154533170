#pragma once
// The leg monster: a body, obj_enem2_4, that walks toward the hero through the air around the
// walls, and the 48 legs, obj_enem2_4_legs, that dangle from it on loose jittery springs (a leg
// swarm). The legs never hurt the hero and pass through it; live balls kill them. The body can be
// neither struck nor felt. The last leg's death wins the room it stands in.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_enem2_4 : public engine::Instance {
 public:
  static constexpr int kLegs = 48;
  // The step length is this over the room speed: 6 px at 60, so it keeps its pace in game time.
  static constexpr double kStepPerRoomSpeed = 360;

  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double spd = 0;  // this step's length, pixels
};

class obj_enem2_4_legs : public RedLookLeg {
 public:
  static constexpr double kRadiusPx = 12;
  // The loose spring to the body, newton-seconds per pixel, its jitter (0 .. kJitter, centred)
  // and the downward bias, newton-seconds a step.
  static constexpr double kSpringK = 0.8;
  static constexpr double kJitter = 100;
  static constexpr double kDownBias = 40;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
};

}  // namespace game
