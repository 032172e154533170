// The title room's main menu: what its opening does to the globals, the save and the store, and
// the two-press choices "new", "load", "config /credits" and the cross, by mouse and by pad.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/store/store.h"
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
using game::obj_mm;
using testing_support::BootOptions;

// Wins without the "exist" mark: enough to count as progress, but "load" will not go to the hub
// with it.
constexpr const char* kProgress = "[save]\niniwonrm1 = 2\niniwonrm2 = 1\n";
// With the "exist" mark "load" has a game to return to. The display flag is set so that a test can
// see it outlive the reset of the wins.
constexpr const char* kProgressPlayed = "[save]\nexist = 1\niniwonrm1 = 2\niniusesurface = 1\n";

struct Point {
  double x, y;
};

class MainMenuTest : public testing_support::GameFixture {
 protected:
  void open_menu(const std::string& save_ini = "", PlatformKind platform = PlatformKind::WindowsDesktop) {
    BootOptions o;
    o.save_ini = save_ini;
    o.platform = platform;
    start_raw("rm_start", o);
  }
  obj_mm& menu() {
    obj_mm* m = world().first<obj_mm>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // A press and its release; the press acts in the first of the two steps.
  void click(Point p) {
    input().press(now(), 0, p.x, p.y);
    input().release(now() + 1, 0, p.x, p.y);
    step(2);
  }
  // The same, telling whether the arming click sounded in the press's step.
  bool click_heard(Point p) {
    input().press(now(), 0, p.x, p.y);
    input().release(now() + 1, 0, p.x, p.y);
    step(1);
    const bool heard = world().audio().is_playing(game::two_click_arm::kClickSound);
    step(1);
    return heard;
  }
  // The choices are found as fractions of the display, read at each call. On a 1000 by 600 display
  // "new" is pressed at (250, 300), "load" at (750, 300) and "config" at (500, 540), while (500,
  // 300) between them belongs to no choice.
  static Point new_choice() { return {0.25 * G().sw, 0.5 * G().sh}; }
  static Point load_choice() { return {0.75 * G().sw, 0.5 * G().sh}; }
  static Point config_choice() { return {0.5 * G().sw, 0.9 * G().sh}; }
  // Fixed pixels from the top left corner, not a fraction of the display.
  static Point cross() { return {10, 10}; }
  static Point empty_middle() { return {0.5 * G().sw, 0.5 * G().sh}; }

  bool title_music_playing() { return world().audio().is_playing(obj_mm::kTitleMusic); }
  // While the room is missing, being in rm_start proves nothing, since the menu was there before
  // the press. The stopped title music is then the sign that the choice acted.
  bool left_for_the_intro() {
    // Until the story intro exists the change to it is refused and the menu stays.
    return world().rooms().exists("rm_intro") ? world().room_name() == "rm_intro"
                                              : world().room_name() == "rm_start" && !title_music_playing();
  }
  // Keeps the order of the calls and any repeats, so that a test can compare the whole list.
  std::vector<std::string> names_of(const std::string& op) {
    std::vector<std::string> out;
    for (const auto& c : store().calls_of(op)) out.push_back(c.name);
    return out;
  }
  // Searches all lines since the last clear_log_lines(), so a test clears them before the action
  // it asks about.
  static bool logged(const std::string& text) {
    const auto& lines = engine::log_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

TEST_F(MainMenuTest, OpeningResetsTheRunningGameReadsTheSaveAndStartsTheMusic) {
  BootOptions o;
  // The shade is 0 here and set to 1 in memory below, so the two can be told apart after the
  // opening. The win in room 2 has to show in totalwon and the one in room 24 in totalwon3.
  o.save_ini = "[save]\niniwonrm2 = 1\niniwonrm24 = 2\niniextra4 = 0\niniusesurface = 1\n";
  // The game is booted first so that its globals can be spoiled before the title room opens.
  boot(o);
  engine::clear_log_lines();
  // Each value up to the room start differs from the one expected later, so a check can't pass on
  // a value that was merely left alone. The exception is extra_4, which has to stay as set here.
  G().mvspd = 7;
  G().roomdiff = 2;
  G().lockplayer = 2;
  G().lastrm = 9;
  G().invert = -1;
  G().extra_4 = 1;
  G().scrnsz = 3;
  start_raw("rm_start");
  EXPECT_EQ(G().mvspd, 3);
  EXPECT_EQ(G().roomdiff, 1);
  EXPECT_EQ(G().lockplayer, 0);
  EXPECT_EQ(G().lastrm, 0);
  EXPECT_EQ(G().invert, 1);
  EXPECT_EQ(G().extra_4, 1);  // the menu's read leaves the shades as they are in memory
  EXPECT_EQ(G().wonrm2, 1);
  EXPECT_EQ(G().use_surface, 1);
  EXPECT_EQ(G().totalwon, 1);
  EXPECT_EQ(G().totalwon3, 2);
  EXPECT_EQ(G().scrnsz, 1);
  EXPECT_TRUE(logged("load mm"));
  EXPECT_TRUE(title_music_playing());
  EXPECT_EQ(world().count<game::ctrl_pers>(), 1);

  // Every return to the title room opens a fresh menu, and ctrl_pers stays the one.
  menu().selfdr_load2 = 1;
  world().goto_room("rm_start");
  step(1);
  // menu() looks the object up again. A reference taken before the room change would still mean
  // the old menu, whose mark was 1.
  EXPECT_EQ(menu().selfdr_load2, 0);
  EXPECT_EQ(world().count<game::ctrl_pers>(), 1);
}

struct NewgameCase {
  // Becomes the end of the test's name, so it has to be unique in the suite and made of letters,
  // digits and underscores.
  const char* name;
  const char* save;
  // 1 when the save holds no progress that "new" would have to warn about, 0 when it does.
  double newgame;
};

class NewgameTest : public MainMenuTest, public testing::WithParamInterface<NewgameCase> {};

TEST_P(NewgameTest, ProgressIsTheIntroAndTheTwoWorlds) {
  open_menu(GetParam().save);
  EXPECT_EQ(menu().newgame, GetParam().newgame);
}

// A win of 1 counts as much as a win of 2, and one room is enough. Rooms 23 and 25 both stand for
// the second world, so that more than one of its rooms is tried.
INSTANTIATE_TEST_SUITE_P(
    Saves, NewgameTest,
    testing::Values(NewgameCase{"no_file", "", 1},
                    NewgameCase{"intro_done", "[save]\niniwonrmtut = 1\n", 0},
                    NewgameCase{"first_world", "[save]\niniwonrm5 = 1\n", 0},
                    NewgameCase{"second_world", "[save]\niniwonrm23 = 2\n", 0},
                    NewgameCase{"second_world_late", "[save]\niniwonrm25 = 1\n", 0},
                    // The final room and the arena are no progress of their own.
                    NewgameCase{"final_room_only", "[save]\niniwonrmfin = 2\n", 1},
                    NewgameCase{"arena_only", "[save]\ninimaxarena = 500\n", 1}),
    [](const testing::TestParamInfo<NewgameCase>& info) { return std::string(info.param.name); });

// Without progress the first press goes straight to kNewAct, skipping kNewWarn, so the second one
// starts the game.
TEST_F(MainMenuTest, NewWithoutProgressActsOnTheSecondPress) {
  open_menu();
  engine::clear_log_lines();
  EXPECT_TRUE(click_heard(new_choice()));
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewAct);
  EXPECT_FALSE(menu().shows_warning());
  click(new_choice());
  EXPECT_TRUE(left_for_the_intro());
  // The menu was opened with an empty save text, so the key can only be there because "new" wrote
  // the file.
  EXPECT_NE(read_file("save.ini").find("iniwonrmtut"), std::string::npos);
  if (!world().rooms().exists("rm_intro")) {
    EXPECT_TRUE(logged("\"rm_intro\" has no data file yet"));
  }
}

// One press more than without progress: the first arms kNewWarn, the second shows the warning, the
// third resets the wins and leaves.
TEST_F(MainMenuTest, NewWithProgressWarnsOnTheSecondPressAndActsOnTheThird) {
  open_menu(kProgressPlayed);
  ASSERT_EQ(menu().newgame, 0);
  click(new_choice());
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewWarn);
  EXPECT_FALSE(menu().shows_warning());
  click(new_choice());
  EXPECT_TRUE(menu().shows_warning());
  // Showing the warning erases nothing yet; the win goes only with the third press.
  EXPECT_EQ(G().wonrm1, 2);
  click(new_choice());
  EXPECT_TRUE(left_for_the_intro());
  EXPECT_EQ(G().wonrm1, 0);
  // The reset keeps the "exist" mark and the display flag.
  game::save_read(runner().platform(), game::SaveRead::MenuOpening);
  // The read just before this takes the values from the file, so the zero shows that the reset was
  // written and not only made in memory.
  EXPECT_EQ(G().wonrm1, 0);
  EXPECT_EQ(G().use_surface, 1);
  EXPECT_EQ(game::save_read_exist(runner().platform()), 1);
}

// Of "new", "load" and "config" one at a time is armed, and arming one drops the others to idle.
TEST_F(MainMenuTest, ArmingAnotherChoiceDisarmsTheWarningAndNewStartsOver) {
  open_menu(kProgressPlayed);
  click(new_choice());
  click(new_choice());
  ASSERT_TRUE(menu().shows_warning());
  click(load_choice());
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewIdle);
  EXPECT_FALSE(menu().shows_warning());
  EXPECT_EQ(menu().selfdr_load2, 1);
  click(new_choice());
  // Back at the first stage, not at the warning shown before: the two earlier presses on "new" no
  // longer count.
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewWarn);
  EXPECT_EQ(menu().selfdr_load2, 0);
  click(config_choice());
  EXPECT_EQ(menu().selfdr_config2, 1);
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewIdle);
  // A press on no choice leaves every arm state as it is.
  click(empty_middle());
  EXPECT_EQ(menu().selfdr_config2, 1);
  // Six presses in all, but no armed choice got its next press after the warning, so the win is
  // kept and the room stays.
  EXPECT_EQ(G().wonrm1, 2);
  EXPECT_EQ(world().room_name(), "rm_start");
}

