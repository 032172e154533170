#pragma once
// obj_chargey_arena: the expanding ring with a chime that marks a pick-up's birth in the arena,
// the blink point and the story intro's moments (a tap, the spirit, each practice target).
#include "engine/core/instance.h"

namespace game {

class obj_chargey_arena : public engine::Instance {
 public:
  static constexpr double kStartScale = 0.125, kGrowPerStep = 0.04, kFadePerStep = 0.025;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
};

}  // namespace game
