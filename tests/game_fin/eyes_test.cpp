// The boss's eyes, its defeat and its health bar in the real final room: a throw kills one eye at
// most, the last eye's destruction ends the fight once, the beaten head flies above the gate's
// spot and shrinks away in 65 steps before it places the gate, and the bar follows the eyes.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/vignette.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;
using game::obj_enem9head;
using game::obj_hubgate0;

class EyesTest : public fin_tests::FinTest {};

TEST_F(EyesTest, TenEyesInTwoClustersBesideTheHead) {
  enter_fin();
  ASSERT_NE(head(), nullptr);
  EXPECT_EQ(world().count<game::obj_9eyesleft2>(), 5);
  EXPECT_EQ(world().count<game::obj_9eyesright2>(), 5);
  const game::obj_9eyesleft* left = world().first<game::obj_9eyesleft>();
  const game::obj_9eyesright* right = world().first<game::obj_9eyesright>();
  ASSERT_TRUE(left && right);
  EXPECT_LT(left->x, head()->x);
  EXPECT_GT(right->x, head()->x);
  // The clusters jostle about their anchors but stay with them.
  step(120);
  for (game::boss_eye* e : eyes()) {
    const engine::Instance& a = e->is<game::obj_9eyesleft2>() ? static_cast<const engine::Instance&>(*left)
                                                             : static_cast<const engine::Instance&>(*right);
    EXPECT_LT(engine::point_distance(e->x, e->y, a.x, a.y), 160) << "an eye strayed from its cluster";
  }
  EXPECT_EQ(head()->myhp, 13) << "ten eyes + 3";
}

TEST_F(EyesTest, AThrowKillsOneEyeAtMost) {
  enter_fin();
  clear_fire();
  // Two live balls reach two eyes in the same step: the first contact recalls the whole swarm.
  std::vector<game::boss_eye*> e = eyes();
  std::vector<game::obj_ball*> b = balls();
  ASSERT_GE(b.size(), 3u);
  lay_ball(*b[0], e[0]->x, e[0]->y, true);
  lay_ball(*b[1], e[6]->x, e[6]->y, true);
  lay_ball(*b[2], e[7]->x, e[7]->y, true);
  step(1);
  EXPECT_EQ(living_eyes().size(), 9u);
  for (const game::obj_ball* ball : balls()) {
    EXPECT_EQ(ball->comeback, 1) << "every ball homes";
    EXPECT_EQ(ball->comeback_2, 1) << "every ball is harmless";
  }
  EXPECT_EQ(head()->justhit, 1);
  EXPECT_EQ(head()->runaway, 1);
  EXPECT_EQ(head()->dying, 1);

  // A harmless ball that touches an eye still recalls the swarm, and kills nothing.
  step(30);
  for (game::obj_ball* ball : balls()) {
    ball->comeback = 0;
    ball->comeback_2 = 0;
  }
  game::boss_eye* other = living_eyes().front();
  lay_ball(*b[3], other->x, other->y, false);
  step(1);
  EXPECT_EQ(living_eyes().size(), 9u);
  for (const game::obj_ball* ball : balls()) EXPECT_EQ(ball->comeback_2, 1);
}

TEST_F(EyesTest, AFullThrowThroughTheShotCycleKillsOneEye) {
  enter_fin();
  clear_fire();
  game::boss_eye* target = world().first<game::obj_9eyesright2>();
  ASSERT_NE(target, nullptr);
  const int id = target->id();
  move_hero_with_swarm(target->x + 420, std::min(target->y, 5500.0));
  step(30);
  throw_at([&] {
    engine::Instance* t = world().find(id);
    if (!t && !living_eyes().empty()) t = living_eyes().front();
    return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
  });
  step(40);
  EXPECT_EQ(10 - static_cast<int>(living_eyes().size()), 1) << "one throw, one eye";
}

TEST_F(EyesTest, AnEyeKilledDuringTheRageLeavesTheHeadAsItIs) {
  enter_fin();
  clear_fire();
  std::vector<game::obj_ball*> b = balls();
  game::boss_eye& first = *living_eyes()[0];
  lay_ball(*b[0], first.x, first.y, true);
  step(1);
  obj_enem9head& h = *head();
  ASSERT_EQ(h.justhit, 1);
  // The flight and the blink run out; the rage waits for the next opening.
  step(130);
  ASSERT_EQ(h.runaway, 0);
  ASSERT_EQ(h.dying, 0);
  ASSERT_EQ(h.justhit, 1);
  game::boss_eye& second = *living_eyes()[0];
  lay_ball(*b[1], second.x, second.y, true);
  step(1);
  EXPECT_EQ(second.dying, 1) << "the eye dies";
  EXPECT_EQ(h.runaway, 0) << "no new flight";
  EXPECT_EQ(h.dying, 0) << "no new blink";
}

