#pragma once
// obj_ball: one ball of the hero's swarm. For now only its body and flags: the homing spring,
// the throw and the drawing come with the swarm's own work.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class obj_ball : public engine::Instance {
 public:
  static constexpr double kRadiusPx = 4;

  std::optional<engine::BodyDef> body_def() const override;
  void dump_fields(nlohmann::json& out) const override;

  double comeback = 1;    // 1 = homing to the hero, 0 = flying
  double comeback_2 = 1;  // 0 = live (lethal), 1 = harmless
};

}  // namespace game
