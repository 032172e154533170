// The flak bomb in rm_arena: the marker's second, the hovering bomb's clock, its three volleys,
// and how it bursts: a live ball scores a point, the hero's touch does not.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/rooms_table.h"
#include "game/modes/arena/flak_bomb.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::obj_arena_3_0;
using game::obj_arena_3_1;

// A spot high over the middle of the floor, clear of the steps.
constexpr double kSkyX = 4000, kSkyY = 600;

// Tests share one way to get a bomb: place the marker, step until it turns into the bomb, then
// read the bomb's fields. Steps are counted exactly, so the number of step() calls is part of what
// each test checks.
class FlakBombTest : public arena_tests::ArenaTest {
 protected:
  void SetUp() override {
    enter_arena();
    quiet_run();
  }
  obj_arena_3_1* bomb() { return world().first<obj_arena_3_1>(); }
  // Makes a bomb through its marker and steps until it appears.
  obj_arena_3_1* drop_bomb(double x, double y) {
    // The marker needs 60 steps, so the limit of 100 is reached only when no bomb comes. The
    // result is then null, which is why callers assert on it before use.
    world().create<obj_arena_3_0>(x, y);
    for (int i = 0; i < 100 && !bomb(); ++i) step(1);
    return bomb();
  }
  // The shard type is looked up by name, and an unknown name counts as 0. A count of 0 therefore
  // does not prove that the type exists.
  int shards() {
    const engine::TypeId t = game::type_named("obj_cannonflac");
    return t == engine::kNoType ? 0 : world().count(t);
  }
};

TEST_F(FlakBombTest, TheMarkerBecomesABombInPlaceSixtyStepsLater) {
  world().create<obj_arena_3_0>(kSkyX, kSkyY);
  // Checking after 59 steps and again after one more pins the change to step 60 exactly.
  step(59);
  EXPECT_EQ(world().count<obj_arena_3_0>(), 1);
  EXPECT_EQ(bomb(), nullptr);
  step(1);
  EXPECT_EQ(world().count<obj_arena_3_0>(), 0);
  ASSERT_NE(bomb(), nullptr);
  EXPECT_DOUBLE_EQ(bomb()->x, kSkyX);
  EXPECT_DOUBLE_EQ(bomb()->y, kSkyY);
}

TEST_F(FlakBombTest, ItHoversTurningAndFiresThreeVolleysFromStep338) {
  put_hero(5600, 1150);  // far from the bomb, so nothing bursts it
  G().hp = 1e6;          // the shards may hit the hero: it must stay alive for the whole test
  world().create<obj_arena_3_0>(kSkyX, kSkyY);
  step(60);
  obj_arena_3_1* b = bomb();
  ASSERT_NE(b, nullptr);
  const int id = b->id();

  // Counted from the bomb's creation; the volleys show as numb.
  std::vector<long> volleys;
  long step_no = 0;
  int bursts = 0;
  double last_numb = 0;
  // With the first volley at 338 and gaps of at most 60, the third falls by step 458, so 600
  // leaves room and still ends the loop if the bomb never goes.
  while (world().find(id) && step_no < 600) {
    bursts += starts_of("snd_burst", [&] { step(1); });
    ++step_no;
    // Found again by id after each step, because the step may have removed the bomb and left b
    // dangling.
    obj_arena_3_1* now_bomb = static_cast<obj_arena_3_1*>(world().find(id));
    // The third volley removes the bomb, so its numb can't be read any more. The missing bomb is
    // counted as one more volley: last_numb 2 gives 3.
    const double numb = now_bomb ? now_bomb->numb : last_numb + 1;
    if (numb > last_numb) volleys.push_back(step_no);
    last_numb = numb;
    if (now_bomb && step_no == 200) {
      EXPECT_NEAR(now_bomb->x, kSkyX, 0.5) << "it hovers where it appeared";
      EXPECT_NEAR(now_bomb->y, kSkyY, 0.5);
      // The clock starts at 1 and gains 0.5 a step: 101 after 200 steps, with a rotation of 202.
      EXPECT_NEAR(now_bomb->go, 1 + 0.5 * 200, 1e-9) << "its clock runs from the step after it appears";
      EXPECT_NEAR(now_bomb->body()->rotation(), 2 * now_bomb->go, 1e-3);
    }
    // At step 317 the clock reads 1 + 0.5 * 317 = 159.5, just short of arming; step 318 brings it
    // to 160, and the first volley follows 20 steps later.
    if (now_bomb && step_no == 317) {
      EXPECT_EQ(now_bomb->alarm[obj_arena_3_1::kVolley], engine::kAlarmOff);
    }
    if (now_bomb && step_no == 318) {
      EXPECT_GT(now_bomb->alarm[obj_arena_3_1::kVolley], 0) << "armed at go 160";
    }
  }
  ASSERT_EQ(volleys.size(), 3u);
  EXPECT_EQ(volleys[0], 338);
  for (size_t i = 1; i < volleys.size(); ++i) {
    EXPECT_GE(volleys[i] - volleys[i - 1], 30);
    EXPECT_LE(volleys[i] - volleys[i - 1], 60);
  }
  EXPECT_EQ(world().find(id), nullptr) << "gone after the third volley";
  EXPECT_GE(bursts, 1) << "each volley's burst goes through the one-hit-sound latch";
  // A bomb that runs its full course gives no point.
  EXPECT_EQ(run().totkilled, 0);
}

