// The boss's fly-by at the opening of the intro: the head made at the first step with its anchors
// and ten eyes, the three jaw openings of 18 flames each, the one rise and the steady sink, the
// flames that freeze on a wall and fade, the small second head's flames with and without the main
// head, and the sweep in which every piece of the fly-by goes in the step the first prompt comes.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/story/intro.h"
#include "game/story/intro_flyby.h"
#include "game/story/intro_props.h"
#include "tests/game_story/intro_fixture.h"

namespace {

using game::obj_9firefire2_intro;
using game::obj_enem9head_intro;
using game::obj_enem9head_intro2;

class IntroFlyby : public intro_test::IntroTest {
 protected:
  obj_enem9head_intro* head() { return world().first<obj_enem9head_intro>(); }

  // Every object of the fly-by now in the room.
  int flyby_count() {
    engine::World& w = world();
    return w.count<obj_enem9head_intro>() + w.count<obj_enem9head_intro2>() + w.count<game::obj_9eyesleftINTRO>() +
           w.count<game::obj_9eyesrightINTRO>() + w.count<game::obj_9eyesleftINTRO2>() +
           w.count<game::obj_9eyesrightINTRO2>() + w.count<obj_9firefire2_intro>();
  }

  // A flame put at rest beside a wall made for it, flying into the wall.
  obj_9firefire2_intro& flame_into_a_wall(double x, double y) {
    world().create<game::obj_wall>(x, y + 80);
    obj_9firefire2_intro* f = world().create<obj_9firefire2_intro>(x, y);
    testing_support::place_at_rest(*f, x, y, 600);
    return *f;
  }
};

TEST_F(IntroFlyby, TheHeadComesAtTheFirstStepFarLeftOfTheHeroWithTenEyes) {
  enter_intro();
  const double hx = hero().x, hy = hero().y;
  step(1);
  ASSERT_NE(head(), nullptr);
  EXPECT_NEAR(head()->xx, hx - 5000, 1);
  EXPECT_NEAR(head()->yy, hy - 200, 1);
  EXPECT_EQ(world().count<game::obj_9eyesleftINTRO>(), 1);
  EXPECT_EQ(world().count<game::obj_9eyesrightINTRO>(), 1);
  EXPECT_EQ(world().count<game::obj_9eyesleftINTRO2>(), 5);
  EXPECT_EQ(world().count<game::obj_9eyesrightINTRO2>(), 5);
  // It flies right, across the hero, well before the prompt.
  step(600);
  ASSERT_NE(head(), nullptr);
  EXPECT_GT(head()->x, hx) << "past the hero by 600 steps";
  // The eyes ride with it, on their sides.
  const game::obj_9eyesleftINTRO* left = world().first<game::obj_9eyesleftINTRO>();
  const game::obj_9eyesrightINTRO* right = world().first<game::obj_9eyesrightINTRO>();
  ASSERT_TRUE(left && right);
  EXPECT_LT(left->x, right->x);
  EXPECT_NEAR((left->x + right->x) / 2, head()->x, 200);
}

TEST_F(IntroFlyby, ThreeOpeningsOfEighteenFlamesBeforeThePrompt) {
  enter_intro();
  step(1);
  std::set<int> seen;
  std::vector<long> opened;
  double last_open = 0;
  for (long i = 1; i < 800 && head(); ++i) {
    step(1);
    if (!head()) break;
    if (head()->mouthopen == 1 && last_open == 0) opened.push_back(now());
    last_open = head()->mouthopen;
    world().each<obj_9firefire2_intro>([&](obj_9firefire2_intro& f) { seen.insert(f.id()); });
  }
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_NEAR(opened[0], 121, 2) << "120 steps after the head";
  EXPECT_NEAR(opened[1] - opened[0], 252, 4) << "open, close and 180 shut";
  EXPECT_NEAR(opened[2] - opened[1], 252, 4);
  EXPECT_EQ(seen.size(), 3u * 18) << "18 flames an opening";
}

TEST_F(IntroFlyby, OneRiseThenASinkThatNeverTurnsBack) {
  enter_intro();
  step(1);
  ASSERT_NE(head(), nullptr);
  const double yy = head()->yy;
  bool sinking = false, sank_past = false;
  double last_vy = 0, last_y = 0;
  for (int i = 0; i < 790 && head(); ++i) {
    step(1);
    obj_enem9head_intro& h = *head();
    const double vy = h.body()->vy();
    if (h.flap == 1) {
      EXPECT_FALSE(sinking) << "never back to rising";
      EXPECT_GT(h.y, yy - 100 - 10) << "it turns 100 px above its start";
      continue;
    }
    EXPECT_EQ(h.flap, -1);
    if (sinking) {
      EXPECT_GE(vy, last_vy - 1e-6) << "once sinking it never slows, let alone rises";
      EXPECT_GT(h.y, last_y);
    }
    if (vy > 0) sinking = true;
    if (h.y > yy + 100) {
      if (sank_past) {
        EXPECT_NEAR(vy, last_vy, 1e-6) << "past the bottom of its bob it keeps its speed";
      }
      sank_past = true;
    }
    last_vy = vy;
    last_y = h.y;
  }
  EXPECT_TRUE(sank_past) << "the head sank past 100 px below its start";
}

TEST_F(IntroFlyby, AFlameStopsOnAWallAtOnceAndFadesFromSixtyStepsLater) {
  enter_intro();
  step(1);
  obj_9firefire2_intro& f = flame_into_a_wall(hero().x + 900, hero().y - 600);
  const int id = f.id();
  ASSERT_TRUE(step_until([&] { return f.stuck == obj_9firefire2_intro::kStuck; }, 30));
  const long stuck_at = now();
  const double sx = f.x, sy = f.y;
  step(1);
  EXPECT_NEAR(f.body()->vx(), 0, 1e-6);
  EXPECT_NEAR(f.body()->vy(), 0, 1e-6);
  ASSERT_TRUE(step_until([&] { return f.stuck == obj_9firefire2_intro::kFading; }, 70));
  EXPECT_EQ(now() - stuck_at, 60);
  EXPECT_NEAR(f.x, sx, 1) << "held where it stuck";
  EXPECT_NEAR(f.y, sy, 1);
  const double a = f.image_alpha;
  step(1);
  EXPECT_NEAR(f.image_alpha, a - 0.01, 1e-9);
  ASSERT_TRUE(step_until([&] { return world().find(id) == nullptr; }, 70));
  EXPECT_NEAR(now() - stuck_at, 60 + 61, 2);
}

// The first prompt comes in the director's alarms of step 800; in the step phase of that same step
// the head, its anchors and eyes, the small head and every flame, flying or frozen, are gone.
TEST_F(IntroFlyby, EveryPieceGoesInTheStepOfTheFirstPrompt) {
  enter_intro();
  step(1);
  world().create<obj_enem9head_intro2>(hero().x - 6000, hero().y + 300);
  ASSERT_TRUE(step_until([&] { return now() >= 700; }, 800));
  obj_9firefire2_intro& frozen = flame_into_a_wall(hero().x - 900, hero().y - 700);
  ASSERT_TRUE(step_until([&] { return frozen.stuck != obj_9firefire2_intro::kFree; }, 30));
  long swept_at = -1;
  for (int i = 0; i < 200 && swept_at < 0; ++i) {
    const bool prompt_before = world().exists<game::obj_intro_ready_first>();
    ASSERT_FALSE(prompt_before);
    ASSERT_GT(world().count<obj_enem9head_intro>(), 0);
    ASSERT_GT(world().count<obj_enem9head_intro2>(), 0);
    ASSERT_GT(world().count<game::obj_9eyesleftINTRO2>(), 0);
    ASSERT_GT(world().count<obj_9firefire2_intro>(), 0);
    step(1);
    if (world().exists<game::obj_intro_ready_first>()) {
      swept_at = now();
      EXPECT_EQ(flyby_count(), 0) << "all of it in the prompt's own step";
    }
  }
  ASSERT_GE(swept_at, 0);
  EXPECT_EQ(stepper(), game::intro_step::kFlyby);
}

TEST_F(IntroFlyby, TheSmallHeadSpitsFromTheMainHeadOrFromItselfWhenThereIsNone) {
  enter_intro();
  step(1);
  obj_enem9head_intro2& small = *world().create<obj_enem9head_intro2>(hero().x - 6000, hero().y + 300);
  ASSERT_NE(head(), nullptr);
  const engine::Vec2 from_main = small.release_point();
  EXPECT_NEAR(from_main.x, head()->x, 1e-9);
  EXPECT_NEAR(from_main.y, head()->y + 150, 1e-9);
  // The main head gone (its eyes with it), the small head still opens its jaw and spits.
  head()->destroy();
  step(1);
  EXPECT_EQ(world().count<game::obj_9eyesleftINTRO2>() + world().count<game::obj_9eyesrightINTRO2>(), 0);
  const engine::Vec2 own = small.release_point();
  EXPECT_NEAR(own.x, small.x, 1e-9);
  EXPECT_NEAR(own.y, small.y + 150 * 0.7, 1e-9);
  world().each<obj_9firefire2_intro>([](obj_9firefire2_intro& f) { f.destroy(); });
  ASSERT_TRUE(step_until([&] { return world().exists<obj_9firefire2_intro>(); }, 300));
  const obj_9firefire2_intro& f = *world().first<obj_9firefire2_intro>();
  EXPECT_NEAR(f.x, small.x, 60) << "its first flame leaves its own jaw";
  // Its bob turns at both ends.
  std::vector<double> flaps;
  for (int i = 0; i < 300; ++i) {
    step(1);
    if (flaps.empty() || flaps.back() != small.flap) flaps.push_back(small.flap);
  }
  EXPECT_GE(flaps.size(), 3u) << "rising, sinking and rising again";
}

}  // namespace
