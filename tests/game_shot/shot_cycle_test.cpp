// The shot cycle through real input in the playground: a press on the hero aims, holding charges
// in slow motion, releasing throws the swarm; the quick-release block, the budget-out, the
// level timer, the death trigger and the gamepad.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/frontend/menuer.h"
#include "game/frontend/nexter.h"
#include "game/globals.h"
#include "tests/game_shot/shot_fixture.h"

namespace {

using game::control;
using game::G;
using game::obj_ball;
using game::PLAYER;
using shot_tests::kBudgetSteps;
using shot_tests::kFullChargeSteps;
using shot_tests::ShotTest;

// The level timer tests expect this many milliseconds, about 16.67, for each counted step,
// whatever room_speed is at the time.
constexpr double kMsPerStep = 1000.0 / 60;

// ---- the press ------------------------------------------------------------------------------

struct PressCase {
  // Negative dy is above the hero, so {0, -130} presses over his head.
  double dx, dy;  // from the hero's centre, pixels
  bool aims;
};

// GoogleTest finds PrintTo by argument-dependent lookup and shows this text in failure messages in
// place of the parameter's raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const PressCase& c, std::ostream* os) { *os << "(" << c.dx << ", " << c.dy << ")"; }

class PressReach : public ShotTest, public ::testing::WithParamInterface<PressCase> {};

// The 120-pixel circle around the press must touch the hero's 32-pixel box.
TEST_P(PressReach, APressNearTheHeroStartsTheAim) {
  const PressCase c = GetParam();
  settled();
  // Counted before the press so that the check below measures the puffs this press adds, not those
  // already in the room.
  const int puffs_before = world().count<game::obj_atmos>();
  // The helper queues the press and also runs one step, so the checks below see the state after
  // control has handled it.
  press_on_hero(c.dx, c.dy);
  EXPECT_EQ(ctl().shooting, c.aims ? 1 : 0);
  EXPECT_EQ(ctl().slomo, c.aims ? 1 : 0);
  // Device 0 is a valid device, so -1 is the value that means nobody is aiming.
  EXPECT_EQ(ctl().whichdev, c.aims ? 0 : -1);
  EXPECT_EQ(world().count<game::obj_atmos>() - puffs_before, c.aims ? 10 : 0);
}

// Along an axis the reach is 120 + 16 = 136 pixels, so 130 aims and 145 does not. On the diagonal
// the box's nearest corner counts: for {110, -110} it is (94, 94) away, about 133 pixels, which is
// outside the circle although each offset alone would be inside.
INSTANTIATE_TEST_SUITE_P(ByOffset, PressReach,
                         ::testing::Values(PressCase{0, 0, true}, PressCase{130, 0, true},
                                           PressCase{0, -130, true}, PressCase{145, 0, false},
                                           PressCase{110, -110, false}, PressCase{400, -300, false}));

struct TwoDeviceCase {
  const char* name;
  // The two numbers must differ. Whichever is lower is the device that gets tested against the
  // hero.
  int on_hero, elsewhere;  // devices pressed in the same step
  double whichdev;         // -1: no aim
};

void PrintTo(const TwoDeviceCase& c, std::ostream* os) { *os << c.name; }

class TwoDevices : public ShotTest, public ::testing::WithParamInterface<TwoDeviceCase> {};

TEST_P(TwoDevices, OnlyTheLowestDevicePressedInAStepIsTested) {
  const TwoDeviceCase c = GetParam();
  settled();
  const auto [hx, hy] = raw(hero().x, hero().y);
  const auto [fx, fy] = raw(hero().x + 600, hero().y - 400);
  // Both presses are queued before a single step so that they arrive together. The press_on_hero
  // helper cannot be used here, since it would run a step between them.
  input().press(now(), c.on_hero, hx, hy);
  input().press(now(), c.elsewhere, fx, fy);
  step();
  EXPECT_EQ(ctl().whichdev, c.whichdev);
  EXPECT_EQ(ctl().shooting, c.whichdev >= 0 ? 1 : 0);
}

// With the hero under device 1 and device 0 elsewhere, device 0 is tested, misses, and the aim is
// lost. The third case is the same with devices 1 and 2, which shows that the rule is the lowest
// pressed device and not device 0 as such.
INSTANTIATE_TEST_SUITE_P(
    Devices, TwoDevices,
    ::testing::Values(TwoDeviceCase{"mouse_on_hero", 0, 1, 0}, TwoDeviceCase{"second_touch_on_hero", 1, 0, -1},
                      TwoDeviceCase{"third_touch_on_hero", 2, 1, -1}),
    [](const ::testing::TestParamInfo<TwoDeviceCase>& info) { return std::string(info.param.name); });

struct SchemeCase {
  const char* name;
  // Going by the case names, 1 is the tilt scheme, 2 the d-pad and 3 the joystick.
  double ctrlconfig;
  double raw_x, raw_y;        // where the press lands, display pixels; the hero is put there
  bool second_finger_down;    // device 1 already held (the tilt scheme's jump button)
  bool aims;
};

void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

class SchemeCorner : public ShotTest, public ::testing::WithParamInterface<SchemeCase> {};

// The tilt scheme (also desktop's) keeps its jump corner, left of 140 and below 500 display
// pixels, and a finger already on the jump button, from aiming.
TEST_P(SchemeCorner, TheTiltSchemeRefusesItsJumpCorner) {
  const SchemeCase c = GetParam();
  settled();
  G().ctrlconfig = c.ctrlconfig;
  if (c.second_finger_down) {
    // The second finger goes down a step earlier, so that it is already held, not newly pressed,
    // when device 0 arrives. It lands far from the hero so that it starts no aim of its own.
    input().press(now(), 1, 1200, 100);
    step();
  }
  // The transform is read after any extra step above, because the view may have moved in it. The
  // raw point is then turned into room coordinates and the hero is put under it, which keeps the
  // press within reach in each case.
  const engine::ViewTransform v = world().view().transform();
  hero().body()->set_position(v.to_room_x(c.raw_x), v.to_room_y(c.raw_y));
  // Without this the hero would carry his old speed into the step that tests the press.
  hero().body()->set_velocity(0, 0);
  input().press(now(), 0, c.raw_x, c.raw_y);
  step();
  // A refused press still takes whichdev, so whichdev alone does not prove an aim. The value of
  // shooting on the next line is what tells the schemes apart.
  EXPECT_EQ(ctl().whichdev, 0);  // the press was near the hero either way
  EXPECT_EQ(ctl().shooting, c.aims ? 1 : 0);
}

// The corner needs both limits: x 100 with y 600 is refused, while x 200 or y 400 alone gets out
// of it. The last two cases show that neither the corner nor the held finger matters to the other
// schemes.
INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeCorner,
    ::testing::Values(SchemeCase{"tilt_in_corner", 1, 100, 600, false, false},
                      SchemeCase{"tilt_right_of_corner", 1, 200, 600, false, true},
                      SchemeCase{"tilt_above_corner", 1, 100, 400, false, true},
                      SchemeCase{"tilt_jump_finger_down", 1, 640, 360, true, false},
                      SchemeCase{"dpad_in_corner", 2, 100, 600, false, true},
                      SchemeCase{"joystick_jump_finger_down", 3, 640, 360, true, true}),
    [](const ::testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, AnAimIsNotStartedTwice) {
  settled();
  press_on_hero();
  step(10);
  // A second aim would add ten more puffs and set whichdev to 1, so both values are compared after
  // the extra press.
  const int puffs = world().count<game::obj_atmos>();
  // A second finger on the hero while the first still aims.
  press_on_hero(0, 0, 1);
  EXPECT_EQ(ctl().whichdev, 0);
  EXPECT_EQ(world().count<game::obj_atmos>(), puffs);
}

// ---- charge, ring and throw ------------------------------------------------------------------

TEST_F(ShotTest, SixtySevenHeldStepsMakeAFullChargeAndOneRing) {
  settled();
  press_on_hero();
  EXPECT_NEAR(hero().shot_power, 0.015, 1e-12);  // the press step charges too
  // The press step plus these 65 make 66 charges: 66 * 0.015 = 0.99, just short of full. The 67th
  // would give 1.005 and is capped at exactly 1, which is why the next check can use EXPECT_EQ.
  step(kFullChargeSteps - 2);
  EXPECT_LT(hero().shot_power, 1);
  EXPECT_EQ(world().count<game::obj_chargey>(), 0);
  step();
  EXPECT_EQ(hero().shot_power, 1);
  EXPECT_EQ(world().count<game::obj_chargey>(), 1);
  EXPECT_TRUE(playing("snd_chime"));
  // The ring fades within 40 steps but stays until the release; no second one comes.
  step(60);
  EXPECT_EQ(hero().shot_power, 1);
  // ASSERT rather than EXPECT, because the next line dereferences the ring.
  ASSERT_EQ(world().count<game::obj_chargey>(), 1);
  const game::obj_chargey& ring = *world().first<game::obj_chargey>();
  EXPECT_LE(ring.image_alpha, 0);
  // Unseen, it holds the size it faded at: 40 steps of growth.
  EXPECT_NEAR(ring.image_xscale, 0.125 + 40 * 0.04, 1e-9);
}

TEST_F(ShotTest, ARingThatNoReleaseEndsHoldsItsSizeOnceFaded) {
  // The ending's and the hat gate's rings wait for a release that may never come.
  settled();
  // Created directly, with no aim behind it, so no release will ever mark this ring.
  const game::obj_chargey& ring = *world().create<game::obj_chargey>(hero().x, hero().y);
  // Long enough to expose unbounded growth: 5000 steps at 0.04 would give a scale above 200, where
  // the held size is 1.725.
  step(5000);
  ASSERT_TRUE(world().exists<game::obj_chargey>());
  EXPECT_LE(ring.image_alpha, 0);
  EXPECT_NEAR(ring.image_xscale, 0.125 + 40 * 0.04, 1e-9);
  EXPECT_NEAR(ring.image_yscale, 0.125 + 40 * 0.04, 1e-9);
}

TEST_F(ShotTest, AFullReleaseThrowsTheSwarmAtThePointer) {
  settled();
  press_on_hero();
  step(kFullChargeSteps + 10);
  // Collected before the release, because the throw moves the balls and a later query would give a
  // different set.
  const std::vector<obj_ball*> near = balls_in_reach();
  ASSERT_FALSE(near.empty());
  const double tx = hero().x + 600, ty = hero().y - 400;
  // Captures by reference and reads the balls' current positions at each call, so the same lambda
  // gives the distance before and after the throw.
  auto mean_distance = [&] {
    double sum = 0;
    for (obj_ball* b : near) sum += engine::point_distance(b->x, b->y, tx, ty);
    return sum / static_cast<double>(near.size());
  };
  const double before = mean_distance();

  release_at(tx, ty);
  // A comeback of 0 means the ball is flying and a comeback_2 of 0 that it is still lethal. Balls
  // out of reach at the release must keep both at 1.
  for (obj_ball* b : swarm()) {
    const bool thrown = std::find(near.begin(), near.end(), b) != near.end();
    EXPECT_EQ(b->comeback, thrown ? 0 : 1) << b->id();
    EXPECT_EQ(b->comeback_2, thrown ? 0 : 1) << b->id();
  }
  EXPECT_EQ(ctl().whichdev, -1);
  EXPECT_EQ(ctl().slomo, 0);
  // The aim is over but shooting lingers, falling on the fifth step after the release. Code that
  // asks whether the hero is aiming now has to look at slomo as well.
  EXPECT_EQ(ctl().shooting, 1);
  EXPECT_EQ(hero().shotready, 0);
  // The charge survives the release step because the balls still read it. It is cleared when the
  // cooldown ends.
  EXPECT_EQ(hero().shot_power, 1);
  EXPECT_TRUE(playing("snd_throw"));
  EXPECT_NEAR(world().first<game::obj_vig>()->flash, 0.32, 1e-9);
  EXPECT_EQ(world().first<game::obj_chargey>()->dienow, 1);

  step(4);
  EXPECT_EQ(ctl().shooting, 1);
  step(1);
  EXPECT_EQ(ctl().shooting, 0);
  EXPECT_LT(mean_distance(), before - 50);

  // Flying for 35 steps, lethal for 70.
  step(29);
  // The release is followed by 4 + 1 + 29 = 34 steps here, so the balls are on their last flying
  // step. The next step is the 35th, and 34 + 1 more reach the 70th, where comeback_2 returns to
  // 1.
  for (obj_ball* b : near) EXPECT_EQ(b->comeback, 0);
  step(1);
  for (obj_ball* b : near) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 0);
  }
  step(34);
  for (obj_ball* b : near) EXPECT_EQ(b->comeback_2, 0);
  step(1);
  for (obj_ball* b : near) EXPECT_EQ(b->comeback_2, 1);
  // The ring, faded long ago, went once the release marked it.
  EXPECT_EQ(world().count<game::obj_chargey>(), 0);
}

