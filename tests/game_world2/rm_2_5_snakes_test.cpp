// rm_2_5's snakes in their real room, headless: the three heads and their 270 jointed segments,
// the cuts of a tail, the head strike that cuts every root and the red ramp to vulnerability, the
// boost, the hum that follows the sound switch and the slow motion, and the win that bursts every
// piece and places one gate.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/encounters/rm_2_5/snakes.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/support/game_fixture.h"

namespace {

using game::obj_252ctrl;
using game::obj_snake_head;
using game::obj_snake_tail;
using game::obj_snake_tail_detached;

constexpr double kCtrlX = 2300, kCtrlY = 3700;
// The swarm appears 60 steps after the room starts and is grown 21 steps later.
constexpr long kSwarmGrownSteps = 81;
constexpr long kKillSteps = 10;
constexpr long kRampSteps = 18;  // at room speed 60

class Rm25Test : public testing_support::GameFixture {
 protected:
  std::vector<obj_snake_head*> heads() { return world().all<obj_snake_head>(); }
  std::vector<obj_snake_tail*> segments() { return world().all<obj_snake_tail>(); }
  std::vector<obj_snake_tail*> segments_of(const obj_snake_head& h) {
    std::vector<obj_snake_tail*> out;
    for (obj_snake_tail* s : segments())
      if (s->head_id == h.id()) out.push_back(s);
    return out;
  }
  obj_snake_tail* segment(const obj_snake_head& h, int leg, int numb) {
    for (obj_snake_tail* s : segments_of(h))
      if (s->which_leg == leg && s->numb == numb) return s;
    return nullptr;
  }

  // The room with its snakes built and held still, and the swarm grown.
  void enter_still() {
    enter("rm_2_5");
    step(2);
    hold_snakes();
    step(kSwarmGrownSteps);
    ASSERT_FALSE(world().all<game::obj_ball>().empty());
  }
  // The heads never start moving by themselves.
  void hold_snakes() {
    for (obj_snake_head* h : heads()) h->delay = 1e9;
  }

  // A live ball at (x, y), at rest, flying: the next step's contacts find it there.
  game::obj_ball& live_ball_at(double x, double y) {
    // A new one each time, so that a ball laid before is not moved away from its place.
    const auto all = world().all<game::obj_ball>();
    game::obj_ball* b = all.at(static_cast<size_t>(next_ball_++) % all.size());
    engine::Body* body = b->body();
    body->set_position(x, y);
    body->set_velocity(0, 0);
    b->x = x;
    b->y = y;
    b->comeback = 0;
    b->comeback_2 = 0;
    b->alarm[game::obj_ball::kEndFlight] = 35;
    b->alarm[game::obj_ball::kEndLive] = 70;
    return *b;
  }

  // A ball that has done its work leaves: harmless and far from the snakes.
  void put_away(game::obj_ball& b) {
    b.comeback_2 = 1;
    testing_support::place_at_rest(b, 400, 4600);
  }

