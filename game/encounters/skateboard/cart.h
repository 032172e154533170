#pragma once
// The cart: a deck on two wheels that the hero can ride and shove. It presses itself down, leans
// into its motion, levels out as it drops, rolls back onto its wheels when tipped on its side
// while bouncing, and, after a ball strikes it, rights itself for a while and nearly stops as it
// turns. It hurts nobody. Both wheels are joined to the deck by free revolute joints.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class obj_ball;
class PLAYER;

class obj_cart_body : public engine::Instance {
 public:
  // Where the wheels sit from the deck's centre, pixels.
  static constexpr double kWheelOffsetXPx = 160, kWheelOffsetYPx = 50;
  static constexpr double kHalfWidthPx = 190, kHalfHeightPx = 14;
  // Righting after a strike: flip falls by this a step (about 134 steps from 1).
  static constexpr double kFlipFallPerStep = 0.0075;
  // The shove of the hero's touch, newton-seconds per pixel of x between them.
  static constexpr double kShovePerPx = 5;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  void ball_touch(obj_ball& ball);
  void hero_touch(PLAYER& hero);

  double flip = 0;     // 1 after a ball strike, falling to 0: the time left to right itself
  int wheel2_joint = 0;  // the second wheel's joint (0 = none)
};

// Joins itself to its cart (the nearest deck) at creation.
class obj_cart_wheel1 : public engine::Instance {
 public:
  static constexpr double kRadiusPx = 28;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void dump_fields(nlohmann::json& out) const override;

  int joint = 0;  // 0 = no cart to join
};

// The same wheel without behaviour of its own; the deck joins it.
class obj_cart_wheel2 : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
};

}  // namespace game
