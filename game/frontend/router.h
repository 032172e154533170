#pragma once
// The room router obj_rmtrans, which performs every faded room change by the room numbers of
// game/core/rooms_table.h (the router's whichroom; lastrm records them too).
// Gates, menus and the death screen start a change by writing `whichroom` and `tend`; there is
// no call. The router opens the difficulty chooser and the upgrade shop, which are other
// subsystems' object types, by their names, so neither needs the other's header.
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/instance.h"
#include "game/core/rooms_table.h"

namespace engine {
class World;
}

namespace game {

// ---- the panels the router opens ---------------------------------------------------------------

// Whether a difficulty chooser (obj_diffchooser) or upgrade shop (obj_rpgchooser) is open.
bool difficulty_chooser_open(const engine::World& world);
bool upgrade_shop_open(const engine::World& world);
// Opens the chooser at (x, y), drawn above the router's veil.
bool open_difficulty_chooser(engine::World& world, double x, double y);
// Makes sure the upgrade shop is open: creates it at (x, y) above the veil unless one exists.
// False, with one log line, in a build without the arena's shop.
bool open_upgrade_shop(engine::World& world, double x, double y);
// Creates the upgrade shop at (x, y) at its own depth, for a panel that stands on a white of its
// own. The shop belongs to the arena, above the frontend, so it is reached by its name. Null in a
// build without the arena's shop.
engine::Instance* create_upgrade_shop(engine::World& world, double x, double y);

// ---- the router ---------------------------------------------------------------------------------

// The room router and its white veil (image_alpha is the veil's opacity); outlives its room.
class obj_rmtrans : public engine::Instance {
 public:
  // Modes of `tend`, which gates, menus and the death screen write to start a fade. Numbers like
  // the field itself, so writers and readers compare without casts.
  static constexpr double kIdle = 0, kRestart = 1, kGo = 2, kArenaShop = 3;
  // Veil steps per step: a retry and the room-start fade take 40 steps, a routed change 67.
  static constexpr double kFadeOutStep = 0.025, kRestartFadeStep = 0.025, kGoFadeStep = 0.015;
  // Above every HUD and menu; the panels it opens are put above it.
  static constexpr int kVeilDepth = -100000;

  obj_rmtrans();
  void on_room_start() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double tend = kIdle;
  double whichroom = 0;  // target room number (whichroom_table)
  double tstart = 0;     // 1 while the room-start fade-out runs

  // How the router opens its panels; tests replace them to watch the router without the panels.
  std::function<bool(engine::World&, double x, double y)> open_chooser = open_difficulty_chooser;
  std::function<bool(engine::World&, double x, double y)> open_shop = open_upgrade_shop;

 private:
  bool in_mode(double mode) const { return tend == mode; }
  // Back to idle with a clear veil: the room stays as it is.
  void settle_idle();
  // At full white: the restart, the room change or the panel of the current mode.
  void act_on_white();
  // Set from asking for a room change until the new room starts; still set a step later, the
  // change did not happen (a room file that cannot be entered).
  bool leaving_ = false;
};

}  // namespace game
