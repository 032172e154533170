// The road of rm_ballpit: the title's "load", the hub's west corner, the one-way ledges up to the
// hidden "lol" gate, the pit, balls shoved over its east wall through the hoop, and Escape back
// to the hub.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/globals.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// The pit's floor and its east wall (data/rooms/rm_ballpit.json): the bot wades to the wall and
// hops there, so the balls it drives before it climb the pile and spill over.
constexpr double kPitFloorY = 1384, kPitEastX = 1820, kPitWestLipX = 1344, kPitLipTopY = 1240;
constexpr long kHopEverySteps = 45, kHopSteps = 20;
}  // namespace

TEST_F(RoadRecorder, DISABLED_rm_ballpit) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  frames(90);
  // The ledges over the west shelf, from the shelf up: the hero's centre rests 16 above each.
  const engine::TypeId lol_type = game::type_named("obj_hubgate_lol");
  auto lol = [&] { return static_cast<game::gate_zone*>(world().first(lol_type)); };
  ASSERT_NE(lol(), nullptr);
  std::vector<std::pair<double, double>> ledges;
  world().each<game::obj_pelmoplatform1>([&](game::obj_pelmoplatform1& p) {
    if (p.x < 800) ledges.push_back({p.x, p.top() - 16});
  });
  std::sort(ledges.begin(), ledges.end(), [](auto& a, auto& b) { return a.second > b.second; });
  hub_test::Autopilot pilot;
  for (const auto& [lx, ly] : ledges) {
    if (ly < lol()->y - 1) break;  // the perch above the hidden gate is not on the way
    if (hero().y < ly - 32) continue;  // already above this one
    ASSERT_TRUE(frames_until([&] { return pilot.step_toward(world(), in(), lx, ly); }, 1500))
        << "could not climb to the ledge at " << lx << ", " << ly << "; the hero is at " << hero().x << ", "
        << hero().y;
  }
  pilot.release_all(at());
  const long climbed = at();
  ASSERT_TRUE(roll_in_and_enter(lol, 1500)) << "the hero is at " << hero().x << ", " << hero().y;
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_ballpit"; }, 400));
  const long pit = at();

  // Into the pit and against its east wall, hopping, until a ball has gone through the hoop.
  const double before = game::G().ballpitscore;
  long hop = 0;
  bool up = false;
  ASSERT_TRUE(frames_until(
      [&] {
        // Over the low west lip first (the pilot jumps for a point above him), then east.
        if (hero().x < kPitWestLipX + 40)
          pilot.step_toward(world(), in(), kPitWestLipX + 80, kPitLipTopY - 80, 10);
        else
          pilot.step_toward(world(), in(), kPitEastX, kPitFloorY, 10);
        if (hero().x > kPitEastX - 240) {
          if (!up && ++hop >= kHopEverySteps) {
            in().key_down(at(), 'W');
            up = true;
            hop = 0;
          } else if (up && ++hop >= kHopSteps) {
            in().key_up(at(), 'W');
            up = false;
            hop = 0;
          }
        }
        return game::G().ballpitscore > before;
      },
      6000))
      << "no ball through the hoop; the hero is at " << hero().x << ", " << hero().y;
  pilot.release_all(at());
  if (up) in().key_up(at(), 'W');
  const long scored = at();
  frames(60);
  tap_key(engine::key::escape);
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 600));
  finish_road("rm_ballpit", save, "rm_hub iniballpitscore>0",
              "The hidden \"lol\" gate stands on the top ledge of the hub's west corner: the bot climbs\n"
              "the one-way ledges from the shelf up and jumps in. In the pit it wades east to the\n"
              "pit's east wall and hops there, so the balls it drives climb the pile and spill over\n"
              "the wall into the hoop; once one has scored it leaves with Escape.",
              {{"title", title}, {"climbed", climbed}, {"pit", pit}, {"scored", scored}});
}

}  // namespace road_record
