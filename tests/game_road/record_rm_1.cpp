// The road of rm_1: the title's "load", the hub (the hero arrives at the intro gate and rolls
// down to greed), the chooser's okay, rm_1 won, the exit gate, back in the hub above greed.
#include <gtest/gtest.h>

#include "game/encounters/rm_1/grav_s.h"
#include "game/globals.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_1) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate2", 1));
  const long fight = at();
  const FightPlan plan;
  ASSERT_TRUE(fight_until_won([&] { return members_of<game::object26>(); }, plan, 20000))
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_1", save, "rm_hub iniwonrm1>=1",
              "In rm_1 the bot never moves: it lets the core bring the swarm to it and throws its\n"
              "whole swarm, fully charged, at the nearest member within reach each time the balls\n"
              "are back.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
