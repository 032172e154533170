// The hero in real rooms, headless: creation, the swarm's arrival, the held jump, the keys, the
// speed clamps, slow motion, the hub arrival and the room end.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;
using game::PLAYER;

class HeroTest : public testing_support::GameFixture {
 protected:
  PLAYER& hero() {
    PLAYER* h = world().first<PLAYER>();
    EXPECT_NE(h, nullptr);
    return *h;
  }
  game::control& ctl() { return *world().first<game::control>(); }
  engine::Body& body() { return *hero().body(); }
  // Puts the hero still at a point; the runway's floor is at y 1868, so 1000 px up is open air.
  void place(double x, double y) { testing_support::place_at_rest(hero(), x, y); }
  void place_in_air() { place(5000, 800); }
  // The runway a few steps in, the hero still in open air: where the jump tests start.
  void start_in_air() {
    enter("rm_test_runway", 1);
    step(5);
    place_in_air();
  }
  // Runs `steps` steps; the hero's vertical velocity before them and after each.
  std::vector<double> vy_over(int steps) {
    std::vector<double> vy{body().vy()};
    for (int i = 0; i < steps; ++i) {
      step();
      vy.push_back(body().vy());
    }
    return vy;
  }
  // Holds `code` for one step and returns the hero's velocity after it.
  engine::Vec2 velocity_after_one_step(int code) {
    if (code != 0) hold_key(code, 1);
    step();
    return {body().vx(), body().vy()};
  }
};

// ---- creation by difficulty -------------------------------------------------------------------

struct DifficultyCase {
  int roomdiff;
  double hp, balls;
};

class HeroDifficulty : public HeroTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(HeroDifficulty, HealthBallsAndTheSwarmSixtyStepsLater) {
  const DifficultyCase c = GetParam();
  enter("rm_playground", c.roomdiff);
  EXPECT_EQ(G().hp, c.hp);
  EXPECT_EQ(hero().ballsnumber, c.balls);
  step(59);
  EXPECT_EQ(world().count<game::obj_ball>(), 0);
  step(1);
  EXPECT_EQ(world().count<game::obj_ball>(), c.balls);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, HeroDifficulty,
                         ::testing::Values(DifficultyCase{1, 70, 24}, DifficultyCase{2, 10, 15}));

TEST_F(HeroTest, CreationFieldsAndGrowIn) {
  enter("rm_playground", 1);
  PLAYER& h = hero();
  EXPECT_EQ(h.wincine, 0);
  EXPECT_EQ(h.dying, 0);
  EXPECT_EQ(h.jumpy, 0);
  EXPECT_EQ(h.shot_power, 0);
  EXPECT_EQ(h.shotready, 1);
  EXPECT_EQ(h.grounded, 0);
  EXPECT_EQ(h.coldir, -1);
  EXPECT_EQ(h.whichdev, 0);
  EXPECT_NE(h.jump_emitter, 0);
  EXPECT_DOUBLE_EQ(world().audio().emitter_gain(h.jump_emitter), 0.5);
  EXPECT_EQ(h.image_xscale, 0);
  EXPECT_EQ(h.image_alpha, 0);
  EXPECT_EQ(G().lockplayer, 0);
  step(19);
  EXPECT_LT(h.image_alpha, 1);
  step(1);
  EXPECT_NEAR(h.image_alpha, 1, 1e-6);
  step(29);
  EXPECT_LT(h.image_xscale, 1 - 1e-6);
  step(1);
  EXPECT_NEAR(h.image_xscale, 1, 1e-6);
  EXPECT_NEAR(h.image_yscale, 1, 1e-6);
  step(10);
  EXPECT_NEAR(h.image_xscale, 1, 1e-6);
}

// ---- the held jump ----------------------------------------------------------------------------

// Steps (from the press) on which the hero was lifted: in open air the lift is the only thing
// that makes the vertical velocity fall from one step to the next.
int count_lift_steps(const std::vector<double>& vy) {
  int n = 0;
  for (size_t i = 1; i < vy.size(); ++i)
    if (vy[i] < vy[i - 1]) ++n;
  return n;
}

struct JumpCase {
  long held_steps;
  int lifted_steps;
};

