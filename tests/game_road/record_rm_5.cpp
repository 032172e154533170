// The road of rm_5: the title's "load", the hub, the lies gate, the chooser's okay, rm_5 won,
// the exit gate, back in the hub above lies.
#include <gtest/gtest.h>

#include "game/encounters/rm_5/hearts.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// Where the bot throws from: the floor east of the mound while the first heart lives, then the
// floor in front of the second heart's chamber.
constexpr double kEastX = 2850, kEastY = 2767;
constexpr double kChamberX = 1150, kChamberY = 2767;
}  // namespace

TEST_F(RoadRecorder, DISABLED_rm_5) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate6", 1));
  const long fight = at();
  FightPlan plan;
  plan.throw_range_px = 760;
  hub_test::Autopilot pilot;
  const long until = at() + 30000;
  frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    const bool first = world().exists<game::obj_rm_5>();
    engine::Instance* target = first ? static_cast<engine::Instance*>(world().first<game::obj_rm_5>())
                                     : static_cast<engine::Instance*>(world().first<game::obj_rm_5_2>());
    if (!target) {
      frame();
      continue;
    }
    const double sx = first ? kEastX : kChamberX, sy = first ? kEastY : kChamberY;
    const bool placed = std::fabs(hero().x - sx) < 80 && std::fabs(hero().y - sy) < 40;
    const double d = engine::point_distance(hero().x, hero().y, target->x, target->y);
    if (placed && swarm_home() && d < plan.throw_range_px) {
      pilot.release_all(at());
      const int id = target->id();
      throw_at(
          [&]() -> engine::Vec2 {
            engine::Instance* t = world().find(id);
            return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
          },
          plan.charge_steps);
      frames(plan.flight_steps);
    } else {
      pilot.step_toward(world(), in(), sx, sy, 30);
      frame();
    }
  }
  pilot.release_all(at());
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << "health " << game::G().hp << " after " << at() - fight << " steps; hearts "
      << world().count<game::obj_rm_5>() << " + " << world().count<game::obj_rm_5_2>() << ", hero at " << hero().x
      << ", " << hero().y;
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_5", save, "rm_hub iniwonrm5>=1",
              "In rm_5 the bot rolls east over the mound and throws at the first heart each time its\n"
              "swarm is back; once that heart is dead it rolls west to the open barrier and throws\n"
              "at the second heart through its guards.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
