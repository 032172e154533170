// The title's options panel and its key-binding panel: the switches they offer per platform, the
// presses they refuse, the phone schemes and their save, and the key mapping a player chooses,
// tried on the hero in a room afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/player.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/options.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
using game::obj_mm_keymapper;
using game::obj_mm_options;

// The answers a press can get. The tests tell a refusal from a switch by which of them starts.
constexpr engine::SoundId kRefuse = 44, kToggleOn = 41, kToggleOff = 42, kChime = 23;

class OptionsTest : public testing_support::GameFixture {
 protected:
  void open_title(PlatformKind platform = PlatformKind::WindowsDesktop) {
    testing_support::BootOptions o;
    o.platform = platform;
    start_raw("rm_start", o);
  }
  void click(double x, double y) {
    input().press(now(), 0, x, y);
    input().release(now() + 1, 0, x, y);
    step(2);
  }
  // Whether `sound` started in the step of a press at (x, y).
  bool click_sounds(double x, double y, engine::SoundId sound) {
    // Silences everything first, the title music too, so that a sound left over from an earlier
    // press can't be taken for this one's.
    world().audio().stop_all();
    input().press(now(), 0, x, y);
    input().release(now() + 1, 0, x, y);
    step(1);
    const bool heard = world().audio().is_playing(sound);
    step(1);
    return heard;
  }
  // Takes fractions of the display: (0.25, 0.125) on a 1000 by 600 display is a press at (250,
  // 75).
  void click_at(double fx, double fy) { click(fx * G().sw, fy * G().sh); }
  // "config /credits" twice, then the panel's ten frames before it takes presses.
  obj_mm_options& open_options() {
    // The first press arms the title's choice and the second opens the panel, so the title room
    // has to be open and the choice not yet armed.
    click_at(0.5, 0.9);
    click_at(0.5, 0.9);
    obj_mm_options* o = world().first<obj_mm_options>();
    EXPECT_NE(o, nullptr);
    step(obj_mm_options::kTakePresses + 10);
    return *o;
  }
  obj_mm_keymapper& open_keymapper() {
    open_options();
    // One press is enough here: the panel's rows need no arming.
    click_at(0.25, 0.125);
    obj_mm_keymapper* k = world().first<obj_mm_keymapper>();
    EXPECT_NE(k, nullptr);
    step(10);
    return *k;
  }
  void type_key(int code) {
    input().key_down(now(), code);
    input().key_up(now() + 1, code);
    step(2);
  }
  void connect_pad() {
    // Only connects the pad. The game's own switch stays off until the panel's row is pressed.
    input().add(now(), {engine::InputEvent::PadConnected, 0, 0});
    step(1);
  }
  // Stands for holding nothing, which gives the distance the hero covers without any key.
  static constexpr int kNoKey = 0;
  // How far the hero rolls along x in a second of holding `code`, from rest where he started.
  double hero_dx_holding(int code) {
    game::PLAYER& h = *world().first<game::PLAYER>();
    testing_support::place_at_rest(h, start_x_, start_y_);
    // The start is read one step after he is placed, so that whatever that step does to him is not
    // counted as rolling.
    step(1);
    const double x0 = h.x;
    // The key is down for 60 steps and the 61st lets the release through, so the next measurement
    // starts with no key held. A negative result means left.
    if (code != kNoKey) hold_key(code, 60);
    step(61);
    return h.x - x0;
  }
  void go_play() {
    world().goto_room("rm_playground");
    step(130);  // the opening shot and the swarm's arrival
    start_x_ = world().first<game::PLAYER>()->x + 300;  // clear of the west wall
    start_y_ = world().first<game::PLAYER>()->y - 40;
  }
  // Set by go_play(), which has to run before hero_dx_holding(). All measurements start from the
  // same point, so their distances can be compared.
  double start_x_ = 0, start_y_ = 0;
};

