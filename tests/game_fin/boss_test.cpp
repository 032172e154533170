// The boss's body, wings and head in the real final room: the room's creation order and the
// opening flicker that leaves the fight in the red look, the hanging, rocking body and its
// beating wings, and the jaw's cycle with its three attacks.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/room.h"
#include "engine/core/world.h"
#include "game/globals.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;
using game::obj_enem9head;

class BossTest : public fin_tests::FinTest {
 protected:
  // Steps until the jaw has opened and closed again; the ids of what it released, by type.
  struct Releases {
    std::set<int> fireballs, cores;
  };
  Releases open_jaw_and_watch(long max = 400) {
    Releases r;
    obj_enem9head& h = *head();
    h.alarm[obj_enem9head::kMouthCycle] = 1;
    step(1);
    EXPECT_EQ(h.mouthopen, 1);
    for (long i = 0; i < max && h.mouthopen == 1; ++i) {
      step(1);
      for (auto* f : world().all<game::obj_9firefire2>()) r.fireballs.insert(f->id());
      for (auto* c : world().all<game::obj_9grav>()) r.cores.insert(c->id());
    }
    return r;
  }
};

TEST_F(BossTest, TheBodyComesAfterControlSoTheFightOpensWideAndEndsItsFlickerInTheRedLook) {
  enter("rm_FIN");
  const engine::RoomData& room = world().room();
  int control_at = -1, body_at = -1;
  for (size_t i = 0; i < room.instances.size(); ++i) {
    if (room.instances[i].type == "control") control_at = static_cast<int>(i);
    if (room.instances[i].type == "obj_enem9") body_at = static_cast<int>(i);
  }
  ASSERT_GE(control_at, 0);
  EXPECT_GT(body_at, control_at);
  EXPECT_DOUBLE_EQ(G().zoomop, 3);  // the body widens the fight's view
  EXPECT_EQ(G().dispmode, 1);
  // The flicker: one flip a step from the end of the opening shot, 29 in all.
  int flips = 0;
  double look = G().dispmode;
  for (int i = 0; i < 400; ++i) {
    step(1);
    if (G().dispmode != look) ++flips;
    look = G().dispmode;
  }
  EXPECT_EQ(flips, 29);
  EXPECT_EQ(G().dispmode, 2) << "the fight runs in the red look";
}

TEST_F(BossTest, TheBodyHangsUpsideDownAndRocksWhileTheWingsBeat) {
  enter_fin();
  clear_fire();
  const auto wings = world().all<game::obj_enem9wings>();
  ASSERT_EQ(wings.size(), 2u);
  double body_lo = 0, body_hi = -360;
  double right_lo = 360, right_hi = -360, left_lo = 360, left_hi = -360;
  for (int i = 0; i < 600; ++i) {
    step(1);
    const double r = torso()->body()->rotation();
    body_lo = std::min(body_lo, r);
    body_hi = std::max(body_hi, r);
    for (const game::obj_enem9wings* w : wings) {
      const double wr = w->body()->rotation();
      if (w->dir > 0) {
        right_lo = std::min(right_lo, wr);
        right_hi = std::max(right_hi, wr);
      } else {
        left_lo = std::min(left_lo, wr);
        left_hi = std::max(left_hi, wr);
      }
    }
  }
  EXPECT_GT(body_lo, -230);
  EXPECT_LT(body_hi, -130);
  // Fast up, slow down, between about 30 and 120 degrees (mirrored for the left wing).
  EXPECT_LT(right_lo, 40);
  EXPECT_GT(right_hi, 110);
  EXPECT_GT(left_hi, -40);
  EXPECT_LT(left_lo, -110);
  // The fast up-stroke carries past its turn, but the wing never spins round.
  EXPECT_GT(right_lo, -120);
  EXPECT_LT(right_hi, 240);
  EXPECT_LT(left_hi, 120);
  EXPECT_GT(left_lo, -240);
}

