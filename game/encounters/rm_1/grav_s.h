#pragma once
// The fight of rm_1: a hopping core, obj_grav_s, that chases the hero along the ground, and the
// cloud of spinning swarm members, object26, that springs after it (a leg swarm). The members
// hurt the hero on touch and die to live balls; the core can be neither struck nor felt. Now and
// then the core adds a member. The last member's death wins the room.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_grav_s : public engine::Instance {
 public:
  enum Alarm {
    kHop = 0,        // the next hop
    kRoarReset = 1,  // the core may roar again once it is grounded
    kSpawn = 2,      // the next member
  };
  static constexpr int kMembersAtStart = 30;
  static constexpr double kMemberSpreadPx = 100;
  // Members are added while 1 to this many live; the spawn waits this many steps.
  static constexpr int kMaxMembersForSpawn = 39;
  static constexpr double kSpawnStepsDesktop = 420, kSpawnStepsPhone = 540;
  static constexpr double kFirstHopSteps = 600;
  static constexpr double kGroundProbePx = 48;
  static constexpr double kRadiusPx = 32;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  double grounded = 0;  // 1 while a wall lies within kGroundProbePx
  double roared = 0;    // 1 from a roar until the core is grounded again
};

class object26 : public RedLookLeg {
 public:
  // The spring to the core, newton-seconds per pixel.
  static constexpr double kSpringK = 8;
  static constexpr double kRadiusPx = 14;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
};

}  // namespace game