class HeldJump : public HeroTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(HeldJump, LiftsWhileHeldForAtMostThirtySteps) {
  start_in_air();
  hold_key('W', GetParam().held_steps);
  EXPECT_EQ(count_lift_steps(vy_over(50)), GetParam().lifted_steps);
  EXPECT_EQ(hero().jumpy, 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldJump,
                         ::testing::Values(JumpCase{40, 30}, JumpCase{30, 30}, JumpCase{29, 29},
                                           JumpCase{10, 10}, JumpCase{1, 1}));

TEST_F(HeroTest, UpArrowJumpsLikeW) {
  start_in_air();
  hold_key(engine::key::up, 40);
  EXPECT_EQ(count_lift_steps(vy_over(50)), 30);
}

TEST_F(HeroTest, ANewPressIsTakenTheStepAfterARelease) {
  start_in_air();
  const long press = now();
  input().key_down(press, 'W');
  input().key_up(press + 10, 'W');       // lifts 10 steps, the release step does not lift
  input().key_down(press + 11, 'W');     // a new jump at once: a full 30 more
  input().key_up(press + 60, 'W');
  EXPECT_EQ(count_lift_steps(vy_over(70)), 40);
}

TEST_F(HeroTest, AfterAFullLiftAnotherPressClimbsAgainInMidAir) {
  start_in_air();
  const long press = now();
  input().key_down(press, 'W');
  input().key_up(press + 35, 'W');
  input().key_down(press + 36, 'W');
  input().key_up(press + 46, 'W');
  EXPECT_EQ(count_lift_steps(vy_over(60)), 40);
}

TEST_F(HeroTest, AJumpPressPlaysAJumpSoundAndEndsTheOpeningShot) {
  enter("rm_test_runway", 1);
  step(5);
  EXPECT_EQ(ctl().start_cine, 2);
  hold_key('W', 1);
  step();
  EXPECT_TRUE(playing("snd_jump1") || playing("snd_jump2"));
  EXPECT_EQ(hero().jumpy, 1);
  step();
  EXPECT_EQ(ctl().start_cine, 1);
}

TEST_F(HeroTest, AFullJumpFromTheFloorClimbsAboutTwoBodyLengths) {
  enter("rm_test_runway", 1);
  step(60);
  const double rest_y = hero().y;
  hold_key('W', 40);
  double top = rest_y;
  for (int i = 0; i < 120; ++i) {
    step();
    top = std::min(top, hero().y);
  }
  EXPECT_GT(rest_y - top, 50);
  EXPECT_LT(rest_y - top, 150);
}

TEST_F(HeroTest, AJumpPressUnderTheInputLockDoesNotJumpButAnyKeyEndsTheOpeningShot) {
  enter("rm_test_runway", 1);
  step(5);
  G().lockplayer = 1;
  hold_key('W', 1);
  step(2);
  EXPECT_EQ(hero().jumpy, 0);
  EXPECT_EQ(ctl().start_cine, 1);
}

// ---- hurt state, alarms, win lift ---------------------------------------------------------------

TEST_F(HeroTest, AJustHitHeroLosesTenHealthOnItsNextStep) {
  enter("rm_test_runway", 1);
  step(2);
  hero().dying = PLAYER::kJustHit;
  step();
  EXPECT_EQ(G().hp, 60);
  EXPECT_EQ(hero().dying, PLAYER::kHurt);
  step(5);
  EXPECT_EQ(G().hp, 60);  // once per hit
}

TEST_F(HeroTest, AlarmOperations) {
  enter("rm_test_runway", 1);
  step(2);
  PLAYER& h = hero();
  h.dying = PLAYER::kHurt;
  h.alarm[PLAYER::kEndHurtGrace] = 30;
  h.shot_power = 0.7;
  h.shotready = 0;
  h.alarm[PLAYER::kEndShotCooldown] = 16;
  step(15);
  EXPECT_EQ(h.shotready, 0);
  EXPECT_EQ(h.shot_power, 0.7);
  step();
  EXPECT_EQ(h.shotready, 1);
  EXPECT_EQ(h.shot_power, 0);
  EXPECT_EQ(h.dying, PLAYER::kHurt);
  step(14);
  EXPECT_EQ(h.dying, PLAYER::kNormal);
}

TEST_F(HeroTest, TheWinCinematicLiftsTheHeroFiftyAStep) {
  start_in_air();
  const double base = velocity_after_one_step(0).y;
  place_in_air();
  hero().wincine = 1;
  const double lifted = velocity_after_one_step(0).y;
  EXPECT_NEAR(lifted - base, -50, 0.5);
}

// ---- locks and keys ----------------------------------------------------------------------------

struct LockCase {
  double lockplayer, hp;
};

class LockedHero : public HeroTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedHero, NoKeyMovesTheHero) {
  enter("rm_test_runway", 1);
  step(5);
  G().lockplayer = GetParam().lockplayer;
  G().hp = GetParam().hp;
  step(3);  // a dead hero's room slows down and opens the death screen first
  for (int code : {int('D'), int('A'), int('S'), int('W'), engine::key::right}) {
    place_in_air();
    G().lockplayer = GetParam().lockplayer;
    const double speed = world().room_speed;
    const engine::Vec2 base = velocity_after_one_step(0);
    place_in_air();
    world().room_speed = speed;
    const engine::Vec2 pushed = velocity_after_one_step(code);
    EXPECT_NEAR(pushed.x, base.x, 1e-6) << code;
    EXPECT_NEAR(pushed.y, base.y, 1e-6) << code;
    EXPECT_EQ(hero().jumpy, 0) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedHero,
                         ::testing::Values(LockCase{1, 70}, LockCase{2, 70}, LockCase{0, 0}));

TEST_F(HeroTest, DeadHeroLocksTheInputEveryStep) {
  enter("rm_test_runway", 1);
  step(2);
  G().hp = 0;
  G().lockplayer = 0;
  step();
  EXPECT_EQ(G().lockplayer, 2);
  G().lockplayer = 0;
  step();
  EXPECT_EQ(G().lockplayer, 2);
}

struct KeyCase {
  int code;
  double dvx, dvy;  // direction of the push: -1, 0 or 1 per axis
};

class SlowMotionKeys : public HeroTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SlowMotionKeys, EveryImpulseIsThreeTimesAsStrong) {
  const KeyCase c = GetParam();
  enter("rm_test_runway", 1);
  step(5);
  // Slow motion ramps the room speed (and so a step's gravity) each step: both measured steps
  // start from the same room speed, so only the key's impulse tells them apart.
  auto push = [&](double slomo) {
    ctl().slomo = slomo;
    place_in_air();
    hero().jumpy = 0;
    hero().alarm[PLAYER::kEndJump] = engine::kAlarmOff;
    world().room_speed = 60;
    const engine::Vec2 base = velocity_after_one_step(0);
    place_in_air();
    world().room_speed = 60;
    const engine::Vec2 v = velocity_after_one_step(c.code);
    return engine::Vec2{v.x - base.x, v.y - base.y};
  };
  const engine::Vec2 normal = push(0);
  const engine::Vec2 slow = push(1);
  if (c.dvx != 0) {
    EXPECT_GT(normal.x * c.dvx, 1);
    EXPECT_NEAR(slow.x / normal.x, 3, 0.01);
  } else {
    EXPECT_NEAR(normal.x, 0, 1e-6);
  }
  if (c.dvy != 0) {
    EXPECT_GT(normal.y * c.dvy, 1);
    EXPECT_NEAR(slow.y / normal.y, 3, 0.01);
  } else {
    EXPECT_NEAR(normal.y, 0, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SlowMotionKeys,
    ::testing::Values(KeyCase{'D', 1, 0}, KeyCase{'A', -1, 0}, KeyCase{'S', 0, 1}, KeyCase{'W', 0, -1},
                      KeyCase{engine::key::right, 1, 0}, KeyCase{engine::key::left, -1, 0},
                      KeyCase{engine::key::down, 0, 1}, KeyCase{engine::key::up, 0, -1}));

TEST_F(HeroTest, RollingKeysSpinTheHeroTheirWay) {
  enter("rm_test_runway", 1);
  step(30);
  const double start_x = hero().x;
  hold_key('D', 60);
  step(60);
  EXPECT_GT(hero().x, start_x + 20);
  EXPECT_GT(body().angular_velocity(), 0);  // clockwise, rolling right
  hold_key('A', 180);
  step(180);
  EXPECT_LT(body().vx(), 0);
  EXPECT_LT(body().angular_velocity(), 0);
}

// ---- speed clamps -------------------------------------------------------------------------------

TEST_F(HeroTest, HorizontalSpeedNeverPassesTheClampHoweverLongAKeyIsHeld) {
  enter("rm_test_runway", 1);
  step(30);
  ctl().slomo = 1;  // triple pushes reach the clamp sooner
  hold_key('D', 600);
  double fastest = 0;
  for (int i = 0; i < 600; ++i) {
    step();
    ASSERT_LE(std::fabs(body().vx()), 1998 + 1e-3) << "step " << i;
    fastest = std::max(fastest, body().vx());
  }
  EXPECT_GT(fastest, 1990);
}

struct ClampCase {
  double room_speed;
  double vx, vy;            // set before the step
  double want_vx, want_vy;  // after it
};

class SpeedClamp : public HeroTest, public ::testing::WithParamInterface<ClampCase> {};

// One axis at a time: the world's own bound on a step's travel (2400 px/s at room speed 60)
// would otherwise cut a diagonal first.
TEST_P(SpeedClamp, VelocityIsClampedEveryStep) {
  const ClampCase c = GetParam();
  start_in_air();
  world().room_speed = c.room_speed;
  ctl().slomo = c.room_speed > 60 ? 1 : 0;  // holds slow motion at its top speed
  body().set_velocity(c.vx, c.vy);
  step();
  EXPECT_NEAR(body().vx(), c.want_vx, 5);  // less the step's damping
  // The clamp runs before the world moves; one step of gravity follows it.
  EXPECT_NEAR(body().vy(), c.want_vy, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedClamp,
    ::testing::Values(ClampCase{60, 5000, 0, 1998, 0}, ClampCase{60, -5000, 0, -1998, 0},
                      ClampCase{60, 0, -5000, 0, -1200}, ClampCase{60, 0, 5000, 0, 1998},
                      ClampCase{960, 5000, 0, 1998, 0},      // the horizontal limit stays
                      ClampCase{960, 0, -50000, 0, -19200},  // the vertical one scales
                      ClampCase{960, 0, 5000, 0, 5000}));

// ---- ground ------------------------------------------------------------------------------------

TEST_F(HeroTest, GroundedClearsOnlyOnceNothingSolidIsWithinThirtySixPixels) {
  enter("rm_test_runway", 1);
  step(30);
  const double floor_top = 1868;
  struct Case {
    double gap;  // pixels from the hero's centre down to the floor
    double grounded_after;
  };
  for (const Case c : {Case{16, 1}, Case{35, 1}, Case{37, 0}, Case{200, 0}}) {
    place(hero().x, floor_top - c.gap);
    hero().grounded = 1;
    step();
    EXPECT_EQ(hero().grounded, c.grounded_after) << "gap " << c.gap;
  }
}

TEST_F(HeroTest, ExtraGravityIsStrongerInTheAir) {
  enter("rm_test_runway", 1);
  step(5);
  // One step's fall from rest: on the ground probe (18 px above the floor) and well above it.
  place(5000, 1868 - 17);
  const double near_floor = velocity_after_one_step(0).y;
  place_in_air();
  const double in_air = velocity_after_one_step(0).y;
  // The air's extra impulse of 2 (against 1) on a 4 kg body: 2.5 px/s more per step.
  EXPECT_NEAR(in_air - near_floor, 2.5, 0.3);
}

// ---- hub arrival --------------------------------------------------------------------------------

struct HubCase {
  int lastrm;
  const char* gate;
  double vx;
};

class HubArrival : public HeroTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubArrival, HeroIsThrownUpAboveTheGateOfTheRoomItLeft) {
  const HubCase c = GetParam();
  boot();
  game::prepare_direct_room(runner(), 1);
  G().lastrm = c.lastrm;
  start_raw("rm_hub");
  ASSERT_NE(game::type_named(c.gate), engine::kNoType) << c.gate;
  const engine::Instance* gate = world().first(game::type_named(c.gate));
  ASSERT_NE(gate, nullptr) << c.gate;
  EXPECT_NEAR(body().x(), gate->x, 1e-3);
  EXPECT_NEAR(body().y(), gate->y - 48, 1e-3);
  EXPECT_NEAR(body().vy(), -800, 1e-3);
  EXPECT_NEAR(body().vx(), c.vx, 1e-3);
  EXPECT_EQ(world().first<game::obj_vig>()->flash, 1);
  EXPECT_TRUE(playing("snd_warp"));
  // The camera starts on the arrival point.
  EXPECT_NEAR(ctl().x, gate->x, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    FromRooms, HubArrival,
    ::testing::Values(HubCase{9, "obj_hubgate4", 0}, HubCase{2, "obj_hubgate1", 200},
                      HubCase{0, "obj_hubgate1", 200}, HubCase{7, "obj_hubgate2", 0},
                      HubCase{14, "obj_hubgate9", 0}, HubCase{15, "obj_hubgateFIN", 0},
                      HubCase{16, "obj_hubgate_ar", 0}, HubCase{5, "obj_hubgate_lol", 0},
                      HubCase{4, "obj_hub2gate", 0}));

TEST_F(HeroTest, OutsideTheHubsTheHeroStaysWhereTheRoomPutsIt) {
  enter("rm_playground", 1);
  EXPECT_NEAR(body().x(), 200, 1e-3);
  EXPECT_NEAR(body().y(), 830, 1e-3);
  EXPECT_NEAR(body().vy(), 0, 1e-6);
  EXPECT_EQ(world().first<game::obj_vig>()->flash, 0);
}

// ---- room end ---------------------------------------------------------------------------------

TEST_F(HeroTest, RoomEndStopsEverySound) {
  enter("rm_test_runway", 1);
  step(5);
  hold_key('W', 1);
  step();
  ASSERT_TRUE(playing("snd_jump1") || playing("snd_jump2"));
  world().restart_room();
  step();
  EXPECT_FALSE(playing("snd_jump1") || playing("snd_jump2"));
}

}  // namespace
