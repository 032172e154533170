// The road of rm_6: the title's "load", the hub, the brood gate, the chooser's okay, rm_6 won, the
// exit gate on the east shore, back in the hub above brood.
#include <vector>

#include <gtest/gtest.h>

#include "game/encounters/rm_6/liquid.h"
#include "game/encounters/rm_6/sinking_core.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// The west shore's edge over the liquid: the bot throws down into it from there.
constexpr double kEdgeX = 1150, kShoreY = 2320;
// The east steps out of the pool.
constexpr int kSteps = 8;
constexpr double kLowestStepTop = 2816;
}  // namespace

TEST_F(RoadRecorder, DISABLED_rm_6) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate7", 1));
  const long fight = at();
  hub_test::Autopilot pilot;
  ASSERT_TRUE(frames_until([&] { return pilot.step_toward(world(), in(), kEdgeX, kShoreY, 16); }, 600));
  pilot.release_all(at());
  FightPlan plan;
  plan.throw_range_px = 900;
  ASSERT_TRUE(fight_until_won([&] { return members_of<game::obj_rm6legs>(); }, plan, 30000))
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  // Into the drained pool, over the mound, then up its east steps (one-way, 64 apart, zig-zag,
  // the highest against the shore) and onto the shore.
  std::vector<engine::Vec2> way{{2300, 2800}, {2600, 2860}};
  for (int i = 0; i < kSteps; ++i) way.push_back({i % 2 == 0 ? 3220.0 : 3320.0, kLowestStepTop - 64.0 * i - 18});
  // Aimed above the shore, so the pilot jumps the ledge.
  way.push_back({3480, kShoreY - 30});
  for (const engine::Vec2& p : way)
    ASSERT_TRUE(frames_until([&] { return pilot.step_toward(world(), in(), p.x, p.y, 40); }, 900))
        << "stuck on the way to " << p.x << ", " << p.y << " at " << hero().x << ", " << hero().y;
  pilot.release_all(at());
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_6", save, "rm_hub iniwonrm6>=1",
              "In rm_6 the bot rolls to the west shore's edge, lets the core bring its brood under\n"
              "it in the liquid and throws its whole swarm, fully charged, down at the nearest leg\n"
              "each time the balls are back; after the win it crosses the drained pool to the gate.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
