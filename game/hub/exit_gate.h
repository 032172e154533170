#pragma once
// obj_hubgate0: the way out of a room whose fight is won (and the way back from the second hub).
// Made by room_win at the room's spot, it flashes the screen and sounds the win, becomes ready
// five steps later, and then behaves as every gate does (gate_zone: the dwell, the marker, the
// sparkles, the touch burst), with a shorter dwell and puffs while ready. Entering it (gate_enter,
// the hero's jump) sends the router to the hub, makes the entry flash and records the room's
// result (results.h), in that order. It never touches lastrm: the room's end records the room,
// which is how the hub finds the gate to put the hero at.
#include "game/hub/gates.h"

namespace engine {
class World;
}

namespace game {

class obj_hubgate0 : public gate_zone {
 public:
  enum Alarm {
    kDwell = gate_zone::kDwell,  // the hero's dwell in the zone before the gate takes a jump
    kBorn = 1,                   // the gate is ready
  };
  static constexpr double kBornSteps = 5;
  static constexpr double kDwellSteps = 6;

  // No body: the spot a room fixes for the gate stays exact (a body would round it to the
  // physics world's precision); the hero's touch is tested by shape instead.
  std::optional<engine::BodyDef> body_def() const override { return std::nullopt; }
  void on_create() override;
  void on_alarm(int n) override;
  // gate_enter: the router's target, the entry flash, then record_room_result.
  void on_user_event(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  const GateRules& rules() const override;

  double born = 0;  // 1 once the gate takes the hero (5 steps after its creation)

 protected:
  // Puffs at the foot of a ready gate while the hero stands in it, and the touch burst.
  void zone_step(bool inside) override;
};

// The final room's ending, at its last card, hands the game back to the router: the fade to
// white, and on to the hub that the exit gate stored as the target when the hero entered it.
void exit_gate_hand_over(engine::World& world);

}  // namespace game
