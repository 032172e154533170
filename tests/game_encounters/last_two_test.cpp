// The end of every room's fight when its last two members die in the same step: exactly one
// exit gate, at the room's spot, and no second one later. One row per room; each row leaves two
// last members standing and strikes both with the same delay.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/encounters/rm_2/grav_j.h"
#include "game/encounters/rm_3/rivals.h"
#include "game/encounters/rm_4/spawners.h"
#include "game/encounters/rm_5/hearts.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::Enemy;

// Destroys instances of T until `keep` are left; returns those.
template <class T>
std::vector<Enemy*> keep_last(engine::World& w, size_t keep) {
  auto all = w.all<T>();
  for (size_t i = keep; i < all.size(); ++i) all[i]->destroy();
  std::vector<Enemy*> out;
  for (size_t i = 0; i < keep && i < all.size(); ++i) out.push_back(all[i]);
  return out;
}

struct LastTwoCase {
  const char* room;
  // Leaves the room with its last two members and returns them.
  std::function<std::vector<Enemy*>(engine::World&)> last_two;
  double gate_x, gate_y;  // NaN where the spot follows the hero
};

void PrintTo(const LastTwoCase& c, std::ostream* os) { *os << c.room; }

constexpr double kByHero = NAN;

const LastTwoCase kCases[] = {
    {"rm_1", [](engine::World& w) { return keep_last<game::object26>(w, 2); }, kByHero, kByHero},
    {"rm_2", [](engine::World& w) { return keep_last<game::object23>(w, 2); }, 3792, 2810},
    // The last ball of each cloud: one plays the first cloud's jingle, the other wins.
    {"rm_3",
     [](engine::World& w) {
       std::vector<Enemy*> out = keep_last<game::obj_ballenem>(w, 1);
       const std::vector<Enemy*> small = keep_last<game::obj_ballenem_sm>(w, 1);
       out.insert(out.end(), small.begin(), small.end());
       return out;
     },
     3552, 1648},
    {"rm_4", [](engine::World& w) { return keep_last<game::obj_4_spawner>(w, 2); }, 4384, 3408},
    // Both hearts: the first opens the traps, the second wins.
    {"rm_5",
     [](engine::World& w) {
       return std::vector<Enemy*>{w.first<game::obj_rm_5>(), w.first<game::obj_rm_5_2>()};
     },
     3728, 2767},
};

class LastTwoTogether : public encounter_tests::EncounterTest, public ::testing::WithParamInterface<LastTwoCase> {};

TEST_P(LastTwoTogether, PlaceOneGateOnly) {
  const LastTwoCase& c = GetParam();
  enter_with_swarm(c.room);
  const std::vector<Enemy*> last = c.last_two(world());
  ASSERT_EQ(last.size(), 2u);
  for (Enemy* e : last) {
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->strike(20));
  }
  step(19);
  ASSERT_FALSE(world().exists<game::obj_hubgate0>());
  step(1);
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  if (!std::isnan(c.gate_x)) {
    EXPECT_EQ(gates[0]->x, c.gate_x);
    EXPECT_EQ(gates[0]->y, c.gate_y);
  }
  step(120);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1) << "and no second gate later";
}

INSTANTIATE_TEST_SUITE_P(Rooms, LastTwoTogether, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LastTwoCase>& info) { return std::string(info.param.room); });

}  // namespace
