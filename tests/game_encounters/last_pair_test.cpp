// The rooms whose win hangs on the last of a kind: when the last two die in the same step, only
// one of them finds itself last, so the room is won once and one exit gate stands.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/encounters/rm_6/sinking_core.h"
#include "game/encounters/rm_7/ghost.h"
#include "game/encounters/rm_8/flying_core.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

struct LastPairCase {
  const char* room;
  // Strikes all but two members at once and lets them die; then strikes the last two together.
  void (*strike_all_but_two)(engine::World&);
  void (*strike_last_two)(engine::World&);
  long steps_to_gate;  // from the last two strikes until the gate stands
  double gate_x, gate_y;
};

void PrintTo(const LastPairCase& c, std::ostream* os) { *os << c.room; }

// kKillSteps: how long a struck member of the room lives.
template <class Member, int kKillSteps>
void strike_but_two(engine::World& w) {
  std::vector<Member*> all = w.all<Member>();
  for (size_t i = 2; i < all.size(); ++i) all[i]->strike(kKillSteps);
}

template <class Member, int kKillSteps>
void strike_two(engine::World& w) {
  for (Member* m : w.all<Member>()) m->strike(kKillSteps);
}

// rm_7's puffs die in 20 steps; the last one's strike came from no ball, so the ghost's own check
// strikes it a step after they are gone, and it dies 20 steps later.
const LastPairCase kCases[] = {
    {"rm_6", strike_but_two<game::obj_rm6legs, 10>, strike_two<game::obj_rm6legs, 10>, 10, 3728, 2320},
    {"rm_7", strike_but_two<game::obj_rm7gas, 20>, strike_two<game::obj_rm7gas, 20>, 20 + 1 + 20, 1336, 3368},
    {"rm_8", strike_but_two<game::obj_enem8legs, 10>, strike_two<game::obj_enem8legs, 10>, 10, 3760, 3856},
};

class LastPair : public encounter_tests::EncounterTest, public ::testing::WithParamInterface<LastPairCase> {};

TEST_P(LastPair, TheLastTwoDyingInOneStepPlaceOneGate) {
  const LastPairCase& c = GetParam();
  enter(c.room);
  step(5);
  c.strike_all_but_two(world());
  step(30);
  ASSERT_FALSE(world().exists<game::obj_hubgate0>()) << "two are left";
  c.strike_last_two(world());
  for (long i = 0; i < c.steps_to_gate + 5 && !world().exists<game::obj_hubgate0>(); ++i) step(1);
  step(30);
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, c.gate_x);
  EXPECT_EQ(gates[0]->y, c.gate_y);
}

INSTANTIATE_TEST_SUITE_P(Rooms, LastPair, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LastPairCase>& info) { return std::string(info.param.room); });

}  // namespace
