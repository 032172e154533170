// The two hub rooms as data and as places to play: every gate of the tables stands on a flat
// floor with room for the hero, and the hero, steered as a player would, rolls and climbs to
// every gate and enters a few of them.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/control.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using game::G;
using hub_test::Autopilot;
using hub_test::HubFixture;

const engine::Instance* first_named(engine::World& w, const std::string& type) {
  const engine::TypeId t = game::type_named(type);
  return t == engine::kNoType ? nullptr : w.first(t);
}

struct HubContents {
  std::string room;
  std::vector<std::string> gates;
};
void PrintTo(const HubContents& c, std::ostream* os) { *os << c.room; }

std::vector<HubContents> hub_contents() {
  HubContents hub{"rm_hub",
                  {"obj_hubgate1", "obj_hub2gate", "obj_hubgateFIN", "obj_hubgate_ar", "obj_hubgate_lol",
                   "obj_hubgate_extra"}};
  HubContents hub2{"rm_hub2", {"obj_hubgate0", "obj_hubgate_lol2", "obj_hubgate2FIN"}};
  for (const game::LevelGate& row : game::level_gate_table())
    (std::string(row.hub) == "rm_hub" ? hub : hub2).gates.push_back(row.object);
  return {hub, hub2};
}

// Something the hero stands on at a point: a wall, or a one-way platform (solid only while the
// hero is above it).
bool floor_at(engine::World& w, double px, double py) {
  if (w.at_point<game::obj_parent_phys>(px, py, true)) return true;
  bool on_platform = false;
  w.each<game::obj_pelmoplatform1>([&](game::obj_pelmoplatform1& p) {
    const double half = 8 * std::fabs(p.image_xscale);
    if (std::fabs(px - p.x) <= half && py >= p.top() && py <= p.top() + 16 * std::fabs(p.image_yscale)) on_platform = true;
  });
  return on_platform;
}

class HubRoom : public HubFixture, public ::testing::WithParamInterface<HubContents> {};

TEST_P(HubRoom, EveryGateStandsOnAFlatFloorWithRoomForTheHero) {
  const HubContents c = GetParam();
  enter_hub(c.room);
  engine::World& w = world();
  for (const std::string& type : c.gates) {
    SCOPED_TRACE(type);
    const engine::Instance* gate = first_named(w, type);
    ASSERT_NE(gate, nullptr) << "missing from " << c.room;
    EXPECT_EQ(w.count(game::type_named(type)), 1);
    // The floor's top is 16 below the gate, level across the zone a resting hero may take.
    const bool wide = type == "obj_hubgateFIN" || type == "obj_hubgate2FIN";
    const double foot = gate->y + 16;
    for (double dx : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      const double px = gate->x + dx * (wide ? 128 : 40);
      EXPECT_TRUE(floor_at(w, px, foot + 2)) << "no floor at x " << px;
      EXPECT_FALSE(floor_at(w, px, foot - 2)) << "floor above the foot at x " << px;
    }
    // A resting hero (radius 16, centre on the gate) and the doorway above him are clear.
    EXPECT_FALSE(w.touching_circle<game::obj_parent_phys>(gate->x, gate->y - 1, 15, true));
    EXPECT_FALSE(w.touching_rect<game::obj_parent_phys>(gate->x - 40, gate->y - 128, gate->x + 40, gate->y - 20, true));
  }
}

TEST_P(HubRoom, HoldsTheHeroBeforeControlAndNothingTheTablesDoNotName) {
  const HubContents c = GetParam();
  enter_hub(c.room);
  const auto& list = world().room().instances;
  int hero = -1, ctl = -1, board = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].type == "PLAYER") hero = static_cast<int>(i);
    if (list[i].type == "control") ctl = static_cast<int>(i);
    if (list[i].type == "obj_scoreboard") board = static_cast<int>(i);
  }
  ASSERT_GE(hero, 0);
  EXPECT_EQ(ctl, hero + 1);
  EXPECT_EQ(world().count<game::PLAYER>(), 1);
  EXPECT_EQ(world().count<game::control>(), 1);
  // The scoreboard comes after control, whose progress sums its start hint reads.
  EXPECT_GT(board, ctl);
  // Every gate type placed is one of the hub's.
  world().each<game::gate_zone>([&](game::gate_zone& g) {
    EXPECT_NE(std::find(c.gates.begin(), c.gates.end(), g.type_name()), c.gates.end()) << g.type_name();
  });
}

