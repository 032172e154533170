// The level boards of the difficulty chooser as the scripted store answers them: the requests,
// the 60-step answer window, id matching, the dropped "default" answer, fills and partial fills,
// Steam's retries, Game Center's two loads in either order, malformed answers, and the texts the
// rows show.
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/rmleaderboard.h"
#include "game/frontend/router.h"
#include "game/frontend/score_getters.h"
#include "game/globals.h"
#include "tests/game_menus/menus_fixture.h"
#include "tests/support/board_answers.h"

namespace {

using engine::ScriptedStore;
using game::BoardValue;
using game::G;
using game::obj_diffchooser;
using menus_test::MenusFixture;
using testing_support::log_count;

// The board of rm_1, under the same name on Steam and Game Center. Tests file the store's rows
// under it and expect the requests to carry it.
constexpr const char* kBoard = "lb_rm1";

// Rows are named by the prefix and a number counted from 1, so entries(3) starts with "p1" and
// entries(20, "g") has "g16" at index 15.
std::vector<ScriptedStore::Entry> entries(int n, const std::string& prefix = "p") {
  return testing_support::board_rows(n, prefix, 10000.0, 1.0);
}

// Tests open a chooser here and then either let the scripted store answer or inject an answer of
// their own, which lets them pick its id, its text and the step it arrives in.
class BoardsTest : public MenusFixture {
 protected:
  // Opens the chooser for rm_1 in the hub, as the router does, on `platform`, the store set up
  // by `prepare` first.
  obj_diffchooser& open(engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop,
                        const std::function<void(ScriptedStore&)>& prepare = {}) {
    play("rm_hub", options(platform));
    step(1);
    // This has to come before the chooser is made: the chooser sends its requests while it is
    // being created, so a flag such as refuse_downloads set afterwards would miss them.
    if (prepare) prepare(store());
    // Drops the lines logged by the room's start, so that log counts begin with the chooser's own.
    engine::clear_log_lines();
    // The chooser picks its title and board from whichroom at creation, so the target must be set
    // before create.
    router().whichroom = game::room_no::rm_1;
    return *world().create<obj_diffchooser>(0, 0);
  }
  // A Steam answer of the test's own making to request `id`.
  void answer_steam(double id, const std::string& entries_text, int delay = 1) {
    // Same event shape as a download answer: the request's id as a number and the whole list as
    // one JSON text. With the default delay of 1, the next step(1) delivers it.
    engine::AsyncEvent ev;
    ev.kind = engine::AsyncEvent::Kind::Steam;
    ev.type = "leaderboard_download";
    ev.values["id"] = id;
    ev.values["entries"] = entries_text;
    store().inject(ev, delay);
  }
  // Copies a whole column into a vector, so that one comparison covers all of its rows.
  static std::vector<std::string> names(const game::LevelBoardColumn<std::string>& col) {
    return {col.begin(), col.end()};
  }
};

TEST_F(BoardsTest, TheChooserAsksSteamForTheTopAndTheNearTimesOfTheLevel) {
  open();
  // Both ranges ask for 16 rows, as many as a list holds: places 1 to 16 for the top, and offsets
  // -7 to 8 around the player, counting 0, for the near list.
  const auto top = store().calls_of("steam_download_scores");
  const auto near = store().calls_of("steam_download_scores_around_user");
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(top[0].name, kBoard);
  EXPECT_EQ(top[0].a, 1);
  EXPECT_EQ(top[0].b, 16);
  EXPECT_EQ(near[0].name, kBoard);
  EXPECT_EQ(near[0].a, -7);
  EXPECT_EQ(near[0].b, 8);
  EXPECT_GT(G().score_get, 0);
  EXPECT_GT(G().score_get_near, 0);
  EXPECT_NE(G().score_get, G().score_get_near);
  // The second text contains the first, yet each count is 1, so these checks rely on log_count not
  // counting by mere substring.
  EXPECT_EQ(log_count("trying to downloading room times"), 1);
  EXPECT_EQ(log_count("trying to downloading room times near"), 1);
  EXPECT_NE(world().first<game::obj_room_steamtimegetter>(), nullptr);
  EXPECT_NE(world().first<game::obj_room_steamtimegetter_near>(), nullptr);
  // The platform decides which getters exist; on desktop the Game Center one must not be made
  // beside the Steam pair.
  EXPECT_EQ(world().first<game::obj_room_iostimegetter>(), nullptr);
}

TEST_F(BoardsTest, AnAnswerFillsTheRowsInAnswerOrderWithDisplayNames) {
  obj_diffchooser& c = open(engine::PlatformKind::WindowsDesktop, [](ScriptedStore& s) {
    s.boards[kBoard] = {{"ada#1#2", 12345, 1}, {"bo", 20000, 2}, {"0", 30000, 3}};
  });
  // Moves on by just the store's own delay, so both answers have arrived by the checks below.
  step(store().answer_delay_steps);
  EXPECT_EQ(c.steam_name[0], "ada#1#2");
  // The name is kept twice: steam_name as received and steam_name_new ready for display, with a
  // backslash before the first # only.
  EXPECT_EQ(c.steam_name_new[0], "ada\\#1#2");
  // Scores and ranks can hold a number or text. std::get<double> throws if the row holds text, so
  // this checks the kind as well as the value.
  EXPECT_EQ(std::get<double>(c.steam_score[0]), 12345);
  EXPECT_EQ(std::get<double>(c.steam_rank[0]), 1);
  EXPECT_EQ(c.steam_name[1], "bo");
  // With 1000 units to the second, 12345 becomes 12.345, padded on the left to ten characters.
  EXPECT_EQ(game::chooser_row_text(c.steam_name_new[0], c.steam_rank[0], c.steam_score[0], 1000),
            (std::pair<std::string, std::string>{"1. ada\\#1#2", "    12.345"}));
  // A player named "0" shows as an empty row; the rows after the answer stay empty.
  EXPECT_EQ(game::chooser_row_text(c.steam_name_new[2], c.steam_rank[2], c.steam_score[2], 1000),
            (std::pair<std::string, std::string>{"-", "-"}));
  // Row 3 is the first one past the three-row answer and still holds "0", the name that marks an
  // empty row.
  EXPECT_EQ(c.steam_name[3], "0");
  // The near list holds the answer to its own request (the scripted store gives it the board).
  EXPECT_EQ(c.steam_name_near[0], "ada#1#2");
  EXPECT_EQ(c.steam_name_near_new[1], "bo");
}

// The window opens with the request for 60 steps: an answer in the 60th is taken, in the 61st
// dropped, and nothing asks again.
TEST_F(BoardsTest, AnAnswerCountsOnlyWithinSixtyStepsOfItsRequest) {
  // The two delays sit on either side of the limit: 60 must still fill the rows, while 61 must
  // leave them at "0".
  for (const int delay : {60, 61}) {
    SCOPED_TRACE(delay);
    obj_diffchooser& c = open(engine::PlatformKind::WindowsDesktop, [delay](ScriptedStore& s) {
      s.boards[kBoard] = entries(3);
      s.answer_delay_steps = delay;
    });
    // Five steps past the answer's arrival, so a missing row means the answer was dropped and not
    // that it is still on its way.
    step(delay + 5);
    EXPECT_EQ(c.steam_name[0], delay <= 60 ? "p1" : "0");
    // After 65 or 66 steps the getter's window is shut in both passes, whether or not it took an
    // answer.
    EXPECT_EQ(world().first<game::obj_room_steamtimegetter>()->get, 0);
    EXPECT_EQ(store().calls_of("steam_download_scores").size(), 1u);
    // Called by hand so that the second pass starts from a fresh world. The test framework calls
    // it again at the end, so TearDown has to bear being run twice.
    TearDown();
  }
}

TEST_F(BoardsTest, AnAnswerIsTakenOnlyForItsOwnListsRequestId) {
  obj_diffchooser& c = open();
  // The ids are kept as they stood when the requests went out; each list accepts answers for its
  // own id only.
  const double top = G().score_get, near = G().score_get_near;
  const std::string one = R"({"entries":[{"name":"ada","score":5000,"rank":1}]})";
  const std::string other = R"({"entries":[{"name":"zed","score":9000,"rank":7}]})";
  answer_steam(near + 100, other);  // no request of this chooser
  answer_steam(0, other);           // "nothing sent" is no id
  answer_steam(-1, other);          // nor is a refusal
  // One step delivers all three answers, and all sixteen rows of both lists must still be at their
  // starting "0".
  step(1);
  EXPECT_EQ(names(c.steam_name), std::vector<std::string>(16, "0"));
  EXPECT_EQ(names(c.steam_name_near), std::vector<std::string>(16, "0"));
  answer_steam(top, one);
  step(1);
  EXPECT_EQ(c.steam_name[0], "ada");
  EXPECT_EQ(c.steam_name_near[0], "0");
  // The same text that was refused under the wrong ids is accepted here, so it was the id that
  // decided and not the content.
  answer_steam(near, other);
  step(1);
  EXPECT_EQ(c.steam_name[0], "ada");
  EXPECT_EQ(c.steam_name_near[0], "zed");
  // Within the window a second answer with the same id is taken again.
  answer_steam(top, other);
  // Taking an answer does not close the window: the first row goes from "ada" to "zed" under an
  // unchanged id.
  step(1);
  EXPECT_EQ(c.steam_name[0], "zed");
}

TEST_F(BoardsTest, AnAnswerThatIsNotAnObjectIsDroppedAsDefault) {
  obj_diffchooser& c = open();
  // Empties the store's own boards, so that the names seen below come from the injected answers.
  store().boards.clear();
  answer_steam(G().score_get, R"({"entries":[{"name":"ada","score":5000,"rank":1}]})");
  step(1);
  ASSERT_EQ(c.steam_name[0], "ada");
  engine::clear_log_lines();
  // An array, a number and a text are not objects. The fourth is an object with good entries, but
  // its "default" key alone is enough to have it dropped.
  for (const char* text : {R"([{"name":"bo","score":1,"rank":1}])", "17", R"("text")",
                           R"({"default":1,"entries":[{"name":"bo","score":1,"rank":1}]})"}) {
    SCOPED_TRACE(text);
    answer_steam(G().score_get, text);
    step(1);
    EXPECT_EQ(c.steam_name[0], "ada");
  }
  // These drops are silent, unlike a malformed answer, which logs one line.
  EXPECT_TRUE(engine::log_lines().empty());
}

TEST_F(BoardsTest, AShorterAnswerChangesOnlyItsFirstRows) {
  obj_diffchooser& c = open();
  answer_steam(G().score_get, R"({"entries":[{"name":"a","score":1000,"rank":1},{"name":"b","score":2000,"rank":2},
                                            {"name":"c","score":3000,"rank":3}]})");
  step(1);
  // The second answer has one row, so only row 0 is overwritten. Rows 1 and 2 keep "b" and "c"
  // from the first answer; the list is not cleared in between.
  answer_steam(G().score_get, R"({"entries":[{"name":"x","score":500,"rank":1}]})");
  step(1);
  EXPECT_EQ(c.steam_name[0], "x");
  EXPECT_EQ(c.steam_name[1], "b");
  EXPECT_EQ(c.steam_name[2], "c");
  EXPECT_EQ(c.steam_name[3], "0");
  EXPECT_EQ(std::get<double>(c.steam_score[0]), 500);
  // Scores follow the same rule as names, so a kept row never pairs an old name with a new time.
  EXPECT_EQ(std::get<double>(c.steam_score[1]), 2000);
}

