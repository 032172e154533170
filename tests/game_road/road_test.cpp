// The road of one level through the real rooms: from the hub's rm_1 gate through the fade and the
// chooser into rm_1, the fight won by the bot through the real shot cycle, and out through the
// exit gate back to the hub, with what the gate records on the way: the win in memory and in
// "save.ini", the full-health achievement, and on very the room's achievement, the stopped timer
// and the best time with its posts in each service's unit.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "game/core/player.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/hub/results.h"
#include "tests/game_road/road_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
using road_test::played_save;

const char* const kNoCriteria = "time doesn't meet criteria.";
// The hero is thrown up out of the gate he arrives at; this many steps lets him land in it.
constexpr long kArrivalSteps = 90;
constexpr long kFadeSteps = 150;

class Road : public road_test::RoadTest {
 protected:
  const engine::Instance& hub_gate(const char* type) {
    const engine::Instance* g = world().first(game::type_named(type));
    EXPECT_NE(g, nullptr) << type;
    return *g;
  }
  // From the hub's greed gate into rm_1 at `difficulty`.
  void into_rm1_from_the_hub(double difficulty) {
    enter_as_loaded("rm_hub", opts_);
    step(kArrivalSteps);
    ASSERT_TRUE(enter_level_through(hub_gate("obj_hubgate2"), "rm_1", difficulty));
  }
  testing_support::BootOptions opts_ = options();
};

// ---- okay -----------------------------------------------------------------------------------------

TEST_F(Road, OkayFromTheGreedGateToTheWinAndBackToTheHubAboveTheSameGate) {
  into_rm1_from_the_hub(kOkay);
  EXPECT_EQ(G().roomdiff, kOkay);
  EXPECT_EQ(G().lastrm, game::room_no::rm_1) << "the hub gate names the level it leads to";
  EXPECT_EQ(G().hp, 70);
  EXPECT_EQ(G().lockplayer, 0) << "the chooser frees the hero again";

  ASSERT_TRUE(win_rm1_with_bot());
  const double hp = G().hp;
  RecordProperty("health_after_the_fight", std::to_string(hp));
  store().calls.clear();
  leave_through_exit_gate();

  // The entry itself: the target, one flash, and the win written at once.
  EXPECT_EQ(router().whichroom, game::room_no::rm_hub);
  EXPECT_EQ(world().count<game::obj_gateshine>(), 1);
  EXPECT_EQ(G().wonrm1, kOkay);
  EXPECT_EQ(saved("iniwonrm1"), kOkay);
  EXPECT_EQ(calls_to("steam_set_achievement", "ach_shoulda"), hp == game::kFullOkayHealth ? 1u : 0u)
      << "the bot ended with " << hp << " health";
  EXPECT_EQ(store().calls_of("steam_upload_score").size(), 0u) << "no time on okay";

  ASSERT_TRUE(step_until_room("rm_hub", kFadeSteps));
  const engine::Instance& greed = hub_gate("obj_hubgate2");
  EXPECT_NEAR(hero().body()->x(), greed.x, 1e-3);
  EXPECT_NEAR(hero().body()->y(), greed.y - 48, 1e-3);
  EXPECT_EQ(G().lastrm, game::room_no::rm_1);
  EXPECT_EQ(G().roomdiff, kOkay);
  EXPECT_EQ(G().wonrm1, kOkay);
  EXPECT_EQ(saved("iniwonrm1"), kOkay) << "the room end's whole-file write keeps it";
}

class RoadHealth : public road_test::RoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoadHealth, AnOkayWinAtFullHealthPostsShouldaOnceAndOneHitLessNever) {
  const bool hurt = GetParam();
  enter("rm_1", static_cast<int>(kOkay), options());
  step(90);
  if (hurt) {
    // One member's touch costs 10 health.
    const game::object26* m = world().first<game::object26>();
    ASSERT_NE(m, nullptr);
    put_hero(m->x, m->y);
    ASSERT_TRUE(step_until([] { return G().hp < game::kFullOkayHealth; }, 30));
  }
  win_rm1_at_once();
  leave_through_exit_gate();
  EXPECT_EQ(calls_to("steam_set_achievement", "ach_shoulda"), hurt ? 0u : 1u) << "health " << G().hp;
  // A second jump during the fade: the same target, no second flash, and Steam, which holds
  // the achievement now, is not asked to set it again.
  jump();
  EXPECT_EQ(world().count<game::obj_gateshine>(), 1);
  EXPECT_EQ(router().whichroom, game::room_no::rm_hub);
  EXPECT_EQ(calls_to("steam_set_achievement", "ach_shoulda"), hurt ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Health, RoadHealth, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "HitOnce" : "Untouched"; });

// A win is raised to the difficulty won, never lowered, and written at once.
struct WinCase {
  const char* saved;
  double difficulty;
  double after;
};
void PrintTo(const WinCase& c, std::ostream* os) { *os << "saved " << c.saved << ", won on " << c.difficulty; }

