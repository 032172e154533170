// The Windows store app plays the rooms as the desktop does: where a room's pace differs between
// desktop and phones, the store takes the desktop's, so its enemies move, spawn, dash and rain
// just as they do there (taking neither left them standing idle).
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::PlatformKind;

struct StoreCase {
  const char* room;
  int difficulty;
  const char* lives;  // the type whose moves, spawns or drops show the behaviour alive
  long roll_east = 0;  // steps the hero holds D from the start (the ghost wakes as he passes)
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.room << (c.difficulty == 2 ? "_very" : ""); }

class StoreBuild : public testing_support::GameFixture, public ::testing::WithParamInterface<StoreCase> {
 protected:
  using Seen = std::vector<std::tuple<std::string, long, long>>;
  // Every instance of the room after `steps` untouched steps, as (type, x, y) to the pixel; and
  // how many of `lives` there are and how far they went from where they were first seen.
  Seen run(PlatformKind platform, long steps, int& count, double& moved) {
    testing_support::BootOptions o;
    o.platform = platform;
    enter(GetParam().room, GetParam().difficulty, o);
    std::vector<std::pair<int, std::pair<double, double>>> start;
    world().each_instance([&](engine::Instance& in) {
      if (in.type_name() == GetParam().lives) start.push_back({in.id(), {in.x, in.y}});
    });
    if (GetParam().roll_east > 0) hold_key('D', GetParam().roll_east);
    step(steps);
    Seen seen;
    count = 0;
    moved = 0;
    world().each_instance([&](engine::Instance& in) {
      seen.emplace_back(in.type_name(), std::lround(in.x), std::lround(in.y));
      if (in.type_name() != GetParam().lives) return;
      ++count;
      for (const auto& [id, at] : start)
        if (id == in.id()) moved = std::max(moved, std::hypot(in.x - at.first, in.y - at.second));
    });
    TearDown();
    return seen;
  }
};

TEST_P(StoreBuild, PlaysTheRoomAsTheDesktopDoes) {
  constexpr long kSteps = 600;
  int desk_count = 0, store_count = 0;
  double desk_moved = 0, store_moved = 0;
  const Seen desk = run(PlatformKind::WindowsDesktop, kSteps, desk_count, desk_moved);
  const Seen store = run(PlatformKind::WindowsStore, kSteps, store_count, store_moved);
  EXPECT_GT(store_count + store_moved, 0) << GetParam().lives << " is alive";
  EXPECT_EQ(store_count, desk_count) << GetParam().lives;
  EXPECT_DOUBLE_EQ(store_moved, desk_moved) << GetParam().lives;
  EXPECT_EQ(store, desk) << "the whole room stands as on the desktop";
}

INSTANTIATE_TEST_SUITE_P(Rooms, StoreBuild,
                         ::testing::Values(StoreCase{"rm_1", 1, "object26"},       // members added
                                           StoreCase{"rm_2", 1, "obj_grav_j"},     // the controller drifts
                                           StoreCase{"rm_3", 1, "obj_enemyou"},     // rivals run
                                           StoreCase{"rm_4", 1, "obj_4enem"},     // dashers dash
                                           StoreCase{"rm_5", 1, "obj_5enem_2"}, // the second heart fires
                                           StoreCase{"rm_7", 2, "obj_rm7enem", 240},  // the ghost glides on very
                                           StoreCase{"rm_2_3", 1, "obj_2_3_rain"}  // rain falls
                                           ));

}  // namespace
