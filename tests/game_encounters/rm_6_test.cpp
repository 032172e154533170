// rm_6's sinking brood in its real room, headless: the legs the core makes and how they grow, the
// core's weight in the liquid and in the air and its pull to the hero, the liquid's bob and its
// flare under a live ball, the floaters riding and righting, and the win that drains the room.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/encounters/rm_6/liquid.h"
#include "game/encounters/rm_6/sinking_core.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_blockwall;
using game::obj_rm6enem;
using game::obj_rm6legs;
using game::obj_rm6wall;
using game::object101;

// Where the room data puts the core and the liquid's top edge.
constexpr double kCoreStartX = 2300, kCoreStartY = 1700;
constexpr double kSurfaceRest = 2480;

class Rm6Test : public encounter_tests::EncounterTest {
 protected:
  obj_rm6enem* core() { return world().first<obj_rm6enem>(); }
  obj_blockwall* liquid() { return world().first<obj_blockwall>(); }
  std::vector<obj_rm6legs*> legs() { return world().all<obj_rm6legs>(); }
  // Holds an instance's body still at (x, y) for the next step.
  void hold(engine::Instance& in, double x, double y) { testing_support::place_at_rest(in, x, y); }
};

TEST_F(Rm6Test, EighteenLegsBelowAndRightOfTheCoreGrowInOverTwentySteps) {
  enter("rm_6");
  ASSERT_NE(core(), nullptr);
  ASSERT_EQ(legs().size(), 18u);
  for (const obj_rm6legs* l : legs()) {
    EXPECT_GE(l->xstart, kCoreStartX);
    EXPECT_LT(l->xstart, kCoreStartX + 100);
    EXPECT_GE(l->ystart, kCoreStartY);
    EXPECT_LT(l->ystart, kCoreStartY + 100);
    EXPECT_EQ(l->image_xscale, 0);
    EXPECT_EQ(l->dying, 0);
  }
  step(19);
  EXPECT_LT(legs().front()->image_xscale, 1 - 1e-6);
  step(1);
  EXPECT_NEAR(legs().front()->image_xscale, 1, 1e-6);
  step(5);
  EXPECT_NEAR(legs().front()->image_yscale, 1, 1e-6) << "and stays full grown";
}

TEST_F(Rm6Test, TheCoreWeighsAnEighthInTheLiquidOfWhatItWeighsInTheAir) {
  enter("rm_6");
  obj_rm6enem* c = core();
  ASSERT_NE(c, nullptr);
  const double s = *game::surface_level(world());
  // The hero straight above, so the sideways pull is nil; one step from rest on each side.
  auto fall_in_one_step = [&](double y) {
    put_hero(kCoreStartX, y - 300);
    hold(*c, kCoreStartX, y);
    step(1);
    return c->body()->vy();
  };
  const double in_air = fall_in_one_step(s - 400);
  EXPECT_EQ(c->submerged, 0);
  const double in_liquid = fall_in_one_step(s + 150);
  EXPECT_EQ(c->submerged, 1);
  // Gravity and the hero's weak vertical pull add the same to both.
  const double common = fall_in_one_step(s - 400) - in_air;
  EXPECT_NEAR(common, 0, 1e-6);
  EXPECT_GT(in_liquid, 0);
  EXPECT_GT(in_air, 6 * in_liquid);
  EXPECT_LT(in_air, 8 * in_liquid);
}

TEST_F(Rm6Test, TheCoreGlidesUnderTheHeroAndKeepsItsSpeedLimit) {
  enter("rm_6");
  put_hero(3000, 2300);
  step(240);
  ASSERT_NE(core(), nullptr);
  EXPECT_NEAR(core()->x, 3000, 120) << "it has come under the hero";
  EXPECT_EQ(core()->submerged, 1);
  // Far from the hero it races sideways, but never past the limit (the limit is set in the step;
  // one world step of springs and gravity may add a little before it is read here).
  put_hero(400, 2300);
  for (int i = 0; i < 30; ++i) {
    step(1);
    EXPECT_LE(std::fabs(core()->body()->vx()), obj_rm6enem::kSpeedLimit * 1.05);
    for (const obj_rm6legs* l : legs()) EXPECT_LE(std::fabs(l->body()->vx()), obj_rm6legs::kSpeedLimit * 1.2);
  }
}