TEST_F(FlakBombTest, EachVolleyThrowsThreeShardsWhenTheShardsAreInTheGame) {
  // Without this, an unknown type would make shards() return 0 both before and after, and the
  // failure below would not tell why.
  ASSERT_NE(game::type_named("obj_cannonflac"), engine::kNoType);
  put_hero(5600, 1150);
  G().hp = 1e6;
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  // An alarm of 1 goes off in the next step, which spares the wait for step 338.
  b->alarm[obj_arena_3_1::kVolley] = 1;
  const int before = shards();
  step(1);
  EXPECT_EQ(shards() - before, obj_arena_3_1::kShardsPerVolley);
}

TEST_F(FlakBombTest, GlowsBeforeItFires) {
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  // Ten steps after it appears the clock is at 6, far below 160.
  step(10);
  EXPECT_EQ(b->image_blend, engine::col_white) << "quiet while its clock is low";
  b->go = obj_arena_3_1::kArmAt;  // the next step takes it past 160
  step(1);
  EXPECT_NE(b->image_blend, engine::col_white);
}

TEST_F(FlakBombTest, ALiveBallBurstsItForOnePoint) {
  // Done before the bomb is made, since balls().front() needs at least one ball in the list.
  wait_for_balls();
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  const int id = b->id();
  lay_ball(*balls().front(), b->x, b->y, true);
  step(1);
  EXPECT_EQ(b->dying, game::Enemy::kStruck);
  EXPECT_EQ(run().totkilled, 1) << "rule C: a point";
  // The struck bomb stays in the world for a while: still found 9 steps after the strike, gone on
  // the 10th. That is also why b could be read right after the strike.
  step(9);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr) << "gone 10 steps after the strike";
  EXPECT_EQ(run().totkilled, 1) << "one strike, one point";
}

// Same set-up as the live ball's test, with only the last argument of lay_ball changed, so the
// ball's state alone decides the outcome.
TEST_F(FlakBombTest, AHarmlessBallDoesNothing) {
  wait_for_balls();
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  lay_ball(*balls().front(), b->x, b->y, false);
  step(1);
  EXPECT_EQ(b->dying, game::Enemy::kAlive);
  EXPECT_EQ(run().totkilled, 0);
}

TEST_F(FlakBombTest, TheHerosTouchBurstsItWithoutAPointAndHurtsTheHero) {
  G().hp = 50;
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  const int id = b->id();
  put_hero(b->x, b->y + 20);
  int hits = 0;
  hits += starts_of("snd_enemhit", [&] { step(2); });
  EXPECT_EQ(b->dying, game::Enemy::kStruck);
  EXPECT_EQ(hits, 1) << "the touch sounds directly";
  step(10);
  EXPECT_EQ(world().find(id), nullptr);
  EXPECT_EQ(run().totkilled, 0);
  // From 50 to 40 over all 12 steps: the bomb hurts once, not again while it is dying.
  EXPECT_EQ(G().hp, 40) << "the hero takes the hit";
}

TEST_F(FlakBombTest, NoPointOnceTheHeroIsDead) {
  wait_for_balls();
  obj_arena_3_1* b = drop_bomb(kSkyX, kSkyY);
  ASSERT_NE(b, nullptr);
  // Set after the bomb exists and before the strike, so the strike itself happens with the hero at
  // 0. The bomb still bursts; only the point is withheld.
  G().hp = 0;
  lay_ball(*balls().front(), b->x, b->y, true);
  step(1);
  EXPECT_EQ(b->dying, game::Enemy::kStruck);
  EXPECT_EQ(run().totkilled, 0);
}

}  // namespace
