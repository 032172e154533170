#pragma once
// The rooms by name: which family they belong to, and where a room's best very time lives among
// the globals. Their numbers (room_no, room_number, room_of_number) are the router's
// whichroom_table, which this header brings along, so every reader uses the one table.
#include <string_view>

#include "engine/core/registry.h"
#include "game/frontend/router.h"

namespace engine {
class World;
}

namespace game {

struct Globals;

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
