/*
 * Checks the two stores behind engine::Store: the unusable one, which refuses or ignores calls,
 * and ScriptedStore, whose fields set readiness, boards and delays. A download returns an id at
 * once and its answer arrives as an AsyncEvent from a later poll, so tests issue a call, poll a
 * known number of times and match the event by id. Delays are counted in polls, not in time, and
 * ScriptedStore records refused calls as well.
 */
#include "engine/store/store.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using engine::AsyncEvent;
using engine::ScriptedStore;
using Strings = std::vector<std::string>;

// The vector starts empty, so the result holds just what this one step delivered.
std::vector<AsyncEvent> poll_once(engine::Store& store) {
  std::vector<AsyncEvent> out;
  store.poll(out);
  return out;
}

// Polls until something arrives; the number of polls it took, or -1 after `limit`.
int polls_until_answer(engine::Store& store, std::vector<AsyncEvent>& got, int limit = 100) {
  // The caller's vector must be empty on entry, or the first poll returns 1 whatever it brought.
  // Counting from 1 makes the result equal to the delay: a delay of 5 returns 5.
  for (int i = 1; i <= limit; ++i) {
    store.poll(got);
    if (!got.empty()) return i;
  }
  return -1;
}

Strings names_in(const AsyncEvent& ev) {
  Strings out;
  const auto json = nlohmann::json::parse(ev.text("entries"));
  for (const auto& e : json["entries"]) {
    out.push_back(e["name"].get<std::string>());
  }
  return out;
}

TEST(UnusableStore, ReportsEveryServiceUnusableAndDropsEveryCall) {
  auto store = engine::make_unusable_store();
  EXPECT_FALSE(store->steam_initialised());
  EXPECT_FALSE(store->steam_stats_ready());
  EXPECT_FALSE(store->steam_usable());
  EXPECT_EQ(store->steam_persona_name(), "you");
  EXPECT_FALSE(store->steam_overlay_enabled());
  EXPECT_FALSE(store->achievement_available());

  store->steam_set_achievement("ach_lvl1_complete");
  EXPECT_FALSE(store->steam_get_achievement("ach_lvl1_complete"));
  EXPECT_FALSE(store->steam_upload_score("rm_1", 1234.5));
  // -1 stands for a refused download; an accepted one gets an id of 0 or more.
  EXPECT_EQ(store->steam_download_scores("rm_1", 1, 16), -1);
  EXPECT_EQ(store->steam_download_scores_around_user("rm_1", -7, 8), -1);
  store->steam_send_screenshot("Yorva_0.png", 1920, 1080);
  store->achievement_login();
  store->achievement_post("ach_lvl1_complete", 100);
  store->achievement_post_score("rm_1", 1234.5);
  EXPECT_EQ(store->achievement_load_leaderboard("rm_1", 1, 16, 0), -1);
  store->achievement_show_achievements();
  store->achievement_show_leaderboards();
  EXPECT_FALSE(store->achievement_available());

  // A hundred polls, so that an answer queued by one of the dropped calls would show up even if
  // delayed.
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(store->steam_screenshot_requested());
    EXPECT_TRUE(poll_once(*store).empty());
  }
}

TEST(AsyncEvent, ValuesReadByTypeWithDefaults) {
  AsyncEvent ev;
  ev.values["id"] = 3.0;
  ev.values["entries"] = std::string("{}");
  EXPECT_EQ(ev.number("id"), 3);
  EXPECT_EQ(ev.text("entries"), "{}");
  EXPECT_TRUE(ev.has("id"));
  EXPECT_FALSE(ev.has("missing"));
  EXPECT_EQ(ev.number("missing", -1), -1);
  EXPECT_EQ(ev.text("missing", "none"), "none");
  // A value of the other type is not converted.
  EXPECT_EQ(ev.number("entries", -1), -1);
  EXPECT_EQ(ev.text("id", "none"), "none");
}

class ScriptedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry is name, score and rank, listed in rank order with the lowest score first; the
    // range tests count on these ranks.
    store.boards["rm_1"] = {{"ann", 61234.5, 1}, {"bob", 62000, 2}, {"cy#", 70000.25, 3},
                            {"dee", 80000, 4}};
  }
  ScriptedStore store;
};

