// rm_1's swarm in its real room, headless: the members the core makes and adds, how the members
// take live and harmless balls, one hit sound per step however many are struck, the core's roar
// and its speed limit, and where the exit gate goes when the last member dies.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_grav_s;
using game::object26;

// Where the room data puts the core.
constexpr double kCoreStartX = 2150, kCoreStartY = 3600;
// The delay the tests hand to strike(). A live ball sets the same one, so a member struck by hand
// dies as many steps later as one that was hit.
constexpr double kKillSteps = 10;

class Rm1Test : public encounter_tests::EncounterTest {
 protected:
  std::vector<object26*> members() { return world().all<object26>(); }
  // Needs a core in the room. The last member's death removes it, so the win test asks
  // exists<obj_grav_s>() at the end.
  obj_grav_s& core() {
    obj_grav_s* c = world().first<obj_grav_s>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // A struck member stays in the world until its kill timer ends, so members() still lists it.
  // This list drops it from the moment dying is set.
  std::vector<object26*> alive_members() {
    std::vector<object26*> out;
    for (object26* m : members())
      if (m->dying == object26::kAlive) out.push_back(m);
    return out;
  }
};

// ---- the members the core makes ----------------------------------------------------------------

struct SpawnCase {
  engine::PlatformKind platform;
  long wait;  // steps between added members; 0 = none after the first
};

// This suite has no name generator, so googletest only numbers its cases; printing the platform
// tells them apart in the output.
void PrintTo(const SpawnCase& c, std::ostream* os) { *os << engine::platform_name(c.platform); }

// TEST_P needs a fixture with WithParamInterface, while Rm1Test also serves plain TEST_F tests;
// hence a derived class for each table of cases.
class Rm1Spawn : public Rm1Test, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Rm1Spawn, ThirtyAtCreationAThirtyFirstAtTheCoreOneStepLaterThenOneEveryWait) {
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  enter("rm_1", 1, o);
  ASSERT_EQ(world().count<object26>(), obj_grav_s::kMembersAtStart);
  for (const object26* m : members()) {
    // Right of and below the core, by up to 100 pixels; born at scale 0.
    EXPECT_GE(m->xstart, kCoreStartX);
    EXPECT_LT(m->xstart, kCoreStartX + 100);
    EXPECT_GE(m->ystart, kCoreStartY);
    EXPECT_LT(m->ystart, kCoreStartY + 100);
    EXPECT_EQ(m->image_xscale, 0);
    EXPECT_EQ(m->dying, 0);
  }

  // The steps count from here: with a wait of 420 the thirty-first member comes in step 1, the
  // next in step 421 and the one after in step 841.
  step(1);
  ASSERT_EQ(world().count<object26>(), 31);
  // Taking back() as the newest relies on all<>() listing members in the order of their creation.
  // Its start is exactly the core's, without the offset of the first thirty.
  const object26* newest = members().back();
  EXPECT_EQ(newest->xstart, kCoreStartX);
  EXPECT_EQ(newest->ystart, kCoreStartY);

  const long wait = GetParam().wait;
  if (wait == 0) {
    step(1200);
    EXPECT_EQ(world().count<object26>(), 31);
    return;
  }
  // Stops one step short of the due addition, so that an early member fails here and a late one
  // fails after the next step.
  step(wait - 1);
  EXPECT_EQ(world().count<object26>(), 31);
  step(1);
  EXPECT_EQ(world().count<object26>(), 32);
  step(wait);
  EXPECT_EQ(world().count<object26>(), 33);
}

INSTANTIATE_TEST_SUITE_P(Platforms, Rm1Spawn,
                         ::testing::Values(SpawnCase{engine::PlatformKind::WindowsDesktop, 420},
                                           SpawnCase{engine::PlatformKind::Mac, 420},
                                           SpawnCase{engine::PlatformKind::IOS, 540},
                                           SpawnCase{engine::PlatformKind::Android, 540},
                                           // The store app plays as the desktop does.
                                           SpawnCase{engine::PlatformKind::WindowsStore, 420}));

