// The arena's in-room board as the scripted store answers it: Steam's two lists on the desktop
// (a 26-entry near answer fills the 25 rows), Steam's and Game Center's retries, and Game
// Center's two loads on iOS, each list holding its own answer whatever the order.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/store/store.h"
#include "game/globals.h"
#include "game/modes/arena/arena.h"
#include "tests/game_arena/arena_fixture.h"
#include "tests/support/board_answers.h"

namespace {

using arena_tests::ArenaTest;
using engine::ScriptedStore;
using game::G;
using testing_support::log_count;

constexpr const char* kBoard = "lb_arena1";

std::vector<ScriptedStore::Entry> ranked(int n) { return testing_support::board_rows(n, "r", 1000.0, -1.0); }

class ArenaBoards : public testing_support::PreparedStoreFixture<ArenaTest> {
 protected:
  // Enters the arena with the store set up by `prepare` first.
  template <class F>
  void enter_with(F prepare, engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop) {
    enter_arena(boot_with_store(prepare, platform));
  }
};

TEST_F(ArenaBoards, SteamsTopAndNearListsFillAndA26EntryAnswerFills25Rows) {
  enter_with([](ScriptedStore& s) {
    s.boards[kBoard] = ranked(26);
    s.boards[kBoard][0].name = "ada#the#great and good";
  });
  const auto top = store().calls_of("steam_download_scores");
  const auto near = store().calls_of("steam_download_scores_around_user");
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(top[0].name, kBoard);
  EXPECT_EQ(top[0].a, 1);
  EXPECT_EQ(top[0].b, 25);
  EXPECT_EQ(near[0].a, -5);
  EXPECT_EQ(near[0].b, 20);
  EXPECT_EQ(log_count("trying to downloading arena scores"), 1);
  EXPECT_EQ(log_count("trying to downloading arena scores near"), 1);
  step(store().answer_delay_steps);
  const game::obj_arena& a = run();
  EXPECT_EQ(a.top_list[0].name, "ada#the#great and good");
  EXPECT_EQ(a.top_list[0].display, "ada\\#the#great an...");
  EXPECT_EQ(a.top_list[0].rank, "1");
  EXPECT_EQ(a.top_list[0].score, "999");
  EXPECT_EQ(a.top_list[24].name, "r25");
  // The store's near answer is the whole board, 26 entries: the 26th has no row.
  EXPECT_EQ(a.near_list[24].name, "r25");
  EXPECT_EQ(a.near_list[24].score, "975");
}

TEST_F(ArenaBoards, AShorterAnswerLeavesTheLaterRowsEmpty) {
  enter_with([](ScriptedStore& s) { s.boards[kBoard] = ranked(3); });
  step(store().answer_delay_steps);
  const game::obj_arena& a = run();
  EXPECT_EQ(a.top_list[2].name, "r3");
  EXPECT_TRUE(a.top_list[3].empty());
  EXPECT_TRUE(a.near_list[24].empty());
}

TEST_F(ArenaBoards, WithSteamNotReadyTheArenaRetriesEverySixtySteps) {
  enter_with([](ScriptedStore& s) {
    s.stats_ready = false;
    s.boards[kBoard] = ranked(2);
  });
  step(59);
  EXPECT_EQ(log_count("trying again to downloading arena scores"), 1);  // 60 steps after the room began
  step(60 * 3);
  EXPECT_EQ(log_count("trying again to downloading arena scores"), 4);
  EXPECT_TRUE(store().calls_of("steam_download_scores").empty());
  store().stats_ready = true;
  step(60 + store().answer_delay_steps);
  EXPECT_EQ(store().calls_of("steam_download_scores").size(), 1u);
  EXPECT_EQ(run().top_list[1].name, "r2");
}

TEST_F(ArenaBoards, OnIosGameCenterIsAskedOnceItIsUpAndEachListTakesItsOwnLoad) {
  for (const bool near_first : {false, true}) {
    SCOPED_TRACE(near_first);
    enter_with(
        [](ScriptedStore& s) {
          s.signed_in = false;
          s.boards[kBoard] = ranked(30);
        },
        engine::PlatformKind::IOS);
    EXPECT_TRUE(store().calls_of("achievement_load_leaderboard").empty());
    store().signed_in = true;
    store().next_answer_delays = near_first ? std::deque<int>{30, 5} : std::deque<int>{5, 30};
    step(60);
    const auto loads = store().calls_of("achievement_load_leaderboard");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].name, kBoard);
    EXPECT_EQ(loads[0].a, 1);
    EXPECT_EQ(loads[0].b, 25);
    EXPECT_EQ(loads[0].c, 0);
    EXPECT_EQ(loads[1].a, -5);
    EXPECT_EQ(loads[1].b, 20);
    EXPECT_EQ(loads[1].c, 1);
    // The top load brings ranks 1 to 25; the near one (the store's whole board) 30, of which 25 show.
    step(31);
    const game::obj_arena& a = run();
    EXPECT_EQ(a.top_list[24].name, "r25");
    EXPECT_EQ(a.top_list[24].player_id, "G:r25");
    EXPECT_EQ(a.near_list[24].name, "r25");
    EXPECT_EQ(G().numentries, near_first ? 25 : 30);  // the later answer's count
    // Steam is never ready off the desktop: its retry runs on.
    EXPECT_GE(log_count("trying again to downloading arena scores"), 1);
    TearDown();
  }
}

TEST_F(ArenaBoards, GameCenterNamesAreShownAsTheyCome) {
  enter_with(
      [](ScriptedStore& s) {
        s.boards[kBoard] = {{"a#b#c and a very long name", 12, 1}};
      },
      engine::PlatformKind::IOS);
  step(store().answer_delay_steps);
  EXPECT_EQ(run().top_list[0].display, "a#b#c and a very long name");
  EXPECT_EQ(run().top_list[0].score, "12");
}

}  // namespace
