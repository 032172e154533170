// Room files with numbers the world cannot hold are refused by name, and the physics layer
// refuses such numbers from any caller with a clear error instead of Box2D's assertions.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/room.h"
#include "engine/core/world.h"
#include "engine/gfx/sprites.h"
#include "engine/physics/physics.h"
#include "engine/testkit/testkit.h"

using namespace engine;
using engine::testkit::test_ball;
using engine::testkit::test_floor;

namespace {

// Every ordered comparison with NaN is false, so a check of the form "below the low end or above
// the high end" lets it pass; that is why it is tested beside the infinities.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives each test its own directory for room files. Text goes either through fault_of, which loads
// the file and throws the result away, or through world_with, which starts a playable world kept
// in world_ until TearDown.
class RoomChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time from writing over
    // each other's room files.
    dir_ = std::filesystem::temp_directory_path() /
           ("yorva-roomchecks-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The world goes first, so nothing built from the directory is alive when the directory is
    // removed.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  // The message of the RoomError that loading `body` as rm_bad.json gives ("" when it loads).
  std::string fault_of(const std::string& body) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // loader below reads the whole file. Opening it also truncates, so each call replaces the body
    // before it.
    std::ofstream(dir_ / "rm_bad.json") << body;
    // Just RoomError is turned into text. An exception of another type escapes and fails the test,
    // so a fault that surfaces as the wrong type cannot pass for a refusal.
    try {
      load_room_file((dir_ / "rm_bad.json").string());
    } catch (const RoomError& e) {
      return e.what();
    }
    return "";
  }
  // `extra` is pasted straight after the height, so it must be empty or start with a comma, as in
  // `, "physics": {...}`. The reference points into world_: a second call destroys the world that
  // the first one returned.
  World& world_with(const std::string& instances, const std::string& extra = "") {
    std::ofstream(dir_ / "rm_w.json") << R"({"name": "rm_w", "width": 2000, "height": 2000)" << extra
                                      << R"(, "instances": [)" << instances << "]}";
    RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    Services s;
    s.sprites = &sprites_;
    world_ = std::make_unique<World>(s, rooms, 1);
    world_->start("rm_w");
    return *world_;
  }
  std::filesystem::path dir_;
  Sprites sprites_;
  // Declared after sprites_, whose address the world's services hold: members are destroyed in
  // reverse order, so the world goes before the sprites.
  std::unique_ptr<World> world_;
};

// `fields` needs its own leading comma: `, "speed": 1e9` gives {"name": "rm_bad", "speed": 1e9}.
std::string room(const std::string& fields) { return R"({"name": "rm_bad")" + fields + "}"; }
// The first instance is sound and `fields` completes the second, so a fault must be reported as
// instance 1; a loader that always named index 0 would fail. No leading comma here, since the text
// before it already ends in one.
std::string with_instance(const std::string& fields) {
  return room(R"(, "instances": [{"type": "test_probe", "x": 1, "y": 2}, {"type": "test_ball", )" + fields + "}]");
}

