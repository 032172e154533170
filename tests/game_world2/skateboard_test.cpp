// rm_skateboard in its real room, headless: the cart that the hero rides and shoves, its righting
// after a ball strike, the leg monster's harmless legs, its step in slow motion, and the last
// leg's win with its gate placed by where the hero is.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/encounters/skateboard/cart.h"
#include "game/encounters/skateboard/leg_monster.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/support/game_fixture.h"

namespace {

using game::obj_cart_body;
using game::obj_enem2_4;
using game::obj_enem2_4_legs;

// The room's floors: the west and east tops, and the cart's resting height on them (wheels of
// radius 28 whose centres sit 50 below the deck's).
constexpr double kFloorY = 3792;
constexpr double kCartRestY = kFloorY - 28 - 50;
constexpr double kDeckTopY = kCartRestY - obj_cart_body::kHalfHeightPx;
constexpr double kHeroRadius = 16;

class SkateboardTest : public testing_support::GameFixture {
 protected:
  void enter_room() { enter("rm_skateboard"); }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  obj_cart_body& cart() { return *world().first<obj_cart_body>(); }
  obj_enem2_4* monster() { return world().first<obj_enem2_4>(); }
  std::vector<obj_enem2_4_legs*> legs() { return world().all<obj_enem2_4_legs>(); }