TEST_F(Rm1Test, AddsAMemberOnlyWhileOneToThirtyNineLive) {
  enter("rm_1");
  // The first step brings the thirty at creation to 31, and eight made by hand bring them to 39,
  // the highest count at which the core still adds one.
  step(1);
  while (world().count<object26>() < 39) world().create<object26>(core().x, core().y);
  // An alarm set to 1 runs out in the next step, which forces an addition without the wait of
  // hundreds of steps.
  core().alarm[obj_grav_s::kSpawn] = 1;
  step(1);
  EXPECT_EQ(world().count<object26>(), 40);
  core().alarm[obj_grav_s::kSpawn] = 1;
  step(1);
  EXPECT_EQ(world().count<object26>(), 40) << "spawning never passes 40";
}

TEST_F(Rm1Test, MembersGrowInOverTwentyStepsAndSpin) {
  enter("rm_1");
  // The front member is one of the thirty made with the core, so its growth starts with the first
  // step; the one added in that step would reach full size later.
  object26* m = members().front();
  step(19);
  EXPECT_LT(m->image_xscale, 1);
  step(1);
  EXPECT_NEAR(m->image_xscale, 1, 1e-9);
  step(1);
  EXPECT_NEAR(m->image_xscale, 1, 1e-9) << "stops at full size";
  // The spin may go either way, so only its size is checked.
  EXPECT_GT(std::abs(m->body()->angular_velocity()), 0);
}

// ---- balls on members -------------------------------------------------------------------------------

struct BallCase {
  const char* name;
  // lay_ball turns these into the ball's flags: live gives comeback_2 = 0, flying gives comeback =
  // 0.
  bool live, flying;
  // Follows `live` in each row of the table: a ball on its way home strikes just as one in flight
  // does.
  bool struck;
};

void PrintTo(const BallCase& c, std::ostream* os) { *os << c.name; }

class Rm1Ball : public Rm1Test, public ::testing::WithParamInterface<BallCase> {};

TEST_P(Rm1Ball, OnlyALiveBallStrikesAndIsSentHome) {
  enter_with_swarm("rm_1");
  const BallCase& c = GetParam();
  object26* m = alive_members().front();
  // The member may be gone by the end of the test, so it is looked up by id from then on and not
  // through the pointer.
  const int id = m->id();
  game::obj_ball* ball = balls().front();
  lay_ball(*ball, m->x, m->y, c.live, c.flying);
  const int blood = world().count<game::obj_blood_enem>();
  step(1);
  if (!c.struck) {
    EXPECT_EQ(m->dying, 0);
    EXPECT_EQ(world().count<game::obj_blood_enem>(), blood);
    EXPECT_EQ(ball->comeback, c.flying ? 0 : 1) << "a harmless ball is left alone";
    // Twice the kill delay: a strike that had started the timer without showing in `dying` would
    // have removed the member by now.
    step(2 * kKillSteps);
    EXPECT_NE(world().find(id), nullptr);
    return;
  }
  EXPECT_EQ(m->dying, 1);
  // The ball may sit on a neighbour too: each member struck bleeds once.
  const std::vector<object26*> all = members();
  const auto struck = std::count_if(all.begin(), all.end(), [](const object26* o) { return o->dying == 1; });
  EXPECT_EQ(world().count<game::obj_blood_enem>(), blood + game::Enemy::kBloodPerStrike * struck);
  EXPECT_EQ(ball->comeback, 1) << "sent home";
  EXPECT_EQ(ball->comeback_2, 0) << "still live on its way home";
  const engine::Color before = m->image_blend;
  // The strike fell in the step before, so nine more leave the member in its last step of life,
  // and the tenth removes it.
  step(kKillSteps - 1);
  ASSERT_NE(world().find(id), nullptr);
  EXPECT_NE(m->image_blend, before) << "a struck member flickers";
  step(1);
  EXPECT_EQ(world().find(id), nullptr) << "the kill timer runs 10 steps";
}

INSTANTIATE_TEST_SUITE_P(Balls, Rm1Ball,
                         ::testing::Values(BallCase{"LiveFlying", true, true, true},
                                           BallCase{"LiveHoming", true, false, true},
                                           BallCase{"HarmlessFlying", false, true, false},
                                           BallCase{"HarmlessHoming", false, false, false}),
                         [](const ::testing::TestParamInfo<BallCase>& info) { return info.param.name; });

