// The road of rm_8: the title's "load", the hub, the pride gate, the chooser's okay, rm_8 won, the
// exit gate, back in the hub above pride.
#include <cmath>

#include <gtest/gtest.h>

#include "game/encounters/rm_8/flak.h"
#include "game/encounters/rm_8/flying_core.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
constexpr double kFloorY = 3856;
// Throws at a leg this near; closes in on legs farther than that.
constexpr double kThrowRangePx = 850;
// After a throw the bot rolls aside this far while its swarm comes back, so the shards that were
// aimed at where it stood fall short.
constexpr double kSidestepPx = 400;
constexpr long kGatherSteps = 120;
// A shard flying at the bot from nearer than this makes it roll away from its line.
constexpr double kDodgeRangePx = 420;
// A flying shard coming at the hero from near by, or null.
game::obj_cannonflac* incoming(engine::World& w, const game::PLAYER& hero) {
  game::obj_cannonflac* found = nullptr;
  w.each<game::obj_cannonflac>([&](game::obj_cannonflac& s) {
    const engine::Body* b = s.body();
    if (!b || s.go == 1 || s.dying != 0) return;
    const double dx = hero.x - s.x, dy = hero.y - s.y;
    if (std::hypot(dx, dy) < kDodgeRangePx && dx * b->vx() + dy * b->vy() > 0) found = &s;
  });
  return found;
}

}  // namespace

TEST_F(RoadRecorder, DISABLED_rm_8) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate9", 1));
  const long fight = at();
  hub_test::Autopilot pilot;
  double side = 1;
  const long until = at() + 40000;
  frames_until([&] { return swarm_home(); }, 150);
  frames(30);  // half a second for the legs to come on before the bot closes in
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    engine::Instance* leg = nearest_of(members_of<game::obj_enem8legs>());
    if (!leg) {
      frame();
      continue;
    }
    const double d = engine::point_distance(hero().x, hero().y, leg->x, leg->y);
    if (const game::obj_cannonflac* s = incoming(world(), hero())) {
      // Out of its way: roll on in the direction it comes from under, or away from it.
      const double away = s->body()->vx() > 0 ? -1 : 1;
      pilot.step_toward(world(), in(), hero().x + away * 300, kFloorY, 10);
      frame();
      continue;
    }
    if (d > kThrowRangePx) {
      // Close in along the floor.
      pilot.step_toward(world(), in(), leg->x, kFloorY, 300);
      frame();
      continue;
    }
    pilot.release_all(at());
    if (!frames_until([&] { return swarm_home(); }, 30)) continue;
    const int id = leg->id();
    throw_at(
        [&]() -> engine::Vec2 {
          engine::Instance* t = world().find(id);
          if (!t) t = nearest_of(members_of<game::obj_enem8legs>());
          return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
        },
        FightPlan{}.charge_steps);
    // Roll aside, turning back at the walls, and let the swarm come home.
    if (hero().x + side * kSidestepPx < 300 || hero().x + side * kSidestepPx > 5300) side = -side;
    const double to = hero().x + side * kSidestepPx;
    side = -side;
    for (long i = 0; i < kGatherSteps; ++i) {
      if (pilot.step_toward(world(), in(), to, kFloorY, 40) && swarm_home()) break;
      frame();
    }
    pilot.release_all(at());
  }
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << "health " << game::G().hp << " after " << at() - fight << " steps";
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_8", save, "rm_hub iniwonrm8>=1",
              "In rm_8 the bot closes in along the floor on the nearest leg, throws its whole\n"
              "swarm at it, fully charged, then rolls aside while the balls come back; whenever a\n"
              "shard flies at it from near by it rolls out of its way first.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
