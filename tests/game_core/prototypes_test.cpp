// The toolbox scripts (easing curves, pointer rectangles) and the early objects that only a
// room's data places: the ball pick-up, the gravity well's swarm and the on-screen jump.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/prototypes.h"
#include "game/core/utility.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::ease_in;
using game::get_ease;

TEST(Easing, EveryCurveMatchesItsFormulaAtItsEndsAndMiddle) {
  const double pi = 3.14159265358979323846;
  struct Case {
    int type;
    double t, want;
  };
  const std::vector<Case> cases = {
      {0, 0.5, 0.5},    {1, 0.5, 0.25},  {2, 0.5, 0.125},  {3, 0.5, 0.0625}, {4, 0.5, 0.03125},
      {5, 0.5, std::sin(pi / 4)},         {6, 1, 1},        {6, 0, std::pow(2.0, -10)},
      {7, 1, 59.9425 - 177.43 + 191.88 - 91.19 + 17.7975}, {8, 1, 1},      {9, 1, 1},
      {9, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},          {10, 0.5, 0.5}, {11, 0.5, 0.5},
      {11, 1, 1},       {12, 1, 1},      {12, 0.5, 8 / 32.0 - 20 / 16.0 + 12 / 8.0 + 0.5 - 0.5},
      {13, 0.5, 1},     {13, 1, 0},      {14, 0.5, 1},     {14, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ease_in(c.type, c.t).has_value()) << c.type;
    EXPECT_NEAR(*ease_in(c.type, c.t), c.want, 1e-9) << "type " << c.type << " at " << c.t;
  }
  EXPECT_FALSE(ease_in(15, 0.5).has_value());
  EXPECT_FALSE(ease_in(-1, 0.5).has_value());
  // A negative type mirrors the curve into an ease-out.
  EXPECT_NEAR(*get_ease(0.25, -1), 1 - 0.75 * 0.75, 1e-12);
  EXPECT_NEAR(*get_ease(0.25, 1), 0.0625, 1e-12);
  EXPECT_FALSE(get_ease(0.5, -15).has_value());
  EXPECT_EQ(game::getdirection(7), -1);
}

class Prototypes : public testing_support::GameFixture {
 protected:
  void play() {
    enter("rm_playground");
    step(130);
  }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
};

TEST_F(Prototypes, ThePointerRectangleIsStrict) {
  play();
  input().move(now(), 0, 100, 200);
  step(1);
  EXPECT_TRUE(game::in_rectangle(world(), 99, 199, 101, 201));
  EXPECT_FALSE(game::in_rectangle(world(), 100, 199, 101, 201)) << "on the edge is outside";
  EXPECT_FALSE(game::in_rectangle_device(world(), 99, 199, 101, 201, 1));
}

TEST_F(Prototypes, TheBallPickUpGrowsTheSwarmUpTo180AndGoes) {
  play();
  const int before = world().count<game::obj_ball>();
  ASSERT_GT(before, 0);
  world().create<game::obj_pwrup1>(hero().x, hero().y);
  step(2);
  EXPECT_EQ(world().count<game::obj_pwrup1>(), 0);
  EXPECT_EQ(world().count<game::obj_ball>(), before + game::obj_pwrup1::kTries);
  for (int i = 0; i < 3; ++i) {
    world().create<game::obj_pwrup1>(hero().x, hero().y);
    step(2);
  }
  EXPECT_EQ(world().count<game::obj_ball>(), game::obj_pwrup1::kMaxBalls);
}

TEST_F(Prototypes, TheGravityWellMakesItsSwarmWhichDiesToTheBalls) {
  play();
  world().create<game::obj_grav>(hero().x + 300, hero().y - 200);
  EXPECT_EQ(world().count<game::object16>(), game::obj_grav::kMembers);
  game::object16* m = world().first<game::object16>();
  game::obj_ball* b = world().first<game::obj_ball>();
  ASSERT_TRUE(m && b);
  m->ball_touch(*b);
  step(11);
  EXPECT_EQ(world().count<game::object16>(), game::obj_grav::kMembers - 1);
}

TEST_F(Prototypes, TheJumpBarJumpsOnAnyLeftPress) {
  play();
  world().create<game::obj_jumpbar>(0, 0);
  step(1);
  input().press(now(), 0, 900, 500);
  step(2);
  EXPECT_EQ(hero().jumpy, 1);
  input().release(now(), 0, 900, 500);
  step(3);
  EXPECT_FALSE(world().input().key_held('W'));
}

}  // namespace
