// Walking into every hub gate as a player does with the keyboard: from rest 300 px to one side,
// hold the key toward the gate, let go once the hero's centre is over it, and he comes to rest
// in the gate within two seconds; a jump press then enters it.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "game/core/particles.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/hub/extras.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using game::G;
using hub_test::HubFixture;

enum class Entry { Routes, Extras, Never };

struct WalkCase {
  const char* room;
  const char* gate;
  Entry entry = Entry::Routes;
  int whichroom = -1;  // the router's target after the jump; -1: the gate rules' room
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.room << " " << c.gate; }

std::vector<WalkCase> walk_cases() {
  std::vector<WalkCase> cases{
      {"rm_hub", "obj_hubgate_lol"},  {"rm_hub", "obj_hubgate1"},         {"rm_hub", "obj_hubgateFIN"},
      {"rm_hub", "obj_hubgate_ar"},   {"rm_hub", "obj_hubgate_extra", Entry::Extras},
      {"rm_hub", "obj_hub2gate"},     {"rm_hub2", "obj_hubgate_lol2"},    {"rm_hub2", "obj_hubgate0", Entry::Routes, game::room_no::rm_hub},
      {"rm_hub2", "obj_hubgate2FIN", Entry::Never},
  };
  for (const game::LevelGate& row : game::level_gate_table()) cases.push_back({row.hub, row.object});
  return cases;
}

class WalkIn : public HubFixture, public ::testing::WithParamInterface<WalkCase> {
 protected:
  static constexpr double kStartPx = 300;
  static constexpr long kRestSteps = 120;
  static constexpr long kApproachSteps = 300;

  // Every gate open: the first world won on very, the extras unlocked.
  void enter_open_hub(const std::string& room) {
    enter_hub(room, [](game::Globals& g) {
      hub_test::set_first_world_wins(g, 16);
      g.wonrmFIN = 2;
    });
    step(2);
  }
  bool floor_under(double x, double y) { return world().at_point<game::obj_parent_phys>(x, y, true) != nullptr ||
                                                platform_under(x, y); }
  bool platform_under(double x, double y) {
    bool on = false;
    world().each<game::obj_pelmoplatform1>([&](game::obj_pelmoplatform1& p) {
      if (std::fabs(x - p.x) <= 8 * std::fabs(p.image_xscale) && y >= p.top() && y <= p.top() + 16) on = true;
    });
    return on;
  }
};