TEST_F(Rm1Test, ALiveBallGrazingAStruckMemberIsSentHomeAndStrikesNothingMore) {
  enter_with_swarm("rm_1");
  object26* m = alive_members().front();
  ASSERT_TRUE(m->strike(kKillSteps));
  step(3);
  // Three steps have taken the timer from 10 to 7. The graze must leave it at 6; a second strike
  // would start it near 10 again, which the last check would catch.
  const double timer = m->alarm[0];
  game::obj_ball* ball = balls().front();
  lay_ball(*ball, m->x, m->y, true, true);
  const int blood = world().count<game::obj_blood_enem>();
  // Other members may sit under the ball too: keep only this one in reach.
  for (object26* other : members())
    if (other != m) other->body()->set_position(other->x + 400, other->y - 400);
  // The step runs inside starts_of, so only voices started in that very step are counted.
  const int sounds = starts_of("snd_enemhit", [&] { step(1); });
  EXPECT_EQ(ball->comeback, 1);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(world().count<game::obj_blood_enem>(), blood);
  EXPECT_DOUBLE_EQ(m->alarm[0], timer - 1) << "the kill timer is not set again";
}

TEST_F(Rm1Test, TenMembersStruckInOneStepSoundOnceAndTheNextStepSoundsAgain) {
  enter_with_swarm("rm_1");
  std::vector<object26*> targets = alive_members();
  ASSERT_GE(targets.size(), 11u);
  std::vector<game::obj_ball*> bs = balls();
  // Ten balls for the first step and an eleventh that is still unused for the second.
  ASSERT_GE(bs.size(), 11u);
  for (int i = 0; i < 10; ++i) lay_ball(*bs[i], targets[i]->x, targets[i]->y, true);
  EXPECT_EQ(starts_of("snd_enemhit", [&] { step(1); }), 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(targets[i]->dying, 1) << i;
  EXPECT_EQ(game::G().antisndclip, 1);

  object26* next = nullptr;
  // Ends on the last member still unstruck. It is picked afresh because the ten balls may have
  // struck neighbours too, so targets[10] could already be dying.
  for (object26* m : alive_members()) next = m;
  ASSERT_NE(next, nullptr);
  lay_ball(*bs[10], next->x, next->y, true);
  EXPECT_EQ(starts_of("snd_enemhit", [&] { step(1); }), 1) << "the latch opened again";
  EXPECT_EQ(next->dying, 1);
}

// ---- the core -----------------------------------------------------------------------------------------

TEST_F(Rm1Test, AHopRoarsOnceAndTheRoarReturnsOnlyOnceTheCoreIsGrounded) {
  enter("rm_1");
  // Gives the core time to land, since the hop below is to start from the ground.
  step(120);
  obj_grav_s& c = core();
  ASSERT_EQ(c.grounded, 1);
  c.alarm[obj_grav_s::kHop] = 1;
  EXPECT_EQ(starts_of("snd_roar", [&] { step(1); }), 1);
  // y grows downward, so a leap has a negative vy.
  EXPECT_LT(c.body()->vy(), -400);
  EXPECT_EQ(c.roared, 1);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_s::kRoarReset], 120);
  // The next hop is due in 100 to 399 steps but the roar returns after 120 at the earliest, so a
  // hop that comes after 100 steps is silent.
  EXPECT_GE(c.alarm[obj_grav_s::kHop], 100);
  EXPECT_LT(c.alarm[obj_grav_s::kHop], 400);

  // A second leap before the reset is silent.
  c.alarm[obj_grav_s::kHop] = 1;
  EXPECT_EQ(starts_of("snd_roar", [&] { step(1); }), 0);

  // The reset finds the core in the air: it looks again 10 steps later.
  c.alarm[obj_grav_s::kRoarReset] = 1;
  // Set by hand, so that the reset meets a core in the air whatever the leap has done by now.
  c.grounded = 0;
  step(1);
  EXPECT_EQ(c.roared, 1);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_s::kRoarReset], 10);
  c.alarm[obj_grav_s::kRoarReset] = 1;
  c.grounded = 1;
  c.body()->set_velocity(0, 0);  // no longer leaping, so this step does not roar again
  step(1);
  EXPECT_EQ(c.roared, 0);
}

