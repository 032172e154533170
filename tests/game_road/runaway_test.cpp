// Every road of data/input/roads/ replayed in-process, watching every instance at every step:
// nothing a player meets on his way may fly off toward the limits of a double, grow without end
// or multiply without a cap. Such a thing costs nothing in logic but blows up the drawing of
// every frame it is seen in (a line to 1e11 px, a sprite at scale 1e6), so it is caught here at
// the step it passes the bound, named by type.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/boot.h"
#include "tests/support/game_fixture.h"
#include "tests/support/road_files.h"

namespace {

using testing_support::road_header;
using testing_support::road_names;
using testing_support::road_save_text;

namespace fs = std::filesystem;

const fs::path kRoads = fs::path(YORVA_SOURCE_DATA_DIR) / "input" / "roads";

// The rooms lie within 120000 px of the origin and the intro sends a block 17000 px up: a thing
// 1e6 px out has run away. A wall stretched along a room's floor reaches scale 600, and rm_2_3's
// rainbows stop stretching past 10000 (and draw at most 8000 px long).
constexpr double kFarPx = 1e6, kHugeScale = 1e5;
constexpr size_t kCrowd = 20000;

class RoadWatch : public testing_support::GameFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoadWatch, NothingOnTheRoadFliesOffGrowsWithoutEndOrMultipliesWithoutACap) {
  const fs::path script = kRoads / (GetParam() + ".txt");
  std::ifstream in(script, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const long frames = std::atol(road_header(text, "frames").c_str());
  ASSERT_GT(frames, 0) << script;

  testing_support::BootOptions o;
  o.save_ini = road_save_text(road_header(text, "save"));
  o.input_file = script.string();
  boot(o);
  // As on this machine's binary: no store service is usable.
  store().initialised = store().stats_ready = store().signed_in = false;
  start_raw(game::first_room());

  // The farthest and largest each type came, for the message.
  std::map<std::string, double> far, scale;
  size_t crowd = 0;
  long ran = 0;
  bool fault = false;
  for (; ran < frames && !fault && runner().frame(); ++ran) {
    const auto& all = world().instances();
    crowd = std::max(crowd, all.size());
    if (all.size() > kCrowd) fault = true;
    for (const auto& p : all) {
      const engine::Instance& i = *p;
      if (i.destroyed()) continue;
      const double d = std::max(std::fabs(i.x), std::fabs(i.y));
      const double s = std::max(std::fabs(i.image_xscale), std::fabs(i.image_yscale));
      double& f = far[i.type_name()];
      double& g = scale[i.type_name()];
      f = std::isfinite(d) ? std::max(f, d) : INFINITY;
      g = std::isfinite(s) ? std::max(g, s) : INFINITY;
      if (!(d < kFarPx) || !(s < kHugeScale)) {
        ADD_FAILURE() << i.type_name() << " " << i.id() << " at step " << ran << " in " << world().room_name()
                      << ": at (" << i.x << ", " << i.y << "), scale " << i.image_xscale << " x " << i.image_yscale;
        fault = true;
      }
    }
  }
  EXPECT_LE(crowd, kCrowd) << "instances alive at once";
  std::string top;
  for (const auto& [type, d] : far)
    if (d > kFarPx / 10) top += " " + type + "(" + std::to_string(d) + " px)";
  for (const auto& [type, s] : scale)
    if (s > kHugeScale / 10) top += " " + type + "(scale " + std::to_string(s) + ")";
  RecordProperty("steps", std::to_string(ran));
  RecordProperty("most_alive", std::to_string(crowd));
  EXPECT_FALSE(fault) << "nearing the bounds:" << top;
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, RoadWatch, ::testing::ValuesIn(road_names(kRoads)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