struct CooldownCase {
  // Counted from the release step to the step that handles the next press.
  long steps_after_throw;
  bool aims;
};

void PrintTo(const CooldownCase& c, std::ostream* os) { *os << c.steps_after_throw << " steps"; }

class ThrowCooldown : public ShotTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(ThrowCooldown, TheHeroCannotAimAgainForSixteenSteps) {
  settled();
  press_on_hero();
  step(kFullChargeSteps);
  release_on_hero();
  // One less, because press_on_hero runs the last step itself. For 16 this is 15 steps and then
  // the press, in the step where shotready comes back.
  step(GetParam().steps_after_throw - 1);
  press_on_hero();
  // Both are needed: shooting can still be 1 from the previous throw, while slomo is 1 only if a
  // new aim began.
  EXPECT_EQ(ctl().shooting == 1 && ctl().slomo == 1, GetParam().aims);
}

INSTANTIATE_TEST_SUITE_P(Steps, ThrowCooldown,
                         ::testing::Values(CooldownCase{6, false}, CooldownCase{15, false}, CooldownCase{16, true}));

TEST_F(ShotTest, AReleaseWithNoBallInReachThrowsNothingAndKeepsTheHeroReady) {
  settled();
  press_on_hero();
  step(kFullChargeSteps);
  // Moved 500 pixels away (400 across, 300 up) after the full charge, so that reach is the one
  // thing missing at the release.
  for (obj_ball* b : swarm()) b->body()->set_position(hero().x + 400, hero().y - 300);
  release_on_hero();
  for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(ctl().slomo, 0);
  EXPECT_EQ(hero().shotready, 1);
  EXPECT_FALSE(playing("snd_throw"));
}

