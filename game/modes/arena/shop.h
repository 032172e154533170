#pragma once
// obj_rpgchooser: the upgrade shop, the full-screen panel between the hub and the arena. The
// router opens it over its white veil at the end of the arena gate's fade and when the death
// screen's shop is chosen. The arena record maxarena is its budget: points are never used up,
// and what is bought stays bought (saved with the other upgrades) until it is sold back. Three
// stats (balls, health, shield) are bought in steps whose price rises by one with every step
// owned, whichever stat it went to; the ball upgrade and the blink cost 50 each and toggle.
#include "engine/audio/audio.h"
#include "engine/core/instance.h"
#include "game/frontend/diffchooser.h"

namespace game {

struct Globals;

// The shop's zones, tested in this order on a press; the first that holds the pointer acts
// alone (the hub zone's corner over the shield's sale sells nothing).
enum class ShopZone {
  kNone,
  kHub,
  kBallsUp,
  kBallsDown,
  kHealthUp,
  kHealthDown,
  kShieldUp,
  kShieldDown,
  kBallUpgrade,
  kBlink,
  kPlay,
  kStoreBoard,  // phones only
};
// fx, fy: the pointer as fractions of the screen's width and height (bounds strict).
ShopZone shop_zone(double fx, double fy, bool phone);

// The sums of the shop, on the globals.
// Points left: the record less the price of every stat step and upgrade owned.
double shop_balance(const Globals& g);
// What a press on a zone does to the upgrades; true when it bought or sold, false when refused
// (nothing changes). Zones that leave the shop change nothing here.
enum class ShopDeal { kBought, kSold, kRefused, kNone };
ShopDeal shop_deal(Globals& g, ShopZone zone);

class obj_rpgchooser : public engine::Instance {
 public:
  static constexpr double kEmitterStartGain = 0.5, kEmitterGain = 0.3;
  static constexpr double kUpgradePrice = 50;

  void on_create() override;
  void on_step() override;
  void on_draw_overlay() override;
  void on_destroy() override;
  void on_room_end() override;
  void dump_fields(nlohmann::json& out) const override;

  chooser_panel panel;
  engine::EmitterId rpg_emitter = 0;

 private:
  void act_on_press(double raw_x, double raw_y);
  void play(const char* sound);
  void free_emitter();
};

}  // namespace game
