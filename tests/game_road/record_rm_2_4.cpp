// The road of rm_2_4: the title's "load" into the first hub at its "moar" gate, the second hub,
// the pent gate, the chooser's okay, rm_2_4 won, the exit gate on the floor, back in the second
// hub above pent.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/encounters/rm_2_4/pent.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

// Where the bot stands: on the west shelf between the two curtains, under the first gunner; at
// the shelf's end over the monster's haunt; on the east plateau under the other gunner.
constexpr double kShelfY = 1544, kUnderGunnerX = 900, kShelfEndX = 950;
constexpr double kPlateauX = 3160, kPlateauY = 1684;
constexpr double kFloorY = 2365;

class Rm24Road : public RoadRecorder {
 protected:
  hub_test::Autopilot pilot;

  // A turret shot about to fall on the way just ahead of the hero, heading to `tx`.
  bool shot_ahead(double tx) {
    const double hx = hero().x, hy = hero().y, dir = tx > hx ? 1 : -1;
    bool ahead = false;
    world().each<game::obj_24enem>([&](game::obj_24enem& s) {
      if (s.dying != 0) return;
      const double gap = (s.x - hx) * dir;
      if (gap > -30 && gap < 60 && s.y > hy - 240 && s.y < hy + 24) ahead = true;
    });
    return ahead;
  }

  // One step toward (x, y), waiting before a curtain of shots until a shield has broken it.
  bool toward(double x, double y, double near) {
    if (std::fabs(hero().y - kShelfY) < 40 && shot_ahead(x)) {
      pilot.release_all(at());
      return false;
    }
    return pilot.step_toward(world(), in(), x, y, near);
  }

  // Throws at the nearest of `targets` when the swarm is home and one is within `range`.
  bool throw_if_ready(const std::vector<engine::Instance*>& targets, double range) {
    engine::Instance* t = nearest_of(targets);
    if (!t || !swarm_home() || engine::point_distance(hero().x, hero().y, t->x, t->y) > range) return false;
    pilot.release_all(at());
    const int id = t->id();
    throw_at(
        [&]() -> engine::Vec2 {
          engine::Instance* n = world().find(id);
          return n ? engine::Vec2{n->x, n->y} : engine::Vec2{hero().x, hero().y};
        },
        FightPlan{}.charge_steps);
    frames(FightPlan{}.flight_steps);
    return true;
  }

  bool alive() { return game::G().hp > 0; }
};

}  // namespace

TEST_F(Rm24Road, DISABLED_rm_2_4) {
  const std::string save = "iniwonrmtut=1 exist=1 inilastrm=4";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_second_hub_level("obj_hubgate24", 1, 400));
  const long fight = at();
  frames_until([&] { return swarm_home(); }, 200);

  // The first gunner, from under it on the west shelf; its death opens the barrier.
  const auto gunners = world().count<game::obj_24_shooter>();
  long until = at() + 6000;
  while (world().count<game::obj_24_shooter>() == gunners && alive() && at() < until) {
    if (std::fabs(hero().x - kUnderGunnerX) < 60 && throw_if_ready(members_of<game::obj_24_shooter>(), 700)) continue;
    toward(kUnderGunnerX, kShelfY, 30);
    frame();
  }
  ASSERT_LT(world().count<game::obj_24_shooter>(), gunners) << "health " << game::G().hp;
  const long opened = at();

  // The legs, from the shelf's end: while the hero is high the monster keeps below it, west.
  until = at() + 20000;
  while (world().exists<game::obj_24_legs>() && alive() && at() < until) {
    const bool there = std::fabs(hero().x - kShelfEndX) < 30 && std::fabs(hero().y - kShelfY) < 30;
    if (there && throw_if_ready(members_of<game::obj_24_legs>(), 950)) continue;
    toward(kShelfEndX, kShelfY, 20);
    frame();
  }
  ASSERT_FALSE(world().exists<game::obj_24_legs>()) << "health " << game::G().hp;
  const long legs_gone = at();

  // Down to the floor, east under the low roof, up the covered ramp, and the other gunner from
  // the plateau.
  until = at() + 20000;
  while (world().exists<game::obj_24_shooter>() && alive() && at() < until) {
    // Under the nearest gunner, as near as the plateau reaches.
    engine::Instance* g = nearest_of(members_of<game::obj_24_shooter>());
    const double stand = std::clamp(g ? g->x : kPlateauX, kPlateauX, 3440.0);
    const bool up = std::fabs(hero().y - kPlateauY) < 30 && std::fabs(hero().x - stand) < 60;
    if (up && throw_if_ready(members_of<game::obj_24_shooter>(), 760)) continue;
    if (hero().x < 1500) toward(1600, kFloorY, 30);
    else toward(stand, kPlateauY, 30);
    frame();
  }
  pilot.release_all(at());
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && alive())
      << "health " << game::G().hp << " after " << at() - fight << " steps; gunners "
      << world().count<game::obj_24_shooter>() << ", hero at " << hero().x << ", " << hero().y;
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_2_4", save, "rm_hub2 iniwonrm24>=1",
              "The save's last room is the second hub, so the first hub puts the hero at its \"moar\"\n"
              "gate; the bot jumps in it, rolls to the pent gate and picks okay. In rm_2_4 it rolls\n"
              "along the west shelf, waiting at each curtain of turret shots until a shield wall\n"
              "breaks it, and throws at the gunner overhead, which opens the barrier; from the\n"
              "shelf's end, behind the hanging screen, it throws down at the monster's legs, kept\n"
              "below it while the hero is high; then it drops to the floor, climbs the ramp to the\n"
              "east plateau, throws at the other gunner and rolls down to the gate.",
              {{"title", title}, {"fight", fight}, {"opened", opened}, {"legs", legs_gone}, {"won", won}});
}

}  // namespace road_record
