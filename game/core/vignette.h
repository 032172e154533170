#pragma once
// obj_vig: three full-screen glows over every play room, placed by the room data (no code makes
// it): a white vignette that follows the slow motion, a dark-red one once the death screen is
// up, and the yellow flash that many objects set through `flash`.
#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

class obj_vig : public engine::Instance {
 public:
  // Writers set `flash` to these, or raise it by kFlashBossEye.
  static constexpr double kFlashFull = 1, kFlashThrow = 0.32, kFlashBossEye = 0.25;

  void on_create() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double flash = 0;     // strength of the yellow flash
  double deaddead = 0;  // 1 from the first step the death screen exists, for the rest of the room
  // image_alpha is the vignette's strength: white, or dark red once deaddead is 1.
};

// Writes `flash` through the type: every vignette of the room gets it.
void set_flash(engine::World& world, double flash);

}  // namespace game
