#pragma once
// The phones' touch and tilt schemes that steer the hero (run from PLAYER's step), the floating
// stick obj_virtjoy they put down, and obj_GlobalJoystick, a left-screen stick that only shows
// its reading (a room may place one; nothing reads it).
#include "engine/core/instance.h"

namespace game {

class PLAYER;

// The scheme chosen by ctrlconfig, one frame; only on phones, only while the hero may move.
void run_touch_schemes(PLAYER& hero);

class obj_virtjoy : public engine::Instance {
 public:
  static constexpr double kMinStartX = 100;  // a stick put down at the edge still has room
  static constexpr double kPullX = 60, kPullUp = 10, kPullDown = 60;

  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw_overlay() override;
};

class obj_GlobalJoystick : public engine::Instance {
 public:
  static constexpr double kLeftPartPx = 247;  // presses left of this take the stick

  void on_create() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  int device = -1;
  double start_x = -1, start_y = -1;
  double direction = -1, distance = -1;  // degrees (y downward), raw pixels
  double reach = 0;                      // half the base sprite's width
};

}  // namespace game
