// The in-game menu: its buttons per room, the hit band of a slot, the auto-close, the screens
// that keep it shut, what each button does, the pad's ways in, and the phone's control switch.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/platform/ini.h"
#include "engine/platform/platform.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/menuer.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/game_menus/menus_fixture.h"

namespace {

using game::G;
using game::obj_menuer;
using game::obj_rmtrans;
using menus_test::MenusFixture;

class MenuTest : public MenusFixture {
 protected:
  // Dereferences the first menu found, so call it only while one exists; after the move to the
  // title, count the instances instead.
  obj_menuer& menu() { return *world().first<obj_menuer>(); }
  // Display pixels per unit of a 640 high layout. At a height of 1080 it is 1.6875, which puts the
  // icon 40.5 pixels from the right edge and 37.125 from the top.
  double k() { return G().sh / 640; }
  // A press (and its release) on the menu icon in the next step.
  void click_icon() {
    // Only queues the input; the caller has to step before the menu reacts. The release is stamped
    // one later than the press to keep them in order.
    input().press(now(), 0, G().sw - 24 * k(), 22 * k());
    input().release(now() + 1, 0, G().sw - 24 * k(), 22 * k());
  }
  void open_menu() {
    click_icon();
    step(2);
    // A failed ASSERT in a helper leaves only the helper, so the calling test would still run on.
    ASSERT_EQ(menu().menushow, 1);
  }
  // The raw display point at the middle of slot `slot`'s hit band.
  double slot_y(double slot) { return 24 + 0.1 * G().sh * slot; }
  double button_x() { return 0.95 * G().sw; }
  void release_on_slot(double slot) { release_at(now() + 1, button_x(), slot_y(slot)); }
  // Loads the file afresh on each call, so it sees what is on disk and not what the game holds in
  // memory. A result of -1 means the key is missing.
  double save_value(const char* key) {
    engine::IniFile ini;
    ini.load(workdir() + "/save.ini");
    return ini.read_real(game::kSaveSection, key, -1);
  }
  // Maps each button's type name to its slot number. Two buttons of one type would share an entry,
  // so the map shows which types exist and not how many of each.
  std::map<std::string, double> buttons() {
    std::map<std::string, double> out;
    world().each_instance([&](engine::Instance& in) {
      if (const auto* b = dynamic_cast<const game::obj_menubutton*>(&in)) out[in.type_name()] = b->mnum;
    });
    return out;
  }
};

struct RoomButtonsCase {
  const char* name;
  const char* room;
  // Set after the room has started and before the menu opens. Only the two intro rows depend on
  // it: the same room gains the hub button once this is 1.
  double wonrmtut;
  std::map<std::string, double> slots;
};

const std::map<std::string, double> kAllButtons = {
    {"obj_menurestart", 1}, {"obj_menuhub", 2}, {"obj_mmbutton", 3}, {"obj_musictog", 4}, {"obj_sndtog", 5}};
// With the hub button gone the ones below move up a slot, so no gap is left at 2.
const std::map<std::string, double> kNoHubButton = {
    {"obj_menurestart", 1}, {"obj_mmbutton", 2}, {"obj_musictog", 3}, {"obj_sndtog", 4}};

class MenuButtonsPerRoom : public MenuTest, public ::testing::WithParamInterface<RoomButtonsCase> {};

TEST_P(MenuButtonsPerRoom, OpenWithTheirSlots) {
  const RoomButtonsCase& c = GetParam();
  play(c.room, options(engine::PlatformKind::WindowsDesktop, false));
  G().wonrmtut = c.wonrmtut;
  // The buttons do not exist until the menu opens, which is why the setting above can still decide
  // which ones are made.
  EXPECT_TRUE(buttons().empty());
  open_menu();
  EXPECT_EQ(buttons(), c.slots);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MenuButtonsPerRoom,
    ::testing::Values(RoomButtonsCase{"level", "rm_1", 0, kAllButtons},
                      RoomButtonsCase{"second_world", "rm_2_1", 0, kAllButtons},
                      RoomButtonsCase{"second_hub", "rm_hub2", 0, kAllButtons},
                      RoomButtonsCase{"first_hub", "rm_hub", 1, kNoHubButton},
                      RoomButtonsCase{"intro_before_its_end", "rm_intro", 0, kNoHubButton},
                      RoomButtonsCase{"intro_once_finished", "rm_intro", 1, kAllButtons}),
    [](const auto& info) { return std::string(info.param.name); });

struct BandCase {
  const char* name;
  double dx_of_sw;  // x as a fraction of sw
  double dy_px;     // from the slot's centre, display pixels
  bool hit;
};

class MenuHitBand : public MenuTest, public ::testing::WithParamInterface<BandCase> {};

// The music toggle sits in slot 4 of a level; its band is 4.5% of the screen either side.
TEST_P(MenuHitBand, OfTheMusicSlot) {
  const BandCase& c = GetParam();
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  open_menu();
  // The buttons spread by 4 a step up to 108, which takes 27 steps, so after 30 they are at rest.
  step(30);
  release_at(now() + 1, c.dx_of_sw * G().sw, slot_y(4) + c.dy_px);
  step(2);
  // The music setting starts at 1, so a hit turns it to 0 and a miss leaves it.
  EXPECT_EQ(G().music_tog, c.hit ? 0 : 1);
  // Slot 3, just above, leads to the title; an unchanged room shows that a near miss did not press
  // it.
  EXPECT_EQ(world().room_name(), "rm_1");
}

// 48.6 pixels, worked out for a display 1080 high, while slot_y() follows the actual height; the
// two agree only at that size. For slot 4 the band runs from 407.4 to 504.6.
const double kHalfBand = 0.045 * 1080;

// All the bounds are exclusive: a release exactly on the top or bottom edge misses, and so does
// one at exactly 0.9 of the width.
INSTANTIATE_TEST_SUITE_P(Edges, MenuHitBand,
                         ::testing::Values(BandCase{"centre", 0.95, 0, true},
                                           BandCase{"just_inside_top", 0.95, -kHalfBand + 0.5, true},
                                           BandCase{"top_edge", 0.95, -kHalfBand, false},
                                           BandCase{"just_inside_bottom", 0.95, kHalfBand - 0.5, true},
                                           BandCase{"bottom_edge", 0.95, kHalfBand, false},
                                           BandCase{"at_the_left_bound", 0.9, 0, false},
                                           BandCase{"right_of_it", 0.901, 0, true},
                                           BandCase{"left_of_the_column", 0.5, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AutoCloseCase {
  const char* name;
  double renew_slot;  // 0 = no toggle
  // Counted from the step that opens the menu. A toggle in the 200th step starts the 300 again,
  // hence 500.
  long closes_after;  // steps after opening
};

class MenuAutoClose : public MenuTest, public ::testing::WithParamInterface<AutoCloseCase> {};

TEST_P(MenuAutoClose, After300StepsRenewedOnlyByTheToggles) {
  const AutoCloseCase& c = GetParam();
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  click_icon();
  step(1);  // opened in this step
  if (c.renew_slot > 0) {
    step(198);
    release_on_slot(c.renew_slot);  // the toggle acts in the 200th step after opening
    step(1);
  }
  // Steps already run since the opening: 198 + 1 for a toggle, none otherwise. For the music row
  // 500 - 1 - 199 = 300 more steps leave the menu open at step 499, and the next one closes it.
  // The untouched row runs 299 and then 1.
  const long opened_steps = c.renew_slot > 0 ? 199 : 0;
  step(c.closes_after - 1 - opened_steps);
  EXPECT_EQ(menu().menushow, 1);
  step(1);
  EXPECT_EQ(menu().menushow, 0);
}

INSTANTIATE_TEST_SUITE_P(Toggles, MenuAutoClose,
                         ::testing::Values(AutoCloseCase{"untouched", 0, 300}, AutoCloseCase{"music", 4, 500},
                                           AutoCloseCase{"sfx", 5, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  double slot;
  // A pointer to member, so one test body can set and read either setting.
  double game::Globals::*setting;
  const char* key;
  double before;
  const char* sound;
};

class MenuSwitches : public MenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MenuSwitches, FlipTheirSettingAndWriteItsKeyAtOnce) {
  const SwitchCase& c = GetParam();
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  G().*c.setting = c.before;
  open_menu();
  // Clears what opening the menu may have started, so the sound checked below is the switch's own.
  world().audio().stop_all();
  release_on_slot(c.slot);
  step(2);
  EXPECT_EQ(G().*c.setting, 1 - c.before);
  // Read while the menu is open and the room still running, so the write cannot have come from
  // leaving. A missing key gives -1, which matches neither 0 nor 1.
  EXPECT_EQ(save_value(c.key), 1 - c.before);
  EXPECT_TRUE(playing(c.sound));
  EXPECT_EQ(menu().menushow, 1);
  EXPECT_EQ(world().room_name(), "rm_1");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MenuSwitches,
    ::testing::Values(SwitchCase{"music_off", 4, &game::Globals::music_tog, "inimusictog", 1, "snd_toggleoff"},
                      SwitchCase{"music_on", 4, &game::Globals::music_tog, "inimusictog", 0, "snd_toggleon"},
                      SwitchCase{"sfx_off", 5, &game::Globals::snd_tog, "inisndtog", 1, "snd_toggleoff"},
                      SwitchCase{"sfx_on", 5, &game::Globals::snd_tog, "inisndtog", 0, "snd_toggleon"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ClickingTheIconAgainClosesItAndTheButtonsFadeAway) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  open_menu();
  step(40);
  EXPECT_DOUBLE_EQ(menu().yspread, 108);  // sh / 10, in steps of 4
  world().audio().stop_all();
  click_icon();
  step(1);
  EXPECT_EQ(menu().menushow, 0);
  EXPECT_TRUE(playing("snd_toggleoff"));
  // Twelve steps after the closing click the buttons are gone, but the spread needs 108 / 4 = 27
  // steps to run back. The 20 further steps make 32 in all, enough to reach 0.
  step(11);
  EXPECT_TRUE(buttons().empty());
  step(20);
  EXPECT_DOUBLE_EQ(menu().yspread, 0);
}

enum class Blocker { kDeathScreen, kChooser };

class MenuBlocked : public MenuTest, public ::testing::WithParamInterface<Blocker> {
 protected:
  // Brings up the chosen screen and runs one step, in which an open menu has to close.
  void raise_blocker() {
    if (GetParam() == Blocker::kDeathScreen) {
      G().hp = 0;  // control makes the death screen
    } else {
      router().whichroom = game::room_no::rm_1;
      world().create<game::obj_diffchooser>(0, 0);
    }
    step(1);
  }
};

TEST_P(MenuBlocked, WhileAScreenHoldsTheInput) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  open_menu();
  raise_blocker();
  EXPECT_EQ(menu().menushow, 0) << "an open menu closes";
  click_icon();
  step(1);
  EXPECT_EQ(menu().menushow, 0) << "and a click opens it only until the step ends";
  // The pad's start button, through control, is shut out in the same step.
  world().perform_user_event(menu(), obj_menuer::kToggleMenu);
  EXPECT_EQ(menu().menushow, 1);
  step(1);
  EXPECT_EQ(menu().menushow, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBlocked, ::testing::Values(Blocker::kDeathScreen, Blocker::kChooser),
                         [](const auto& info) {
                           return std::string(info.param == Blocker::kDeathScreen ? "death_screen" : "chooser");
                         });

TEST_F(MenuTest, RestartHandsOverToTheRouterWithoutAnArrivalChime) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  open_menu();
  // A restart keeps the room's name, so a new control id is the sign that the room has started
  // again.
  const int before = control_id();
  release_on_slot(1);
  step(2);
  // After two steps the restart is still pending with the router, and the old room is still
  // running.
  EXPECT_EQ(router().tend, obj_rmtrans::kRestart);
  EXPECT_EQ(G().playroomstartsnd, 0);
  EXPECT_EQ(world().room_name(), "rm_1");
  // Waits for the new control for at most 60 steps. The ASSERT below tells a restart from a wait
  // that ran out.
  for (int i = 0; i < 60 && control_id() == before; ++i) step(1);
  ASSERT_NE(control_id(), before);
  EXPECT_EQ(menu().menushow, 0) << "a room start closes the menu";
  EXPECT_FALSE(playing("snd_chime"));
}

class MenuHub : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuHub, GoesToTheFirstHubAtOnce) {
  play(GetParam(), options(engine::PlatformKind::WindowsDesktop, false));
  open_menu();
  // Kept to compare after the move: the same id means the same menu instance came through the room
  // change, not a new one.
  const int menu_id = menu().id();
  release_on_slot(2);
  step(2);
  EXPECT_EQ(world().room_name(), "rm_hub");
  // Unlike a restart, the hub button leaves nothing for the router to carry out; the room has
  // already changed two steps after the release.
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  EXPECT_EQ(menu().id(), menu_id) << "the menu lives on";
  EXPECT_EQ(menu().menushow, 0);
  EXPECT_FALSE(playing("snd_chime")) << "the arrival chime is skipped";
}

INSTANTIATE_TEST_SUITE_P(Rooms, MenuHub, ::testing::Values("rm_1", "rm_2_1"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(MenuTest, MenuSavesAndGoesToTheTitleWhereTheMenuRemovesItself) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  G().wonrm3 = 2;  // not yet in the file
  open_menu();
  release_on_slot(3);
  step(2);
  EXPECT_EQ(world().room_name(), "rm_start");
  EXPECT_EQ(save_value("iniwonrm3"), 2);
  // Counted and not read through menu(), which needs a menu to exist.
  EXPECT_EQ(world().count<obj_menuer>(), 0);
  EXPECT_TRUE(buttons().empty());
}

struct ArenaCase {
  const char* name;
  double slot;
  // 1 stands for a run that is already over, which leaving must not end a second time.
  double gameover;
  // How often the run was told to end: once for each button that leaves the room, and 0 for a
  // toggle, which stays in it.
  int runs_ended;
};

class MenuInArena : public MenuTest, public ::testing::WithParamInterface<ArenaCase> {};

TEST_P(MenuInArena, LeavingEndsTheRunOnce) {
  const ArenaCase& c = GetParam();
  play("rm_arena", options(engine::PlatformKind::WindowsDesktop, false));
  auto* run = world().create<menus_test::test_arena_run>(0, 0);
  run->persistent = true;  // outlives the room, so the test can read it after a hub or menu
  run->gameover = c.gameover;
  open_menu();
  release_on_slot(c.slot);
  step(2);
  EXPECT_EQ(run->runs_ended, c.runs_ended);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuInArena,
                         ::testing::Values(ArenaCase{"restart", 1, 0, 1}, ArenaCase{"hub", 2, 0, 1},
                                           ArenaCase{"menu", 3, 0, 1}, ArenaCase{"music", 4, 0, 0},
                                           ArenaCase{"restart_after_death", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pad: its trigger in the top-right corner opens the menu, and its release over a button (a
// global release that control makes) presses it; also in a room after the first, where the
// menu, which outlives rooms, is older than that room's control.
TEST_F(MenuTest, ThePadsTriggerOpensTheMenuAndPressesItsButtons) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  // The pad is connected and given a step of its own before its input is switched on and any
  // button is sent.
  input().add(now(), {engine::InputEvent::PadConnected, 0, 0});
  step(1);
  world().goto_room("rm_2_1");
  step(1);
  ASSERT_EQ(world().room_name(), "rm_2_1");
  G().gamepadenable = 1;
  // Puts the pointer in the top-right corner before the trigger goes down, since its position
  // decides whether the trigger opens the menu.
  input().move(now(), 0, 0.95 * G().sw, 0.05 * G().sh);
  input().add(now() + 1, {engine::InputEvent::PadButtonDown, engine::pad::shoulderrb, 0});
  input().add(now() + 2, {engine::InputEvent::PadButtonUp, engine::pad::shoulderrb, 0});
  step(3);
  ASSERT_EQ(menu().menushow, 1);
  // The same trigger now acts on the button under the pointer, here the music toggle in slot 4.
  input().move(now(), 0, button_x(), slot_y(4));
  input().add(now() + 1, {engine::InputEvent::PadButtonDown, engine::pad::shoulderrb, 0});
  input().add(now() + 2, {engine::InputEvent::PadButtonUp, engine::pad::shoulderrb, 0});
  step(3);
  EXPECT_EQ(G().music_tog, 0);
  // Outside the corner the trigger leaves the menu alone.
  click_icon();
  step(2);
  ASSERT_EQ(menu().menushow, 0);
  // The height is the same as in the opening press above and only x differs, so it is the distance
  // from the right edge that rules this one out.
  input().move(now(), 0, 0.5 * G().sw, 0.05 * G().sh);
  input().add(now() + 1, {engine::InputEvent::PadButtonDown, engine::pad::shoulderrb, 0});
  step(2);
  EXPECT_EQ(menu().menushow, 0);
}

TEST_F(MenuTest, ThePadsStartButtonTogglesTheMenuThroughControl) {
  play("rm_1", options(engine::PlatformKind::WindowsDesktop, false));
  input().add(now(), {engine::InputEvent::PadConnected, 0, 0});
  step(1);
  G().gamepadenable = 1;
  input().add(now(), {engine::InputEvent::PadButtonDown, engine::pad::start, 0});
  input().add(now() + 1, {engine::InputEvent::PadButtonUp, engine::pad::start, 0});
  step(2);
  EXPECT_EQ(menu().menushow, 1);
  // The full set for a level, so the pad's way in makes the same buttons as a click on the icon.
  EXPECT_EQ(buttons().size(), 5u);
}

struct ControlSwitchCase {
  const char* name;
  // Where the press lands; the release always lands on the box. Both must be on it for the scheme
  // to change.
  bool press_on_box;
  bool shut_before_release;
  double ctrlconfig_after;
};

class MenuControlSwitch : public MenuTest, public ::testing::WithParamInterface<ControlSwitchCase> {};

TEST_P(MenuControlSwitch, SwitchesTheSchemeOnAPressAndReleaseOnItsBoxWhileOpen) {
  const ControlSwitchCase& c = GetParam();
  play("rm_1", options(engine::PlatformKind::IOS, false));
  world().create<game::obj_menucontrol>(0, 0);
  G().ctrlconfig = 1;
  open_menu();
  step(40);  // the slide is over
  // The box hangs below the icon by a multiple of the current spread, so its place is read after
  // the slide has ended.
  const double bx = G().sw - 24, by = 22 + menu().yspread * game::obj_menucontrol::kSlot;
  world().audio().stop_all();
  input().press(now(), 0, c.press_on_box ? bx : bx - 300, by);
  step(1);
  double release_y = by;
  if (c.shut_before_release) {
    menu().menushow = 0;
    // Closing takes 4 off the spread in the next step, which moves the box up by 4 * kSlot. The
    // release follows it, so a refusal here comes from the closed menu and not from a miss.
    release_y -= 4 * game::obj_menucontrol::kSlot;  // where the sliding box is in the next step
  }
  input().release(now(), 0, bx, release_y);
  step(1);
  EXPECT_EQ(G().ctrlconfig, c.ctrlconfig_after);
  // The key is written only when the scheme changes; -1 shows that a refused press left the file
  // without it.
  EXPECT_EQ(save_value("inictrlconfig"), c.ctrlconfig_after == 2 ? 2 : -1);
  EXPECT_EQ(playing("snd_chime"), c.ctrlconfig_after == 2);
  step(40);
  EXPECT_EQ(world().count<game::obj_menucontrol>(), 1) << "the room's switch stays";
}

INSTANTIATE_TEST_SUITE_P(Presses, MenuControlSwitch,
                         ::testing::Values(ControlSwitchCase{"on_its_box", true, false, 2},
                                           ControlSwitchCase{"pressed_elsewhere", false, false, 1},
                                           ControlSwitchCase{"menu_shut_before_the_release", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the numbering directly, without starting a room. A slot of 0 means there is no such
// button, and the ones after it each drop by one: sfx goes from 5 to 4.
TEST(MenuSlots, RenumberWithoutTheHubButton) {
  const game::MenuSlots level = game::menu_slots("rm_1", 0);
  EXPECT_EQ(level.hub, 2);
  EXPECT_EQ(level.sfx, 5);
  const game::MenuSlots hub = game::menu_slots("rm_hub", 1);
  EXPECT_EQ(hub.hub, 0);
  EXPECT_EQ(hub.mm, 2);
  EXPECT_EQ(hub.music, 3);
  EXPECT_EQ(hub.sfx, 4);
}

}  // namespace
