// The ball swarm in real rooms, headless: its appearance, the homing spring, the throw and its
// live window, the death fade, the scatter, the spring switch of rm_2_1, and the upgraded arena
// ball.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "tests/game_ball/swarm_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using ball_tests::balls;
using ball_tests::ctl;
using ball_tests::distance_to_hero;
using ball_tests::hero;
using ball_tests::release_at_balls;
using game::G;
using game::obj_ball;

constexpr long kSwarmDelay = 60;
// Long enough after the swarm appears for its launch burst to die down around the hero.
constexpr long kSettle = 240;
// Far from the hero's press circle (120 px), so control never takes the pointer for an aim.
constexpr double kTargetX = 1200, kTargetY = 400;

class SwarmTest : public testing_support::GameFixture, public ball_tests::FrameDriver {
 protected:
  engine::World& world() override { return GameFixture::world(); }
  engine::ScriptedInput& script() override { return input(); }
  void frames(long n) override { step(n); }

  // The playground with its swarm settled around the hero.
  void settled_playground(const testing_support::BootOptions& o = {}) {
    enter("rm_playground", 1, o);
    // Waits for the swarm to appear and then for its launch to die down, because the distance and
    // velocity checks need balls at rest around the hero.
    step(kSwarmDelay + kSettle);
    ASSERT_FALSE(balls(world()).empty());
  }
  std::vector<obj_ball*> swarm() { return balls(world()); }
};

// ---- appearance and homing --------------------------------------------------------------------

struct SwarmSizeCase {
  int difficulty;
  double balls;
};

void PrintTo(const SwarmSizeCase& c, std::ostream* os) { *os << "difficulty " << c.difficulty; }

class SwarmSize : public SwarmTest, public ::testing::WithParamInterface<SwarmSizeCase> {};