TEST_F(MainMenuTest, BarsFillIn19FramesAndEmptyWhenDisarmed) {
  open_menu();
  input().press(now(), 0, new_choice().x, new_choice().y);
  input().release(now() + 1, 0, new_choice().x, new_choice().y);
  step(18);
  // The two checks pin the filling to step 19. If all steps add the same amount, it lies between
  // 1/19 (about 0.0526) and 1.03/19 (about 0.0542): 18 of them stay below 1, and 19 pass it by
  // less than 0.03.
  EXPECT_LT(menu().selfdr_new, 1);
  step(1);
  EXPECT_GE(menu().selfdr_new, 1);
  EXPECT_LT(menu().selfdr_new, 1.03);
  click(cross());
  click(load_choice());  // disarms "new"
  // More than the 19 steps a bar needs, so "load" has time to fill while "new" runs empty.
  step(30);
  // Compared exactly: the shrinking bar has to stop at 0 and not run below it.
  EXPECT_EQ(menu().selfdr_new, 0);
  EXPECT_GE(menu().selfdr_load, 1);
  EXPECT_GE(menu().selfdr_exit, 1);  // the cross's bar never shrinks
}

// The save holds a win, yet "load" gives no warning here: the second press already erases it and
// leaves for the intro.
TEST_F(MainMenuTest, LoadWithoutTheExistMarkActsAsNew) {
  open_menu(kProgress);
  click(load_choice());
  click(load_choice());
  EXPECT_TRUE(left_for_the_intro());
  EXPECT_EQ(G().wonrm1, 0);
  EXPECT_NE(world().room_name(), "rm_hub");
}

