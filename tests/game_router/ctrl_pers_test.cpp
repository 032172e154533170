// The persistent controller: Escape, the room start and end hooks, the save, and Steam's
// screenshots, in real rooms headless.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::EscapeRoute;
using game::G;

// ---- the tables -------------------------------------------------------------------------------------

struct EscapeCase {
  const char* room;
  // Handed to escape_route as its second and third arguments, so each row is one full input.
  bool chooser, shop;
  EscapeRoute::Kind kind;
  const char* to;  // for Go
};

// The rows written out cover the hubs, the title and the single rooms; the two loops below add the
// levels. The hub rows repeat a room with different flags, because there the flags change the
// answer: rm_hub with either flag restarts, while rm_hub2 answers only to the chooser, and with a
// Go to itself.
TEST(EscapeTable, EveryRoomLeadsWhereTheTableSays) {
  using K = EscapeRoute::Kind;
  std::vector<EscapeCase> cases = {
      {"rm_start", false, false, K::EndGame, ""},
      {"rm_hub", false, false, K::Go, "rm_start"},
      {"rm_hub", true, false, K::Restart, ""},
      {"rm_hub", false, true, K::Restart, ""},
      {"rm_hub2", false, false, K::Go, "rm_hub"},
      {"rm_hub2", true, false, K::Go, "rm_hub2"},
      // Only the first hub knows the shop.
      {"rm_hub2", false, true, K::Go, "rm_hub"},
      {"rm_skateboard", false, false, K::Go, "rm_hub2"},
      {"rm_ballpit", false, false, K::Go, "rm_hub"},
      {"rm_intro", false, false, K::Go, "rm_hub"},
      {"rm_tut", false, false, K::Go, "rm_hub"},
      {"rm_FIN", false, false, K::Go, "rm_hub"},
      {"rm_arena", false, true, K::Go, "rm_hub"},
      {"rm_playground", false, false, K::Go, "rm_hub"},
  };
  // The chooser flag is set for all eight, so a rule that restarted any room with the flag on
  // would fail here: only rm_hub restarts.
  for (const char* room : {"rm_1", "rm_2", "rm_3", "rm_4", "rm_5", "rm_6", "rm_7", "rm_8"})
    cases.push_back({room, true, false, K::Go, "rm_hub"});
  for (const char* room : {"rm_2_1", "rm_2_2", "rm_2_3", "rm_2_4", "rm_2_5"})
    cases.push_back({room, false, false, K::Go, "rm_hub2"});
  for (const EscapeCase& c : cases) {
    // Several rows share a room, so the trace adds the flags, as in "rm_hub +shop"; the room alone
    // would not tell which row failed.
    SCOPED_TRACE(std::string(c.room) + (c.chooser ? " +chooser" : "") + (c.shop ? " +shop" : ""));
    const EscapeRoute r = game::escape_route(c.room, c.chooser, c.shop);
    EXPECT_EQ(r.kind, c.kind);
    // The room is compared for Go alone; the empty names in the EndGame and Restart rows are
    // fillers.
    if (c.kind == K::Go) {
      EXPECT_EQ(r.room, c.to);
    }
  }
}

// 99 is no room's number in this table and goes in as the old value. Getting 99 back therefore
// means that the room left lastrm alone, while any other result is the number the room recorded:
// rm_1 turns 99 into 7, rm_hub leaves 99.
TEST(LastrmTable, LeavingARoomRecordsItOnlyForTheRoomsThatCount) {
  struct Case {
    const char* room;
    double lastrm;  // after leaving, from 99
  };
  const std::vector<Case> cases = {
      {"rm_tut", 17},   {"rm_intro", 2},  {"rm_1", 7},       {"rm_2", 8},      {"rm_3", 9},
      {"rm_4", 10},     {"rm_5", 11},     {"rm_6", 12},      {"rm_7", 13},     {"rm_8", 14},
      {"rm_FIN", 15},   {"rm_arena", 16}, {"rm_2_1", 18},    {"rm_2_2", 19},   {"rm_2_3", 20},
      {"rm_2_4", 21},   {"rm_2_5", 22},   {"rm_hub2", 4},    {"rm_hub", 99},   {"rm_start", 99},
      {"rm_ballpit", 99}, {"rm_skateboard", 99}, {"rm_first", 99}, {"rm_logo", 99},
      {"rm_playground", 99},
  };
  for (const Case& c : cases) EXPECT_EQ(game::lastrm_after_leaving(c.room, 99), c.lastrm) << c.room;
}

