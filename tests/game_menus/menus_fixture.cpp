/*
 * Builds a throwaway data directory whose rooms are generated instead of the game's own, and gives
 * the menu tests helpers for entering a room and timing releases. The first call to options()
 * creates the directory through a function-local static and later calls hand out the same path, so
 * tests in one process share it. Releases are queued ahead by step number and take effect once the
 * test has stepped the game that far.
 */
#include "tests/game_menus/menus_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "game/core/control.h"

namespace menus_test {

ENGINE_OBJECT(test_arena_run, engine::Instance);

namespace {

namespace fs = std::filesystem;

nlohmann::json stand_in_room(const std::string& name, bool play_room) {
  nlohmann::json room = {
      {"name", name},
      {"width", 1600},
      {"height", 900},
      {"speed", 60},
      {"physics", {{"pixels_to_metres", 0.1}, {"gravity", {0, 10}}, {"update_rate", 90}}},
      {"background", {24, 28, 40}},
      {"view", {{"x", 0}, {"y", 0}, {"w", 1600}, {"h", 900}}},
      {"instances", nlohmann::json::array()},
  };
  if (play_room) {
    room["instances"] = {
        {{"type", "obj_wall"}, {"x", 800}, {"y", 880}, {"xscale", 50}, {"yscale", 1.25}},
        {{"type", "PLAYER"}, {"x", 200}, {"y", 830}},
        {{"type", "control"}, {"x", 200}, {"y", 830}},
    };
  }
  return room;
}

// The game's data with the stand-in rooms in place of its own; made once per test run.
class StandInData {
 public:
  StandInData() {
    std::string tmpl = (fs::temp_directory_path() / "yorva-menus-data-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl itself, so the path is copied only afterwards; on
    // failure dir_ stays empty and the destructor removes nothing.
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir_ = tmpl;
    const fs::path real = engine::Platform::find_data_dir("");
    // The rooms entry is left out so that a real directory of that name can be made here and
    // written to without reaching the game's data.
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "rooms") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    fs::create_directory(dir_ / "rooms");
    for (const char* name : {"rm_hub", "rm_hub2", "rm_intro", "rm_1", "rm_2_1", "rm_arena"})
      std::ofstream(dir_ / "rooms" / (std::string(name) + ".json")) << stand_in_room(name, true).dump(2);
    std::ofstream(dir_ / "rooms" / "rm_start.json") << stand_in_room("rm_start", false).dump(2);
  }
  ~StandInData() {
    std::error_code ec;
    // remove_all deletes the links without following them, so their targets stay; the error_code
    // form reports a failure without throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

const StandInData& stand_in_data() {
  static const StandInData data;
  return data;
}

}  // namespace

testing_support::BootOptions MenusFixture::options(engine::PlatformKind platform, bool draw) {
  testing_support::BootOptions o;
  o.platform = platform;
  o.draw = draw;
  o.data_dir = stand_in_data().dir();
  return o;
}

void MenusFixture::play(const std::string& room, const testing_support::BootOptions& o, int difficulty) {
  enter(room, difficulty, o);
}

void MenusFixture::release_at(long step, double x, double y, double px, double py) {
  // With step = now() + 1 the press lands in the next step to run and the release in the one
  // after.
  input().press(step - 1, 0, px, py);
  input().release(step, 0, x, y);
}

void MenusFixture::release_at_fraction(long step, double fx, double fy) {
  release_at(step, fx * display_w(), fy * display_h());
}

int MenusFixture::control_id() {
  const game::control* c = world().first<game::control>();
  return c ? c->id() : -1;
}

}  // namespace menus_test