TEST_F(MainMenuTest, LoadWithTheExistMarkReadsTheSaveAndGoesToTheHub) {
  open_menu(kProgressPlayed);
  // Memory has to hold 0 at this point, or the 1 expected at the end could be older than the read
  // by "load".
  ASSERT_EQ(G().extra_4, 0);
  // What "load" reads is the file at the moment of the press, shades included.
  write_file("save.ini", "[save]\nexist = 1\niniwonrm1 = 2\niniwonrm4 = 2\niniextra4 = 1\n");
  // The opening has already posted the achievement for the win in room 1. Clearing the calls
  // leaves only what "load" posts.
  store().calls.clear();
  click(load_choice());
  click(load_choice());
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().wonrm4, 2);
  EXPECT_EQ(G().extra_4, 1);
  // The read's new progress is posted at once.
  const auto set = names_of("steam_set_achievement");
  // Looks for the new win alone; the list may hold others, as room 1 is still won in the new file.
  EXPECT_NE(std::find(set.begin(), set.end(), "ach_lvl4_very"), set.end());
}

struct CatchupCase {
  const char* name;
  PlatformKind platform;
  const char* save;
  // The store call whose names are compared: Steam and Game Center post through different ones.
  const char* op;
  // The complete list in order; an empty one means that no such call may be made.
  std::vector<std::string> posted;
};

