// The road of rm_2_5: the title's "load", the first hub, "moar" into the second hub, the coil
// gate, the chooser's okay, rm_2_5 won, the exit gate, back in the second hub above coil.
#include <gtest/gtest.h>

#include "game/encounters/rm_2_5/snakes.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_2_5) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  // From the first hub through "moar": the second hub opens on its way back.
  frames(90);
  ASSERT_TRUE(roll_in_and_enter([&] { return static_cast<game::gate_zone*>(world().first<game::obj_hub2gate>()); },
                                3000))
      << "no way into moar; the hero is at " << hero().x << ", " << hero().y;
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub2"; }, 600));
  ASSERT_TRUE(enter_level("obj_hubgate25", 1));
  const long fight = at();
  // Heads that a ball can still harm: whole ones (a strike cuts their roots) and flickering ones.
  auto heads = [&] {
    std::vector<engine::Instance*> out;
    for (game::obj_snake_head* h : world().all<game::obj_snake_head>())
      if (h->dying == 0 && (!h->tails_cut_at_root() || h->vulnerable())) out.push_back(h);
    return out;
  };
  FightPlan plan;
  ASSERT_TRUE(fight_until_won(heads, plan, 30000))
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_2_5", save, "rm_hub2 iniwonrm25>=1",
              "In rm_2_5 the bot stands where it lands and throws its whole swarm, fully charged, at\n"
              "the nearest snake head within reach each time the balls are back: a first strike cuts\n"
              "the head's three tails at the root, a second once it flickers kills it.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
