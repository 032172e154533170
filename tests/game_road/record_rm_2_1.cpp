// The road of rm_2_1: the title's "load", the first hub, the "moar" gate, the second hub, the
// stray gate, the chooser's okay, rm_2_1 won, the exit gate, back in the second hub above stray.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/ball.h"
#include "game/encounters/rm_2_1/crawlers.h"
#include "game/encounters/rm_2_1/drones.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

// The bot gathers where most of the dropped swarm lies: balls within this of each other count as
// one heap; it throws once this share of the swarm is in reach, or once it has rolled long enough
// with at least kMinThrow in reach.
constexpr double kHeapPx = 90;
constexpr double kThrowShare = 0.25;
constexpr long kGatherMaxSteps = 300;
constexpr int kMinThrow = 4;
// A foe this near is thrown at with kMinDangerThrow balls or more.
constexpr double kDangerPx = 520;
constexpr int kMinDangerThrow = 3;

class Rm21Road : public RoadRecorder {
 protected:
  std::vector<engine::Instance*> foes() {
    std::vector<engine::Instance*> out = members_of<game::obj_enem_2_2>();
    for (engine::Instance* d : members_of<game::obj_enem_2_22>()) out.push_back(d);
    return out;
  }
  int in_reach() {
    int n = 0;
    for (const game::obj_ball* b : world().all<game::obj_ball>())
      if (hero().body()->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) ++n;
    return n;
  }
  // The ball with the most others within kHeapPx.
  engine::Vec2 heap() {
    const auto balls = world().all<game::obj_ball>();
    engine::Vec2 best{hero().x, hero().y};
    int most = -1;
    for (const game::obj_ball* a : balls) {
      int n = 0;
      for (const game::obj_ball* b : balls)
        if (engine::point_distance(a->x, a->y, b->x, b->y) < kHeapPx) ++n;
      if (n > most) {
        most = n;
        best = {a->x, a->y};
      }
    }
    return best;
  }
  void throw_at_nearest() {
    engine::Instance* t = nearest_of(foes());
    if (!t) return;
    const int id = t->id();
    throw_at(
        [&]() -> engine::Vec2 {
          engine::Instance* f = world().find(id);
          if (!f) f = nearest_of(foes());
          return f ? engine::Vec2{f->x, f->y} : engine::Vec2{hero().x, hero().y};
        },
        FightPlan{}.charge_steps);
    frames(FightPlan{}.flight_steps);
  }
  bool fight(long max) {
    const long until = at() + max;
    hub_test::Autopilot pilot;
    long gathering = 0;
    frames(135);  // the swarm appears and scatters, and the first drones pass
    while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
      const int total = static_cast<int>(world().all<game::obj_ball>().size());
      const int near = in_reach();
      engine::Instance* t = nearest_of(foes());
      const bool danger = t && engine::point_distance(hero().x, hero().y, t->x, t->y) < kDangerPx;
      const bool worth = near >= kMinThrow && (near >= kThrowShare * total || gathering > kGatherMaxSteps);
      if (t && (worth || (danger && near >= kMinDangerThrow))) {
        pilot.release_all(at());
        throw_at_nearest();
        gathering = 0;
        continue;
      }
      const engine::Vec2 h = heap();
      pilot.step_toward(world(), in(), h.x, h.y, 20);
      ++gathering;
      frame();
    }
    pilot.release_all(at());
    return world().exists<game::obj_hubgate0>() && game::G().hp > 0;
  }
};

}  // namespace

TEST_F(Rm21Road, DISABLED_rm_2_1) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_second_hub_level("obj_hubgate21", 1, 300));
  const long fight_from = at();
  ASSERT_TRUE(fight(40000)) << "health " << game::G().hp << " after " << at() - fight_from << " steps";
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_2_1", save, "rm_hub2 iniwonrm21>=1",
              "From the first hub the bot rolls into \"moar\", then into stray. In rm_2_1 the dropped\n"
              "swarm stays where it falls, so the bot rolls to the biggest heap of balls and throws\n"
              "what it holds, fully charged, at the nearest leg or drone once a quarter of the swarm is\n"
              "in reach (sooner when a foe comes close).",
              {{"title", title}, {"fight", fight_from}, {"won", won}});
}

}  // namespace road_record