class CatchupTest : public MainMenuTest, public testing::WithParamInterface<CatchupCase> {};

TEST_P(CatchupTest, PostsTheProvenAchievementsInOrder) {
  const CatchupCase& c = GetParam();
  open_menu(c.save, c.platform);
  // Comparing whole lists also catches a wrong order, a repeat and a name too many.
  EXPECT_EQ(names_of(c.op), c.posted);
}

// The keys stand in the reverse of the order expected for the posts, so a pass shows that the
// order does not come from the file. Room 3 with a win of 1 has to post nothing.
const char* const kManyWins =
    "[save]\ninimaxarena = 100\niniwonrmfin = 1\niniwonrm25 = 2\niniwonrm21 = 2\niniwonrm8 = 2\n"
    "iniwonrm3 = 1\niniwonrm1 = 2\niniwonrmtut = 1\n";

// The cases also hold the limits. A numbered room posts at 2 and not at 1, the arena at 100 and
// not at 99. The final room posts "okay" at 1 and only "very" at 2, while the tutorial posts the
// same name for 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Saves, CatchupTest,
    testing::Values(
        CatchupCase{"steam_in_table_order", PlatformKind::WindowsDesktop, kManyWins, "steam_set_achievement",
                    {"ach_lvl0_complete", "ach_lvl1_very", "ach_lvl8_very", "ach_lvl21_very", "ach_lvl25_very",
                     "ach_lvlfin_okay", "ach_arena_100"}},
        CatchupCase{"game_center_by_name", PlatformKind::IOS, kManyWins, "achievement_post",
                    {"ach_lvl0_complete", "ach_lvl1_very", "ach_lvl8_very", "ach_lvl21_very", "ach_lvl25_very",
                     "ach_lvlfin_okay", "ach_arena_100"}},
        CatchupCase{"final_room_on_very_only", PlatformKind::Mac,
                    "[save]\niniwonrmfin = 2\niniwonrm22 = 2\niniwonrm24 = 1\ninimaxarena = 99\n",
                    "steam_set_achievement", {"ach_lvl22_very", "ach_lvlfin_very"}},
        CatchupCase{"tutorial_room_on_very", PlatformKind::WindowsStore, "[save]\niniwonrmtut = 2\n",
                    "steam_set_achievement", {"ach_lvl0_complete"}},
        CatchupCase{"nothing_won", PlatformKind::WindowsDesktop, "", "steam_set_achievement", {}}),
    [](const testing::TestParamInfo<CatchupCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, PhonesPostTheCatchupAgainAtEveryOpening) {
  open_menu("[save]\niniwonrmtut = 1\n", PlatformKind::IOS);
  world().goto_room("rm_start");
  step(1);
  // One name for each of the two openings; the store's list is not cleared between them.
  EXPECT_EQ(names_of("achievement_post"), (std::vector<std::string>{"ach_lvl0_complete", "ach_lvl0_complete"}));
}

TEST_F(MainMenuTest, TheCrossQuitsOnThePressAfterItArms) {
  open_menu();
  EXPECT_TRUE(click_heard(cross()));
  EXPECT_FALSE(world().game_ended());
  EXPECT_EQ(menu().selfdr_exit2, 1);
  click(new_choice());  // arming another choice does not disarm the cross
  EXPECT_EQ(menu().selfdr_exit2, 1);
  // The cross stayed armed through the press on "new", so this counts as its second press and
  // quits.
  click(cross());
  EXPECT_TRUE(world().game_ended());
}

TEST_F(MainMenuTest, EscapeEndsTheGame) {
  open_menu();
  // Escape needs no arming: a single key press is enough.
  hold_key(engine::key::escape, 1);
  step(2);
  EXPECT_TRUE(world().game_ended());
}

class MenuPadTest : public MainMenuTest {
 protected:
  // Queues the event for step `at`, which may lie ahead, so a whole movement can be laid out
  // before any step runs.
  void pad(long at, engine::InputEvent::Kind kind, int code = 0, double value = 0) {
    engine::InputEvent e{kind};
    e.device = 0;
    e.code = code;
    e.value = value;
    input().add(at, e);
  }
  // The button's counterpart of click(): down in the first step, up in the second.
  void tap_pad(int button) {
    pad(now(), engine::InputEvent::PadButtonDown, button);
    pad(now() + 1, engine::InputEvent::PadButtonUp, button);
    step(2);
  }
};

