#pragma once
// The rooms by name: their numbers (the router's whichroom table, also lastrm's values), which
// family they belong to, and where a room's best very time lives among the globals. One place,
// so the hero's hub arrival, control's set-up and the router read the same numbers.
#include <string_view>

#include "engine/core/registry.h"

namespace engine {
class World;
}

namespace game {

struct Globals;

// Room numbers of the whichroom table. 0, 1 and 17 stay outside it; rm_tut records 17 as lastrm.
namespace room_no {
inline constexpr int rm_intro = 2, rm_hub = 3, rm_hub2 = 4, rm_ballpit = 5, rm_skateboard = 6;
inline constexpr int rm_1 = 7;  // .. rm_8 = 14
inline constexpr int rm_8 = 14;
inline constexpr int rm_FIN = 15, rm_arena = 16, rm_tut = 17;
inline constexpr int rm_2_1 = 18;  // .. rm_2_5 = 22
inline constexpr int rm_2_5 = 22;
// The second hub's final gate: a number that no room bears (the gate is never entered).
inline constexpr int hub2_fin = 23;
}  // namespace room_no

// The room's number, or -1 for a room outside the table (start-up rooms, rm_start).
int room_number(std::string_view room);
// The room that bears a number; empty for a number that none bears.
std::string_view room_of_number(int number);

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
