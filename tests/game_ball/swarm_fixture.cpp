/*
 * Drives the ball swarm for tests and builds small closed rooms to run it in. The free functions
 * look up the swarm, the hero and the control object in a world, and a throw is made by writing
 * the charge and the aim into the last two before the release event reaches the balls. Pointer
 * aiming works through FrameDriver, so any fixture that can run frames shares it. StandInRoomTest
 * writes a box room to a temporary data folder, boots on it and deletes the folder on teardown.
 */
#include "tests/game_ball/swarm_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/boot.h"

namespace ball_tests {

namespace fs = std::filesystem;

std::vector<game::obj_ball*> balls(engine::World& w) { return w.all<game::obj_ball>(); }

game::PLAYER& hero(engine::World& w) {
  game::PLAYER* p = w.first<game::PLAYER>();
  EXPECT_NE(p, nullptr);
  return *p;
}

game::control& ctl(engine::World& w) {
  game::control* c = w.first<game::control>();
  EXPECT_NE(c, nullptr);
  return *c;
}

double distance_to_hero(engine::World& w, const game::obj_ball& b) {
  const game::PLAYER& h = hero(w);
  return engine::point_distance(b.x, b.y, h.x, h.y);
}

// The three values must be written before the event, which acts on them at once; no frame runs in
// here, so callers can read the launch state untouched by physics.
void release_at_balls(engine::World& w, double shot_power) {
  hero(w).shot_power = shot_power;
  ctl(w).shooting = 1;
  ctl(w).whichdev = 0;
  w.perform_user_event_all<game::obj_ball>(game::obj_ball::kShotRelease);
}

// Converts with the view as it stands now, so a view that scrolls later makes the same display
// point mean another room point.
void FrameDriver::point_at(double rx, double ry) {
  const engine::ViewTransform v = world().view().transform();
  script().move(world().step_count(), 0, v.to_display_x(rx), v.to_display_y(ry));
  frames(1);
}

namespace {

// Walls are placed by their centre and a scale of 1 is 32 pixels: the floor is 75 * 32 = 2400 wide
// and 2 * 32 = 64 high, so its top is 1200 - 32 = 1168.
nlohmann::json box_room(const std::string& name) {
  auto wall = [](double x, double y, double xs, double ys) {
    return nlohmann::json{{"type", "obj_wall"}, {"x", x}, {"y", y}, {"xscale", xs}, {"yscale", ys}};
  };
  nlohmann::json instances = nlohmann::json::array();
  instances.push_back({{"type", "obj_vig"}, {"x", 0}, {"y", 0}});
  instances.push_back(wall(1200, 1200, 75, 2));  // floor, top at 1168
  instances.push_back(wall(32, 640, 2, 40));     // left, inner face at 64
  instances.push_back(wall(2368, 640, 2, 40));   // right, inner face at 2336
  instances.push_back(wall(1200, 32, 75, 2));    // ceiling, bottom at 64
  instances.push_back({{"type", "PLAYER"}, {"x", kBoxHeroX}, {"y", 1140}});
  instances.push_back({{"type", "control"}, {"x", kBoxHeroX}, {"y", 1140}});
  return {{"name", name},
          {"width", 2400},
          {"height", 1280},
          {"speed", 60},
          {"physics", {{"pixels_to_metres", 0.1}, {"gravity", {0, 10}}, {"update_rate", 90}}},
          {"view", {{"x", 400}, {"y", 380}, {"w", 1600}, {"h", 900}}},
          {"instances", instances}};
}

}  // namespace

void StandInRoomTest::enter_stand_in(const std::string& room, const std::function<void(game::Globals&)>& tweak) {
  std::string tmpl = (fs::temp_directory_path() / "yorva-ball-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  root_ = tmpl;
  const fs::path data = fs::path(root_) / "data";
  fs::create_directories(data / "rooms");
  // The generated art and sound come from the real tables.
  for (const char* table : {"sprites", "sounds"}) {
    const fs::path src = fs::path(YORVA_SOURCE_DATA_DIR) / table;
    if (fs::exists(src)) fs::copy(src, data / table, fs::copy_options::recursive);
    else fs::create_directories(data / table);
  }
  std::ofstream(data / "rooms" / (room + ".json")) << box_room(room).dump(2);

  testing_support::BootOptions options;
  options.data_dir = data.string();
  boot(options);
  game::prepare_direct_room(runner(), 1);
  // Runs after the general preparation, so its values win, and before the room starts, so objects
  // created there already see them.
  if (tweak) tweak(game::G());
  start_raw(room);
}

void StandInRoomTest::TearDown() {
  // The game is shut down before its data folder is removed.
  GameFixture::TearDown();
  if (!root_.empty()) {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of teardown.
    fs::remove_all(root_, ec);
  }
}

}  // namespace ball_tests