  int joint_count() { return world().physics().raw()->GetJointCount(); }
  int next_ball_ = 0;
};

TEST_F(Rm25Test, ThreeHeadsAtTheirOffsetsAndDelaysThenTwoHundredSeventyJointedSegmentsAtStepTwo) {
  enter("rm_2_5");
  ASSERT_NE(world().first<obj_252ctrl>(), nullptr);
  EXPECT_TRUE(heads().empty());
  step(1);
  const auto hs = heads();
  ASSERT_EQ(hs.size(), 3u);
  struct Start {
    double x, y, delay;
  };
  const Start want[3] = {{kCtrlX, kCtrlY - 400, 100}, {kCtrlX + 1400, kCtrlY + 600, 40}, {kCtrlX - 1200, kCtrlY - 600, 130}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(hs[i]->xstart, want[i].x);
    EXPECT_DOUBLE_EQ(hs[i]->ystart, want[i].y);
    EXPECT_NEAR(hs[i]->body()->rotation(), 0, 1e-3);
    // Made in the step's alarms, the head has had its first step: its delay fell once.
    EXPECT_DOUBLE_EQ(hs[i]->delay, want[i].delay - 1);
    EXPECT_EQ(hs[i]->hp[1] + hs[i]->hp[2] + hs[i]->hp[3], 90);
  }
  EXPECT_TRUE(segments().empty());
  EXPECT_EQ(joint_count(), 0);

  step(1);
  EXPECT_EQ(segments().size(), 270u);
  EXPECT_EQ(joint_count(), 270);
  for (obj_snake_head* h : heads()) {
    ASSERT_EQ(segments_of(*h).size(), 90u);
    for (int leg = 1; leg <= 3; ++leg) {
      // Up-right, straight up and up-left of the head, 22 pixels apart.
      const double dir = 45.0 * leg;
      for (int n = 1; n <= 30; ++n) {
        const obj_snake_tail* s = segment(*h, leg, n);
        ASSERT_NE(s, nullptr) << leg << " " << n;
        EXPECT_NEAR(s->xstart, h->xstart + engine::lengthdir_x(22.0 * n, dir), 1e-6);
        EXPECT_NEAR(s->ystart, h->ystart + engine::lengthdir_y(22.0 * n, dir), 1e-6);
        EXPECT_EQ(s->iambegin, n == 1 ? 1 : 0);
        EXPECT_EQ(s->dying, 0);
      }
    }
  }
}

TEST_F(Rm25Test, TheHeadsWaitTheirDelaysThenHunt) {
  enter("rm_2_5");
  step(1);
  const auto hs = heads();
  // Until its delay runs out a head only sways with its growing tails; then it hunts the hero.
  auto toward_hero = [&](const obj_snake_head& h) {
    const game::PLAYER* hero = world().first<game::PLAYER>();
    const double dx = hero->x - h.x, dy = hero->y - h.y, d = std::hypot(dx, dy);
    return (h.body()->vx() * dx + h.body()->vy() * dy) / d;
  };
  step(38);
  EXPECT_DOUBLE_EQ(hs[1]->delay, 1);
  EXPECT_LT(std::fabs(toward_hero(*hs[1])), 40);
  step(60);
  EXPECT_LE(hs[1]->delay, 0);
  EXPECT_GT(toward_hero(*hs[1]), 100) << "head 2 (delay 40) hunts";
  EXPECT_GT(hs[2]->delay, 0) << "head 3 (delay 130) still waits";
  EXPECT_LT(std::fabs(toward_hero(*hs[2])), 40);
}

// A cut, with the segment struck and the steps to its death.
struct CutCase {
  const char* name;
  int first_numb;   // struck first
  int second_numb;  // struck once the first is gone (0: none)
  double hp_after;  // the tail's hp entry at the end
};

class Rm25Cuts : public Rm25Test, public ::testing::WithParamInterface<CutCase> {};

TEST_P(Rm25Cuts, ABallOnASegmentCutsItsTailThere) {
  const CutCase c = GetParam();
  enter_still();
  obj_snake_head& h = *heads().front();
  obj_snake_tail* first = segment(h, 2, c.first_numb);
  ASSERT_NE(first, nullptr);
  game::obj_ball& ball = live_ball_at(first->x, first->y);
  step(1);
  EXPECT_EQ(first->dying, 1);
  EXPECT_EQ(first->alarm[obj_snake_tail::kKill], kKillSteps) << "struck in the step's contacts";
  EXPECT_EQ(ball.comeback, 1) << "sent home";
  put_away(ball);
  step(kKillSteps + 1);
  EXPECT_EQ(segment(h, 2, c.first_numb), nullptr);
  if (c.second_numb != 0) {
    // Past the cut every segment is out of play; before it the tail still takes strikes.
    obj_snake_tail* loose = segment(h, 2, c.first_numb + 1);
    if (loose) {
      EXPECT_EQ(loose->dying, 1);
      const double alarm_before = loose->alarm[obj_snake_tail::kKill];
      game::obj_ball& b2 = live_ball_at(loose->x, loose->y);
      step(1);
      EXPECT_EQ(loose->alarm[obj_snake_tail::kKill], alarm_before) << "a cut-off segment is not struck";
      EXPECT_EQ(b2.comeback, 1);
      put_away(b2);
    }
    obj_snake_tail* second = segment(h, 2, c.second_numb);
    ASSERT_NE(second, nullptr);
    game::obj_ball& b3 = live_ball_at(second->x, second->y);
    step(1);
    put_away(b3);
    step(kKillSteps + 1);
    EXPECT_EQ(segment(h, 2, c.second_numb), nullptr);
  }
  EXPECT_DOUBLE_EQ(h.hp[2], c.hp_after);
  EXPECT_DOUBLE_EQ(h.hp[1], 30);
  EXPECT_DOUBLE_EQ(h.hp[3], 30);
  for (obj_snake_tail* s : segments_of(h)) {
    const bool cut = s->which_leg == 2 && s->numb > c.hp_after;
    EXPECT_EQ(s->dying, cut ? 1 : 0) << s->which_leg << " " << s->numb;
  }
  EXPECT_EQ(h.dying, 0);
  EXPECT_DOUBLE_EQ(h.vuln, 0);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Rm25Cuts,
                         ::testing::Values(CutCase{"Middle", 15, 0, 15}, CutCase{"ThenNearerTheHead", 15, 14, 14},
                                           CutCase{"Tip", 30, 0, 30}, CutCase{"Root", 1, 0, 1}),
                         [](const ::testing::TestParamInfo<CutCase>& i) { return i.param.name; });

TEST_F(Rm25Test, OneBallOnTheHeadCutsEveryRootThenTheRedRampThenTheNextBallKills) {
  enter_still();
  obj_snake_head& h = *heads().front();
  for (obj_snake_head* o : heads())
    if (o != &h) testing_support::place_at_rest(*o, o->x, o->y);
  testing_support::place_at_rest(h, h.x, h.y);
  game::obj_ball& first = live_ball_at(h.x, h.y);
  step(1);
  EXPECT_EQ(first.comeback, 1) << "sent home";
  put_away(first);
  EXPECT_EQ(h.dying, 0) << "not yet vulnerable";
  for (int leg = 1; leg <= 3; ++leg) {
    const obj_snake_tail* root = segment(h, leg, 1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->dying, 1);
    EXPECT_EQ(segment(h, leg, 2)->dying, 0);
  }
  step(kKillSteps);
  for (int leg = 1; leg <= 3; ++leg) EXPECT_EQ(segment(h, leg, 1), nullptr);
  EXPECT_DOUBLE_EQ(h.hp[1] + h.hp[2] + h.hp[3], 3);
  for (obj_snake_tail* s : segments_of(h)) EXPECT_EQ(s->dying, 1);
  // The roots died in this step's alarms; the head's step saw them gone: the first ramp step.
  EXPECT_EQ(h.image_blend, engine::col_red);
  EXPECT_NEAR(h.vuln, 0.06, 1e-9);

  // A ball during the ramp only turns home.
  step(kRampSteps - 3);
  game::obj_ball& early = live_ball_at(h.x, h.y);
  step(1);
  EXPECT_EQ(early.comeback, 1);
  put_away(early);
  EXPECT_EQ(h.dying, 0);
  EXPECT_FALSE(h.vulnerable());
  EXPECT_EQ(h.image_blend, engine::col_red);
  step(1);
  EXPECT_TRUE(h.vulnerable()) << "18 steps after the roots died";
  EXPECT_EQ(h.image_blend, engine::col_white);

  game::obj_ball& last = live_ball_at(h.x, h.y);
  step(1);
  EXPECT_EQ(last.comeback, 1);
  EXPECT_EQ(h.dying, 1);
  EXPECT_EQ(h.alarm[obj_snake_head::kKill], kKillSteps);
  const int id = h.id();
  step(kKillSteps);
  EXPECT_EQ(world().find(id), nullptr);
  EXPECT_EQ(heads().size(), 2u);
}

TEST_F(Rm25Test, TheRedRampKeepsItsPaceInGameTime) {
  enter_still();
  obj_snake_head& h = *heads().front();
  h.hp = {30, 1, 1, 1, 30};
  for (obj_snake_tail* s : segments_of(h)) s->numb = 30;  // none of them shortens the tail again
  for (double rs : {60.0, 960.0}) {
    SCOPED_TRACE(rs);
    h.vuln = 0;
    world().room_speed = rs;
    game::control* c = world().first<game::control>();
    c->slomo = rs > 60 ? 1 : 0;
    step(1);
    // control ran its slow motion before the head's step: the ramp grew at the speed it left.
    EXPECT_NEAR(h.vuln, 0.06 * 60 / world().room_speed, 1e-9);
    c->slomo = 0;
  }
}

TEST_F(Rm25Test, BoostsAddUpToThreeAtMostAndPushAlongTheTravel) {
  enter_still();
  obj_snake_head& h = *heads().front();
  h.delay = 0;
  h.ai_on = 0;
  for (int i = 0; i < 5; ++i) {
    h.alarm[obj_snake_head::kBoost] = 1;
    step(1);
    EXPECT_LE(h.boost, 60000);
  }
  EXPECT_DOUBLE_EQ(h.boost, 60000 - 1000);

  // Moving east with the thrust axis (its local down) turned east: a boost speeds it on east.
  testing_support::place_at_rest(h, h.x, h.y);
  h.boost = 0;
  h.body()->set_rotation(270);
  h.body()->set_velocity(100, 0);
  step(1);
  const double vx0 = h.body()->vx();
  h.alarm[obj_snake_head::kBoost] = 1;
  step(1);
  EXPECT_GT(h.body()->vx(), vx0 + 300);
  EXPECT_NEAR(h.body()->vy(), 0, 0.2 * std::fabs(h.body()->vx()));
}

TEST_F(Rm25Test, TheHeadTurnsItsThrustAxisIntoItsTravel) {
  enter_still();
  obj_snake_head& h = *heads().front();
  h.delay = 0;
  h.ai_on = 0;
  testing_support::place_at_rest(h, h.x, h.y);
  h.body()->set_rotation(0);  // thrust axis straight down
  for (int i = 0; i < 60; ++i) {
    h.body()->set_velocity(200, 0);
    step(1);
  }
  const double axis = std::fmod(270 - h.body()->rotation() + 720, 360);
  EXPECT_TRUE(axis < 15 || axis > 345) << axis;
}

TEST_F(Rm25Test, TheHumFollowsTheSoundSwitchAndTheSlowMotion) {
  enter_still();
  obj_snake_head& h = *heads().front();
  h.delay = 0;
  h.ai_on = 0;
  engine::Audio& a = world().audio();
  game::PLAYER* hero = world().first<game::PLAYER>();
  game::control* c = world().first<game::control>();
  auto run_at = [&](double px_per_step) {
    testing_support::place_at_rest(h, h.x, h.y);
    // Pixels a step at the room speed of the step to come (steady once the slow motion is full).
    h.body()->set_velocity(px_per_step * world().room_speed, 0);
    step(1);
  };
  struct Case {
    double snd_tog, slomo, px_per_step;
  };
  // Below the head's top speed (900 px/s), which in full slow motion is under a pixel a step.
  for (const Case k : {Case{1, 0, 5}, Case{0, 0, 5}, Case{1, 1, 0.8}, Case{0, 1, 0.8}}) {
    SCOPED_TRACE(testing::Message() << k.snd_tog << " " << k.slomo << " " << k.px_per_step);
    game::G().snd_tog = k.snd_tog;
    c->slomo = k.slomo;
    // Long enough for the room speed to settle at 60 or at 960.
    for (int i = 0; i < 100; ++i) run_at(k.px_per_step);
    const double effects_gain = a.emitter_gain(hero->jump_emitter);
    const double effects_pitch = a.emitter_pitch(hero->jump_emitter);
    if (k.snd_tog == 0) {
      EXPECT_EQ(effects_gain, 0);
    }
    if (k.slomo == 1) {
      EXPECT_LT(effects_pitch, 0.9);
    }
    const double level = std::min(k.px_per_step / 10, 1.0);
    EXPECT_NEAR(a.emitter_gain(h.sfx), level * effects_gain, 0.02);
    EXPECT_NEAR(a.emitter_pitch(h.sfx), std::clamp(k.px_per_step / 10, 0.5, 2.0) * effects_pitch, 0.05);
    // The boost sound too.
    h.anticlip = 0;
    h.alarm[obj_snake_head::kBoost] = 1;
    run_at(k.px_per_step);
    EXPECT_NEAR(a.emitter_gain(h.sfx2), a.emitter_gain(hero->jump_emitter), 1e-9);
    const double ratio = a.emitter_pitch(h.sfx2) / effects_pitch;
    EXPECT_GE(ratio, 0.9 - 0.02);
    EXPECT_LE(ratio, 1.0 + 0.02);
    h.boost = 0;
  }
  c->slomo = 0;
  game::G().snd_tog = 1;
}

TEST_F(Rm25Test, AHeadFreesItsEmittersWhenDestroyedAndWhenTheRoomEnds) {
  enter_still();
  engine::Audio& a = world().audio();
  // A freed emitter answers with the defaults again: mark each with a gain no default has.
  constexpr double kMark = 0.37;
  std::vector<engine::EmitterId> ids;
  for (obj_snake_head* h : heads()) {
    for (engine::EmitterId e : {h->sfx, h->sfx2}) {
      ASSERT_NE(e, 0);
      a.set_emitter_gain(e, kMark);
      ids.push_back(e);
    }
  }
  EXPECT_TRUE(playing("snd_snake_engine"));
  heads().front()->destroy();
  EXPECT_NE(a.emitter_gain(ids[0]), kMark);
  EXPECT_NE(a.emitter_gain(ids[1]), kMark);
  EXPECT_EQ(a.emitter_gain(ids[2]), kMark);
  world().restart_room();
  step(1);  // the restart takes effect at the step's end
  for (engine::EmitterId e : ids) EXPECT_NE(a.emitter_gain(e), kMark) << e;
  step(1);
  EXPECT_EQ(heads().size(), 3u) << "the restarted room makes its snakes again";
}

TEST_F(Rm25Test, TheLastHeadBurstsEveryPieceAndPlacesOneGate) {
  enter_still();
  auto hs = heads();
  // Two die first: their segments stay until no head is left.
  hs[0]->destroy();
  hs[1]->destroy();
  step(1);
  EXPECT_EQ(segments().size(), 270u);
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
  // A loose piece, which no room places, bursts with them.
  world().create<obj_snake_tail_detached>(hs[2]->x + 100, hs[2]->y);
  const int blood_before = world().count<game::obj_blood_enem>();
  hs[2]->strike(1);  // the kill timer in the next step's alarms, before the controller's step
  step(1);
  EXPECT_TRUE(heads().empty());
  EXPECT_TRUE(segments().empty());
  EXPECT_FALSE(world().exists<obj_snake_tail_detached>());
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood_before, 2 * 271);
  ASSERT_EQ(world().count<game::obj_hubgate0>(), 1);
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  EXPECT_DOUBLE_EQ(gate->x, 2280);
  EXPECT_DOUBLE_EQ(gate->y, 4705);
  step(30);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

TEST_F(Rm25Test, ASegmentDestroyedAfterItsHeadLeavesTheGoneHeadAlone) {
  enter_still();
  obj_snake_head& h = *heads().front();
  obj_snake_tail* mid = segment(h, 1, 10);
  const int mid_id = mid->id();
  // Both in one step, the head first: the head is still in memory until the step ends, but no
  // longer in play, and its segment must not write to it.
  h.destroy();
  mid->destroy();
  EXPECT_DOUBLE_EQ(h.hp[1], 30);
  step(1);
  EXPECT_EQ(world().find(mid_id), nullptr);
}

TEST_F(Rm25Test, ALoosePieceWithNoHeadLeftOnlyDrifts) {
  // The piece follows "the first snake head": in a room with none it keeps still.
  enter("rm_playground");
  auto* p = world().create<obj_snake_tail_detached>(600, 600);
  step(60);
  EXPECT_LT(std::hypot(p->body()->vx(), p->body()->vy()), 1);
  EXPECT_EQ(p->dying, 0);
}

TEST_F(Rm25Test, ALoosePieceFollowsTheFirstHead) {
  enter_still();
  obj_snake_head& h = *heads().front();
  auto* p = world().create<obj_snake_tail_detached>(h.x + 300, h.y);
  step(10);
  EXPECT_LT(p->body()->vx(), -10);
}

TEST(Rm25Rooms, NoRoomPlacesALooseTailPiece) {
  namespace fs = std::filesystem;
  int rooms = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(YORVA_SOURCE_DATA_DIR) / "rooms")) {
    if (e.path().extension() != ".json") continue;
    ++rooms;
    std::ifstream in(e.path());
    const nlohmann::json room = nlohmann::json::parse(in);
    for (const nlohmann::json& i : room.value("instances", nlohmann::json::array()))
      EXPECT_NE(i.value("type", ""), "obj_snake_tail_detached") << e.path();
  }
  EXPECT_GT(rooms, 0);
}

}  // namespace