TEST_F(BoardsTest, AnAnswerLongerThanTheListFillsSixteenRows) {
  obj_diffchooser& c = open();
  // Builds seventeen entries, q1 to q17, one more than the list has rows. The std::string around
  // the raw literal is needed because two plain C strings cannot be added.
  answer_steam(G().score_get, [] {
    std::string text = R"({"entries":[)";
    for (int i = 1; i <= 17; ++i)
      text += (i > 1 ? "," : "") + std::string(R"({"name":"q)") + std::to_string(i) + R"(","score":1,"rank":)" +
              std::to_string(i) + "}";
    return text + "]}";
  }());
  step(1);
  // The last row, index 15, holds the sixteenth entry; q17 has no row and must not be written past
  // the end.
  EXPECT_EQ(c.steam_name[15], "q16");
}

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
struct MalformedCase {
  const char* name;
  const char* text;
};

// Two cases put a good entry ahead of a bad one, which shows that the whole answer is checked
// before a row is written. The broken_utf8 text is an ordinary literal because a raw one would
// keep \xC3 as four plain characters.
const MalformedCase kMalformed[] = {
    {"not_json", R"({"entries":[{"name":"bo")"},
    {"no_entries", R"({"rows":[{"name":"bo","score":1,"rank":1}]})"},
    {"entries_not_a_list", R"({"entries":{"name":"bo","score":1,"rank":1}})"},
    {"entry_not_an_object", R"({"entries":[{"name":"bo","score":1,"rank":1},3]})"},
    {"no_name", R"({"entries":[{"score":1,"rank":1}]})"},
    {"name_not_text", R"({"entries":[{"name":7,"score":1,"rank":1}]})"},
    {"no_score", R"({"entries":[{"name":"bo","rank":1}]})"},
    {"score_not_a_number", R"({"entries":[{"name":"bo","score":"fast","rank":1}]})"},
    {"score_null", R"({"entries":[{"name":"bo","score":null,"rank":1}]})"},
    {"no_rank", R"({"entries":[{"name":"bo","score":1}]})"},
    {"second_entry_broken", R"({"entries":[{"name":"bo","score":1,"rank":1},{"name":"cy","rank":2}]})"},
    {"broken_utf8", "{\"entries\":[{\"name\":\"b\xC3\",\"score\":1,\"rank\":1}]}"},
    {"empty", ""},
};

// BoardsTest supplies the chooser and the store, WithParamInterface supplies GetParam; TEST_P
// needs both in one class.
class MalformedSteamAnswer : public BoardsTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedSteamAnswer, LeavesTheRowsAsTheyWereAndLogsOneLine) {
  obj_diffchooser& c = open();
  // Good rows go in first, with names and scores that a partly applied bad answer would visibly
  // change.
  answer_steam(G().score_get, R"({"entries":[{"name":"ada","score":5000,"rank":1},{"name":"bo","score":6000,"rank":2}]})");
  step(1);
  ASSERT_EQ(c.steam_name[1], "bo");
  engine::clear_log_lines();
  // Same id and still inside the window, so only the text itself can be the reason for refusing
  // it.
  answer_steam(G().score_get, GetParam().text);
  step(1);
  // In the second_entry_broken case the first entry reads "bo"; finding "ada" here shows that not
  // even its valid part was applied.
  EXPECT_EQ(c.steam_name[0], "ada");
  EXPECT_EQ(c.steam_name[1], "bo");
  EXPECT_EQ(c.steam_name_new[1], "bo");
  EXPECT_EQ(std::get<double>(c.steam_score[1]), 6000);
  // Exactly one line for the whole answer, however many entries it has.
  ASSERT_EQ(engine::log_lines().size(), 1u);
  EXPECT_NE(engine::log_lines()[0].find("left out"), std::string::npos) << engine::log_lines()[0];
}

