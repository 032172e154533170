// rm_2_4 in its real room, headless: the monster's brood and its prowl by the hero's height, the
// legs' strike, the gunners' cadence and the trap walls their death opens, the turrets' stream
// and its shots that shove and hurt and that no ball stops, the shield walls' ramp, wrap and
// swallow, and the controller's win once legs and gunners are all gone.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/walls.h"
#include "game/encounters/rm_2_4/pent.h"
#include "game/encounters/rm_5/hearts.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_24_legs;
using game::obj_24_monster;
using game::obj_24_shooter;
using game::obj_24_turret;
using game::obj_24ctrl;
using game::obj_24enem;
using game::obj_24shield;

// The hero's resting spots in the room: the west shelf (high), the east shelf (high), the floor.
constexpr double kWestShelfX = 300, kShelfHeroY = 1544;
constexpr double kOpenFloorX = 1800;
constexpr double kPlateauX = 3300, kPlateauHeroY = 1684;
constexpr double kFloorHeroY = 2365;
constexpr double kGateX = 1967, kGateY = 2365;

class Rm24Test : public encounter_tests::EncounterTest {
 protected:
  template <class T>
  void clear() {
    for (T* t : world().all<T>()) t->destroy();
  }
  // The turrets and shields stopped, their shots gone: a quiet room for one rule.
  void quiet() {
    clear<obj_24_turret>();
    clear<obj_24enem>();
    clear<game::obj_5enem>();
    for (obj_24_shooter* s : world().all<obj_24_shooter>()) s->alarm[obj_24_shooter::kFire] = engine::kAlarmOff;
  }
  // A shot held still at (x, y), no gravity.
  obj_24enem* still_shot(double x, double y) {
    obj_24enem* s = world().create<obj_24enem>(x, y);
    s->body()->set_gravity_scale(0);
    testing_support::place_at_rest(*s, x, y);
    return s;
  }
};

TEST_F(Rm24Test, TheMonsterMakesTwelveLegsThatGrowInAndFollowIt) {
  enter("rm_2_4");
  const obj_24_monster* m = world().first<obj_24_monster>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->alarm[obj_24_monster::kLeap], 60);
  EXPECT_EQ(m->alarm[obj_24_monster::kHop], 600);
  const std::vector<obj_24_legs*> legs = world().all<obj_24_legs>();
  ASSERT_EQ(legs.size(), 12u);
  for (const obj_24_legs* l : legs) {
    EXPECT_GE(l->xstart, m->xstart);
    EXPECT_LT(l->xstart, m->xstart + 100);
    EXPECT_GE(l->ystart, m->ystart);
    EXPECT_LT(l->ystart, m->ystart + 100);
    EXPECT_EQ(l->image_xscale, 0);
    EXPECT_EQ(l->varfoll, m->id());
    EXPECT_GE(l->alarm[obj_24_legs::kJitter], 1);
    EXPECT_LE(l->alarm[obj_24_legs::kJitter], 61);
  }
  step(19);
  EXPECT_LT(legs.front()->image_xscale, 1 - 1e-6);
  step(1);
  EXPECT_NEAR(legs.front()->image_xscale, 1, 1e-6);
  step(200);
  for (const obj_24_legs* l : world().all<obj_24_legs>())
    EXPECT_LT(engine::point_distance(l->x, l->y, m->x, m->y), 400) << "the brood keeps round its monster";
}

TEST_F(Rm24Test, WithTheHeroHighTheMonsterNeverLungesAndWalksLeftTo1300) {
  enter("rm_2_4");
  quiet();
  obj_24_monster* m = world().first<obj_24_monster>();
  // On the basin's floor, east of 1300.
  testing_support::place_at_rest(*m, 1400, 1940);
  // High on the east plateau, right of the monster: a lunge would throw it right at up to
  // 1500 px/s. On the flat floor it only ever heads left, until it is past x 1300.
  bool reached = false;
  for (int i = 0; i < 900 && !reached; ++i) {
    put_hero(kPlateauX, kPlateauHeroY);
    hero().dying = game::PLAYER::kShielded;
    step(1);
    if (m->x > obj_24_monster::kWalkLeftToX + 50) {
      EXPECT_LT(m->body()->vx(), 50) << "step " << i;
    }
    reached = m->x <= obj_24_monster::kWalkLeftToX;
  }
  EXPECT_TRUE(reached);
}