TEST_F(RoomChecks, NumbersOutsideWhatTheWorldHoldsNameTheFileTheInstanceAndTheField) {
  // Each row has one bad value. 1e308 still fits a double, whose limit is about 1.8e308, so it
  // gets through parsing and has to be caught by a range check; 1e400 does not fit and fails in
  // the parser, where no place in the room is known yet.
  const struct {
    const char* what;
    std::string body;
    std::string where;  // "" for the room itself
    std::string field;
  } cases[] = {
      {"speed tiny", room(R"(, "speed": 1e-300)"), "", "\"speed\" is 1e-300"},
      {"speed huge", room(R"(, "speed": 1e9)"), "", "\"speed\""},
      {"width huge", room(R"(, "width": 1e20)"), "", "\"width\""},
      {"height huge", room(R"(, "height": 1e308)"), "", "\"height\""},
      {"gravity huge", room(R"(, "physics": {"gravity": [0, 1e308]})"), "physics", "\"gravity\" has 1e+308"},
      {"gravity sideways", room(R"(, "physics": {"gravity": [-5000, 10]})"), "physics", "\"gravity\""},
      {"scale huge", room(R"(, "physics": {"pixels_to_metres": 1e300})"), "physics", "\"pixels_to_metres\""},
      {"scale tiny", room(R"(, "physics": {"pixels_to_metres": 1e-300})"), "physics", "\"pixels_to_metres\""},
      {"update rate", room(R"(, "physics": {"update_rate": 1e12})"), "physics", "\"update_rate\""},
      {"max translation", room(R"(, "physics": {"max_translation": -1})"), "physics", "\"max_translation\""},
      {"view size", room(R"(, "view": {"w": 1e300, "h": 720})"), "view", "\"w\""},
      {"view place", room(R"(, "view": {"x": -1e300})"), "view", "\"x\""},
      {"layer scale", room(R"(, "layers": [{"xscale": 1e300}])"), "layer 0", "\"xscale\""},
      {"layer place", room(R"(, "layers": [{}, {"y": 1e200}])"), "layer 1", "\"y\""},
      {"layer alpha", room(R"(, "layers": [{"alpha": 3}])"), "layer 0", "\"alpha\""},
      {"layer parallax", room(R"(, "layers": [{"parallax": 1e9}])"), "layer 0", "\"parallax\""},
      {"instance x", with_instance(R"("x": 1e308, "y": 0)"), "instance 1 (test_ball)", "\"x\""},
      {"instance y", with_instance(R"("x": 0, "y": -1e7)"), "instance 1 (test_ball)", "\"y\""},
      {"instance xscale", with_instance(R"("x": 0, "y": 0, "xscale": 1e300)"), "instance 1 (test_ball)", "\"xscale\""},
      {"instance yscale zero", with_instance(R"("x": 0, "y": 0, "yscale": 0)"), "instance 1 (test_ball)", "\"yscale\""},
      {"instance yscale tiny", with_instance(R"("x": 0, "y": 0, "yscale": -1e-300)"), "instance 1 (test_ball)",
       "\"yscale\""},
      {"instance angle", with_instance(R"("x": 0, "y": 0, "angle": 1e300)"), "instance 1 (test_ball)", "\"angle\""},
      {"instance depth", with_instance(R"("x": 0, "y": 0, "depth": 1e20)"), "instance 1 (test_ball)", "\"depth\""},
      // Beyond a double: the parser's own fault, still named by file.
      {"1e400", room(R"(, "physics": {"gravity": [0, 1e400]})"), "", "number overflow"},
      {"1e400 in an instance", with_instance(R"("x": 1e400, "y": 0)"), "", "number overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string msg = fault_of(c.body);
    // Stops at the first accepted body, since the checks below would say nothing useful about an
    // empty message.
    ASSERT_FALSE(msg.empty()) << "accepted: " << c.body;
    // With a start position of 0, rfind can match only at index 0, so this asks whether the
    // message begins with the full path.
    EXPECT_EQ(msg.rfind((dir_ / "rm_bad.json").string() + ": ", 0), 0u) << msg;
    if (!c.where.empty()) {
      // The separators on both sides make the place match whole: "layer 1" would not be satisfied
      // by "layer 10".
      EXPECT_NE(msg.find(": " + c.where + ": "), std::string::npos) << msg;
    }
    EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
    // A value such as 1e300 written out in full has 301 digits and would break this bound on its
    // own, so numbers have to be quoted in short form.
    EXPECT_LT(msg.size(), 300u) << msg;
  }
}

TEST_F(RoomChecks, NumbersAtTheEdgesOfTheirRangesLoad) {
  // The accepting counterpart of the table above: a check that is too strict by one comparison
  // shows up here. A layer's yscale may be 0 while an instance's may not, so the instance uses
  // 0.001, and negative scales are allowed for both.
  const std::string body = room(
      R"(, "width": 1e6, "height": 1, "speed": 1000, "physics": {"pixels_to_metres": 10, "gravity": [-1000, 1000],
          "update_rate": 1, "max_translation": 0}, "view": {"x": -1e6, "y": 1e6, "w": 1e5, "h": 1},
          "layers": [{"xscale": -1000, "yscale": 0, "alpha": 0, "parallax": -10}],
          "instances": [{"type": "test_ball", "x": -1e6, "y": 1e6, "xscale": -1e4, "yscale": 0.001,
                         "angle": -1e6, "depth": -1e9}])");
  EXPECT_EQ(fault_of(body), "");
}