TEST_F(BossTest, TheHeroStandsOnTheBody) {
  enter_fin();
  clear_fire();
  game::obj_enem9& b = *torso();
  const double top = b.y - 220;
  move_hero_with_swarm(b.x, top - 40);
  step(40);
  EXPECT_LT(hero().y, b.y - 150) << "the hero did not fall through the body";
  EXPECT_EQ(hero().dying, 0) << "the body hurts nobody";
}

TEST_F(BossTest, TheJawWaitsForTheFireCloud) {
  enter("rm_FIN");
  obj_enem9head& h = *head();
  EXPECT_DOUBLE_EQ(h.alarm[obj_enem9head::kMouthCycle], 240);  // the jaw first opens four seconds in
  // Keep a cloud alive, high in the hall, when the jaw is due.
  step(230);
  if (!world().exists<game::obj_9fire>()) world().create<game::obj_9fire>(3776, 2900);
  step(20);
  EXPECT_EQ(h.mouthopen, 0) << "no opening while a cloud exists";
  EXPECT_GE(h.alarm[obj_enem9head::kMouthCycle], 100);
  EXPECT_LE(h.alarm[obj_enem9head::kMouthCycle], 240);
  clear_fire();
  const long opened = step_until([&] { return h.mouthopen == 1; }, 260);
  EXPECT_GT(opened, 0) << "it opens at the next try once the cloud is gone";
  // A cloud that appears while the jaw opens shuts it the same step.
  step(3);
  world().create<game::obj_9fire>(3776, 2900);
  step(1);
  EXPECT_EQ(h.mouthopen, 0);
}

TEST_F(BossTest, WithElevenLegsAnOpeningSpitsAFanOfEighteenFireballs) {
  enter_fin();
  clear_fire();
  move_hero_with_swarm(7000, 5500);
  for (int i = 0; i < 3; ++i) world().create<game::obj_9grav>(600, 4000);
  ASSERT_GE(world().count<game::obj_9legs>(), 11);  // the head stops sending cores at 11 legs
  double first_angle = 0, last_angle = 0;
  int seen = 0;
  obj_enem9head& h = *head();
  h.alarm[obj_enem9head::kMouthCycle] = 1;
  step(1);
  std::set<int> ids;
  while (h.mouthopen == 1) {
    step(1);
    for (auto* f : world().all<game::obj_9firefire2>())
      if (ids.insert(f->id()).second) {
        const double a = f->image_angle - engine::point_direction(f->x, f->y, hero().x, hero().y);
        if (seen == 0) first_angle = a;
        last_angle = a;
        ++seen;
      }
  }
  EXPECT_EQ(seen, 18);
  EXPECT_DOUBLE_EQ(h.mouthopenamt, 360);
  EXPECT_EQ(world().count<game::obj_9grav>(), 3) << "no core while enough legs live";
  // From 22 degrees counter-clockwise of the hero to 63 clockwise, 5 a step (aimed from the jaw).
  EXPECT_NEAR(std::remainder(first_angle - last_angle, 360), 85, 4);
}

TEST_F(BossTest, WithNoLegsAnOpeningBringsCoresUntilElevenLegsLive) {
  enter_fin();
  clear_fire();
  move_hero_with_swarm(7000, 5500);
  const Releases r = open_jaw_and_watch();
  EXPECT_EQ(r.cores.size(), 3u);
  EXPECT_EQ(world().count<game::obj_9legs>(), 15);
  EXPECT_TRUE(r.fireballs.empty()) << "after a core, only cores for the rest of the opening";
}

