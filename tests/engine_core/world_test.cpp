// The engine core headless: rooms, instances, events, alarms, physics contacts, determinism.
#include <filesystem>
#include <fstream>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/gfx/sprites.h"
#include "engine/testkit/testkit.h"

using namespace engine;
using engine::testkit::test_ball;
using engine::testkit::test_box;
using engine::testkit::test_floor;
using engine::testkit::test_probe;

namespace {

// Each test writes rooms into its own directory, makes a world with make_world and starts it by
// room name. The world lives in world_, so one test can play several worlds in turn.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yorva-core-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The engine's test room, from the source tree.
    std::filesystem::copy_file(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms/rm_engine_test.json",
                               dir_ / "rm_engine_test.json");
    // The probes' log is shared by the whole process, not owned by a world, so lines from an
    // earlier test would otherwise turn up in this one's comparisons.
    test_probe::log().clear();
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  // `name` is both the file's name and the name inside it, and is what start and goto_room are
  // given. `extra` must be empty or begin with a comma.
  void write_room(const std::string& name, const std::string& instances, const std::string& extra = "") {
    std::ofstream(dir_ / (name + ".json")) << R"({"name": ")" << name
                                            << R"(", "width": 640, "height": 480)" << extra
                                            << R"(, "instances": [)" << instances << "]}";
  }
  // Replaces the world of the call before, so references and instance pointers taken from that one
  // are dead afterwards. The default seed is fixed, which keeps runs repeatable.
  World& make_world(std::uint64_t seed = 1) {
    RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    Services s;
    s.sprites = &sprites_;
    world_ = std::make_unique<World>(s, rooms, seed);
    return *world_;
  }
  std::filesystem::path dir_;
  Sprites sprites_;
  std::unique_ptr<World> world_;
};

TEST_F(WorldTest, BoxDroppedOnFloorComesToRestAndReportsEveryContactStep) {
  World& w = make_world();
  w.start("rm_engine_test");
  test_box* box = w.first<test_box>();
  ASSERT_NE(box, nullptr);
  // The floor's centre is at 700 and its half height is 16, so its top is at 684; the box, with a
  // half height of 12, should come to rest near y = 672.
  const double floor_top = 700 - 16;
  long first_contact = -1, steps_at_rest = 0;
  for (int i = 0; i < 600; ++i) {
    w.step();
    // step_count has already moved on when step returns, so the step that just ran is one less.
    // The check of last_floor_step at the end counts the same way.
    if (first_contact < 0 && box->floor_steps > 0) first_contact = w.step_count() - 1;
    // Taken after 300 of the 600 steps. The other 300 must add exactly one each, so a contact that
    // went quiet once the box settled would leave the difference short.
    if (i == 299) steps_at_rest = box->floor_steps;
  }
  ASSERT_GE(first_contact, 0) << "the box never reached the floor";
  // Makes sure that the sample at step 300 was taken after the landing; without it the difference
  // would mix falling with resting.
  ASSERT_LT(first_contact, 300);
  // Resting on the floor: its bottom at the floor's top, no speed left.
  EXPECT_NEAR(box->y + 12, floor_top, 1.5);
  EXPECT_NEAR(box->body()->vy(), 0, 1.0);
  // Once at rest, the handler runs on every step of the lasting contact.
  EXPECT_EQ(box->floor_steps - steps_at_rest, 300);
  EXPECT_EQ(box->last_floor_step, w.step_count() - 1);
}

TEST_F(WorldTest, EventsRunInFrameOrderAndAlarmsRoundFractionsUp) {
  write_room("rm_a", R"({"type": "test_probe", "x": 0, "y": 0, "settings": {"tag": "p"}})");
  World& w = make_world();
  w.start("rm_a");
  auto* p = w.first<test_probe>();
  EXPECT_EQ(test_probe::log(), (std::vector<std::string>{"p:create", "p:game_start", "p:room_start"}));
  test_probe::log().clear();
  p->alarm[3] = 1;    // next step
  // After two steps half a count is left, so the alarm is not yet due; the third step uses it up.
  // Rounding down would fire it one step early.
  p->alarm[0] = 2.5;  // third step
  w.step();
  // Fixes the order inside a step: alarms, then keys and pointer, then step, then end step.
  EXPECT_EQ(test_probe::log(), (std::vector<std::string>{"p:alarm3", "p:key", "p:pointer", "p:step", "p:end_step"}));
  test_probe::log().clear();
  w.step();
  EXPECT_EQ(test_probe::log().front(), "p:key");
  test_probe::log().clear();
  w.step();
  EXPECT_EQ(test_probe::log().front(), "p:alarm0");
  // An alarm that has fired reads as off, so it does not go off again until it is set anew.
  EXPECT_EQ(p->alarm[0], kAlarmOff);
  test_probe::log().clear();
  // User events run inside the call: the log is complete without a step.
  w.perform_user_event(*p, 2);
  w.perform_user_event_all<test_probe>(15);
  EXPECT_EQ(test_probe::log(), (std::vector<std::string>{"p:user2", "p:user15"}));
}

