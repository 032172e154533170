#pragma once
// Early objects of the game's making that no code creates: an earlier ball, a gravity well with
// its swarm, two on-screen jump controls, a ball pick-up, a tear drop and a debug marker. They act
// only in a room whose data places them.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class PLAYER;
class obj_ball;

// The earlier ball: homes on the hero, a right-button release throws it.
class object28 : public engine::Instance {
 public:
  enum Alarm { kHomeAgain = 1, kHarmlessAgain = 2 };
  static constexpr int kMaxSwarm = 64;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_key_events() override;
  void on_pointer_events() override;
  void on_step() override;

  double comeback = 1, comeback_2 = 1;
};

// The gravity well: makes its swarm, then creeps toward the hero around solids.
class obj_grav : public engine::Instance {
 public:
  static constexpr int kMembers = 20;
  void on_create() override;
  void on_step() override;
};

// A member of the well's swarm: pulled at the hero, dies to any ball.
class object16 : public engine::Instance {
 public:
  enum Alarm { kRemove = 0 };
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void ball_touch(obj_ball& ball);
  double dying = 0;
};

// Pulled toward the first gravity well.
class object25 : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

// An on-screen jump button kept at the view's bottom-right corner.
class btn_jump : public engine::Instance {
 public:
  void on_create() override;
  void on_pointer_events() override;
  void on_end_step() override;
};

// A jump bar at the view's bottom-left corner: any left press jumps.
class obj_jumpbar : public engine::Instance {
 public:
  void on_create() override;
  void on_pointer_events() override;
  void on_end_step() override;
};

// A ball pick-up: touched by the hero, it grows the swarm.
class obj_pwrup1 : public engine::Instance {
 public:
  static constexpr int kTries = 60, kMaxBalls = 180;
  static constexpr double kSpreadPx = 20;
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void hero_touch(PLAYER& hero);
};

// A tear drop that rises faster and faster as it fades.
class obj_teary : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

// A debug marker: M moves it down; it shows its speed, and goes once its animation has played.
class object21 : public engine::Instance {
 public:
  void on_create() override;
  void on_key_events() override;
  void on_step() override;
  void on_draw() override;
};

}  // namespace game
