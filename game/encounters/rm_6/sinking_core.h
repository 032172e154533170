#pragma once
// The fight of rm_6: a heavy core, obj_rm6enem, that drops fast through the air, sinks slowly in
// the room's liquid and glides after the hero, with 18 legs, obj_rm6legs, springing around it (a
// leg swarm). The legs hurt the hero on touch and die to live balls; the core can be neither
// struck nor felt. The last leg's death wins the room and drains the liquid.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_rm6enem : public engine::Instance {
 public:
  static constexpr int kLegs = 18;
  static constexpr double kLegSpreadPx = 100;
  static constexpr double kRadiusPx = 32;
  // Its weight, newton-seconds a step: light in the liquid, eight times that in the air.
  static constexpr double kWeightInLiquid = 800, kWeightInAir = 6400;
  // The pull toward the hero: px/s added a step per pixel of distance.
  static constexpr double kPullX = 0.12, kPullY = 0.0035;
  static constexpr double kSpeedLimit = 1000;  // px/s at room speed 60

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  // 1 while the core is below the liquid's surface (0 when the room holds no liquid).
  double submerged = 0;
};

class obj_rm6legs : public Enemy {
 public:
  // The spring to the core, newton-seconds per pixel.
  static constexpr double kSpringK = 20;
  static constexpr double kRadiusPx = 12;
  static constexpr double kGrowPerStep = 0.05;
  static constexpr double kSpeedLimit = 1000;  // px/s at room speed 60

  HitRule hit_rule() const override { return {BallReaction::kSentHome, 0, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
};

}  // namespace game