TEST_P(WalkIn, LettingGoOverTheGateStopsTheHeroInItAndAJumpEntersIt) {
  const WalkCase c = GetParam();
  for (const int side : {-1, 1}) {
    SCOPED_TRACE(side < 0 ? "from the left" : "from the right");
    enter_open_hub(c.room);
    game::gate_zone& gate = hub_test::zone_gate(world(), c.gate);
    // The start is level floor at the gate's own height, with room for the hero above it.
    const double sx = gate.x + side * kStartPx;
    ASSERT_TRUE(floor_under(sx, gate.y + 18)) << "no floor at x " << sx;
    ASSERT_FALSE(floor_under(sx, gate.y + 14)) << "floor above the gate's foot at x " << sx;
    stand_at(gate);
    place(sx, gate.y);
    step(5);
    ASSERT_LT(std::fabs(body().vx()), 1) << "the start is not a place to rest";

    const int key = side < 0 ? 'D' : 'A';
    input().key_down(now(), key);
    long held = 0;
    while (held < kApproachSteps && (body().x() - gate.x) * side > 0) {
      step();
      ++held;
    }
    ASSERT_LT(held, kApproachSteps) << "never reached the gate; the hero is at " << body().x() << ", " << body().y();
    input().key_up(now(), key);
    const double speed = std::fabs(body().vx());
    EXPECT_GT(speed, 300) << "he rolled in slower than a player does";

    long rest = -1;
    for (long i = 0; i < kRestSteps && rest < 0; ++i) {
      step();
      if (std::fabs(body().vx()) < 1 && std::fabs(body().vy()) < 1) rest = i;
    }
    ASSERT_GE(rest, 0) << "still rolling at " << body().vx() << " px/s, at " << body().x() - gate.x << " px";
    EXPECT_TRUE(gate.enter_box().contains(body().x(), body().y()))
        << "came to rest " << body().x() - gate.x << " px from the gate";

    // Still resting there once the longest dwell is over; then the jump a player presses.
    step(30);
    EXPECT_TRUE(gate.enter_box().contains(body().x(), body().y()));
    const int chargeys = world().count<game::obj_chargey>();
    press_jump_at(now());
    step(2);
    switch (c.entry) {
      case Entry::Routes:
        EXPECT_EQ(router().whichroom, c.whichroom >= 0 ? c.whichroom : gate.rules().room);
        EXPECT_EQ(shines(), 1);
        break;
      case Entry::Extras:
        EXPECT_EQ(world().count<game::obj_chargey>(), chargeys + 1) << "the extras gate did not change the hat";
        break;
      case Entry::Never:
        EXPECT_EQ(router().whichroom, 0);
        EXPECT_EQ(shines(), 0);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGate, WalkIn, ::testing::ValuesIn(walk_cases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.gate); });

// A hero who keeps the key down rolls through a gate as through any floor; only letting go there
// stops him.
TEST_F(HubFixture, HoldingTheKeyRollsOnThroughAnOpenGate) {
  enter_hub("rm_hub");
  step(2);
  const game::gate_zone& anger = hub_test::zone_gate(world(), "obj_hubgate3");
  stand_at(anger);
  place(anger.x - 300, anger.y);
  step(5);
  input().key_down(now(), 'D');
  while (body().x() < anger.x) step();
  const double over = std::fabs(body().vx());
  step(20);
  EXPECT_GT(body().x(), anger.x + 100);
  EXPECT_GT(std::fabs(body().vx()), over);
}

// The phone's on-screen right button pushes as the key does: held, it rolls the hero on through
// an open gate; let go over the gate, he comes to rest in it.
TEST_F(HubFixture, ThePhonesRightButtonRollsThroughAGateAndLettingGoStopsInIt) {
  testing_support::BootOptions o;
  o.platform = engine::PlatformKind::Android;
  enter_hub("rm_hub", [](game::Globals& g) { g.ctrlconfig = 2; }, o);
  step(2);
  const game::gate_zone& greed = hub_test::zone_gate(world(), "obj_hubgate2");
  const game::gate_zone& anger = hub_test::zone_gate(world(), "obj_hubgate3");
  stand_at(greed);
  place(greed.x - 300, greed.y);
  step(5);
  const double bx = 0.4 * G().sh, by = 0.9 * G().sh;
  input().press(now(), 0, bx, by);
  while (body().x() < greed.x + 100) step();
  EXPECT_GT(body().vx(), 300) << "held back by the gate it rolled through";
  while (body().x() < anger.x) step();
  input().release(now(), 0, bx, by);
  for (int i = 0; i < 120 && std::fabs(body().vx()) >= 1; ++i) step();
  EXPECT_TRUE(anger.enter_box().contains(body().x(), body().y())) << body().x() - anger.x << " px from anger";
}

// A locked gate holds no one: a hero who lets go over it rolls on past, as over any floor.
class LockedGate : public HubFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LockedGate, LetsAHeroWhoLetsGoOverItRollOn) {
  enter_hub("rm_hub");
  step(2);
  game::gate_zone& gate = hub_test::zone_gate(world(), GetParam());
  ASSERT_FALSE(gate.open());
  stand_at(gate);
  place(gate.x - 300, gate.y);
  step(5);
  input().key_down(now(), 'D');
  while (body().x() < gate.x) step();
  input().key_up(now(), 'D');
  step(25);  // not yet at the next gate, 228 px or more away
  EXPECT_FALSE(gate.zone().contains(body().x(), body().y())) << "at " << body().x() - gate.x << " px";
  EXPECT_GT(std::fabs(body().vx()), 200);
}

INSTANTIATE_TEST_SUITE_P(NoWins, LockedGate, ::testing::Values("obj_hubgateFIN", "obj_hubgate_ar", "obj_hubgate_extra"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
