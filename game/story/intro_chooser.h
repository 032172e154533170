#pragma once
// Two pieces of the story intro's travel lesson: on phones and tablets, the chooser of the touch
// control scheme (ctrlconfig), saved at once; and the teleport pair, two gates that move the hero
// (and his swarm) from one to the other when he jumps in one, as the hub's gates move him to rooms.
#include <optional>

#include "engine/core/instance.h"

namespace game {

class PLAYER;

class obj_introcontrolchooser : public engine::Instance {
 public:
  enum Alarm { kFlip = 0 };
  static constexpr double kFlipSteps = 60;
  // The zones: thirds of the screen's width, in its bottom 40 %.
  static constexpr double kLeftThird = 0.33, kRightThird = 0.66, kZoneTop = 0.6;

  void on_create() override;
  void on_alarm(int n) override;
  void on_pointer_events() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double anypressed = 0;
  double subimg = 0;
  double fdr = 1;
};

// The scheme of the zone under a raw pointer point, or 0 outside every zone.
int chooser_zone(double raw_x, double raw_y, double sw, double sh);

// The teleport gates; the same but for their partner and the step the entry gate sets.
class intro_teleport : public engine::Instance {
 public:
  enum Alarm { kDwell = 0 };
  enum UserEvent { kGateEnter = 0 };
  static constexpr double kDwellSteps = 8;
  static constexpr double kHalfWidthPx = 48, kAbovePx = 128, kBelowPx = 16;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_user_event(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);

  double cangate = 0;
  double cangatetime = 0;
  double indy = 0;

  double gate_x() const;
  double gate_y() const;
  bool hero_in_zone() const;

 protected:
  virtual intro_teleport* partner() const { return nullptr; }
  virtual void on_used() {}
};

// The entry gate: using it also moves the intro to step 12.
class obj_introENT : public intro_teleport {
 protected:
  intro_teleport* partner() const override;
  void on_used() override;
};

class obj_introOUT : public intro_teleport {
 protected:
  intro_teleport* partner() const override;
};

}  // namespace game
