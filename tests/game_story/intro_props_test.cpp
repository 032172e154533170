// The intro's props in rm_intro: the first prompt's locks, the foe's legs that send the hero back
// instead of killing him, the last pick-up and the last leg that open the barriers, the teleport
// pair, and the reads of instances that may be gone.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/frontend/nexter.h"
#include "game/globals.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"
#include "game/story/intro_chooser.h"
#include "game/story/intro_foe.h"
#include "game/story/intro_props.h"
#include "tests/game_story/intro_fixture.h"

namespace {

using game::G;
namespace step = game::intro_step;

class IntroProps : public intro_test::IntroTest {
 protected:
  // The first prompt at once (its alarm cut short); its first step has run.
  game::obj_intro_ready_first& first_prompt_now() {
    enter_intro();
    step(1);
    director().alarm[game::obj_intro::kFirstPrompt] = 1;
    step(1);
    game::obj_intro_ready_first* p = world().first<game::obj_intro_ready_first>();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  // A release of device 0 on the step after the next, at a room point (the press comes first).
  void release_at(double x, double y, long after = 0) {
    const engine::Vec2 p = to_display(x, y);
    input().move(now() + after, 0, p.x, p.y);
    input().press(now() + after, 0, p.x, p.y);
    input().release(now() + after + 1, 0, p.x, p.y);
  }
  // The pad's right trigger pressed at a room point.
  void trigger_at(double x, double y) {
    const engine::Vec2 p = to_display(x, y);
    input().move(now(), 0, p.x, p.y);
    input().add(now(), {engine::InputEvent::PadConnected, 0, 0});
    input().add(now(), {engine::InputEvent::PadButtonDown, engine::pad::shoulderrb, 0});
    input().add(now() + 1, {engine::InputEvent::PadButtonUp, engine::pad::shoulderrb, 0});
  }
  game::obj_introenem2_legs* a_leg() { return world().first<game::obj_introenem2_legs>(); }
};

// ---- the first prompt's locks ---------------------------------------------------------------------

TEST_F(IntroProps, TheFirstTapCountsFromThePromptsTwelfthStep) {
  game::obj_intro_ready_first& p = first_prompt_now();
  const double px = p.x, py = p.y + 60;
  // The prompt has lived one step; a release on its 11th step does nothing.
  step(8);
  release_at(px, py);
  step(3);
  ASSERT_EQ(p.step, 1) << "a tap within the first 11 steps";
  EXPECT_EQ(world().count<game::obj_spiritmaker>(), 0);
  release_at(px, py);
  step(3);
  EXPECT_EQ(p.step, 2) << "the 12th step takes the tap";
  EXPECT_EQ(world().count<game::obj_spiritmaker>(), 1);
  EXPECT_EQ(director().fd4, 0);
  EXPECT_GT(director().alarm[game::obj_intro::kNameStep], game::obj_intro::kNameSteps - 3) << "the name step is armed";
  EXPECT_EQ(G().dispmode, 1) << "the red look ends";
}

TEST_F(IntroProps, TheSecondTapWaitsAbout510StepsAfterTheFirst) {
  game::obj_intro_ready_first& p = first_prompt_now();
  const double px = p.x, py = p.y + 60;
  step(20);
  release_at(px, py);
  step(3);
  ASSERT_EQ(p.step, 2);
  const long first = now();
  // Taps at 240 (the lock is off, the prompt still hidden) and at 500 steps do nothing.
  for (long at : {240L, 500L}) {
    step(first + at - now());
    release_at(px, py);
    step(2);
    EXPECT_NE(director().stepper, step::kFall) << at << " steps after the first tap";
    EXPECT_TRUE(world().exists<game::obj_intro_ready_first>());
  }
  step(first + 515 - now());
  release_at(px, py);
  step(3);
  EXPECT_EQ(director().stepper, step::kFall);
  EXPECT_FALSE(world().exists<game::obj_intro_ready_first>());
  EXPECT_FALSE(world().exists<game::obj_introwall_first>()) << "the hero's first floor is gone: he falls";
  EXPECT_EQ(G().roommusic, world().sound("snd_mus_intro"));
}

struct OffShape {
  const char* name;
  double dx, dy;  // from the prompt's origin
  bool pad;
};
void PrintTo(const OffShape& c, std::ostream* os) { *os << c.name; }

class IntroPromptShape : public IntroProps, public testing::WithParamInterface<OffShape> {};

TEST_P(IntroPromptShape, AReleaseOutsideThePromptDoesNothing) {
  game::obj_intro_ready_first& p = first_prompt_now();
  step(30);
  const OffShape& c = GetParam();
  if (c.pad) {
    trigger_at(p.x + c.dx, p.y + c.dy);
  } else {
    release_at(p.x + c.dx, p.y + c.dy);
  }
  step(4);
  EXPECT_EQ(p.step, 1);
  EXPECT_EQ(world().count<game::obj_spiritmaker>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntroPromptShape,
                         testing::Values(OffShape{"left_of_it", -200, 40, false},
                                         OffShape{"above_it", 0, -120, false},
                                         OffShape{"below_its_button", 0, 200, false},
                                         OffShape{"trigger_beside_it", 220, 40, true}),
                         [](const testing::TestParamInfo<OffShape>& i) { return std::string(i.param.name); });

TEST_F(IntroProps, ThePadsTriggerOnThePromptIsATap) {
  game::obj_intro_ready_first& p = first_prompt_now();
  step(30);
  trigger_at(p.x, p.y + 60);
  step(3);
  EXPECT_EQ(p.step, 2);
}

// ---- the foe ------------------------------------------------------------------------------------

TEST_F(IntroProps, TheFoesLegsNeverKillTheHeroTheySendHimBackWithFullHealth) {
  enter_intro();
  skip_to_travel();
  // Above 10 health a leg hurts as anything does.
  G().hp = 30;
  game::obj_introenem2_legs* leg = a_leg();
  ASSERT_NE(leg, nullptr);
  put_hero(leg->x, leg->y - 20);
  ASSERT_TRUE(step_until([&] { return hero().dying != game::PLAYER::kNormal; }, 30));
  step(1);
  EXPECT_EQ(G().hp, 20);
  // At 10 health the next touch sends him back to the pick-ups, at rest and whole.
  G().hp = 10;
  hero().dying = game::PLAYER::kNormal;
  hero().alarm[game::PLAYER::kEndHurtGrace] = engine::kAlarmOff;
  leg = a_leg();
  put_hero(leg->x, leg->y - 20);
  ASSERT_TRUE(step_until([&] { return G().hp == 70; }, 30));
  EXPECT_NEAR(hero().body()->x(), 12549, 1);
  EXPECT_NEAR(hero().body()->y(), 5299, 20);
  EXPECT_EQ(hero().dying, game::PLAYER::kNormal);
  step(60);
  EXPECT_GT(G().hp, 0);
  EXPECT_FALSE(world().exists<game::obj_nexter>()) << "no death screen in the intro";
}

TEST_F(IntroProps, TheTwelfthLegRemovesTheFoeAndTheSecondBarrierInOneStep) {
  enter_intro();
  skip_to_travel();
  director().stepper = step::kFoe;
  auto legs = world().all<game::obj_introenem2_legs>();
  ASSERT_EQ(legs.size(), 12u);
  for (size_t i = 0; i + 1 < legs.size(); ++i) legs[i]->destroy();
  step(1);
  ASSERT_TRUE(world().exists<game::obj_introenem2>());
  ASSERT_TRUE(world().exists<game::obj_introblockwall2>());
  game::obj_introenem2_legs& last = *a_leg();
  lay_ball(*balls().front(), last.x, last.y, true);
  ASSERT_TRUE(step_until([&] { return last.dying == 1; }, 5)) << "the live ball strikes the last leg";
  // Every step until the leg goes, the foe and the barrier stand; in its step all three go.
  for (int i = 0; i < 20 && world().exists<game::obj_introenem2_legs>(); ++i) {
    EXPECT_TRUE(world().exists<game::obj_introenem2>());
    EXPECT_TRUE(world().exists<game::obj_introblockwall2>());
    step(1);
  }
  EXPECT_FALSE(world().exists<game::obj_introenem2_legs>());
  EXPECT_FALSE(world().exists<game::obj_introenem2>());
  EXPECT_FALSE(world().exists<game::obj_introblockwall2>());
  EXPECT_EQ(stepper(), step::kExit);
  EXPECT_GT(director().flash, 0);
}

// ---- pick-ups and the first barrier ---------------------------------------------------------------

TEST_F(IntroProps, PickUpsHideUntilStep8ThenTheLastOneOpensTheFirstBarrier) {
  enter_intro();
  step(100);
  for (const game::obj_introhp* p : world().all<game::obj_introhp>()) EXPECT_FALSE(p->visible);
  skip_to_travel();
  auto pickups = world().all<game::obj_introhp>();
  ASSERT_GE(pickups.size(), 2u);
  for (const game::obj_introhp* p : pickups) EXPECT_TRUE(p->visible);
  const double hp = G().hp;
  // The first one taken: step 11 and ten health, the barrier stays.
  put_hero(pickups[0]->x, pickups[0]->y - 20);
  ASSERT_TRUE(step_until([&] { return world().count<game::obj_introhp>() == static_cast<int>(pickups.size()) - 1; }, 10));
  EXPECT_EQ(stepper(), step::kPickedUp);
  EXPECT_EQ(G().hp, hp + 10);
  EXPECT_TRUE(world().exists<game::obj_introblockwall1>());
  // All but one more gone; the last one opens the barrier in the step it is taken.
  for (size_t i = 1; i + 1 < pickups.size(); ++i) pickups[i]->destroy();
  step(1);
  game::obj_introhp& last = *world().first<game::obj_introhp>();
  put_hero(last.x, last.y - 20);
  ASSERT_TRUE(step_until([&] { return !world().exists<game::obj_introhp>(); }, 10));
  EXPECT_FALSE(world().exists<game::obj_introblockwall1>());
  EXPECT_EQ(stepper(), step::kFoe);
  EXPECT_DOUBLE_EQ(director().flash, 0.5);
}

// ---- the teleport pair ----------------------------------------------------------------------------

TEST_F(IntroProps, TheGatePairMovesTheHeroAndHisSwarmAndTheEntrySetsStep12) {
  enter_intro();
  skip_to_travel();
  const game::obj_introENT& ent = *world().first<game::obj_introENT>();
  const game::obj_introOUT& out = *world().first<game::obj_introOUT>();
  put_hero(ent.x, ent.y - 16);
  step(10);
  ASSERT_EQ(ent.cangate, 1) << "8 steps in the zone";
  hold_key('W', 1);
  step(2);
  EXPECT_NEAR(hero().x, out.x, 40);
  EXPECT_LT(hero().y, out.y);
  EXPECT_EQ(stepper(), step::kFoe);
  for (const game::obj_ball* b : balls()) EXPECT_LT(engine::point_distance(b->x, b->y, out.x, out.y), 200);
  // Jumping again at once does nothing: the arrival gate's dwell starts afresh.
  hold_key('W', 1);
  step(2);
  EXPECT_NEAR(hero().x, out.x, 60) << "still at the exit gate";
  // After 8 steps in its zone, a jump there leads back.
  ASSERT_TRUE(step_until([&] { return out.cangate == 1 && std::fabs(hero().y - (out.y - 16)) < 4; }, 300));
  hold_key('W', 1);
  step(2);
  EXPECT_NEAR(hero().x, ent.x, 40);
}

// ---- reads of instances that may be gone -----------------------------------------------------------

TEST_F(IntroProps, GateWithoutItsPartnerDoesNothing) {
  enter_intro();
  skip_to_travel();
  const game::obj_introENT& ent = *world().first<game::obj_introENT>();
  world().each<game::obj_introOUT>([](game::obj_introOUT& o) { o.destroy(); });
  put_hero(ent.x, ent.y - 16);
  step(10);
  hold_key('W', 1);
  step(3);
  EXPECT_NEAR(hero().x, ent.x, 40);
  EXPECT_EQ(stepper(), step::kTravel);
}

TEST_F(IntroProps, PropsCarryOnWithoutTheDirector) {
  enter_intro();
  skip_to_travel();
  director().destroy();
  step(1);
  // The pick-ups, the foe, a target and a new spirit maker all run with no director to read.
  world().create<game::obj_enem_tut>(hero().x + 300, hero().y - 200)->destroy();
  world().create<game::obj_spiritmaker>(hero().x - 4000, hero().y);
  world().create<game::obj_spirit>(hero().x, hero().y - 100);
  game::obj_introhp& p = *world().first<game::obj_introhp>();
  put_hero(p.x, p.y - 20);
  step(200);
  EXPECT_EQ(world().room_name(), "rm_intro");
}

TEST_F(IntroProps, TheDebugKeyIsNotInAPlayersGame) {
  enter_intro();
  skip_to_travel();
  const double x = hero().x;
  hold_key(engine::key::decimal, 1);
  step(3);
  EXPECT_NEAR(hero().x, x, 5) << "off by default";
  game::set_intro_debug_keys(true);
  const game::obj_introhp& p = *world().first<game::obj_introhp>();
  const double px = p.x;
  hold_key(engine::key::decimal, 1);
  step(2);
  const bool moved = std::fabs(hero().x - px) < 40 || !world().exists<game::obj_introhp>();
  // With no pick-up left the key does nothing.
  world().each<game::obj_introhp>([](game::obj_introhp& q) { q.destroy(); });
  step(1);
  put_hero(7000, 6400);
  hold_key(engine::key::decimal, 1);
  step(2);
  game::set_intro_debug_keys(false);
  EXPECT_TRUE(moved) << "a developer's tool can turn it on";
  EXPECT_NEAR(hero().x, 7000, 40);
}

}  // namespace