// The count is checked one step before and on the step of the swarm's appearance, so the delay is
// pinned to exactly 60. New balls already home (comeback 1) and are harmless (comeback_2 1), but
// are not born until their width has grown.
TEST_P(SwarmSize, AppearsSixtyStepsAfterTheRoomStartsAndGrowsIn) {
  enter("rm_playground", GetParam().difficulty);
  step(kSwarmDelay - 1);
  EXPECT_EQ(world().count<obj_ball>(), 0);
  step(1);
  ASSERT_EQ(world().count<obj_ball>(), GetParam().balls);
  EXPECT_EQ(hero(world()).ballsnumber, GetParam().balls);
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 1);
    EXPECT_EQ(b->born, 0);
    EXPECT_NEAR(b->image_alpha, 0.2, 1e-9);
  }
  // 0.05 a step from 0: full width after 20 steps, born on the next.
  step(19);
  for (obj_ball* b : swarm()) EXPECT_EQ(b->born, 0);
  step(1);
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->born, 1);
    // A range, not an equality: the width may already be above 1 on the step the ball is born.
    EXPECT_GE(b->image_xscale, 1 - 1e-9);
    EXPECT_LE(b->image_xscale, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(ByDifficulty, SwarmSize, ::testing::Values(SwarmSizeCase{1, 24}, SwarmSizeCase{2, 15}));

TEST_F(SwarmTest, BallBodyIsTheSmallBouncyCircle) {
  settled_playground();
  const obj_ball& b = *swarm().front();
  ASSERT_NE(b.body(), nullptr);
  EXPECT_FALSE(b.body()->is_sensor());
  EXPECT_EQ(b.drawtrail, 0);
  double l, t, r, bt;
  b.body()->aabb(l, t, r, bt);
  // The two checks tie the outline in pixels to the mass in the physics world: pi * 0.4 * 0.4 is
  // about 0.503.
  EXPECT_NEAR(r - l, 2 * obj_ball::kRadiusPx, 0.5);
  // Density 1 on a 0.4 m circle.
  EXPECT_NEAR(b.body()->mass(), M_PI * 0.4 * 0.4, 0.01);
}

TEST_F(SwarmTest, HomingBallsStayNearTheHeroAsItRolls) {
  settled_playground();
  for (obj_ball* b : swarm()) EXPECT_LT(distance_to_hero(world(), *b), 80) << b->id();
  // Roll right for a second: the swarm follows.
  hold_key('D', 60);
  // The key is held for the first 60 of these steps; the rest gives the swarm time to catch up,
  // within a looser limit than at rest.
  step(120);
  const double hx = hero(world()).x;
  EXPECT_GT(hx, 300);
  for (obj_ball* b : swarm()) {
    EXPECT_LT(distance_to_hero(world(), *b), 120) << b->id();
    EXPECT_EQ(b->comeback, 1);
    EXPECT_NEAR(b->image_alpha, 0.2, 1e-9);
    EXPECT_EQ(b->image_blend, engine::col_white);
  }
}

// ---- the throw ----------------------------------------------------------------------------------

TEST_F(SwarmTest, FullThrowFliesThirtyFiveStepsAndIsLiveSeventy) {
  settled_playground();
  point_at(kTargetX, kTargetY);
  // Checks the aim itself first, so a wrong pointer position isn't mistaken for a faulty throw.
  ASSERT_NEAR(world().input().pointer_x(0), kTargetX, 1);
  const double start_x = hero(world()).x;
  release_at_balls(world(), 1);
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->comeback, 0);
    EXPECT_TRUE(game::live_ball(*b));
  }
  EXPECT_NEAR(world().first<game::obj_vig>()->flash, 0.32, 1e-9);

  step(10);
  // Flying at the world's bound toward the target: far off already, stretched and coloured.
  double mean_x = 0;
  for (obj_ball* b : swarm()) {
    mean_x += b->x;
    EXPECT_NEAR(b->image_alpha, 0.9, 1e-9);
    EXPECT_GT(b->image_xscale, 1.2);
  }
  mean_x /= static_cast<double>(swarm().size());
  EXPECT_GT(mean_x, start_x + 250);

  step(24);  // 34 steps after the throw
  for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, 0);
  step(1);  // 35: homing, still lethal
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 0);
  }
  step(34);  // 69
  for (obj_ball* b : swarm()) EXPECT_TRUE(game::live_ball(*b));
  step(1);  // 70: harmless again
  for (obj_ball* b : swarm()) EXPECT_FALSE(game::live_ball(*b));
  // The resting alpha and colour are checked one step after the window closes, not on the same
  // step.
  step(1);
  for (obj_ball* b : swarm()) {
    EXPECT_NEAR(b->image_alpha, 0.2, 1e-9);
    EXPECT_EQ(b->image_blend, engine::col_white);
  }
  // And home again.
  step(240);
  for (obj_ball* b : swarm()) EXPECT_LT(distance_to_hero(world(), *b), 100) << b->id();
}