TEST_F(WorldTest, DestroyedInstanceGetsNoLaterEventOfThatStep) {
  write_room("rm_a", R"({"type": "test_probe", "x": 0, "y": 0, "settings": {"tag": "a"}},
                       {"type": "test_probe", "x": 5, "y": 0, "settings": {"tag": "b"}})");
  World& w = make_world();
  w.start("rm_a");
  auto probes = w.all<test_probe>();
  // Makes the first probe destroy itself in its own step handler, in the middle of the pass over
  // both probes.
  probes[0]->destroy_in_step = true;
  test_probe::log().clear();
  w.step();
  // Each event goes to all the instances before the next event begins. After a:destroy the pass
  // goes on to b, and a gets no end step.
  EXPECT_EQ(test_probe::log(), (std::vector<std::string>{"a:key", "b:key", "a:pointer", "b:pointer", "a:step",
                                                         "a:destroy", "b:step", "b:end_step"}));
  // count leaves out destroyed instances even before they are freed; the size of the list below
  // shows that the memory side was settled too.
  EXPECT_EQ(w.count<test_probe>(), 1);
  EXPECT_EQ(w.instances().size(), 1u);  // freed at the end of the step
}

TEST_F(WorldTest, PersistentInstanceKeepsItsFieldsAndRestartRecreatesTheRest) {
  write_room("rm_a", R"({"type": "test_probe", "x": 0, "y": 0, "settings": {"tag": "keeper", "persistent": true}},
                       {"type": "test_probe", "x": 1, "y": 0, "settings": {"tag": "local"}})");
  write_room("rm_b", R"({"type": "test_probe", "x": 2, "y": 0, "settings": {"tag": "other"}})");
  World& w = make_world();
  w.start("rm_a");
  for (int i = 0; i < 3; ++i) w.step();
  test_probe* keeper = w.first<test_probe>();
  ASSERT_EQ(keeper->tag, "keeper");
  // The counter goes up once a step, so it shows whether the same object lived on: 3 here, 4 after
  // the step that changes the room.
  EXPECT_EQ(keeper->counter, 3);
  const int keeper_id = keeper->id();
  test_probe::log().clear();
  w.goto_room("rm_b");
  w.step();
  EXPECT_EQ(w.room_name(), "rm_b");
  auto here = w.all<test_probe>();
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0]->id(), keeper_id);
  EXPECT_EQ(here[0]->counter, 4);
  EXPECT_EQ(here[1]->tag, "other");
  // Room end reached both, room start reached the keeper and the newcomer.
  auto& log = test_probe::log();
  EXPECT_NE(std::find(log.begin(), log.end(), "keeper:room_end"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "local:room_end"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "keeper:room_start"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "other:room_start"), log.end());

  here[1]->counter = 99;
  // Copied out as a number because the restart frees this instance, and its pointer could not be
  // read afterwards.
  const int other_id = here[1]->id();
  w.restart_room();
  w.step();
  here = w.all<test_probe>();
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0]->id(), keeper_id);
  EXPECT_NE(here[1]->id(), other_id);
  // The 99 is gone, so this is a new object. It reads 0 and not 1, which shows that the room is
  // rebuilt after that step's own step events.
  EXPECT_EQ(here[1]->counter, 0);
}

TEST_F(WorldTest, MissingRoomFileStaysInTheRoom) {
  write_room("rm_a", "");
  World& w = make_world();
  w.start("rm_a");
  // The refusal comes back as a return value, not as an exception, and the step that follows shows
  // that no change of room was left pending.
  EXPECT_FALSE(w.goto_room("rm_not_built"));
  w.step();
  EXPECT_EQ(w.room_name(), "rm_a");
}

