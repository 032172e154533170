// The road of rm_intro: no save, the title's "new", the whole story intro played as a player
// plays it, and the hub, where the hero arrives above the intro gate.
#include <gtest/gtest.h>

#include "game/globals.h"
#include "tests/game_road/road_recorder.h"
#include "tests/game_story/intro_player.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_intro) {
  boot_road("none");
  const long title = title_new();
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_intro"; }, 200));
  intro_test::IntroPlayer player([this]() -> engine::World& { return world(); },
                                 [this]() -> engine::ScriptedInput& { return in(); }, [this] { frame(); });
  const long intro = at();
  ASSERT_TRUE(player.tap_through_opening());
  ASSERT_TRUE(player.land_and_tap_huh());
  const long gift = at();
  ASSERT_TRUE(player.hit_the_three_targets());
  ASSERT_TRUE(player.wait_for_travel());
  const long travel = at();
  ASSERT_TRUE(player.travel_to_the_hub(12000)) << "stopped in " << world().room_name();
  finish_road("rm_intro", "none", "rm_hub iniwonrmtut=1",
              "The bot taps both prompts of the opening once they take taps, taps \"huh?\" after the\n"
              "landing, throws the whole swarm at each practice target, then rolls right, chains jumps\n"
              "up the two walls, stops in the entry gate and jumps, rolls to each pick-up, throws at\n"
              "the foe's nearest leg until none is left and rolls on to the light.",
              {{"title", title}, {"intro", intro}, {"gift", gift}, {"travel", travel}});
}

}  // namespace road_record
