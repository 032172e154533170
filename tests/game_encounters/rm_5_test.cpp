// rm_5's hearts in their real room, headless: the hearts follow the hero's height and fire less
// often in slow motion, the first heart's shots that fade unless they fly left, the second's
// that stop fading once the first heart is dead, the trap walls and crates that the first
// heart's death opens, drops and sinks, the recall of a struck crate, and the guards.
#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/walls.h"
#include "game/encounters/rm_5/hearts.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_5enem;
using game::obj_5enem_2;
using game::obj_hubgate0;
using game::obj_rm_5;
using game::obj_rm_5_2;
using game::obj_rm_5_3;

class Rm5Test : public encounter_tests::EncounterTest {
 protected:
  obj_rm_5& first_heart() {
    obj_rm_5* h = world().first<obj_rm_5>();
    EXPECT_NE(h, nullptr);
    return *h;
  }
  void kill_first_heart() {
    first_heart().destroy();
    step(1);
  }
};

TEST_F(Rm5Test, TheRoomHoldsTwoHeartsElevenGuardsAndItsTraps) {
  enter("rm_5");
  EXPECT_EQ(world().count<obj_rm_5>(), 1);
  EXPECT_EQ(world().count<obj_rm_5_2>(), 1);
  EXPECT_EQ(world().count<obj_rm_5_3>(), 11);  // the second heart's guards
  EXPECT_GE(first_heart().alarm[game::Heart::kFire], 14);
  EXPECT_LE(first_heart().alarm[game::Heart::kFire], 30);
  EXPECT_GT(world().count<game::obj_wall_trap>(), 0);
  EXPECT_GT(world().count<game::obj_rm_5_walltrap_2>(), 0);
  EXPECT_DOUBLE_EQ(world().first<game::obj_rm_5_walltrap_2>()->image_alpha, 0.6) << "room data";
}

TEST_F(Rm5Test, TheHeartsClimbAndSinkToTheHerosHeight) {
  enter("rm_5");
  obj_rm_5& h = first_heart();
  put_hero(2750, 2290);  // on the top step, far above the heart
  step(1);
  const double start = h.y;
  step(60);
  EXPECT_LT(h.y, start - 20) << "it climbs toward him";
  put_hero(2000, 2750);
  step(240);
  EXPECT_NEAR(h.y, hero().y, 200);
}

struct FireCase {
  bool second;  // the second heart
  bool slow;    // control's slomo
  double least, most;  // steps to the next shot
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << (c.second ? "second" : "first") << (c.slow ? " slow" : ""); }

class Rm5Fire : public Rm5Test, public ::testing::WithParamInterface<FireCase> {};

// While the player charges a throw the hearts wait more than three times as many steps.
TEST_P(Rm5Fire, TheNextShotComesWithinItsRange) {
  const FireCase& c = GetParam();
  enter("rm_5");
  step(1);
  game::Heart* h = c.second ? static_cast<game::Heart*>(world().first<obj_rm_5_2>())
                            : static_cast<game::Heart*>(&first_heart());
  ASSERT_NE(h, nullptr);
  double low = 1e9, high = 0;
  for (int i = 0; i < 60; ++i) {
    ctl().slomo = c.slow ? 1 : 0;
    h->alarm[game::Heart::kFire] = 1;
    int shots = 0;
    shots = starts_of("snd_enemshot", [&] { step(1); });
    EXPECT_GE(shots, 1);
    const double next = h->alarm[game::Heart::kFire];
    low = std::min(low, next);
    high = std::max(high, next);
  }
  // The count set in the firing step is not yet counted down.
  EXPECT_GE(low, c.least);
  EXPECT_LE(high, c.most);
  EXPECT_GT(high - low, (c.most - c.least) / 3) << "spread over the range";
}

INSTANTIATE_TEST_SUITE_P(Hearts, Rm5Fire,
                         ::testing::Values(FireCase{false, false, 30, 90}, FireCase{false, true, 100, 300},
                                           FireCase{true, false, 60, 100}, FireCase{true, true, 195, 325}));

TEST_F(Rm5Test, AFirstHeartShotFliesLeftAtTheHerosHeightOrFadesAtOnce) {
  enter("rm_5");
  step(1);
  // The hero to the west of the heart: the shot flies left, fast, and does not fade.
  obj_5enem* shot = world().create<obj_5enem>(first_heart().x, first_heart().y);
  step(1);
  EXPECT_LT(shot->body()->vx(), -200);
  EXPECT_EQ(shot->fd, 0);
  EXPECT_DOUBLE_EQ(shot->alarm[game::HeartShot::kFadeOut], 2400 - 1);  // the first heart's shot fades after 40 seconds
  // Far to the right of the shot: it flies right, weakly or not at all, and fades within 17 steps.
  obj_5enem* odd = world().create<obj_5enem>(hero().x - 2400, hero().y);
  const int id = odd->id();
  step(1);
  EXPECT_EQ(odd->fd, 1);
  step(17);
  EXPECT_EQ(world().find(id), nullptr);
}