// ---- the quick desktop release --------------------------------------------------------------------

struct QuickCase {
  const char* name;
  engine::PlatformKind platform;
  // The press step counts as the first held step, hence the minus one in the test body.
  long held_steps;  // from the press to the release
  bool blocked;
};

void PrintTo(const QuickCase& c, std::ostream* os) { *os << c.name; }

class QuickRelease : public ShotTest, public ::testing::WithParamInterface<QuickCase> {};

// Before the swarm appears, so only the block, not the hero's cooldown, refuses the next aim.
TEST_P(QuickRelease, ADesktopReleaseWithinThirteenStepsBlocksTheNextAimForSixteen) {
  const QuickCase c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  enter("rm_playground", 1, o);
  step(10);
  press_on_hero();
  step(c.held_steps - 1);
  release_on_hero();
  // A blocked release sets 16 and the same step takes one off.
  EXPECT_EQ(ctl().antispam, c.blocked ? 15 : 0);  // counted down once in the release step
  step(5);  // `shooting` has fallen
  press_on_hero();
  EXPECT_EQ(ctl().shooting, c.blocked ? 0 : 1);
  if (!c.blocked) return;
  // This lifts a press that never became an aim, so it does not renew the block. Since the first
  // release there have been 5 + 1 + 1 + 8 steps, and the next press is the 16th.
  release_on_hero();
  step(8);
  press_on_hero();  // 16 steps after the release
  EXPECT_EQ(ctl().shooting, 1);
}

