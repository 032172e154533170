// The road of rm_4: the title's "load", the hub, the anxt gate, the chooser's okay, rm_4 won,
// the exit gate, back in the hub above anxt.
#include <gtest/gtest.h>

#include "game/encounters/rm_4/spawners.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

TEST_F(RoadRecorder, DISABLED_rm_4) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate5", 1));
  const long fight = at();
  FightPlan plan;
  plan.throw_range_px = 640;
  // Under the nearest spawner, a little to the hero's side of it, so the throw goes up at it.
  hub_test::Autopilot pilot;
  const long until = at() + 30000;
  frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    engine::Instance* target = nearest_of(members_of<game::obj_4_spawner>());
    if (!target) {
      frame();
      continue;
    }
    const double d = engine::point_distance(hero().x, hero().y, target->x, target->y);
    if (swarm_home() && d < plan.throw_range_px) {
      pilot.release_all(at());
      const int id = target->id();
      throw_at(
          [&]() -> engine::Vec2 {
            engine::Instance* t = world().find(id);
            return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y - 300};
          },
          plan.charge_steps);
      frames(plan.flight_steps);
    } else {
      const double side = hero().x < target->x ? -160 : 160;
      pilot.step_toward(world(), in(), target->x + side, hero().y, 60);
      frame();
    }
  }
  pilot.release_all(at());
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << "health " << game::G().hp << " after " << at() - fight << " steps; spawners "
      << world().count<game::obj_4_spawner>() << ", dashers " << world().count<game::obj_4enem>();
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_4", save, "rm_hub iniwonrm4>=1",
              "In rm_4 the bot rolls toward the nearest spawner until it is in reach and throws\n"
              "its whole swarm at it, fully charged, each time the balls are back; the dashers\n"
              "die with the last spawner.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
