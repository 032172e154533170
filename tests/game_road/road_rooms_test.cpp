// The roads whose end a run could reach without playing the room: the skate park saves nothing
// when it is won, so ending in the second hub alone does not show that the ride happened. Each
// such road is played here in-process, from the program's start with its header's save, frame by
// frame as the binary plays it, watching the rooms it passes: it must reach the room, leave it by
// the exit gate the win places, and come back to the hub.
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/hub/displays.h"
#include "game/hub/exit_gate.h"
#include "tests/support/game_fixture.h"
#include "tests/support/road_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoads = fs::path(YORVA_SOURCE_DATA_DIR) / "input" / "roads";

struct RoomRoadCase {
  const char* room;  // the road's file and the room it plays
  const char* hub;   // where the exit gate leads
};

void PrintTo(const RoomRoadCase& c, std::ostream* os) { *os << c.room; }

class RoomRoad : public testing_support::GameFixture, public ::testing::WithParamInterface<RoomRoadCase> {};

TEST_P(RoomRoad, ReachesTheRoomAndLeavesItByItsExitGate) {
  const RoomRoadCase& c = GetParam();
  const fs::path script = kRoads / (std::string(c.room) + ".txt");
  std::ifstream in(script);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const std::string save = testing_support::road_header(text, "save");
  const long frames = std::stol(testing_support::road_header(text, "frames"));
  ASSERT_GT(frames, 0) << script;

  testing_support::BootOptions o;
  o.save_ini = testing_support::road_save_text(save);
  boot(o);
  runner().set_input_source(engine::ScriptedInput::load_file(script.string()));
  start_raw(game::first_room());

  bool reached = false, left_by_gate = false, back = false;
  std::vector<std::string> rooms{world().room_name()};
  for (long f = 0; f < frames && !back; ++f) {
    const bool in_room = world().room_name() == c.room;
    // The exit gate's entry: the gate stands and its entry flash with it.
    const bool gate_taken = in_room && world().exists<game::obj_hubgate0>() && world().exists<game::obj_gateshine>();
    step();
    if (world().room_name() != rooms.back()) rooms.push_back(world().room_name());
    reached = reached || in_room;
    left_by_gate = left_by_gate || gate_taken;
    back = left_by_gate && world().room_name() == c.hub;
  }
  std::string passed;
  for (const std::string& r : rooms) passed += " " + r;
  EXPECT_TRUE(reached) << "the road never entered " << c.room << "; rooms:" << passed;
  EXPECT_TRUE(left_by_gate) << "the road never took " << c.room << "'s exit gate; rooms:" << passed;
  EXPECT_TRUE(back) << "the road did not come back to " << c.hub << " after the gate; rooms:" << passed;
}

const RoomRoadCase kWinsThatSaveNothing[] = {{"rm_skateboard", "rm_hub2"}};

INSTANTIATE_TEST_SUITE_P(WinsThatSaveNothing, RoomRoad, ::testing::ValuesIn(kWinsThatSaveNothing),
                         [](const ::testing::TestParamInfo<RoomRoadCase>& i) { return std::string(i.param.room); });

// Every other road's end can only be met by playing: each key its "# expect:" line checks is one
// the header's save does not already meet (a missing key reads as 0). A road that checks no key
// at all is played above.
TEST(RoadHeaders, NoRoadsEndIsMetByItsSaveAlone) {
  for (const auto& e : fs::directory_iterator(kRoads)) {
    if (e.path().extension() != ".txt") continue;
    const std::string room = e.path().stem().string();
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::map<std::string, double> save;
    {
      std::istringstream words(testing_support::road_header(text, "save"));
      std::smatch m;
      for (std::string kv; words >> kv;)
        if (std::regex_match(kv, m, std::regex("([A-Za-z0-9_]+)=(.*)"))) save[m[1]] = std::strtod(m[2].str().c_str(), nullptr);
    }
    std::istringstream checks(testing_support::road_header(text, "expect"));
    std::string end_room;
    checks >> end_room;
    int keys = 0;
    std::smatch m;
    for (std::string clause; checks >> clause;) {
      ASSERT_TRUE(std::regex_match(clause, m, std::regex("([A-Za-z0-9_]+)(>=|>|=)(.*)"))) << room << ": " << clause;
      ++keys;
      const double had = save.count(m[1]) ? save[m[1]] : 0, want = std::strtod(m[3].str().c_str(), nullptr);
      const bool met = m[2] == ">=" ? had >= want : m[2] == ">" ? had > want : had == want;
      EXPECT_FALSE(met) << room << ": the save already holds " << clause;
    }
    if (keys == 0) {
      bool played = false;
      for (const RoomRoadCase& c : kWinsThatSaveNothing) played = played || room == c.room;
      EXPECT_TRUE(played) << room << "'s road checks no key: its room must be watched in RoomRoad";
    }
  }
}

}  // namespace
