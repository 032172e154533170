// rm_8's flying core in its real room, headless: the legs it makes and their fire, the lift that
// any touch of a leg gives the core, the snipers and their mines, the shards, the trap-wall glow,
// and the readout of the core's vertical velocity.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/walls.h"
#include "game/encounters/rm_8/flak.h"
#include "game/encounters/rm_8/flying_core.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_8cannonball;
using game::obj_cannonflac;
using game::obj_enem8;
using game::obj_enem8legs;
using game::obj_enemsnip1;

// Each test enters the real room, quiets the timers it does not study, puts the instances where it
// wants them, then advances whole steps and reads their fields. Setting an alarm to 1 makes its
// event run in the next step, which is how a test calls for exactly one shot. The order matters:
// the room must be entered before hold_fire or any placing, since these act on instances that
// already exist. Y grows downward, so a rising core has a negative vy and a hero on the floor sits
// at kFloorTop - 16.
constexpr double kCoreX = 3000, kCoreY = 3100;
constexpr double kFloorTop = 3872;

class Rm8Test : public encounter_tests::EncounterTest {
 protected:
  obj_enem8* core() { return world().first<obj_enem8>(); }
  std::vector<obj_enem8legs*> legs() { return world().all<obj_enem8legs>(); }
  // Places once. A test that steps in between calls it again before it relies on the position.
  void hold(engine::Instance& in, double x, double y) { testing_support::place_at_rest(in, x, y); }
  // Silences the room's own fire, so a test sees only what it makes.
  void hold_fire() {
    // Reaches just the legs alive at the call. 100000 steps outlast every test here, and a test
    // lets one leg fire by setting its alarm back to 1.
    for (obj_enem8legs* l : legs()) l->alarm[obj_enem8legs::kFire] = 100000;
    for (obj_enemsnip1* s : world().all<obj_enemsnip1>()) s->alarm[obj_enemsnip1::kShoot] = 100000;
  }
};

TEST_F(Rm8Test, TwentyLegsOnTheCoreWithTheirFireTimersAndTheFirstDrift) {
  enter("rm_8");
  ASSERT_NE(core(), nullptr);
  EXPECT_EQ(core()->alarm[obj_enem8::kDrift], 40);
  ASSERT_EQ(legs().size(), 20u);
  for (const obj_enem8legs* l : legs()) {
    EXPECT_EQ(l->xstart, kCoreX);
    EXPECT_EQ(l->ystart, kCoreY);
    EXPECT_GE(l->alarm[obj_enem8legs::kFire], 100);
    EXPECT_LT(l->alarm[obj_enem8legs::kFire], 200);
  }
  for (const obj_enemsnip1* s : world().all<obj_enemsnip1>()) {
    EXPECT_GE(s->alarm[obj_enemsnip1::kShoot], 60);
    EXPECT_LT(s->alarm[obj_enemsnip1::kShoot], 180);
  }
}

TEST_F(Rm8Test, TheCoreDriftsTowardTheHeroEveryFortyToSixtySteps) {
  enter("rm_8");
  hold_fire();
  obj_enem8* c = core();
  put_hero(600, kFloorTop - 16);
  // The drift alarm starts at 40, so 39 steps stop just short of it and the next single step
  // contains the whole push. That keeps the velocity comparison free of other motion.
  step(39);
  const double vx_before = c->body()->vx();
  step(1);
  EXPECT_LT(c->body()->vx(), vx_before - 50) << "pushed west, to the hero";
  // The lower bound leaves room for a fresh 40 that has already counted down by one.
  EXPECT_GE(c->alarm[obj_enem8::kDrift], 40 - 1);
  EXPECT_LT(c->alarm[obj_enem8::kDrift], 60);
}

TEST_F(Rm8Test, AHarmlessBallOnALegThrowsTheCoreUpForTwoSeconds) {
  enter_with_swarm("rm_8");
  hold_fire();
  obj_enem8* c = core();
  obj_enem8legs* l = legs().front();
  hold(*c, 3000, 3400);
  hold(*l, 3000, 3400);
  game::obj_ball* b = balls().front();
  lay_ball(*b, 3000, 3400, false, false);
  step(1);
  EXPECT_EQ(l->dying, 0) << "a harmless ball strikes nothing";
  EXPECT_EQ(c->goup, 1);
  EXPECT_EQ(c->alarm[obj_enem8::kEndLift], 120);
  // Takes the ball off the leg so no further touch mixes with the count: the 5 and 115 steps below
  // add up to the 120 of kEndLift.
  lay_ball(*b, 600, 3800, false, false);
  step(5);
  EXPECT_LT(c->body()->vy(), -200) << "it rises";
  step(115);
  EXPECT_EQ(c->goup, 0);
}