TEST_F(Rm24Test, WithTheHeroLowTheGroundedMonsterLungesAtHim) {
  enter("rm_2_4");
  quiet();
  obj_24_monster* m = world().first<obj_24_monster>();
  bool lunged = false;
  for (int i = 0; i < 1200 && !lunged; ++i) {
    put_hero(kOpenFloorX + 100, kFloorHeroY);
    hero().dying = game::PLAYER::kShielded;
    const double vx = m->body()->vx();
    step(1);
    if (m->grounded == 1 && m->body()->vx() - vx > 500) lunged = true;
  }
  EXPECT_TRUE(lunged);
}

TEST_F(Rm24Test, ALegSpendsAndSendsHomeTheBallAndDiesTenStepsLater) {
  enter_with_swarm("rm_2_4");
  quiet();
  obj_24_legs* leg = world().first<obj_24_legs>();
  game::obj_ball* b = balls().front();
  const int hits = starts_of("snd_enemhit", [&] {
    lay_ball(*b, leg->x, leg->y, true);
    step(1);
  });
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(leg->dying, 1);
  EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(b->comeback_2, 1);
  const int id = leg->id();
  step(9);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm24Test, AGunnersDeathOpensEveryTrapWallWhileTheOthersStillFly) {
  enter_with_swarm("rm_2_4");
  quiet();
  ASSERT_GT(world().count<game::obj_wall_trap>(), 0u);
  ASSERT_GT(world().count<game::obj_rm_5_walltrap_2>(), 0u);
  ASSERT_GT(world().count<game::obj_rm_5_walltrap_safe>(), 0u);
  const size_t gunners = world().count<obj_24_shooter>();
  ASSERT_GE(gunners, 2u);
  obj_24_shooter* g = world().first<obj_24_shooter>();
  game::obj_ball* b = balls().front();
  lay_ball(*b, g->x, g->y, true);
  step(1);
  EXPECT_EQ(g->dying, 1);
  EXPECT_EQ(b->comeback, 0) << "the ball is kept";
  EXPECT_EQ(g->alarm[obj_24_shooter::kKill], 20);
  step(19);
  EXPECT_GT(world().count<game::obj_wall_trap>(), 0u);
  step(1);
  EXPECT_EQ(world().count<obj_24_shooter>(), gunners - 1);
  EXPECT_EQ(world().count<game::obj_wall_trap>(), 0u);
  EXPECT_EQ(world().count<game::obj_rm_5_walltrap_2>(), 0u);
  EXPECT_EQ(world().count<game::obj_rm_5_walltrap_safe>(), 0u);
}

class Rm24Cadence : public Rm24Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Rm24Cadence, AGunnerFiresEveryTwentyToSixtyStepsAndSeventyToTwoHundredTenInSlowMotion) {
  const bool slow = GetParam();
  enter("rm_2_4");
  quiet();
  std::vector<obj_24_shooter*> gs = world().all<obj_24_shooter>();
  for (size_t i = 1; i < gs.size(); ++i) gs[i]->destroy();
  obj_24_shooter* g = gs.front();
  g->alarm[obj_24_shooter::kFire] = 1;
  std::vector<long> shots;
  for (long i = 0; i < (slow ? 3000 : 1200); ++i) {
    ctl().slomo = slow ? 1 : 0;
    put_hero(kWestShelfX, kShelfHeroY);
    hero().dying = game::PLAYER::kShielded;
    step(1);
    // Each shot is cleared once counted.
    if (world().exists<game::obj_5enem>()) shots.push_back(i);
    clear<game::obj_5enem>();
  }
  ASSERT_GE(shots.size(), 10u);
  long lo = 1 << 30, hi = 0;
  for (size_t k = 1; k < shots.size(); ++k) {
    lo = std::min(lo, shots[k] - shots[k - 1]);
    hi = std::max(hi, shots[k] - shots[k - 1]);
  }
  EXPECT_GE(lo, slow ? 70 : 20);
  EXPECT_LE(hi, slow ? 210 : 60);
  EXPECT_GT(hi - lo, slow ? 40 : 10) << "spread over the range";
}

