// The road of rm_2_3: the title's "load" into the first hub at its "moar" gate, the second hub,
// the flood gate, the chooser's okay, the run east under the rain to the umbrella, the exit
// gate, back in the second hub above flood.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/encounters/rm_2_3/rain.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

// A deadly block at or below the hero's feet this near ahead is jumped; one hung above his
// head is rolled under.
constexpr double kJumpAheadPx = 150;
constexpr double kAboveHeadPx = 40, kBelowFeetPx = 100;
constexpr long kJumpSteps = 30;
constexpr double kStepPx = 80, kStairAheadPx = 60;
// The bot's top speed: faster, it would bounce off the stairs.
constexpr double kTopSpeed = 900;

class Rm23Road : public RoadRecorder {
 protected:
  hub_test::Autopilot pilot;
  long jumping = 0;
  bool rolling = false;

  bool deadly_ahead() {
    const double hx = hero().x, hy = hero().y;
    const double vx = hero().body() ? hero().body()->vx() : 0;
    const double reach = std::max(kJumpAheadPx, vx * 0.3);
    bool ahead = false;
    world().each<game::obj_stickywall>([&](game::obj_stickywall& d) {
      const engine::Rect r = d.bbox();
      const bool level = r.top > hy - kAboveHeadPx && r.top < hy + kBelowFeetPx;
      const double gap = r.left - hx;
      if (level && gap > -8 && gap < reach) ahead = true;
    });
    // A stair or ledge ahead whose top is above the hero's feet: jump onto it.
    world().each<game::obj_wall>([&](game::obj_wall& w) {
      if (w.type() != engine::Registry::get().id_of<game::obj_wall>()) return;
      const engine::Rect r = w.bbox();
      const bool step_up = r.top < hy && r.top > hy - kStepPx;
      const double gap = r.left - hx;
      if (step_up && gap > -8 && gap < kStairAheadPx) ahead = true;
    });
    return ahead;
  }

  // One step east toward (x, y), jumping the deadly pits and studs on the way.
  bool toward(double x, double y, double near) {
    if (jumping > 0) {
      if (--jumping == 0) in().key_up(at(), 'W');
    } else if (deadly_ahead() && hero().jumpy == 0) {
      in().key_down(at(), 'W');
      jumping = kJumpSteps;
    }
    // Full speed all the way: the clouds follow, and a hero who dawdles is rained on.
    const bool there = std::fabs(hero().x - x) < near;
    const bool roll = !there && hero().body()->vx() < kTopSpeed;
    if (roll && !rolling) in().key_down(at(), 'D');
    if (!roll && rolling) in().key_up(at(), 'D');
    rolling = roll;
    (void)y;
    return there;
  }
};

}  // namespace

TEST_F(Rm23Road, DISABLED_rm_2_3) {
  const std::string save = "iniwonrmtut=1 exist=1 inilastrm=4";
  boot_road(save);
  const long title = title_load();
  // The first hub puts the hero at its way to the second hub.
  ASSERT_TRUE(enter_second_hub_level("obj_hubgate23", 1, 400));
  const long run = at();
  const game::obj_umb* umb = world().first<game::obj_umb>();
  ASSERT_NE(umb, nullptr);
  const double ux = umb->x, uy = umb->y;
  const long until = at() + 6000;
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    toward(ux, uy, 8);
    frame();
  }
  if (rolling) in().key_up(at(), 'D');
  if (jumping > 0) in().key_up(at(), 'W');
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << "health " << game::G().hp << " after " << at() - run << " steps, hero at " << hero().x << ", " << hero().y;
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_2_3", save, "rm_hub2 iniwonrm23>=1",
              "The save's last room is the second hub, so the first hub puts the hero at its \"moar\"\n"
              "gate; the bot jumps in it, rolls to the flood gate and picks okay. In rm_2_3 it rolls\n"
              "east without stopping, ahead of the clouds, jumping the deadly pits and studs and\n"
              "rolling under the hung block, to the umbrella; then into the gate above it.",
              {{"title", title}, {"run", run}, {"won", won}});
}

}  // namespace road_record