class RoadWin : public road_test::RoadTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(RoadWin, TheGateRaisesTheWinAndWritesItAtOnce) {
  const WinCase c = GetParam();
  enter("rm_1", static_cast<int>(c.difficulty), options(played_save({{"iniwonrm1", c.saved}})));
  step(90);
  win_rm1_at_once();
  leave_through_exit_gate();
  EXPECT_EQ(G().wonrm1, c.after);
  EXPECT_EQ(saved("iniwonrm1"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Wins, RoadWin,
                         ::testing::Values(WinCase{"0", 1, 1}, WinCase{"0", 2, 2}, WinCase{"1", 2, 2},
                                           WinCase{"2", 1, 2}));

// ---- very -----------------------------------------------------------------------------------------

TEST_F(Road, VeryThroughTheChooserStopsTheTimerAndTheFirstTimeBecomesTheRecord) {
  into_rm1_from_the_hub(kVery);
  EXPECT_EQ(G().roomdiff, kVery);
  EXPECT_EQ(G().hp, 10);
  game::control& c = ctl();
  EXPECT_EQ(c.room_timer, 0) << "no input yet in the level";
  step(90);
  // A player's first key starts the level timer.
  hold_key('D', 1);
  step(2);
  ASSERT_GT(c.room_timer, 0);
  win_rm1_at_once();
  store().calls.clear();
  leave_through_exit_gate();

  const double t = c.room_timer;
  EXPECT_EQ(c.room_timer_stopped, 1);
  EXPECT_EQ(calls_to("steam_set_achievement", "ach_lvl1_very"), 1u);
  EXPECT_EQ(G().timerm1, t);
  EXPECT_NEAR(saved("initimerm1"), t, 1e-6) << "written at once";
  EXPECT_EQ(G().wonrm1, kVery);
  const auto uploads = store().calls_of("steam_upload_score");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].name, "lb_rm1");
  EXPECT_EQ(uploads[0].value, std::round(t));

  // The timer stays frozen through the fade, so a second jump's time is no record any more.
  step(10);
  EXPECT_EQ(c.room_timer, t);
  engine::clear_log_lines();
  jump();
  EXPECT_TRUE(logged(kNoCriteria));
  EXPECT_EQ(store().calls_of("steam_upload_score").size(), 1u);
  ASSERT_TRUE(step_until_room("rm_hub", kFadeSteps));
  EXPECT_EQ(G().roomdiff, kOkay) << "the router's way to a hub resets the difficulty";
  EXPECT_NEAR(saved("initimerm1"), t, 1e-6);
}

// What a very exit does with the record, on each service.
struct RecordCase {
  const char* name;
  PlatformKind platform;
  const char* record;  // the saved best time, ms
  bool replaces;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RoadRecord : public road_test::RoadTest, public ::testing::WithParamInterface<RecordCase> {
 protected:
  // The post that a new record makes on this platform's service: (operation, board, value).
  engine::ScriptedStore::Call expected_post(PlatformKind p, double t) {
    if (p == PlatformKind::IOS) return {"achievement_post_score", "lb_rm1", std::round(t / 10)};
    if (p == PlatformKind::Android)
      return {"achievement_post_score", game::android_id_table(world()).id_of("lb_rm1"), std::round(t)};
    return {"steam_upload_score", "lb_rm1", std::round(t)};
  }
};

TEST_P(RoadRecord, AFasterTimeReplacesTheRecordAndIsPostedASlowerOneIsNot) {
  const RecordCase c = GetParam();
  enter("rm_1", static_cast<int>(kVery), options(played_save({{"initimerm1", c.record}}), c.platform));
  // Each service alone: a phone build without Steam, a desktop without a phone store.
  const bool phone = c.platform != PlatformKind::WindowsDesktop;
  store().initialised = store().stats_ready = !phone;
  store().signed_in = phone;
  step(90);
  hold_key('D', 1);
  step(2);
  win_rm1_at_once();
  store().calls.clear();
  engine::clear_log_lines();
  leave_through_exit_gate();

  const double t = ctl().room_timer;
  const double before = std::stod(c.record);
  ASSERT_GT(t, 0);
  ASSERT_EQ(ctl().room_timer_stopped, 1);
  const double now_record = c.replaces ? t : before;
  EXPECT_EQ(G().timerm1, now_record);
  EXPECT_NEAR(saved("initimerm1"), now_record, 1e-6);
  EXPECT_EQ(logged(kNoCriteria), !c.replaces);

  const engine::ScriptedStore::Call want = expected_post(c.platform, t);
  size_t posts = 0;
  for (const engine::ScriptedStore::Call& call : store().calls) {
    if (call.op != "steam_upload_score" && call.op != "achievement_post_score") continue;
    ++posts;
    EXPECT_EQ(call.op, want.op);
    EXPECT_EQ(call.name, want.name);
    EXPECT_EQ(call.value, want.value);
  }
  EXPECT_EQ(posts, c.replaces ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Services, RoadRecord,
    ::testing::Values(RecordCase{"steam_faster", PlatformKind::WindowsDesktop, "3600000", true},
                      RecordCase{"steam_slower", PlatformKind::WindowsDesktop, "20", false},
                      RecordCase{"game_center_faster", PlatformKind::IOS, "3600000", true},
                      RecordCase{"game_center_slower", PlatformKind::IOS, "20", false},
                      RecordCase{"google_play_faster", PlatformKind::Android, "3600000", true},
                      RecordCase{"google_play_slower", PlatformKind::Android, "20", false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(Road, AVeryExitWhoseTimerNeverStartedNeitherReplacesNorPostsARecord) {
  // Nothing touched until the jump in the gate: the hero offers the jump to the gates before
  // control sees the key that would start the timer.
  enter("rm_1", static_cast<int>(kVery), options(played_save({{"initimerm1", "3600000"}})));
  step(90);
  win_rm1_at_once();
  ASSERT_EQ(ctl().room_timer, 0);
  store().calls.clear();
  engine::clear_log_lines();
  leave_through_exit_gate();
  EXPECT_EQ(ctl().room_timer_stopped, 1);
  EXPECT_EQ(G().timerm1, 3600000);
  EXPECT_EQ(saved("initimerm1"), 3600000);
  EXPECT_TRUE(logged(kNoCriteria));
  EXPECT_EQ(store().calls_of("steam_upload_score").size(), 0u);
  EXPECT_EQ(calls_to("steam_set_achievement", "ach_lvl1_very"), 1u) << "the win itself still counts";
  EXPECT_EQ(G().wonrm1, kVery);
}

}  // namespace
