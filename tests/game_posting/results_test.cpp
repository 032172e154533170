// What the exit gate records when the hero leaves a won room: where it leads, the best
// difficulty, the very time and its record rule, the achievements, the stopped timer, and the
// save's keys written at once. The room's own objects come from a real room; the room being
// recorded is named, so every level is covered before its room exists.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/ini.h"
#include "engine/platform/log.h"
#include "game/core/control.h"
#include "game/core/rooms_table.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "game/hub/results.h"
#include "tests/game_posting/posting_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
using posting_test::Call;
using posting_test::Calls;
using posting_test::Services;
using posting_test::Steam;

// The third flag makes a score upload fail: the failed-upload test below sets it and expects the
// failure line in the log.
constexpr Services kSteamReady{Steam::Ready, true, false};
constexpr Services kNoSteam{Steam::Absent, true, false};
constexpr double kOkay = 1, kVery = 2;
const char* const kNoCriteria = "time doesn't meet criteria.";

// A room with the hero and control, standing in for the room being left.
constexpr const char* kHostRoom = "rm_test_runway";

// Each test calls play() and then leave(), and compares globals, save file, service calls and log.
// Both take plain values, so one fixture serves the single tests and the parameterised suites
// derived from it.
class RoomResult : public posting_test::PostingFixture {
 protected:
  // Enters the host room at `difficulty`, with `save_ini` as the save, the health at `hp` and
  // control's timer at `time_ms`.
  void play(double difficulty, double hp, double time_ms, PlatformKind platform = PlatformKind::WindowsDesktop,
            const std::string& save_ini = "", const Services& services = kSteamReady) {
    boot_on(platform, services, save_ini);
    enter(kHostRoom, static_cast<int>(difficulty));
    // Health and timer are set after the room is entered, so nothing that entering does can
    // overwrite them.
    G().hp = hp;
    ctl().room_timer = time_ms;
    // Tests compare the whole call list and log, so these must hold just what leave() causes, not
    // what booting and entering produced.
    forget();
  }
  // Calls the recorder directly with a room name while the world stays in the host room. That is
  // why a test can leave twice in a row, or name a room it never entered.
  void leave(const std::string& room) { game::record_room_result(world(), room); }

  // Needs play() first: the pointer is dereferenced unchecked, and the control comes from the
  // entered room.
  game::control& ctl() { return *world().first<game::control>(); }
  // A key as the save file holds it now; `missing` when it is not there.
  double saved(const std::string& key, double missing = -1) {
    // Loads the file anew on each call, so the result is what is on disk at that moment and not
    // what the globals hold. The default of -1 can't be mistaken for a win or a time.
    engine::IniFile ini;
    ini.load(workdir() + "/save.ini");
    return ini.read_real(game::kSaveSection, key, missing);
  }
  // Looks up the save key's entry and follows its pointer to member into the live globals. The key
  // must be one the table knows and must name a real, since neither step is checked.
  double& global(const std::string& key) { return G().*(game::find_save_key(key)->real); }
  bool logged(const std::string& line) {
    for (const std::string& l : engine::log_lines())
      if (l == line) return true;
    return false;
  }
  // Counts Steam posts alone; a phone's "achievement_post" is not included, so phone tests compare
  // the full call list instead.
  size_t sets_of(const std::string& achievement) {
    size_t n = 0;
    for (const Call& c : calls()) n += c.op == "steam_set_achievement" && c.name == achievement;
    return n;
  }
};

// ---- where the gate leads --------------------------------------------------------------------