struct ThrowCase {
  const char* name;
  double shot_power;
  // Values expected in the two alarms right after the release. A weak throw gets 1 + 0.005 * power
  // and 1 + 0.2 * power: at half charge, 1.0025 and 1.1.
  double end_flight, end_live;
  bool flash;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class ThrowKind : public SwarmTest, public ::testing::WithParamInterface<ThrowCase> {};

// A power of exactly 1 is a full throw; 0.999 already counts as a flick, with its short alarms and
// no flash. The alarms are read before any step can count them down.
TEST_P(ThrowKind, ChargeChoosesTheThrow) {
  const ThrowCase& c = GetParam();
  settled_playground();
  point_at(kTargetX, kTargetY);
  // Cleared so that a flash found afterwards comes from this release.
  world().first<game::obj_vig>()->flash = 0;
  release_at_balls(world(), c.shot_power);
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->comeback, 0);
    EXPECT_EQ(b->comeback_2, 0);
    EXPECT_NEAR(b->alarm[obj_ball::kEndFlight], c.end_flight, 1e-9);
    EXPECT_NEAR(b->alarm[obj_ball::kEndLive], c.end_live, 1e-9);
  }
  EXPECT_NEAR(world().first<game::obj_vig>()->flash, c.flash ? 0.32 : 0, 1e-9);
  if (!c.flash) {
    // A flick: live for about a step, then harmless and homing.
    step(2);
    for (obj_ball* b : swarm()) {
      EXPECT_EQ(b->comeback, 1);
      EXPECT_EQ(b->comeback_2, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByCharge, ThrowKind,
    ::testing::Values(ThrowCase{"full", 1, 35, 70, true},
                      ThrowCase{"weak", 0.999, 1 + 0.005 * 0.999, 1 + 0.2 * 0.999, false},
                      ThrowCase{"half", 0.5, 1.0025, 1.1, false}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

struct LaunchCase {
  const char* name;
  double shot_power;
  double px_per_s_per_px;  // launch velocity per pixel from the ball to the target
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchVelocity : public SwarmTest, public ::testing::WithParamInterface<LaunchCase> {};

// The velocity the release gives, read before any step scales or bounds it. The target lies
// within 50 px of the ball, where a full throw's launch stays below the speed cap.
TEST_P(LaunchVelocity, IsTheDistanceToTheTargetTimesTheThrowsGain) {
  const LaunchCase& c = GetParam();
  settled_playground();
  const game::PLAYER& h = hero(world());
  // Puts the target about 30 px right of the ball and 35 px above it, some 46 px away. The weak
  // gain of 5 then gives a launch of roughly (150, -175) px/s.
  point_at(h.x + 20, h.y - 80);
  const double tx = world().input().pointer_x(0), ty = world().input().pointer_y(0);
  obj_ball& b = *swarm().front();
  b.body()->set_position(h.body()->x() - 10, h.body()->y() - 45);  // above the hero, a clear way up
  b.body()->set_velocity(0, 0);
  // Taken back from the body, so the expected velocity starts from the position the launch itself
  // uses.
  const double bx = b.body()->x(), by = b.body()->y();
  ASSERT_LT(std::hypot(tx - bx, ty - by), 50);
  release_at_balls(world(), c.shot_power);
  const double want_vx = (tx - bx) * c.px_per_s_per_px, want_vy = (ty - by) * c.px_per_s_per_px;
  // The tolerance grows with the expected speed, because the full throw's numbers run into
  // millions while the weak one's are in the hundreds.
  EXPECT_NEAR(b.body()->vx(), want_vx, std::fabs(want_vx) * 1e-4 + 1e-3);
  EXPECT_NEAR(b.body()->vy(), want_vy, std::fabs(want_vy) * 1e-4 + 1e-3);

  // The flight then runs at the world's bound on travel, toward the target.
  step(1);
  // Holds for the weak throw too, although it starts at only some 230 px/s: the first step of
  // flight brings it up to speed. The dot product below checks that it still heads for the target.
  EXPECT_GT(std::hypot(b.body()->vx(), b.body()->vy()), 1500);
  EXPECT_GT(b.body()->vx() * (tx - bx) + b.body()->vy() * (ty - by), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FullAndWeak, LaunchVelocity,
    ::testing::Values(LaunchCase{"full", 1, 100000},  // a full charge: far past any bound of the world
                      LaunchCase{"weak", 0.999, 5}),  // a flick just short of full
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

struct ReachCase {
  double offset_px;  // from the hero's centre to the ball's, sideways
  bool thrown;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.offset_px << " px"; }

class ThrowReach : public SwarmTest, public ::testing::WithParamInterface<ReachCase> {};

// The reach is a 96-pixel circle around the ball that must touch the hero's 16-pixel body.
TEST_P(ThrowReach, OnlyBallsNearTheHeroAreThrown) {
  settled_playground();
  point_at(kTargetX, kTargetY);
  obj_ball& far = *swarm().front();
  const game::PLAYER& h = hero(world());
  far.body()->set_position(h.x + GetParam().offset_px, h.body()->y());
  release_at_balls(world(), 1);
  EXPECT_EQ(far.comeback, GetParam().thrown ? 0 : 1);
  EXPECT_EQ(far.comeback_2, GetParam().thrown ? 0 : 1);
  EXPECT_EQ(far.alarm[obj_ball::kEndFlight], GetParam().thrown ? 35 : engine::kAlarmOff);
  for (obj_ball* b : swarm()) {
    if (b != &far) {
      EXPECT_EQ(b->comeback, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByDistance, ThrowReach,
                         ::testing::Values(ReachCase{40, true}, ReachCase{105, true}, ReachCase{120, false},
                                           ReachCase{300, false}));

// A lockplayer of 1 still lets a throw through and 2 blocks it; without the aim flag nothing is
// thrown even when the hero is free.
TEST_F(SwarmTest, ReleaseNeedsTheAimAndAnUnlockedHero) {
  struct Case {
    const char* name;
    double lockplayer, shooting;
    bool thrown;
  };
  const Case cases[] = {{"free", 0, 1, true}, {"aim and throw only", 1, 1, true}, {"locked", 2, 1, false},
                        {"not aiming", 0, 0, false}};
  settled_playground();
  point_at(kTargetX, kTargetY);
  for (const Case& c : cases) {
    // The flags are put back by hand for the next case. No step runs between cases, so the balls
    // also stay where they are, within reach.
    for (obj_ball* b : swarm()) {
      b->comeback = 1;
      b->comeback_2 = 1;
    }
    G().lockplayer = c.lockplayer;
    hero(world()).shot_power = 1;
    ctl(world()).whichdev = 0;
    ctl(world()).shooting = c.shooting;
    world().perform_user_event_all<obj_ball>(obj_ball::kShotRelease);
    for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, c.thrown ? 0 : 1) << c.name;
  }
}

// With whichdev at -1 there is no pointer to throw towards, so the velocity stays as it was. The
// rest of the release still happens: the ball counts as flying and its live window is set to 70.
TEST_F(SwarmTest, ReleaseWithoutADeviceKeepsTheVelocity) {
  settled_playground();
  obj_ball& b = *swarm().front();
  b.body()->set_velocity(30, -40);
  hero(world()).shot_power = 1;
  ctl(world()).shooting = 1;
  ctl(world()).whichdev = -1;
  world().perform_user_event(b, obj_ball::kShotRelease);
  EXPECT_NEAR(b.body()->vx(), 30, 1e-3);
  EXPECT_NEAR(b.body()->vy(), -40, 1e-3);
  EXPECT_EQ(b.comeback, 0);
  EXPECT_EQ(b.alarm[obj_ball::kEndLive], 70);
}

// Everything a release needs is in place, so the kind of event is the one thing that holds the
// balls back.
TEST_F(SwarmTest, ShotStartAndChargeLeaveTheBallsAlone) {
  settled_playground();
  point_at(kTargetX, kTargetY);
  hero(world()).shot_power = 1;
  ctl(world()).shooting = 1;
  ctl(world()).whichdev = 0;
  world().perform_user_event_all<obj_ball>(obj_ball::kShotStart);
  world().perform_user_event_all<obj_ball>(obj_ball::kShotCharge);
  for (obj_ball* b : swarm()) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->alarm[obj_ball::kEndFlight], engine::kAlarmOff);
  }
}

// ---- the hero's death ---------------------------------------------------------------------------

struct FadeCase {
  const char* name;
  bool live;
  // Alpha falls by 0.0025 a step: a harmless ball goes from 0.2 in 0.2 / 0.0025 = 80 steps, a live
  // one from 0.9 in 360.
  long steps;  // from the death until the ball is gone
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class DeathFade : public SwarmTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(DeathFade, NoThrowAndEveryBallFadesOut) {
  settled_playground();
  point_at(kTargetX, kTargetY);
  if (GetParam().live) {
    for (obj_ball* b : swarm()) b->comeback_2 = 0;
    // One step lets the live balls take on their brighter alpha, from which the longer fade
    // starts.
    step(1);
  }
  const int n = world().count<obj_ball>();
  G().hp = 0;
  // A release with all its inputs set must do nothing once hp is 0, so the balls go on homing
  // while they fade.
  release_at_balls(world(), 1);
  for (obj_ball* b : swarm()) EXPECT_EQ(b->comeback, 1);
  step(GetParam().steps - 1);
  EXPECT_EQ(world().count<obj_ball>(), n);
  // One fade step is left at this point, so the whole swarm is still there and goes together on
  // the next.
  for (obj_ball* b : swarm()) EXPECT_NEAR(b->image_alpha, 0.0025, 1e-6);
  step(1);
  EXPECT_EQ(world().count<obj_ball>(), 0);
}

INSTANTIATE_TEST_SUITE_P(FromTheirAlpha, DeathFade,
                         ::testing::Values(FadeCase{"harmless", false, 80}, FadeCase{"live", true, 360}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

// ---- scatter, and the spring switch -------------------------------------------------------------

struct ScatterCase {
  const char* name;
  double wincine;
  double tend;
  bool scatters;
};

void PrintTo(const ScatterCase& c, std::ostream* os) { *os << c.name; }

class Scatter : public SwarmTest, public ::testing::WithParamInterface<ScatterCase> {};

// A scatter shows in two ways: the balls rise faster than the hero, and at least one strays more
// than 100 px to the side. Their flags and alpha stay those of harmless homing balls. Leaving
// through the router (kGo) scatters them as the win scene does, while a restart doesn't.
TEST_P(Scatter, HomingBallsSpreadAndRiseWithTheHero) {
  const ScatterCase& c = GetParam();
  settled_playground();
  hero(world()).wincine = c.wincine;
  world().first<game::obj_rmtrans>()->tend = c.tend;
  // The scatter's upward pull is felt right away; the sideways spread grows over a few steps.
  double rise = 0;
  for (int i = 0; i < 12; ++i) {
    step(1);
    const double hero_vy = hero(world()).body()->vy();
    // y grows downwards, so hero_vy minus the ball's vy is positive when the ball rises faster.
    // The sum covers 12 steps and the whole swarm, and is divided by both below.
    for (obj_ball* b : swarm()) rise += hero_vy - b->body()->vy();
  }
  rise /= 12.0 * static_cast<double>(swarm().size());
  double spread = 0;
  for (obj_ball* b : swarm()) spread = std::max(spread, std::fabs(b->x - hero(world()).x));
  if (c.scatters) {
    EXPECT_GT(rise, 50) << "balls rise faster than the hero";
    EXPECT_GT(spread, 100);
  } else {
    EXPECT_LT(std::fabs(rise), 50);
    EXPECT_LT(spread, 60);
  }
  for (obj_ball* b : swarm()) {
    EXPECT_NEAR(b->image_alpha, 0.2, 1e-9);
    EXPECT_EQ(b->comeback, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByCause, Scatter,
    ::testing::Values(ScatterCase{"at_rest", 0, game::obj_rmtrans::kIdle, false},
                      ScatterCase{"win_cinematic", 1, game::obj_rmtrans::kIdle, true},
                      ScatterCase{"router_leaving", 0, game::obj_rmtrans::kGo, true},
                      ScatterCase{"router_restarting", 0, game::obj_rmtrans::kRestart, false}),
    [](const ::testing::TestParamInfo<ScatterCase>& info) { return std::string(info.param.name); });

class SpringSwitch : public SwarmTest, public ::testing::WithParamInterface<double> {};

TEST_P(SpringSwitch, Varrm2_1StopsThePull) {
  const bool spring_off = GetParam() == 1;
  settled_playground();
  const game::PLAYER& h = hero(world());
  // Lift the swarm 300 px above the hero: the spring brings it back, without it the balls
  // hang in their heavy damping and sink slowly.
  for (obj_ball* b : swarm()) {
    b->varrm2_1 = GetParam();
    b->body()->set_position(h.x, h.y - 300);
    b->body()->set_velocity(0, 0);
  }
  step(90);
  for (obj_ball* b : swarm()) {
    // Half the 300 px lift is the mark: without the spring the balls must still be far off after
    // 90 steps, with it they must be back around the hero.
    if (spring_off) {
      EXPECT_GT(distance_to_hero(world(), *b), 150) << b->id();
    } else {
      EXPECT_LT(distance_to_hero(world(), *b), 80) << b->id();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, SpringSwitch, ::testing::Values(0.0, 1.0));

// ---- the ball protocol --------------------------------------------------------------------------

TEST_F(SwarmTest, ReactionsChangeTheFlagsAsEnemiesNeed) {
  struct Case {
    game::BallReaction reaction;
    double comeback, comeback_2;  // on the struck ball
    bool whole_swarm;
  };
  const Case cases[] = {{game::BallReaction::kKept, 0, 0, false},
                        {game::BallReaction::kSentHome, 1, 0, false},
                        {game::BallReaction::kSpent, 0, 1, false},
                        {game::BallReaction::kSpentAndSentHome, 1, 1, false},
                        {game::BallReaction::kRecall, 1, 1, true}};
  settled_playground();
  for (const Case& c : cases) {
    // Returns the whole swarm to a live flight before each case, so a recall or an earlier
    // reaction can't leak into the next.
    for (obj_ball* b : swarm()) {
      b->comeback = 0;
      b->comeback_2 = 0;
    }
    obj_ball& struck = *swarm().front();
    game::apply_ball_reaction(struck, c.reaction);
    EXPECT_EQ(struck.comeback, c.comeback);
    EXPECT_EQ(struck.comeback_2, c.comeback_2);
    EXPECT_EQ(game::live_ball(struck), c.comeback_2 == 0);
    const obj_ball& other = *swarm().back();
    EXPECT_EQ(other.comeback, c.whole_swarm ? 1 : 0);
    EXPECT_EQ(other.comeback_2, c.whole_swarm ? 1 : 0);
  }
}

// Sending a ball home ends its flight but leaves the throw's live alarm running. It is still
// lethal on step 6 and turns harmless at 5 + 1 + 64 = 70, as if it had not been touched.
TEST_F(SwarmTest, SentHomeBallStaysLiveUntilItsWindowEnds) {
  settled_playground();
  point_at(kTargetX, kTargetY);
  release_at_balls(world(), 1);
  step(5);
  obj_ball& b = *swarm().front();
  game::send_home(b);
  step(1);
  EXPECT_EQ(b.comeback, 1);
  EXPECT_TRUE(game::live_ball(b));
  step(64);  // 70 steps after the throw
  EXPECT_FALSE(game::live_ball(b));
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(SwarmTest, DrawsWhileAimingAndFlying) {
  testing_support::BootOptions o;
  o.draw = true;
  settled_playground(o);
  point_at(kTargetX, kTargetY);
  hero(world()).shot_power = 0.6;
  ctl(world()).shooting = 1;
  step(5);
  // Draws the aim with the slow flag set as well as without it, then a throw through its flight
  // and into the return. The test asks only that drawing leaves all 24 balls of difficulty 1 in
  // place.
  G().fps_slow = 1;
  step(5);
  G().fps_slow = 0;
  release_at_balls(world(), 1);
  step(40);
  EXPECT_EQ(world().count<obj_ball>(), 24);
}

// ---- rooms that the swarm tests by name ---------------------------------------------------------

class FinThrow : public ball_tests::StandInRoomTest, public ::testing::WithParamInterface<double> {};

// In rm_FIN the live window follows the distance to the target: short throws are lethal briefly.
TEST_P(FinThrow, WindowFollowsTheDistance) {
  enter_stand_in("rm_FIN");
  frames(kSwarmDelay + kSettle);
  ASSERT_FALSE(balls(world()).empty());
  const double d = GetParam();
  const game::PLAYER& h = hero(world());
  point_at(h.x + d, h.y - 0);
  obj_ball& b = *balls(world()).front();
  // Put on the hero's centre, so the distance to the target is the d that the pointer was aimed
  // with.
  b.body()->set_position(h.x, h.y);
  release_at_balls(world(), 1);
  EXPECT_NEAR(b.alarm[obj_ball::kEndFlight], std::max(35.0, 0.05 * d), 1e-6);
  EXPECT_NEAR(b.alarm[obj_ball::kEndLive], std::min(70.0, 0.05 * d + 10), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(ByDistance, FinThrow, ::testing::Values(200.0, 1000.0));

// Uses the fixture without a parameter, so GetParam must not be called here. It plays out the 200
// px case: harmless after 20 steps while still flying, and homing after 35.
TEST_F(FinThrow, AThrowAtTwoHundredPixelsIsLiveTwentyStepsAndFliesThirtyFive) {
  enter_stand_in("rm_FIN");
  frames(kSwarmDelay + kSettle);
  const game::PLAYER& h = hero(world());
  point_at(h.x + 200, h.y);
  obj_ball& b = *balls(world()).front();
  b.body()->set_position(h.x, h.y);
  release_at_balls(world(), 1);
  frames(20);
  EXPECT_FALSE(game::live_ball(b));
  EXPECT_EQ(b.comeback, 0);
  frames(15);
  EXPECT_EQ(b.comeback, 1);
}

class UpgradedBall : public ball_tests::StandInRoomTest {
 protected:
  // The upgrade and the ball count are set through the tweak, since the swarm is made from the
  // globals. The room start counts the same 60-step delay, after which exactly the 6 balls asked
  // for must exist.
  void enter_arena() {
    enter_stand_in("rm_arena", [](game::Globals& g) {
      g.rpg_ballupgrade = 1;
      g.rpg_ballamt = 6;
    });
    frames(kSwarmDelay);
    ASSERT_EQ(world().count<obj_ball>(), 6);
  }
};

// An upgraded ball needs no throw to hurt: comeback stays 1, so it is homing throughout, yet it is
// live on each of the 120 steps.
TEST_F(UpgradedBall, IsASensorLiveEveryStepAndLeavesATrail) {
  enter_arena();
  for (obj_ball* b : balls(world())) {
    EXPECT_EQ(b->drawtrail, 1);
    EXPECT_TRUE(b->body()->is_sensor());
  }
  for (int i = 0; i < 120; ++i) {
    frames(1);
    for (obj_ball* b : balls(world())) {
      ASSERT_TRUE(game::live_ball(*b)) << "step " << i;
      EXPECT_EQ(b->comeback, 1);
    }
  }
  EXPECT_GT(world().count<game::obj_balltrail>(), 0);
}

TEST_F(UpgradedBall, SlowFrameRateCutsTheTrailAndTheAlwaysLive) {
  enter_arena();
  frames(30);
  world().platform().set_fps(30, 30);
  G().fps_slow = 1;
  // The balls have been live until now without a throw, so no alarm is there to end it. The flag
  // is set to harmless by hand, and the loop then checks that nothing makes them live again.
  for (obj_ball* b : balls(world())) b->comeback_2 = 1;
  // Trails already laid fade out; no new ones come.
  int trails = world().count<game::obj_balltrail>();
  for (int i = 0; i < 60; ++i) {
    frames(1);
    // Set again after each frame, so the next one starts with the slow flag whatever the last one
    // did to it.
    G().fps_slow = 1;
    const int now = world().count<game::obj_balltrail>();
    EXPECT_LE(now, trails);
    trails = now;
    for (obj_ball* b : balls(world())) EXPECT_FALSE(game::live_ball(*b));
  }
}

// Two balls laid on the same spot, well away from the hero; returns their speeds one step later.
std::pair<double, double> speeds_after_overlap(ball_tests::FrameDriver& d) {
  const std::vector<obj_ball*> bs = balls(d.world());
  obj_ball& a = *bs[0];
  obj_ball& b = *bs[1];
  const game::PLAYER& h = hero(d.world());
  for (obj_ball* ball : {&a, &b}) {
    ball->body()->set_position(h.x + 200, h.y - 200);
    ball->body()->set_velocity(0, 0);
  }
  d.frames(1);
  return {std::hypot(a.body()->vx(), a.body()->vy()), std::hypot(b.body()->vx(), b.body()->vy())};
}

// These balls are sensors, which touch without pushing, so a speed above 2000 has to come from a
// kick of their own.
TEST_F(UpgradedBall, TouchingBallsKickEachOther) {
  enter_arena();
  frames(30);
  const auto [a, b] = speeds_after_overlap(*this);
  EXPECT_GT(a, 2000);
  EXPECT_GT(b, 2000);
}

// The counterpart on the same overlap: solid balls are parted by the physics alone and stay below
// the speed that marks a kick.
TEST_F(SwarmTest, PlainBallsOnlyCollideAsBodies) {
  settled_playground();
  const auto [a, b] = speeds_after_overlap(*this);
  EXPECT_LT(a, 2000);
  EXPECT_LT(b, 2000);
}

// The same upgrade flag in a room of another name must leave plain balls: solid, without a trail
// and harmless until thrown.
TEST_F(UpgradedBall, OtherRoomsIgnoreTheArenaUpgrade) {
  enter_stand_in("rm_FIN", [](game::Globals& g) { g.rpg_ballupgrade = 1; });
  frames(kSwarmDelay + 5);
  for (obj_ball* b : balls(world())) {
    EXPECT_EQ(b->drawtrail, 0);
    EXPECT_FALSE(b->body()->is_sensor());
    EXPECT_FALSE(game::live_ball(*b));
  }
}

}  // namespace