TEST(KeyLabels, EveryKeyOfTheTableHasItsLabelAndOthersStillShowSomething) {
  // Codes without a name of their own, such as 14 or 31, show their number. Labels are not unique:
  // 36, 91 and 92 all read "Start", so a label can't be turned back into a code.
  const std::vector<std::pair<int, std::string>> table = {
      {-1, "N/A"},      {8, "Bkspc"},      {9, "tab"},      {13, "ENTER"},    {14, "14"},     {15, "15"},
      {16, "Shift"},    {17, "Ctrl"},      {18, "Alt"},     {19, "Pause"},    {20, "Caps"},   {21, "21"},
      {31, "31"},       {32, "Space"},     {33, "Re Pag"},  {34, "Av Pag"},   {35, "End"},    {36, "Start"},
      {37, "Left"},     {38, "Up"},        {39, "Right"},   {40, "Down"},     {45, "Insert"}, {46, "Delete"},
      {48, "0"},        {57, "9"},         {65, "A"},       {74, "J"},        {90, "Z"},      {91, "Start"},
      {92, "Start"},    {93, "Menu"},      {96, "Num0"},    {105, "Num9"},    {106, "Num*"},  {107, "Num+"},
      {109, "Num-"},    {110, "Num."},     {111, "Num/"},   {112, "F1"},      {121, "F10"},   {123, "F12"},
      {144, "Num#lock"}, {145, "Scroll#lock"}, {162, "ctrl"}, {163, "r-ctrl"}, {164, "alt"},  {165, "r-alt"},
      {186, "["},       {187, "]"},        {188, ","},      {189, "-"},       {190, "."},     {191, "}"},
      {192, "TILDE"},   {219, "'"},        {220, "..."},    {221, "..."},     {222, "{"},     {226, "-"},
  };
  for (const auto& [code, label] : table) EXPECT_EQ(game::scr_keycodetostring(code), label) << code;
  // Code 200 is outside the table: its text is left open, but it must not be empty or the same as
  // its neighbour's.
  EXPECT_FALSE(game::scr_keycodetostring(200).empty());
  EXPECT_NE(game::scr_keycodetostring(200), game::scr_keycodetostring(201));
}

TEST(SchemeCycles, StepThroughTiltInvertedTiltButtonsAndStick) {
  struct Case {
    // The scheme and tilt direction before the step, then after the long cycle and after the short
    // one. The long one runs (1, 1), (1, -1), (2, -1), (3, 1); the short one goes from 2 back to
    // (1, 1) and leaves a 3 as it is.
    double ctrl, invert, long_ctrl, long_invert, short_ctrl, short_invert;
    const char* label_after_long;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, -1, 1, -1, "-tilty"},
      {1, -1, 2, -1, 2, -1, "d-pad"},
      {2, 1, 3, 1, 1, 1, "joystick"},
      {2, -1, 3, 1, 1, 1, "joystick"},
      {3, -1, 1, 1, 3, -1, "tilty"},
  };
  for (const Case& c : cases) {
    double ctrl = c.ctrl, inv = c.invert;
    obj_mm_options::scheme_cycle(ctrl, inv);
    EXPECT_EQ(ctrl, c.long_ctrl) << c.ctrl << "," << c.invert;
    EXPECT_EQ(inv, c.long_invert) << c.ctrl << "," << c.invert;
    EXPECT_STREQ(obj_mm_options::scheme_label(ctrl, inv), c.label_after_long);
    // The cycle changes both values in place, so they are set back before the short one is tried.
    ctrl = c.ctrl, inv = c.invert;
    obj_mm_options::scheme_cycle_short(ctrl, inv);
    EXPECT_EQ(ctrl, c.short_ctrl) << "short " << c.ctrl << "," << c.invert;
    EXPECT_EQ(inv, c.short_invert) << "short " << c.ctrl << "," << c.invert;
  }
}

TEST_F(OptionsTest, TheFirstTenFramesOnlyMakeParticlesThenBackFadesThePanelOut) {
  open_title();
  click_at(0.5, 0.9);
  click_at(0.5, 0.9);
  ASSERT_TRUE(world().exists<obj_mm_options>());
  // Too early: the antialiasing row does nothing yet.
  const double aa = G().aalevel;
  // The same spot switches antialiasing in a later test, so an unchanged level means the press was
  // ignored, not that it missed.
  click_at(0.25, 0.453);
  EXPECT_EQ(G().aalevel, aa);
  step(10);
  click(G().sw - 40, 30);
  // 0 means fading out. The panel is still in the world here and goes only when the fade is over.
  EXPECT_EQ(world().first<obj_mm_options>()->fade.inorout, 0);
  step(60);
  EXPECT_FALSE(world().exists<obj_mm_options>()) << "gone about 50 frames after back";
}

