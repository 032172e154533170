#pragma once
// The crawler group: a hopping body that chases the hero along the floor and roars as it leaps,
// with a cloud of spinning legs springing after it. The legs hurt the hero on touch and die to
// live balls; the body can be neither struck nor felt and lives until the last leg of its kind in
// the room is gone. CrawlerBody and CrawlerLeg are the beast itself; the arena's pair,
// obj_arena_1_1 and obj_arena_1_2 (3 legs early in a run, 16 later, kills scored), and rm_2_1's
// pair (game/encounters/rm_2_1/crawlers.h) differ only in the hooks below.
#include <optional>

#include "engine/core/instance.h"
#include "engine/core/registry.h"
#include "game/encounters/enemy.h"

namespace game {

class CrawlerBody : public engine::Instance {
 public:
  enum Alarm {
    kHop = 0,        // the next hop
    kRoarReset = 1,  // the body may roar again once it is grounded
  };
  static constexpr int kSmallGroup = 3, kFullGroup = 16;
  static constexpr double kLegSpreadPx = 100;
  static constexpr double kFirstHopSteps = 600;
  static constexpr double kGroundProbePx = 48;
  static constexpr double kRadiusPx = 28;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  double makenumb = kSmallGroup;  // its leg count
  double grounded = 0;            // 1 while a wall lies within kGroundProbePx
  double roared = 0;              // 1 from a roar until the body is grounded again

 protected:
  // How many legs a body makes at its creation.
  virtual int legs_to_make() const = 0;
  // The type of its legs.
  virtual engine::TypeId leg_type() const = 0;
  // The pull toward the hero on the ground, px/s a step per pixel of distance.
  virtual double chase_x() const = 0;
  // Runs first in every step.
  virtual void before_step() {}
};

class CrawlerLeg : public Enemy {
 public:
  static constexpr double kRadiusPx = 14;
  static constexpr double kStruckSteps = 10;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  double numb = CrawlerBody::kSmallGroup;  // the group size of the body it was made by
  int varfoll = 0;                         // id of the body it follows

 protected:
  // The type of the bodies the legs follow, and that the last leg takes with it.
  virtual engine::TypeId body_type() const = 0;
  // The spring to its body, newton-seconds per pixel.
  virtual double spring_k() const = 0;
  // After the last-leg rule, in the destroy handler.
  virtual void after_death() {}
};

}  // namespace game
