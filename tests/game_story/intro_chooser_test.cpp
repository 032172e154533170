// The phones' control chooser at the intro's step 8: its three zones in the bottom 40 % of the
// screen, every choice written to "save.ini" at once ("inictrlconfig"), a press on the lit scheme
// confirming it, and the travel lesson 60 steps after the confirmation. Desktop skips it.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/ini.h"
#include "game/globals.h"
#include "game/story/intro.h"
#include "game/story/intro_chooser.h"
#include "tests/game_story/intro_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
namespace step = game::intro_step;

// ---- the zones ----------------------------------------------------------------------------------

struct ZoneCase {
  const char* name;
  double x, y;  // shares of the screen's width and height
  // The expected result: 1 for tilt, 2 for the buttons, 3 for the joystick, 0 for a point outside
  // the zones.
  int scheme;
};
// gtest finds this by the argument's type and prints the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ChooserZones : public testing::TestWithParam<ZoneCase> {};

TEST_P(ChooserZones, ThirdsOfTheBottom40Percent) {
  const ZoneCase& c = GetParam();
  // On this screen the dividing lines fall at x = 633.6 and x = 1267.2, and a press on either
  // belongs to the middle zone. The zones begin below y = 648; a press exactly there hits none.
  constexpr double sw = 1920, sh = 1080;
  EXPECT_EQ(game::chooser_zone(c.x * sw, c.y * sh, sw, sh), c.scheme);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooserZones,
    testing::Values(ZoneCase{"left_third_is_the_buttons", 0.1, 0.8, 2},
                    ZoneCase{"middle_third_is_the_joystick", 0.5, 0.8, 3},
                    ZoneCase{"right_third_is_tilt", 0.9, 0.8, 1},
                    ZoneCase{"exactly_at_a_third_is_the_joystick", 0.33, 0.8, 3},
                    ZoneCase{"exactly_at_two_thirds_is_the_joystick", 0.66, 0.8, 3},
                    ZoneCase{"just_past_two_thirds_is_tilt", 0.661, 0.8, 1},
                    ZoneCase{"at_60_percent_down_is_no_zone", 0.5, 0.6, 0},
                    ZoneCase{"upper_screen_is_no_zone", 0.1, 0.3, 0}),
    [](const testing::TestParamInfo<ZoneCase>& i) { return std::string(i.param.name); });

// ---- the chooser in the intro ---------------------------------------------------------------------

class Chooser : public intro_test::IntroTest {
 protected:
  // The intro on a phone, at step 8 (the three targets gone).
  void at_step_8(PlatformKind platform = PlatformKind::IOS) {
    // The director takes its ordinary first step before its state is overridden. Switching off the
    // prompt's alarm keeps the opening from going on beside the lesson, and the last step lets the
    // director act on kControls, which leaves it at kControlsWait.
    testing_support::BootOptions o;
    o.platform = platform;
    enter_intro(o);
    step(1);
    director().alarm[game::obj_intro::kFirstPrompt] = engine::kAlarmOff;
    director().stepper = step::kControls;
    step(1);
  }
  game::obj_introcontrolchooser* chooser() { return world().first<game::obj_introcontrolchooser>(); }
  // Loads the file anew on each call, so it sees what is on disk and not the global. -1 stands for
  // a missing file as well as a missing key.
  double saved_ctrlconfig() {
    engine::IniFile ini;
    if (!ini.load(workdir() + "/save.ini")) return -1;
    return ini.read_real("save", "inictrlconfig", -1);
  }
  void press_at(double sx, double sy) { player().click_display(sx * G().sw, sy * G().sh); }
};

TEST_F(Chooser, DesktopHasNoChooserAndTravelsAfter180Steps) {
  at_step_8(PlatformKind::WindowsDesktop);
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(G().hp, 70);
  EXPECT_EQ(stepper(), step::kControlsWait);
  // 178 steps must still wait and 180 must have moved on; the step between is left open.
  step(178);
  EXPECT_EQ(stepper(), step::kControlsWait);
  step(2);
  EXPECT_EQ(stepper(), step::kTravel);
}

TEST_F(Chooser, AFirstPressOnTheSetSchemeSelectsASecondConfirms) {
  at_step_8();
  ASSERT_NE(chooser(), nullptr);
  ASSERT_EQ(G().ctrlconfig, 1) << "a new game starts on tilt";
  press_at(0.9, 0.8);
  ASSERT_NE(chooser(), nullptr) << "the first press only selects";
  EXPECT_EQ(chooser()->anypressed, 1);
  EXPECT_EQ(saved_ctrlconfig(), 1) << "and writes the choice at once";
  // Longer than the 60 steps that follow a confirmation, so a countdown wrongly begun by the first
  // press would show here.
  step(100);
  EXPECT_EQ(stepper(), step::kControlsWait) << "the director waits for the choice";
  press_at(0.9, 0.8);
  EXPECT_EQ(chooser(), nullptr) << "the second press on the lit scheme confirms";
  EXPECT_EQ(director().alarm[game::obj_intro::kTravelSetUp] > 0, true);
  step(60);
  EXPECT_EQ(stepper(), step::kTravel);
  EXPECT_EQ(G().lockplayer, 0);
}

TEST_F(Chooser, EverySelectionIsWrittenAndTheLitOneConfirms) {
  at_step_8(PlatformKind::Android);
  press_at(0.1, 0.8);
  EXPECT_EQ(G().ctrlconfig, 2);
  EXPECT_EQ(saved_ctrlconfig(), 2);
  // Lower down than the other presses but still in the middle third, so it picks the joystick.
  press_at(0.5, 0.9);
  EXPECT_EQ(G().ctrlconfig, 3);
  EXPECT_EQ(saved_ctrlconfig(), 3);
  ASSERT_NE(chooser(), nullptr) << "a new scheme is a selection, not a confirmation";
  press_at(0.5, 0.9);
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(saved_ctrlconfig(), 3);
}

TEST_F(Chooser, APressAboveTheZonesSelectsNothingButArmsTheConfirmation) {
  at_step_8();
  press_at(0.5, 0.3);
  ASSERT_NE(chooser(), nullptr);
  EXPECT_EQ(chooser()->anypressed, 1);
  EXPECT_EQ(saved_ctrlconfig(), -1) << "nothing written";
  press_at(0.9, 0.8);
  EXPECT_EQ(chooser(), nullptr) << "the set scheme is lit now, so the press confirms it";
  // Nothing was in the file before this press, so confirming writes the scheme too, even though it
  // did not change.
  EXPECT_EQ(saved_ctrlconfig(), 1);
}

}  // namespace
