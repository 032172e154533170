#include "game/core/rooms_table.h"

#include <array>
#include <string>
#include <utility>

#include "game/globals.h"

namespace game {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 21> kRoomNumbers{{
    {"rm_intro", room_no::rm_intro},     {"rm_hub", room_no::rm_hub},
    {"rm_hub2", room_no::rm_hub2},       {"rm_ballpit", room_no::rm_ballpit},
    {"rm_skateboard", room_no::rm_skateboard},
    {"rm_1", 7},  {"rm_2", 8},  {"rm_3", 9},  {"rm_4", 10},
    {"rm_5", 11}, {"rm_6", 12}, {"rm_7", 13}, {"rm_8", 14},
    {"rm_FIN", room_no::rm_FIN},         {"rm_arena", room_no::rm_arena},
    {"rm_tut", room_no::rm_tut},
    {"rm_2_1", 18}, {"rm_2_2", 19}, {"rm_2_3", 20}, {"rm_2_4", 21}, {"rm_2_5", 22},
}};

}  // namespace

int room_number(std::string_view room) {
  for (const auto& [name, number] : kRoomNumbers)
    if (name == room) return number;
  return -1;
}

std::string_view room_of_number(int number) {
  if (number < 0) return {};
  for (const auto& [name, n] : kRoomNumbers)
    if (n == number) return name;
  return {};
}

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
