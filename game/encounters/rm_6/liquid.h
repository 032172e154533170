#pragma once
// The liquid of rm_6 and what rides on it. obj_blockwall is the body of liquid: a box whose top
// edge is its origin, so its physics y is the surface level that the core, the floaters and the
// hero read. It bobs through some 40 pixels, flares when a live ball enters it and is drawn
// subtractively, darkening what lies in it. The floaters, a platform obj_rm6wall and a block
// object101, are walls that the liquid holds up and rights.
#include <optional>

#include "engine/core/instance.h"
#include "game/core/walls.h"

namespace game {

class obj_ball;

class obj_blockwall : public engine::Instance {
 public:
  static constexpr double kRisePx = 40;          // the top of the bob above the rest level
  static constexpr double kBobAccel = 0.1;       // px/s a step
  static constexpr double kBobSpeedLimit = 20;   // px/s
  static constexpr double kDimPerStep = 0.05, kDimFloor = 0.5;
  static constexpr int kPuffsPerBall = 4, kMaxPuffs = 20;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void ball_enters(obj_ball& ball);

  double pulse = 1;  // 1 rising, -1 sinking
  double yy = 0;     // the rest level, the physics y at creation
};

// The liquid's surface level: the physics y of the first liquid; nullopt when there is none.
std::optional<double> surface_level(const engine::World& w);

// A floating platform: its point 32 pixels below its centre floats, and it levels itself.
class obj_rm6wall : public obj_wall {
 public:
  static constexpr double kFloatPointPx = 32;
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

// A floating block: its point 50 pixels above its centre floats, so it rides low; it is turned
// back once it tilts past 10 degrees.
class object101 : public obj_wall {
 public:
  static constexpr double kFloatPointPx = -50;
  static constexpr double kTiltDeg = 10, kRightingDegPerS = 5;
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

}  // namespace game
