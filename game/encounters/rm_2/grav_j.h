#pragma once
// The fight of rm_2: a hovering controller, obj_grav_j, drifts after the hero with a swarm of 40
// members, object23, springing around it. At intervals it marks the member nearest the hero and,
// once no wall stands between them, launches it at the hero; the member pushes, coasts and
// returns. Members hurt the hero on touch and die to live balls; the last one wins the room.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;

class obj_grav_j : public engine::Instance {
 public:
  enum Alarm {
    kChoose = 0,  // pick the member nearest the hero and charge it
    kLaunch = 1,  // launch the chosen member once the line to the hero is clear
  };
  static constexpr int kMembers = 40;
  static constexpr double kMemberSpreadPx = 100;
  static constexpr double kFirstChoiceSteps = 100;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  // The chosen member, or null (none chosen yet, or it has died).
  class object23* chosen() const;

  int inst = 0;          // id of the chosen member; 0 = none
  double clearshot = 0;  // 1 while no wall lies between the chosen member and the hero
};

class object23 : public Enemy {
 public:
  // The spring to the controller, newton-seconds per pixel.
  static constexpr double kSpringK = 12;
  static constexpr double kRadiusPx = 12;
  // The launch counter: pushing from kLaunchStart down to kPushUntil, then coasting to 0.
  static constexpr double kLaunchStart = 30, kPushUntil = 17;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, 0, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero cuts a launch short.
  void hero_touch(PLAYER& hero);

  double gotime = 1;  // launch phase: 17..30 pushing, 1..16 coasting, 0 or below homing
};

}  // namespace game
