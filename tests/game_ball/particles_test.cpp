// The effect objects: how long each lives, how it grows and fades, and the rules that remove
// them early or keep them, in a real room headless.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;

class ParticlesTest : public testing_support::GameFixture {
 protected:
  // Five steps let the room get going before a test makes its effect.
  void in_playground(const testing_support::BootOptions& o = {}) {
    enter("rm_playground", 1, o);
    step(5);
  }
  // Creates an effect by its registered name, so one table can cover many types. An effect may
  // remove itself while being created; the pointer can still be asked destroyed() before the next
  // step.
  engine::Instance* make(const std::string& type, double x = 800, double y = 400) {
    const engine::TypeInfo* info = engine::Registry::get().find(type);
    EXPECT_NE(info, nullptr) << type;
    return info ? world().create(info->id, x, y) : nullptr;
  }
};

struct LifeCase {
  const char* type;
  // Starting width and its change per step, checked after ten steps; alpha below works in the same
  // way.
  double scale, scale_per_step;
  double alpha, alpha_per_step;
  // The steps it takes the alpha to reach zero or less: 1 / 0.025 = 40, and 0.5 / 0.006 = 83.3, so
  // 84. An effect at -0.004 after step 84 is still there, which shows that the removal check reads
  // the alpha left by the step before.
  long steps;  // steps it lives through; removed on the next
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.type; }

class ParticleLife : public ParticlesTest, public ::testing::WithParamInterface<LifeCase> {};

// The instance is looked up by id near the end, because its pointer can't be used once the world
// has removed it.
TEST_P(ParticleLife, FadesAndRemovesItselfOnceSpent) {
  const LifeCase& c = GetParam();
  in_playground();
  engine::Instance* p = make(c.type);
  ASSERT_NE(p, nullptr);
  const int id = p->id();
  EXPECT_NEAR(p->image_xscale, c.scale, 1e-9);
  EXPECT_NEAR(p->image_alpha, c.alpha, 1e-9);
  step(10);
  EXPECT_NEAR(p->image_xscale, c.scale + 10 * c.scale_per_step, 1e-9);
  EXPECT_NEAR(p->image_alpha, c.alpha + 10 * c.alpha_per_step, 1e-9);
  // Ten steps have already run, so a case has to live longer than that; the shortest here lives
  // 40.
  step(c.steps - 10);
  EXPECT_NE(world().find(id), nullptr) << "alive after " << c.steps;
  step(1);
  EXPECT_EQ(world().find(id), nullptr) << "gone after " << c.steps + 1;
}

INSTANTIATE_TEST_SUITE_P(
    EveryEffect, ParticleLife,
    ::testing::Values(LifeCase{"obj_blood", 0.3, 0.003, 1, -0.01, 100},
                      LifeCase{"obj_blood_enem", 0.3, -0.003, 1, -0.01, 100},
                      LifeCase{"obj_purpflac", 0.5, -0.002, 1, -0.025, 40},
                      LifeCase{"obj_atmos", 0.15, -0.0003, 0.5, -0.001, 500},
                      LifeCase{"obj_wallhitatmos", 0.15, -0.0003, 0.5, -0.006, 84},
                      // Made away from any ball with no aim: the dim square.
                      LifeCase{"obj_balltrail", 1, 0, 0.5, -0.01, 50}),
    [](const ::testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.type); });

