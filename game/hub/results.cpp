#include "game/hub/results.h"

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/core/control.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

namespace {

constexpr double kOkay = 1, kVery = 2;

// What a room's win records: its save keys (the globals behind them come from the save's table),
// its achievement on very and its best-time board.
struct ResultRow {
  std::string_view room;
  std::string_view win_key;
  std::string_view time_key;          // empty: no best time
  std::string_view very_achievement;  // empty: none
};

constexpr std::array<ResultRow, 15> kResultRows = {{
    {"rm_tut", "iniwonrmtut", "", ""},
    {"rm_1", "iniwonrm1", "initimerm1", "ach_lvl1_very"},
    {"rm_2", "iniwonrm2", "initimerm2", "ach_lvl2_very"},
    {"rm_3", "iniwonrm3", "initimerm3", "ach_lvl3_very"},
    {"rm_4", "iniwonrm4", "initimerm4", "ach_lvl4_very"},
    {"rm_5", "iniwonrm5", "initimerm5", "ach_lvl5_very"},
    {"rm_6", "iniwonrm6", "initimerm6", "ach_lvl6_very"},
    {"rm_7", "iniwonrm7", "initimerm7", "ach_lvl7_very"},
    {"rm_8", "iniwonrm8", "initimerm8", "ach_lvl8_very"},
    {"rm_2_1", "iniwonrm21", "initimerm21", "ach_lvl21_very"},
    {"rm_2_2", "iniwonrm22", "initimerm22", "ach_lvl22_very"},
    {"rm_2_3", "iniwonrm23", "initimerm23", "ach_lvl23_very"},
    {"rm_2_4", "iniwonrm24", "initimerm24", "ach_lvl24_very"},
    {"rm_2_5", "iniwonrm25", "initimerm25", "ach_lvl25_very"},
    {"rm_FIN", "iniwonrmfin", "initimermfin", "ach_lvlfin_very"},
}};

// Rooms where a full-health okay exit is no feat: nothing there hurts, or the room has its own.
constexpr std::array<std::string_view, 7> kNoFullHealthRooms = {
    "rm_hub", "rm_hub2", "rm_intro", "rm_FIN", "rm_arena", "rm_ballpit", "rm_skateboard"};

const ResultRow* result_row(std::string_view room) {
  for (const ResultRow& row : kResultRows)
    if (row.room == room) return &row;
  return nullptr;
}

double& saved_global(std::string_view key) { return G().*(find_save_key(key)->real); }

// A win is never lowered: a very win stays 2 after a later okay one.
void raise_win(engine::World& world, std::string_view key) {
  double& won = saved_global(key);
  if (won < G().roomdiff) {
    won = G().roomdiff;
    save_write_global(world.platform(), key);
  }
}

// The first very time, or a faster one, becomes the record and goes to the room's board.
void record_very_time(engine::World& world, std::string_view room, const ResultRow& row) {
  control* ctl = world.first<control>();
  double t = 0;
  if (ctl != nullptr) {
    ctl->room_timer_stopped = 1;
    t = ctl->room_timer;
  }
  double& record = saved_global(row.time_key);
  if (t > 0 && (record == 0 || t < record)) {
    record = t;
    save_write_global(world.platform(), row.time_key);
    scr_post_score(world, time_board_of_room(room)->steam, t);
  } else {
    engine::log_line("time doesn't meet criteria.");
  }
}

}  // namespace

int exit_gate_target(std::string_view room) {
  return is_second_world_level(room) || room == "rm_skateboard" ? room_no::rm_hub2 : room_no::rm_hub;
}

void record_room_result(engine::World& world) { record_room_result(world, world.room_name()); }

void record_room_result(engine::World& world, std::string_view room) {
  const Globals& g = G();
  bool full_health_counts = true;
  for (std::string_view r : kNoFullHealthRooms) full_health_counts = full_health_counts && r != room;
  if (full_health_counts && g.roomdiff == kOkay && g.hp == kFullOkayHealth)
    scr_post_achievement(world, "ach_shoulda");

  const ResultRow* row = result_row(room);
  if (row == nullptr) return;
  raise_win(world, row->win_key);
  if (row->room == "rm_FIN") {
    if (g.roomdiff == kOkay) scr_post_achievement(world, "ach_lvlfin_okay");
    if (g.roomdiff != kVery) return;
    scr_post_achievement(world, "ach_lvlfin_very");
    scr_post_achievement(world, "ach_lvlfin_okay");
  } else {
    if (row->time_key.empty() || g.roomdiff != kVery) return;
    scr_post_achievement(world, row->very_achievement);
  }
  record_very_time(world, room, *row);
}

}  // namespace game
