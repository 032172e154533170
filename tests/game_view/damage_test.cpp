// The hero's contacts in the playground, headless: hits and the grace between them, the last
// hit, two partners at once, the side of a wall contact, the landing thud, the falling block,
// rain drops, deadly walls and the intro's two foes that never let the hero die.
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/core/walls.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace view_test {

// Test-only partners: small static sensors that stand where the test puts them, one per kind of
// handler the hero has, so every row of the hero's contact table can be tried in any room.
class Partner : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override {
    engine::FixtureDef f = engine::FixtureDef::circle(8);
    f.density = 0;  // static
    f.sensor = true;
    engine::BodyDef d;
    d.fixtures.push_back(f);
    return d;
  }
};
class test_spike : public Partner {};
class test_deadly_wall : public Partner {};
class test_drop : public Partner {};
class test_intro_foe : public Partner {};
class test_intro_legs : public Partner {};

ENGINE_OBJECT(test_spike, engine::Instance);
ENGINE_OBJECT(test_deadly_wall, engine::Instance);
ENGINE_OBJECT(test_drop, engine::Instance);
ENGINE_OBJECT(test_intro_foe, engine::Instance);
ENGINE_OBJECT(test_intro_legs, engine::Instance);
ENGINE_COLLISION(game::PLAYER, test_spike, &game::PLAYER::hurt_touch);
ENGINE_COLLISION(game::PLAYER, test_deadly_wall, &game::PLAYER::hurt_then_land);
ENGINE_COLLISION(game::PLAYER, test_drop, &game::PLAYER::hurt_when_grown);
ENGINE_COLLISION(game::PLAYER, test_intro_foe, &game::PLAYER::intro_cannot_die);
ENGINE_COLLISION(game::PLAYER, test_intro_legs, &game::PLAYER::intro_sent_back);

}  // namespace view_test

namespace {

using game::G;
using game::PLAYER;

// The playground's floor top is at y 860: a hero of radius 16 rests with its centre at 844.
constexpr double kFloorTop = 860, kRestY = kFloorTop - PLAYER::kRadiusPx;
// Open air, far from every solid (and clear of the falling blocks' path).
constexpr double kAirX = 1100, kAirY = 300;

class DamageTest : public testing_support::GameFixture {
 protected:
  PLAYER& hero() { return *world().first<PLAYER>(); }
  game::control& ctl() { return *world().first<game::control>(); }
  void place(double x, double y) { testing_support::place_at_rest(hero(), x, y); }
  // Holds the room speed where the test wants it (slow motion wanted at 960, so the shot
  // cycle's ramp keeps it there too).
  void hold_room_speed(double speed) {
    world().room_speed = speed;
    ctl().slomo = speed > 60 ? 1 : 0;
  }
  // Puts the hero in open air with a partner of type T on it.
  template <class T>
  T& partner_in_air(double dx = 0) {
    place(kAirX, kAirY);
    return *world().create<T>(kAirX + dx, kAirY);
  }
  // Steps with the hero held in open air, so a contact there lasts.
  void step_pinned(int n = 1, double room_speed = 60) {
    for (int i = 0; i < n; ++i) {
      place(kAirX, kAirY);
      hold_room_speed(room_speed);
      step();
    }
  }
  // Steps `n` times pinned and returns the steps (counted from 1) on which the health fell.
  std::vector<int> health_drops(int n, double room_speed = 60) {
    std::vector<int> drops;
    for (int i = 1; i <= n; ++i) {
      const double before = G().hp;
      step_pinned(1, room_speed);
      if (G().hp < before) drops.push_back(i);
    }
    return drops;
  }
};

// ---- hits ---------------------------------------------------------------------------------------

TEST_F(DamageTest, OkayTakesSixHitsToTenHealthAndDiesOnTheSeventh) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_spike>();
  const std::vector<int> drops = health_drops(6 * 30 + 5);
  ASSERT_EQ(drops.size(), 7u);
  EXPECT_EQ(G().hp, 0);
  EXPECT_EQ(hero().dying, PLAYER::kHurt);  // the last hit never ends
  EXPECT_EQ(hero().alarm[PLAYER::kEndHurtGrace], engine::kAlarmOff);
  EXPECT_EQ(G().lockplayer, 2);
}

TEST_F(DamageTest, TheSixthHitLeavesTenHealth) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_spike>();
  health_drops(5 * 30 + 2);  // the first hit is taken on step 2
  EXPECT_EQ(G().hp, 10);
  EXPECT_TRUE(playing("snd_hurt"));
  EXPECT_FALSE(playing("snd_death"));
}

TEST_F(DamageTest, OnVeryTheFirstHitKillsWithTheBigBurst) {
  enter("rm_playground", 2);
  step(5);
  partner_in_air<view_test::test_spike>();
  step_pinned(2);
  EXPECT_EQ(G().hp, 0);
  EXPECT_EQ(world().count<game::obj_blood>(), 30);
  EXPECT_TRUE(playing("snd_death"));
  EXPECT_EQ(hero().alarm[PLAYER::kEndHurtGrace], engine::kAlarmOff);
}