TEST_F(ScriptedStoreTest, DownloadIsAnsweredAfterTheDelayWithItsIdAndTheEntriesInRange) {
  store.answer_delay_steps = 5;
  const int id = store.steam_download_scores("rm_1", 2, 3);
  ASSERT_GE(id, 0);

  std::vector<AsyncEvent> got;
  EXPECT_EQ(polls_until_answer(store, got), 5);
  ASSERT_EQ(got.size(), 1u);
  const AsyncEvent& ev = got[0];
  EXPECT_EQ(ev.kind, AsyncEvent::Kind::Steam);
  EXPECT_EQ(ev.type, "leaderboard_download");
  EXPECT_EQ(ev.number("id", -1), id);

  const auto json = nlohmann::json::parse(ev.text("entries"));
  // Ranks 2 and 3 were asked for, both ends included, so ann and dee are left out.
  ASSERT_EQ(json["entries"].size(), 2u);
  EXPECT_EQ(json["entries"][0]["name"], "bob");
  EXPECT_EQ(json["entries"][0]["score"], 62000);
  EXPECT_EQ(json["entries"][0]["rank"], 2);
  EXPECT_EQ(json["entries"][1]["name"], "cy#");
  EXPECT_EQ(json["entries"][1]["score"], 70000.25);
  EXPECT_EQ(json["entries"][1]["rank"], 3);

  for (int i = 0; i < 20; ++i) EXPECT_TRUE(poll_once(store).empty()) << "answered twice";
}

TEST_F(ScriptedStoreTest, EachDownloadGetsItsOwnIdAndAnswersInOrder) {
  store.answer_delay_steps = 2;
  const int top = store.steam_download_scores("rm_1", 1, 16);
  const int around = store.steam_download_scores_around_user("rm_1", -7, 8);
  // rm_9 has no board in the fixture, yet the request gets an id and an answer with an empty list
  // rather than a refusal.
  const int empty = store.steam_download_scores("rm_9", 1, 16);
  EXPECT_NE(top, around);
  EXPECT_NE(around, empty);
  EXPECT_NE(top, empty);

  // With a delay of 2 the first poll brings nothing and the second brings all three, in the order
  // they were asked.
  EXPECT_TRUE(poll_once(store).empty());
  const std::vector<AsyncEvent> got = poll_once(store);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].number("id"), top);
  EXPECT_EQ(names_in(got[0]), (Strings{"ann", "bob", "cy#", "dee"}));
  EXPECT_EQ(got[1].number("id"), around);
  EXPECT_EQ(names_in(got[1]), (Strings{"ann", "bob", "cy#", "dee"}));
  EXPECT_EQ(got[2].number("id"), empty);
  EXPECT_TRUE(names_in(got[2]).empty());
}

TEST_F(ScriptedStoreTest, AnswersAskedLaterComeLater) {
  store.answer_delay_steps = 3;
  const int first = store.steam_download_scores("rm_1", 1, 1);
  poll_once(store);
  const int second = store.steam_download_scores("rm_1", 2, 2);
  std::vector<AsyncEvent> got;
  // Asked before poll 1 with a delay of 3, the first is due on poll 3, two polls from here. The
  // second was asked after poll 1, so it falls due on poll 4, one more.
  EXPECT_EQ(polls_until_answer(store, got), 2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number("id"), first);
  got.clear();
  EXPECT_EQ(polls_until_answer(store, got), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number("id"), second);
}

