// Which enemy does what to a live ball, and how long a struck enemy lives: one row per enemy type,
// each in the real room that makes it. A live ball is laid on the enemy and one frame runs, so the
// strike comes through the physics contact and the type's own collision handler; a second live
// ball near the hero, touching nothing, shows whether the strike recalled the whole swarm.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/encounters/enemy.h"
#include "game/core/rooms_table.h"
#include "game/encounters/rm_2_5/snakes.h"
#include "game/encounters/rm_5/hearts.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

enum class Reaction {
  kKept,           // flies on, still lethal
  kSentHome,       // turns home, still lethal
  kSpent,          // flies on, harmless
  kSpentSentHome,  // turns home, harmless
  kRecall,         // the whole swarm turns home, harmless
};

struct ReactionCase {
  const char* room;
  const char* type;
  Reaction reaction;
  double kill_steps;  // steps from the strike to its removal; 0 where no timer removes it
  bool placed = false;  // no code of the room makes it: the test places one above the hero
};

void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.type << " in " << c.room; }

// Frames to wait for the room to make the enemy (waves, spawners, the boss's legs).
constexpr long kMaxWaitSteps = 1500;
// Enemies whose centres lie this near the struck one are moved this far down for the strike.
constexpr double kAsidePx = 96, kAsideDropPx = 20000;

class BallReaction : public encounter_tests::EncounterTest, public ::testing::WithParamInterface<ReactionCase> {
 protected:
  // An enemy of exactly `type`, still alive, once the room has made one: of several, the one
  // farthest from any other kind of enemy, so that the ball touches this kind alone.
  engine::Instance* alive_enemy(const std::string& type) {
    for (long i = 0; i <= kMaxWaitSteps; ++i) {
      engine::Instance* best = nullptr;
      double best_room = -1;
      world().each_instance([&](engine::Instance& in) {
        if (in.type_name() != type || !in.body() || dying_of(in) != 0) return;
        if (const auto* shot = dynamic_cast<const game::HeartShot*>(&in); shot && shot->fd != 0) return;  // fading out
        double room = 1e9;
        world().each_instance([&](engine::Instance& other) {
          if (other.type_name() != type && other.body() && dying_of(other) >= 0)
            room = std::min(room, std::hypot(other.body()->x() - in.body()->x(), other.body()->y() - in.body()->y()));
        });
        if (room > best_room) {
          best = &in;
          best_room = room;
        }
      });
      if (best) return best;
      step();
    }
    return nullptr;
  }
  // An enemy's `dying`, or a breakable wall's; -1 for anything else.
  static double dying_of(const engine::Instance& in) {
    if (const auto* e = dynamic_cast<const game::Enemy*>(&in)) return e->dying;
    if (const auto* w = dynamic_cast<const game::DestructibleWall*>(&in)) return w->dying;
    return -1;
  }
};