TEST(ExitGateTarget, SecondWorldAndTheSkateboardLeadToTheSecondHubEverythingElseToTheFirst) {
  struct Row {
    const char* room;
    int hub;
  };
  // rm_hub2 maps to 3 and not to 4, because the second hub's own gate leads back to the first.
  const Row rows[] = {
      {"rm_1", 3},      {"rm_5", 3},      {"rm_8", 3},        {"rm_FIN", 3},    {"rm_tut", 3},
      {"rm_intro", 3},  {"rm_arena", 3},  {"rm_ballpit", 3},  {"rm_hub", 3},    {"rm_hub2", 3},
      {"rm_2_1", 4},    {"rm_2_2", 4},    {"rm_2_3", 4},      {"rm_2_4", 4},    {"rm_2_5", 4},
      {"rm_skateboard", 4},               {"rm_test_runway", 3},
  };
  for (const Row& r : rows) EXPECT_EQ(game::exit_gate_target(r.room), r.hub) << r.room;
  // Ties the bare numbers of the table to rooms: 4 is rm_hub2 and 3 is rm_hub.
  EXPECT_EQ(game::room_of_number(game::exit_gate_target("rm_2_1")), "rm_hub2");
  EXPECT_EQ(game::room_of_number(game::exit_gate_target("rm_3")), "rm_hub");
}

// ---- each room's record ----------------------------------------------------------------------

struct LevelRow {
  // The win and time keys serve twice: global() finds the live variable by them and saved() finds
  // the line in the file.
  const char* room;
  const char* win_key;
  const char* time_key;
  std::vector<const char*> very_achievements;  // in posting order
  const char* steam_board;
  std::vector<const char*> okay_achievements;
};

// Lets GoogleTest name the room when it prints the parameter, instead of dumping the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const LevelRow& r) { return os << r.room; }

// rm_FIN is the exception: a very win there posts the okay achievement as well, after the very
// one, and an okay win posts the okay one alone. The other levels post nothing of their own for an
// okay win.
const LevelRow kLevels[] = {
    {"rm_1", "iniwonrm1", "initimerm1", {"ach_lvl1_very"}, "lb_rm1", {}},
    {"rm_2", "iniwonrm2", "initimerm2", {"ach_lvl2_very"}, "lb_rm2", {}},
    {"rm_3", "iniwonrm3", "initimerm3", {"ach_lvl3_very"}, "lb_rm3", {}},
    {"rm_4", "iniwonrm4", "initimerm4", {"ach_lvl4_very"}, "lb_rm4", {}},
    {"rm_5", "iniwonrm5", "initimerm5", {"ach_lvl5_very"}, "lb_rm5", {}},
    {"rm_6", "iniwonrm6", "initimerm6", {"ach_lvl6_very"}, "lb_rm6", {}},
    {"rm_7", "iniwonrm7", "initimerm7", {"ach_lvl7_very"}, "lb_rm7", {}},
    {"rm_8", "iniwonrm8", "initimerm8", {"ach_lvl8_very"}, "lb_rm8", {}},
    {"rm_2_1", "iniwonrm21", "initimerm21", {"ach_lvl21_very"}, "lb_rm2_1", {}},
    {"rm_2_2", "iniwonrm22", "initimerm22", {"ach_lvl22_very"}, "lb_rm2_2", {}},
    {"rm_2_3", "iniwonrm23", "initimerm23", {"ach_lvl23_very"}, "lb_rm2_3", {}},
    {"rm_2_4", "iniwonrm24", "initimerm24", {"ach_lvl24_very"}, "lb_rm2_4", {}},
    {"rm_2_5", "iniwonrm25", "initimerm25", {"ach_lvl25_very"}, "lb_rm2_5", {}},
    {"rm_FIN", "iniwonrmfin", "initimermfin", {"ach_lvlfin_very", "ach_lvlfin_okay"}, "lb_rmFIN",
     {"ach_lvlfin_okay"}},
};

class LevelResult : public RoomResult, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(LevelResult, VeryWinRecordsWinAndFirstTimeAtOncePostsAchievementsThenTheTime) {
  const LevelRow& r = GetParam();
  // A quarter is exact in binary, so 50001.25 can be compared with EXPECT_EQ even after its trip
  // through the text file.
  play(kVery, 10, 50001.25);
  leave(r.room);