// On desktop 13 held steps block and 14 do not, which pins the limit from both sides. On the
// phones even 5 steps leave the next aim free.
INSTANTIATE_TEST_SUITE_P(
    Platforms, QuickRelease,
    ::testing::Values(QuickCase{"desktop_13", engine::PlatformKind::WindowsDesktop, 13, true},
                      QuickCase{"mac_13", engine::PlatformKind::Mac, 13, true},
                      QuickCase{"desktop_14", engine::PlatformKind::WindowsDesktop, 14, false},
                      QuickCase{"ios_5", engine::PlatformKind::IOS, 5, false},
                      QuickCase{"android_5", engine::PlatformKind::Android, 5, false}),
    [](const ::testing::TestParamInfo<QuickCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, TheBlockAlsoFreezesTheCharge) {
  settled();
  press_on_hero();
  step(20);
  const double power = hero().shot_power;
  // Set by hand in the middle of an aim, which does not end it: the charge merely pauses and goes
  // on once the counter has run out.
  ctl().antispam = 5;
  step(3);
  EXPECT_EQ(hero().shot_power, power);
  step(5);
  EXPECT_GT(hero().shot_power, power);
}

// ---- the budget ------------------------------------------------------------------------------

TEST_F(ShotTest, HoldingTwoHundredStepsReleasesByItself) {
  settled();
  press_on_hero();
  // With the press step this makes 199, so one step of the budget is left and chargetime reads 1.
  step(kBudgetSteps - 2);
  // Taken one step ahead, because the budget throws the swarm inside the next step.
  const std::vector<obj_ball*> near = balls_in_reach();
  ASSERT_FALSE(near.empty());
  EXPECT_EQ(ctl().slomo, 1);
  EXPECT_EQ(G().chargetime, 1);
  for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, 1);
  step();
  EXPECT_EQ(G().chargetime, 0);
  EXPECT_EQ(ctl().slomo, 0);
  EXPECT_EQ(ctl().whichdev, -1);
  EXPECT_EQ(ctl().antispam, 0);  // at full slow motion: no block
  EXPECT_EQ(hero().shotready, 0);
  EXPECT_TRUE(playing("snd_throw"));
  for (obj_ball* b : near) EXPECT_EQ(b->comeback, 0);
  step();
  // The budget is refilled one step after it ran out, not in the step of the throw.
  EXPECT_EQ(G().chargetime, 200);
  // Still held: nothing more happens until a new press.
  step(60);
  EXPECT_EQ(ctl().shooting, 0);
  EXPECT_EQ(ctl().slomo, 0);
  // The finger goes up long after the automatic release. With whichdev already -1 this must not
  // act as a second release.
  release_on_hero();
  EXPECT_EQ(ctl().slomo, 0);
}

