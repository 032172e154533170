#pragma once
// The deadly walls: a static one, two spinning and two sliding kinds. They hurt the hero on touch
// and count as walls he lands on; any touch flares every deadly wall of the room at once. Their
// dark red tint (bright while flared) is set by the static wall itself and, for the moving kinds,
// only by the release point of rm_7, so elsewhere the moving kinds keep their plain colour.
#include <optional>

#include "engine/core/instance.h"
#include "game/core/walls.h"

namespace game {

class PLAYER;

class DeadlyWall : public obj_wall {
 public:
  static constexpr double kFadePerStep = 0.1;

  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  // The hero's touch flares every deadly wall.
  void hero_touch(PLAYER& hero);

  double flash = 0;  // 0..1, the strength of the touch flare

 protected:
  virtual const char* sprite_name() const { return "whi_16_0_0"; }
  // The body of a static wall; the moving kinds override it.
  engine::BodyDef wall_body(bool kinematic, double density) const;
};

// The deadly walls' tint for a flare strength: dark red, flaring bright red.
unsigned deadly_tint(double flash);
// Sets `flash` on, or the tint of, every deadly wall of all five kinds.
void flare_deadly_walls(engine::World& w);
void tint_deadly_walls(engine::World& w);

class obj_stickywall : public DeadlyWall {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
};

// Spinning bars, turned about their centre at a fixed rate.
class SpinningWall : public DeadlyWall {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;

 protected:
  const char* sprite_name() const override { return "whi_16_8_8"; }
  virtual double spin_deg_per_s() const = 0;
};

class obj_wallspinny : public SpinningWall {
 public:
  static constexpr double kSpinDegPerS = 2000;

 protected:
  double spin_deg_per_s() const override { return kSpinDegPerS; }
};

class obj_wallspinny2 : public SpinningWall {
 public:
  static constexpr double kSpinDegPerS = 300;

 protected:
  double spin_deg_per_s() const override { return kSpinDegPerS; }
};

// Sliding walls: 200 pixels out from where they were made and back, without end, pushed by a
// horizontal impulse of gospeed each step.
class SlidingWall : public DeadlyWall {
 public:
  static constexpr double kTravelPx = 200;
  static constexpr double kSpeedOkay = 5000, kSpeedVery = 10000;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double xs = 0;       // the x it was made at
  double go = 0;       // 1 outward, 0 back
  double gospeed = 0;  // newton-seconds a step

 protected:
  // +1 when outward is to the right, -1 to the left.
  virtual double outward() const = 0;
};

class obj_wallsmash1 : public SlidingWall {
 protected:
  double outward() const override { return 1; }
};

class obj_wallsmash2 : public SlidingWall {
 protected:
  double outward() const override { return -1; }
};

}  // namespace game