TEST_F(WorldTest, BrokenRoomFilesAreRefusedNamingFileAndFault) {
  // The first four bodies are well-formed JSON with one fault each in their content; the last one
  // breaks off in the middle and has to be caught by the parser.
  struct Case {
    const char* body;
    const char* fault;
  } cases[] = {
      {R"({"name": "rm_bad", "instances": [{"type": "obj_nothing", "x": 0, "y": 0}]})", "obj_nothing"},
      {R"({"name": "rm_bad", "instances": [{"type": "test_probe", "x": 0}]})", "missing \"x\" or \"y\""},
      {R"({"name": "rm_bad", "width": "wide"})", "\"width\" must be a number"},
      {R"({"name": "rm_bad", "instances": [{"type": "test_probe", "x": 0, "y": 0, "colour": 3}]})", "unknown field"},
      {R"({"name": "rm_bad", )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ / "rm_bad.json") << c.body;
    try {
      load_room_file((dir_ / "rm_bad.json").string());
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const RoomError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("rm_bad.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.fault), std::string::npos) << msg;
    }
  }
  // A setting the type does not take is refused when the room is entered.
  write_room("rm_setting", R"({"type": "test_probe", "x": 0, "y": 0, "settings": {"speedy": 3}})");
  World& w = make_world();
  try {
    w.start("rm_setting");
    ADD_FAILURE() << "unknown setting accepted";
  } catch (const RoomError& e) {
    EXPECT_NE(std::string(e.what()).find("speedy"), std::string::npos);
  }
}

TEST_F(WorldTest, QueriesByTypeFindNearestAndShapes) {
  write_room("rm_q", R"({"type": "test_ball", "x": 100, "y": 100}, {"type": "test_ball", "x": 200, "y": 100},
                       {"type": "test_ball", "x": 400, "y": 100}, {"type": "test_floor", "x": 300, "y": 300})",
             R"(, "physics": {"gravity": [0, 0]})");
  World& w = make_world();
  w.start("rm_q");
  EXPECT_EQ(w.count<test_ball>(), 3);
  // From x = 190 the balls are 10, 90 and 210 pixels away, so the nearest is at 200 and the second
  // nearest at 100. A fourth does not exist, and that gives null.
  EXPECT_EQ(w.nearest<test_ball>(190, 100)->x, 200);
  EXPECT_EQ(w.nth_nearest<test_ball>(190, 100, 2)->x, 100);
  EXPECT_EQ(w.nth_nearest<test_ball>(190, 100, 4), nullptr);
  EXPECT_NE(w.at_point<test_floor>(310, 310, true), nullptr);
  // This point lies 40 pixels below the floor's centre, whose half height is 16.
  EXPECT_EQ(w.at_point<test_floor>(340, 340, true), nullptr);
  // The centres are 10 pixels apart here and 12 in the next query. With a query radius of 7, a hit
  // and then a miss put the ball's own radius at 3 or more and below 5.
  EXPECT_NE(w.touching_circle<test_ball>(100, 110, 7, true), nullptr);
  EXPECT_EQ(w.touching_circle<test_ball>(100, 112, 7, true), nullptr);
  EXPECT_NE(w.touching_line<test_floor>(250, 300, 350, 300, true), nullptr);
  EXPECT_NE(w.touching_rect<test_ball>(395, 95, 405, 105, true), nullptr);
  EXPECT_EQ(w.touching_rect<test_ball>(500, 95, 505, 105, true), nullptr);
  // each<> is safe while it destroys and creates.
  w.each<test_ball>([&](test_ball& b) {
    b.destroy();
    w.create<test_ball>(b.x, 50);
  });
  EXPECT_EQ(w.count<test_ball>(), 3);
  w.step();
  EXPECT_EQ(w.count<test_ball>(), 3);
}

TEST_F(WorldTest, SlowMotionSlowsTheWorldButNotTheSteps) {
  write_room("rm_fall", R"({"type": "test_ball", "x": 100, "y": 100})");
  double fallen[2];
  for (int slow = 0; slow < 2; ++slow) {
    World& w = make_world();
    w.start("rm_fall");
    // Set on the running world, so both runs use the same room file and the same number of steps;
    // only the time that a step covers differs.
    if (slow) w.room_speed = 960;
    for (int i = 0; i < 30; ++i) w.step();
    fallen[slow] = w.first<test_ball>()->y - 100;
  }
  // Free fall over a sixteenth of the time covers a 256th of the distance.
  EXPECT_NEAR(fallen[1] * 256, fallen[0], fallen[0] * 0.15);
}

TEST_F(WorldTest, FlyingBodyStaysBoundedPerStep) {
  write_room("rm_fly", R"({"type": "test_ball", "x": 50, "y": 240})", R"(, "width": 100000, "physics": {"gravity": [0, 0]})");
  World& w = make_world();
  w.start("rm_fly");
  test_ball* b = w.first<test_ball>();
  b->body()->set_velocity(100, 0);
  double last = b->x;
  for (int i = 0; i < 50; ++i) {
    // Multiplies whatever speed survived the last step by 800. Without a limit on movement the
    // ball would soon leave every finite range, so the bound below is put to the test on every
    // step.
    b->body()->set_velocity(b->body()->vx() * 800, b->body()->vy() * 800);
    w.step();
    const double moved = b->x - last;
    last = b->x;
    EXPECT_TRUE(std::isfinite(b->x));
    // Two world steps of at most 2 m (20 px at 0.1 m/px) each.
    EXPECT_LE(moved, 40.5);
  }
  // Fifty steps of at most 40 pixels allow 2000. Requiring more than 1500 shows that the ball is
  // held at the limit and not stopped by it.
  EXPECT_GT(last - 50, 1500);
}

// A sensor's contact has no manifold: it stands at the midpoint of the two bodies and points from
// the lower id toward the higher, whichever of the two Box2D lists first.
TEST_F(WorldTest, SensorContactPointsFromTheFirstBodyToTheOther) {
  // Run once with each ball as the sensor. The expected values are the same both times, which is
  // the point: the sensor flag must not turn the direction round.
  for (const bool first_is_sensor : {true, false}) {
    write_room("rm_sense", R"({"type": "test_ball", "x": 100, "y": 100}, {"type": "test_ball", "x": 103, "y": 104})",
               R"(, "physics": {"gravity": [0, 0]})");
    World& w = make_world();
    w.start("rm_sense");
    std::vector<test_ball*> balls;
    w.each<test_ball>([&](test_ball& b) { balls.push_back(&b); });
    ASSERT_EQ(balls.size(), 2u);
    balls[first_is_sensor ? 0 : 1]->body()->set_sensor(true);
    w.step();
    // Must hold before the contact is taken by index; on an empty list the next line would read
    // past the end.
    ASSERT_EQ(w.physics().contacts().size(), 1u) << first_is_sensor;
    const Contact& c = w.physics().contacts()[0];
    EXPECT_EQ(c.a, balls[0]) << "the first made has the lower id";
    // The centres (100, 100) and (103, 104) have their midpoint at (101.5, 102). They are 3 and 4
    // apart, so 5 in a straight line, and the unit normal is (3/5, 4/5) = (0.6, 0.8).
    EXPECT_NEAR(c.point.x, 101.5, 0.01);
    EXPECT_NEAR(c.point.y, 102, 0.01);
    EXPECT_NEAR(c.normal.x, 0.6, 1e-6) << first_is_sensor;
    EXPECT_NEAR(c.normal.y, 0.8, 1e-6) << first_is_sensor;
  }
}

TEST_F(WorldTest, SameSeedGivesTheSameRun) {
  // Returns the final state as text because each run destroys the world of the one before. All the
  // random numbers come from the world's own generator, so the seed is the only thing that
  // differs.
  auto run = [&](std::uint64_t seed) {
    World& w = make_world(seed);
    w.start("rm_engine_test");
    for (int i = 0; i < 240; ++i) {
      w.each<test_ball>([&](test_ball& b) {
        b.body()->apply_impulse_center(w.rng().random_range(-2, 2), -w.rng().random(1));
      });
      // Adds a ball at steps 0, 40, 80, 120, 160 and 200, so creation during play is part of what
      // has to repeat.
      if (i % 40 == 0) w.create<test_ball>(300 + w.rng().irandom(600), 100);
      w.step();
    }
    std::string state;
    // to_string writes six decimals, so the runs are compared to a millionth of a pixel, and in
    // the order of the instance list.
    for (auto& in : w.instances()) state += std::to_string(in->x) + "," + std::to_string(in->y) + ";";
    return state;
  };
  const std::string a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  // Guards against a generator that ignores its seed, which would pass the equality above.
  EXPECT_NE(a, c);
}

}  // namespace