// ---- slow motion and the emitters ----------------------------------------------------------------

TEST_F(ShotTest, RoomSpeedAndPitchFollowTheAim) {
  settled();
  engine::Audio& audio = world().audio();
  press_on_hero();
  double pitch = 1;
  for (int k = 1; k <= 120; ++k) {
    SCOPED_TRACE(k);
    // The press already ran a step, so k = 1 sees 70. The speed reaches 960 at k = 90 and the
    // remaining rounds check that it stays there.
    EXPECT_EQ(world().room_speed, std::min(960, 60 + 10 * k));
    // The pitch is compared before it is lowered, so it overshoots: after 66 steps it is 0.604,
    // still above 0.6, and the 67th leaves 0.598. The 1e-7 margin keeps rounding from adding or
    // dropping a step.
    if (pitch > 0.6 + 1e-7) pitch -= 0.006;
    EXPECT_NEAR(ctl().slomo_for_sound, pitch, 1e-9);
    EXPECT_NEAR(audio.emitter_pitch(ctl().bg_emitter), pitch, 1e-6);
    EXPECT_NEAR(audio.emitter_pitch(hero().jump_emitter), pitch, 1e-6);
    step();
  }
  release_on_hero();
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(world().room_speed, std::max(60, 960 - 10 * k));
    // Rising from 0.598, the pitch needs the same 67 steps to return to 1. Here k counts from the
    // release step, and the room speed is back at 60 at k = 90.
    if (pitch < 1 - 1e-7) pitch += 0.006;
    EXPECT_NEAR(ctl().slomo_for_sound, pitch, 1e-9);
    step();
  }
}

struct GainCase {
  double music_tog, snd_tog;
  double music_gain, effects_gain;
};

void PrintTo(const GainCase& c, std::ostream* os) { *os << "music " << c.music_tog << " sfx " << c.snd_tog; }

