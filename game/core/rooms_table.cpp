#include "game/core/rooms_table.h"

#include <string>

#include "game/globals.h"

namespace game {

bool is_first_world_level(std::string_view room) {
  const int n = room_number(room);
  return n >= room_no::rm_1 && n <= room_no::rm_8;
}

bool is_second_world_level(std::string_view room) {
  const int n = room_number(room);
  return n >= room_no::rm_2_1 && n <= room_no::rm_2_5;
}

bool is_timed_room(std::string_view room) {
  return is_first_world_level(room) || is_second_world_level(room) || room == "rm_FIN";
}

double* room_record(Globals& g, std::string_view room) {
  double* const first_world[] = {&g.timerm1, &g.timerm2, &g.timerm3, &g.timerm4,
                                 &g.timerm5, &g.timerm6, &g.timerm7, &g.timerm8};
  double* const second_world[] = {&g.timerm21, &g.timerm22, &g.timerm23, &g.timerm24, &g.timerm25};
  const int n = room_number(room);
  if (is_first_world_level(room)) return first_world[n - room_no::rm_1];
  if (is_second_world_level(room)) return second_world[n - room_no::rm_2_1];
  if (room == "rm_FIN") return &g.timermFIN;
  return nullptr;
}

engine::TypeId type_named(std::string_view name) {
  const engine::TypeInfo* info = engine::Registry::get().find(std::string(name));
  return info ? info->id : engine::kNoType;
}

}  // namespace game
