// The World's kept lists against what a walk over every instance would answer: region queries
// while things move by their bodies and by x and y, alarms set from another instance's alarm,
// the draw order as depths change, and still walls drawn only when in the view.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/testkit/testkit.h"

using namespace engine;
using engine::testkit::test_ball;
using engine::testkit::test_floor;
using engine::testkit::test_probe;

namespace {

std::vector<std::string>& drawn() {
  static std::vector<std::string> log;
  return log;
}

// A still wall: a static box that only draws itself.
class index_wall : public Instance {
 public:
  std::optional<BodyDef> body_def() const override {
    FixtureDef f = FixtureDef::box(8, 8);
    f.density = 0;
    return BodyDef::of(f);
  }
  void on_draw() override { drawn().push_back("wall" + std::to_string(id())); }
  bool draws_only() const override { return true; }
};
// A body-less mark with a box of its own, drawn by depth.
class index_mark : public Instance {
 public:
  Rect bbox() const override { return {x - half, y - half, x + half, y + half}; }
  void on_draw() override { drawn().push_back("mark" + std::to_string(id())); }
  void on_alarm(int n) override {
    if (n == 0 && poke) poke->alarm[1] = 1;  // fires in this pass: the poked one comes later
    if (n == 1) drawn().push_back("alarm" + std::to_string(id()));
  }
  double half = 6;
  index_mark* poke = nullptr;
};
// A still static body made with no fixtures: the broad phase holds no box for it.
class index_hollow : public Instance {
 public:
  std::optional<BodyDef> body_def() const override { return BodyDef{}; }
  void on_draw() override { drawn().push_back("hollow" + std::to_string(id())); }
  bool draws_only() const override { return true; }
};
ENGINE_OBJECT(index_wall, Instance);
ENGINE_OBJECT(index_hollow, Instance);
ENGINE_OBJECT(index_mark, Instance);

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yorva-index-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "rm_i.json") << R"({"name": "rm_i", "width": 2000, "height": 2000,
      "physics": {"gravity": [0, 0]}, "view": {"x": 0, "y": 0, "w": 640, "h": 360}, "instances": []})";
    drawn().clear();
    RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    Services s;
    s.sprites = &sprites_;
    gfx_ = make_renderer(RendererKind::Null, DisplayConfig{}, sprites_);
    s.gfx = gfx_.get();
    world_ = std::make_unique<World>(s, rooms, 1);
    world_->start("rm_i");
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  Sprites sprites_;
  std::unique_ptr<Renderer> gfx_;
  std::unique_ptr<World> world_;
};

bool circle_meets(double cx, double cy, double r, const Rect& b) {
  const double nx = std::clamp(cx, b.left, b.right), ny = std::clamp(cy, b.top, b.bottom);
  return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) <= r * r;
}

// The first instance in creation order that a walk over every instance finds.
template <class Test>
Instance* walk(World& w, TypeId type, Test&& test) {
  for (auto& in : w.instances())
    if (!in->destroyed() && (type == kNoType || in->is_a(type)) && test(*in)) return in.get();
  return nullptr;
}

void regions_answer_as_a_walk(World& w) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> at(0, 2000), off(-40, 40);
  std::vector<Instance*> made;
  for (int i = 0; i < 60; ++i) {
    made.push_back(w.create<index_wall>(at(rng), at(rng)));
    Instance* ball = w.create<test_ball>(at(rng), at(rng));
    ball->body()->set_velocity(off(rng) * 20, off(rng) * 20);
    made.push_back(ball);
    made.push_back(w.create<index_mark>(at(rng), at(rng)));
    made.push_back(w.create<test_floor>(at(rng), at(rng)));
  }
  const TypeId types[] = {kNoType, Registry::get().id_of<index_wall>(), Registry::get().id_of<test_ball>(),
                          Registry::get().id_of<index_mark>(), Registry::get().id_of<test_floor>()};
  int hits = 0;
  for (int step = 0; step < 40; ++step) {
    // Moved every way the game moves things: x and y of a body-less one, a static body placed,
    // a body left without its fixture, one destroyed.
    for (int k = 0; k < 6; ++k) {
      Instance* in = made[std::uniform_int_distribution<size_t>(0, made.size() - 1)(rng)];
      if (in->destroyed()) continue;
      if (!in->body()) {
        in->x += off(rng);
        in->y += off(rng);
      } else if (in->is<index_wall>()) {
        in->body()->set_position(in->x + off(rng), in->y + off(rng));
      }
    }
    if (step == 10) made[3]->body()->remove_fixture(0);
    if (step == 20) made[7]->destroy();
    for (int q = 0; q < 50; ++q) {
      const TypeId type = types[q % 5];
      const double px = at(rng), py = at(rng), r = std::fabs(off(rng)) + 1;
      const double x2 = px + off(rng) * 3, y2 = py + off(rng) * 3;
      const bool precise = q % 2 == 0;
      Instance* want = walk(w, type, [&](Instance& in) {
        return precise && in.body() ? in.body()->contains_point(px, py) : in.bbox().contains(px, py);
      });
      EXPECT_EQ(w.collision_point(type, px, py, precise, nullptr), want) << "point, step " << step;
      want = walk(w, type, [&](Instance& in) {
        return precise && in.body() ? in.body()->touches_circle(px, py, r * 4) : circle_meets(px, py, r * 4, in.bbox());
      });
      EXPECT_EQ(w.collision_circle(type, px, py, r * 4, precise, nullptr), want) << "circle, step " << step;
      const Rect box{std::min(px, x2), std::min(py, y2), std::max(px, x2), std::max(py, y2)};
      want = walk(w, type, [&](Instance& in) {
        return precise && in.body() ? in.body()->touches_rect(px, py, x2, y2) : box.overlaps(in.bbox());
      });
      EXPECT_EQ(w.collision_rectangle(type, px, py, x2, y2, precise, nullptr), want) << "rect, step " << step;
      if (precise) {
        want = walk(w, type, [&](Instance& in) { return in.body() && in.body()->touches_line(px, py, x2, y2); });
        if (want) {
          EXPECT_NE(w.collision_line(type, px, py, x2, y2, precise, nullptr), nullptr);
        }
      }
      hits += want != nullptr;
    }
    w.step();
  }
  EXPECT_GT(hits, 100) << "the queries should find things often enough to mean something";
}