// ---- the liquid ------------------------------------------------------------------------------------

TEST_F(Rm6Test, TheSurfaceRisesFortyPixelsThenSinksBackToItsRestAndOnAgain) {
  enter("rm_6");
  obj_blockwall* l = liquid();
  ASSERT_NE(l, nullptr);
  EXPECT_NEAR(l->yy, kSurfaceRest, 1e-3);
  EXPECT_EQ(l->pulse, 1);
  step(1);
  EXPECT_NEAR(l->body()->vy(), -obj_blockwall::kBobAccel, 1e-6);
  double highest = l->yy, lowest = l->yy;
  long turned_down = -1, turned_up = -1;
  for (long i = 1; i <= 3000 && turned_up < 0; ++i) {
    const double before = l->pulse;
    step(1);
    highest = std::min(highest, l->body()->y());
    lowest = std::max(lowest, l->body()->y());
    EXPECT_LE(std::fabs(l->body()->vy()), obj_blockwall::kBobSpeedLimit + 1e-6);
    if (before == 1 && l->pulse == -1) turned_down = i;
    if (before == -1 && l->pulse == 1) turned_up = i;
  }
  ASSERT_GT(turned_down, 0);
  ASSERT_GT(turned_up, turned_down);
  // It turns at 40 above its rest and overshoots while it slows down.
  EXPECT_LT(highest, l->yy - 40);
  EXPECT_GT(highest, l->yy - 120);
  EXPECT_LT(lowest, l->yy + 80);
}

TEST_F(Rm6Test, ALiveBallLightsTheSurfaceWithPuffsUnlessTwentyPuffsAreAbout) {
  enter_with_swarm("rm_6");
  obj_blockwall* l = liquid();
  ASSERT_NE(l, nullptr);
  const double s = *game::surface_level(world());
  std::vector<game::obj_ball*> bs = balls();
  ASSERT_GE(bs.size(), 3u);
  for (game::obj_atmos* a : world().all<game::obj_atmos>()) a->destroy();
  step(1);

  // A harmless ball sinks in without a glint.
  lay_ball(*bs[0], 2000, s + 60, false);
  step(1);
  EXPECT_NEAR(l->image_alpha, 0.5, 1e-9);
  EXPECT_EQ(world().count<game::obj_atmos>(), 0);

  lay_ball(*bs[1], 2000, s + 60, true);
  step(1);
  EXPECT_EQ(l->image_alpha, 1);
  EXPECT_EQ(world().count<game::obj_atmos>(), obj_blockwall::kPuffsPerBall);
  // Back to half in ten steps.
  for (game::obj_ball* b : balls()) lay_ball(*b, 600, 2200, false);
  step(10);
  EXPECT_NEAR(l->image_alpha, 0.5, 1e-9);

  for (int i = world().count<game::obj_atmos>(); i < 20; ++i) world().create<game::obj_atmos>(400, 2000);
  const int puffs = world().count<game::obj_atmos>();
  lay_ball(*bs[2], 2600, s + 60, true);
  step(1);
  EXPECT_EQ(l->image_alpha, 1);
  EXPECT_LE(world().count<game::obj_atmos>(), puffs) << "lit, but no more puffs";
}

// ---- the floaters ----------------------------------------------------------------------------------