  // Takes the leg monster out of a cart test: its body goes, the legs drop where they hang far
  // east.
  void without_monster() {
    if (obj_enem2_4* m = monster()) m->destroy();
    step(1);
  }
  // The cart at rest on the west floor at x, upright, its wheels under it.
  void park_cart(double x, double rotation = 0) {
    obj_cart_body& c = cart();
    const double dx = x - c.x;
    for (engine::Instance* w : wheels()) testing_support::place_at_rest(*w, w->x + dx, kFloorY - 28);
    testing_support::place_at_rest(c, x, kCartRestY);
    c.body()->set_rotation(rotation);
  }
  std::vector<engine::Instance*> wheels() {
    std::vector<engine::Instance*> out;
    for (auto* w : world().all<game::obj_cart_wheel1>()) out.push_back(w);
    for (auto* w : world().all<game::obj_cart_wheel2>()) out.push_back(w);
    return out;
  }
  void hero_on_deck(double x) { testing_support::place_at_rest(hero(), x, kDeckTopY - kHeroRadius); }
  bool hero_on_cart() {
    const obj_cart_body& c = cart();
    return std::fabs(hero().x - c.x) < obj_cart_body::kHalfWidthPx && hero().y < c.y && hero().y > c.y - 60;
  }
  // A live ball of the swarm laid on the deck's top, flying, as a throw brings it.
  game::obj_ball& lay_live_ball_on_cart() {
    game::obj_ball* ball = world().first<game::obj_ball>();
    EXPECT_NE(ball, nullptr);
    const obj_cart_body& c = cart();
    testing_support::place_at_rest(*ball, c.x + 60, c.y - obj_cart_body::kHalfHeightPx - 3, 200);
    ball->comeback = 0;
    ball->comeback_2 = 0;
    ball->alarm[game::obj_ball::kEndFlight] = 35;
    ball->alarm[game::obj_ball::kEndLive] = 70;
    return *ball;
  }
};

TEST_F(SkateboardTest, TheRoomHoldsTheCartWithBothWheelsJoinedAndTheLegMonster) {
  enter_room();
  ASSERT_EQ(world().count<obj_cart_body>(), 1);
  ASSERT_EQ(world().count<game::obj_cart_wheel1>(), 1);
  ASSERT_EQ(world().count<game::obj_cart_wheel2>(), 1);
  const obj_cart_body& c = cart();
  const auto* w1 = world().first<game::obj_cart_wheel1>();
  const auto* w2 = world().first<game::obj_cart_wheel2>();
  EXPECT_EQ(w1->xstart, c.xstart - 160);
  EXPECT_EQ(w1->ystart, c.ystart + 50);
  EXPECT_EQ(w2->xstart, c.xstart + 160);
  EXPECT_EQ(w2->ystart, c.ystart + 50);
  EXPECT_GT(w1->joint, 0);
  EXPECT_GT(c.wheel2_joint, 0);
  EXPECT_EQ(c.flip, 0);
  EXPECT_DOUBLE_EQ(c.image_alpha, 0.5);
  ASSERT_NE(monster(), nullptr);
  EXPECT_EQ(legs().size(), 48u);
  for (const obj_enem2_4_legs* l : legs()) {
    EXPECT_EQ(l->xstart, monster()->xstart);
    EXPECT_EQ(l->ystart, monster()->ystart);
  }
  // Some seconds later the wheels still hold the deck between them.
  step(300);
  EXPECT_NEAR(w2->x - w1->x, 320, 8);
  EXPECT_TRUE(hero_on_cart()) << "the hero starts on the cart's middle and stays there";
}

TEST_F(SkateboardTest, TheCartCarriesTheHeroStandingBehindItsMiddle) {
  enter_room();
  without_monster();
  park_cart(900);
  hero_on_deck(900 - 60);
  step(1);
  const double hero_start = hero().x, cart_start = cart().x;
  // The hero keeps his place on the deck as a rider does: a tap of D whenever the deck runs
  // ahead of him.
  long on_cart = 0;
  for (int i = 0; i < 120; ++i) {
    if (hero().x < cart().x - 100) input().key_down(now(), 'D');
    else input().key_up(now(), 'D');
    step(1);
    on_cart += hero_on_cart();
  }
  input().key_up(now(), 'D');
  EXPECT_EQ(on_cart, 120) << "he never left the deck";
  EXPECT_GT(cart().x - cart_start, 300) << "the cart rolled east under him";
  EXPECT_GT(hero().x - hero_start, 300) << "and took him along";
}

TEST_F(SkateboardTest, TheHerosTouchShovesTheCartAwayAndFromTheSameXNotAtAll) {
  struct Case {
    double hero_dx;  // hero x - cart x
    int push;        // the sign of the cart's speed after the touch
  };
  for (const Case& k : std::vector<Case>{{0, 0}, {-80, 1}, {80, -1}}) {
    enter_room();
    without_monster();
    park_cart(1100);
    step(20);  // settled on its wheels
    park_cart(1100);
    hero_on_deck(cart().x + k.hero_dx);
    step(1);
    const double vx = cart().body()->vx();
    // 5 per pixel off the middle on a cart of about a tonne: some 4 px/s in the step.
    if (k.push == 0) EXPECT_NEAR(vx, 0, 0.2) << "hero at the same x";
    else EXPECT_GT(vx * k.push, 2) << "hero " << k.hero_dx << " from the middle";
    TearDown();
  }
}

TEST_F(SkateboardTest, ABallStrikeSpendsTheBallAndRightsATippedCart) {
  enter_room();
  without_monster();
  step(60);  // the swarm's one ball appears
  park_cart(1100, 70);
  game::obj_ball& ball = lay_live_ball_on_cart();
  bool struck = false;
  for (int i = 0; i < 6 && !struck; ++i) {
    step(1);
    struck = cart().flip > 0;
  }
  ASSERT_TRUE(struck);
  EXPECT_EQ(ball.comeback_2, 1) << "spent";
  EXPECT_EQ(ball.comeback, 1) << "and sent home";
  // Righting lasts about 134 steps: it turns upright and nearly stops.
  step(100);
  EXPECT_GT(cart().flip, 0);
  EXPECT_LT(std::fabs(std::remainder(cart().body()->rotation(), 360)), 10) << cart().body()->rotation();
  step(40);
  EXPECT_EQ(cart().flip, 0);
}

TEST_F(SkateboardTest, AStrikeOnACartLyingAtMinusTwentyNeitherTurnsNorSlowsIt) {
  enter_room();
  without_monster();
  step(60);
  park_cart(1100, -20);
  cart().flip = 0.5;  // a strike a moment ago
  cart().body()->set_velocity(120, 0);
  step(1);
  EXPECT_GT(cart().body()->vx(), 70) << "not slowed to a fifth";
  park_cart(1100, 30);
  cart().body()->set_velocity(120, 0);
  step(1);
  EXPECT_LT(std::fabs(cart().body()->vx()), 40) << "off that lean it slows to a fifth";
}

TEST_F(SkateboardTest, TheLegsNeverHurtTheHero) {
  enter_room();
  // The hero waits where the monster comes for him and sits inside its legs for seconds.
  long touching = 0;
  for (int i = 0; i < 900; ++i) {
    testing_support::place_at_rest(hero(), 3900, kFloorY - kHeroRadius);
    step(1);
    for (const obj_enem2_4_legs* l : legs())
      if (std::hypot(l->x - hero().x, l->y - hero().y) < obj_enem2_4_legs::kRadiusPx + kHeroRadius) ++touching;
  }
  EXPECT_GT(touching, 100) << "the legs reached him";
  EXPECT_EQ(game::G().hp, 70);
  EXPECT_EQ(hero().dying, 0);
}

TEST_F(SkateboardTest, TheMonsterStepsSixPixelsAtRoomSpeedSixtyAndItsShareInSlowMotion) {
  enter_room();
  step(70);  // the ball is here
  obj_enem2_4* m = monster();
  ASSERT_NE(m, nullptr);
  auto moved = [&] {
    const double px = m->x, py = m->y;
    step(1);
    return std::hypot(m->x - px, m->y - py);
  };
  EXPECT_NEAR(moved(), 6, 1e-6);
  EXPECT_NEAR(m->spd, 6, 1e-9);
  // A held charge slows the room down to 960.
  const engine::ViewTransform v = world().view().transform();
  input().press(now(), 0, v.to_display_x(hero().x), v.to_display_y(hero().y));
  for (int i = 0; i < 120 && world().room_speed < 960; ++i) step(1);
  ASSERT_EQ(world().room_speed, 960);
  EXPECT_NEAR(moved(), 0.375, 1e-6);
  EXPECT_NEAR(m->spd, 0.375, 1e-9);
}

TEST_F(SkateboardTest, TheLastLegWinsAndPlacesTheGateByTheHerosX) {
  struct Case {
    double hero_x;
    double gate_x, gate_y;
  };
  for (const Case& k : std::vector<Case>{{1840, 976, 3776},
                                         {1841, 2560, 3840},
                                         {3424, 2560, 3840},
                                         {3425, 4320, 3776}}) {
    enter_room();
    step(2);
    testing_support::place_at_rest(hero(), k.hero_x, 3000);
    std::vector<obj_enem2_4_legs*> all = legs();
    for (size_t i = 0; i + 1 < all.size(); ++i) all[i]->destroy();
    EXPECT_EQ(world().count<game::obj_hubgate0>(), 0) << "47 legs gone, one stands";
    ASSERT_NE(monster(), nullptr);
    const int blood_before = world().count<game::obj_blood_enem>();
    const int puffs_before = world().count<game::obj_atmos>();
    all.back()->destroy();
    const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
    ASSERT_NE(gate, nullptr) << "hero at " << k.hero_x;
    EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
    EXPECT_EQ(gate->x, k.gate_x) << "hero at " << k.hero_x;
    EXPECT_EQ(gate->y, k.gate_y) << "hero at " << k.hero_x;
    EXPECT_EQ(monster(), nullptr) << "the body goes with its last leg";
    EXPECT_EQ(world().count<game::obj_blood_enem>() - blood_before, 50);
    EXPECT_EQ(world().count<game::obj_atmos>(), puffs_before) << "no puffs";
    EXPECT_EQ(world().first<game::control>()->alarm[game::control::kStartWinLoop], 1);
    TearDown();
  }
}

}  // namespace
