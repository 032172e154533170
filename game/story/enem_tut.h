#pragma once
// obj_enem_tut: the practice target. The story intro's director makes three of them at its
// target steps; each one's removal moves the intro on (and the first switches the music).
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_enem_tut : public Enemy {
 public:
  static constexpr double kRadiusPx = 24;
  static constexpr double kSpinGainPerStep = 10;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  HitRule hit_rule() const override;

  double hitbutnot = 0;  // 1 once a spent ball touched it

 protected:
  void harmless_ball(obj_ball& ball) override;
};

}  // namespace game