struct GraceCase {
  double room_speed;
  int period;  // steps between hits of a lasting contact
};

class LastingContact : public DamageTest, public ::testing::WithParamInterface<GraceCase> {};

TEST_P(LastingContact, HurtsAgainAsSoonAsTheGraceEnds) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_spike>();
  const std::vector<int> drops = health_drops(3 * GetParam().period + 3, GetParam().room_speed);
  ASSERT_GE(drops.size(), 3u);
  EXPECT_EQ(drops[1] - drops[0], GetParam().period);
  EXPECT_EQ(drops[2] - drops[1], GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(RoomSpeeds, LastingContact,
                         ::testing::Values(GraceCase{60, 30}, GraceCase{960, 75}));

TEST_F(DamageTest, TwoHurtingPartnersInOneStepCostOneHit) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_spike>(-4);
  partner_in_air<view_test::test_spike>(4);
  step_pinned(2);
  EXPECT_EQ(G().hp, 60);
  EXPECT_EQ(world().count<game::obj_blood>(), 6);
}

TEST_F(DamageTest, AShieldedHeroIsNeverHurt) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_spike>();
  for (int i = 0; i < 40; ++i) {
    hero().dying = PLAYER::kShielded;
    step_pinned();
  }
  EXPECT_EQ(G().hp, 70);
}

TEST_F(DamageTest, TheRm7GhostHurtsFromADistanceThroughTheSameHandler) {
  enter("rm_playground", 1);
  step(5);
  game::control& far_away = ctl();
  hero().hurt_touch(far_away);
  hero().hurt_touch(far_away);  // the second, in the same step, is not felt
  step();
  EXPECT_EQ(G().hp, 60);
  EXPECT_EQ(hero().alarm[PLAYER::kEndHurtGrace], 29);  // 30 steps, one already gone
}

// ---- rain and deadly walls ------------------------------------------------------------------------

struct DropCase {
  double yscale;
  bool hurts;
};

class RainDrop : public DamageTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RainDrop, HurtsOnlyOnceFullyGrown) {
  enter("rm_playground", 1);
  step(5);
  partner_in_air<view_test::test_drop>().image_yscale = GetParam().yscale;
  step_pinned(2);
  EXPECT_EQ(G().hp, GetParam().hurts ? 60 : 70);
}

INSTANTIATE_TEST_SUITE_P(Scales, RainDrop,
                         ::testing::Values(DropCase{0.5, false}, DropCase{0.99, false}, DropCase{1, true},
                                           DropCase{1.2, true}));

TEST_F(DamageTest, ADeadlyWallHurtsAndLandsInTheSameContact) {
  enter("rm_playground", 1);
  step(5);
  place(200, kRestY);
  step(30);  // resting on the floor, landed
  ASSERT_EQ(hero().grounded, 1);
  step_pinned(3);  // clear of every solid: no longer grounded
  ASSERT_EQ(hero().grounded, 0);
  partner_in_air<view_test::test_deadly_wall>();
  step_pinned();
  EXPECT_EQ(hero().dying, PLAYER::kJustHit);
  EXPECT_EQ(hero().grounded, 1);
  EXPECT_TRUE(playing("snd_thud1") || playing("snd_thud2"));
  step_pinned();
  EXPECT_EQ(G().hp, 60);
}

// ---- the intro's foes -----------------------------------------------------------------------------

TEST_F(DamageTest, TheIntroFoeLeavesTheHeroAtTenHealthWithAFlash) {
  enter("rm_playground", 1);
  step(5);
  G().hp = 20;
  partner_in_air<view_test::test_intro_foe>();
  step_pinned(2);
  EXPECT_EQ(G().hp, 10);  // above 10: an ordinary hit
  EXPECT_EQ(world().first<game::obj_vig>()->flash, 0);
  step_pinned(40);  // the grace ends; from now on every step is a "last hit" that cannot kill
  EXPECT_EQ(G().hp, 10);
  EXPECT_EQ(hero().dying, PLAYER::kNormal);
  EXPECT_GT(world().first<game::obj_vig>()->flash, 0);
  EXPECT_TRUE(playing("snd_death"));
}

TEST_F(DamageTest, TheIntroFoesLegsSendTheHeroBackWithFullHealth) {
  enter("rm_playground", 1);
  step(5);
  G().hp = 10;
  partner_in_air<view_test::test_intro_legs>();
  hero().body()->set_velocity(300, -200);
  hero().body()->set_angular_velocity(90);
  step();
  EXPECT_EQ(G().hp, 70);
  EXPECT_EQ(hero().dying, PLAYER::kNormal);
  EXPECT_NEAR(hero().body()->x(), 12549, 0.01);  // the physics world keeps floats
  EXPECT_NEAR(hero().body()->y(), 5299, 0.01);
  EXPECT_EQ(hero().body()->vx(), 0);
  EXPECT_EQ(hero().body()->vy(), 0);
  EXPECT_EQ(hero().body()->angular_velocity(), 0);
  EXPECT_EQ(world().count<game::obj_blood>(), 30);
  EXPECT_GT(world().first<game::obj_vig>()->flash, 0);
}

