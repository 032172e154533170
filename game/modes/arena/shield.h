#pragma once
// The arena shield: a glowing disc that rides on the hero while it lasts, keeps every hurt off
// him, kills the crawler legs and drones it touches, and bursts after rpg_shieldamt hits that
// come at least kHitGraceSteps apart. Made by the arena run when a run starts with the upgrade.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class obj_arena_1_2;
class obj_arena_2_2;

class obj_shield : public engine::Instance {
 public:
  enum Alarm { kEndShieldHit = 3 };  // end_shield_hit: the next touch counts again
  static constexpr double kRadiusPx = 40;
  static constexpr double kHitGraceSteps = 30;
  static constexpr double kHeroGraceSteps = 30;  // the hero can be hurt this long after the burst
  static constexpr double kDronePush = 500, kLegPush = 300;
  static constexpr double kKillSteps = 10;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_end_step() override;
  void on_destroy() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  void drone_touch(obj_arena_2_2& drone);
  void leg_touch(obj_arena_1_2& leg);

  double shield_hp = 0;
  double hit = 0;

 private:
  // A touching enemy dies by the enemy rules; the shield loses a point unless it was just hit.
  void strike_partner(engine::Instance& partner);
  void take_hit();
};

}  // namespace game