// Names each test after its case instead of a bare index, so a failure says which kind of answer
// broke.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedSteamAnswer, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardsTest, AnAnswerWithoutAnEntriesTextIsLeftOut) {
  obj_diffchooser& c = open();
  engine::AsyncEvent ev;
  ev.kind = engine::AsyncEvent::Kind::Steam;
  ev.type = "leaderboard_download";
  ev.values["id"] = G().score_get;
  // A number where the JSON text belongs: the values of an event can be either kind, so the
  // receiver has to check before reading it as text.
  ev.values["entries"] = 3.0;
  store().inject(ev);
  step(1);
  EXPECT_EQ(c.steam_name[0], "0");
  // Counts matching lines instead of checking the log's size, because the log still holds the
  // request lines written when the chooser opened.
  int left_out = 0;
  for (const std::string& line : engine::log_lines()) left_out += line.find("left out") != std::string::npos;
  EXPECT_EQ(left_out, 1);
}

TEST_F(BoardsTest, WithSteamNotReadyTheChooserRetriesEverySixtySteps) {
  obj_diffchooser& c = open(engine::PlatformKind::WindowsDesktop, [](ScriptedStore& s) {
    s.stats_ready = false;
    s.boards[kBoard] = entries(2);
  });
  EXPECT_TRUE(store().calls_of("steam_download_scores").empty());
  // 0 means that nothing was sent, and this is the state that keeps the retries going.
  EXPECT_EQ(G().score_get, 0);
  // The first retry falls in step 60 exactly: no line after 59 steps, one line after the next.
  step(59);
  EXPECT_EQ(log_count("trying again to download room times"), 0);
  step(1);
  EXPECT_EQ(log_count("trying again to download room times"), 1);
  // Another 240 steps hold four more retries, at 120, 180, 240 and 300, which makes five. Each one
  // logs but sends nothing while Steam is down.
  step(60 * 4);
  EXPECT_EQ(log_count("trying again to download room times"), 5);
  EXPECT_TRUE(store().calls_of("steam_download_scores").empty());
  EXPECT_EQ(c.steam_name[0], "0");
  // Once Steam is ready the next retry asks for both lists, and their answers fill them.
  store().stats_ready = true;
  // The sixth retry, at step 360, finds Steam ready and sends one request for each list.
  step(60);
  EXPECT_EQ(store().calls_of("steam_download_scores").size(), 1u);
  EXPECT_EQ(store().calls_of("steam_download_scores_around_user").size(), 1u);
  step(store().answer_delay_steps);
  EXPECT_EQ(c.steam_name[0], "p1");
  EXPECT_EQ(c.steam_name_near[1], "p2");
  // 200 steps would hold three more retries; the count staying at 6 shows that a sent request ends
  // them.
  step(200);
  EXPECT_EQ(log_count("trying again to download room times"), 6);
}

