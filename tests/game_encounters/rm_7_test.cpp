// rm_7 in its real room, headless: the cage that holds the swarm until the hero touches it, the
// ghost that wakes once the hero heads east and hurts him from a distance, the gas whose last
// puff takes the ghost along and wins the room, and the deadly walls that flare together.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/encounters/rm_7/ball_cage.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/encounters/rm_7/ghost.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_ballcage;
using game::obj_ballsgo;
using game::obj_rm7enem;
using game::obj_rm7gas;

// The cage's frame in the room data: 256 pixels around the release point.
constexpr double kCageX = 330, kCageY = 2872, kCageHalf = 128;
// The swarm appears 60 steps after the room starts.
constexpr long kSwarmSteps = 60;

class Rm7Test : public encounter_tests::EncounterTest {
 protected:
  obj_rm7enem* ghost() { return world().first<obj_rm7enem>(); }
  std::vector<obj_rm7gas*> gas() { return world().all<obj_rm7gas>(); }
  bool in_cage(const engine::Instance& in) {
    return std::fabs(in.x - kCageX) < kCageHalf && std::fabs(in.y - kCageY) < kCageHalf;
  }
  // Keeps every puff far from the hero and still, so only what a test does strikes them.
  void park_gas(double x, double y) {
    for (obj_rm7gas* g : gas()) testing_support::place_at_rest(*g, x, y);
  }
};

// ---- the cage ------------------------------------------------------------------------------------

TEST_F(Rm7Test, TheCageHoldsTheSwarmUntilTheHeroTouchesIt) {
  enter("rm_7");
  step(kSwarmSteps + 1);
  const std::vector<game::obj_ball*> bs = balls();
  ASSERT_EQ(bs.size(), 24u) << "the hero's balls, made in the cage";
  for (const game::obj_ball* b : bs) EXPECT_TRUE(in_cage(*b)) << b->x << ", " << b->y;

  // A full throw from the hero's start gathers nothing: no ball homes while the cage stands.
  throw_at([&] { return engine::Vec2{hero().x + 300, hero().y - 100}; });
  step(240);
  for (const game::obj_ball* b : balls()) {
    EXPECT_TRUE(in_cage(*b)) << b->x << ", " << b->y;
    EXPECT_EQ(b->comeback, 0);
  }

  // The hero touches the bars: every cage breaks with a burst at the release point, and the whole
  // swarm comes home.
  const int blood = world().count<game::obj_blood_enem>();
  put_hero(kCageX + kCageHalf + 20, kCageY + 110);
  hold_key('A', 40);
  for (int i = 0; i < 40 && world().exists<obj_ballcage>(); ++i) step(1);
  ASSERT_FALSE(world().exists<obj_ballcage>());
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, 60);
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->comeback, 1);
  wait_for_swarm(600);
  const engine::Body* hb = hero().body();
  for (const game::obj_ball* b : balls()) EXPECT_TRUE(hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx));
}

TEST_F(Rm7Test, OnVeryTheCageHoldsFifteen) {
  enter("rm_7", 2);
  step(kSwarmSteps + 1);
  EXPECT_EQ(balls().size(), 15u);
}

TEST_F(Rm7Test, TheCagePulsesBetweenAQuarterAndThreeQuarters) {
  enter("rm_7");
  obj_ballcage* cage = world().first<obj_ballcage>();
  ASSERT_NE(cage, nullptr);
  double low = 1, high = 0;
  for (int i = 0; i < 40; ++i) {
    step(1);
    low = std::min(low, cage->image_alpha);
    high = std::max(high, cage->image_alpha);
  }
  EXPECT_NEAR(low, 0.25, 1e-6);
  EXPECT_NEAR(high, 0.75, 1e-6);
}

// ---- the ghost -----------------------------------------------------------------------------------

TEST_F(Rm7Test, TheGhostWaitsUntilTheHeroStandsSixtyFourRightOfHisStart) {
  enter("rm_7");
  obj_rm7enem* g = ghost();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->goind, 1000);
  EXPECT_EQ(g->image_xscale, 4);
  const double gx = g->x, gy = g->y;
  // Far to the left, a little left of his start, and 60 to the right of it: it stays.
  for (double hx : {600.0, 900.0, 1000.0 + 60}) {
    put_hero(hx, 3360);
    step(20);
    EXPECT_EQ(g->gonow, 0) << hx;
    EXPECT_EQ(g->x, gx);
    EXPECT_EQ(g->y, gy);
  }
  put_hero(1000 + 66, 3360);
  step(1);
  EXPECT_EQ(g->gonow, 1);
  // Once woken it chases for good, wherever the hero goes.
  put_hero(700, 3360);
  step(30);
  EXPECT_EQ(g->gonow, 1);
  EXPECT_NE(g->x, gx);
}

struct GlideCase {
  engine::PlatformKind platform;
  int difficulty;
  double base;  // 0 = the ghost stands still
};