class EmitterGain : public ShotTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(EmitterGain, FollowTheSwitchesFromTheNextStep) {
  const GainCase c = GetParam();
  enter("rm_playground", 1);
  // The switches change after the room is running, so the test shows that gains are refreshed by a
  // step and not fixed when the emitters are made.
  G().music_tog = c.music_tog;
  G().snd_tog = c.snd_tog;
  step();
  EXPECT_NEAR(world().audio().emitter_gain(ctl().bg_emitter), c.music_gain, 1e-9);
  EXPECT_NEAR(world().audio().emitter_gain(hero().jump_emitter), c.effects_gain, 1e-9);
}

// The two switches are independent: music is 0.5 or 0 and effects 0.3 or 0, whatever the other one
// says.
INSTANTIATE_TEST_SUITE_P(Switches, EmitterGain,
                         ::testing::Values(GainCase{1, 1, 0.5, 0.3}, GainCase{0, 1, 0, 0.3}, GainCase{1, 0, 0.5, 0},
                                           GainCase{0, 0, 0, 0}));

// ---- the level timer -------------------------------------------------------------------------------

TEST_F(ShotTest, TheTimerStartsOnVeryAtTheFirstPressAndKeepsRealTimeInSlowMotion) {
  settled(2);
  ctl().room_timer_on = 1;
  EXPECT_EQ(ctl().room_timer, 0);
  step(20);
  EXPECT_EQ(ctl().room_timer, 0);
  EXPECT_EQ(ctl().room_timer_fd, 0);
  press_on_hero();  // also aims: the world slows to a sixteenth
  // The press sets the timer to 1 and the same step already counts, hence 1 plus one step's time.
  EXPECT_NEAR(ctl().room_timer, 1 + kMsPerStep, 1e-9);
  step(120);
  EXPECT_EQ(world().room_speed, 960);
  EXPECT_NEAR(ctl().room_timer, 1 + 121 * kMsPerStep, 1e-6);
  EXPECT_NEAR(ctl().room_timer_fd, 1, 1e-9);
  // Stopping freezes the value even though room_timer_on is still 1.
  ctl().room_timer_stopped = 1;
  const double stopped = ctl().room_timer;
  step(10);
  EXPECT_EQ(ctl().room_timer, stopped);
}

struct TimerStartCase {
  const char* name;
  int difficulty;
  double room_timer_on;
  double after;  // room_timer a step after a press far from the hero
};

void PrintTo(const TimerStartCase& c, std::ostream* os) { *os << c.name; }

class TimerStart : public ShotTest, public ::testing::WithParamInterface<TimerStartCase> {};

TEST_P(TimerStart, APressAnywhereStartsItOnlyOnVery) {
  const TimerStartCase c = GetParam();
  enter("rm_playground", c.difficulty);
  step(5);
  ctl().room_timer_on = c.room_timer_on;
  // Far outside the aiming reach, so the timer starts without an aim.
  press_at(hero().x + 900, hero().y - 500);
  EXPECT_NEAR(ctl().room_timer, c.after, 1e-9);
  EXPECT_EQ(ctl().shooting, 0);
}

// Untimed on very, the press still sets 1 but nothing is added. On okay the press leaves the timer
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Rooms, TimerStart,
    ::testing::Values(TimerStartCase{"very_timed", 2, 1, 1 + kMsPerStep}, TimerStartCase{"very_untimed", 2, 0, 1},
                      TimerStartCase{"okay_timed", 1, 1, 0}),
    [](const ::testing::TestParamInfo<TimerStartCase>& info) { return std::string(info.param.name); });

// ---- death -----------------------------------------------------------------------------------------

