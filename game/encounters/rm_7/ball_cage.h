#pragma once
// rm_7's ball cage. The release point obj_ballsgo makes the hero's balls inside the cage when the
// hero's own swarm would appear, and tints the room's deadly walls every step. The cage,
// obj_ballcage, is a frame of bars the balls bounce in: while it stands no ball may home to the
// hero, so no throw can gather them. The hero's touch breaks every cage and the swarm flies home.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class PLAYER;

class obj_ballsgo : public engine::Instance {
 public:
  enum Alarm {
    kSpawnCagedBalls = 0,  // spawn_caged_balls: the hero's balls, inside the cage
  };
  static constexpr double kSpreadPx = 100;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
};

class obj_ballcage : public engine::Instance {
 public:
  static constexpr double kPulseStep = 0.05, kPulseLow = 0.25, kPulseHigh = 0.75;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);

  double pulse = 1;  // 1 brightening, -1 dimming
};

}  // namespace game
