// The ball pit driven through the real room: scoring through the hoop, the hero's credit, the
// post's rate limit and the score kept in save.ini.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/ini.h"
#include "game/core/player.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "game/modes/ballpit/ballpit.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;
using game::obj_ballpit;
using game::obj_ballpitball;
using game::obj_pithoop;
using testing_support::place_at_rest;

// Plays the room step by step and reads the outcome from the world, the globals and the calls the
// scripted store recorded. SetUp enters the room before each test, the helpers put balls or the
// hero at exact places, and a step must run before a check because contacts, scoring and timers
// advance only there. Points gather in G().ballpitscore, and uploads follow from them after a
// pause or on a minute timer.
class BallpitTest : public testing_support::GameFixture {
 protected:
  void SetUp() override { enter("rm_ballpit"); }
  obj_ballpit& pit() { return *world().first<obj_ballpit>(); }
  obj_pithoop& hoop() { return *world().first<obj_pithoop>(); }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  int uploads() { return static_cast<int>(store().calls_of("steam_upload_score").size()); }

  // A lone ball at (x, y), at rest, with the given state.
  obj_ballpitball& lone_ball(double x, double y, double dying, double credited) {
    // A created ball starts as kNew and credited, so both fields are overwritten after creation,
    // before any step can act on them.
    obj_ballpitball& b = *world().create<obj_ballpitball>(x, y);
    b.dying = dying;
    b.playerislasthit = credited;
    place_at_rest(b, x, y);
    return b;
  }
  // A scorable ball dropped into the hoop's net; the step after, it has scored.
  obj_ballpitball& score_one(bool credited) {
    // Starting as kScorable_ skips the thirty frames a new ball needs before it may score.
    obj_ballpitball& b = lone_ball(hoop().x, hoop().y, obj_ballpitball::kScorable_, credited ? 1 : 0);
    step(2);
    return b;
  }
};

TEST_F(BallpitTest, StartsWithEightyBallsInTheBoxUnderTheController) {
  const obj_ballpit& p = pit();
  const auto balls = world().all<obj_ballpitball>();
  ASSERT_EQ(balls.size(), 80u);
  for (const obj_ballpitball* b : balls) {
    EXPECT_EQ(b->dying, obj_ballpitball::kNew);
    EXPECT_EQ(b->playerislasthit, 1) << "a new ball starts credited";
    EXPECT_GE(b->xstart, p.x - 200);
    EXPECT_LE(b->xstart, p.x + 200);
    EXPECT_GE(b->ystart, p.y);
    EXPECT_LE(b->ystart, p.y + 400);
  }
  step(31);
  // The list is fetched again, since a ball may have been destroyed during the steps and the
  // pointers in balls would then dangle.
  for (const obj_ballpitball* b : world().all<obj_ballpitball>()) EXPECT_NE(b->dying, obj_ballpitball::kNew);
}

TEST_F(BallpitTest, ACreditedBallScoresAHundredAnotherOneAndIsReplaced) {
  struct Case {
    bool credited;
    double points;
  };
  for (const Case c : {Case{true, 100}, Case{false, 1}}) {
    SCOPED_TRACE(c.credited ? "credited" : "not credited");
    // Read on each pass because the score carries over: the first pass goes from 0 to 100, the
    // second from 100 to 101.
    const double before = G().ballpitscore;
    obj_ballpitball& b = score_one(c.credited);
    // Counted while the scored ball still exists, so one ball leaving and one arriving give the
    // same number.
    const size_t count = world().all<obj_ballpitball>().size();
    EXPECT_EQ(G().ballpitscore, before + c.points);
    EXPECT_EQ(b.dying, obj_ballpitball::kScored);
    // The id is kept because b may not be used once the ball is destroyed.
    const int id = b.id();
    step(3);
    EXPECT_EQ(G().ballpitscore, before + c.points) << "a ball scores once";
    step(10);
    EXPECT_EQ(world().find(id), nullptr) << "a scored ball goes";
    EXPECT_EQ(world().all<obj_ballpitball>().size(), count) << "and another takes its place";
  }
}

TEST_F(BallpitTest, ANewBallScoresOnlyOnceThirtyFramesOld) {
  // Held in the net from its creation: it passes unscored, then scores 100 (a new ball is
  // credited until it touches another ball).
  obj_ballpitball& b = *world().create<obj_ballpitball>(hoop().x, hoop().y);
  for (int i = 0; i < 29; ++i) {
    // Put back before every step, or the ball would fall out of the net before it is old enough.
    place_at_rest(b, hoop().x, hoop().y);
    step();
    ASSERT_EQ(G().ballpitscore, 0) << "step " << i + 1;
  }
  for (int i = 0; i < 3; ++i) {
    place_at_rest(b, hoop().x, hoop().y);
    step();
  }
  EXPECT_EQ(G().ballpitscore, 100);
}

