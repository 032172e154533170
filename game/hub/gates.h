#pragma once
// The hub gates. gate_zone is what every gate shares: the zone in which the hero must dwell
// before a jump may enter (an open gate brakes him there once the controls let go of him), the
// marker placed on each visit, the sparkles of a ready gate, the burst when the hero's body
// touches it, and the entry (the router's target, lastrm and the entry flash). On top of it: the thirteen level gates (level_gate), the intro, second-hub,
// final, arena and secret gates, and the two markers obj_gatearrow and obj_gatenox. The extras
// gate builds on it in extras.h.
#include <array>
#include <optional>
#include <string>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"

namespace game {

struct Globals;
class PLAYER;

// A box around a gate's physics position: half its width, and how far it runs above and below,
// pixels. The door stands on the floor 16 px below the gate's origin, so a hero resting in front
// of it has its centre on the origin.
struct GateBox {
  double half_width = 48, above = 128, below = 16;
  engine::Rect around(double x, double y) const {
    return {x - half_width, y - above, x + half_width, y + below};
  }
};

// What one gate type is: its label, where it leads, how long the hero must dwell and its boxes.
struct GateRules {
  const char* label = "";
  int room = -1;    // the router's whichroom on entry; -1: the gate is never entered
  int lastrm = -1;  // lastrm on entry (the hub places the hero by it on return)
  double dwell_steps = 8;
  GateBox zone{}, enter{};
  bool final_gate = false;  // the wide "sin" gates: wide sparkles and a wide marker
};

class gate_zone : public engine::Instance {
 public:
  enum Alarm {
    kDwell = 0,  // the dwell is over: the gate may be entered this visit
  };
  enum UserEvent {
    kGateEnter = 0,  // gate_enter: the hero's jump offers itself to every gate
  };
  static constexpr int kBurstParticles = 40;
  // Particles for sparkles and markers are made just below the origin, pixels.
  static constexpr double kSparkleBelowPx = 5, kMarkerBelowPx = 8;
  // Doors stand behind the hero and the walls.
  static constexpr int kDepth = 10;