TEST_F(ScriptedStoreTest, DownloadsAreRefusedWhenSteamIsNotReady) {
  const struct {
    const char* what;
    bool initialised, stats_ready, refuse;
  } cases[] = {
      {"not initialised", false, true, false},
      {"stats not ready", true, false, false},
      {"refusing", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store per row keeps the recorded calls from adding up; the counts below expect one
    // of each.
    ScriptedStore s;
    s.boards = store.boards;
    s.answer_delay_steps = 1;
    s.initialised = c.initialised;
    s.stats_ready = c.stats_ready;
    s.refuse_downloads = c.refuse;
    EXPECT_EQ(s.steam_download_scores("rm_1", 1, 16), -1);
    EXPECT_EQ(s.steam_download_scores_around_user("rm_1", -7, 8), -1);
    std::vector<AsyncEvent> got;
    EXPECT_EQ(polls_until_answer(s, got, 20), -1);
    // The refused calls are still recorded.
    EXPECT_EQ(s.calls_of("steam_download_scores").size(), 1u);
    EXPECT_EQ(s.calls_of("steam_download_scores_around_user").size(), 1u);
  }
}

TEST_F(ScriptedStoreTest, PersonaNameIsYouWithoutSteam) {
  store.persona = "tester";
  EXPECT_EQ(store.steam_persona_name(), "tester");
  store.initialised = false;
  EXPECT_EQ(store.steam_persona_name(), "you");
}

TEST_F(ScriptedStoreTest, RecordsEveryCallWithItsArguments) {
  store.steam_set_achievement("ach_lvl1_complete");
  store.steam_upload_score("rm_1", 61234.5);
  store.steam_download_scores("rm_1", 1, 16);
  store.steam_download_scores_around_user("rm_arena", -7, 8);
  store.steam_send_screenshot("Yorva_3.png", 1280, 720);
  store.achievement_login();
  store.achievement_post("lvl1", 100);
  store.achievement_post_score("arena", 4500);
  store.achievement_load_leaderboard("rm_1", 1, 16, 1);
  store.achievement_show_achievements();
  store.achievement_show_leaderboards();

  // Arguments an operation does not have stay 0. The second argument of achievement_post lands in
  // value, while range ends and image sizes land in a and b.
  const struct {
    const char* op;
    const char* name;
    double value;
    int a, b, c;
  } expected[] = {
      {"steam_set_achievement", "ach_lvl1_complete", 0, 0, 0, 0},
      {"steam_upload_score", "rm_1", 61234.5, 0, 0, 0},
      {"steam_download_scores", "rm_1", 0, 1, 16, 0},
      {"steam_download_scores_around_user", "rm_arena", 0, -7, 8, 0},
      {"steam_send_screenshot", "Yorva_3.png", 0, 1280, 720, 0},
      {"achievement_login", "", 0, 0, 0, 0},
      {"achievement_post", "lvl1", 100, 0, 0, 0},
      {"achievement_post_score", "arena", 4500, 0, 0, 0},
      {"achievement_load_leaderboard", "rm_1", 0, 1, 16, 1},
      {"achievement_show_achievements", "", 0, 0, 0, 0},
      {"achievement_show_leaderboards", "", 0, 0, 0, 0},
  };
  ASSERT_EQ(store.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ScriptedStore::Call& got = store.calls[i];
    SCOPED_TRACE(expected[i].op);
    EXPECT_EQ(got.op, expected[i].op);
    EXPECT_EQ(got.name, expected[i].name);
    EXPECT_EQ(got.value, expected[i].value);
    EXPECT_EQ(got.a, expected[i].a);
    EXPECT_EQ(got.b, expected[i].b);
    EXPECT_EQ(got.c, expected[i].c);
  }
  // The name has to match in full: achievement_post is also the start of achievement_post_score,
  // and the count is still 1.
  EXPECT_EQ(store.calls_of("achievement_post").size(), 1u);
  EXPECT_TRUE(store.calls_of("no_such_op").empty());
  EXPECT_EQ(store.screenshots_sent, (Strings{"Yorva_3.png"}));
}

TEST_F(ScriptedStoreTest, UploadsAndAchievementsFollowReadiness) {
  EXPECT_FALSE(store.steam_get_achievement("ach_a"));
  store.steam_set_achievement("ach_a");
  EXPECT_TRUE(store.steam_get_achievement("ach_a"));
  EXPECT_TRUE(store.steam_upload_score("rm_1", 1));
  store.refuse_uploads = true;
  EXPECT_FALSE(store.steam_upload_score("rm_1", 1));

  store.refuse_uploads = false;
  store.stats_ready = false;
  EXPECT_FALSE(store.steam_upload_score("rm_1", 1));
  store.steam_set_achievement("ach_b");
  // Readiness gates reading as well as writing: ach_a is hidden while the stats are not ready and
  // comes back afterwards, whereas ach_b, set in that time, is dropped and not kept for later.
  EXPECT_FALSE(store.steam_get_achievement("ach_a"));
  store.stats_ready = true;
  EXPECT_FALSE(store.steam_get_achievement("ach_b")) << "set while Steam was not ready";
  EXPECT_TRUE(store.steam_get_achievement("ach_a"));
}

TEST_F(ScriptedStoreTest, GameCenterBoardAnswerListsTheEntriesByIndex) {
  store.answer_delay_steps = 4;
  // The last argument picks what comes back: 0 gives the ranks asked for, while 1 gives all four
  // entries even with 1 and 2 passed.
  store.achievement_load_leaderboard("rm_1", 1, 2, 0);
  std::vector<AsyncEvent> got;
  EXPECT_EQ(polls_until_answer(store, got), 4);
  ASSERT_EQ(got.size(), 1u);
  const AsyncEvent& ev = got[0];
  EXPECT_EQ(ev.kind, AsyncEvent::Kind::GameCenter);
  EXPECT_EQ(ev.type, "leaderboard_answer");
  EXPECT_EQ(ev.text("leaderboardid"), "rm_1");
  EXPECT_EQ(ev.number("numentries"), 2);
  EXPECT_EQ(ev.text("Player0"), "ann");
  EXPECT_EQ(ev.number("Rank0"), 1);
  EXPECT_EQ(ev.number("Score0"), 61234.5);
  EXPECT_FALSE(ev.text("Playerid0").empty());
  EXPECT_EQ(ev.text("Player1"), "bob");
  EXPECT_EQ(ev.number("Rank1"), 2);
  // Keys are numbered from 0 while ranks start at 1, so two entries end at Player1.
  EXPECT_FALSE(ev.has("Player2"));

  // Around the player: the whole board.
  store.achievement_load_leaderboard("rm_1", 1, 2, 1);
  // ev refers into got, so it must not be used after this clear; the checks below go through
  // got[0].
  got.clear();
  ASSERT_EQ(polls_until_answer(store, got), 4);
  EXPECT_EQ(got[0].number("numentries"), 4);
  EXPECT_EQ(got[0].text("Player3"), "dee");
}

// Game Center names only the board: each load's number, carried by its answer as "id", tells
// two loads of one board apart, whichever is answered first.
TEST_F(ScriptedStoreTest, GameCenterLoadsAreNumberedAndAnswersCarryTheirNumber) {
  // One delay per request, taken in the order of the calls: top waits 6 polls and near waits 2, so
  // near is answered first.
  store.next_answer_delays = {6, 2};
  const int top = store.achievement_load_leaderboard("rm_1", 1, 2, 0);
  const int near = store.achievement_load_leaderboard("rm_1", 1, 2, 1);
  EXPECT_GT(top, 0);
  EXPECT_NE(top, near);
  // The Steam call draws from the same counter, so its id follows the larger of the two and ids
  // stay distinct across both services.
  EXPECT_EQ(store.steam_download_scores("rm_1", 1, 2), std::max(top, near) + 1) << "one count for every request";
  std::vector<AsyncEvent> got;
  // Polls straight through, because polls_until_answer would stop at the first answer; poll adds
  // to got, so the order of arrival is kept.
  for (int i = 0; i < 6; ++i) store.poll(got);
  std::vector<double> ids;
  for (const AsyncEvent& ev : got)
    if (ev.kind == AsyncEvent::Kind::GameCenter) ids.push_back(ev.number("id"));
  EXPECT_EQ(ids, (std::vector<double>{static_cast<double>(near), static_cast<double>(top)}));
}

TEST_F(ScriptedStoreTest, AnInjectedAnswerComesWhenDue) {
  AsyncEvent ev;
  ev.type = "leaderboard_download";
  // The text passes through unparsed, so a test can deliver a malformed answer.
  ev.values["entries"] = std::string("not json");
  store.inject(ev, 3);
  std::vector<AsyncEvent> got;
  EXPECT_EQ(polls_until_answer(store, got), 3);
  EXPECT_EQ(got[0].text("entries"), "not json");
}

TEST_F(ScriptedStoreTest, GameCenterBoardIsNotAnsweredWhenSignedOut) {
  store.signed_in = false;
  store.answer_delay_steps = 1;
  store.achievement_load_leaderboard("rm_1", 1, 16, 0);
  std::vector<AsyncEvent> got;
  EXPECT_EQ(polls_until_answer(store, got, 20), -1);
}

TEST_F(ScriptedStoreTest, ScreenshotRequestHoldsForOneCheckOnTheNextStep) {
  // The flag is armed for the coming step: the poll turns it into a request, the first check takes
  // it, and the second check finds it gone.
  store.screenshot_request_next_step = true;
  EXPECT_FALSE(store.steam_screenshot_requested()) << "before the step";
  poll_once(store);
  EXPECT_TRUE(store.steam_screenshot_requested());
  EXPECT_FALSE(store.steam_screenshot_requested()) << "asked twice in one step";
  poll_once(store);
  EXPECT_FALSE(store.steam_screenshot_requested());

  // A request that nobody checks in its step is gone the step after.
  store.screenshot_request_next_step = true;
  // The first poll raises the request and the second withdraws it, so a late check does not see
  // it.
  poll_once(store);
  poll_once(store);
  EXPECT_FALSE(store.steam_screenshot_requested());
}

}  // namespace
