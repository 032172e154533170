#pragma once
// The extras the hero wears: a hat, a crown, a hair piece and shades. Progress unlocks them (the
// final room for the hat and crown, the second world on very for the hair and the shades); the
// extras gate obj_hubgate_extra steps through the outfits, one step per entry, without leaving
// the room; the hat rack obj_hatrack shows what is unlocked and not worn. What is worn lives in
// the globals extra_1 .. extra_4 and is saved with the rest at each room end.
#include "engine/core/instance.h"
#include "game/hub/gates.h"

namespace game {

struct Globals;

// What progress has unlocked, worked out from the win globals each time it is needed: nothing
// stores it.
struct ExtrasUnlocked {
  bool hat = false, crown = false, hair = false, shades = false;
  bool any() const { return hat || crown || hair || shades; }
};
ExtrasUnlocked extras_unlocked(const Globals& g);

// What one entry of the extras gate changed.
enum class ExtrasSound { None, On, Off };
// One step of the outfit cycle on the globals; returns the toggle sound it earns. Head items
// (hat, crown, hair) stay exclusive; the shades go on every second entry once unlocked.
ExtrasSound hat_cycle(Globals& g);

// The extras gate: a hub gate that leads nowhere. Its entry steps the outfit (hat_cycle), chimes
// a ring at the hero while open, and sets no router target, lastrm or flash.
class obj_hubgate_extra : public gate_zone {
 public:
  static constexpr double kLockedAlpha = 0.5;

  void on_create() override;
  void on_user_event(int n) override;
  const GateRules& rules() const override;
  bool open() const override;

 protected:
  void zone_step(bool inside) override;
};

// The hat rack beside the extras gate. On creation it repairs a save that wears more than one
// head item; every frame it hangs up what is unlocked and not being worn.
class obj_hatrack : public engine::Instance {
 public:
  // Frames of spr_hatrack3.
  enum Frame { kBare = 0, kHat = 1, kCrown = 2, kHatAndCrown = 3 };
  static constexpr double kStandAlpha = 0.6, kItemScale = 1.5;
  // Where the hair and the shades hang, from the rack's origin, pixels; their turn, degrees
  // counter-clockwise.
  static constexpr double kHairDx = 38, kHairDy = -154, kHairAngle = -30;
  static constexpr double kShadesDy = -120, kShadesAngle = 10;
  // Behind the gates' markers and the hero.
  static constexpr int kDepth = 12;

  obj_hatrack() { depth = kDepth; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double hair_alpha = 0;  // 1 while the hair is unlocked and not worn
};

}  // namespace game
