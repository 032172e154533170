// The road of rm_arena: the title's "load" with every first-world level won on okay, the hub (the
// hero rolls to the arena gate), the upgrade shop's play, a few points, and Escape back to the hub,
// which ends the run and keeps its score as the record.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"
#include "game/hub/gates.h"
#include "game/modes/arena/arena.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/shop.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_arena) {
  const std::string save =
      "iniwonrmtut=1 exist=1 iniwonrm1=1 iniwonrm2=1 iniwonrm3=1 iniwonrm4=1 iniwonrm5=1 iniwonrm6=1 iniwonrm7=1 "
      "iniwonrm8=1";
  boot_road(save);
  const long title = title_load();
  frames(90);
  const engine::TypeId type = game::type_named("obj_hubgate_ar");
  auto gate = [&] { return static_cast<game::gate_zone*>(world().first(type)); };
  ASSERT_TRUE(roll_in_and_enter(gate, 4000)) << "the hero is at " << hero().x << ", " << hero().y;
  // The shop opens over the white screen; with no record yet there is nothing to buy, so the
  // bot presses play once the panel takes presses.
  auto shop = [&] { return static_cast<game::obj_rpgchooser*>(world().first(game::type_named("obj_rpgchooser"))); };
  ASSERT_TRUE(frames_until([&] { return shop() && shop()->panel.ready(); }, 400));
  const long shop_at = at();
  click(0.8 * game::G().sw, 0.5 * game::G().sh);
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_arena"; }, 400));
  const long run_at = at();

  // Throw at the nearest leg or drone within reach each time the swarm is home, until the run
  // has scored a few points.
  const FightPlan plan;
  auto targets = [&] {
    std::vector<engine::Instance*> t = members_of<game::obj_arena_1_2>();
    for (engine::Instance* d : members_of<game::obj_arena_2_2>()) t.push_back(d);
    return t;
  };
  auto points = [&] { return world().first<game::obj_arena>()->totkilled; };
  constexpr double kPointsWanted = 2;
  // A run that ends before it scores is tried again from the death screen's retry.
  constexpr int kRuns = 6;
  for (int attempt = 0; attempt < kRuns; ++attempt) {
    if (attempt > 0) {
      const int dead_run = world().first<game::obj_arena>()->id();
      frames(240);
      click(0.8 * game::G().sw, 0.8 * game::G().sh);
      ASSERT_TRUE(frames_until([&] {
        const game::obj_arena* a = world().first<game::obj_arena>();
        return a && a->id() != dead_run && game::G().hp > 0;
      }, 600));
    }
    frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
    while (points() < kPointsWanted && game::G().hp > 0 && at() < run_at + 6000 * (attempt + 1))
      throw_at_nearest(targets, plan);
    if (points() >= 1) break;
  }
  ASSERT_GE(points(), 1) << "health " << game::G().hp << " after " << at() - run_at << " steps";
  const long scored = at();
  if (game::G().hp > 0) {
    tap_key(engine::key::escape);
  } else {
    // The death screen: its hub choice once it takes clicks.
    frames(240);
    click(0.5 * game::G().sw, 0.8 * game::G().sh);
  }
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 600));
  finish_road("rm_arena", save, "rm_hub inimaxarena>0",
              "The arena gate opens at totalwon 8, so the save holds every first-world level won on\n"
              "okay. The gate opens the upgrade shop; with no record there is nothing to buy, and\n"
              "the bot presses play as soon as the shop takes presses. In the run it stands where it\n"
              "lands and throws its swarm at the nearest leg or drone within reach each time the\n"
              "swarm is home, until the run has scored (a run lost first is retried from the death\n"
              "screen); then it leaves (Escape, or the death screen's hub), which ends the run and\n"
              "keeps the score as the record.",
              {{"title", title}, {"shop", shop_at}, {"run", run_at}, {"scored", scored}});
}

}  // namespace road_record
