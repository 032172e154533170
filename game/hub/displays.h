#pragma once
// The hub displays: the scoreboard (the final gate's big picture, which counts the first
// world's wins, and the hub's hints), the win marks over the level gates, and the entry flash
// that a gate makes when it is entered, which starts the router's fade (in the final room, the
// ending).
#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

// Placed by the room data in the first hub, above the final gate, after control (its start
// hint reads the progress sums that control computes).
class obj_scoreboard : public engine::Instance {
 public:
  static constexpr double kScale = 18, kAlpha = 0.8, kRedLookAlpha = 0.6;
  static constexpr double kHelpFadePerStep = 0.0005;
  // Hints rise by kHintRise plus a tenth of their strength a step and fall by kHintFall.
  static constexpr double kHintRise = 0.005, kHintRiseShare = 0.1, kHintFall = 0.04;
  // Over the room, so that the floor under the hero does not hide a hint.
  static constexpr int kDepth = -10;

  obj_scoreboard() { depth = kDepth; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // Strengths, 0 to 1.
  double fdrhelp = 0;   // "jump in a gate to get started"; full when nothing is won yet
  double fdrarena = 0;  // the arena gate's hint (while it is locked)
  double fdrfin = 0;    // the final gate's hint (while it is locked)
  double fdrextra = 0;  // the extras gate's: no text, only hides the start hint

 private:
  void draw_hint(const char* text, double strength) const;
  // The room box the board's picture covers (with the red look's lean).
  engine::Rect drawn_box() const;
};

// A hint of every scoreboard of the room, by its field.
using ScoreboardHint = double obj_scoreboard::*;
// One step of a gate's hint: raised while the gate wants it (the hero in its zone), lowered
// while the hero is away; left as it is otherwise.
void step_scoreboard_hint(engine::World& world, ScoreboardHint hint, bool raise, bool away);

// Two diamonds over a level gate: how well its level has been won.
class obj_gatewinind : public engine::Instance {
 public:
  static constexpr double kHalfGapPx = 16;
  static constexpr int kDepth = 10;

  obj_gatewinind() { depth = kDepth; }
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double whichwin = 0;  // 0 not won, 1 won on okay, 2 won on very; set once by its gate
};

// The entry flash: a beam of light growing out of the entered gate.
class obj_gateshine : public engine::Instance {
 public:
  enum Alarm {
    kFadeOut = 1,  // the flash starts to fade (only the final room's ending sets it)
  };
  static constexpr double kGrowPerStep = 0.1, kFadeInPerStep = 0.01, kFadeOutPerStep = 0.005;
  static constexpr double kEndingHoldSteps = 120;
  static constexpr int kDepth = -20;  // over everything in the room

  obj_gateshine() { depth = kDepth; }
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double born = 0;  // 1 once the fade-out has begun

 private:
  // In the final room the flash starts the ending instead of the router's fade.
  void start_ending();
};

}  // namespace game