TEST_F(BoardsTest, ARefusedRequestKeepsItsIdAndIsNotAskedAgain) {
  open(engine::PlatformKind::WindowsDesktop, [](ScriptedStore& s) { s.refuse_downloads = true; });
  // A refusal leaves -1, not 0. Only 0 leads to another try, so the two values must stay distinct.
  EXPECT_EQ(G().score_get, -1);
  EXPECT_EQ(G().score_get_near, -1);
  // Five retry periods long, so a repeated request would show up in the count.
  step(300);
  EXPECT_EQ(store().calls_of("steam_download_scores").size(), 1u);
}

// ---- Game Center ------------------------------------------------------------------------------------

class GameCenterBoards : public BoardsTest {
 protected:
  // Game Center answers are flat, not JSON: each row is spread over keys numbered from 0, such as
  // Player0, Playerid0, Rank0 and Score0, with numentries giving the count.
  engine::AsyncEvent answer(const std::string& board, double id, std::vector<ScriptedStore::Entry> rows) {
    engine::AsyncEvent ev;
    ev.kind = engine::AsyncEvent::Kind::GameCenter;
    ev.type = "leaderboard_answer";
    ev.values["leaderboardid"] = board;
    ev.values["id"] = id;
    ev.values["numentries"] = static_cast<double>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string k = std::to_string(i);
      ev.values["Player" + k] = rows[i].name;
      // The prefix makes the player's id differ from the name, so a mix-up of the two columns
      // would be noticed.
      ev.values["Playerid" + k] = "G:" + rows[i].name;
      ev.values["Rank" + k] = static_cast<double>(rows[i].rank);
      ev.values["Score" + k] = rows[i].score;
    }
    return ev;
  }
};

