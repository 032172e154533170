// rm_2_3's rain chase in its real room, headless: the drops that hurt only once grown, the
// clouds' drop cadence by platform and slow motion, their pull toward the hero and its range,
// a ball's strike on a drop, the umbrella's one win with its rainbows, and the rainbows' flare.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/encounters/rm_2_3/rain.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_2_3_cloud;
using game::obj_2_3_rain;
using game::obj_rainbow;
using game::obj_umb;

// Open floor in the room's first stretch, the hero resting on it.
constexpr double kFloorHeroY = 2984, kOpenX = 1000;

class Rm23Test : public encounter_tests::EncounterTest {
 protected:
  // Leaves one cloud, at rest at (x, y); the others go (and leave rainbows, cleared too).
  obj_2_3_cloud* lone_cloud(double x, double y) {
    std::vector<obj_2_3_cloud*> cs = world().all<obj_2_3_cloud>();
    for (size_t i = 1; i < cs.size(); ++i) cs[i]->destroy();
    step(1);
    clear<obj_rainbow>();
    clear<obj_2_3_rain>();
    testing_support::place_at_rest(*cs[0], x, y);
    return cs[0];
  }
  template <class T>
  void clear() {
    for (T* t : world().all<T>()) t->destroy();
  }
  // A drop laid on the hero, at rest, grown to `scale`.
  obj_2_3_rain* drop_on_hero(double scale) {
    obj_2_3_rain* d = world().create<obj_2_3_rain>(hero().x, hero().y - 12);
    d->image_xscale = d->image_yscale = scale;
    testing_support::place_at_rest(*d, hero().x, hero().y - 12);
    return d;
  }
};

TEST_F(Rm23Test, ADropGrowsForFortyStepsAndHurtsOnlyOnceGrown) {
  enter("rm_2_3");
  obj_2_3_rain* d = world().create<obj_2_3_rain>(kOpenX, 1400);
  EXPECT_EQ(d->image_yscale, 0);
  const double tilt = d->body()->rotation();
  EXPECT_GE(tilt, -10);
  EXPECT_LE(tilt, 10);
  step(39);
  EXPECT_LT(d->image_yscale, 1 - 1e-6);
  step(1);
  EXPECT_NEAR(d->image_yscale, 1, 1e-6);
  step(5);
  EXPECT_NEAR(d->image_yscale, 1, 1e-6) << "and grows no further";
  // Held to 1500 px/s in its step; one physics step of gravity may add a little.
  EXPECT_LE(d->body()->vy(), 1500 * 1.01);
  EXPECT_GT(d->body()->vy(), 1000) << "falling fast by then";

  struct Case {
    double scale;
    bool hurts;
  };
  for (const Case c : {Case{0.5, false}, Case{0.9, false}, Case{1.0, true}}) {
    SCOPED_TRACE(c.scale);
    clear<obj_2_3_rain>();
    clear<obj_2_3_cloud>();
    step(1);
    put_hero(kOpenX, kFloorHeroY);
    hero().dying = game::PLAYER::kNormal;
    const double hp = G().hp;
    drop_on_hero(c.scale);
    step(2);
    EXPECT_EQ(G().hp, c.hurts ? hp - 10 : hp);
    hero().alarm[game::PLAYER::kEndHurtGrace] = 1;
    step(2);
  }
}

TEST_F(Rm23Test, DropsFallThroughTheFloorAndAreGoneBelowTenThousand) {
  enter("rm_2_3");
  obj_2_3_rain* d = world().create<obj_2_3_rain>(kOpenX, 2900);
  const int id = d->id();
  step(30);
  ASSERT_NE(world().find(id), nullptr);
  EXPECT_GT(world().find(id)->y, 3100) << "past the floor's top";
  // 1500 px/s at most: 7000 px more take some 280 steps.
  step(400);
  EXPECT_EQ(world().find(id), nullptr);
}

struct CadenceCase {
  engine::PlatformKind platform;
  double room_speed;
  long every;  // steps between drops
};