TEST_F(BallpitTest, TheHeroCreditsABallOnlyFromOutsideTheRegionAboveTheHoop) {
  // The region spans hoop x +- 70 and 120 px above the hoop; the hero's box is 32 px square.
  struct Case {
    double dx, dy;
    bool credited;
  };
  // The hero's box reaches 16 px to each side. At 76 its near edge is at 60, inside the 70 px
  // limit, so no credit; at 96 it is at 80, outside. At -150 its lower edge is at -134, above the
  // region's top at -120.
  for (const Case c : {Case{0, -50, false}, Case{0, -150, true}, Case{76, -50, false}, Case{96, -50, true},
                       Case{-76, -50, false}}) {
    SCOPED_TRACE(testing::Message() << "hero at hoop + (" << c.dx << ", " << c.dy << ")");
    const double hx = hoop().x + c.dx, hy = hoop().y + c.dy;
    place_at_rest(hero(), hx, hy);
    // Cleared first, so a 1 afterwards can only come from this step.
    hero().grounded = 0;
    // The ball goes 29 px away on the outer side, within the hero's reach. For 76 it lies at 105,
    // outside the region itself, which shows that the hero's place decides and not the ball's.
    obj_ballpitball& b = lone_ball(hx + (c.dx < 0 ? -29 : 29), hy, obj_ballpitball::kNew, 0);
    step();
    EXPECT_EQ(b.playerislasthit, c.credited ? 1 : 0);
    if (c.credited) {
      EXPECT_EQ(hero().grounded, 1) << "the hero lands on the balls";
    }
    // Removed before the next case, because touching another ball would take the credit away.
    b.destroy();
    step();
  }
}

TEST_F(BallpitTest, CreditEndsOnTouchingAnotherBallOrAfterTenSeconds) {
  obj_ballpitball& a = lone_ball(2150, 1570, obj_ballpitball::kNew, 1);
  // At 27 px apart the two balls touch, and both lose their credit in the same step.
  obj_ballpitball& b = lone_ball(2177, 1570, obj_ballpitball::kNew, 1);
  step();
  EXPECT_EQ(a.playerislasthit, 0);
  EXPECT_EQ(b.playerislasthit, 0);

  place_at_rest(hero(), 2300, 1500);
  obj_ballpitball& c = lone_ball(2329, 1500, obj_ballpitball::kNew, 0);
  step();
  ASSERT_EQ(c.playerislasthit, 1);
  // The hero is moved far off so that he can't renew the credit while it runs out.
  place_at_rest(hero(), 1000, 1300);
  // Ten seconds are 600 steps: the credit still holds after 590 and is gone after 610.
  step(590);
  EXPECT_EQ(c.playerislasthit, 1);
  step(20);
  EXPECT_EQ(c.playerislasthit, 0);
}

TEST_F(BallpitTest, QuickScoresMakeOnePostAfterThePause) {
  for (int i = 0; i < 10; ++i) {
    score_one(false);
    // Each pass takes 22 steps, shorter than the pause, and every score starts the pause anew; so
    // 220 steps go by without an upload.
    step(20);
  }
  EXPECT_EQ(uploads(), 0);
  step(100);
  ASSERT_EQ(uploads(), 1);
  EXPECT_EQ(store().calls_of("steam_upload_score")[0].name, "lb_bball");
  // Ten uncredited balls at one point each, sent as one total.
  EXPECT_EQ(store().calls_of("steam_upload_score")[0].value, 10);
  EXPECT_EQ(pit().scored_times, 1);
}

TEST_F(BallpitTest, FiveUploadsStopScorePostsUntilTheHalfMinuteFreesOne) {
  for (int i = 1; i <= 5; ++i) {
    score_one(false);
    // Long enough for the pause to end, so each score gets its own upload.
    step(130);
    ASSERT_EQ(uploads(), i);
  }
  score_one(false);
  step(130);
  EXPECT_EQ(uploads(), 5) << "the sixth score posts nothing";
  while (now() < 1810) step();
  // The count falls from 5 to 4, so one upload is free: the next score takes it and the one after
  // posts nothing. The test ends near step 2074, before the minute timer could add an upload.
  EXPECT_EQ(pit().scored_times, 4);
  score_one(false);
  step(130);
  EXPECT_EQ(uploads(), 6);
  score_one(false);
  step(130);
  EXPECT_EQ(uploads(), 6);
}

TEST_F(BallpitTest, ARefusedUploadDoesNotCount) {
  store().refuse_uploads = true;
  score_one(true);
  step(130);
  // A refused upload uses up none of the five, while the points stay in the score.
  EXPECT_EQ(pit().scored_times, 0);
  EXPECT_EQ(G().ballpitscore, 100);
}

TEST_F(BallpitTest, TheScoreIsPostedEveryMinuteWithoutScoring) {
  // A minute is 3600 steps, so the checks stand at 3590 and 3610.
  step(3590);
  EXPECT_EQ(uploads(), 0);
  step(20);
  EXPECT_EQ(uploads(), 1);
}

TEST_F(BallpitTest, TheScoreIsInSaveIniAfterTheProgramEnds) {
  score_one(true);
  score_one(false);
  runner().finish();
  engine::IniFile ini;
  ini.load(workdir() + "/save.ini");
  // The default of -1 tells a missing key from a stored score of 0; 101 is 100 for the credited
  // ball plus 1 for the other.
  EXPECT_EQ(ini.read_real(game::kSaveSection, "iniballpitscore", -1), 101);
}

}  // namespace