namespace {

// Makes another probe from its room start; that one must get its own room start too.
class spawner_probe : public test_probe {
 public:
  // The base handler still runs, so the spawner logs its own room start. The tag is given after
  // create returns, so "child:room_start" can only be logged if the child's event comes later than
  // its creation.
  void on_room_start() override {
    test_probe::on_room_start();
    if (tag == "spawner") {
      auto* child = world().create<test_probe>(0, 0);
      child->tag = "child";
    }
  }
};
// Registered with test_probe as its parent, which is why look-ups for test_probe also count it.
ENGINE_OBJECT(spawner_probe, test_probe);

TEST_F(WorldTest, InstanceMadeInARoomStartGetsItsOwnRoomStart) {
  write_room("rm_a", R"({"type": "spawner_probe", "x": 0, "y": 0, "settings": {"tag": "spawner"}})");
  World& w = make_world();
  w.start("rm_a");
  auto& log = test_probe::log();
  EXPECT_NE(std::find(log.begin(), log.end(), "child:room_start"), log.end());
  // A parent's type finds its children.
  EXPECT_EQ(w.count<test_probe>(), 2);
  EXPECT_EQ(w.count<spawner_probe>(), 1);
}

TEST_F(WorldTest, PotentialStepSteersAroundAnObstacleToTheGoal) {
  // The floor's half height of 16 times 3 makes a wall from y = 192 to 288, right across the
  // straight path at y = 240.
  write_room("rm_p", R"({"type": "test_ball", "x": 100, "y": 240}, {"type": "test_floor", "x": 300, "y": 240, "yscale": 3})",
             R"(, "physics": {"gravity": [0, 0]})");
  World& w = make_world();
  w.start("rm_p");
  test_ball* b = w.first<test_ball>();
  const TypeId wall = Registry::get().id_of<test_floor>();
  bool reached = false;
  // The straight way is 400 pixels, or 100 steps of 4. The limit of 400 steps leaves room for the
  // detour and still ends the test if the ball gets stuck.
  for (int i = 0; i < 400 && !reached; ++i) {
    reached = w.potential_step(*b, 500, 240, 4, wall);
    // Checked after each move and not just at the end, so a ball that cut through the wall and
    // still reached the goal would fail.
    EXPECT_EQ(w.touching_circle<test_floor>(b->x, b->y, 3.9, true), nullptr) << "walked into the wall at step " << i;
    w.step();
  }
  EXPECT_TRUE(reached);
  EXPECT_NEAR(b->x, 500, 0.01);
}

TEST_F(WorldTest, RevoluteJointHoldsBodiesAndGoesWithEither) {
  write_room("rm_j", R"({"type": "test_floor", "x": 300, "y": 100, "xscale": 0.25, "yscale": 0.25},
                       {"type": "test_ball", "x": 340, "y": 100})");
  World& w = make_world();
  w.start("rm_j");
  test_floor* pin = w.first<test_floor>();
  test_ball* ball = w.first<test_ball>();
  JointDef jd;
  // The anchor is the pin's centre, and the ball starts at x = 340, so the arm it has to keep is
  // 40 pixels long.
  jd.anchor_x = 300;
  jd.anchor_y = 100;
  w.physics().create_revolute_joint(*pin->body(), *ball->body(), jd);
  for (int i = 0; i < 120; ++i) w.step();
  // It swings on its 40-pixel arm instead of falling away.
  EXPECT_NEAR(point_distance(300, 100, ball->x, ball->y), 40, 1.0);
  EXPECT_EQ(w.physics().raw()->GetJointCount(), 1);
  // Only one of the two bodies is removed. The joint has to go with it in the next step, since it
  // would otherwise refer to a body that is gone.
  pin->destroy();
  w.step();
  EXPECT_EQ(w.physics().raw()->GetJointCount(), 0);
  for (int i = 0; i < 90; ++i) w.step();
  // More than 60 pixels away is out of reach on a 40-pixel arm, so the ball itself was released
  // and not just the count of joints lowered.
  EXPECT_GT(point_distance(300, 100, ball->x, ball->y), 60);  // free now, it falls away
}

}  // namespace