TEST_F(MenuPadTest, TheRightStickSteersThePointerAndTheButtonsClick) {
  open_menu();
  pad(now(), engine::InputEvent::PadConnected);
  step(1);
  G().gamepadenable = 1;  // as the options panel switches it on
  // Full stick down-right for two frames: 20 display pixels a frame each way.
  pad(now(), engine::InputEvent::PadAxis, engine::pad::axisrh, 1);
  pad(now(), engine::InputEvent::PadAxis, engine::pad::axisrv, 1);
  pad(now() + 2, engine::InputEvent::PadAxis, engine::pad::axisrh, 0);
  pad(now() + 2, engine::InputEvent::PadAxis, engine::pad::axisrv, 0);
  step(3);
  // The pointer starts at 0 and gains 20 in each of the first two steps, which makes 40. The third
  // step has the stick at rest and has to add nothing.
  EXPECT_DOUBLE_EQ(world().input().pointer_raw_x(0), 40);
  EXPECT_DOUBLE_EQ(world().input().pointer_raw_y(0), 40);
  tap_pad(engine::pad::face1);
  // The point (40, 40) still lies on the cross, so the first button arms it and the other one,
  // below, quits.
  EXPECT_EQ(menu().selfdr_exit2, 1);
  EXPECT_FALSE(world().game_ended());
  tap_pad(engine::pad::shoulderrb);
  EXPECT_TRUE(world().game_ended());
}

TEST_F(MenuPadTest, StartClicksAndThePadIsDeafWhileSwitchedOff) {
  open_menu();
  pad(now(), engine::InputEvent::PadConnected);
  // The mouse puts the pointer on "new"; the pad's button then clicks wherever the pointer is.
  input().move(now(), 0, new_choice().x, new_choice().y);
  step(1);
  tap_pad(engine::pad::start);
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewIdle);
  G().gamepadenable = 1;
  tap_pad(engine::pad::start);
  // One tap after switching on arms "new" and no more. Had the deaf tap been kept, this would have
  // been the second press and the menu would have been left.
  EXPECT_EQ(menu().selfdr_new2, obj_mm::kNewAct);
}

struct CornerCase {
  const char* name;
  PlatformKind platform;
  // Calls expected from both clicks together, so 1 means that the click outside opened nothing.
  size_t opens;
};

class StoreCornerTest : public MainMenuTest, public testing::WithParamInterface<CornerCase> {};

TEST_P(StoreCornerTest, TheBottomRightCornerOpensTheAchievementScreenOnPhones) {
  open_menu("", GetParam().platform);
  // Inside on both axes. The next click is lower still but too far left, so it is the width alone
  // that rules it out: on a 1000 pixel wide display the edge lies between 840 and 860.
  click({0.86 * G().sw, 0.86 * G().sh});
  click({0.84 * G().sw, 0.99 * G().sh});  // outside the corner
  EXPECT_EQ(store().calls_of("achievement_show_achievements").size(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Platforms, StoreCornerTest,
                         testing::Values(CornerCase{"ios", PlatformKind::IOS, 1},
                                         CornerCase{"android", PlatformKind::Android, 1},
                                         CornerCase{"windows", PlatformKind::WindowsDesktop, 0},
                                         CornerCase{"mac", PlatformKind::Mac, 0}),
                         [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, HandPictureFadesInAndAPressFromTenFramesOnSendsItAway) {
  open_menu();
  auto* hand = world().create<game::obj_hand>(0, 0);
  // The id is kept because the pointer must not be used once the picture is gone, while find() can
  // still be asked.
  const int id = hand->id();
  click(empty_middle());  // too early: it keeps coming in
  step(8);
  EXPECT_EQ(hand->fading, 0);
  // Two steps in click() and eight after it make ten, so the picture gains 0.02 a step.
  EXPECT_NEAR(hand->fdr, 0.2, 1e-9);
  click(empty_middle());
  EXPECT_EQ(hand->fading, 1);
  const double at_press = hand->fdr;
  // Stops about one step short of the end. From 0.2 at 0.02 a step this runs 10 - 1 = 9 steps,
  // with the picture still there; the three steps after it leave room for rounding.
  step(static_cast<long>(at_press / game::obj_hand::kFadePerFrame) - 1);
  ASSERT_NE(world().find(id), nullptr);
  step(3);
  EXPECT_EQ(world().find(id), nullptr);
}

}  // namespace