TEST_F(RoomChecks, AHugeBadTokenIsQuotedShortly) {
  // Ten million nines and a stray x form one broken token. An error that quoted it whole would be
  // megabytes long, so the size limit below proves that it is cut.
  const std::string msg = fault_of(R"({"name": "rm_bad", "width": )" + std::string(10'000'000, '9') + "x}");
  // The failure output is cut as well, or a regression would flood the test log with the very
  // token under test.
  EXPECT_NE(msg.find("not valid JSON"), std::string::npos) << msg.substr(0, 300);
  EXPECT_LT(msg.size(), 400u);
}

// ---- the physics layer ----------------------------------------------------------------------------

// Runs `call`, which must throw a PhysicsError naming `words`.
template <class Call>
void expect_refused(Call&& call, const std::string& words) {
  try {
    call();
    ADD_FAILURE() << "accepted; expected a refusal naming " << words;
  } catch (const PhysicsError& e) {
    EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
  }
}

TEST_F(RoomChecks, BodiesRefuseNumbersTheWorldCannotHoldAndKeepTheirState) {
  World& w = world_with(R"({"type": "test_ball", "x": 100, "y": 100}, {"type": "test_floor", "x": 100, "y": 300})");
  test_ball* ball = w.first<test_ball>();
  ASSERT_NE(ball, nullptr);
  Body& b = *ball->body();
  // A known velocity, read back after all the refusals: a setter that stored its value before
  // checking it would change it.
  b.set_velocity(30, -40);
  // 1e300 is finite as a double but far beyond a float, which ends near 3.4e38 and is what Box2D
  // computes in. A test for finiteness alone would let it through.
  for (double bad : {kNaN, kInf, -kInf, 1e300}) {
    SCOPED_TRACE(bad);
    // The one case that also expects the owner's type name in front of the quantity.
    expect_refused([&] { b.set_velocity(bad, 0); }, "test_ball: velocity x is");
    expect_refused([&] { b.set_vy(bad); }, "velocity y");
    expect_refused([&] { b.set_position(0, bad); }, "position y");
    expect_refused([&] { b.set_rotation(bad); }, "rotation");
    expect_refused([&] { b.set_angular_velocity(bad); }, "angular velocity");
    expect_refused([&] { b.apply_impulse(100, 100, bad, 0); }, "impulse x");
    // The point of application is checked as well as the impulse, and under its own name, so the
    // message tells which argument was wrong.
    expect_refused([&] { b.apply_impulse(bad, 100, 1, 0); }, "impulse point x");
    expect_refused([&] { b.apply_impulse_center(0, bad); }, "impulse y");
    expect_refused([&] { b.apply_local_impulse(0, 0, 0, bad); }, "impulse y");
    expect_refused([&] { b.apply_force(100, 100, bad, 0); }, "force x");
    expect_refused([&] { b.apply_force_center(bad, 0); }, "force x");
    expect_refused([&] { b.apply_local_force(bad, 0, 1, 0); }, "force point x");
    expect_refused([&] { b.apply_angular_impulse(bad); }, "angular impulse");
    expect_refused([&] { b.apply_torque(bad); }, "torque");
    expect_refused([&] { b.set_gravity_scale(bad); }, "gravity scale");
    expect_refused([&] { b.add_fixture(FixtureDef::circle(bad)); }, "circle radius");
    expect_refused([&] { b.add_fixture(FixtureDef::box(bad, 4)); }, "box half width");
    // Queries about such a place find nothing.
    EXPECT_FALSE(b.contains_point(bad, 100));
    EXPECT_FALSE(b.touches_circle(100, bad, 8));
    // With infinity this rectangle would enclose the ball at (100, 100), and the line below would
    // run through it; the answer is still no, because a place that cannot be held matches nothing.
    EXPECT_FALSE(b.touches_rect(-bad, 0, bad, 200));
    EXPECT_FALSE(b.touches_line(0, 100, bad, 100));
    std::vector<Instance*> found;
    w.physics().query_point(bad, bad, found);
    EXPECT_TRUE(found.empty());
  }
  // Two fixtures were refused for each of the four bad values; the count of 1 shows that none of
  // the eight was left half attached.
  EXPECT_EQ(b.fixture_count(), 1);
  // No step has run since the velocity was set, so gravity has not touched it and it must still be
  // 30 and -40.
  EXPECT_FLOAT_EQ(static_cast<float>(b.vx()), 30);
  EXPECT_FLOAT_EQ(static_cast<float>(b.vy()), -40);
  EXPECT_NEAR(b.x(), 100, 1e-3);

  // Making a body where the world cannot hold it makes nothing.
  const int before = w.count<test_ball>();
  expect_refused([&] { w.create<test_ball>(kNaN, 0); }, "body position x");
  expect_refused([&] { w.create<test_ball>(0, 1e300); }, "body position y");
  EXPECT_EQ(w.count<test_ball>(), before);

  // The world's own settings and steps.
  expect_refused([&] { w.physics().set_gravity(0, kNaN); }, "gravity y");
  expect_refused([&] { w.physics().set_update_rate(0); }, "update_rate");
  expect_refused([&] { w.physics().set_update_rate(kNaN); }, "update_rate");
  expect_refused([&] { w.physics().step(kInf); }, "step time");
  PhysicsSettings s;
  s.gravity_x = kInf;
  expect_refused([&] { PhysicsWorld bad_world(s); }, "gravity x");
  // Settings go back to their defaults first; otherwise the infinite gravity would still be there
  // and could be the fault reported instead of the scale.
  s = PhysicsSettings{};
  s.pixels_to_metres = 0;
  expect_refused([&] { PhysicsWorld bad_world(s); }, "pixels_to_metres");

  // The room plays on, whole.
  for (int i = 0; i < 120; ++i) w.step();
  EXPECT_TRUE(std::isfinite(ball->x) && std::isfinite(ball->y));
  // y grows downward and 300 is the floor's centre, so a ball held up by the floor stays below
  // that number. NaN would fail this comparison too.
  EXPECT_LT(ball->y, 300) << "it rests on the floor";
}

// The largest numbers the world holds still step without an assertion and stay finite.
TEST_F(RoomChecks, TheLargestHoldableNumbersStepWithoutFault) {
  World& w = world_with(R"({"type": "test_ball", "x": 100, "y": 100}, {"type": "test_ball", "x": 140, "y": 100})",
                        R"(, "physics": {"gravity": [1000, -1000]})");
  test_ball* ball = w.first<test_ball>();
  // The limit is in the physics layer's metres while set_velocity takes pixels, so it is divided
  // by the scale: at 0.1 metres to a pixel, `big` is ten times the constant.
  const double big = kMaxPhysicsMagnitude / w.physics().settings().pixels_to_metres;
  ball->body()->set_velocity(big, -big);
  ball->body()->apply_impulse_center(kMaxPhysicsMagnitude, kMaxPhysicsMagnitude);
  for (int i = 0; i < 30; ++i) w.step();
  // Both balls are checked, so a bad number passed on from the driven ball to its neighbour would
  // be noticed.
  w.each<test_ball>([](test_ball& b) {
    EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y)) << b.x << ", " << b.y;
  });
}

}  // namespace