TEST_F(IndexTest, RegionQueriesAnswerAsAWalkWhileThingsMoveEveryWay) { regions_answer_as_a_walk(*world_); }

// The same with every static body waiting outside the stepped world until something comes near.
TEST_F(IndexTest, RegionQueriesAnswerAsAWalkWithTheWallsOutsideTheSteppedWorld) {
  world_->physics().set_resident_statics(0);
  regions_answer_as_a_walk(*world_);
  EXPECT_GT(world_->physics().parked_count(), 0);
}

TEST_F(IndexTest, AnAlarmSetByAnEarlierInstancesAlarmCountsInTheSamePass) {
  World& w = *world_;
  auto* a = w.create<index_mark>(10, 10);
  auto* b = w.create<index_mark>(20, 10);
  a->poke = b;
  a->alarm[0] = 1;
  w.step();
  // b's alarm, set to 1 during the pass before b's turn, counts down and fires in that pass.
  EXPECT_EQ(drawn(), std::vector<std::string>{"alarm" + std::to_string(b->id())});
}

TEST_F(IndexTest, DrawOrderFollowsDepthChangesAndStillWallsDrawOnlyInTheView) {
  World& w = *world_;
  auto* m1 = w.create<index_mark>(100, 100);
  auto* m2 = w.create<index_mark>(120, 100);
  auto* m3 = w.create<index_mark>(140, 100);
  auto* seen = w.create<index_wall>(300, 200);
  auto* away = w.create<index_wall>(1500, 1500);
  seen->depth = 5;
  m2->depth = 10;
  for (int i = 0; i < 3; ++i) w.step();  // the walls settle where the world holds them
  auto frame = [&] {
    drawn().clear();
    w.draw();
    return drawn();
  };
  auto name = [](const char* kind, Instance* in) { return kind + std::to_string(in->id()); };
  // Higher depths first, equal depths in creation order; the wall out of the view is not called.
  EXPECT_EQ(frame(), (std::vector<std::string>{name("mark", m2), name("wall", seen), name("mark", m1), name("mark", m3)}));
  m3->depth = 20;
  seen->depth = -1;
  m2->visible = false;
  EXPECT_EQ(frame(), (std::vector<std::string>{name("mark", m3), name("mark", m1), name("wall", seen)}));
  // A still wall placed into the view is drawn there from the next frame, by its depth.
  away->body()->set_position(200, 150);
  away->depth = 30;
  w.step();
  EXPECT_EQ(frame(), (std::vector<std::string>{name("wall", away), name("mark", m3), name("mark", m1), name("wall", seen)}));
  // The view moves to where the first wall has been placed: it is drawn there, the one left in
  // the old view is not; body-less marks are called wherever they are.
  seen->body()->set_position(1500, 1500);
  for (int i = 0; i < 3; ++i) w.step();
  w.view().x = 1300;
  w.view().y = 1300;
  EXPECT_EQ(frame(), (std::vector<std::string>{name("mark", m3), name("mark", m1), name("wall", seen)}));
}

// A still body with no box in the broad phase, made so or left so by losing its last fixture,
// cannot be found by the view's region: it keeps drawing by depth.
TEST_F(IndexTest, StillBodiesWithoutFixturesKeepDrawing) {
  World& w = *world_;
  auto* bare = w.create<index_wall>(300, 200);
  auto* hollow = w.create<index_hollow>(200, 150);
  ASSERT_NE(hollow->body(), nullptr);
  ASSERT_EQ(hollow->body()->fixture_count(), 0);
  auto frame = [&] {
    drawn().clear();
    w.draw();
    return drawn();
  };
  const std::vector<std::string> both{"wall" + std::to_string(bare->id()), "hollow" + std::to_string(hollow->id())};
  for (int i = 0; i < 3; ++i) w.step();
  EXPECT_EQ(frame(), both);
  bare->body()->remove_fixture(0);
  for (int i = 0; i < 3; ++i) w.step();  // settled again, now with no fixture
  ASSERT_EQ(bare->body()->fixture_count(), 0);
  EXPECT_EQ(frame(), both);
}

}  // namespace