TEST_F(BossTest, AnAngryOpeningCountsToSeventyFiveThenCalms) {
  enter_fin();
  clear_fire();
  move_hero_with_swarm(7000, 5500);
  obj_enem9head& h = *head();
  h.justhit = 1;
  h.alarm[obj_enem9head::kMouthCycle] = 1;
  step(1);
  ASSERT_EQ(h.mouthopen, 1);
  std::set<int> seen;
  auto released = [&] {
    int n = 0;
    for (auto* f : world().all<game::obj_9firefire2>()) n += seen.insert(f->id()).second;
    for (auto* c : world().all<game::obj_9grav>()) n += seen.insert(c->id()).second;
    return n;
  };
  int while_angry = 0, after = 0;
  while (h.mouthopen == 1) {
    const double before = h.shotthisopen;
    const bool angry = h.justhit == 1;
    step(1);
    const int n = released();
    if (angry) {
      EXPECT_LE(n, 1) << "one release a step";
      // Ten a release while few legs live, one with eleven or more.
      if (n == 1) {
        EXPECT_TRUE(h.shotthisopen - before == 10 || h.shotthisopen - before == 1) << h.shotthisopen;
      }
      while_angry += n;
    } else {
      after += n;
    }
  }
  EXPECT_GT(while_angry, 0);
  EXPECT_EQ(h.justhit, 0);
  EXPECT_GE(h.shotthisopen, 75);  // the angry burst ends at 75
  EXPECT_EQ(after, 0) << "nothing more until the jaw reopens";
}

TEST_F(BossTest, TheJawReopensSoonerAsEyesDie) {
  enter_fin();
  clear_fire();
  obj_enem9head& h = *head();
  kill_eyes_but(1);
  open_jaw_and_watch();
  ASSERT_EQ(h.mouthopen, 0);
  const long closed = step_until([&] { return h.mouthopenamt == 0; }, 100);
  ASSERT_GT(closed, 0);
  EXPECT_GE(h.alarm[obj_enem9head::kMouthCycle], 60 + 6 * 4 - 1);
  EXPECT_LE(h.alarm[obj_enem9head::kMouthCycle], 120 + 6 * 4);
}


// ---- the head's chase ----------------------------------------------------------------------------

struct StandCase {
  const char* where;
  double x, y;  // the hero, standing still
};
void PrintTo(const StandCase& c, std::ostream* os) { *os << c.where; }

class HeadChase : public fin_tests::FinTest, public ::testing::WithParamInterface<StandCase> {};

// The head flies through the room's walls: the floor's stubs (x 1900 and 5650) cannot wedge it
// on its way to a hero behind them, and its hall still keeps its releases above the floor.
TEST_P(HeadChase, TheHeadComesForAStillHeroBehindAFloorStubAndStaysInTheHall) {
  enter_fin();
  clear_fire();
  const StandCase& c = GetParam();
  move_hero_with_swarm(c.x, c.y);
  obj_enem9head& h = *head();
  h.mouthopen = -1;  // no releases: the hero stands through the whole chase
  double nearest = 1e9;
  for (int i = 0; i < 1200; ++i) {
    step(1);
    put_hero(c.x, c.y);
    nearest = std::min(nearest, std::fabs(h.x - c.x));
    // Its bounds hold at its step, before the step's physics moves it a few pixels on.
    ASSERT_GE(h.x, 64 + 190 - 8) << "step " << i;
    ASSERT_LE(h.x, 7488 - 190 + 8) << "step " << i;
    ASSERT_LE(h.y + obj_enem9head::kReleaseBelowPx, 5566) << "releases stay above the floor, step " << i;
  }
  EXPECT_LT(nearest, 150) << "the head reached the hero";
  EXPECT_LT(std::fabs(h.x - c.x), 600) << "and keeps at him";
}

INSTANTIATE_TEST_SUITE_P(Stands, HeadChase,
                         ::testing::Values(StandCase{"west_of_the_west_stub", 900, 5550},
                                           StandCase{"at_the_west_wall", 200, 5550},
                                           StandCase{"east_of_the_east_stub", 6500, 5550},
                                           StandCase{"on_the_west_perch", 1100, 5280}));

}  // namespace
