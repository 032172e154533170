#pragma once
// The room router obj_rmtrans, which performs every faded room change, and the room numbers
// (whichroom_table) by which rooms are routed (the router's whichroom) and recorded (lastrm).
// Gates, menus and the death screen start a change by writing `whichroom` and `tend`; there is
// no call. The router opens the difficulty chooser and the upgrade shop, which are other
// subsystems' object types, by their names, so neither needs the other's header.
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

// ---- room numbers -----------------------------------------------------------------------------

// The numbers of whichroom_table. The start-up rooms and the title room are never routed or
// recorded by number; they are numbered only so that every room of the game has one, clear of
// the routed numbers: rm_first 0 (the first room of the room order), rm_logo 1, rm_start 24.
// rm_tut's 17 is only ever recorded (lastrm), never routed. 23 is taken by the second hub's
// final gate, which names no room.
namespace room_no {
inline constexpr int rm_first = 0, rm_logo = 1;
inline constexpr int rm_intro = 2, rm_hub = 3, rm_hub2 = 4, rm_ballpit = 5, rm_skateboard = 6;
inline constexpr int rm_1 = 7, rm_2 = 8, rm_3 = 9, rm_4 = 10, rm_5 = 11, rm_6 = 12, rm_7 = 13,
                     rm_8 = 14;
inline constexpr int rm_FIN = 15, rm_arena = 16, rm_tut = 17;
inline constexpr int rm_2_1 = 18, rm_2_2 = 19, rm_2_3 = 20, rm_2_4 = 21, rm_2_5 = 22;
// The second hub's final gate: a number that no room bears (the gate is never entered).
inline constexpr int hub2_fin = 23;
inline constexpr int rm_start = 24;
}  // namespace room_no

// What the end of a mode-2 fade does with a room's number.
enum class RouteEnd {
  None,                     // never routed by number (a fade ending on it opens the chooser)
  GoResetDifficulty,        // roomdiff = 1, then go to the room (the hubs and the intro)
  Go,                       // go to the room, difficulty unchanged (the two secret rooms)
  DifficultyChooser,        // open obj_diffchooser over the white screen (levels, rm_FIN)
  UpgradeShop,              // open obj_rpgchooser over the white screen (rm_arena)
};

struct WhichroomRow {
  std::string_view room;
  int number;
  RouteEnd route;
  bool records_lastrm;  // leaving the room records its number in lastrm (ctrl_pers)
};

// Every room of the game with its number, in number order.
std::span<const WhichroomRow> whichroom_table();
// The row of a room or of a number; null when there is none.
const WhichroomRow* whichroom_row(std::string_view room);
const WhichroomRow* whichroom_row(int number);

// The number that whichroom and lastrm hold for a room; -1 for a room that is never routed or
// recorded by number (the start-up rooms, rm_start, test rooms).
int room_number(std::string_view room);
// The room that a route to `number` reaches; empty for a number that no routed or recorded room
// bears.
std::string_view room_of_number(int number);
// What the end of a mode-2 fade does with `whichroom`: the table's route for a routed number,
// the difficulty chooser for every other number.
RouteEnd route_for(int whichroom);

// ---- the panels the router opens ---------------------------------------------------------------

// Whether a difficulty chooser (obj_diffchooser) or upgrade shop (obj_rpgchooser) is open; false
// while that type is not in the game.
bool difficulty_chooser_open(const engine::World& world);
bool upgrade_shop_open(const engine::World& world);
// Opens the chooser at (x, y), drawn above the router's veil. False, with one log line, while
// the type is not in the game.
bool open_difficulty_chooser(engine::World& world, double x, double y);
// Makes sure the upgrade shop is open: creates it at (x, y) above the veil unless one exists.
// False, with one log line, while the type is not in the game.
bool open_upgrade_shop(engine::World& world, double x, double y);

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
