// rm_4's spawners and dashers in their real room, headless: a dasher a second per spawner up to
// thirty, the dasher's pushes toward the hero's side, a struck spawner that still spawns, and the
// last spawner's death that takes every dasher with it. Also the chargers that no room places.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/encounters/rm_4/spawners.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_4_spawner;
using game::obj_4enem;
using game::obj_hubgate0;

class Rm4Test : public encounter_tests::EncounterTest {
 protected:
  std::vector<obj_4_spawner*> spawners() { return world().all<obj_4_spawner>(); }
  // Spawn sounds started over `steps` steps, counted step by step (each is short).
  int shots_over(long steps) {
    int n = 0;
    for (long i = 0; i < steps; ++i) n += starts_of("snd_enemshot", [&] { step(1); });
    return n;
  }
};

TEST_F(Rm4Test, EachSpawnerReleasesADasherASecondThatGrowsIn) {
  enter("rm_4");
  const int n = static_cast<int>(spawners().size());
  ASSERT_GE(n, 2);
  int shots = starts_of("snd_enemshot", [&] { step(1); });
  EXPECT_EQ(shots, n) << "each spawner's first dasher comes in the first step";
  ASSERT_EQ(world().count<obj_4enem>(), n);
  for (const obj_4enem* d : world().all<obj_4enem>()) {
    EXPECT_NEAR(d->image_xscale, 0.1, 1e-9) << "it grows in over ten steps";
    EXPECT_DOUBLE_EQ(d->alarm[obj_4enem::kDash], 80);  // its first dash comes 80 steps after its birth
  }
  step(59);
  EXPECT_EQ(world().count<obj_4enem>(), n);
  shots = starts_of("snd_enemshot", [&] { step(1); });
  EXPECT_EQ(shots, n);
  EXPECT_EQ(world().count<obj_4enem>(), 2 * n);
  for (const obj_4enem* d : world().all<obj_4enem>())
    if (d->alarm[obj_4enem::kDash] < 20) {
      EXPECT_DOUBLE_EQ(d->image_xscale, 1);
    }
}

TEST_F(Rm4Test, AtThirtyDashersNoSpawnerMakesOneOrSounds) {
  enter("rm_4");
  step(1);
  while (world().count<obj_4enem>() < obj_4_spawner::kMaxDashers) world().create<obj_4enem>(2400, 3000);
  EXPECT_EQ(shots_over(130), 0);
  EXPECT_EQ(world().count<obj_4enem>(), 30);
  for (const obj_4_spawner* s : spawners()) EXPECT_GT(s->alarm[obj_4_spawner::kSpawn], 0) << "it tries again later";
  // One dies: the next spawner to try makes one again.
  world().all<obj_4enem>().front()->destroy();
  step(1);
  ASSERT_EQ(world().count<obj_4enem>(), 29);
  EXPECT_EQ(shots_over(60), 1);
  EXPECT_EQ(world().count<obj_4enem>(), 30);
}

struct PushCase {
  double dx, dy;  // the dasher's place relative to the hero
  double xs, ys;
};

class Rm4Push : public Rm4Test, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Rm4Push, ADasherPushesTowardTheHerosSideAndNotAlongALevelAxis) {
  enter("rm_4");
  const PushCase& c = GetParam();
  const double hx = hero().x, hy = hero().y;
  obj_4enem* d = world().create<obj_4enem>(hx + c.dx, hy + c.dy);
  EXPECT_EQ(d->xs, c.xs);
  EXPECT_EQ(d->ys, c.ys);
  engine::Body* b = d->body();
  // Sideways toward him or away (at random), up or down toward his side.
  EXPECT_EQ(std::signbit(b->vy()), c.ys < 0);
  if (c.ys == 0) {
    EXPECT_EQ(b->vy(), 0);
  }
  if (c.xs == 0) {
    EXPECT_EQ(b->vx(), 0);
  }
  // The dash: toward his side on both axes.
  d->alarm[obj_4enem::kDash] = 1;
  d->body()->set_velocity(0, 0);
  step(1);
  if (c.xs != 0) {
    EXPECT_EQ(b->vx() > 0, c.xs > 0);
  }
  EXPECT_GE(d->alarm[obj_4enem::kDash], 59);
  EXPECT_LE(d->alarm[obj_4enem::kDash], 100);
}