TEST_F(Rm8Test, ALiveBallStrikesALegSpendsItAndSendsItHome) {
  enter_with_swarm("rm_8");
  hold_fire();
  obj_enem8legs* l = legs().front();
  game::obj_ball* b = balls().front();
  hold(*core(), 2000, 3300);
  hold(*l, 2000, 3300);
  lay_ball(*b, 2000, 3300, true);
  step(1);
  EXPECT_EQ(l->dying, 1);
  EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(b->comeback_2, 1);
  EXPECT_EQ(core()->goup, 1);
  // The id is kept because the leg is gone ten steps later and its pointer must not be used then.
  const int id = l->id();
  step(10);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm8Test, TheHeroTouchingALegIsHurtAndLiftsTheCore) {
  enter("rm_8");
  hold_fire();
  step(5);
  const double hp = game::G().hp;
  put_hero(800, kFloorTop - 16);
  obj_enem8legs* l = legs().front();
  // The core hangs 84 px above the hero while the leg sits 10 px beside him, so the touch under
  // test is the leg's.
  hold(*core(), 800, kFloorTop - 100);
  hold(*l, 800 + 10, kFloorTop - 16);
  step(2);
  EXPECT_EQ(core()->goup, 1);
  // Two steps of contact cost 10 hp once, not twice.
  EXPECT_EQ(game::G().hp, hp - 10);
}

// ---- the legs' fire ------------------------------------------------------------------------------

TEST_F(Rm8Test, AWallAloneDoesNotHoldALegsFireAWallAndALegDo) {
  enter("rm_8");
  hold_fire();
  // The hero on the floor west of the pillar that hangs at x 1500 to 1580 down to y 3480, the leg
  // high in the east, so the line between them crosses the pillar.
  put_hero(1200, kFloorTop - 16);
  obj_enem8legs* shooter = legs()[0];
  obj_enem8legs* other = legs()[1];
  // From (1900, 3000) to the hero at (1200, 3856) the line meets the pillar's east face, x 1580,
  // at about y 3391, above its lower end at 3480. The other legs go to x 2600, behind the shooter
  // and off the line.
  hold(*shooter, 1900, 3000);
  for (obj_enem8legs* l : legs())
    if (l != shooter) hold(*l, 2600, 3000);
  EXPECT_FALSE(shooter->fire_held());
  // Clears earlier shards so that the count of 1 below is this shot alone.
  for (game::obj_cannonflac* s : world().all<obj_cannonflac>()) s->destroy();
  shooter->alarm[obj_enem8legs::kFire] = 1;
  step(1);
  EXPECT_EQ(world().count<obj_cannonflac>(), 1);
  EXPECT_GE(shooter->alarm[obj_enem8legs::kFire], 240 - 1);
  EXPECT_LT(shooter->alarm[obj_enem8legs::kFire], 420);

  // Another leg on the line too: the fire waits 8 steps.
  hold(*other, 1700, 3245);
  hold(*shooter, 1900, 3000);
  ASSERT_TRUE(shooter->fire_held());
  shooter->alarm[obj_enem8legs::kFire] = 1;
  step(1);
  // Still the shard of the first shot; the held one added nothing.
  EXPECT_EQ(world().count<obj_cannonflac>(), 1);
  EXPECT_DOUBLE_EQ(shooter->alarm[obj_enem8legs::kFire], 8);
}

TEST_F(Rm8Test, AtTwelveShardsTheLegsKeepTheirRhythmButAddNone) {
  enter("rm_8");
  hold_fire();
  // Straight under the core: no wall between the legs and the hero.
  put_hero(2900, kFloorTop - 16);
  // Tops up to 12, counting shards already there, and puts the new ones far from the hero and the
  // legs.
  for (int i = world().count<obj_cannonflac>(); i < 12; ++i) world().create<obj_cannonflac>(5000, 2600);
  obj_enem8legs* l = legs().front();
  l->alarm[obj_enem8legs::kFire] = 1;
  step(1);
  EXPECT_LE(world().count<obj_cannonflac>(), 12);
  // A full new interval, not the 8-step retry of a held shot: at the cap the turn is spent.
  EXPECT_GE(l->alarm[obj_enem8legs::kFire], 240 - 1);
}

// ---- the win ---------------------------------------------------------------------------------------

