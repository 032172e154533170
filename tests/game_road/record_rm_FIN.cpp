// The road of rm_FIN: the title's "load" with every first-world level won on very (the final gate
// opens at totalwon 16), the hub's "sin" gate, the chooser's okay, the boss beaten, the exit gate,
// the whole ending, and back in the hub.
#include <string>

#include <gtest/gtest.h>

#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_pilot.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// The bot is no master of the boss: the fight it wins depends on the room's random draws, and
// these depend on the step the room starts on. So it waits a while in the hub first, and plays
// again from the program's start with a longer wait (by fives) until it wins.
constexpr long kWaitStepSteps = 5, kMaxWaitSteps = 200;
}  // namespace

TEST_F(RoadRecorder, DISABLED_rm_FIN) {
  const std::string save =
      "iniwonrmtut=1 exist=1 iniwonrm1=2 iniwonrm2=2 iniwonrm3=2 iniwonrm4=2 iniwonrm5=2 iniwonrm6=2 iniwonrm7=2 "
      "iniwonrm8=2";
  long title = 0, fight = 0, wait = 0;
  bool won = false;
  for (; wait <= kMaxWaitSteps && !won; wait += kWaitStepSteps) {
    boot_road(save);
    title = title_load();
    frames(wait);
    ASSERT_TRUE(enter_level("obj_hubgateFIN", 1));
    fight = at();
    fin_tests::FinPilot pilot(world(), in());
    const long until = at() + 30000;
    while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
      engine::Instance* t = pilot.target();
      if (t && swarm_home()) {
        pilot.stand(at());
        const int id = t->id();
        throw_at(
            [&]() -> engine::Vec2 {
              engine::Instance* in = world().find(id);
              return in ? engine::Vec2{in->x, in->y} : engine::Vec2{hero().x, hero().y};
            },
            FightPlan{}.charge_steps);
        continue;
      }
      pilot.steer(at(), t != nullptr);
      frame();
    }
    pilot.stand(at());
    won = world().exists<game::obj_hubgate0>();
  }
  ASSERT_TRUE(won) << "the bot lost after every wait up to " << kMaxWaitSteps << " steps";
  const long won_at = at();
  // The exit gate starts the ending; its last card fades to white and home.
  frames(30);
  auto exit_gate = [&] { return static_cast<game::gate_zone*>(world().first<game::obj_hubgate0>()); };
  ASSERT_TRUE(roll_in_and_enter(exit_gate, 3000)) << "the hero is at " << hero().x << ", " << hero().y;
  const long ending = at();
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 7000));
  finish_road("rm_FIN", save, "rm_hub iniwonrmfin>=1",
              "The final gate opens at totalwon 16, so the save holds every first-world level won on\n"
              "very. The bot waits " + std::to_string(wait - kWaitStepSteps) + " steps in the hub, then plays the boss on okay: each time its swarm\n"
              "is home it throws the whole swarm at a leg that comes near, at the fire cloud, or else at\n"
              "the nearest living eye; while the swarm gathers it stands, and otherwise rolls away\n"
              "from legs, cores and the body and jumps over fireballs. Once the beaten head has placed\n"
              "the exit gate it rolls in, and the ending plays its fifteen cards before fading home.",
              {{"title", title}, {"fight", fight}, {"won", won_at}, {"ending", ending}});
}

}  // namespace road_record
