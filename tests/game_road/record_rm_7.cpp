// The road of rm_7: the title's "load", the hub, the flee gate, the chooser's okay, rm_7 won, the
// exit gate in the west, back in the hub above flee.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/encounters/rm_7/ball_cage.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/encounters/rm_7/ghost.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

constexpr double kFloorY = 3368, kBridgeY = 2864;
// A deadly block at the hero's level this near ahead is jumped.
constexpr double kJumpAheadPx = 150;
constexpr long kJumpSteps = 30;
constexpr double kJumpLeadS = 0.35;
// The kite: the bot throws once the ghost is at least this far, and runs while it is nearer.
constexpr double kSafePx = 420, kThrowRangePx = 900;

class Rm7Road : public RoadRecorder {
 protected:
  hub_test::Autopilot pilot;
  long jumping = 0;

  // Any low deadly block standing at the hero's level just ahead of him, heading to `tx`.
  bool block_ahead(double tx) {
    const double hx = hero().x, hy = hero().y, dir = tx > hx ? 1 : -1;
    bool ahead = false;
    const double hvx = hero().body() ? hero().body()->vx() : 0;
    auto look = [&](game::DeadlyWall& d) {
      const engine::Rect r = d.bbox();
      const bool level = r.top > hy - 40 && r.top < hy + 24;
      const double gap = dir > 0 ? r.left - hx : hx - r.right;
      // A slider coming on closes the gap faster: look further ahead by the time a jump takes.
      const double closing = d.body() ? std::max(0.0, (hvx - d.body()->vx()) * dir) : 0;
      const double reach = std::max(kJumpAheadPx, closing * kJumpLeadS);
      if (level && gap > -8 && gap < reach) ahead = true;
    };
    world().each<game::obj_stickywall>(look);
    world().each<game::obj_wallsmash1>(look);
    world().each<game::obj_wallsmash2>(look);
    return ahead;
  }

  // One step of rolling toward (x, y), jumping the deadly blocks on the way.
  bool toward(double x, double y, double near) {
    if (jumping > 0) {
      if (--jumping == 0) in().key_up(at(), 'W');
    } else if (block_ahead(x) && hero().jumpy == 0) {
      in().key_down(at(), 'W');
      jumping = kJumpSteps;
    }
    return pilot.step_toward(world(), in(), x, y, near);
  }

  bool go_to(double x, double y, double near, long max) {
    for (long i = 0; i < max; ++i) {
      if (toward(x, y, near)) return true;
      frame();
    }
    return false;
  }
};

// The kite's round: east along the floor, up the east steps, west along the bridge, down.
std::vector<engine::Vec2> kite_round() {
  std::vector<engine::Vec2> way{{4700, kFloorY}};
  for (int i = 0; i < 7; ++i) way.push_back({i % 2 == 0 ? 4880.0 : 5040.0, 3320 - 64.0 * i - 18});
  way.push_back({4700, kBridgeY});
  way.push_back({1960, kBridgeY});
  way.push_back({1500, kFloorY});
  return way;
}

}  // namespace

TEST_F(Rm7Road, DISABLED_rm_7) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate8", 1));
  const long fight = at();

  // West and up the steps to the cage's shelf, all left of the start: the ghost sleeps.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(go_to(i % 2 == 0 ? 800 : 640, 3320 - 64.0 * i - 18, 40, 900))
        << "step " << i << ": at " << hero().x << ", " << hero().y;
  ASSERT_TRUE(frames_until([&] { return toward(300, 2984, 10) || !world().exists<game::obj_ballcage>(); }, 900));
  const long freed = at();
  pilot.release_all(at());
  frames_until([&] { return swarm_home(); }, 300);

  // Round and round, throwing at the nearest puff whenever the ghost has fallen far enough
  // behind and the swarm is home.
  const std::vector<engine::Vec2> round = kite_round();
  size_t next = 0;
  const long until = at() + 40000;
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    const game::obj_rm7enem* ghost = world().first<game::obj_rm7enem>();
    const double gd = ghost ? engine::point_distance(ghost->x, ghost->y, hero().x, hero().y) : 1e9;
    engine::Instance* puff = nearest_of(members_of<game::obj_rm7gas>());
    if (puff && gd > kSafePx && swarm_home() && jumping == 0 &&
        engine::point_distance(hero().x, hero().y, puff->x, puff->y) < kThrowRangePx) {
      pilot.release_all(at());
      const int id = puff->id();
      throw_at(
          [&]() -> engine::Vec2 {
            engine::Instance* t = world().find(id);
            if (!t) t = nearest_of(members_of<game::obj_rm7gas>());
            return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
          },
          FightPlan{}.charge_steps);
      continue;
    }
    if (toward(round[next].x, round[next].y, 48)) next = (next + 1) % round.size();
    frame();
  }
  ASSERT_TRUE(world().exists<game::obj_hubgate0>()) << "health " << game::G().hp << " after " << at() - fight;
  const long won = at();
  pilot.release_all(at());
  // Back west along the floor to the gate, jumping what lies in the way.
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  ASSERT_TRUE(go_to(gate->x, kFloorY, 40, 3000)) << "at " << hero().x << ", " << hero().y << " health " << game::G().hp;
  pilot.release_all(at());
  if (jumping > 0) in().key_up(at(), 'W');
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_7", save, "rm_hub iniwonrm7>=1",
              "In rm_7 the bot climbs the west steps to the cage without waking the ghost and\n"
              "touches it; then it runs rounds ahead of the ghost (east on the floor, jumping the\n"
              "deadly blocks, up the east steps, west along the bridge) and, each time the ghost\n"
              "has fallen behind and the swarm is home, throws it at the nearest puff.",
              {{"title", title}, {"fight", fight}, {"freed", freed}, {"won", won}});
}

}  // namespace road_record
