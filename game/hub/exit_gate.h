#pragma once
// obj_hubgate0: the way out of a room whose fight is won (and the way back from the second hub).
// Made by room_win at the room's spot, it flashes the screen and sounds the win, becomes ready
// five steps later, and draws the door with the hub sign above it. Entering it and recording the
// room's result build on this class.
#include "engine/core/instance.h"

namespace game {

class obj_hubgate0 : public engine::Instance {
 public:
  enum Alarm {
    kDwell = 0,  // the hero's dwell in the zone before the gate takes a jump
    kBorn = 1,   // the gate is ready
  };
  static constexpr double kBornSteps = 5;
  static constexpr double kDwellSteps = 6;
  // The zone and enter box around the gate's position, pixels: 48 either side, from 128 above
  // to 16 below (the door stands on the floor 16 below its origin).
  static constexpr double kZoneHalfWidthPx = 48, kZoneAbovePx = 128, kZoneBelowPx = 16;

  void on_create() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // The box the hero's physics position must lie in to use the gate.
  engine::Rect zone() const;

  double born = 0;         // 1 once ready
  double cangate = 0;      // 1 once the hero has dwelt in the zone
  double cangatetime = 0;  // 1 while the dwell runs
  double indy = 0;         // 1 while the hero is in the zone
};

}  // namespace game