TEST_F(Rm8Test, TheLastLegTakesTheCoreAndTheSnipersAlong) {
  enter("rm_8");
  step(5);
  // All legs are struck in the same step with 10 steps to live, so they go together and the ending
  // must still place just one gate.
  for (obj_enem8legs* l : legs()) l->strike(10);
  step(10);
  EXPECT_EQ(world().count<obj_enem8legs>(), 0);
  EXPECT_FALSE(world().exists<obj_enem8>());
  EXPECT_FALSE(world().exists<obj_enemsnip1>());
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 3760);
  EXPECT_EQ(gates[0]->y, 3856);
}

// ---- the snipers and their mines -----------------------------------------------------------------

TEST_F(Rm8Test, ASniperLobsAMineOnlyOverAClearLineAndAtMostFive) {
  enter("rm_8");
  hold_fire();
  obj_enemsnip1* s = world().first<obj_enemsnip1>();  // under the west pillar, at 1540
  ASSERT_NE(s, nullptr);
  // The hero up beside the pillar: it is in the way.
  put_hero(1300, 3000);
  s->alarm[obj_enemsnip1::kShoot] = 1;
  step(1);
  EXPECT_EQ(world().count<obj_8cannonball>(), 0);
  EXPECT_DOUBLE_EQ(s->alarm[obj_enemsnip1::kShoot], 8);
  // On the floor below: in the open.
  put_hero(1300, kFloorTop - 16);
  s->alarm[obj_enemsnip1::kShoot] = 1;
  EXPECT_EQ(starts_of("snd_enemshot", [&] { step(1); }), 1);
  EXPECT_EQ(world().count<obj_8cannonball>(), 1);
  EXPECT_GE(s->alarm[obj_enemsnip1::kShoot], 360 - 1);
  EXPECT_LT(s->alarm[obj_enemsnip1::kShoot], 520);
  // One mine is already out, so four more bring the count to the cap of five, and the shot that
  // follows must not make a sixth.
  for (int i = 1; i < 5; ++i) world().create<obj_8cannonball>(5000, 2500);
  s->alarm[obj_enemsnip1::kShoot] = 1;
  step(1);
  EXPECT_EQ(world().count<obj_8cannonball>(), 5);
}

TEST_F(Rm8Test, AMineLobbedInSlowMotionIsThrownSixteenTimesAsHard) {
  enter("rm_8");
  hold_fire();
  put_hero(2000, kFloorTop - 16);
  // Reads the velocity straight after creation, with no step between, so gravity has no part in
  // it.
  auto launch_vy = [&](double rs) {
    world().room_speed = rs;
    obj_8cannonball* m = world().create<obj_8cannonball>(1000, 3000);
    const double vy = m->body()->vy();
    m->destroy();
    return vy;
  };
  const double normal = launch_vy(60), slow = launch_vy(960);
  world().room_speed = 60;
  EXPECT_LT(normal, 0);
  // 16 is 960 / 60, the ratio of the room speeds. launch_factor at 960 gives just 2.5, so it is
  // checked on its own below.
  EXPECT_NEAR(slow / normal, 16, 1e-4);
  EXPECT_DOUBLE_EQ(game::launch_factor(60), 1);
  EXPECT_DOUBLE_EQ(game::launch_factor(960), 2.5);
}

struct BurstCase {
  double hero_dx;  // the hero's distance from the stuck mine
  long burst_after;  // steps from sticking to the burst
};

class Rm8Burst : public Rm8Test, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(Rm8Burst, AStuckMineBurstsIntoThreeShards) {
  enter("rm_8");
  hold_fire();
  put_hero(800 + GetParam().hero_dx, kFloorTop - 16);
  obj_8cannonball* m = world().create<obj_8cannonball>(800, kFloorTop - 40);
  testing_support::place_at_rest(*m, 800, kFloorTop - 40, 600);
  const int id = m->id();
  // -1 means not stuck yet; the loop gives up after 30 steps and the assertion below then ends the
  // test.
  long stuck_at = -1;
  for (int i = 0; i < 30 && stuck_at < 0; ++i) {
    step(1);
    if (m->go >= 1) stuck_at = now();
  }
  ASSERT_GT(stuck_at, 0) << "it sticks to the floor";
  // Counted after the mine has stuck, so the difference later is the burst's own three shards.
  const int shards = world().count<obj_cannonflac>();
  long burst = -1;
  // 200 steps leave room for the longest case, 179.
  for (int i = 0; i < 200 && burst < 0; ++i) {
    step(1);
    if (world().count<obj_cannonflac>() > shards) burst = now() - stuck_at;
  }
  EXPECT_EQ(world().count<obj_cannonflac>() - shards, 3);
  EXPECT_NEAR(burst, GetParam().burst_after, 1);
  // The mine outlives its burst while it fades; this check also guards the use of m on the next
  // line.
  ASSERT_NE(world().find(id), nullptr);
  EXPECT_EQ(m->fade, 1);
  step(11);
  EXPECT_EQ(world().find(id), nullptr) << "faded out ten steps after the burst";
}