TEST_F(GameCenterBoards, TheChooserLoadsTheLevelsBoardTwiceAtOnce) {
  // Sent without asking whether Game Center is up.
  open(engine::PlatformKind::IOS, [](ScriptedStore& s) { s.signed_in = false; });
  const auto loads = store().calls_of("achievement_load_leaderboard");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].name, "lb_rm1");
  EXPECT_EQ(loads[0].a, 1);
  EXPECT_EQ(loads[0].b, 16);
  // Both loads ask for the same board and range; this last argument, 0 and then 1, is what tells
  // them apart.
  EXPECT_EQ(loads[0].c, 0);
  EXPECT_EQ(loads[1].c, 1);
  EXPECT_TRUE(store().calls_of("steam_download_scores").empty());
  // Unlike Steam while it is not ready, nothing is sent again here: after 300 steps there are
  // still just the two loads.
  step(300);
  EXPECT_EQ(store().calls_of("achievement_load_leaderboard").size(), 2u);
}

TEST_F(GameCenterBoards, EachListHoldsTheAnswerToItsOwnLoadWhateverTheOrder) {
  for (const bool near_first : {false, true}) {
    SCOPED_TRACE(near_first);
    // The store's own answers come too late; the test's answers say which load they answer.
    obj_diffchooser& c = open(engine::PlatformKind::IOS, [](ScriptedStore& s) { s.answer_delay_steps = 1000; });
    const double top = G().score_get, near = G().score_get_near;
    ASSERT_GT(top, 0);
    ASSERT_GT(near, 0);
    ASSERT_NE(top, near);
    step(1);
    // The answer with delay 2 arrives before the one with delay 4. The flag swaps which load each
    // belongs to, so both orders are covered by the same two lines.
    store().inject(answer("lb_rm1", near_first ? near : top, {{near_first ? "near" : "top", 500, 4}}), 2);
    store().inject(answer("lb_rm1", near_first ? top : near, {{near_first ? "top" : "near", 300, 9}}), 4);
    step(6);
    EXPECT_EQ(c.playername[0], "top");
    EXPECT_EQ(c.playername_near[0], "near");
    EXPECT_EQ(c.playerid_near[0], "G:near");
    EXPECT_EQ(G().numentries, 1);
    // Game Center scores count hundredths, so the unit is 100. With near first, its row has rank 4
    // and score 500, shown as 5.000; otherwise it has rank 9 and score 300, shown as 3.000.
    const auto row = game::chooser_row_text(c.playername_near[0], c.playerrank_near[0], c.playerscore_near[0], 100);
    EXPECT_EQ(row, near_first ? (std::pair<std::string, std::string>{"4. near", "     5.000"})
                              : (std::pair<std::string, std::string>{"9. near", "     3.000"}));
    TearDown();
  }
}