class Rm23Cadence : public Rm23Test, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(Rm23Cadence, ACloudDropsAtItsPlatformsPaceSlowerInSlowMotion) {
  const CadenceCase c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  enter("rm_2_3", 1, o);
  obj_2_3_cloud* cloud = lone_cloud(kOpenX, 2280);
  cloud->doit = obj_2_3_cloud::kDropCountdown;
  put_hero(kOpenX, kFloorHeroY);
  std::vector<long> drops;
  int seen = 0;
  for (long i = 1; i <= 4 * c.every + 5; ++i) {
    world().room_speed = c.room_speed;
    step(1);
    const int n = static_cast<int>(world().count<obj_2_3_rain>());
    if (n > seen) drops.push_back(i);
    seen = n;
  }
  ASSERT_GE(drops.size(), 3u);
  for (size_t k = 1; k < drops.size(); ++k) EXPECT_EQ(drops[k] - drops[k - 1], c.every) << "drop " << k;
  const obj_2_3_rain* d = world().all<obj_2_3_rain>().front();
  EXPECT_NEAR(d->ystart, cloud->y + 32, 2) << "32 below the cloud";
}

INSTANTIATE_TEST_SUITE_P(PlatformsAndPace, Rm23Cadence,
                         ::testing::Values(CadenceCase{engine::PlatformKind::WindowsDesktop, 60, 34},
                                           CadenceCase{engine::PlatformKind::Mac, 60, 34},
                                           CadenceCase{engine::PlatformKind::Android, 60, 56},
                                           CadenceCase{engine::PlatformKind::IOS, 60, 56},
                                           CadenceCase{engine::PlatformKind::WindowsDesktop, 960, 113}));

TEST_F(Rm23Test, ACloudFollowsTheHeroSidewaysOnlyWithinTwelveHundredPixelsUpOrDown) {
  enter("rm_2_3");
  obj_2_3_cloud* cloud = lone_cloud(kOpenX, 2280);
  // The hero far right and 704 below: pulled right, never up or down.
  put_hero(3000, kFloorHeroY);
  step(1);
  EXPECT_GT(cloud->body()->vx(), 0);
  EXPECT_NEAR(cloud->body()->vy(), 0, 1e-6);
  for (int i = 0; i < 200; ++i) {
    step(1);
    EXPECT_LE(std::fabs(cloud->body()->vx()), 800 + 1e-6);
  }
  EXPECT_NEAR(cloud->y, 2280, 1e-3);

  // Lifted just over 1200 above him it holds still, and keeps raining; just under, it follows.
  struct Case {
    double above;
    bool follows;
  };
  for (const Case c : {Case{1210, false}, Case{1190, true}}) {
    SCOPED_TRACE(c.above);
    clear<obj_2_3_rain>();
    put_hero(3000, kFloorHeroY);
    testing_support::place_at_rest(*cloud, kOpenX, hero().y - c.above);
    step(60);
    if (c.follows) {
      EXPECT_GT(cloud->body()->vx(), 100);
    } else {
      EXPECT_NEAR(cloud->body()->vx(), 0, 1e-6);
      EXPECT_NEAR(cloud->x, kOpenX, 1e-3);
    }
    EXPECT_GT(world().count<obj_2_3_rain>(), 0u);
  }
}

