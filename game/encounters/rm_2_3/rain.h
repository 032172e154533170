#pragma once
// The chase of rm_2_3: rain clouds (obj_2_3_cloud) slide along above the hero and drop raindrops
// (obj_2_3_rain) that hurt once they have grown, between deadly walls. There is no fight to
// finish: the hero runs for the umbrella (obj_umb), whose touch wins the room, turns every cloud
// into a rainbow (obj_rainbow), clears the deadly walls and puts the exit gate just above it.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;

class obj_2_3_cloud : public engine::Instance {
 public:
  enum Alarm { kDrop = 0 };
  static constexpr double kDropCountdown = 20;
  // The countdown falls by this x (45 / room speed + 0.25) a step: a drop every 34 steps on
  // desktop, every 56 on phones, at room speed 60.
  static constexpr double kCountDesktop = 0.6, kCountPhone = 0.36;
  static constexpr double kDropBelowPx = 32;
  // It follows the hero while he is less than this far above or below it.
  static constexpr double kFollowRangePx = 1200;
  static constexpr double kRadiusPx = 48;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  double doit = kDropCountdown;  // countdown to the next drop
};

class obj_2_3_rain : public Enemy {
 public:
  enum Alarm { kKill = 9 };
  static constexpr double kRadiusPx = 4;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

// The goal: touched by the hero, it wins the room once and removes itself.
class obj_umb : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
  void hero_touch(PLAYER& hero);
};

// A cloud's rainbow: it shoots out along its angle, turns slowly and fades; drawn only.
class obj_rainbow : public engine::Instance {
 public:
  static constexpr double kWidthScale = 20, kOpacity = 0.9;
  static constexpr double kFullLength = 10000;  // its vertical scale stops growing past this
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

}  // namespace game