// Both conditions are needed: the arena with 0 fails, and so does another room with 1.
TEST(DoubleTapTable, CountsAsARightPressOnlyInTheArenaWithTheBlink) {
  EXPECT_TRUE(game::double_tap_right_in("rm_arena", 1));
  EXPECT_FALSE(game::double_tap_right_in("rm_arena", 0));
  for (const char* room : {"rm_hub", "rm_1", "rm_ballpit", "rm_start"})
    EXPECT_FALSE(game::double_tap_right_in(room, 1)) << room;
}

// ---- in real rooms ------------------------------------------------------------------------------------

class CtrlPersTest : public testing_support::GameFixture {
 protected:
  std::string save() { return game::save_path(runner().platform()); }
  // A name the world does not know gives a negative index and counts as not playing, so false has
  // two possible causes.
  bool chime_playing() {
    const int chime = world().sound("snd_chime");
    return chime >= 0 && world().audio().is_playing(chime);
  }
  // The tap is stamped with the current time and the one step after it consumes it. The tests look
  // at the room straight after this call, so the room change has to be complete within that step.
  void press_escape() {
    input().tap_key(now(), engine::key::escape);
    step();
  }
  // A rebuilt room gets a new control with a new id. Comparing ids is how the tests tell a restart
  // from nothing happening, since the room name stays the same. The room must hold a control, as
  // the pointer is not checked.
  int control_id() { return world().first<game::control>()->id(); }
};

TEST_F(CtrlPersTest, CreationClearsTheArenaStartFlag) {
  boot();
  game::prepare_direct_room(runner(), 1);
  // Set after prepare_direct_room and just before the room starts, so the 0 checked below can only
  // come from the start itself.
  G().arenabasic = 1;
  start_raw("rm_playground");
  ASSERT_EQ(world().count<game::ctrl_pers>(), 1);
  EXPECT_EQ(G().arenabasic, 0);
}

TEST_F(CtrlPersTest, EscapeWalksBackToTheTitleAndThenQuitsWithoutAFade) {
  enter("rm_playground");
  // The best score is changed twice, 321 in the first room and 654 in the title room. Reading back
  // 654 proves that the game end wrote the file itself, and not just the room changes before it.
  G().maxarena = 321;
  press_escape();
  EXPECT_EQ(world().room_name(), "rm_hub");
  press_escape();
  EXPECT_EQ(world().room_name(), "rm_start");
  G().maxarena = 654;
  press_escape();
  EXPECT_TRUE(world().game_ended());
  // The game end saved what the last room left.
  G().maxarena = 0;
  // The global was zeroed first, so the value compared next must come from the file and not from
  // memory.
  game::save_read(save(), game::SaveRead::Load);
  EXPECT_EQ(G().maxarena, 654);
}

