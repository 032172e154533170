// The arena shield in a real run: it rides on the hero, keeps every hurt off him, kills what
// touches it, loses at most one point in 30 steps, and leaves the hero a grace when it bursts.
#include <gtest/gtest.h>

#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/shield.h"
#include "tests/game_arena/arena_fixture.h"

namespace arena_tests {
namespace {

using game::G;
using game::obj_shield;

class ShieldTest : public ArenaTest {
 protected:
  void start_with_shield(int points) {
    testing_support::BootOptions o;
    o.save_ini = "[save]\ninirpgshieldamt=" + std::to_string(points) + "\n";
    enter_arena(o);
    quiet_run();
    put_hero(4600, hero().y - 60);
    step(30);
  }
  obj_shield* shield() { return world().first<obj_shield>(); }
  // A drone dropped on the hero; the step it touches the shield.
  game::obj_arena_2_2& drone_on_hero() {
    return *world().create<game::obj_arena_2_2>(hero().x + 4, hero().y);
  }
};

TEST_F(ShieldTest, ARunWithTheUpgradeStartsShieldedAndTheShieldRidesOnTheHero) {
  start_with_shield(5);
  ASSERT_NE(shield(), nullptr);
  EXPECT_EQ(shield()->shield_hp, 5);
  put_hero(4200, hero().y - 100);
  step(2);
  EXPECT_NEAR(shield()->x, hero().body()->x(), 1);
  EXPECT_NEAR(shield()->y, hero().body()->y(), 1);
  EXPECT_EQ(hero().dying, game::PLAYER::kShielded);
}

TEST_F(ShieldTest, FiveHitsThirtyStepsApartBurstItAndEveryToucherDies) {
  start_with_shield(5);
  const double hp = G().hp;
  for (int hit = 1; hit <= 5; ++hit) {
    game::obj_arena_2_2& d = drone_on_hero();
    const int id = d.id();
    step(2);
    if (hit < 5) {
      ASSERT_NE(shield(), nullptr) << "hit " << hit;
      EXPECT_EQ(shield()->shield_hp, 5 - hit);
    }
    EXPECT_TRUE(!world().find(id) || static_cast<game::obj_arena_2_2*>(world().find(id))->dying == 1);
    step(obj_shield::kHitGraceSteps);
  }
  EXPECT_EQ(shield(), nullptr) << "burst at 0";
  EXPECT_EQ(G().hp, hp) << "no hurt while it lasted";
}

TEST_F(ShieldTest, ACrowdAtOnceCostsOnePointAndAllOfItDies) {
  start_with_shield(3);
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(world().create<game::obj_arena_1_2>(hero().x + i - 3, hero().y)->id());
  step(2);
  ASSERT_NE(shield(), nullptr);
  EXPECT_EQ(shield()->shield_hp, 2);
  for (int id : ids) {
    auto* leg = static_cast<game::obj_arena_1_2*>(world().find(id));
    EXPECT_TRUE(!leg || leg->dying == 1);
  }
}

TEST_F(ShieldTest, TheHeroIsHurtAgainOnlyThirtyStepsAfterTheBurst) {
  start_with_shield(1);
  drone_on_hero();
  step(2);
  ASSERT_EQ(shield(), nullptr);
  const double hp = G().hp;
  // A leg pinned on him through the grace.
  auto* leg = world().create<game::obj_arena_1_2>(hero().x, hero().y);
  const int id = leg->id();
  for (int i = 0; i < 25; ++i) {
    if (auto* l = static_cast<game::obj_arena_1_2*>(world().find(id)); l && l->body())
      l->body()->set_position(hero().body()->x() + 2, hero().body()->y());
    step(1);
  }
  EXPECT_EQ(G().hp, hp) << "still in the grace";
  for (int i = 0; i < 15; ++i) {
    if (auto* l = static_cast<game::obj_arena_1_2*>(world().find(id)); l && l->body())
      l->body()->set_position(hero().body()->x() + 2, hero().body()->y());
    step(1);
  }
  EXPECT_LT(G().hp, hp) << "hurt once the grace is over";
}

}  // namespace
}  // namespace arena_tests