TEST_F(Rm23Test, ALiveBallStrikesADropAndFliesOn) {
  enter_with_swarm("rm_2_3");
  clear<obj_2_3_cloud>();
  step(1);
  obj_2_3_rain* d = world().create<obj_2_3_rain>(kOpenX + 400, 2600);
  d->body()->set_gravity_scale(0);
  game::obj_ball* b = balls().front();
  int hits = 0;
  step(1);
  testing_support::place_at_rest(*d, kOpenX + 400, 2600);
  hits = starts_of("snd_enemhit", [&] {
    lay_ball(*b, kOpenX + 400, 2600, true);
    step(1);
  });
  EXPECT_EQ(d->dying, 1);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(b->comeback, 0) << "the ball is kept";
  EXPECT_EQ(b->comeback_2, 0);
  const int id = d->id();
  step(9);
  EXPECT_NE(world().find(id), nullptr);
  step(1);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm23Test, TheUmbrellaWinsOnceTurnsCloudsToRainbowsAndClearsTheDeadlyWalls) {
  enter("rm_2_3");
  step(60);
  obj_umb* umb = world().first<obj_umb>();
  ASSERT_NE(umb, nullptr);
  const double ux = umb->x, uy = umb->y;
  const size_t clouds = world().count<obj_2_3_cloud>();
  ASSERT_GT(clouds, 0u);
  ASSERT_GT(world().count<game::obj_stickywall>(), 0u);
  // A grown drop on its way down stays through the win.
  obj_2_3_rain* late = world().create<obj_2_3_rain>(ux - 300, uy - 400);
  late->image_xscale = late->image_yscale = 1;
  const int late_id = late->id();
  int jingles = starts_of("snd_levelwon", [&] {
    put_hero(ux, uy);
    step(2);
  });
  // The win's jingle on the music emitter and the gate's own.
  EXPECT_EQ(jingles, 2);
  EXPECT_FALSE(world().exists<obj_umb>());
  EXPECT_EQ(world().count<obj_2_3_cloud>(), 0u);
  EXPECT_EQ(world().count<obj_rainbow>(), clouds);
  EXPECT_EQ(world().count<game::obj_stickywall>(), 0u);
  ASSERT_EQ(world().count<game::obj_hubgate0>(), 1u);
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  EXPECT_NEAR(gate->x, ux, 1e-6);
  EXPECT_NEAR(gate->y, uy - 32, 1e-6);
  EXPECT_EQ(ctl().alarm[game::control::kStartWinLoop], engine::kAlarmOff) << "the loop started";

  // Staying on the spot wins nothing more.
  jingles = starts_of("snd_levelwon", [&] { step(30); });
  EXPECT_EQ(jingles, 0);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1u);

  // The drop already falling still hurts.
  obj_2_3_rain* still = static_cast<obj_2_3_rain*>(world().find(late_id));
  ASSERT_NE(still, nullptr);
  put_hero(ux - 300, uy);
  hero().dying = game::PLAYER::kNormal;
  const double hp = G().hp;
  testing_support::place_at_rest(*still, ux - 300, uy - 12);
  step(2);
  EXPECT_EQ(G().hp, hp - 10);
}

TEST_F(Rm23Test, ARainbowShootsOutPastTenThousandIn67StepsAndFadesIn450) {
  enter("rm_2_3");
  obj_rainbow* r = world().create<obj_rainbow>(kOpenX, 2000);
  EXPECT_EQ(r->image_xscale, 20);
  EXPECT_EQ(r->image_yscale, 0);
  EXPECT_NEAR(r->image_alpha, 0.9, 1e-9);
  EXPECT_GE(r->image_angle, -90);
  EXPECT_LE(r->image_angle, -45);
  const double angle = r->image_angle;
  step(66);
  EXPECT_LT(r->image_yscale, 10000);
  step(1);
  EXPECT_GE(r->image_yscale, 10000);
  const double full = r->image_yscale;
  step(10);
  EXPECT_EQ(r->image_yscale, full) << "it stops growing";
  EXPECT_NEAR(r->image_angle, angle + 0.5 * 77, 1e-6);
  step(449 - 77);
  EXPECT_GT(r->image_alpha, 0);
  step(1);
  EXPECT_LE(r->image_alpha, 1e-6);
  step(20);
  EXPECT_TRUE(world().exists<obj_rainbow>()) << "never removed";
}

TEST_F(Rm23Test, AFullGrownRainbowIsDrawnWithinBounds) {
  // Its vertical scale passes 10000: drawn as a picture of that size it would be millions of
  // pixels tall; it is drawn no longer than the room can show.
  testing_support::BootOptions o;
  o.draw = true;
  enter("rm_2_3", 1, o);
  put_hero(kOpenX, kFloorHeroY);
  world().create<obj_rainbow>(kOpenX + 200, 2400);
  step(120);
  const obj_rainbow* r = world().first<obj_rainbow>();
  ASSERT_NE(r, nullptr);
  EXPECT_GE(r->image_yscale, 10000);
  EXPECT_GT(r->image_alpha, 0.5);
}

}  // namespace