TEST_F(OptionsTest, ThePadSwitchesRefuseWithoutAPadAndToggleWithOne) {
  open_title();
  open_options();
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.234 * G().sh, kRefuse));
  EXPECT_EQ(G().gamepadenable, 0);
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.34 * G().sh, kRefuse)) << "auto-recentre refuses while the pad is off";
  connect_pad();
  // The same press that was refused now switches on, with nothing changed but the connected pad.
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.234 * G().sh, kToggleOn));
  EXPECT_EQ(G().gamepadenable, 1);
  // Recentring is accepted only now, after the row above has switched the pad on.
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.34 * G().sh, kToggleOn));
  EXPECT_EQ(G().gamepad_recenter, 1);
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.234 * G().sh, kToggleOff));
  EXPECT_EQ(G().gamepadenable, 0);
}

TEST_F(OptionsTest, AntialiasingSwitchesThroughADisplayReset) {
  open_title();
  open_options();
  // Starts from a known "on", so the first press has to switch off and the second has to bring
  // back 4.
  G().aalevel = 4;
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.453 * G().sh, kToggleOff));
  EXPECT_EQ(G().aalevel, 0);
  // The setting and the platform are checked apart: the global alone would not show that the
  // display was reset with the new level.
  EXPECT_EQ(world().platform().antialias(), 0);
  EXPECT_TRUE(world().platform().vsync());
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.453 * G().sh, kToggleOn));
  EXPECT_EQ(G().aalevel, 4);
  EXPECT_EQ(world().platform().antialias(), 4);
}

TEST_F(OptionsTest, APhoneSchemeIsSavedAtOnceAndInvertedTiltIsStoredAsTilt) {
  open_title(PlatformKind::Android);
  open_options();
  ASSERT_EQ(G().ctrlconfig, 1);
  // On the controller row too: the refusal plays, and the scheme steps all the same.
  click_at(0.25, 0.234);
  EXPECT_EQ(G().ctrlconfig, 1);
  // The step from (1, 1) to (1, -1) turns the tilt round but keeps the scheme's number, so the
  // file still says 1.
  EXPECT_EQ(G().invert, -1);
  EXPECT_NE(read_file("save.ini").find("inictrlconfig=1"), std::string::npos) << read_file("save.ini");
  click_at(0.25, 0.1);
  EXPECT_EQ(G().ctrlconfig, 2);
  EXPECT_NE(read_file("save.ini").find("inictrlconfig=2"), std::string::npos);
  // The second zone's short cycle: buttons go back to tilt.
  click_at(0.75, 0.8);
  // The long cycle would have gone from 2 on to 3; reaching 1 shows that this zone uses the short
  // one.
  EXPECT_EQ(G().ctrlconfig, 1);
  EXPECT_EQ(G().invert, 1);
  // No key-binding panel on phones.
  click_at(0.25, 0.125);
  EXPECT_FALSE(world().exists<obj_mm_keymapper>());
}

// The store app has no rows of its own: it shows and takes the desktop's, key binding included.
TEST_F(OptionsTest, TheStoreAppShowsTheDesktopRowsAndItsKeyBindingTakesAKey) {
  // Switched on before the room starts and off again at the end, so that later tests don't run
  // with the log on.
  engine::draw_log::enable(true);
  testing_support::BootOptions o;
  o.platform = PlatformKind::WindowsStore;
  o.draw = true;
  start_raw("rm_start", o);
  open_options();
  std::vector<std::string> texts;
  for (const engine::draw_log::Entry& e : engine::draw_log::last_frame())
    if (e.kind == engine::draw_log::Kind::Text) texts.push_back(e.text);
  // The texts are compared whole, so the missing space in the antialiasing row counts.
  for (const char* row : {"// key binding", "// controller off", "//antialiasing OFF"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), row), texts.end()) << row;
  click_at(0.25, 0.125);
  obj_mm_keymapper* k = world().first<obj_mm_keymapper>();
  ASSERT_NE(k, nullptr);
  step(10);
  // The left key's box, 100 units left of the centre, scaled with the display: 150 pixels at a
  // scale of 1.5.
  click(0.5 * G().sw - 100 * G().scaley, 0.5 * G().sh);
  EXPECT_EQ(k->sel[obj_mm_keymapper::kLeft], 1);
  // Letter keys use the code of their capital, so 'J' is 74, as in the label table.
  type_key('J');
  EXPECT_EQ(k->new_key[obj_mm_keymapper::kLeft], 'J');
  engine::draw_log::enable(false);
}

