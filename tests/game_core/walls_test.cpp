// Walls, the one-way platform and the falling block in the playground, headless.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::PLAYER;

// Box2D rounds a polygon's box out by its skin, a tenth of a pixel at 0.1 m per pixel.
constexpr double kSkinPx = 0.25;

class WallsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override { enter("rm_playground", 1); }
  PLAYER& hero() { return *world().first<PLAYER>(); }
  void place_hero(double x, double y, double vy = 0) { testing_support::place_at_rest(hero(), x, y, vy); }
  // The lower one-way platform (the one with the longer span).
  game::obj_pelmoplatform1& platform() {
    game::obj_pelmoplatform1* best = nullptr;
    for (auto* p : world().all<game::obj_pelmoplatform1>())
      if (!best || p->image_xscale > best->image_xscale) best = p;
    return *best;
  }
  int solid_halves_of(const game::obj_pelmoplatform1& marker) {
    int n = 0;
    for (auto* half : world().all<game::obj_pelmoplatform2>())
      if (half->maker == marker.id()) ++n;
    return n;
  }
};

TEST_F(WallsTest, AWallsBoxIsItsSpriteAtTheRoomsScale) {
  int unturned = 0;
  for (game::obj_wall* w : world().all<game::obj_wall>()) {
    if (w->image_angle != 0) continue;
    ++unturned;
    const engine::Rect b = w->bbox();
    EXPECT_NEAR(b.right - b.left, 32 * w->image_xscale, kSkinPx);
    EXPECT_NEAR(b.bottom - b.top, 32 * w->image_yscale, kSkinPx);
    // Solid just inside its top edge, open just above it.
    EXPECT_EQ(world().at_point<game::obj_parent_phys>(w->x, b.top + 1, true), w);
    EXPECT_NE(world().at_point<game::obj_wall>(w->x, b.top - 1, true), w);
  }
  EXPECT_GE(unturned, 3);
}

TEST_F(WallsTest, TheSlopeIsATurnedWallThatTheHeroRollsDown) {
  game::obj_wall* slope = nullptr;
  for (game::obj_wall* w : world().all<game::obj_wall>())
    if (w->image_angle != 0) slope = w;
  ASSERT_NE(slope, nullptr);
  EXPECT_NEAR(slope->body()->rotation(), -slope->image_angle, 1e-3);
  // Drop the hero onto the slope's middle: it lands and rolls down to the left.
  place_hero(slope->x, slope->y - 60);
  step(20);
  const double landed_x = hero().x;
  step(60);
  EXPECT_LT(hero().x, landed_x - 10);
}

TEST_F(WallsTest, OneWayPlatformLetsTheHeroUpFromBelowAndHoldsItFromAbove) {
  game::obj_pelmoplatform1& p = platform();
  const double top = p.top();
  step(5);
  place_hero(p.x, top + 60, -600);
  bool passed_up = false;
  for (int i = 0; i < 200; ++i) {
    step();
    ASSERT_LE(solid_halves_of(p), 1);
    // No solid half while the hero's foot is still below the top: it meets no resistance.
    if (hero().y + 14 >= top + 1) {
      EXPECT_EQ(solid_halves_of(p), 0) << "step " << i;
    }
    if (hero().y < top - 40) passed_up = true;
  }
  EXPECT_TRUE(passed_up);
  // It came back down onto the platform and stands on it.
  EXPECT_EQ(p.createy, 1);
  EXPECT_EQ(solid_halves_of(p), 1);
  EXPECT_NEAR(hero().y, top - 16, 2.5);
  EXPECT_NEAR(hero().body()->vy(), 0, 5);
  // Pushing down does not break through.
  hold_key('S', 60);
  step(60);
  EXPECT_LT(hero().y, top);
  EXPECT_EQ(solid_halves_of(p), 1);
}

TEST_F(WallsTest, SolidHalfGoesOnceTheHeroCentreIsBelowTheTop) {
  game::obj_pelmoplatform1& p = platform();
  const double top = p.top();
  place_hero(p.x, top - 100);
  step(60);
  ASSERT_EQ(p.createy, 1);
  const int half = p.inst;
  ASSERT_NE(world().find(half), nullptr);
  // Wherever the hero is: far to the side, just under the surface.
  place_hero(p.x + 600, top + 4);
  step();
  EXPECT_EQ(p.createy, 0);
  EXPECT_EQ(world().find(half), nullptr);
  EXPECT_EQ(solid_halves_of(p), 0);
}

TEST_F(WallsTest, TheSolidHalfTakesItsMarkersScale) {
  game::obj_pelmoplatform1& p = platform();
  place_hero(p.x, p.top() - 100);
  step(2);
  game::obj_pelmoplatform2* half = world().first<game::obj_pelmoplatform2>();
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->maker, p.id());
  const engine::Rect b = half->bbox();
  EXPECT_NEAR(b.right - b.left, 16 * p.image_xscale, kSkinPx);
  EXPECT_NEAR(b.bottom - b.top, 16 * p.image_yscale, kSkinPx);
  EXPECT_NEAR(b.top, p.top(), kSkinPx);
}

struct BlockCase {
  double xscale;
  int landings_per_drop;
};

class FallingBlock : public WallsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(FallingBlock, ThudsOncePerLanding) {
  game::obj_phywall* block = nullptr;
  for (game::obj_phywall* b : world().all<game::obj_phywall>())
    if (b->image_xscale == GetParam().xscale) block = b;
  ASSERT_NE(block, nullptr);
  const int thud = world().sound("snd_thud2");
  int landings = 0;
  auto watch = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      const double before = block->grounded;
      step();
      if (before == 0 && block->grounded == 1) {
        ++landings;
        EXPECT_TRUE(world().audio().is_playing(thud));
      }
    }
  };
  watch(240);
  EXPECT_EQ(landings, GetParam().landings_per_drop);
  EXPECT_NEAR(block->body()->vy(), 0, 5);  // it came to rest
  // Lifted clear of every wall, it lands, and sounds, once more.
  block->body()->set_position(block->x, block->y - 300);
  block->body()->set_velocity(0, 0);
  watch(240);
  EXPECT_EQ(landings, 2 * GetParam().landings_per_drop);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FallingBlock,
                         ::testing::Values(BlockCase{2, 1},      // 64 px wide
                                           BlockCase{0.75, 0}));  // 24 px: lands silently

TEST_F(WallsTest, HeroLandsAndStandsOnAFallenBlock) {
  game::obj_phywall* block = nullptr;
  for (game::obj_phywall* b : world().all<game::obj_phywall>())
    if (b->image_xscale == 2) block = b;
  ASSERT_NE(block, nullptr);
  step(240);
  place_hero(block->x, block->y - 120);
  step(120);
  EXPECT_NEAR(hero().y, block->y - 32 - 16, 3);  // it stands on the block
}

}  // namespace