TEST_F(EyesTest, AStruckEyeCountsUntilItIsGone) {
  enter_fin();
  clear_fire();
  game::boss_eye* e = living_eyes().front();
  e->strike(20);  // a struck eye lives 20 steps
  step(static_cast<long>(game::boss_eye::kKillSteps) - 1);
  EXPECT_EQ(eyes_left(), 10);
  EXPECT_EQ(head()->myhp, 13);
  step(1);
  EXPECT_EQ(eyes_left(), 9);
  step(1);
  EXPECT_EQ(head()->myhp, 12);
}

TEST_F(EyesTest, TheLastTwoEyesDyingInOneStepEndTheFightOnce) {
  enter_fin();
  kill_eyes_but(2);
  ASSERT_EQ(eyes_left(), 2);
  // The jaw has had time to bring legs; give it some fire too, so the defeat has all to clear.
  world().create<game::obj_9grav>(head()->x, head()->y + 150);
  world().create<game::obj_9firefire2>(head()->x, head()->y + 150);
  ASSERT_GT(world().count<game::obj_9legs>(), 0);
  engine::Audio& audio = world().audio();
  ASSERT_TRUE(audio.is_playing(G().roommusic));

  for (game::boss_eye* e : living_eyes()) e->strike(20);  // a struck eye lives 20 steps
  step(static_cast<long>(game::boss_eye::kKillSteps) - 1);
  EXPECT_EQ(head()->dead, 0);
  const std::vector<double> jingles = started_gains("snd_levelwon", [&] { step(1); });
  EXPECT_EQ(eyes_left(), 0);
  EXPECT_EQ(jingles.size(), 1u) << "boss_defeat ran once";
  EXPECT_EQ(head()->dead, 1);
  EXPECT_EQ(world().count<game::obj_9legs>(), 0);
  EXPECT_EQ(world().count<game::obj_9grav>(), 0);
  for (const game::obj_9firefire2* f : world().all<game::obj_9firefire2>()) EXPECT_EQ(f->dying, 1);
  EXPECT_FALSE(audio.is_playing(G().roommusic));
  EXPECT_EQ(G().dispmode, 1) << "the normal look returns";
  EXPECT_DOUBLE_EQ(ctl().alarm[game::control::kStartWinLoop], 1);
  EXPECT_FALSE(world().exists<obj_hubgate0>()) << "the gate waits for the head";
}

TEST_F(EyesTest, TheBeatenHeadShrinksAboveTheGateSpotAndPlacesTheGateOnTheSixtyFifthStep) {
  enter_fin();
  kill_eyes_but(1);
  living_eyes().front()->strike(20);  // a struck eye lives 20 steps
  const long defeat = step_until([&] { return head()->dead == 1; }, 40);
  ASSERT_GT(defeat, 0);
  // The defeat's own step was the first shrinking step.
  EXPECT_LT(head()->image_xscale, 1);
  const long more = step_until([&] { return world().exists<obj_hubgate0>(); }, 200);
  EXPECT_EQ(1 + more, 65) << "the gate on the 65th shrinking step";
  const obj_hubgate0* gate = world().first<obj_hubgate0>();
  ASSERT_NE(gate, nullptr);
  EXPECT_DOUBLE_EQ(gate->x, 3776);
  EXPECT_DOUBLE_EQ(gate->y, 5550);
  EXPECT_LT(engine::point_distance(head()->x, head()->y, 3776, 5542), 80) << "the head came down above the gate";
  EXPECT_EQ(head()->image_xscale, 0);
  EXPECT_EQ(head()->image_yscale, 0);
  const game::obj_vig* vig = world().first<game::obj_vig>();
  ASSERT_NE(vig, nullptr);
  EXPECT_GT(vig->flash, 0.9);
  // Once, however long it waits there.
  step(120);
  EXPECT_EQ(world().count<obj_hubgate0>(), 1);
  EXPECT_NE(head(), nullptr) << "the head lives on, unseen, for the ending";
}

TEST_F(EyesTest, TheHealthBarShowsTheLivingEyes) {
  // Drawn on a small display: the bar's frame is chosen in its overlay draw.
  testing_support::BootOptions o;
  o.draw = true;
  o.display_w = 640;
  o.display_h = 360;
  enter_with_swarm("rm_FIN", o);
  clear_fire();
  const game::obj_9hp* bar = world().first<game::obj_9hp>();
  ASSERT_NE(bar, nullptr);
  step(1);
  EXPECT_EQ(bar->hp_bar, 10);
  for (int left = 9; left >= 0; --left) {
    game::boss_eye* e = living_eyes().front();
    e->strike(20);  // a struck eye lives 20 steps
    step(static_cast<long>(game::boss_eye::kKillSteps) - 1);
    EXPECT_EQ(bar->hp_bar, left + 1) << "a struck eye still counts";
    step(1);
    EXPECT_EQ(bar->hp_bar, left);
    EXPECT_EQ(bar->hp_bar, eyes_left());
  }
  step(60);
  EXPECT_EQ(bar->hp_bar, 0) << "frame 0 after the defeat";
  EXPECT_EQ(G().dispmode, 1);
}

}  // namespace