// The same effect that lasts 100 steps on the default platform must be gone after 40 here, one
// step later as in the table above.
TEST_F(ParticlesTest, EnemyBloodFadesFasterOnAndroid) {
  testing_support::BootOptions o;
  o.platform = engine::PlatformKind::Android;
  in_playground(o);
  engine::Instance* p = make("obj_blood_enem");
  const int id = p->id();
  step(40);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

// Within a step the velocity changes first, by 0.5 up or down on each axis, and the position then
// moves by the new velocity. That is why the position is checked against p->xx as read after the
// step, not against xx0.
TEST_F(ParticlesTest, DriftingParticlesWanderByTheirOwnVelocity) {
  in_playground();
  auto* p = static_cast<game::DriftParticle*>(make("obj_atmos", 800, 400));
  EXPECT_GE(p->xx, -6);
  EXPECT_LT(p->xx, 6);
  for (int i = 0; i < 20; ++i) {
    const double x0 = p->x, y0 = p->y, xx0 = p->xx, yy0 = p->yy;
    step(1);
    EXPECT_NEAR(std::fabs(p->xx - xx0), 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(p->yy - yy0), 0.5, 1e-9);
    EXPECT_NEAR(p->x, x0 + p->xx, 1e-9);
    EXPECT_NEAR(p->y, y0 + p->yy, 1e-9);
  }
  EXPECT_EQ(p->image_blend, engine::col_white) << "dust keeps its sprite's colour";
}

TEST_F(ParticlesTest, BurstsChangeHueEveryStep) {
  in_playground();
  engine::Instance* p = make("obj_blood_enem");
  int changes = 0;
  for (int i = 0; i < 10; ++i) {
    const engine::Color before = p->image_blend;
    step(1);
    if (p->image_blend != before) ++changes;
  }
  // One step in ten may land on the same colour again without failing the test.
  EXPECT_GE(changes, 9);
}

struct HubCutCase {
  const char* room;
  double fps_slow;
  // False when the effect destroys itself during creation.
  bool made;
};

void PrintTo(const HubCutCase& c, std::ostream* os) { *os << c.room << " fps_slow " << c.fps_slow; }

class EnemyBloodCut : public ParticlesTest, public ::testing::WithParamInterface<HubCutCase> {};

TEST_P(EnemyBloodCut, SkippedInTheHubWhileTheGameRunsSlowly) {
  enter(GetParam().room, 1);
  step(2);
  // Set right before the effect is made, with no step in between that could change the flag.
  G().fps_slow = GetParam().fps_slow;
  EXPECT_EQ(!make("obj_blood_enem")->destroyed(), GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(ByRoomAndRate, EnemyBloodCut,
                         ::testing::Values(HubCutCase{"rm_hub", 1, false}, HubCutCase{"rm_hub", 0, true},
                                           HubCutCase{"rm_playground", 1, true}));

// The two pairs differ in which number is low. With 60 and 59 the dust is dropped and with 45 and
// 60 it stays, so the second number decides, and exactly 60 is enough.
TEST_F(ParticlesTest, WallDustNeedsTheRealFrameRate) {
  in_playground();
  world().platform().set_fps(60, 59);
  EXPECT_TRUE(make("obj_wallhitatmos")->destroyed());
  world().platform().set_fps(45, 60);
  EXPECT_FALSE(make("obj_wallhitatmos")->destroyed());
}

// A single puff may stray sideways, so twenty are summed for each wall: the total push away from
// the wall must exceed the total drift along it. y grows downwards, so dust from a wall above
// (coldir 1) travels with a positive vy.
TEST_F(ParticlesTest, WallDustIsPushedAwayFromTheWallTheHeroLandedOn) {
  struct Case {
    double coldir;
    double dx_sign, dy_sign;  // which way the puff travels, mostly
  };
  // coldir: 0 wall on the left, 1 above, 2 on the right, 3 below.
  const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {3, 0, -1}};
  in_playground();
  for (const Case& c : cases) {
    world().first<game::PLAYER>()->coldir = c.coldir;
    double sx = 0, sy = 0;
    for (int i = 0; i < 20; ++i) {
      engine::Instance* p = make("obj_wallhitatmos", 800, 400);
      ASSERT_NE(p->body(), nullptr);
      EXPECT_TRUE(p->body()->fixed_rotation());
      sx += p->body()->vx();
      sy += p->body()->vy();
    }
    if (c.dx_sign != 0) {
      EXPECT_GT(sx * c.dx_sign, std::fabs(sy)) << c.coldir;
    } else {
      EXPECT_GT(sy * c.dy_sign, std::fabs(sx)) << c.coldir;
    }
  }
}

TEST_F(ParticlesTest, TrailKeepsOneSquarePerCell) {
  in_playground();
  engine::Instance* first = make("obj_balltrail", 100, 100);
  // Onto the 16-pixel grid, then half a cell down.
  EXPECT_EQ(first->x, 96);
  EXPECT_EQ(first->y, 104);
  // (102, 99) falls into the same 16-pixel cell as (100, 100), so the newer square stays and the
  // older one is destroyed. With the one at 300 that leaves two out of three.
  engine::Instance* again = make("obj_balltrail", 102, 99);
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(again->destroyed());
  make("obj_balltrail", 300, 300);
  step(1);
  EXPECT_EQ(world().count<game::obj_balltrail>(), 2);
}

TEST_F(ParticlesTest, TrailIsBrightWhileAimingOrNearAFlyingBall) {
  in_playground();
  step(60);  // the swarm is out
  game::obj_ball& ball = *world().first<game::obj_ball>();
  struct Case {
    double shooting, comeback;
    double alpha;
  };
  // Dim needs both conditions: no aim and the ball beside it homing. Aiming alone, or a ball in
  // flight alone (comeback 0), makes the square bright. No step runs between the cases, so the
  // flags stay as set.
  const Case cases[] = {{0, 1, 0.5}, {1, 1, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    world().first<game::control>()->shooting = c.shooting;
    ball.comeback = c.comeback;
    EXPECT_NEAR(make("obj_balltrail", ball.x, ball.y)->image_alpha, c.alpha, 1e-9);
  }
}

// Fading out isn't enough to remove the ring. It waits at zero alpha for 200 steps more while
// dienow is 0, and goes on the first step after the mark is set.
TEST_F(ParticlesTest, ChargeRingStaysFadedUntilTheReleaseMarksIt) {
  in_playground();
  auto* ring = static_cast<game::obj_chargey*>(make("obj_chargey"));
  const int id = ring->id();
  EXPECT_EQ(ring->dienow, 0);
  EXPECT_NEAR(ring->image_xscale, 0.125, 1e-9);
  step(40);
  EXPECT_LE(ring->image_alpha, 1e-7) << "invisible after 40 steps";
  EXPECT_NEAR(ring->image_xscale, 0.125 + 40 * 0.04, 1e-9);
  const game::PLAYER& h = *world().first<game::PLAYER>();
  EXPECT_EQ(ring->x, h.x) << "it sits on the hero";
  step(200);
  ASSERT_NE(world().find(id), nullptr);
  ring->dienow = 1;
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

// The other half of the rule: a ring marked from the start still plays its whole 40-step fade
// before it goes.
TEST_F(ParticlesTest, MarkedRingGoesOnceFaded) {
  in_playground();
  auto* ring = static_cast<game::obj_chargey*>(make("obj_chargey"));
  const int id = ring->id();
  ring->dienow = 1;
  step(40);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(ParticlesTest, RingChimesAndIsGoneAtOnceWhenTheHeroIsDead) {
  in_playground();
  const int chime = world().sound("snd_chime");
  // Silences everything first, so a chime heard afterwards must come from the ring made below.
  world().audio().stop_all();
  G().hp = 0;
  engine::Instance* ring = make("obj_chargey");
  EXPECT_TRUE(ring->destroyed());
  // A negative sound id skips the audio check; the removal is still tested.
  if (chime >= 0) {
    EXPECT_TRUE(world().audio().is_playing(chime));
  }
}

TEST_F(ParticlesTest, EffectsDrawWithoutFault) {
  testing_support::BootOptions o;
  o.draw = true;
  in_playground(o);
  for (const char* t : {"obj_blood", "obj_blood_enem", "obj_purpflac", "obj_atmos", "obj_wallhitatmos",
                        "obj_balltrail", "obj_chargey"})
    make(t);
  step(30);
  // After 30 drawn steps the ring must still be there, since it hasn't been marked.
  EXPECT_EQ(world().count<game::obj_chargey>(), 1);
}

}  // namespace
