#pragma once
// The rooms by name: their numbers (whichroom_table, by which the router routes rooms and lastrm
// records them), which family they belong to, and where a room's best very time lives among the
// globals. Every reader uses this one table.
#include <span>
#include <string_view>

#include "engine/core/registry.h"

namespace engine {
class World;
}

namespace game {

struct Globals;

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

// ---- families and records ------------------------------------------------------------------

// rm_1 .. rm_8 (first world), rm_2_1 .. rm_2_5 (second world).
bool is_first_world_level(std::string_view room);
bool is_second_world_level(std::string_view room);
// The rooms whose level timer runs on very: both worlds' levels and rm_FIN.
bool is_timed_room(std::string_view room);
// The global that holds the room's best very time (timerm1 ... timermFIN); null for untimed rooms.
double* room_record(Globals& g, std::string_view room);

// An object type by its game name, for types that later work fills in (gates, the shield, the
// liquid of rm_6): kNoType while no such type is registered.
engine::TypeId type_named(std::string_view name);

}  // namespace game