INSTANTIATE_TEST_SUITE_P(Sides, Rm4Push,
                         ::testing::Values(PushCase{300, -200, -1000, 1000}, PushCase{-300, -200, 1000, 1000},
                                           PushCase{300, 0, -1000, 0}, PushCase{0, -200, 0, 1000}));

TEST_F(Rm4Test, AStruckSpawnerStillSpawnsDuringItsFlicker) {
  enter("rm_4");
  step(1);
  obj_4_spawner* s = spawners().front();
  const int id = s->id();
  ASSERT_TRUE(s->strike(20));
  s->alarm[obj_4_spawner::kSpawn] = 5;
  const int before = world().count<obj_4enem>();
  step(5);
  EXPECT_EQ(world().count<obj_4enem>(), before + 1);
  EXPECT_NE(world().find(id), nullptr);
  step(15);
  EXPECT_EQ(world().find(id), nullptr);
  EXPECT_FALSE(world().exists<obj_hubgate0>()) << "another spawner is left";
}

TEST_F(Rm4Test, TheLastSpawnerKillsEveryDasherWithinTwentyStepsAndOneHitSound) {
  enter_with_swarm("rm_4");
  engine::Audio& audio = world().audio();
  const int dashers = world().count<obj_4enem>();
  ASSERT_GT(dashers, 2);
  auto all = spawners();
  for (size_t i = 1; i < all.size(); ++i) all[i]->destroy();
  step(1);
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  obj_4_spawner* last = world().first<obj_4_spawner>();
  ASSERT_NE(last, nullptr);
  last->strike(20);
  step(19);
  const int blood = world().count<game::obj_blood_enem>();
  int hits = -1;
  hits = starts_of("snd_enemhit", [&] { step(1); });
  EXPECT_EQ(hits, 1) << "one hit sound for the whole crowd";
  EXPECT_FALSE(audio.is_playing(G().roommusic));
  const auto gates = world().all<obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 4384);
  EXPECT_EQ(gates[0]->y, 3408);
  const int alive = world().count<obj_4enem>();
  for (const obj_4enem* d : world().all<obj_4enem>()) EXPECT_EQ(d->dying, 1);
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, 60 + 8 * alive);
  EXPECT_EQ(starts_of("snd_enemhit", [&] { step(20); }), 0);
  EXPECT_EQ(world().count<obj_4enem>(), 0);
  EXPECT_EQ(shots_over(120), 0) << "nothing spawns after the win";
  EXPECT_EQ(world().count<obj_hubgate0>(), 1);
}

TEST_F(Rm4Test, NoRoomPlacesTheChargersAndAChargersDeathPlacesNoGate) {
  enter("rm_4");
  step(1);
  EXPECT_FALSE(world().exists<game::object60>());
  EXPECT_FALSE(world().exists<game::object58>());
  // With exactly one dasher alive, as their old rule looked for.
  while (world().count<obj_4enem>() > 1) world().all<obj_4enem>().front()->destroy();
  game::object60* a = world().create<game::object60>(2000, 3000);
  game::object58* b = world().create<game::object58>(2600, 3000);
  step(1);
  EXPECT_GE(b->gotime, 17) << "it lunges for four steps";
  a->strike(20);
  b->strike(20);
  step(21);
  EXPECT_FALSE(world().exists<game::object60>());
  EXPECT_FALSE(world().exists<game::object58>());
  EXPECT_FALSE(world().exists<obj_hubgate0>());
}

}  // namespace
