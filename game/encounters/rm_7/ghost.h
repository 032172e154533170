#pragma once
// The fight of rm_7: a ghost, obj_rm7enem, wrapped in 20 gas puffs, obj_rm7gas. It waits until
// the hero has moved off to the right, then glides after him through the room for good, steering
// round the walls, and hurts him whenever it comes within 100 pixels. It cannot be struck; the
// puffs die to live balls, and the last puff's death takes the ghost with it and wins the room.
#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_ball;

class obj_rm7enem : public Enemy {
 public:
  static constexpr int kPuffs = 20;
  static constexpr double kPuffSpreadPx = 100;
  // The chase begins once the hero stands this far right of where he stood at the ghost's making.
  static constexpr double kWakePx = 64;
  static constexpr double kHurtRangePx = 100;
  // The glide: (base + this x distance) x 50 / (room speed + 10) pixels a step.
  static constexpr double kGlidePerPx = 0.001;
  static constexpr double kBaseOkay = 6, kBaseVeryDesktop = 15, kBaseVeryPhone = 11;
  static constexpr double kPulseStep = 0.01, kPulseHigh = 1, kPulseLow = 0.75;
  static constexpr double kDeathSteps = 20;
  // The ghost's own box for steering round walls: its dense middle, not its whole glow.
  static constexpr double kCoreHalfPx = 40;

  // Struck only by its last puff (or by its own step once no puff is left): no ball handler.
  HitRule hit_rule() const override { return {BallReaction::kKept, 0, kDeathSteps, HitSound::kSilent}; }
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  engine::Rect bbox() const override;
  void dump_fields(nlohmann::json& out) const override;

  // The glide's base for this difficulty and platform; nullopt where the platform takes no value
  // (the Windows store app on very), and the ghost then stands still.
  double glide_base() const;

  double goind = 0;  // the hero's x at the ghost's making
  double gonow = 0;  // 1 once the chase has begun
  double pulse = 1;  // 1 brightening, -1 dimming
};

class obj_rm7gas : public Enemy {
 public:
  static constexpr double kSpringK = 3;        // newton-seconds per pixel
  static constexpr double kJitter = 1000;      // newton-seconds, each axis
  static constexpr double kStretchPerPxPerS = 1.0 / 1500;
  static constexpr double kScale = 3, kMaxStretch = 4;
  static constexpr double kRadiusPx = 16;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, 0, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  // enemy_hit, and the last puff struck takes the ghost with it.
  void gas_hit(obj_ball& ball);
};

}  // namespace game