TEST_F(GameCenterBoards, TheStoresOwnAnswersFillBothListsInEitherOrder) {
  for (const bool near_first : {false, true}) {
    SCOPED_TRACE(near_first);
    obj_diffchooser& c = open(engine::PlatformKind::IOS, [near_first](ScriptedStore& s) {
      s.boards["lb_rm1"] = {{"ada#x", 4321, 1}, {"bo", 5000, 2}};
      // One delay for each load, in the order they are sent. The top load goes out first, so {20,
      // 5} makes the near answer overtake it.
      s.next_answer_delays = near_first ? std::deque<int>{20, 5} : std::deque<int>{5, 20};
    });
    // Reaches past the longer delay of 20, so both answers are in.
    step(25);
    EXPECT_EQ(c.playername[0], "ada#x");  // Game Center's names are shown as received
    EXPECT_EQ(c.playername_near[1], "bo");
    EXPECT_EQ(std::get<double>(c.playerscore[0]), 4321);
    TearDown();
  }
}

TEST_F(GameCenterBoards, AnswersForAnotherBoardOrAnotherKindOrOutsideTheWindowAreDropped) {
  obj_diffchooser& c = open(engine::PlatformKind::IOS);
  const double top = G().score_get;
  // Lets the store's own answers pass first, so that the log lines counted below come from the two
  // injected events.
  step(store().answer_delay_steps);
  engine::clear_log_lines();
  store().inject(answer("lb_rm2", top, {{"other", 1, 1}}));
  // Right board and right id but the wrong type, so the type alone must get it dropped.
  engine::AsyncEvent achievement = answer("lb_rm1", top, {{"other", 1, 1}});
  achievement.type = "achievement_answer";
  store().inject(achievement);
  step(1);
  EXPECT_EQ(c.playername[0], "0");
  // Every event reaches both getters, so one dropped answer writes its reason twice.
  EXPECT_EQ(log_count("lbid doesn't match"), 2);  // once per getter
  EXPECT_EQ(log_count("ident doesn't match"), 2);
  EXPECT_EQ(log_count("ach avail yes"), 2);      // the top getter, for each answer
  EXPECT_EQ(log_count("lb_rm1"), 2);               // the board's name before the comparison
  // Together with the steps already taken this goes beyond the 60-step window, so even a correct
  // answer now finds it closed.
  step(60);
  engine::clear_log_lines();
  store().inject(answer("lb_rm1", top, {{"late", 1, 1}}));
  step(1);
  EXPECT_EQ(c.playername[0], "0");
  EXPECT_EQ(log_count("no get"), 2);
}

TEST_F(GameCenterBoards, WithoutAchievementsAnAnswerIsDropped) {
  obj_diffchooser& c = open(engine::PlatformKind::IOS);
  const double top = G().score_get;
  // Signed out only after the loads were sent. The state is looked at when an answer arrives,
  // although sending does not ask for it.
  store().signed_in = false;
  engine::clear_log_lines();
  store().inject(answer("lb_rm1", top, {{"ada", 1, 1}}));
  step(1);
  EXPECT_EQ(c.playername[0], "0");
  EXPECT_EQ(log_count("achievements not avail"), 2);
}

