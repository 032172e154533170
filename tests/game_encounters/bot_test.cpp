// A scripted player wins rm_1 and rm_2 on okay from the rooms' start: it steps in beside the
// swarm (with its balls), throws the whole swarm at the nearest member through the real shot
// cycle, and repeats until the exit gate stands.
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/encounters/rm_2/grav_j.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;

// The bot throws from this far beside its target and this far above it, pixels.
constexpr double kStandOffPx = 420, kAbovePx = 120;
// Clearance that the bot wants around the spot it steps to, pixels.
constexpr double kClearPx = 48;
constexpr int kMaxThrows = 30;
constexpr long kFlightSteps = 30, kGatherSteps = 60;

struct BotCase {
  const char* room;
  engine::Instance* (*nearest_member)(engine::World&, double, double);
};

void PrintTo(const BotCase& c, std::ostream* os) { *os << c.room; }

// The nearest member not yet struck.
template <class Member>
engine::Instance* nearest_alive(engine::World& w, double x, double y) {
  engine::Instance* best = nullptr;
  double best_d = std::numeric_limits<double>::max();
  for (Member* m : w.all<Member>()) {
    if (m->dying != game::Enemy::kAlive) continue;
    const double d = engine::point_distance(x, y, m->x, m->y);
    if (d < best_d) {
      best_d = d;
      best = m;
    }
  }
  return best;
}

class Bot : public encounter_tests::EncounterTest, public ::testing::WithParamInterface<BotCase> {
 protected:
  // A spot beside the target with room around it, inside the room.
  bool free_spot(double x, double y) {
    engine::World& w = world();
    return x > kClearPx && x < w.room_width() - kClearPx && y > kClearPx &&
           !w.touching_circle<game::obj_wall>(x, y, kClearPx, true);
  }
  // Steps the hero, with its swarm, to a spot from which to throw at `target`.
  void step_in_beside(const engine::Instance& target) {
    const double hx = hero().x, hy = hero().y;
    for (double side : {hx < target.x ? -1.0 : 1.0, hx < target.x ? 1.0 : -1.0}) {
      for (double up : {kAbovePx, 2 * kAbovePx, 4 * kAbovePx}) {
        const double sx = target.x + side * kStandOffPx, sy = target.y - up;
        if (!free_spot(sx, sy)) continue;
        for (game::obj_ball* b : balls()) {
          b->body()->set_position(sx + b->x - hx, sy + b->y - hy);
          b->body()->set_velocity(0, 0);
        }
        put_hero(sx, sy);
        return;
      }
    }
  }
};

TEST_P(Bot, WinsOnOkayFromTheStart) {
  enter(GetParam().room, 1);
  ASSERT_EQ(G().roomdiff, 1);
  // The swarm appears and gathers.
  step(kGatherSteps + 30);

  int throws = 0;
  while (!world().exists<game::obj_hubgate0>() && throws < kMaxThrows && G().hp > 0) {
    engine::Instance* target = GetParam().nearest_member(world(), hero().x, hero().y);
    if (!target) {
      // Every member left is already struck: let them die.
      step(1);
      continue;
    }
    step_in_beside(*target);
    const int target_id = target->id();
    throw_at([&] {
      // Follow the target while it lives; else the nearest member left.
      engine::Instance* t = world().find(target_id);
      if (!t) t = GetParam().nearest_member(world(), hero().x, hero().y);
      return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
    });
    ++throws;
    step(kFlightSteps);
    wait_for_swarm(kGatherSteps);
  }
  // The struck members of the last throw still flicker.
  step(30);

  EXPECT_GT(G().hp, 0) << "the hero survives";
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1) << throws << " throws";
  EXPECT_EQ(G().roomdiff, 1);
  RecordProperty("throws", throws);
}

INSTANTIATE_TEST_SUITE_P(Rooms, Bot,
                         ::testing::Values(BotCase{"rm_1", nearest_alive<game::object26>},
                                           BotCase{"rm_2", nearest_alive<game::object23>}),
                         [](const ::testing::TestParamInfo<BotCase>& info) { return std::string(info.param.room); });

}  // namespace