TEST_F(CtrlPersTest, EscapeInALevelReturnsToItsHubGate) {
  // Checked first so that absent room data is reported as such, and not as a wrong Escape route.
  ASSERT_TRUE(std::filesystem::exists(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms/rm_1.json"));
  enter("rm_1");
  // Cleared so that the level's number can only have been recorded on leaving it.
  G().lastrm = 0;
  press_escape();
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().lastrm, game::room_no::rm_1);
}

TEST_F(CtrlPersTest, EscapeWhileTheChooserIsOpenRestartsTheHub) {
  const engine::TypeId chooser = game::type_named("obj_diffchooser");
  ASSERT_NE(chooser, engine::kNoType) << "obj_diffchooser";
  enter("rm_hub");
  step(5);
  // Set before the chooser is created, so a level number is already in place when it appears.
  world().first<game::obj_rmtrans>()->whichroom = game::room_no::rm_4;
  world().create(chooser, 0, 0);
  const int before = control_id();
  press_escape();
  EXPECT_EQ(world().room_name(), "rm_hub");
  // The room is rm_hub before and after, so the new control id is the proof of the restart, and
  // the count below shows that the chooser did not survive it.
  EXPECT_NE(control_id(), before);
  EXPECT_EQ(world().count(chooser), 0);
}

TEST_F(CtrlPersTest, LeavingARoomSavesTheWholeFileAndKeepsLastrmForUnrecordedRooms) {
  enter("rm_playground");
  // rm_playground records nothing when left, so this number must come through the change
  // untouched.
  G().lastrm = game::room_no::rm_6;
  G().maxarena = 321;
  ASSERT_TRUE(world().goto_room("rm_hub"));
  step();
  EXPECT_EQ(G().lastrm, game::room_no::rm_6);
  G().maxarena = 0;
  game::save_read(save(), game::SaveRead::Load);
  EXPECT_EQ(G().maxarena, 321);
}

TEST_F(CtrlPersTest, TheGameEndSaves) {
  enter("rm_playground");
  G().ballpitscore = 42;
  // Ends the game without any room change, which leaves the game end as the one occasion for the
  // save.
  runner().finish();
  G().ballpitscore = 0;
  game::save_read(save(), game::SaveRead::Load);
  EXPECT_EQ(G().ballpitscore, 42);
}

struct RoomStartCase {
  const char* name;
  bool pad_connected;
  double gamepadenable_after;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RoomStartCase& c, std::ostream* os) { *os << c.name; }

class RoomStartHooks : public CtrlPersTest, public ::testing::WithParamInterface<RoomStartCase> {};

TEST_P(RoomStartHooks, RepairAndFreeTheInput) {
  const RoomStartCase& c = GetParam();
  enter("rm_playground");
  if (c.pad_connected) {
    engine::InputEvent e{engine::InputEvent::PadConnected};
    e.device = 0;
    input().add(now(), e);
  }
  // Lets the connection event take effect before the restart, as the room start decides by whether
  // a pad is present.
  step();
  // These four settings are spoiled on purpose and the restart has to put them right: ctrlconfig
  // goes from 0 to 1, lockplayer from 2 to 0, the double tap is switched off, and gamepadenable
  // keeps its 1 only if a pad is connected.
  G().ctrlconfig = 0;
  G().gamepadenable = 1;
  G().lockplayer = 2;
  world().input().set_double_tap_as_right(true);
  world().restart_room();
  step();
  EXPECT_EQ(G().ctrlconfig, 1);
  EXPECT_EQ(G().gamepadenable, c.gamepadenable_after);
  EXPECT_EQ(G().lockplayer, 0);
  EXPECT_FALSE(world().input().double_tap_as_right());
}

INSTANTIATE_TEST_SUITE_P(Pads, RoomStartHooks,
                         ::testing::Values(RoomStartCase{"pad_unplugged", false, 0},
                                           RoomStartCase{"pad_plugged_in", true, 1}),
                         [](const ::testing::TestParamInfo<RoomStartCase>& info) { return info.param.name; });

// The other half of the rule above: a room start may take gamepadenable away but does not grant
// it. With a pad present, 0 stays 0 both when the pad is connected and at the next room start.
TEST_F(CtrlPersTest, AGamepadPluggedInLaterDoesNotSwitchThePadInputOn) {
  enter("rm_playground");
  engine::InputEvent e{engine::InputEvent::PadConnected};
  e.device = 0;
  input().add(now(), e);
  step();
  ASSERT_EQ(G().gamepadenable, 0);
  world().restart_room();
  step();
  EXPECT_EQ(G().gamepadenable, 0);
}

struct ChimeCase {
  const char* name;
  double playroomstartsnd;
  bool chimes;
};

void PrintTo(const ChimeCase& c, std::ostream* os) { *os << c.name; }

class ArrivalChime : public CtrlPersTest, public ::testing::WithParamInterface<ChimeCase> {};

TEST_P(ArrivalChime, PlaysUnlessTheLastScreenChimedItself) {
  const ChimeCase& c = GetParam();
  enter("rm_playground");
  // Shows that the sound exists and can be heard as playing, so silence after the restart means
  // that it was held back.
  ASSERT_TRUE(chime_playing());
  step(5);
  G().playroomstartsnd = c.playroomstartsnd;
  world().restart_room();  // the hero stops every sound at the room end
  step();
  EXPECT_EQ(chime_playing(), c.chimes);
  // The flag holds back one chime at most: whether it was 0 or 1, the room start leaves it at 1
  // for the next room.
  EXPECT_EQ(G().playroomstartsnd, 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, ArrivalChime,
                         ::testing::Values(ChimeCase{"ordinary_start", 1, true},
                                           ChimeCase{"after_a_retry_or_the_menu", 0, false}),
                         [](const ::testing::TestParamInfo<ChimeCase>& info) { return info.param.name; });

TEST_F(CtrlPersTest, TheTitleRoomHasNoHeroAndNoChime) {
  enter("rm_playground");
  ASSERT_TRUE(world().goto_room("rm_start"));
  step();
  ASSERT_EQ(world().room_name(), "rm_start");
  EXPECT_FALSE(chime_playing());
  EXPECT_EQ(G().lockplayer, 0);
}

// ---- Steam's screenshots ------------------------------------------------------------------------------

struct ShotCase {
  const char* name;
  double scrn_num;
  std::vector<int> existing;  // screenshot files already in the working directory
  // The first number from scrn_num upward that has no file yet.
  int written;
  int next;  // the number of the screenshot after it
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class Screenshot : public CtrlPersTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(Screenshot, TakesTheNextFreeNumberAndOverwritesNothing) {
  const ShotCase& c = GetParam();
  testing_support::BootOptions o;
  o.draw = true;
  enter("rm_playground", 1, o);
  // The old files hold plain text, so an overwritten one shows up both by its content and by a PNG
  // signature where none should be.
  for (int n : c.existing) write_file(game::screenshot_file_name(n), "older screenshot");
  G().scrn_num = c.scrn_num;
  step();
  store().screenshot_request_next_step = true;
  step();
  const std::string name = game::screenshot_file_name(c.written);
  // The first four bytes of the PNG signature. The hex escape ends at P, which is no hex digit.
  EXPECT_EQ(read_file(name).substr(0, 4), "\x89PNG");
  for (int n : c.existing) EXPECT_EQ(read_file(game::screenshot_file_name(n)), "older screenshot") << n;
  ASSERT_EQ(store().screenshots_sent.size(), 1u);
  EXPECT_EQ(store().screenshots_sent[0], runner().platform().working_path(name));
  // The counter is just one past the number written, even if that number is taken. In the gap case
  // it starts at 1, finds 1 taken and writes 2, then stands at 3; file 3 exists, so the next shot
  // skips it and writes 4.
  EXPECT_EQ(G().scrn_num, c.written + 1);
  // The counter is in the file at once.
  G().scrn_num = 0;
  game::save_read(save(), game::SaveRead::Load);
  EXPECT_EQ(G().scrn_num, c.written + 1);
  // The next one follows on.
  store().screenshot_request_next_step = true;
  step();
  EXPECT_EQ(read_file(game::screenshot_file_name(c.next)).substr(0, 4), "\x89PNG");
  EXPECT_EQ(G().scrn_num, c.next + 1);
  EXPECT_EQ(store().screenshots_sent.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Numbering, Screenshot,
    ::testing::Values(ShotCase{"first_ever", 0, {}, 0, 1},
                      ShotCase{"continues_from_the_saved_counter", 5, {0, 1, 2, 3, 4}, 5, 6},
                      ShotCase{"after_a_new_game_reset_the_counter", 0, {0, 1, 2}, 3, 4},
                      ShotCase{"fills_a_gap_then_steps_over_taken_numbers", 1, {0, 1, 3}, 2, 4}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

TEST_F(CtrlPersTest, NoRequestNoScreenshot) {
  testing_support::BootOptions o;
  // Drawing is on as in the tests above, so the absence of a picture is due to the absence of a
  // request.
  o.draw = true;
  enter("rm_playground", 1, o);
  step(30);
  EXPECT_TRUE(store().screenshots_sent.empty());
  EXPECT_FALSE(std::filesystem::exists(runner().platform().working_path(game::screenshot_file_name(0))));
}

}  // namespace