  EXPECT_EQ(global(r.win_key), 2);
  EXPECT_EQ(global(r.time_key), 50001.25);
  EXPECT_EQ(saved(r.win_key), 2) << "written before the room ends";
  EXPECT_EQ(saved(r.time_key), 50001.25) << "the fraction is kept";
  EXPECT_EQ(ctl().room_timer_stopped, 1);
  Calls expected;
  for (const char* a : r.very_achievements) expected.push_back({"steam_set_achievement", a, 0});
  // The board gets whole milliseconds: 50001.25 is posted as 50001, while the global and the save
  // keep the fraction.
  expected.push_back({"steam_upload_score", r.steam_board, 50001});
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(engine::log_lines(), (posting_test::Lines{"Successful time upload."}));

  // The room's end writes the whole file: the same number under the same key.
  game::scr_save_ini(world().platform());
  EXPECT_EQ(saved(r.time_key), 50001.25);
}

TEST_P(LevelResult, OkayWinRecordsTheWinOnlyAndLeavesTheTimerRunning) {
  const LevelRow& r = GetParam();
  // Health 60 is below the 70 that earns ach_shoulda, which would otherwise appear in the exact
  // call list below.
  play(kOkay, 60, 50001);
  leave(r.room);

  EXPECT_EQ(global(r.win_key), 1);
  EXPECT_EQ(saved(r.win_key), 1);
  EXPECT_EQ(global(r.time_key), 0);
  EXPECT_EQ(saved(r.time_key), -1) << "no time key written";
  EXPECT_EQ(ctl().room_timer_stopped, 0);
  Calls expected;
  for (const char* a : r.okay_achievements) expected.push_back({"steam_set_achievement", a, 0});
  EXPECT_EQ(calls(), expected);
  EXPECT_TRUE(engine::log_lines().empty());
}

TEST_P(LevelResult, AWinIsNeverLowered) {
  const LevelRow& r = GetParam();
  // The save starts with a very win (2) and the run is an okay one (1), so a plain overwrite would
  // show up as 1 in both the global and the file.
  play(kOkay, 60, 0, PlatformKind::WindowsDesktop, std::string("[save]\n") + r.win_key + " = 2\n");
  leave(r.room);
  EXPECT_EQ(global(r.win_key), 2);
  EXPECT_EQ(saved(r.win_key), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelResult, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.room); });