struct LimitCase {
  double room_speed;
  // speed_in gains 0.99 % and is then held to 2000 times room speed / 60. 5000 becomes 5049.5 and
  // is cut to 2000; at room speed 960 the limit is 32000, so 10000 becomes 10099 and passes.
  double speed_in, speed_out;  // px/s, before damping
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << "room speed " << c.room_speed; }

class Rm1SpeedLimit : public Rm1Test, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Rm1SpeedLimit, TheLimitFollowsTheRoomSpeed) {
  enter("rm_1");
  step(1);
  obj_grav_s& c = core();
  // High in the open, far from every wall.
  c.body()->set_position(2600, 3000);
  c.body()->set_velocity(GetParam().speed_in, 0);
  world().room_speed = GetParam().room_speed;
  ctl().slomo = GetParam().room_speed > 60 ? 1 : 0;
  step(1);
  // Shows that the core touched no ground, which could have changed its speed as well.
  EXPECT_EQ(c.grounded, 0);
  // Only the world's damping takes a little more.
  EXPECT_LE(c.body()->vx(), GetParam().speed_out * 1.001);
  // For 2000 the band runs from 1960 to 2002. At room speed 960 its lower end is about 9897, so a
  // limit that stayed at 2000 there would fail.
  EXPECT_GT(c.body()->vx(), GetParam().speed_out * 0.98);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Rm1SpeedLimit,
                         ::testing::Values(LimitCase{60, 5000, 2000},
                                           // 10000 is below the limit of 16 x 2000: it only gains 0.99 %.
                                           LimitCase{960, 10000, 10099}));

// ---- the win --------------------------------------------------------------------------------------------

struct SpotCase {
  double hero_x;
  double gate_x, gate_y;
};

void PrintTo(const SpotCase& c, std::ostream* os) { *os << "hero at x " << c.hero_x; }

class Rm1GateSpot : public Rm1Test, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(Rm1GateSpot, TheLastMemberPlacesTheGateByTheHerosX) {
  enter_with_swarm("rm_1");
  // All get the same delay and so die in one step, yet a single gate must come of it.
  for (object26* m : members()) m->strike(kKillSteps);
  step(kKillSteps - 1);
  // The hero's physics x when the last member dies, a step later.
  put_hero(GetParam().hero_x, 3300);
  // The gate must stand in the very step of the last death. The hero is placed just before it,
  // with the same y in each case, so that x alone decides.
  step(1);
  ASSERT_EQ(world().count<object26>(), 0);
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, GetParam().gate_x);
  EXPECT_EQ(gates[0]->y, GetParam().gate_y);
}

// The pairs pin the borders of three bands: up to 1840 the left spot, from 1841 to 3424 the middle
// one, from 3425 the right one.
INSTANTIATE_TEST_SUITE_P(Spots, Rm1GateSpot,
                         ::testing::Values(SpotCase{300, 976, 3776}, SpotCase{1840, 976, 3776},
                                           SpotCase{1841, 2560, 3840}, SpotCase{3424, 2560, 3840},
                                           SpotCase{3425, 4320, 3776}, SpotCase{5000, 4320, 3776}));

TEST_F(Rm1Test, AMemberAddedBeforeTheLastKillMustDieToo) {
  enter_with_swarm("rm_1");
  for (object26* m : members()) m->strike(kKillSteps);
  // A new member arrives while the struck ones flicker.
  core().alarm[obj_grav_s::kSpawn] = 1;
  // The struck members still count as present, so the core adds one more in this step.
  step(1);
  ASSERT_EQ(alive_members().size(), 1u);
  // Eleven steps after the strikes all the struck members are gone. The newcomer has no timer
  // running and keeps the room from being won.
  step(kKillSteps);
  EXPECT_EQ(world().count<object26>(), 1);
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
  EXPECT_TRUE(world().exists<obj_grav_s>());
  // Now nobody else is left, so this death places the gate and takes the core away.
  alive_members().front()->strike(kKillSteps);
  step(kKillSteps);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
  EXPECT_FALSE(world().exists<obj_grav_s>());
}

}  // namespace
