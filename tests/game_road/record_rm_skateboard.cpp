// The road of rm_skateboard: the title's "load", the first hub (the hero arrives at the intro gate
// and rolls east to "moar"), the second hub, the hidden "sk8" gate on the bowl's far lip, a ride
// on the cart, the leg monster cleared with the one ball, the exit gate, back on the lip in
// rm_hub2.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/core/rooms_table.h"
#include "game/encounters/skateboard/cart.h"
#include "game/encounters/skateboard/leg_monster.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "game/hub/gates.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// The rider keeps this far behind the deck's middle: the shove of his touch rolls the cart east.
constexpr double kRideBehindPx = 70;
// How he steers his speed on the deck: px/s per pixel off his place, at most, and the slack.
constexpr double kRideGain = 2, kRideMaxPxPerS = 120, kRideSlackPxPerS = 25;
constexpr long kRideSteps = 240;
}  // namespace

class SkateboardRoad : public RoadRecorder {
 protected:
  // Rolls to the exit gate; where the cart stands in the way (its wheels stop him under the
  // deck), the hero hops over it with a double jump, as a player does.
  bool over_the_cart_to_the_exit_gate() {
    hub_test::Autopilot pilot;
    double last_x = hero().x;
    long jump = 0;
    for (long i = 0; i < 3000; ++i) {
      const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
      if (!gate) return false;
      const engine::Body& b = *hero().body();
      // On the ledge over the bowl, right above the gate: he rolls off its east end first.
      const bool above = gate->y - b.y() > 100 && std::fabs(gate->x - b.x()) < kOverLedgePx;
      if (above && pilot.step_toward(world(), in(), gate->x + kOverLedgePx + 40, b.y(), 24)) continue;
      if (gate->zone().contains(b.x(), b.y()) || (!above && pilot.step_toward(world(), in(), gate->x, gate->y, 24))) {
        pilot.release_all(at());
        return true;
      }
      if (jump > 0) {
        // Two held jumps, the second one started in the air.
        if (jump == kJumpSteps * 2 + 4 || jump == kJumpSteps) in().key_down(at(), 'W');
        if (jump == kJumpSteps + 4 || jump == 1) in().key_up(at(), 'W');
        --jump;
      } else if (i % kStallSteps == 0) {
        if (std::fabs(hero().x - last_x) < kStallPx) jump = kJumpSteps * 2 + 4;
        last_x = hero().x;
      }
      frame();
    }
    return false;
  }
  static constexpr long kJumpSteps = 28, kStallSteps = 20;
  static constexpr double kOverLedgePx = 160;  // the ledge over the bowl reaches this far from the gate
  static constexpr double kStallPx = 6;
};

TEST_F(SkateboardRoad, DISABLED_rm_skateboard) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  frames(90);
  auto gate_of_type = [&](const char* type) {
    const int t = game::type_named(type);
    return [this, t] { return static_cast<game::gate_zone*>(world().first(t)); };
  };
  ASSERT_TRUE(roll_in_and_enter(gate_of_type("obj_hub2gate"), 6000)) << "the hero is at " << hero().x;
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub2"; }, 400));
  const long hub2 = at();
  frames(90);
  ASSERT_TRUE(roll_in_and_enter(gate_of_type("obj_hubgate_lol2"), 3000)) << "the hero is at " << hero().x;
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_skateboard"; }, 400));
  const long ride = at();

  // A ride east: the hero steps back behind the deck's middle and keeps his place there, rolling
  // against the deck's drift (he steers his speed on the deck toward his place, gently).
  auto cart = [&]() -> const game::obj_cart_body& { return *world().first<game::obj_cart_body>(); };
  ASSERT_TRUE(world().exists<game::obj_cart_body>());
  bool d = false, a = false;
  auto hold = [&](int code, bool& held, bool want) {
    if (want == held) return;
    if (want) in().key_down(at(), code);
    else in().key_up(at(), code);
    held = want;
  };
  for (long i = 0; i < kRideSteps; ++i) {
    const double place = hero().x - (cart().x - kRideBehindPx);
    const double on_deck_vx = hero().body()->vx() - cart().body()->vx();
    const double want_vx = std::clamp(-place * kRideGain, -kRideMaxPxPerS, kRideMaxPxPerS);
    hold('D', d, on_deck_vx < want_vx - kRideSlackPxPerS);
    hold('A', a, on_deck_vx > want_vx + kRideSlackPxPerS);
    frame();
  }
  hold('D', d, false);
  hold('A', a, false);
  const long fight = at();
  FightPlan plan;
  plan.throw_range_px = 700;
  ASSERT_TRUE(fight_until_won([&] { return members_of<game::obj_enem2_4_legs>(); }, plan, 40000))
      << world().count<game::obj_enem2_4_legs>() << " legs left after " << at() - fight << " steps; leg at "
      << world().first<game::obj_enem2_4_legs>()->x << ", " << world().first<game::obj_enem2_4_legs>()->y
      << " hero at " << hero().x << ", " << hero().y << " monster at " << world().first<game::obj_enem2_4>()->x << ", " << world().first<game::obj_enem2_4>()->y;
  const long won = at();
  ASSERT_TRUE(over_the_cart_to_the_exit_gate()) << "the hero is at " << hero().x << ", " << hero().y;
  ASSERT_TRUE(leave_by_exit_gate("rm_hub2"));
  finish_road("rm_skateboard", save, "rm_hub2",
              "From the first hub the bot rolls east to \"moar\", in the second hub west into the\n"
              "bowl and jumps in the hidden \"sk8\" gate on its far lip. In rm_skateboard it rides the\n"
              "cart east for four seconds, standing behind the deck's middle, then lets the leg\n"
              "monster come and throws its one ball, fully charged, at the nearest leg each time\n"
              "the ball is back; after the last leg it rolls to the exit gate.",
              {{"title", title}, {"hub2", hub2}, {"ride", ride}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