void PrintTo(const GlideCase& c, std::ostream* os) {
  *os << engine::platform_name(c.platform) << " on " << (c.difficulty == 2 ? "very" : "okay");
}

class Rm7Glide : public Rm7Test, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Rm7Glide, TheGlideGrowsWithTheDistanceAndTheDifficulty) {
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  enter("rm_7", GetParam().difficulty, o);
  obj_rm7enem* g = ghost();
  ASSERT_NE(g, nullptr);
  // Open air between the ghost and the hero, 1000 pixels apart on the ground floor's level.
  g->x = 2000;
  g->y = 3200;
  g->gonow = 1;
  put_hero(3000, 3360);
  step(1);
  const double dist = engine::point_distance(2000, 3200, hero().x, hero().y);
  const double moved = engine::point_distance(2000, 3200, g->x, g->y);
  if (GetParam().base == 0) {
    EXPECT_EQ(moved, 0);
    return;
  }
  EXPECT_NEAR(moved, (GetParam().base + 0.001 * dist) * 50 / 70, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Platforms, Rm7Glide,
                         ::testing::Values(GlideCase{engine::PlatformKind::WindowsDesktop, 1, 6},
                                           GlideCase{engine::PlatformKind::Android, 1, 6},
                                           GlideCase{engine::PlatformKind::WindowsDesktop, 2, 15},
                                           GlideCase{engine::PlatformKind::Mac, 2, 15},
                                           GlideCase{engine::PlatformKind::IOS, 2, 11},
                                           GlideCase{engine::PlatformKind::Android, 2, 11},
                                           GlideCase{engine::PlatformKind::WindowsStore, 2, 15}));

TEST_F(Rm7Test, TheGhostHurtsWithinAHundredPixelsAndRespectsTheGrace) {
  enter("rm_7");
  step(5);
  obj_rm7enem* g = ghost();
  ASSERT_NE(g, nullptr);
  park_gas(200, 2000);
  g->gonow = 1;
  const double hp = G().hp;
  put_hero(1500, 3360);
  g->x = 1500 + 140;
  g->y = 3360;
  step(1);
  EXPECT_EQ(hero().dying, 0) << "140 away, and one glide step of some 5 pixels";
  g->x = 1500 + 90;
  step(1);
  EXPECT_EQ(hero().dying, game::PLAYER::kJustHit);
  step(1);
  EXPECT_EQ(G().hp, hp - 10);
  // The grace holds it off while the ghost stays on the hero.
  step(20);
  EXPECT_EQ(G().hp, hp - 10);
}

// ---- the gas and the win -------------------------------------------------------------------------

TEST_F(Rm7Test, TwentyPuffsAroundTheGhostThatLieAlongTheirFlight) {
  enter("rm_7");
  ASSERT_EQ(gas().size(), 20u);
  for (const obj_rm7gas* p : gas()) {
    EXPECT_GE(p->xstart, 2600);
    EXPECT_LT(p->xstart, 2700);
    EXPECT_EQ(p->image_xscale, 3);
    EXPECT_NEAR(p->image_alpha, 0.1, 1e-9);
  }
  step(10);
  for (const obj_rm7gas* p : gas()) {
    const engine::Body* b = p->body();
    EXPECT_GE(p->image_xscale, 3);
    EXPECT_LE(p->image_xscale, 4);
    EXPECT_NEAR(std::tan(b->rotation() * M_PI / 180), std::tan(std::atan(b->vy() / b->vx())), 0.2);
  }
}

TEST_F(Rm7Test, TheLastPuffTakesTheGhostAlongAndOneGateStands) {
  enter_with_swarm("rm_7");
  obj_rm7enem* g = ghost();
  ASSERT_NE(g, nullptr);
  std::vector<obj_rm7gas*> puffs = gas();
  for (size_t i = 1; i < puffs.size(); ++i) puffs[i]->strike(20);
  step(20);
  ASSERT_EQ(gas().size(), 1u);
  EXPECT_EQ(g->dying, 0) << "puffs that die struck by others leave the ghost alone";

  // The last puff struck by a live ball, which it sends home.
  obj_rm7gas* last = gas().front();
  game::obj_ball* b = balls().front();
  testing_support::place_at_rest(*last, 3000, 2500);
  lay_ball(*b, 3000, 2500, true);
  step(1);
  EXPECT_EQ(last->dying, 1);
  EXPECT_EQ(b->comeback, 1);
  EXPECT_EQ(g->dying, 1);
  EXPECT_DOUBLE_EQ(g->alarm[0], 20) << "struck in the collisions, after this step's alarms";

  engine::Audio& audio = world().audio();
  audio.play_on(hero().jump_emitter, world().sound("snd_enem2"), false, 1);
  step(19);
  ASSERT_TRUE(world().exists<obj_rm7enem>());
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
  step(1);
  EXPECT_FALSE(world().exists<obj_rm7enem>());
  EXPECT_FALSE(playing("snd_enem2"));
  const auto gates = world().all<game::obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 1336);
  EXPECT_EQ(gates[0]->y, 3368);
  step(30);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

TEST_F(Rm7Test, WithNoPuffLeftTheGhostStrikesItself) {
  enter("rm_7");
  for (obj_rm7gas* p : gas()) p->destroy();
  step(1);
  obj_rm7enem* g = ghost();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->dying, 1);
  EXPECT_NEAR(g->image_alpha, 0.9, 1e-9);
  step(20);
  EXPECT_FALSE(world().exists<obj_rm7enem>());
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

// ---- the deadly walls ----------------------------------------------------------------------------

TEST_F(Rm7Test, TouchingOneSlidingWallLightsEveryDeadlyWallForTenSteps) {
  enter("rm_7");
  step(5);
  game::obj_wallsmash1* smash = world().first<game::obj_wallsmash1>();
  ASSERT_NE(smash, nullptr);
  const double hp = G().hp;
  // In its way as it slides out to the right, at the floor.
  ASSERT_EQ(smash->go, 1);
  put_hero(smash->body()->x() + 64 + 20, 3368);
  for (int i = 0; i < 10 && smash->flash == 0; ++i) step(1);
  ASSERT_EQ(smash->flash, 1);
  EXPECT_EQ(world().first<game::obj_stickywall>()->flash, 1);
  EXPECT_EQ(world().first<game::obj_wallspinny>()->flash, 1);
  EXPECT_EQ(world().first<game::obj_wallspinny2>()->flash, 1);
  EXPECT_EQ(world().first<game::obj_wallsmash2>()->flash, 1);
  // The release point tints them in the next step: bright red.
  step(1);
  const engine::Color lit = world().first<game::obj_wallspinny>()->image_blend;
  EXPECT_GE(lit & 0xFF, 243u);
  EXPECT_GE((lit >> 8) & 0xFF, 45u);
  EXPECT_EQ(game::deadly_tint(1), engine::make_color_rgb(255, 50, 50));
  step(1);
  EXPECT_EQ(G().hp, hp - 10);
  // The flare fades in ten steps (the touch may last a step or two longer).
  put_hero(600, 3368);
  step(12);
  EXPECT_EQ(world().first<game::obj_wallspinny2>()->flash, 0);
  EXPECT_EQ(world().first<game::obj_stickywall>()->image_blend, engine::make_color_rgb(128, 0, 0));
}

TEST_F(Rm7Test, WithoutAReleasePointOnlyTheStaticWallIsTinted) {
  enter("rm_7");
  for (obj_ballsgo* r : world().all<obj_ballsgo>()) r->destroy();
  game::flare_deadly_walls(world());
  step(1);
  EXPECT_EQ(world().first<game::obj_stickywall>()->image_blend, game::deadly_tint(0.9));
  EXPECT_EQ(world().first<game::obj_wallsmash1>()->image_blend, engine::col_white);
  EXPECT_EQ(world().first<game::obj_wallspinny>()->image_blend, engine::col_white);
}

struct SlideCase {
  int difficulty;
  double gospeed;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << (c.difficulty == 2 ? "very" : "okay"); }

class Rm7Slide : public Rm7Test, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Rm7Slide, SlidingWallsGoOutTwoHundredAndBackWithoutEnd) {
  enter("rm_7", GetParam().difficulty);
  game::obj_wallsmash1* right = world().first<game::obj_wallsmash1>();
  game::obj_wallsmash2* left = world().first<game::obj_wallsmash2>();
  ASSERT_TRUE(right && left);
  EXPECT_EQ(right->gospeed, GetParam().gospeed);
  EXPECT_EQ(right->go, 0);
  step(1);
  EXPECT_EQ(right->go, 1) << "made at its start, it first turns outward";
  EXPECT_EQ(left->go, 1);
  double right_most = right->xs, left_most = left->xs;
  long outs = 0;
  for (int i = 0; i < 600; ++i) {
    const double before = right->go;
    step(1);
    right_most = std::max(right_most, right->body()->x());
    left_most = std::min(left_most, left->body()->x());
    EXPECT_NEAR(right->body()->rotation(), 0, 1e-6);
    EXPECT_NEAR(right->body()->y(), right->ystart, 1e-3);
    if (before == 1 && right->go == 0) ++outs;
  }
  EXPECT_GE(outs, 2);
  EXPECT_GE(right_most, right->xs + 200);
  EXPECT_LT(right_most, right->xs + 260);
  EXPECT_LE(left_most, left->xs - 200);
  EXPECT_GT(left_most, left->xs - 260);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, Rm7Slide, ::testing::Values(SlideCase{1, 5000}, SlideCase{2, 10000}));

TEST_F(Rm7Test, SpinningWallsTurnAtTheirRates) {
  enter("rm_7");
  step(2);
  EXPECT_NEAR(world().first<game::obj_wallspinny>()->body()->angular_velocity(), 2000, 1e-3);
  EXPECT_NEAR(world().first<game::obj_wallspinny2>()->body()->angular_velocity(), 300, 1e-3);
}

}  // namespace
