// The road of rm_2_2: the title's "load", the first hub, the "moar" gate, the second hub, the
// drag gate, the chooser's okay, rm_2_2 won, down the opened shaft to the exit gate, back in the
// second hub above drag.
#include <cmath>

#include <gtest/gtest.h>

#include "game/encounters/rm_2_2/drifting_core.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

// The shaft in the cavern's floor, and the depth below which the hero is in the gate's chamber.
constexpr double kShaftX = 3060, kShaftY = 3100, kChamberY = 3300;
// Rolling this slowly for this long with a key held means a fallen block is in the way: jump it.
constexpr double kStuckPxPerS = 40;
constexpr long kStuckSteps = 20, kJumpSteps = 24;

class Rm22Road : public RoadRecorder {
 protected:
  // Down the shaft that the fallen plugs opened, into the chamber below.
  bool down_the_shaft(long max) {
    hub_test::Autopilot pilot;
    long slow = 0, jump_left = 0;
    for (long i = 0; i < max; ++i) {
      const engine::Body& b = *hero().body();
      if (b.y() > kChamberY) {
        pilot.release_all(at());
        if (jump_left > 0) in().key_up(at(), 'W');
        return true;
      }
      pilot.step_toward(world(), in(), kShaftX, kShaftY, 20);
      slow = std::fabs(b.vx()) < kStuckPxPerS ? slow + 1 : 0;
      if (jump_left > 0 && --jump_left == 0) in().key_up(at(), 'W');
      if (jump_left == 0 && slow > kStuckSteps) {
        in().key_down(at(), 'W');
        jump_left = kJumpSteps;
        slow = 0;
      }
      frame();
    }
    return false;
  }
};

}  // namespace

TEST_F(Rm22Road, DISABLED_rm_2_2) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_second_hub_level("obj_hubgate22", 1, 300));
  const long fight = at();
  const FightPlan plan;
  ASSERT_TRUE(fight_until_won([&] { return members_of<game::obj_enem22legs>(); }, plan, 30000))
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  ASSERT_TRUE(down_the_shaft(3000)) << "the hero is at " << hero().x << ", " << hero().y;
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_2_2", save, "rm_hub2 iniwonrm22>=1",
              "From the first hub the bot rolls into \"moar\", then into drag. In rm_2_2 it waits where\n"
              "it lands and throws its whole swarm, fully charged, at the nearest leg within reach each\n"
              "time the balls are back; once won it rolls to the opened shaft, hopping the fallen\n"
              "covers, and drops to the exit gate.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
