// The ball pit's board as the scripted store answers it: the request on entering, its fill with
// names cut by characters, Steam's retry, and the new request after an accepted upload.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/store/store.h"
#include "game/globals.h"
#include "game/modes/ballpit/ballpit.h"
#include "tests/support/board_answers.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::ScriptedStore;
using game::G;
using game::obj_ballpit;
using testing_support::log_count;

constexpr const char* kBoard = "lb_bball";

class BallpitBoard : public testing_support::PreparedStoreFixture<testing_support::GameFixture> {
 protected:
  template <class F>
  void enter_with(F prepare, engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop) {
    enter("rm_ballpit", 1, boot_with_store(prepare, platform));
  }
  obj_ballpit& pit() { return *world().first<obj_ballpit>(); }
  // Requests of the pit's board ("lb_bball"); the persistent controller's own request at the
  // room start counts too.
  int board_requests() {
    int n = 0;
    for (const auto& c : store().calls_of("steam_download_scores")) n += c.name == kBoard;
    return n;
  }
};

TEST_F(BallpitBoard, TheBoardFillsWithNamesCutToEighteenCharacters) {
  enter_with([](ScriptedStore& s) {
    s.boards[kBoard] = {{"Zoë the quite long-named", 4321, 1}, {"a#b", 12, 2}, {"exactly17chars___", 5, 3}};
  });
  EXPECT_EQ(log_count("trying to download bball scores"), 1);
  EXPECT_GT(pit().score_get, 0);
  step(store().answer_delay_steps + 1);
  const obj_ballpit& p = pit();
  EXPECT_EQ(p.board[0].name, "Zoë the quite l...");
  EXPECT_EQ(p.board[0].score, "4321");
  EXPECT_EQ(p.board[0].rank, "1");
  EXPECT_EQ(p.board[1].name, "a#b");  // nothing escaped in the pit
  EXPECT_EQ(p.board[2].name, "exactly17chars___");
  EXPECT_TRUE(p.board[3].empty());
}

TEST_F(BallpitBoard, TheControllersOwnRequestIsNotTaken) {
  enter_with([](ScriptedStore& s) { s.boards[kBoard] = {{"ada", 1, 1}}; });
  // Only the pit's request counts; the answer to the persistent controller's is not compared.
  EXPECT_NE(pit().score_get, G().score_get_bb);
  step(store().answer_delay_steps + 1);
  EXPECT_EQ(pit().board[0].name, "ada");
}

TEST_F(BallpitBoard, WithSteamNotReadyItRetriesEverySixtySteps) {
  enter_with([](ScriptedStore& s) {
    s.stats_ready = false;
    s.boards[kBoard] = {{"ada", 1, 1}};
  });
  EXPECT_EQ(log_count("steam not ready"), 1);
  step(60 * 3 + 1);
  EXPECT_EQ(log_count("trying again to download bball scores"), 3);
  EXPECT_EQ(log_count("steam not ready"), 4);
  EXPECT_EQ(board_requests(), 0);
  store().stats_ready = true;
  step(60 + store().answer_delay_steps);
  EXPECT_EQ(board_requests(), 1);
  EXPECT_EQ(pit().board[0].name, "ada");
}

TEST_F(BallpitBoard, OffTheDesktopItNeverAsks) {
  enter_with([](ScriptedStore&) {}, engine::PlatformKind::IOS);
  step(600);
  EXPECT_EQ(pit().score_get, 0);
  EXPECT_GE(log_count("trying again to download bball scores"), 9);
}

TEST_F(BallpitBoard, AnAcceptedUploadAsksForTheBoardAgainTheStepAfter) {
  enter_with([](ScriptedStore& s) { s.boards[kBoard] = {{"ada", 1, 1}}; });
  step(store().answer_delay_steps + 1);
  ASSERT_EQ(pit().board[0].name, "ada");
  const int before = board_requests();
  const double first_id = pit().score_get;
  store().boards[kBoard] = {{"you", 500, 1}, {"ada", 1, 2}};
  G().ballpitscore = 500;
  pit().post_score();
  step(1);
  EXPECT_EQ(board_requests(), before + 1);
  EXPECT_NE(pit().score_get, first_id);
  step(store().answer_delay_steps + 1);
  EXPECT_EQ(pit().board[0].name, "you");
  EXPECT_EQ(pit().board[1].name, "ada");
}

}  // namespace