TEST_F(Rm5Test, SecondHeartShotsFadeUnlessFlyingRightUntilTheFirstHeartDies) {
  enter("rm_5");
  step(1);
  const double hx = hero().x, hy = hero().y;
  // Aimed left at the hero: while the first heart lives it fades.
  obj_5enem_2* left = world().create<obj_5enem_2>(hx + 600, hy);
  step(2);
  EXPECT_EQ(left->fd, 1);
  kill_first_heart();
  obj_5enem_2* later = world().create<obj_5enem_2>(hx + 600, hy - 200);
  step(3);
  EXPECT_LT(later->body()->vx(), 0);
  EXPECT_EQ(later->fd, 0) << "no fade for flying left once the first heart is dead";
  EXPECT_GE(later->body()->vx(), -2000);  // its westward bound, px/s
  EXPECT_DOUBLE_EQ(later->alarm[game::HeartShot::kFadeOut], 1200 - 3);  // the second heart's after 20
}

TEST_F(Rm5Test, TheFirstHeartsDeathOpensTheTrapsDropsTheCratesAndSinksTheWall) {
  enter("rm_5");
  step(10);
  const int crates = world().count<game::obj_rm_5_wall>();
  ASSERT_GT(crates, 0);
  game::obj_rm_5_wall_2* sink = world().first<game::obj_rm_5_wall_2>();
  ASSERT_NE(sink, nullptr);
  const double sink_y = sink->y;
  // A crate struck just before: it is replaced unstruck and its recall never comes.
  game::obj_rm_5_wall* struck = world().first<game::obj_rm_5_wall>();
  struck->dying = 1;
  struck->alarm[game::DestructibleWall::kKill] = 20;
  struck->alarm[game::DestructibleWall::kRecall] = 10;
  const int blood = world().count<game::obj_blood_enem>();
  kill_first_heart();
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, 60);
  EXPECT_EQ(world().count<game::obj_wall_trap>(), 0);
  EXPECT_EQ(world().count<game::obj_rm_5_walltrap_2>(), 0);
  EXPECT_EQ(world().count<game::obj_rm_5_walltrap_safe>(), 0);
  EXPECT_GT(world().count<game::obj_rm_5_walltrap_box>(), 0) << "the look stays";
  step(1);
  EXPECT_EQ(world().count<game::obj_rm_5_wall>(), 0);
  ASSERT_EQ(world().count<game::obj_rm_5_wall_3>(), crates);
  for (const game::obj_rm_5_wall_3* c : world().all<game::obj_rm_5_wall_3>()) EXPECT_EQ(c->dying, 0);
  for (game::obj_ball* b : balls()) b->comeback = 0;
  std::vector<double> tops;
  for (const game::obj_rm_5_wall_3* c : world().all<game::obj_rm_5_wall_3>()) tops.push_back(c->y);
  step(30);
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->comeback, 0) << "no recall from the replaced crate";
  const auto fallen = world().all<game::obj_rm_5_wall_3>();
  for (size_t i = 0; i < fallen.size(); ++i) EXPECT_GT(fallen[i]->y, tops[i] + 100) << "falling hard";
  EXPECT_GT(sink->y, sink_y + 20) << "sinking";
  step(400);
  EXPECT_FALSE(world().exists<game::obj_rm_5_wall_2>()) << "sunk out of the room";
  EXPECT_FALSE(world().exists<obj_hubgate0>());
}

TEST_F(Rm5Test, AStruckCrateSendsTheWholeSwarmHomeTenStepsLater) {
  enter_with_swarm("rm_5");
  game::obj_rm_5_wall* crate = world().first<game::obj_rm_5_wall>();
  ASSERT_NE(crate, nullptr);
  auto all = balls();
  // One live ball on the crate; the others flying elsewhere.
  for (game::obj_ball* b : all) lay_ball(*b, 2000, 2000, true);
  lay_ball(*all.front(), crate->x, crate->y + 40, true);
  step(2);
  ASSERT_EQ(crate->dying, 1);
  for (game::obj_ball* b : all) EXPECT_EQ(b->comeback_2, 0);
  step(9);
  for (game::obj_ball* b : balls()) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 1);
  }
}

TEST_F(Rm5Test, AGuardSpendsTheBallThatStrikesIt) {
  enter_with_swarm("rm_5");
  obj_rm_5_3* guard = world().first<obj_rm_5_3>();
  game::obj_ball& b = *balls().front();
  lay_ball(b, guard->x, guard->y, true);
  step(2);
  EXPECT_EQ(guard->dying, 1);
  EXPECT_EQ(b.comeback_2, 1) << "harmless now";
  EXPECT_EQ(b.comeback, 0) << "it flies on";
}

TEST_F(Rm5Test, TheSecondHeartWinsAtOnceEvenFirstAndItsGuardsVanish) {
  enter_with_swarm("rm_5");
  obj_rm_5_2* heart = world().first<obj_rm_5_2>();
  heart->strike(20);
  step(19);
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  step(1);
  const auto gates = world().all<obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 3728);
  EXPECT_EQ(gates[0]->y, 2767);
  EXPECT_FALSE(world().audio().is_playing(G().roommusic));
  step(1);
  EXPECT_EQ(world().count<obj_rm_5_3>(), 0);
  EXPECT_TRUE(world().exists<obj_rm_5>()) << "the order of the hearts is not enforced";
  EXPECT_EQ(starts_of("snd_levelwon", [&] {
              world().first<obj_rm_5>()->destroy();
              step(1);
            }),
            0);
  EXPECT_EQ(world().count<obj_hubgate0>(), 1);
}

}  // namespace