INSTANTIATE_TEST_SUITE_P(NormalAndSlowMotion, Rm24Cadence, ::testing::Bool());

TEST_F(Rm24Test, AGunnerHoldsToTheHerosHeightOnlyAboveTwelveFifty) {
  enter("rm_2_4");
  quiet();
  obj_24_shooter* g = world().first<obj_24_shooter>();
  testing_support::place_at_rest(*g, 1500, 900);
  // The hero far below: it sinks toward him, steering harder as its timer grows, but climbs back
  // from 1250.
  double lowest = 0;
  for (int i = 0; i < 900; ++i) {
    put_hero(kOpenFloorX, kFloorHeroY);
    hero().dying = game::PLAYER::kShielded;
    step(1);
    lowest = std::max(lowest, g->y);
    EXPECT_LE(std::fabs(g->body()->vy()), 200 + 1e-6);
  }
  EXPECT_GT(lowest, 1250);
  EXPECT_LT(lowest, 1400);
  EXPECT_NEAR(g->timer, 900 * 0.02, 1e-6);
}

TEST_F(Rm24Test, ATurretStreamsShotsAlongItsUpAndBallsNeverStrikeThem) {
  enter_with_swarm("rm_2_4");
  quiet();
  clear<obj_24shield>();
  obj_24_turret* t = world().create<obj_24_turret>(1800, 700);
  t->image_angle = 90;  // its up points left
  std::vector<int> ids;
  for (int i = 0; i < 30; ++i) {
    step(1);
    for (obj_24enem* s : world().all<obj_24enem>())
      if (std::find(ids.begin(), ids.end(), s->id()) == ids.end()) ids.push_back(s->id());
  }
  // A shot a step at first, then every third step (2.75 counted up to whole steps).
  EXPECT_GE(ids.size(), 9u);
  EXPECT_LE(ids.size(), 11u);
  const obj_24enem* s = static_cast<obj_24enem*>(world().find(ids.front()));
  ASSERT_NE(s, nullptr);
  EXPECT_LT(s->body()->vx(), -1000);
  EXPECT_LT(std::fabs(s->body()->vy()), 300);
  EXPECT_NEAR(s->image_angle, 90, 1e-3);
  EXPECT_EQ(s->image_yscale, 4);
  EXPECT_GE(s->body()->vx(), obj_24enem::kMinVx - 1e-6);

  obj_24enem* held = still_shot(1800, 1300);
  game::obj_ball* b = balls().front();
  lay_ball(*b, 1800, 1300, true);
  step(1);
  EXPECT_EQ(held->dying, 0);
  EXPECT_EQ(b->comeback_2, 0);
  EXPECT_EQ(b->comeback, 0);
}

TEST_F(Rm24Test, AShotOnTheHeroShovesHimEveryStepButHurtsByHisGrace) {
  enter("rm_2_4");
  quiet();
  clear<obj_24shield>();
  put_hero(600, kShelfHeroY);
  hero().dying = game::PLAYER::kNormal;
  const double hp = G().hp;
  obj_24enem* s = still_shot(600 - 10, kShelfHeroY);
  step(1);
  EXPECT_EQ(s->dying, 1);
  EXPECT_EQ(s->alarm[obj_24enem::kKill], 30);
  int shoves = 0;
  for (int i = 0; i < 6; ++i) {
    testing_support::place_at_rest(hero(), 600, kShelfHeroY);
    testing_support::place_at_rest(*s, 600 - 10, kShelfHeroY);
    step(1);
    if (hero().body()->vx() > 1) ++shoves;
  }
  EXPECT_EQ(shoves, 6) << "pushed away in every step of contact";
  EXPECT_EQ(G().hp, hp - 10) << "hurt once: the hero's grace covers the rest";
}