  gate_zone() { depth = kDepth; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_user_event(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // The touch burst: the engine calls it every step the hero's body touches the gate.
  void hero_touch(PLAYER& hero);

  // The gate type's constants. A bare gate_zone leads nowhere.
  virtual const GateRules& rules() const;
  // Whether the gate may be entered, read fresh every step from the progress sums.
  virtual bool open() const { return true; }
  engine::Rect zone() const { return rules().zone.around(gate_x(), gate_y()); }
  engine::Rect enter_box() const { return rules().enter.around(gate_x(), gate_y()); }
  // The gate's physics position (its origin when it has no body).
  double gate_x() const;
  double gate_y() const;
  // Whether the hero's physics position lies in `box`; false without a hero.
  bool hero_in(const engine::Rect& box) const;
  // Where labels are drawn: the gate's x leaning toward the hero by a fiftieth of their distance.
  double leaning_x() const;

  double cangate = 0;      // 1 once the dwell of this visit is over
  double cangatetime = 0;  // 1 once the dwell of this visit has started
  double indy = 0;         // 1 once this visit's marker is placed

 protected:
  // Whether this step's touch makes a burst, and of how many particles.
  virtual bool bursts() const { return open(); }
  virtual int burst_count() const { return kBurstParticles; }
  // Every step, after the zone rules: whether the hero was in the zone (the scoreboard hints).
  virtual void zone_step(bool inside) { (void)inside; }
  // What an entry does after setting the target and lastrm, before the flash.
  virtual void on_entered() {}
  // Draws a label with the gate's font, centred on x.
  void draw_label(const std::string& text, double lx, double ly, engine::Color color, double alpha,
                  double scale = 1) const;
  // The best time over a gate, in yellow, when the record (ms) is above 0.
  void draw_record(double record_ms, double lx, double ly) const;

 private:
  void place_marker();
  // Brakes a hero in the zone whom the controls do not push, so that he comes to rest here.
  void hold_hero();
};

// The text of a best time (ms) over its gate: seconds rounded to two decimals, shown without
// decimals when they are whole.
std::string record_text(double record_ms);

// ---- the level gates ----------------------------------------------------------------------------

// One row of the level-gate table: the object, its hub, label, room number, and the globals of
// its win mark and its best time.
struct LevelGate {
  const char* object;
  const char* hub;
  const char* label;
  int room;
  double Globals::*win;
  double Globals::*record;
};
const std::array<LevelGate, 13>& level_gate_table();

// The behaviour of all thirteen level gates; each object below is one row of the table.
class level_gate : public gate_zone {
 public:
  static constexpr double kWinMarkAbovePx = 180;

  level_gate() = default;  // a bare level gate leads nowhere
  void on_create() override;
  void on_draw() override;
  const GateRules& rules() const override { return rules_; }
  // The row this gate is; null for a bare level gate.
  const LevelGate* row() const { return row_; }

 protected:
  explicit level_gate(int row);

 private:
  const LevelGate* row_ = nullptr;
  GateRules rules_;
};

#define YORVA_LEVEL_GATE(T, ROW)                   \
  class T : public level_gate {                    \
   public:                                         \
    T() : level_gate(ROW) {}                       \
  }
YORVA_LEVEL_GATE(obj_hubgate2, 0);
YORVA_LEVEL_GATE(obj_hubgate3, 1);
YORVA_LEVEL_GATE(obj_hubgate4, 2);
YORVA_LEVEL_GATE(obj_hubgate5, 3);
YORVA_LEVEL_GATE(obj_hubgate6, 4);
YORVA_LEVEL_GATE(obj_hubgate7, 5);
YORVA_LEVEL_GATE(obj_hubgate8, 6);
YORVA_LEVEL_GATE(obj_hubgate9, 7);
YORVA_LEVEL_GATE(obj_hubgate21, 8);
YORVA_LEVEL_GATE(obj_hubgate22, 9);
YORVA_LEVEL_GATE(obj_hubgate23, 10);
YORVA_LEVEL_GATE(obj_hubgate24, 11);
YORVA_LEVEL_GATE(obj_hubgate25, 12);
#undef YORVA_LEVEL_GATE

// ---- the other gates out of a hub -----------------------------------------------------------------

// "intro": back to the story intro; a long dwell, so that arriving from the intro does not
// send the hero straight back.
class obj_hubgate1 : public gate_zone {
 public:
  const GateRules& rules() const override;
  void on_draw() override;

 protected:
  int burst_count() const override;
};

// "moar": to the second hub. It sets lastrm to the first hub's number, which places the hero at
// the second hub's way back.
class obj_hub2gate : public gate_zone {
 public:
  const GateRules& rules() const override;
  void on_draw() override;
};

// "sin" of the first hub: the final room, once every first-world level is won on very. Its
// picture is the scoreboard's; it raises the scoreboard's final hint while locked.
class obj_hubgateFIN : public gate_zone {
 public:
  static constexpr double kWinMarkAbovePx = 530;

  void on_create() override;
  void on_draw() override;
  const GateRules& rules() const override;
  bool open() const override;

 protected:
  void zone_step(bool inside) override;
};

// "sin" of the second hub: shows open with every first-world level won on very, but leads
// nowhere.
class obj_hubgate2FIN : public gate_zone {
 public:
  void on_create() override;
  void on_draw() override;
  const GateRules& rules() const override;
  bool open() const override;
};

// "arena": the upgrade shop and the arena, once every first-world level is won; its ring fills
// with the wins. It raises the scoreboard's arena hint while locked.
class obj_hubgate_ar : public gate_zone {
 public:
  void on_create() override;
  void on_draw() override;
  const GateRules& rules() const override;
  bool open() const override;

 protected:
  void zone_step(bool inside) override;
};

// The two secret gates, drawn in the background's blue so that they are barely seen: "lol" to
// the ball pit, "sk8" to the skateboard room. Each entry posts the gate's achievement.
class secret_gate : public gate_zone {
 public:
  void on_draw() override;

 protected:
  bool bursts() const override;
  void on_entered() override;
  virtual const char* achievement() const { return ""; }
};

class obj_hubgate_lol : public secret_gate {
 public:
  const GateRules& rules() const override;

 protected:
  const char* achievement() const override { return "ach_secret_1"; }
};

class obj_hubgate_lol2 : public secret_gate {
 public:
  const GateRules& rules() const override;

 protected:
  const char* achievement() const override { return "ach_secret_2"; }
};

// The extras gate, which changes what the hero wears, is in extras.h.

// ---- the markers --------------------------------------------------------------------------------

// The marker a gate puts at its foot on each visit: an arrow while open (obj_gatearrow), a cross
// while locked (obj_gatenox). It fades in while the hero is near and out once he leaves.
class gate_marker : public engine::Instance {
 public:
  static constexpr double kScale = 2.5, kAnimSpeed = 0.5, kStartAlpha = 0.001;
  static constexpr double kFadeInPerStep = 0.125, kFadeOutPerStep = 0.025;
  // The box around the marker in which the hero keeps it lit, pixels; the final gates' is wide.
  static constexpr double kHalfWidthPx = 48, kHalfWidthFinalPx = 160;
  static constexpr double kAbovePx = 128, kBelowPx = 16;
  // In front of the floor it stands on.
  static constexpr int kDepth = -5;

  gate_marker() { depth = kDepth; }
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double fin_x = 0;  // 1 for the wide marker of a final gate

 protected:
  virtual const char* sprite_name() const { return "spr_gatearrow"; }
};

class obj_gatearrow : public gate_marker {
 protected:
  const char* sprite_name() const override { return "spr_gatearrow"; }
};

class obj_gatenox : public gate_marker {
 protected:
  const char* sprite_name() const override { return "spr_gatenox"; }
};

}  // namespace game