TEST_P(BallReaction, ALiveBallGetsTheEnemysReactionAndTheEnemyDiesOnTime) {
  const ReactionCase& c = GetParam();
  enter(c.room, 1);
  step(1);
  if (c.placed) {
    ASSERT_NE(world().create(game::type_named(c.type), hero().x, hero().y - 200), nullptr) << c.type;
  }
  engine::Instance* enemy = alive_enemy(c.type);
  ASSERT_NE(enemy, nullptr) << c.room << " made no " << c.type;
  const int id = enemy->id();
  // A head takes strikes once its tails are cut and it glows.
  if (auto* head = dynamic_cast<game::obj_snake_head*>(enemy)) head->vuln = 1;
  // Held still for the strike's frame (a fast shot would leave the ball before the contact
  // counts), then on its way again.
  const double enemy_vx = enemy->body()->vx(), enemy_vy = enemy->body()->vy();
  enemy->body()->set_velocity(0, 0);

  game::obj_ball* ball = world().create<game::obj_ball>(enemy->body()->x(), enemy->body()->y());
  game::obj_ball* witness = world().create<game::obj_ball>(hero().body()->x(), hero().body()->y() - 40);
  lay_ball(*ball, enemy->body()->x(), enemy->body()->y(), true);
  lay_ball(*witness, hero().body()->x(), hero().body()->y() - 40, true);
  // Other enemies within reach of the ball stand aside for that frame: a ball spent on a
  // neighbour would reach this one harmless.
  struct Aside {
    int id;
    double x, y, vx, vy;
  };
  std::vector<Aside> aside;
  world().each_instance([&](engine::Instance& o) {
    engine::Body* ob = o.body();
    if (&o == enemy || !ob || dying_of(o) < 0) return;
    if (std::hypot(ob->x() - enemy->body()->x(), ob->y() - enemy->body()->y()) > kAsidePx) return;
    aside.push_back({o.id(), ob->x(), ob->y(), ob->vx(), ob->vy()});
    ob->set_position(ob->x(), ob->y() + kAsideDropPx);
  });
  step();
  if (world().find(id)) enemy->body()->set_velocity(enemy_vx, enemy_vy);
  for (const Aside& a : aside)
    if (engine::Instance* o = world().find(a.id); o && o->body()) {
      o->body()->set_position(a.x, a.y);
      o->body()->set_velocity(a.vx, a.vy);
    }

  ASSERT_NE(world().find(id), nullptr) << "struck, not removed at once";
  EXPECT_EQ(dying_of(*enemy), 1) << "the live ball struck it";
  const bool home = c.reaction == Reaction::kSentHome || c.reaction == Reaction::kSpentSentHome ||
                    c.reaction == Reaction::kRecall;
  const bool spent = c.reaction == Reaction::kSpent || c.reaction == Reaction::kSpentSentHome ||
                     c.reaction == Reaction::kRecall;
  EXPECT_EQ(ball->comeback, home ? 1 : 0) << "whether the ball turns home";
  EXPECT_EQ(ball->comeback_2, spent ? 1 : 0) << "whether the ball is harmless after the strike";
  const bool recalled = c.reaction == Reaction::kRecall;
  EXPECT_EQ(witness->comeback, recalled ? 1 : 0) << "the rest of the swarm";
  EXPECT_EQ(witness->comeback_2, recalled ? 1 : 0) << "the rest of the swarm";

  if (c.kill_steps == 0) return;
  step(static_cast<long>(c.kill_steps) - 1);
  EXPECT_NE(world().find(id), nullptr) << "still there one step before its time";
  step();
  EXPECT_EQ(world().find(id), nullptr) << "removed " << c.kill_steps << " steps after the strike";
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnemy, BallReaction,
    ::testing::Values(
        // The first world's levels.
        ReactionCase{"rm_1", "object26", Reaction::kSentHome, 10},
        ReactionCase{"rm_2", "object23", Reaction::kSentHome, 20},
        ReactionCase{"rm_4", "obj_4enem", Reaction::kKept, 20},
        ReactionCase{"rm_4", "obj_4_spawner", Reaction::kKept, 20},
        ReactionCase{"rm_4", "object60", Reaction::kKept, 20, true},
        ReactionCase{"rm_4", "object58", Reaction::kKept, 20, true},
        ReactionCase{"rm_5", "obj_rm_5", Reaction::kKept, 20},
        ReactionCase{"rm_5", "obj_rm_5_2", Reaction::kKept, 20},
        ReactionCase{"rm_5", "obj_rm_5_3", Reaction::kSpent, 20},
        ReactionCase{"rm_5", "obj_rm_5_wall", Reaction::kKept, 20},
        ReactionCase{"rm_5", "obj_rm_5_wall_2", Reaction::kKept, 20},
        ReactionCase{"rm_5", "obj_5enem", Reaction::kKept, 10},
        // The second heart's shot fades out before its timer while the first heart lives.
        ReactionCase{"rm_5", "obj_5enem_2", Reaction::kKept, 0},
        ReactionCase{"rm_6", "obj_rm6legs", Reaction::kSentHome, 10},
        ReactionCase{"rm_7", "obj_rm7gas", Reaction::kSentHome, 20},
        ReactionCase{"rm_8", "obj_enemsnip1", Reaction::kKept, 10},
        ReactionCase{"rm_8", "obj_enem8legs", Reaction::kSpentSentHome, 10},
        ReactionCase{"rm_8", "obj_8cannonball", Reaction::kKept, 10},
        ReactionCase{"rm_8", "obj_cannonflac", Reaction::kKept, 10},
        // The final room: the flames fade out once struck, no timer removes them.
        ReactionCase{"rm_FIN", "obj_9firefire", Reaction::kSentHome, 0},
        ReactionCase{"rm_FIN", "obj_9firefire2", Reaction::kSentHome, 0},
        ReactionCase{"rm_FIN", "obj_9fire", Reaction::kKept, 45},
        ReactionCase{"rm_FIN", "obj_9legs", Reaction::kSentHome, 10},
        // Any ball on an eye recalls the swarm.
        ReactionCase{"rm_FIN", "obj_9eyesleft2", Reaction::kRecall, 20},
        ReactionCase{"rm_FIN", "obj_9eyesright2", Reaction::kRecall, 20},
        // The second world's levels and the skate park.
        ReactionCase{"rm_2_1", "obj_enem_2_2", Reaction::kSpentSentHome, 10},
        ReactionCase{"rm_2_1", "obj_enem_2_22", Reaction::kRecall, 20},
        ReactionCase{"rm_2_2", "obj_enem22legs", Reaction::kSentHome, 10},
        ReactionCase{"rm_2_3", "obj_2_3_rain", Reaction::kKept, 10},
        ReactionCase{"rm_2_4", "obj_24_shooter", Reaction::kKept, 20},
        ReactionCase{"rm_2_4", "obj_24_legs", Reaction::kSpentSentHome, 10},
        ReactionCase{"rm_2_5", "obj_snake_head", Reaction::kSentHome, 10},
        ReactionCase{"rm_2_5", "obj_snake_tail", Reaction::kSentHome, 10},
        ReactionCase{"rm_skateboard", "obj_enem2_4_legs", Reaction::kSentHome, 10},
        // The story, the tutorial and the arena.
        ReactionCase{"rm_intro", "obj_introenem2_legs", Reaction::kSentHome, 10},
        ReactionCase{"rm_tut", "obj_enem_tut", Reaction::kKept, 10},
        ReactionCase{"rm_intro", "obj_introenem1", Reaction::kKept, 10, true},
        ReactionCase{"rm_arena", "obj_arena_1_2", Reaction::kKept, 10},
        ReactionCase{"rm_arena", "obj_arena_3_1", Reaction::kKept, 10, true},
        ReactionCase{"rm_arena", "obj_arena_2_2", Reaction::kKept, 20, true}),
    [](const ::testing::TestParamInfo<ReactionCase>& i) { return std::string(i.param.type); });

}  // namespace
