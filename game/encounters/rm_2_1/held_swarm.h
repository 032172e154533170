#pragma once
// obj_rm2_1: rm_2_1's room controller. While any crawler leg or drone of the room lives, balls
// sent home do not fly back to the hero but coast and drop where they are (varrm2_1 of every
// ball), so the hero must roll over to them before he can throw again. The first step that finds
// none left, and no exit gate yet, wins the room; from then on the balls home again.
#include "engine/core/instance.h"

namespace game {

class obj_rm2_1 : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
};

}  // namespace game