TEST_F(Rm24Test, AShieldWallSwallowsAShotInTwentySteps) {
  enter("rm_2_4");
  quiet();
  obj_24shield* sh = world().first<obj_24shield>();
  for (obj_24shield* o : world().all<obj_24shield>())
    if (o != sh) o->destroy();
  step(1);
  obj_24enem* s = still_shot(sh->x, sh->y);
  const int id = s->id();
  step(1);
  EXPECT_EQ(s->dying, 1);
  EXPECT_EQ(s->alarm[obj_24enem::kKill], 20);
  step(8);
  EXPECT_LT(s->image_xscale, 1 - 0.2) << "it shrinks while it dies";
  step(11);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm24Test, AShieldWallRampsUpIn241StepsAndKeepsFullSpeedAcrossTheWrap) {
  enter("rm_2_4");
  quiet();
  obj_24shield* sh = world().first<obj_24shield>();
  const double x0 = sh->x;
  step(240);
  EXPECT_LT(sh->delay, 1);
  step(1);
  EXPECT_EQ(sh->delay, 1);
  EXPECT_GT(sh->x, x0);
  // Put it just short of the wrap: it jumps to -600 and goes on at 12 a step.
  sh->body()->set_position(3590, sh->y);
  sh->x = 3590;
  step(1);
  EXPECT_NEAR(sh->x, -600, 1e-3);
  step(1);
  EXPECT_NEAR(sh->x, -588, 1e-3);
  step(10);
  EXPECT_NEAR(sh->x, -468, 1e-3);
}

TEST_F(Rm24Test, TheWinNeedsEveryLegAndEveryGunnerGone) {
  enter("rm_2_4");
  quiet();
  put_hero(kWestShelfX, kShelfHeroY);
  // Every leg struck: the last one takes the monster, but no gate while a gunner flies.
  for (obj_24_legs* l : world().all<obj_24_legs>()) l->strike(10);
  step(11);
  EXPECT_EQ(world().count<obj_24_legs>(), 0u);
  EXPECT_EQ(world().count<obj_24_monster>(), 0u);
  step(5);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 0u);

  std::vector<obj_24_shooter*> gs = world().all<obj_24_shooter>();
  for (size_t i = 0; i + 1 < gs.size(); ++i) gs[i]->strike(20);
  step(25);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 0u) << "one gunner still flies";
  gs.back()->strike(20);
  int jingles = 0;
  jingles = starts_of("snd_levelwon", [&] { step(22); });
  EXPECT_EQ(jingles, 2) << "the win's on the music emitter and the gate's own";
  ASSERT_EQ(world().count<game::obj_hubgate0>(), 1u);
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  EXPECT_NEAR(gate->x, kGateX, 1e-9);
  EXPECT_NEAR(gate->y, kGateY, 1e-9);
  step(30);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1u) << "placed once";
}

TEST_F(Rm24Test, LegsWhoseMonsterIsGoneKeepStepping) {
  // A leg holds its monster by id and looks it up each step: with the monster gone it only
  // stops springing.
  enter("rm_2_4");
  quiet();
  put_hero(kWestShelfX, kShelfHeroY);
  for (obj_24_monster* m : world().all<obj_24_monster>()) m->destroy();
  step(30);
  EXPECT_EQ(world().count<obj_24_legs>(), 12u);
  for (const obj_24_legs* l : world().all<obj_24_legs>()) EXPECT_EQ(world().find(static_cast<int>(l->varfoll)), nullptr);
}

}  // namespace