INSTANTIATE_TEST_SUITE_P(Hubs, HubRoom, ::testing::ValuesIn(hub_contents()),
                         [](const ::testing::TestParamInfo<HubContents>& info) { return info.param.room; });

struct PictureCase {
  const char* room;
  const char* gate;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.room; }

class SinPicture : public HubFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SinPicture, TheScoreboardStandsOverTheSinGateUnderItsLabel) {
  enter_hub(GetParam().room);
  const game::obj_scoreboard& board = only<game::obj_scoreboard>();
  const engine::Instance& fin = *first_named(world(), GetParam().gate);
  EXPECT_EQ(board.x, fin.x);
  // The picture (288 px at scale 18) floats clear of the gate's doorway and under its label.
  EXPECT_LT(board.y + 144, fin.y - 128);
  EXPECT_GT(board.y - 144, fin.y - 500);
}

// In the first hub it is also where the opening shot looks.
INSTANTIATE_TEST_SUITE_P(Hubs, SinPicture,
                         ::testing::Values(PictureCase{"rm_hub", "obj_hubgateFIN"},
                                           PictureCase{"rm_hub2", "obj_hubgate2FIN"}));

// ---- rolling and climbing ----------------------------------------------------------------------------

class HubRoute : public HubFixture {
 protected:
  // The hub throws the arriving hero high up out of his gate; this lets him land first.
  static constexpr long kArrivalSteps = 150;

  // Steers the hero to the gate's resting point; false if he is not there within `budget` steps.
  bool roll_to(const engine::Instance& gate, long budget = 1500) { return go_to(gate.x, gate.y, budget); }
  bool go_to(double x, double y, long budget = 1500) {
    for (long i = 0; i < budget; ++i) {
      if (pilot_.step_toward(world(), input(), x, y)) return true;
      step();
    }
    return false;
  }
  // Waits at the gate until its dwell is over, then jumps.
  void settle_and_enter(const game::gate_zone& gate) {
    pilot_.release_all(now());
    for (int i = 0; i < 120 && gate.cangate != 1; ++i) step();
    ASSERT_EQ(gate.cangate, 1);
    jump_on(now());
  }
  Autopilot pilot_;
};

TEST_F(HubRoute, TheFirstHubRollsFromTheIntroGateThroughEveryGateToMoarAndBack) {
  enter_hub("rm_hub");
  const std::vector<std::string> route{"obj_hubgate1", "obj_hubgate2", "obj_hubgate3", "obj_hubgate4", "obj_hubgate5",
                                       "obj_hubgateFIN", "obj_hubgate6", "obj_hubgate7", "obj_hubgate8", "obj_hubgate9",
                                       "obj_hubgate_ar", "obj_hubgate_extra", "obj_hub2gate"};
  step(kArrivalSteps);
  for (const std::string& type : route) {
    const engine::Instance& gate = *first_named(world(), type);
    EXPECT_TRUE(roll_to(gate)) << "could not reach " << type << "; the hero is at " << body().x() << ", "
                               << body().y();
  }
  // And back down into the bowl, to enter "pride" on the way.
  const auto& pride = static_cast<const game::gate_zone&>(*first_named(world(), "obj_hubgate9"));
  ASSERT_TRUE(roll_to(pride));
  settle_and_enter(pride);
  EXPECT_EQ(router().whichroom, game::room_no::rm_8);
}