TEST_F(OptionsTest, FeedbackOpensOnlyThePagesOfThisBuild) {
  open_title();
  open_options();
  world().platform().set_url("feedback", "https://example.invalid/feedback");
  EXPECT_TRUE(click_sounds(0.25 * G().sw, 0.8 * G().sh, kChime));
  EXPECT_EQ(world().platform().last_opened_url(), "https://example.invalid/feedback");
}

TEST_F(OptionsTest, SaveKeysWaitsForATypedKeyAndJThenMovesTheHeroLeftWhileADoesNothing) {
  open_title();
  obj_mm_keymapper& k = open_keymapper();
  EXPECT_GT(world().first<obj_mm_options>()->txtfdr, -1) << "the options stay behind, dimmed";
  // Two presses would arm and act if there were something to save.
  click_at(0.75, 0.85);
  click_at(0.75, 0.85);
  EXPECT_EQ(k.can_save, 0) << "nothing typed: SAVE KEYS does not act";
  // The left box, then J.
  click(0.5 * G().sw - 100 * G().scaley, 0.5 * G().sh);
  EXPECT_EQ(k.sel[obj_mm_keymapper::kLeft], 1);
  click_at(0.9, 0.5);
  EXPECT_EQ(k.sel[obj_mm_keymapper::kLeft], 1) << "a press elsewhere keeps the box waiting";
  type_key('J');
  EXPECT_EQ(k.new_key[obj_mm_keymapper::kLeft], 'J');
  EXPECT_EQ(k.sel[obj_mm_keymapper::kLeft], 0);
  // can_save goes from 0 to 1 with the typed key and to 2 once SAVE KEYS has acted.
  EXPECT_EQ(k.can_save, 1);
  click_at(0.75, 0.85);
  click_at(0.75, 0.85);
  EXPECT_EQ(k.can_save, 2);
  EXPECT_EQ(k.fade.inorout, 0);

  go_play();
  EXPECT_LT(hero_dx_holding('J'), -20) << "J rolls left";
  // Measured against a run without keys and not against 0, since the hero may move a little by
  // himself.
  EXPECT_NEAR(hero_dx_holding('A'), hero_dx_holding(kNoKey), 1) << "A does nothing by itself";
  EXPECT_GT(hero_dx_holding('D'), 20) << "D keeps its own way";
  EXPECT_LT(hero_dx_holding(engine::key::left), -20) << "the arrow still rolls left";
}

TEST_F(OptionsTest, TheLaterBoxWinsASharedKeyAndResetRestoresThePlainKeys) {
  open_title();
  obj_mm_keymapper& k = open_keymapper();
  click(0.5 * G().sw - 100 * G().scaley, 0.5 * G().sh);
  type_key('W');  // left takes W while up keeps W
  click_at(0.75, 0.85);
  click_at(0.75, 0.85);
  ASSERT_EQ(k.can_save, 2);
  go_play();
  const double idle = hero_dx_holding(kNoKey);
  EXPECT_NEAR(hero_dx_holding('A'), idle, 1) << "no letter rolls left";
  // The margin is wide because a jump may shift him along x, but a full roll to the left should
  // still fall outside it.
  EXPECT_NEAR(hero_dx_holding('W'), idle, 40) << "W is the jump, not left";

  // Back to the title: the panel shows the plain keys again, and reset needs no typed key.
  world().goto_room("rm_start");
  step(2);
  // A new panel from the second visit; `k` belonged to the one before the room changes and must
  // not be used any more.
  obj_mm_keymapper& k2 = open_keymapper();
  // The box starts from the plain key although the saved mapping has W for left, so the panel does
  // not show what is in force.
  EXPECT_EQ(k2.new_key[obj_mm_keymapper::kLeft], 'A');
  click_at(0.25, 0.85);
  click_at(0.25, 0.85);
  EXPECT_EQ(k2.reset_to_default, 1);
  go_play();
  // Rolling left with A, which did nothing before, shows that the reset reached the controls and
  // not only the panel.
  EXPECT_LT(hero_dx_holding('A'), -20) << "A rolls left again";
}

}  // namespace