TEST_F(ShotTest, AfterTheHerosDeathNoThrowHappensAndTheSwarmFadesOut) {
  settled();
  press_on_hero();
  step(kFullChargeSteps + 5);
  G().hp = 0;
  step();
  ASSERT_EQ(world().count<game::obj_nexter>(), 1);
  const game::obj_nexter* screen = world().first<game::obj_nexter>();
  // The screen stands 100 pixels above the hero. The 2 pixels of slack allow for his moving during
  // the step that creates it.
  EXPECT_NEAR(screen->x, hero().x, 2);
  EXPECT_NEAR(screen->y, hero().y - 100, 2);
  EXPECT_EQ(ctl().slomo, 1);

  release_on_hero();
  // The release came from a full charge with the aim still on, so it is the death that refuses the
  // throw.
  for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(ctl().slomo, 1);
  EXPECT_FALSE(playing("snd_throw"));
  // 0.0025 a step from 0.2: gone on the 80th step after the death.
  step(77);
  EXPECT_FALSE(swarm().empty());
  // The death step, the release step and these 77 make 79 fades: 0.2 - 79 * 0.0025 = 0.0025. One
  // more reaches zero and the balls are gone.
  for (obj_ball* b : swarm()) EXPECT_NEAR(b->image_alpha, 0.0025, 1e-9);
  step();
  EXPECT_TRUE(swarm().empty());

  // The slow motion stays, a full charge shows no ring, the budget does nothing.
  step(150);
  EXPECT_EQ(world().room_speed, 960);
  EXPECT_EQ(ctl().slomo, 1);
  EXPECT_EQ(world().count<game::obj_nexter>(), 1);
  // The ring from the charge before the death is still around. It is removed first so that the
  // count below would reveal a new one.
  for (game::obj_chargey* ring : world().all<game::obj_chargey>()) ring->destroy();
  hero().shot_power = 1;
  step(2);
  EXPECT_EQ(world().count<game::obj_chargey>(), 0);
}

// ---- the gamepad -------------------------------------------------------------------------------

TEST_F(ShotTest, TheTriggerAimsChargesOnceAStepAndThrows) {
  settled();
  pad_on();
  const auto [hx, hy] = raw(hero().x + 100, hero().y);  // within the pad's 140 pixels
  // Moves the pointer without pressing, since with the pad on it is the trigger that starts the
  // aim from the pointer's position.
  input().move(now(), 0, hx, hy);
  step();
  const std::vector<obj_ball*> near = balls_in_reach();
  pad_button(engine::pad::shoulderrb, true);
  step();
  EXPECT_EQ(ctl().whichdev, 0);
  EXPECT_EQ(ctl().shooting, 1);
  // A single 0.015 shows that the trigger is not counted twice in a step.
  EXPECT_NEAR(hero().shot_power, 0.015, 1e-12);
  step(kFullChargeSteps - 2);
  EXPECT_LT(hero().shot_power, 1);
  step();
  EXPECT_EQ(hero().shot_power, 1);
  // The achievement must be requested once, although the trigger has been held for 67 steps by
  // now.
  const auto& calls = store().calls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const engine::ScriptedStore::Call& k) {
                            return k.op == "steam_set_achievement" && k.name == "ach_controller";
                          }),
            1);

  pad_button(engine::pad::shoulderrb, false);
  step();
  EXPECT_EQ(ctl().whichdev, -1);
  EXPECT_EQ(ctl().slomo, 0);
  // The release starts the pull that brings the pointer home. It weakens by 0.01 a step, as the
  // next step shows.
  EXPECT_EQ(ctl().gpvar_comeback, 1);
  for (obj_ball* b : near) EXPECT_EQ(b->comeback, 0);
  step();
  EXPECT_NEAR(ctl().gpvar_comeback, 0.99, 1e-9);
}

TEST_F(ShotTest, TheLeftStickJumpsAndReleasesTheJump) {
  settled();
  pad_on();
  pad_axis(engine::pad::axislv, -0.8);
  step();
  EXPECT_EQ(hero().jumpy, 1);
  // Remembers that the stick caused the jump, so that its return to the centre can end it.
  EXPECT_EQ(ctl().var_gamepad_jumped, 1);
  EXPECT_EQ(ctl().alarm[control::kEndOpeningShot], 1);
  pad_axis(engine::pad::axislv, 0);
  step();
  EXPECT_EQ(ctl().var_gamepad_jumped, 0);
  // An alarm of 1 runs in the next step, so the jump is not cut in the step that sees the stick
  // released.
  EXPECT_EQ(hero().alarm[PLAYER::kEndJump], 1);
}

struct PadPushCase {
  const char* name;
  engine::PlatformKind platform;
  double gamepadenable;
  bool pushes;
};

void PrintTo(const PadPushCase& c, std::ostream* os) { *os << c.name; }

