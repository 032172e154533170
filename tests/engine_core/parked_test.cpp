// Static bodies that wait outside the stepped world until something comes near: a room holds the
// same things, falls and bounces the same, whether its walls wait out there or not.
#include <filesystem>
#include <fstream>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/gfx/sprites.h"
#include "engine/testkit/testkit.h"

using namespace engine;
using engine::testkit::test_ball;
using engine::testkit::test_floor;

namespace {

class ParkedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yorva-parked-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "rm_p.json") << R"({"name": "rm_p", "width": 4000, "height": 2000,
      "physics": {"gravity": [0, 10], "update_rate": 120}, "instances": []})";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A world of the test room; `residents` static bodies stay in the stepped world, the rest wait.
  std::unique_ptr<World> make_world(int residents) {
    RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    auto w = std::make_unique<World>(Services{}, rooms, 1);
    w->start("rm_p");
    w->physics().set_resident_statics(residents);
    return w;
  }
  std::filesystem::path dir_;
};

// A test floor of 32 x 32 pixels at these scales.
test_floor* floor_at(World& w, double x, double y, double xscale, double yscale) {
  auto* f = w.create<test_floor>(x, y);
  FixtureDef box = FixtureDef::box(16 * xscale, 16 * yscale);
  box.density = 0;
  box.friction = 0.5;
  f->body()->remove_fixture(0);
  f->body()->add_fixture(box);
  return f;
}

// A floor, a thin wall across the way and a pit of walls, with a ball dropped on the floor, one
// fired fast at the thin wall and one rolled through the pit.
struct Scene {
  test_ball* dropped;
  test_ball* fired;
  test_ball* rolled;
  test_floor* wall;
};
Scene build(World& w) {
  floor_at(w, 400, 600, 8, 0.5);
  test_floor* wall = floor_at(w, 1400, 300, 0.0625, 8);  // 2 px thick
  for (int i = 0; i < 40; ++i) floor_at(w, 2000 + 40 * (i % 10), 700 + 40 * (i / 10), 0.25, 0.25);
  auto* dropped = w.create<test_ball>(400, 100);
  auto* fired = w.create<test_ball>(1000, 300);
  fired->body()->set_velocity(6000, 0);
  fired->body()->set_gravity_scale(0);
  auto* rolled = w.create<test_ball>(2100, 500);
  rolled->body()->set_velocity(150, 0);
  return {dropped, fired, rolled, wall};
}

TEST_F(ParkedTest, WallsWaitingOutsideHoldAndBounceBallsBitForBitAsResidentOnes) {
  auto resident = make_world(1024);
  auto parked = make_world(0);
  Scene a = build(*resident), b = build(*parked);
  EXPECT_EQ(resident->physics().parked_count(), 0);
  EXPECT_EQ(parked->physics().parked_count(), 42);
  double lowest_drop = 0;
  int most_called_in = 0;
  for (int step = 0; step < 400; ++step) {
    resident->step();
    parked->step();
    for (auto [p, q] : {std::pair{a.dropped, b.dropped}, {a.fired, b.fired}, {a.rolled, b.rolled}}) {
      ASSERT_EQ(p->x, q->x) << "step " << step;
      ASSERT_EQ(p->y, q->y) << "step " << step;
    }
    lowest_drop = std::max(lowest_drop, b.dropped->y);
    most_called_in = std::max(most_called_in, parked->physics().visitor_count());
  }
  // The dropped ball bounces on the floor's top (592, the ball's radius 4), the fast one came
  // back off the thin wall, the rolled one is down among the pit's walls.
  EXPECT_NEAR(lowest_drop, 588, 2.0);
  EXPECT_LT(b.fired->x, 1400);
  EXPECT_GT(b.rolled->y, 600);
  // Only what the balls came near was called in.
  EXPECT_GT(most_called_in, 0);
  EXPECT_LT(most_called_in, 30);
  EXPECT_GT(parked->physics().parked_count(), 20);
}

TEST_F(ParkedTest, CalledInWallsGoOutAgainOnceNothingIsNearAndComeBackWhenItReturns) {
  auto w = make_world(0);
  test_floor* floor = floor_at(*w, 400, 600, 8, 0.5);
  auto* ball = w->create<test_ball>(400, 500);
  ball->body()->set_linear_damping(1);  // bounces less
  double lowest = 0;
  for (int i = 0; i < 120; ++i) {
    w->step();
    lowest = std::max(lowest, ball->y);
  }
  EXPECT_EQ(w->physics().parked_count(), 0);
  EXPECT_NEAR(lowest, 588, 2.0);
  // Thrown far up, out of the floor's reach: the floor goes out again.
  ball->body()->set_position(400, -1500);
  ball->body()->set_velocity(0, 0);
  ball->body()->set_gravity_scale(0);
  for (int i = 0; i < 10; ++i) w->step();
  EXPECT_EQ(w->physics().parked_count(), 1);
  EXPECT_EQ(w->physics().visitor_count(), 0);
  // Queries find it out there; placed while out, it is found where it now stands.
  EXPECT_EQ(w->collision_point(kNoType, 400, 600, true, nullptr), floor);
  floor->body()->set_position(400, 700);
  EXPECT_EQ(w->collision_point(kNoType, 400, 600, true, nullptr), nullptr);
  EXPECT_EQ(w->collision_point(kNoType, 400, 700, true, nullptr), floor);
  // Let fall, the ball lands on it where it stands now.
  ball->body()->set_position(400, 500);
  ball->body()->set_gravity_scale(1);
  ball->body()->set_linear_damping(0);
  lowest = 0;
  for (int i = 0; i < 120; ++i) {
    w->step();
    lowest = std::max(lowest, ball->y);
  }
  EXPECT_NEAR(lowest, 688, 2.0);
  EXPECT_EQ(w->physics().visitor_count(), 1);
}

TEST_F(ParkedTest, AJointCallsAWallInForGoodAndAWallGoesWhereverItWaits) {
  auto w = make_world(0);
  test_floor* pin = floor_at(*w, 300, 100, 0.25, 0.25);
  floor_at(*w, 1000, 1000, 1, 1);  // waits to the end
  test_floor* gone = floor_at(*w, 1500, 1000, 1, 1);
  auto* ball = w->create<test_ball>(340, 100);
  JointDef jd;
  jd.anchor_x = 300;
  jd.anchor_y = 100;
  w->physics().create_revolute_joint(*pin->body(), *ball->body(), jd);
  EXPECT_EQ(w->physics().parked_count(), 2);
  for (int i = 0; i < 120; ++i) w->step();
  EXPECT_NEAR(point_distance(300, 100, ball->x, ball->y), 40, 1.0);
  gone->destroy();  // out there
  w->step();
  EXPECT_EQ(w->physics().parked_count(), 1);
  pin->destroy();  // held by the joint, in the world
  w->step();
  EXPECT_EQ(w->physics().raw()->GetJointCount(), 0);
  // The room ends with a wall still out there.
}

}  // namespace
