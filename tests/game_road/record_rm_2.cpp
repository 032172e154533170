// The road of rm_2: the title's "load", the hub, the anger gate, the chooser's okay, rm_2 won,
// the exit gate, back in the hub above anger.
#include <gtest/gtest.h>

#include "game/encounters/rm_2/grav_j.h"
#include "game/globals.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_2) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate3", 1));
  const long fight = at();
  const FightPlan plan;
  ASSERT_TRUE(fight_until_won([&] { return members_of<game::object23>(); }, plan, 30000))
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_2", save, "rm_hub iniwonrm2>=1",
              "In rm_2 the bot stands where it lands and throws its whole swarm, fully charged, at\n"
              "the nearest member within reach each time the balls are back.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