TEST_F(HubRoute, TheLedgesOverTheWestShelfClimbToTheHiddenGate) {
  enter_hub("rm_hub");
  step(kArrivalSteps);
  const auto& lol = static_cast<const game::gate_zone&>(*first_named(world(), "obj_hubgate_lol"));
  // The ledges step up from the shelf at most 70 px at a time, the last one the hidden gate's.
  std::vector<double> tops{first_named(world(), "obj_hubgate1")->y + 16};
  world().each<game::obj_pelmoplatform1>([&](game::obj_pelmoplatform1& p) {
    if (p.x < 1200) tops.push_back(p.top());
  });
  std::sort(tops.begin(), tops.end(), std::greater<>());
  ASSERT_EQ(tops.size(), 4u);
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_LE(tops[i - 1] - tops[i], 70) << "ledge " << i;
  EXPECT_NEAR(tops.back(), lol.y + 16, 1e-3);
  // A player's full jumps from the shelf land on it.
  EXPECT_TRUE(roll_to(lol, 900)) << "could not climb to the hidden gate; the hero is at " << body().x() << ", "
                                 << body().y();
  settle_and_enter(lol);
  EXPECT_EQ(router().whichroom, game::room_no::rm_ballpit);
}

TEST_F(HubRoute, TheSecondHubRollsFromTheSkateBowlThroughEveryGate) {
  enter_hub("rm_hub2");
  const std::vector<std::string> route{"obj_hubgate_lol2", "obj_hubgate0",  "obj_hubgate21", "obj_hubgate22",
                                       "obj_hubgate23",    "obj_hubgate24", "obj_hubgate25", "obj_hubgate2FIN"};
  step(kArrivalSteps);
  for (const std::string& type : route) {
    const engine::Instance& gate = *first_named(world(), type);
    EXPECT_TRUE(roll_to(gate)) << "could not reach " << type << "; the hero is at " << body().x() << ", "
                               << body().y();
  }
  const auto& coil = static_cast<const game::gate_zone&>(*first_named(world(), "obj_hubgate25"));
  ASSERT_TRUE(roll_to(coil));
  settle_and_enter(coil);
  EXPECT_EQ(router().whichroom, game::room_no::rm_2_5);
}

// ---- between the hubs ------------------------------------------------------------------------------

TEST_F(HubFixture, MoarLeadsToTheSecondHubWhereTheHeroArrivesAtTheWayBackAndItLeadsToMoar) {
  enter_hub("rm_hub");
  step(45);
  const auto& moar = static_cast<const game::gate_zone&>(*first_named(world(), "obj_hub2gate"));
  stand_at(moar);
  jump_on(now() + 8);
  ASSERT_EQ(shines(), 1);
  step(20);
  // The flash grows from nothing and brightens by a hundredth a step.
  const game::obj_gateshine& shine = only<game::obj_gateshine>();
  EXPECT_NEAR(shine.image_alpha, 0.21, 1e-9);
  EXPECT_NEAR(shine.image_yscale, 2.1, 1e-9);
  for (int i = 0; i < 120 && world().room_name() == "rm_hub"; ++i) step();
  ASSERT_EQ(world().room_name(), "rm_hub2");
  const engine::Instance* back = world().first<game::obj_hubgate0>();
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(body().x(), back->x, 1e-3);
  EXPECT_NEAR(body().y(), back->y - 48, 1e-3);
  EXPECT_EQ(shines(), 0);

  // The way back: the second hub's end records it, so the first hub puts the hero at "moar".
  step(45);
  const auto& way_back = static_cast<const game::gate_zone&>(*back);
  stand_at(way_back);
  jump_on(now() + way_back.rules().dwell_steps);
  ASSERT_EQ(shines(), 1);
  for (int i = 0; i < 120 && world().room_name() == "rm_hub2"; ++i) step();
  ASSERT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().lastrm, game::room_no::rm_hub2);
  const engine::Instance& moar_again = *first_named(world(), "obj_hub2gate");
  EXPECT_NEAR(body().x(), moar_again.x, 1e-3);
  EXPECT_NEAR(body().y(), moar_again.y - 48, 1e-3);
}

}  // namespace