TEST_F(Rm6Test, AFloaterPushedDeeperIsThrownUpHarderAndOneLiftedClearFallsBack) {
  enter("rm_6");
  obj_rm6wall* platform = world().first<obj_rm6wall>();
  ASSERT_NE(platform, nullptr);
  const double px = platform->x;
  const double s = *game::surface_level(world());
  auto rise_in_one_step = [&](double depth_of_float_point) {
    hold(*platform, px, s + depth_of_float_point - obj_rm6wall::kFloatPointPx);
    step(1);
    return -platform->body()->vy();
  };
  const double shallow = rise_in_one_step(40), deep = rise_in_one_step(160);
  EXPECT_GT(shallow, 0);
  EXPECT_GT(deep, 3 * shallow);
  EXPECT_LT(rise_in_one_step(-60), -10) << "above the surface it is pushed down hard";

  object101* block = world().first<object101>();
  ASSERT_NE(block, nullptr);
  hold(*block, block->x, s + 200);
  step(1);
  EXPECT_LT(block->body()->vy(), 0) << "a block under water comes up";
}

TEST_F(Rm6Test, FloatersRightThemselves) {
  enter("rm_6");
  obj_rm6wall* platform = world().first<obj_rm6wall>();
  object101* block = world().first<object101>();
  ASSERT_TRUE(platform && block);
  platform->body()->set_rotation(30);
  block->body()->set_rotation(-40);
  step(180);
  EXPECT_LT(std::fabs(platform->body()->rotation()), 15);
  EXPECT_LT(std::fabs(std::remainder(block->body()->rotation(), 360)), 25);
}

// ---- the legs and the win --------------------------------------------------------------------------

TEST_F(Rm6Test, ALegHurtsTheHeroButTheCoreDoesNot) {
  enter("rm_6");
  step(30);
  const double hp = game::G().hp;
  put_hero(600, 2300);
  hold(*core(), 600, 2300);
  for (obj_rm6legs* l : legs()) hold(*l, 1000, 2000);
  step(3);
  EXPECT_EQ(game::G().hp, hp) << "the core passes through the hero";
  obj_rm6legs* l = legs().front();
  hold(*l, hero().x + 20, hero().y);
  step(3);
  EXPECT_EQ(game::G().hp, hp - 10);
}

TEST_F(Rm6Test, ALiveBallStrikesALegAndIsSentHome) {
  enter_with_swarm("rm_6");
  obj_rm6legs* l = legs().front();
  game::obj_ball* b = balls().front();
  hold(*l, 2000, 2200);
  lay_ball(*b, 2000, 2200, true);
  step(1);
  EXPECT_EQ(l->dying, 1);
  EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(b->comeback_2, 0) << "still live on its way home";
  const int id = l->id();
  step(9);
  ASSERT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr) << "gone ten steps after the strike";
}

TEST_F(Rm6Test, TheLastLegDrainsTheRoomAndTheFloatersFall) {
  enter_with_swarm("rm_6");
  for (obj_rm6legs* l : legs()) l->strike(10);  // a struck leg dies 10 steps later
  step(9);
  ASSERT_TRUE(world().exists<obj_blockwall>());
  const int blood = world().count<game::obj_blood_enem>();
  step(1);
  EXPECT_EQ(world().count<obj_rm6legs>(), 0);
  EXPECT_FALSE(world().exists<obj_rm6enem>());
  EXPECT_FALSE(world().exists<obj_blockwall>());
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, 120) << "60 at the leg, 60 at the core";
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 3728);
  EXPECT_EQ(gates[0]->y, 2320);
  EXPECT_FALSE(game::surface_level(world()).has_value());

  // The middle floater, above the mound, clear of the steps at the pool's sides.
  obj_rm6wall* platform = nullptr;
  for (obj_rm6wall* p : world().all<obj_rm6wall>())
    if (!platform || std::fabs(p->x - 2300) < std::fabs(platform->x - 2300)) platform = p;
  ASSERT_NE(platform, nullptr);
  const double before = platform->y;
  step(150);
  EXPECT_GT(platform->y, before + 100) << "with the liquid gone it falls into the pit";
}

}  // namespace
