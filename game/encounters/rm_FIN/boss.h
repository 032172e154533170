#pragma once
// The final boss of rm_FIN, its large pieces: the body (obj_enem9), a dark silhouette that hangs
// upside down, rocks and drifts after the hero, with two flapping wings jointed to it; and the
// head (obj_enem9head), which chases the hero, opens its jaw in cycles to spit fireballs and leg
// cores (fire.h), carries the two clusters of eyes (eyes.h) and, once the last eye is gone, flies
// to the exit spot, shrinks away and places the exit gate. None of them takes a hit or hurts;
// the hero lands on the body as on a wall. The room data places them all.
//
// obj_wallFIN is a plain wall of the final room that the ending removes, so that the hero can
// float up out of the room.
#include <optional>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"
#include "game/core/walls.h"

namespace game {

// A wall of the final room that goes away when the ending starts.
class obj_wallFIN : public obj_wall {};

class obj_enem9 : public engine::Instance {
 public:
  enum Alarm {
    kFlicker = 2,  // the look flips once a step, 29 times, as the fight opens
  };
  static constexpr double kZoomop = 3;
  static constexpr double kFlickerDelaySteps = 240;
  static constexpr int kFlickerFlips = 29;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double introflash = 0;  // look flips done, 0..29
  double flap = 1;        // rocking direction: 1 or -1
};

class obj_enem9wings : public engine::Instance {
 public:
  // The joint sits this far above the wing's origin.
  static constexpr double kJointAbovePx = 50;

  std::optional<engine::BodyDef> body_def() const override;
  bool apply_room_setting(const std::string& name, const nlohmann::json& value) override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double flap = 1;  // 1 up-stroke, -1 down-stroke
  double dir = 1;   // +1 the right wing, -1 the mirrored left one (the sign of its x scale)
  int joint = 0;    // the joint to the body; 0 = none (no body in the room)
};

class obj_enem9head : public engine::Instance {
 public:
  enum Alarm {
    kMouthCycle = 1,    // mouth_cycle: the jaw opens (or, while open, starts closing)
    kEndRunaway = 2,    // end_runaway: the flight after an eye hit ends
    kEndHeadBlink = 3,  // end_head_blink: the blink after an eye hit ends
    kWinCinematic = 11,  // win_cinematic: the ending's next card
  };
  static constexpr double kMouthFirstSteps = 240;
  static constexpr double kMouthFullPx = 360, kMouthAttackPx = 180;
  // Where the beaten head flies (just above the exit gate), and the gate's spot.
  static constexpr double kExitSpotX = 3776, kExitSpotY = 5542;
  static constexpr double kGateX = 3776, kGateY = 5550;
  // The "!" over the gate's spot once the boss is beaten.
  static constexpr double kMarkX = 3786, kMarkY = 5250;
  // Releases leave the jaw this far below the head's centre.
  static constexpr double kReleaseBelowPx = 150;
  // Cores are released while fewer legs than this live.
  static constexpr int kLegsWanted = 11;
  static constexpr double kFanCount = 18, kLegsCount = 18, kAngryCount = 75;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  // Finds the hall, now the room's walls stand.
  void on_room_start() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // The eye hit's reaction: the head flees for 120 steps and blinks for 20, and the next opening
  // rages. Only while justhit is 0, so a second hit in the rage changes nothing.
  void eye_hit();

  double mouthopen = 0;     // 1 opening (attacks run), 0 closing or shut
  double mouthopenamt = 0;  // how far the jaw is open, 0..360 pixels
  double shotthisopen = 0;  // what the current opening has released
  double justhit = 0;       // 1 from an eye hit until a raging opening has counted 75
  double runaway = 0;       // 1 while fleeing after an eye hit
  double dying = 0;         // 1 while blinking after an eye hit
  double myhp = 100;        // living eyes + 3, each step while fighting
  double dead = 0;          // 1 once the last eye is gone
  double wincinestep = 0;   // the ending's card, 0 before it
  double flap = 1;          // hover: 1 rising, -1 sinking
  double xx = 0, yy = 0;    // position at creation
  engine::Color eyecol = 0; // the colour the eyes are drawn in

 private:
  // The hall the head fights in: the inner faces of the first wall met going left, right, up and
  // down from its start (found at room start, once the room's walls stand). The head meets no
  // wall, so nothing on the floor (the stubs) can hold it; these bounds keep it in the room.
  engine::Rect hall_{};

  void jaw_opening();
  void jaw_closing();
  void hover();
  void chase();
  // Keeps the fighting head, and its releases under it, inside its hall (see hall_).
  void stay_in_hall();
  void beaten_flight();
  // The ending's next card (ending.h).
  void win_cinematic();
};

// What the boss's head shares with the story intro's fly-by heads (lighter copies of it).
// The mouth cycle's alarm on a shut jaw: while the fire cloud stands the jaw tries again 120 to 240
// steps later (alarm `mouth_alarm`), else it starts to open; either way the opening to come has
// released nothing yet.
void open_jaw_unless_fire_cloud(engine::Instance& head, int mouth_alarm, double& mouthopen, double& shotthisopen);
// The spin damping of a head: its angular velocity falls by a share of its rotation.
void keep_head_upright(engine::Body* b, double divisor);
// The head's skull (spr_draghead1) where the instance stands, in its look, and its jaw
// (spr_draghead2) at (jaw_x, jaw_y); either is left out where its sprite is missing.
void draw_dragon_head(const engine::Instance& head, double jaw_x, double jaw_y);

// The living eyes of the boss, both clusters together (struck eyes count until they are gone).
int boss_eyes_left(const engine::World& w);

}  // namespace game