class PadPush : public ShotTest, public ::testing::WithParamInterface<PadPushCase> {};

// Even with the input locked, as under the death screen or a chooser.
TEST_P(PadPush, TheStickPushesTheHeroOnlyOnDesktopWithThePadOn) {
  const PadPushCase c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  settled(1, o);
  pad_on();
  // Written after pad_on so that the case's own value is the one in force during the steps.
  G().gamepadenable = c.gamepadenable;
  G().lockplayer = 2;
  pad_axis(engine::pad::axislh, 1);
  const double x0 = hero().x;
  step(30);
  // The limits are far apart on purpose: a push must exceed 20 pixels in 30 steps, while 5 pixels
  // of drift are accepted without one.
  if (c.pushes)
    EXPECT_GT(hero().x, x0 + 20);
  else
    EXPECT_NEAR(hero().x, x0, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, PadPush,
    ::testing::Values(PadPushCase{"desktop_on", engine::PlatformKind::WindowsDesktop, 1, true},
                      PadPushCase{"desktop_off", engine::PlatformKind::WindowsDesktop, 0, false},
                      PadPushCase{"ios_on", engine::PlatformKind::IOS, 1, false}),
    [](const ::testing::TestParamInfo<PadPushCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, TheRightStickMovesThePointerAndAThrowPullsItHome) {
  settled();
  pad_on();
  G().gamepad_recenter = 1;
  input().move(now(), 0, 200, 300);
  step();
  pad_axis(engine::pad::axisrh, 0.5);
  pad_axis(engine::pad::axisrv, -0.25);
  step(10);
  // A full deflection is worth 36 pixels a step, so 0.5 gives 18 and -0.25 gives 9 upwards. After
  // ten steps the pointer is at (380, 210).
  EXPECT_NEAR(world().input().pointer_raw_x(0), 200 + 10 * 18, 1e-9);
  EXPECT_NEAR(world().input().pointer_raw_y(0), 300 - 10 * 9, 1e-9);
  pad_axis(engine::pad::axisrh, 0);
  pad_axis(engine::pad::axisrv, 0);
  // Set by hand to act as a throw would, with both axes already centred so that the pull alone
  // moves the pointer.
  ctl().gpvar_comeback = 1;
  step();
  // The pull falls by 0.01 before it acts: 8% of 99% of the way to the centre.
  const double cx = G().sw / 2;
  // If sw were 1280, the centre would be 640 and the pointer would move 260 * 0.0792, about 20.6
  // pixels, to 400.6.
  EXPECT_NEAR(world().input().pointer_raw_x(0), 380 + (cx - 380) * 0.08 * 0.99, 1e-6);
}

TEST_F(ShotTest, ThePadStartsTheTimerOnVery) {
  settled(2);
  ctl().room_timer_on = 1;
  pad_on();
  EXPECT_EQ(ctl().room_timer, 0);
  // A touch press starts and counts in one step; the pad's start shows a bare 1 first and gains
  // its first step's time a step later.
  pad_axis(engine::pad::axislh, 0.3);
  step();
  EXPECT_EQ(ctl().room_timer, 1);  // the pad comes after this step's count
  step();
  EXPECT_NEAR(ctl().room_timer, 1 + kMsPerStep, 1e-9);
}

TEST_F(ShotTest, StartTogglesTheMenu) {
  settled();
  pad_on();
  game::obj_menuer& menu = *world().first<game::obj_menuer>();
  ASSERT_EQ(menu.menushow, 0);
  pad_button(engine::pad::start, true);
  step();
  EXPECT_EQ(menu.menushow, 1);
  // The menu toggles on the press, not while the button is held, so it has to be let go for a step
  // before it can toggle again.
  pad_button(engine::pad::start, false);
  step();
  pad_button(engine::pad::start, true);
  step();
  EXPECT_EQ(menu.menushow, 0);
}

TEST_F(ShotTest, SelectRestartsTheRoom) {
  settled();
  pad_on();
  // The id is copied because the restart replaces the control instance. The ctl() call after the
  // step looks up the new one, whose id must differ.
  const int before = ctl().id();
  pad_button(engine::pad::select, true);
  step();
  EXPECT_NE(ctl().id(), before);
}

}  // namespace
