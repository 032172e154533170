#pragma once
// The foes of the story intro. obj_introenem2 is the legged foe of the travel lesson: a hopping
// body with twelve legs that hurt the hero but never kill him (he is sent back to the pick-ups
// with full health); its last leg opens the second barrier. obj_introenem1 and object103 are two
// further intro foes that rm_intro does not place (see rm_intro.json): the first can keep the
// hero at 10 health for as long as he touches it, the second jumps the story to the travel lesson
// whenever it is removed.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_introenem2 : public engine::Instance {
 public:
  enum Alarm { kHop = 0 };
  static constexpr int kLegs = 12;
  static constexpr double kLegSpreadPx = 100;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_destroy() override;
  void on_key_events() override;
};

class obj_introenem2_legs : public Enemy {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;
  HitRule hit_rule() const override;
};

class obj_introenem1 : public Enemy {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  HitRule hit_rule() const override;

  double go = 0;         // age in steps
  double hitbutnot = 0;  // 1 once a spent ball touched it

 protected:
  void harmless_ball(obj_ball& ball) override;
};

class object103 : public Enemy {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  HitRule hit_rule() const override;
  void hero_touch(engine::Instance& hero);
  void ball_touch(obj_ball& ball);

  double go = 0;
  double hitbutnot = 0;

 protected:
  void harmless_ball(obj_ball& ball) override;
};

// The debug aid that puts the hero on the first pick-up (the keypad's decimal point, while the
// foe exists): off in a player's game; a developer's tool turns it on.
bool intro_debug_keys();
void set_intro_debug_keys(bool on);

}  // namespace game
