// The tables of the hero and control, by room: walked row by row.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"

namespace {

// Calls the table functions directly, with room names and a plain Globals, so no world or room is
// started. Each test holds its rows as inputs beside expected results and walks them in a loop.
// The room or number is streamed into the checks, so a failure names its row, and the non-fatal
// checks let later rows still run. The rows also pin down the fallbacks for rooms or numbers
// without an entry of their own.
struct StartCase {
  std::string room;
  double roomdiff, rpg_hpamt, rpg_ballamt;
  double hp, balls;
};

TEST(HeroStartTable, HealthAndBallsByDifficultyAndRoom) {
  // Difficulty 1 gives 70 health and difficulty 2 gives 10, except in rm_arena, which ignores it:
  // there rpg_hpamt counts ten each, so 3 gives 30, and rpg_ballamt is the number of balls. The
  // rm_ballpit rows set 4 and 9 to show that both amounts are ignored there, leaving one ball.
  const std::vector<StartCase> cases = {
      {"rm_playground", 1, 1, 1, 70, 24}, {"rm_playground", 2, 1, 1, 10, 15},
      {"rm_1", 1, 1, 1, 70, 24},          {"rm_2_5", 2, 1, 1, 10, 15},
      {"rm_arena", 1, 3, 5, 30, 5},       {"rm_arena", 2, 3, 5, 30, 5},
      {"rm_arena", 1, 1, 1, 10, 1},       {"rm_ballpit", 1, 4, 9, 70, 1},
      {"rm_ballpit", 2, 4, 9, 10, 1},     {"rm_skateboard", 1, 1, 1, 70, 1},
      {"rm_skateboard", 2, 1, 1, 10, 1},
  };
  for (const StartCase& c : cases) {
    // Fresh for each row, so no amount carries over from the row before.
    game::Globals g;
    g.roomdiff = c.roomdiff;
    g.rpg_hpamt = c.rpg_hpamt;
    g.rpg_ballamt = c.rpg_ballamt;
    const game::HeroStart s = game::hero_start_for(c.room, g);
    EXPECT_EQ(s.hp, c.hp) << c.room << " roomdiff " << c.roomdiff;
    EXPECT_EQ(s.balls, c.balls) << c.room << " roomdiff " << c.roomdiff;
  }
}

struct SpawnCase {
  std::string hub;
  int lastrm;
  const char* gate;  // null: the hero stays where the room put it
  bool push_right;
};

TEST(HubSpawnTable, GateByRoomComingBackFrom) {
  // The hub and the number decide together: 18 gives obj_hubgate21 in rm_hub2 but the fallback in
  // rm_hub. That fallback is obj_hubgate1 with the push, as for 0, 6 and 17, whereas rm_hub2 falls
  // back to no gate at all.
  const std::vector<SpawnCase> cases = {
      {"rm_hub", 2, "obj_hubgate1", true},      {"rm_hub", 7, "obj_hubgate2", false},
      {"rm_hub", 8, "obj_hubgate3", false},     {"rm_hub", 9, "obj_hubgate4", false},
      {"rm_hub", 10, "obj_hubgate5", false},    {"rm_hub", 11, "obj_hubgate6", false},
      {"rm_hub", 12, "obj_hubgate7", false},    {"rm_hub", 13, "obj_hubgate8", false},
      {"rm_hub", 14, "obj_hubgate9", false},    {"rm_hub", 15, "obj_hubgateFIN", false},
      {"rm_hub", 16, "obj_hubgate_ar", false},  {"rm_hub", 5, "obj_hubgate_lol", false},
      {"rm_hub", 4, "obj_hub2gate", false},     {"rm_hub", 0, "obj_hubgate1", true},
      {"rm_hub", 6, "obj_hubgate1", true},      {"rm_hub", 17, "obj_hubgate1", true},
      {"rm_hub", 18, "obj_hubgate1", true},     {"rm_hub2", 18, "obj_hubgate21", false},
      {"rm_hub2", 19, "obj_hubgate22", false},  {"rm_hub2", 20, "obj_hubgate23", false},
      {"rm_hub2", 21, "obj_hubgate24", false},  {"rm_hub2", 22, "obj_hubgate25", false},
      {"rm_hub2", 23, "obj_hubgate2FIN", false}, {"rm_hub2", 3, "obj_hubgate0", false},
      {"rm_hub2", 7, nullptr, false},           {"rm_hub2", 0, nullptr, false},
      {"rm_playground", 9, nullptr, false},
  };
  for (const SpawnCase& c : cases) {
    const game::HubSpawn s = game::hub_spawn_table(c.hub, c.lastrm);
    if (c.gate) {
      // Fatal, unlike the other checks: a missing gate ends the walk here. The names are then
      // compared by their text, not by pointer.
      ASSERT_NE(s.gate, nullptr) << c.hub << " from " << c.lastrm;
      EXPECT_STREQ(s.gate, c.gate) << c.hub << " from " << c.lastrm;
    } else {
      EXPECT_EQ(s.gate, nullptr) << c.hub << " from " << c.lastrm;
    }
    // Checked for rows without a gate too, where no push may be asked for.
    EXPECT_EQ(s.push_right, c.push_right) << c.hub << " from " << c.lastrm;
  }
}

struct LookCase {
  std::string room;
  std::string music;
  double dispmode;  // 0 = unchanged
};

TEST(RoomLookTable, MusicAndLookForEveryRoomFamily) {
  // In the numbered rooms the last number picks the track, so rm_2_5 is odd and rm_2 is even. A
  // dispmode of 0 is how a room leaves the player's current look alone, as rm_hub2 does while
  // rm_hub sets 1.
  const std::vector<LookCase> cases = {
      {"rm_hub", "snd_mus_hub", 1},    {"rm_intro", "snd_mus_hub", 2},
      {"rm_tut", "snd_mus_tut", 0},    {"rm_ballpit", "snd_mus_tut", 0},
      {"rm_FIN", "snd_mus_boss", 2},   {"rm_1", "snd_mus_odd", 0},
      {"rm_3", "snd_mus_odd", 0},      {"rm_5", "snd_mus_odd", 0},
      {"rm_7", "snd_mus_odd", 0},      {"rm_arena", "snd_mus_odd", 0},
      {"rm_2_1", "snd_mus_odd", 0},    {"rm_2_3", "snd_mus_odd", 0},
      {"rm_2_5", "snd_mus_odd", 0},    {"rm_2", "snd_mus_even", 0},
      {"rm_4", "snd_mus_even", 0},     {"rm_6", "snd_mus_even", 0},
      {"rm_8", "snd_mus_even", 0},     {"rm_2_2", "snd_mus_even", 0},
      {"rm_2_4", "snd_mus_even", 0},   {"rm_hub2", "snd_mus_hub", 0},
      {"rm_skateboard", "snd_mus_hub", 0}, {"rm_playground", "snd_mus_hub", 0},
  };
  for (const LookCase& c : cases) {
    const game::RoomLook look = game::room_look(c.room);
    EXPECT_EQ(look.music, c.music) << c.room;
    EXPECT_EQ(look.dispmode, c.dispmode) << c.room;
  }
}

TEST(LevelTimerTable, TimedRoomsShowTheirOwnRecord) {
  game::Globals g;
  // A distinct record per room, so a row that reads a neighbour's global shows.
  const std::vector<std::pair<std::string, double*>> timed = {
      {"rm_1", &g.timerm1},   {"rm_2", &g.timerm2},   {"rm_3", &g.timerm3},
      {"rm_4", &g.timerm4},   {"rm_5", &g.timerm5},   {"rm_6", &g.timerm6},
      {"rm_7", &g.timerm7},   {"rm_8", &g.timerm8},   {"rm_2_1", &g.timerm21},
      {"rm_2_2", &g.timerm22}, {"rm_2_3", &g.timerm23}, {"rm_2_4", &g.timerm24},
      {"rm_2_5", &g.timerm25}, {"rm_FIN", &g.timermFIN},
  };
  double t = 1000.5;
  // All records are written before any is read, so a wrong row finds another room's value and not
  // a zero. They run 1111.5, 1222.5 and so on, and the half would expose a record cut to a whole
  // number.
  for (auto& [room, record] : timed) *record = (t += 111);
  for (auto& [room, record] : timed) {
    const game::LevelTimer timer = game::level_timer_for(room, g);
    EXPECT_EQ(timer.on, 1) << room;
    EXPECT_EQ(timer.record, *record) << room;
  }
  // A timed room with no record yet shows 0, not -1.
  g.timerm4 = 0;
  EXPECT_EQ(game::level_timer_for("rm_4", g).record, 0);
  // Untimed rooms report -1, which keeps them apart from a timed room whose record is still 0.
  for (const char* room : {"rm_hub", "rm_hub2", "rm_intro", "rm_tut", "rm_arena", "rm_ballpit",
                           "rm_skateboard", "rm_playground"}) {
    const game::LevelTimer timer = game::level_timer_for(room, g);
    EXPECT_EQ(timer.on, 0) << room;
    EXPECT_EQ(timer.record, -1) << room;
  }
}

TEST(RoomNumbers, EveryNumberedRoomRoundTrips) {
  const std::vector<std::pair<std::string, int>> rows = {
      {"rm_intro", 2}, {"rm_hub", 3},  {"rm_hub2", 4},  {"rm_ballpit", 5}, {"rm_skateboard", 6},
      {"rm_1", 7},     {"rm_2", 8},    {"rm_3", 9},     {"rm_4", 10},      {"rm_5", 11},
      {"rm_6", 12},    {"rm_7", 13},   {"rm_8", 14},    {"rm_FIN", 15},    {"rm_arena", 16},
      {"rm_2_1", 18},  {"rm_2_2", 19}, {"rm_2_3", 20},  {"rm_2_4", 21},    {"rm_2_5", 22},
  };
  for (const auto& [room, number] : rows) {
    // Both directions are checked from the same row, so the two lookups cannot drift apart for
    // these rooms.
    EXPECT_EQ(game::room_number(room), number) << room;
    EXPECT_EQ(game::room_of_number(number), room) << number;
  }
  // A name without a number gives -1, and a number without a room gives an empty name, so callers
  // can tell a miss from a real entry.
  EXPECT_EQ(game::room_number("rm_start"), -1);
  EXPECT_EQ(game::room_number("rm_playground"), -1);
  EXPECT_TRUE(game::room_of_number(0).empty());
  EXPECT_TRUE(game::room_of_number(1).empty());
}

}  // namespace
