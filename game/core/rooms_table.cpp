/*
 * Answers questions about rooms by scanning one constant table that gives each room its number,
 * its route and whether leaving it is recorded. The two row lookups find a row; room_number and
 * room_of_number then hide rows that are neither routed nor recorded. The family tests compare
 * those numbers, so each world's levels must be numbered without gaps, and room_record turns the
 * same numbers into array positions.
 */
#include "game/core/rooms_table.h"

#include <array>
#include <string>

#include "game/globals.h"

namespace game {

namespace {

using R = RouteEnd;

// A row's index is not its number: 23 has no row, so rm_start, number 24, sits at index 23. Rows
// and names have static storage, so the pointers and views handed out stay valid for the whole
// run.
constexpr std::array<WhichroomRow, 24> kWhichroom{{
    {"rm_first", room_no::rm_first, R::None, false},
    {"rm_logo", room_no::rm_logo, R::None, false},
    {"rm_intro", room_no::rm_intro, R::GoResetDifficulty, true},
    {"rm_hub", room_no::rm_hub, R::GoResetDifficulty, false},
    {"rm_hub2", room_no::rm_hub2, R::GoResetDifficulty, true},
    {"rm_ballpit", room_no::rm_ballpit, R::Go, false},
    {"rm_skateboard", room_no::rm_skateboard, R::Go, false},
    {"rm_1", room_no::rm_1, R::DifficultyChooser, true},
    {"rm_2", room_no::rm_2, R::DifficultyChooser, true},
    {"rm_3", room_no::rm_3, R::DifficultyChooser, true},
    {"rm_4", room_no::rm_4, R::DifficultyChooser, true},
    {"rm_5", room_no::rm_5, R::DifficultyChooser, true},
    {"rm_6", room_no::rm_6, R::DifficultyChooser, true},
    {"rm_7", room_no::rm_7, R::DifficultyChooser, true},
    {"rm_8", room_no::rm_8, R::DifficultyChooser, true},
    {"rm_FIN", room_no::rm_FIN, R::DifficultyChooser, true},
    {"rm_arena", room_no::rm_arena, R::UpgradeShop, true},
    {"rm_tut", room_no::rm_tut, R::None, true},
    {"rm_2_1", room_no::rm_2_1, R::DifficultyChooser, true},
    {"rm_2_2", room_no::rm_2_2, R::DifficultyChooser, true},
    {"rm_2_3", room_no::rm_2_3, R::DifficultyChooser, true},
    {"rm_2_4", room_no::rm_2_4, R::DifficultyChooser, true},
    {"rm_2_5", room_no::rm_2_5, R::DifficultyChooser, true},
    {"rm_start", room_no::rm_start, R::None, false},
}};

// Routed or recorded: the numbers that whichroom and lastrm can hold.
bool bears_number(const WhichroomRow& row) { return row.route != R::None || row.records_lastrm; }

}  // namespace

std::span<const WhichroomRow> whichroom_table() { return kWhichroom; }

const WhichroomRow* whichroom_row(std::string_view room) {
  for (const WhichroomRow& row : kWhichroom)
    if (row.room == room) return &row;
  return nullptr;
}

const WhichroomRow* whichroom_row(int number) {
  for (const WhichroomRow& row : kWhichroom)
    if (row.number == number) return &row;
  return nullptr;
}

// rm_tut has no route but is recorded, so it gives 17; rm_logo has a row but is neither, so it
// gives -1, just like an unknown name.
int room_number(std::string_view room) {
  const WhichroomRow* row = whichroom_row(room);
  return row && bears_number(*row) ? row->number : -1;
}

std::string_view room_of_number(int number) {
  const WhichroomRow* row = whichroom_row(number);
  return row && bears_number(*row) ? row->room : std::string_view{};
}

// R::None never leaves this function: 17 has a row without a route and 23 has no row, and both
// give the chooser.
RouteEnd route_for(int whichroom) {
  const WhichroomRow* row = whichroom_row(whichroom);
  return row && row->route != R::None ? row->route : R::DifficultyChooser;
}

bool is_first_world_level(std::string_view room) {
  const int n = room_number(room);
  // The -1 of an unnumbered room lies below the range, so it needs no test of its own.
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
  // The order must follow the room numbers: rm_2_3 is 20, and 20 - 18 picks index 2, timerm23. The
  // entries are addresses inside g, so a caller can write the record through the result.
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