TEST_F(RoomResult, TheTutorialRoomRecordsItsDifficultyAndNothingElse) {
  // Each pass boots again, so the second difficulty doesn't build on the first. Health 50 keeps
  // ach_shoulda out, which this room can also post.
  for (const double diff : {kOkay, kVery}) {
    play(diff, 50, 4000);
    leave("rm_tut");
    EXPECT_EQ(G().wonrmtut, diff);
    EXPECT_EQ(saved("iniwonrmtut"), diff);
    EXPECT_EQ(ctl().room_timer_stopped, 0);
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(RoomResult, GatesOutsideTheLevelsRecordNothing) {
  for (const char* room : {"rm_hub2", "rm_skateboard", "rm_ballpit", "rm_hub"}) {
    for (const double diff : {kOkay, kVery}) {
      // Full health and a valid time would earn something in a level, so it is the room's name
      // that keeps everything unrecorded here.
      play(diff, game::kFullOkayHealth, 50001, PlatformKind::WindowsDesktop, "[save]\niniwonrm1 = 1\n");
      // Read after play(), so anything booting or entering writes is already part of the text
      // compared.
      const std::string before = read_file("save.ini");
      leave(room);
      EXPECT_EQ(read_file("save.ini"), before) << room;
      EXPECT_TRUE(calls().empty()) << room;
      EXPECT_EQ(ctl().room_timer_stopped, 0) << room;
    }
  }
}

// ---- the very record -------------------------------------------------------------------------

struct RecordCase {
  const char* label;
  double record;  // ms in the save; 0 = none
  double time;    // the run's time, ms
  bool replaced;
};

std::ostream& operator<<(std::ostream& os, const RecordCase& c) { return os << c.label; }

// The comparison is strict: 50001 against 50001 is no record, while 50000.75 is, though it is less
// than a millisecond faster. A time of 0 is refused even against 40000, or an unstarted timer
// would become an unbeatable record.
const RecordCase kRecordCases[] = {
    {"first_time", 0, 50001, true},
    {"faster", 60000, 50001, true},
    {"faster_by_a_fraction", 50001, 50000.75, true},
    {"slower", 40000, 50001, false},
    {"equal", 50001, 50001, false},
    {"timer_never_started", 0, 0, false},
    {"timer_never_started_with_record", 40000, 0, false},
};

class VeryRecord : public RoomResult, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(VeryRecord, OnlyATimeAboveZeroThatIsFirstOrFasterReplacesTheRecordAndIsPosted) {
  const RecordCase& c = GetParam();
  const std::string save = c.record > 0 ? "[save]\ninitimerm3 = " + engine::format_real(c.record) + "\n" : "";
  play(kVery, 10, c.time, PlatformKind::WindowsDesktop, save);
  leave("rm_3");

  const double kept = c.replaced ? c.time : c.record;
  EXPECT_EQ(G().timerm3, kept);
  // The default is 0 here, so a key that was never written reads the same as "no record".
  EXPECT_EQ(saved("initimerm3", 0), kept);
  EXPECT_EQ(calls().size(), c.replaced ? 2u : 1u) << "the achievement, then the time if any";
  EXPECT_EQ(sets_of("ach_lvl3_very"), 1u);
  EXPECT_EQ(logged(kNoCriteria), !c.replaced);
  EXPECT_EQ(logged("Successful time upload."), c.replaced);
  // Stopping the timer goes with the very win, not with the record: it holds for the slower and
  // equal runs too.
  EXPECT_EQ(ctl().room_timer_stopped, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, VeryRecord, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct ServiceCase {
  const char* label;
  PlatformKind platform;
  Services services;
  Calls expected;  // "#n": the n-th Google Play identifier
};

std::ostream& operator<<(std::ostream& os, const ServiceCase& c) { return os << c.label; }

// The same 50001 ms run reaches Steam and Android unchanged, but iOS gets a tenth of it, 50001 /
// 10 cut to 5000. Board names differ as well: lb_rm2_1 on Steam, lb_rm21 on iOS.
const ServiceCase kServiceCases[] = {
    {"windows", PlatformKind::WindowsDesktop, kSteamReady,
     {{"steam_set_achievement", "ach_lvl21_very", 0}, {"steam_upload_score", "lb_rm2_1", 50001}}},
    {"mac", PlatformKind::Mac, kSteamReady,
     {{"steam_set_achievement", "ach_lvl21_very", 0}, {"steam_upload_score", "lb_rm2_1", 50001}}},
    {"ios", PlatformKind::IOS, kNoSteam,
     {{"achievement_post", "ach_lvl21_very", 100}, {"achievement_post_score", "lb_rm21", 5000}}},
    {"android", PlatformKind::Android, kNoSteam,
     {{"achievement_post", "#10", 100}, {"achievement_post_score", "#24", 50001}}},
};

class VeryRecordPerService : public RoomResult, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(VeryRecordPerService, TheNewRecordGoesToTheRunningServiceInItsUnit) {
  const ServiceCase& c = GetParam();
  play(kVery, 10, 50001, c.platform, "", c.services);
  leave("rm_2_1");
  EXPECT_EQ(calls(), resolve(c.expected));
  EXPECT_EQ(G().timerm21, 50001) << "the record itself stays in milliseconds";
  EXPECT_EQ(saved("initimerm21"), 50001);
}

INSTANTIATE_TEST_SUITE_P(Table, VeryRecordPerService, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RoomResult, ASecondJumpDuringTheFadeDoesNotPostTheSameTimeAgain) {
  play(kVery, 10, 61000.5);
  leave("rm_6");
  // Cleared so that the "criteria" line checked below must come from the second call. By then the
  // record equals the run's 61000.5, and an equal time is not faster.
  engine::clear_log_lines();
  leave("rm_6");

  size_t uploads = 0;
  for (const Call& c : calls()) uploads += c.op == "steam_upload_score";
  EXPECT_EQ(uploads, 1u);
  EXPECT_EQ(sets_of("ach_lvl6_very"), 1u) << "Steam holds it after the first";
  EXPECT_TRUE(logged(kNoCriteria));
  EXPECT_EQ(saved("initimerm6"), 61000.5);
  EXPECT_EQ(G().wonrm6, 2);
}

TEST_F(RoomResult, AFailedUploadKeepsTheRecordInTheSave) {
  play(kVery, 10, 42000, PlatformKind::WindowsDesktop, "", {Steam::Ready, true, true});
  leave("rm_7");
  EXPECT_TRUE(logged("Failed to upload leaderboard time. Sorry!"));
  EXPECT_EQ(saved("initimerm7"), 42000);

  // Boots again with the earlier record in the save; 41000 beats 42000, so the time must be stored
  // although Steam isn't ready to take it.
  play(kVery, 10, 41000, PlatformKind::WindowsDesktop, "[save]\ninitimerm7 = 42000\n",
       {Steam::NotReady, true, false});
  leave("rm_7");
  EXPECT_TRUE(logged("steam stats not ready"));
  EXPECT_EQ(saved("initimerm7"), 41000);
}

// ---- the full-health achievement -------------------------------------------------------------

struct ShouldaCase {
  const char* room;
  double difficulty;
  double hp;
  bool posted;
};

std::ostream& operator<<(std::ostream& os, const ShouldaCase& c) {
  return os << c.room << " diff " << c.difficulty << " hp " << c.hp;
}

// The edge is 70 itself: 69.5 earns nothing. The set of rooms is not that of kLevels, since rm_tut
// counts and rm_FIN does not, and a very win at 70 never posts it.
const ShouldaCase kShouldaCases[] = {
    {"rm_1", kOkay, 70, true},         {"rm_8", kOkay, 70, true},
    {"rm_2_3", kOkay, 70, true},       {"rm_tut", kOkay, 70, true},
    {"rm_1", kOkay, 60, false},        {"rm_1", kOkay, 69.5, false},
    {"rm_1", kVery, 70, false},        {"rm_FIN", kOkay, 70, false},
    {"rm_hub", kOkay, 70, false},      {"rm_hub2", kOkay, 70, false},
    {"rm_intro", kOkay, 70, false},    {"rm_arena", kOkay, 70, false},
    {"rm_ballpit", kOkay, 70, false},  {"rm_skateboard", kOkay, 70, false},
};

class FullHealth : public RoomResult, public ::testing::WithParamInterface<ShouldaCase> {};

TEST_P(FullHealth, AnOkayLevelWinAtSeventyHealthPostsShouldaOnce) {
  const ShouldaCase& c = GetParam();
  play(c.difficulty, c.hp, 50001);
  leave(c.room);
  // Looks at this one achievement, so the okay achievement that rm_FIN posts doesn't disturb the
  // count.
  EXPECT_EQ(sets_of("ach_shoulda"), c.posted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, FullHealth, ::testing::ValuesIn(kShouldaCases), [](const auto& info) {
  const ShouldaCase& c = info.param;
  std::string hp = engine::format_real(c.hp);
  // Test names may hold only letters, digits and underscores, so 69.5 becomes "69_5", giving
  // rm_1_okay_hp69_5. Difficulty and health are in the name because rm_1 has several rows and
  // names must be unique.
  for (char& ch : hp) ch = ch == '.' ? '_' : ch;
  return std::string(c.room) + (c.difficulty == kOkay ? "_okay_hp" : "_very_hp") + hp;
});

TEST_F(RoomResult, OnThePhonesAnOkayWinPostsShouldaByNameAndStillWritesTheWin) {
  play(kOkay, 70, 0, PlatformKind::IOS, "", kNoSteam);
  leave("rm_2_4");
  EXPECT_EQ(calls(), (Calls{{"achievement_post", "ach_shoulda", 100}}));
  EXPECT_EQ(saved("iniwonrm24"), 1);
}

}  // namespace