TEST_F(GameCenterBoards, AMalformedAnswerLeavesTheRowsAndLogsOneLine) {
  obj_diffchooser& c = open(engine::PlatformKind::IOS);
  const double top = G().score_get;
  store().inject(answer("lb_rm1", top, {{"ada", 100, 1}, {"bo", 200, 2}}));
  step(1);
  ASSERT_EQ(c.playername[1], "bo");
  // Player1 and Score1 break the second row, Rank0 the first, and numentries the count. In each
  // case both rows must keep their old names.
  for (const char* missing : {"Player1", "Score1", "Rank0", "numentries"}) {
    SCOPED_TRACE(missing);
    engine::AsyncEvent ev = answer("lb_rm1", top, {{"cy", 300, 1}, {"dee", 400, 2}});
    ev.values.erase(missing);
    store().inject(ev);
    engine::clear_log_lines();
    step(1);
    EXPECT_EQ(c.playername[0], "ada");
    EXPECT_EQ(c.playername[1], "bo");
    int left_out = 0;
    for (const std::string& line : engine::log_lines()) left_out += line.find("left out") != std::string::npos;
    // One line and not two, although both getters see the event: the id matches the top list only,
    // so only that getter goes on to read the rows.
    EXPECT_EQ(left_out, 1);
  }
  // A count beyond the list fills the list and no more.
  engine::AsyncEvent big = answer("lb_rm1", top, entries(20, "g"));
  // Far more than the sixteen rows of the list and too big for a 32-bit int, so the count has to
  // be limited before it drives a loop or is narrowed.
  big.values["numentries"] = 1e12;
  store().inject(big);
  step(1);
  EXPECT_EQ(c.playername[15], "g16");
}

// ---- texts ----------------------------------------------------------------------------------------------

struct NameCase {
  const char* name;
  const char* level;    // level and arena boards
  const char* ballpit;  // the ball pit
};

// Level names may have 19 characters and longer ones keep 17 plus "..."; in the ball pit the limit
// is 17 and 15 are kept. Only level names get the backslash, and it counts: a 19-character name
// with a # becomes 20 and is cut.
const NameCase kNames[] = {
    {"a#b#c", "a\\#b#c", "a#b#c"},
    {"#", "\\#", "#"},
    {"plain", "plain", "plain"},
    {"0", "0", "0"},
    {"", "", ""},
    {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs", "abcdefghijklmno..."},       // 19: whole
    {"abcdefghijklmnopqrst", "abcdefghijklmnopq...", "abcdefghijklmno..."},     // 20: cut
    {"abcdefghijklmnopq", "abcdefghijklmnopq", "abcdefghijklmnopq"},           // 17: whole in the pit
    {"abcdefghijklmnopqr", "abcdefghijklmnopqr", "abcdefghijklmno..."},        // 18: cut in the pit
    {"abcdefghijklmnopq#r", "abcdefghijklmnopq...", "abcdefghijklmno..."},     // 20 once escaped
    {"ÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅ..."},       // 19 characters, 38 bytes
    {"🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊", "🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊...",
     "🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊..."},
};

// Accented letters and emoji count as one character each whatever their size in bytes, so 19
// two-byte letters stay whole on a level board.
TEST(BoardTexts, DisplayNamesEscapeTheFirstHashAndCutByCharacters) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(game::board_display_name(c.name), c.level);
    EXPECT_EQ(game::ballpit_display_name(c.name), c.ballpit);
  }
}

TEST(BoardTexts, BrokenUtf8CountsByteByByteAndIsNeverCutInsideACharacter) {
  // A lone lead byte, a stray continuation byte and an overlong form each count as one.
  const std::string broken = "\xC3" "a\x80" "b\xC0\xAF" "c";
  // The bytes are C3, a, 80, b, C0, AF and c, seven in all. The literal is split because a, b and
  // c are hex digits and would otherwise be read as part of the escapes.
  EXPECT_EQ(game::utf8_length(broken), 7u);
  // Three characters here are four bytes, since ë takes two; counting bytes would have split it.
  EXPECT_EQ(game::utf8_prefix("Zoë🦊x", 3), "Zoë");
  EXPECT_EQ(game::utf8_prefix("Zoë🦊x", 4), "Zoë🦊");
  // A length beyond the end gives back the whole text.
  EXPECT_EQ(game::utf8_prefix("ab", 9), "ab");
}