// ---- wall sides -----------------------------------------------------------------------------------

// Which sides of the hero have a wall just touching its side box.
struct SideCase {
  std::set<int> walls;  // coldir of each side that has a wall: 0 left, 1 up, 2 right, 3 down
  double any_partner;   // coldir that wall_land finds (last match of right, left, upper, lower)
  double obj_wall;      // coldir of obj_wall's chain (first match of lower, left, upper, right)
};

class WallSide : public DamageTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(WallSide, TheBoxOrderPicksTheSide) {
  enter("rm_playground", 1);
  step(5);
  place(kAirX, kAirY);
  // 32-pixel walls whose near edge lies 16 pixels out: 2 pixels inside that side's 18-pixel box,
  // 2 pixels clear of the 14-pixel half-width of the boxes beside it.
  constexpr double kOffset = 16 + 16;
  const double dx[4] = {-kOffset, 0, kOffset, 0}, dy[4] = {0, -kOffset, 0, kOffset};
  game::obj_wall* any = nullptr;
  for (int side : GetParam().walls) any = world().create<game::obj_wall>(kAirX + dx[side], kAirY + dy[side]);
  PLAYER& h = hero();
  h.coldir = -1;
  h.wall_land(any ? static_cast<engine::Instance&>(*any) : ctl());
  EXPECT_EQ(h.coldir, GetParam().any_partner);
  h.coldir = -1;
  h.wall_land_on_wall(any ? static_cast<engine::Instance&>(*any) : ctl());
  EXPECT_EQ(h.coldir, GetParam().obj_wall);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, WallSide,
    ::testing::Values(SideCase{{}, -1, -1},               // no box touches: the side is kept
                      SideCase{{0}, 0, 0}, SideCase{{1}, 1, 1}, SideCase{{2}, 2, 2}, SideCase{{3}, 3, 3},
                      SideCase{{0, 1}, 1, 0},             // upper after left; the chain takes left first
                      SideCase{{1, 2}, 1, 1},             // upper after right; the chain: upper before right
                      SideCase{{0, 2}, 0, 0},             // left after right; the chain: left first
                      SideCase{{0, 3}, 3, 3}, SideCase{{1, 3}, 3, 3},
                      SideCase{{0, 1, 2}, 1, 0}, SideCase{{0, 1, 2, 3}, 3, 3}));

// ---- landing ---------------------------------------------------------------------------------------

class LandingTest : public DamageTest {
 protected:
  // Counts the landings (grounded going to 1) over `n` steps; each must sound a thud and puff dust.
  int landings_over(int n) {
    int landings = 0;
    for (int i = 0; i < n; ++i) {
      const double before = hero().grounded;
      const int dust = world().count<game::obj_wallhitatmos>();
      step();
      if (before == 0 && hero().grounded == 1) {
        ++landings;
        EXPECT_TRUE(playing("snd_thud1") || playing("snd_thud2"));
        EXPECT_EQ(world().count<game::obj_wallhitatmos>(), dust + 5);
      }
    }
    return landings;
  }
};

TEST_F(LandingTest, ALandingThudsOnceUntilTheHeroHasBeen36PixelsFromEverySolid) {
  enter("rm_playground", 1);
  step(5);
  place(300, 600);
  EXPECT_EQ(landings_over(150), 1);
  EXPECT_EQ(hero().coldir, 3);  // landed on the floor
  // Rolling along the floor: no further sound.
  hold_key('D', 40);
  EXPECT_EQ(landings_over(60), 0);
  // A small hop that stays within 36 pixels of the floor keeps it landed.
  place(300, kRestY - 15);
  EXPECT_EQ(landings_over(60), 0);
  // Clear of every solid by more than 36 pixels: the next landing sounds again.
  place(300, kRestY - 40);
  EXPECT_EQ(landings_over(60), 1);
}

TEST_F(LandingTest, TheFallingBlockOnlyThuds) {
  enter("rm_playground", 1);
  step(5);
  game::obj_phywall* block = nullptr;
  for (game::obj_phywall* b : world().all<game::obj_phywall>())
    if (b->image_xscale == 2) block = b;
  ASSERT_NE(block, nullptr);
  step(180);  // the block has come to rest on the floor
  // Drop the hero onto it from above, clear of every other solid.
  const engine::Rect top = block->bbox();
  place(block->x, top.top - 60);
  hero().coldir = -1;
  int landings = 0;
  for (int i = 0; i < 60; ++i) {
    const double before = hero().grounded;
    step();
    if (before == 0 && hero().grounded == 1) {
      ++landings;
      EXPECT_TRUE(playing("snd_thud1") || playing("snd_thud2"));
      EXPECT_EQ(world().count<game::obj_wallhitatmos>(), 0);  // no dust
    }
  }
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(hero().coldir, -1);  // no side
}

}  // namespace