// With the mine at x 800 the hero stands at 950 or 1700: near him it bursts after about 20 steps,
// far from him after about 179.
INSTANTIATE_TEST_SUITE_P(HeroNearOrFar, Rm8Burst, ::testing::Values(BurstCase{150, 20}, BurstCase{900, 179}));

// ---- the shards ----------------------------------------------------------------------------------

TEST_F(Rm8Test, AShardSticksToAWallOnlyAfterItsFirstTenSteps) {
  enter("rm_8");
  hold_fire();
  put_hero(600, kFloorTop - 16);
  obj_cannonflac* early = world().create<obj_cannonflac>(2000, kFloorTop - 20);
  testing_support::place_at_rest(*early, 2000, kFloorTop - 20, 900);
  step(3);
  EXPECT_EQ(early->go, -1) << "touched the floor within its first ten steps: it bounces on";

  // Spends its first ten steps in open air, where go passes from -1 to 0. It then gets the same
  // throw at the floor as the early one, so age is what differs.
  obj_cannonflac* late = world().create<obj_cannonflac>(2400, 3000);
  step(10);
  ASSERT_EQ(late->go, 0);
  testing_support::place_at_rest(*late, 2400, kFloorTop - 20, 900);
  step(3);
  EXPECT_EQ(late->go, 1);
  // The angle recorded on sticking; the body must still hold it 20 steps later, when the fade has
  // begun.
  const double rr = late->rr;
  step(20);
  EXPECT_EQ(late->fade, 1);
  EXPECT_NEAR(late->body()->rotation(), rr, 1e-3);
  const int id = late->id();
  step(21);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm8Test, FlakThatTouchesTheHeroHurtsHimAndBursts) {
  enter("rm_8");
  hold_fire();
  step(5);
  put_hero(800, kFloorTop - 16);
  const double hp = game::G().hp;
  obj_cannonflac* s = world().create<obj_cannonflac>(820, kFloorTop - 16);
  testing_support::place_at_rest(*s, 820, kFloorTop - 16);
  EXPECT_EQ(starts_of("snd_enemhit", [&] { step(1); }), 1);
  EXPECT_EQ(s->dying, 1);
  step(1);
  EXPECT_EQ(game::G().hp, hp - 10);
}

// ---- the look and the readout ----------------------------------------------------------------------

TEST_F(Rm8Test, ThePillarsGlowWhereTheHeroTouchesThem) {
  enter("rm_8");
  hold_fire();
  game::obj_rm_8_wall* look = world().first<game::obj_rm_8_wall>();
  ASSERT_NE(look, nullptr);
  step(5);
  EXPECT_NEAR(look->image_alpha, 0.5, 1e-9) << "from the room's 0.6 down to half";
  // Removes the particles already in the room, so the count at the end comes from the touch.
  for (game::obj_atmos* a : world().all<game::obj_atmos>()) a->destroy();
  // 17 px west of the pillar's west face at x 1500, and at y 3300 well above its lower end at
  // 3480.
  put_hero(1500 - 17, 3300);
  // Stops at the first step with full alpha, so a later fade back toward half cannot hide the
  // glow.
  for (int i = 0; i < 5 && look->image_alpha < 1; ++i) step(1);
  EXPECT_EQ(look->image_alpha, 1);
  EXPECT_GE(world().count<game::obj_atmos>(), 4);
}

TEST_F(Rm8Test, TheReadoutShowsTheCoresVerticalVelocityWithTwoDecimals) {
  EXPECT_EQ(game::vertical_speed_text(-12.345), "-12.35");
  EXPECT_EQ(game::vertical_speed_text(0), "0.00");
  // The switch is static and outlives the room, so it is turned off again at the end to keep it
  // out of other tests.
  game::DriftingCore::set_debug_readout(true);
  testing_support::BootOptions o;
  // Drawing must be asked for. No picture is compared: the test shows that the steps run with the
  // readout on.
  o.draw = true;
  enter("rm_8", 1, o);
  step(3);  // drawn with the readout
  game::DriftingCore::set_debug_readout(false);
}

}  // namespace