TEST(BoardTexts, RowTextsOfTheChooser) {
  struct Case {
    const char* name;
    BoardValue rank, score;
    double unit;
    const char* left;
    const char* right;
  };
  // Text that reads as a number is treated as one: "950" at 100 to the second gives 9.500. Other
  // text, such as "n/a", is shown as it is and without padding. 999999.999 already fills the ten
  // characters.
  const Case cases[] = {
      {"ada", 1.0, 12345.0, 1000, "1. ada", "    12.345"},
      {"ada", 3.0, 1234.0, 100, "3. ada", "    12.340"},
      {"bo", 12.0, 999999999.0, 1000, "12. bo", "999999.999"},
      {"bo", std::string("7"), std::string("950"), 100, "7. bo", "     9.500"},
      {"cy", std::string("?"), std::string("n/a"), 100, "?. cy", "n/a"},
      {"0", 1.0, 5.0, 1000, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    EXPECT_EQ(game::chooser_row_text(c.name, c.rank, c.score, c.unit),
              (std::pair<std::string, std::string>{c.left, c.right}));
  }
  EXPECT_EQ(game::whole_number_text(77.0), "77");
  // Large values are written out in full, not in the 1e+06 form that default number formatting
  // would give.
  EXPECT_EQ(game::whole_number_text(1e6), "1000000");
  EXPECT_EQ(game::whole_number_text(std::string("12a")), "12a");
}

// ---- the full-board panel -----------------------------------------------------------------------------

TEST_F(BoardsTest, TheFullBoardPanelFillsItsTwoListsWithDisplayNames) {
  play("rm_hub");
  step(1);
  store().boards[kBoard] = {{"ada#1#2 with a name past nineteen", 61234, 5}, {"bo", 70000, 6}};
  router().whichroom = game::room_no::rm_1;
  engine::clear_log_lines();
  game::obj_rmleaderboard& p = *world().create<game::obj_rmleaderboard>(0, 0);
  EXPECT_EQ(p.steam_lbid, kBoard);
  EXPECT_EQ(G().lockplayer, 2);
  const auto top = store().calls_of("steam_download_scores");
  const auto near = store().calls_of("steam_download_scores_around_user");
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(top[0].a, 1);
  EXPECT_EQ(top[0].b, 16);
  EXPECT_EQ(near[0].a, -7);
  EXPECT_EQ(near[0].b, 8);
  EXPECT_EQ(log_count("trying to downloading room times"), 1);
  // The panel does ask for the near list, as checked above, but it does not log a line of its own
  // for it.
  EXPECT_EQ(log_count("trying to downloading room times near"), 0);
  step(store().answer_delay_steps);
  // Here steam_name itself holds the display text, unlike in the chooser. The added backslash
  // counts towards the 17 characters kept before the dots.
  EXPECT_EQ(p.steam_name[0], "ada\\#1#2 with a n...");
  EXPECT_EQ(p.steam_name_near[1], "bo");
  // Rows show their place on the list, not the service's rank.
  EXPECT_EQ(game::full_board_row_text(1, p.steam_name[1], p.steam_score[1]),
            (std::pair<std::string, std::string>{"2. bo", "    70.000"}));
  EXPECT_EQ(game::full_board_row_text(2, p.steam_name[2], p.steam_score[2]),
            (std::pair<std::string, std::string>{"-", "-"}));
  // Clearing the lock by hand shows that the panel sets it again as it runs, not just once at
  // creation.
  G().lockplayer = 0;
  step(1);
  EXPECT_EQ(G().lockplayer, 2);
}

TEST_F(BoardsTest, WhileTheFullBoardPanelIsOpenTheChooserFadesOut) {
  obj_diffchooser& c = open();
  // Enough for the fade-in to finish, which takes 36 draws, so the fall measured below starts from
  // full.
  step(40);
  ASSERT_GE(c.panel.txtfdr, 1);
  world().create<game::obj_rmleaderboard>(0, 0);
  step(10);
  EXPECT_LT(c.panel.txtfdr, 0.75);
  step(30);
  // Exactly 0, so the fade stops there and does not run on below zero.
  EXPECT_EQ(c.panel.txtfdr, 0);
}

TEST_F(BoardsTest, TheFullBoardPanelRetriesWhileSteamIsNotReadyAndLogsARefusal) {
  play("rm_hub");
  step(1);
  store().stats_ready = false;
  router().whichroom = game::room_no::rm_2_1;
  engine::clear_log_lines();
  game::obj_rmleaderboard& p = *world().create<game::obj_rmleaderboard>(0, 0);
  EXPECT_EQ(p.steam_lbid, "lb_rm2_1");
  // Two retry periods of 60 steps each, with Steam still down.
  step(120);
  EXPECT_EQ(log_count("trying again to download room times"), 2);
  store().stats_ready = true;
  // The next retry, at step 180, is sent because Steam is ready and is then refused, so this one
  // test goes through both kinds of failure.
  store().refuse_downloads = true;
  G().steam_api = 1;
  step(60);
  EXPECT_EQ(G().score_get, -1);
  EXPECT_GE(log_count("score_get failed"), 1);
  EXPECT_GE(log_count("score_get_near failed"), 1);
}

}  // namespace
