// Achievement and leaderboard posting: which service gets what, under which name and in which
// unit, per platform; the Google Play identifiers table; the debug lines of the Steam uploads.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/core/posting.h"
#include "tests/game_posting/posting_fixture.h"

namespace {

using engine::PlatformKind;
using posting_test::Call;
using posting_test::Calls;
using posting_test::Lines;
using posting_test::Services;
using posting_test::Steam;

// The fields are the Steam state, the phone sign-in and whether uploads are refused, in that
// order. The sign-in stays true in the Steam cases, so a phone platform booted with kSteamReady
// has both services to post to.
constexpr Services kSteamReady{Steam::Ready, true, false};
constexpr Services kSteamNotReady{Steam::NotReady, true, false};
constexpr Services kNoSteam{Steam::Absent, true, false};
constexpr Services kNoSteamSignedOut{Steam::Absent, false, false};
constexpr Services kSteamRefuses{Steam::Ready, true, true};

// ---- android_id_table --------------------------------------------------------------------------

// The store's numbering of its 37 entries, written out as the store console lists them.
const std::vector<std::string> kExpectedAndroidKeys = {
    "ach_lvl0_complete",                                                       // 1
    "ach_lvl1_very", "ach_lvl2_very", "ach_lvl3_very", "ach_lvl4_very",        // 2-5
    "ach_lvl5_very", "ach_lvl6_very", "ach_lvl7_very", "ach_lvl8_very",        // 6-9
    "ach_lvl21_very", "ach_lvl22_very", "ach_lvl23_very",                      // 10-12
    "ach_lvlfin_okay", "ach_lvlfin_very", "ach_arena_100", "ach_secret_1",     // 13-16
    "ach_lvl24_very", "ach_lvl25_very", "ach_secret_2", "ach_shoulda",         // 17-20
    "ach_arena_basic10", "lb_rm1", "lb_rm2",                                   // 21-23
    "lb_rm21", "lb_rm22", "lb_rm23", "lb_rm24", "lb_rm25",                     // 24-28
    "lb_rm3", "lb_rm4", "lb_rm5", "lb_rm6", "lb_rm7", "lb_rm8",                // 29-34
    "lb_rmFIN", "lb_arena1", "lb_bball",                                       // 35-37
};

class AndroidIdTableTest : public posting_test::PostingFixture {};

// The order matters beyond the listing itself: the "#n" names in the cases below are resolved by
// position, so an entry that moved would send them to another key's identifier.
TEST_F(AndroidIdTableTest, ShippedTableHasTheThirtySevenKeysInOrderEachWithItsOwnIdentifier) {
  boot();
  // Booting may log lines of its own; clearing them here lets the last check speak for the table
  // alone.
  engine::clear_log_lines();
  const game::AndroidIdTable& table = game::android_id_table(world());
  ASSERT_EQ(table.entries().size(), kExpectedAndroidKeys.size());
  std::set<std::string> ids;
  for (size_t i = 0; i < kExpectedAndroidKeys.size(); ++i) {
    const auto& e = table.entries()[i];
    EXPECT_EQ(e.key, kExpectedAndroidKeys[i]) << "entry " << i + 1;
    EXPECT_FALSE(e.id.empty()) << e.key;
    EXPECT_EQ(table.id_of(e.key), e.id);
    ids.insert(e.id);
  }
  // A set keeps one copy of equal values, so a shared identifier would make it smaller than the
  // list of keys.
  EXPECT_EQ(ids.size(), kExpectedAndroidKeys.size()) << "two keys share an identifier";
  // A key the table does not hold gives an empty identifier and, as the next check shows, no
  // warning.
  EXPECT_TRUE(table.id_of("ach_controller").empty()) << "Steam's alone";
  EXPECT_TRUE(engine::log_lines().empty());
}

// Tests the loader on files of their own, without booting a game. The directory is named after the
// running test, so two tests never write to the same file, and the log, which is shared by the
// whole process, is cleared before each.
class AndroidIdFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("yorva-ids-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    engine::clear_log_lines();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing out of the tear-down.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string write(const std::string& text) {
    const std::string path = (dir_ / "android_ids.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  static size_t warnings_naming(const std::string& what) {
    size_t n = 0;
    // Adds one for each line that holds the text, however often it occurs in that line.
    for (const std::string& line : engine::log_lines()) n += line.find(what) != std::string::npos;
    return n;
  }
  std::filesystem::path dir_;
};

// The object is left open in the first literal, filled with the other keys in the loop and closed
// at the end. Of the three keys the loop skips, two are already written, one of them with a number
// for a value, and lb_bball is the one truly absent.
TEST_F(AndroidIdFile, MissingUnknownAndNonTextEntriesAreWarnedAndLeftEmpty) {
  std::string text = R"({"android_id_table": {"ach_shoulda": "id-shoulda", "lb_rm21": 24,
                        "ach_nothing": "id-x")";
  // Every other key present, so the warnings below are the only ones about single keys.
  for (const std::string& key : kExpectedAndroidKeys) {
    if (key != "ach_shoulda" && key != "lb_rm21" && key != "lb_bball") text += ", \"" + key + "\": \"i-" + key + "\"";
  }
  text += "}}";
  const game::AndroidIdTable table = game::load_android_id_table(write(text));
  EXPECT_EQ(table.id_of("ach_shoulda"), "id-shoulda");
  EXPECT_EQ(table.id_of("lb_rm1"), "i-lb_rm1");
  EXPECT_TRUE(table.id_of("lb_rm21").empty());
  EXPECT_TRUE(table.id_of("lb_bball").empty());
  EXPECT_TRUE(table.id_of("ach_nothing").empty());
  // The table keeps its full set of keys whatever the file holds: the unknown one adds no entry
  // and the absent one still has its own, with an empty identifier.
  EXPECT_EQ(table.entries().size(), 37u);
  EXPECT_EQ(warnings_naming("\"ach_nothing\""), 1u);
  EXPECT_EQ(warnings_naming("\"lb_rm21\""), 2u) << "not a text, then missing";
  EXPECT_EQ(warnings_naming("\"lb_bball\""), 1u);
  // One for the unknown key, two for the number and one for the absent key make four, so the
  // well-formed entries caused none.
  EXPECT_EQ(engine::log_lines().size(), 4u);
}

// Covers text that does not parse, a top level that is no object and a table that is no object.
// Each gives one warning for the file and not one for each of the 37 keys.
TEST_F(AndroidIdFile, AnUnreadableFileGivesAnEmptyTableAndOneWarning) {
  for (const std::string& text : {std::string("{ not json"), std::string("[1, 2]"),
                                  std::string(R"({"android_id_table": []})")}) {
    engine::clear_log_lines();
    const game::AndroidIdTable table = game::load_android_id_table(write(text));
    for (const auto& e : table.entries()) EXPECT_TRUE(e.id.empty()) << text;
    EXPECT_EQ(engine::log_lines().size(), 1u) << text;
  }
  // The last round of the loop left its warning in the log, and it would be counted with the one
  // for the absent file.
  engine::clear_log_lines();
  game::load_android_id_table((dir_ / "absent.json").string());
  EXPECT_EQ(engine::log_lines().size(), 1u);
}

// ---- boards --------------------------------------------------------------------------------

TEST(Boards, EachTimedRoomHasItsSteamAndGameCenterNames) {
  struct Row {
    const char* room;
    const char* steam;
    const char* game_center;
  };
  const Row rows[] = {
      {"rm_1", "lb_rm1", "lb_rm1"},       {"rm_2", "lb_rm2", "lb_rm2"},
      {"rm_3", "lb_rm3", "lb_rm3"},       {"rm_4", "lb_rm4", "lb_rm4"},
      {"rm_5", "lb_rm5", "lb_rm5"},       {"rm_6", "lb_rm6", "lb_rm6"},
      {"rm_7", "lb_rm7", "lb_rm7"},       {"rm_8", "lb_rm8", "lb_rm8"},
      {"rm_2_1", "lb_rm2_1", "lb_rm21"},  {"rm_2_2", "lb_rm2_2", "lb_rm22"},
      {"rm_2_3", "lb_rm2_3", "lb_rm23"},  {"rm_2_4", "lb_rm2_4", "lb_rm24"},
      {"rm_2_5", "lb_rm2_5", "lb_rm25"},  {"rm_FIN", "lb_rmFIN", "lb_rmFIN"},
  };
  // A board must be found under either name and be the very same object, which the pointer
  // comparison checks. For rm_2_1 both "lb_rm2_1" and "lb_rm21" lead to one board, so a caller may
  // use whichever it has.
  for (const Row& r : rows) {
    const game::Board* b = game::time_board_of_room(r.room);
    ASSERT_NE(b, nullptr) << r.room;
    EXPECT_EQ(b->steam, r.steam);
    EXPECT_EQ(b->game_center, r.game_center);
    EXPECT_EQ(b->android_key, r.game_center) << "Google Play keys follow the Game Center names";
    EXPECT_EQ(b->kind, game::BoardKind::Time);
    EXPECT_EQ(game::find_board(r.steam), b);
    EXPECT_EQ(game::find_board(r.game_center), b);
  }
  // These rooms have no time board, the arena included, although it does have a board for points.
  for (const char* room : {"rm_hub", "rm_hub2", "rm_tut", "rm_arena", "rm_ballpit", "rm_intro"})
    EXPECT_EQ(game::time_board_of_room(room), nullptr) << room;
  EXPECT_EQ(game::find_board(""), nullptr);
  EXPECT_EQ(game::find_board("lb_rm9"), nullptr);
}

// ---- scr_post_score --------------------------------------------------------------------------

struct ScoreCase {
  // Becomes the test's name, so it must be unique within the table and hold only letters, digits
  // and underscores.
  const char* label;
  PlatformKind platform;
  Services services;
  // Either the Steam or the Game Center name of the board.
  const char* board;
  double value;
  Calls expected;  // "#n": the n-th Google Play identifier
  Lines log;
  // The outcome of the Steam step alone: a score that reached only a phone's service still counts
  // as NotMade.
  game::SteamUpload upload;
};

// GoogleTest prints a failing case through this; without it the parameter would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ScoreCase& c) { return os << c.label; }

constexpr auto kAccepted = game::SteamUpload::Accepted;
constexpr auto kRefused = game::SteamUpload::Refused;
constexpr auto kNotMade = game::SteamUpload::NotMade;
// Log lines are compared whole, so these texts have to match the game's to the letter.
const char* const kTimeOk = "Successful time upload.";
const char* const kTimeNotReady = "steam stats not ready";

// The odd values pin down the rounding. On Game Center 12344.6 ms is divided first, to 1234.46,
// and gives 1234; rounding before the division as well would make it 12345, then 1234.5 and at
// last 1235. 50005 gives 5000.5 and must go up to 5001, where rounding halves to even would give
// 5000. Time cases on phones without Steam still expect the "not ready" line, because their Steam
// step runs too, while arena and ball pit cases there expect an empty log.
const ScoreCase kScoreCases[] = {
    // Times: Steam in milliseconds under its own names.
    {"windows_time", PlatformKind::WindowsDesktop, kSteamReady, "lb_rm1", 50001,
     {{"steam_upload_score", "lb_rm1", 50001}}, {kTimeOk}, kAccepted},
    {"windows_store_second_world", PlatformKind::WindowsStore, kSteamReady, "lb_rm2_1", 50001,
     {{"steam_upload_score", "lb_rm2_1", 50001}}, {kTimeOk}, kAccepted},
    {"mac_final_rounded_once", PlatformKind::Mac, kSteamReady, "lb_rmFIN", 12344.6,
     {{"steam_upload_score", "lb_rmFIN", 12345}}, {kTimeOk}, kAccepted},
    {"windows_not_ready", PlatformKind::WindowsDesktop, kSteamNotReady, "lb_rm3", 50001, {},
     {kTimeNotReady}, kNotMade},
    {"windows_refused", PlatformKind::WindowsDesktop, kSteamRefuses, "lb_rm4", 50001,
     {{"steam_upload_score", "lb_rm4", 50001}}, {"Failed to upload leaderboard time. Sorry!"}, kRefused},
    // Game Center: hundredths of a second, its own names for the second world.
    {"ios_second_world", PlatformKind::IOS, kNoSteam, "lb_rm2_1", 50001,
     {{"achievement_post_score", "lb_rm21", 5000}}, {kTimeNotReady}, kNotMade},
    {"ios_rounded_once", PlatformKind::IOS, kNoSteam, "lb_rm1", 12344.6,
     {{"achievement_post_score", "lb_rm1", 1234}}, {kTimeNotReady}, kNotMade},
    {"ios_half_rounds_up", PlatformKind::IOS, kNoSteam, "lb_rm5", 50005,
     {{"achievement_post_score", "lb_rm5", 5001}}, {kTimeNotReady}, kNotMade},
    {"ios_by_game_center_name", PlatformKind::IOS, kNoSteam, "lb_rm25", 7000,
     {{"achievement_post_score", "lb_rm25", 700}}, {kTimeNotReady}, kNotMade},
    {"ios_signed_out", PlatformKind::IOS, kNoSteamSignedOut, "lb_rm2", 7000, {}, {kTimeNotReady},
     kNotMade},
    // Google Play: milliseconds under the table's identifier of the Game Center name.
    {"android_second_world", PlatformKind::Android, kNoSteam, "lb_rm2_1", 50001,
     {{"achievement_post_score", "#24", 50001}}, {kTimeNotReady}, kNotMade},
    {"android_rm8", PlatformKind::Android, kNoSteam, "lb_rm8", 50001.4,
     {{"achievement_post_score", "#34", 50001}}, {kTimeNotReady}, kNotMade},
    {"android_final", PlatformKind::Android, kNoSteam, "lb_rmFIN", 50001,
     {{"achievement_post_score", "#35", 50001}}, {kTimeNotReady}, kNotMade},
    {"android_signed_out", PlatformKind::Android, kNoSteamSignedOut, "lb_rm1", 50001, {},
     {kTimeNotReady}, kNotMade},
    // The Steam step of a time board runs wherever Steam answers, phones included.
    {"android_with_steam", PlatformKind::Android, kSteamReady, "lb_rm1", 50001,
     {{"achievement_post_score", "#22", 50001}, {"steam_upload_score", "lb_rm1", 50001}}, {kTimeOk},
     kAccepted},
    // The arena: points everywhere; Steam from the desktop builds only.
    {"windows_arena", PlatformKind::WindowsDesktop, kSteamReady, "lb_arena1", 120,
     {{"steam_upload_score", "lb_arena1", 120}}, {"about to try to upload.", "Successful upload."},
     kAccepted},
    {"windows_arena_refused", PlatformKind::WindowsDesktop, kSteamRefuses, "lb_arena1", 120,
     {{"steam_upload_score", "lb_arena1", 120}},
     {"about to try to upload.", "Failed to upload leaderboard score. Sorry!"}, kRefused},
    {"windows_arena_not_ready", PlatformKind::WindowsDesktop, kSteamNotReady, "lb_arena1", 120, {}, {},
     kNotMade},
    {"ios_arena_not_divided", PlatformKind::IOS, kSteamReady, "lb_arena1", 120,
     {{"achievement_post_score", "lb_arena1", 120}}, {}, kNotMade},
    {"android_arena", PlatformKind::Android, kSteamReady, "lb_arena1", 120,
     {{"achievement_post_score", "#36", 120}}, {}, kNotMade},
    // The ball pit: Steam and Google Play; Game Center has no board.
    {"windows_ballpit", PlatformKind::WindowsDesktop, kSteamReady, "lb_bball", 345,
     {{"steam_upload_score", "lb_bball", 345}},
     {"sent ballpit score. yay!", "just scored, update scores in 2 seconds"}, kAccepted},
    {"windows_ballpit_refused", PlatformKind::WindowsDesktop, kSteamRefuses, "lb_bball", 345,
     {{"steam_upload_score", "lb_bball", 345}}, {"Failed to upload leaderboard ballpit score. Sorry!"},
     kRefused},
    {"ios_ballpit_nowhere", PlatformKind::IOS, kNoSteam, "lb_bball", 345, {}, {}, kNotMade},
    {"android_ballpit", PlatformKind::Android, kNoSteam, "lb_bball", 345,
     {{"achievement_post_score", "#37", 345}}, {}, kNotMade},
};

class ScorePosting : public posting_test::PostingFixture,
                     public ::testing::WithParamInterface<ScoreCase> {};

// Runs one row of the table: boot, forget, post once, then compare the upload's outcome, the
// store's calls in order and the whole log. A call or line too many fails the case just as a
// missing one does.
TEST_P(ScorePosting, ReachesEachServiceInItsUnitAndName) {
  const ScoreCase& c = GetParam();
  boot_on(c.platform, c.services);
  // Has to come after the boot, so that only what the post itself causes is compared.
  forget();
  EXPECT_EQ(game::scr_post_score(world(), c.board, c.value), c.upload);
  EXPECT_EQ(calls(), resolve(c.expected));
  EXPECT_EQ(engine::log_lines(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Table, ScorePosting, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Written with TEST_F on the same fixture, so it has no parameter and must not call GetParam().
TEST_F(ScorePosting, AnUnknownBoardPostsNothing) {
  // Android with Steam ready and the sign-in given is the setting in which a time board reaches
  // two services, so the empty record is due to the name alone.
  boot_on(PlatformKind::Android, kSteamReady);
  forget();
  EXPECT_EQ(game::scr_post_score(world(), "lb_rm9", 100), kNotMade);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(engine::log_lines().size(), 1u);
}

// ---- scr_post_achievement --------------------------------------------------------------------

struct AchievementCase {
  // Used as the test's name, under the same limits as the labels of the score cases.
  const char* label;
  PlatformKind platform;
  Services services;
  // Whether the scripted Steam already holds the achievement before the post.
  bool held_on_steam;
  const char* name;
  Calls expected;
};

std::ostream& operator<<(std::ostream& os, const AchievementCase& c) { return os << c.label; }

// The recorded value is 0 for Steam's call and 100 for the phones' one. The "ios" row has the
// achievement held on Steam and is posted all the same, so that state matters only where Steam is
// the service used. On Android the name goes through the identifiers table: ach_shoulda is its
// 20th key, hence "#20", while ach_controller is not in it and posts nothing.
const AchievementCase kAchievementCases[] = {
    {"windows_new", PlatformKind::WindowsDesktop, kSteamReady, false, "ach_lvl3_very",
     {{"steam_set_achievement", "ach_lvl3_very", 0}}},
    {"windows_held", PlatformKind::WindowsDesktop, kSteamReady, true, "ach_lvl3_very", {}},
    {"windows_store", PlatformKind::WindowsStore, kSteamReady, false, "ach_secret_1",
     {{"steam_set_achievement", "ach_secret_1", 0}}},
    {"mac", PlatformKind::Mac, kSteamReady, false, "ach_controller",
     {{"steam_set_achievement", "ach_controller", 0}}},
    // Steam is asked even before its statistics are ready.
    {"windows_not_ready", PlatformKind::WindowsDesktop, kSteamNotReady, false, "ach_shoulda",
     {{"steam_set_achievement", "ach_shoulda", 0}}},
    {"ios", PlatformKind::IOS, kSteamReady, true, "ach_lvl21_very",
     {{"achievement_post", "ach_lvl21_very", 100}}},
    {"ios_signed_out", PlatformKind::IOS, kNoSteamSignedOut, false, "ach_lvl21_very", {}},
    {"android", PlatformKind::Android, kNoSteam, false, "ach_shoulda", {{"achievement_post", "#20", 100}}},
    {"android_final_okay", PlatformKind::Android, kNoSteam, false, "ach_lvlfin_okay",
     {{"achievement_post", "#13", 100}}},
    {"android_second_world_late", PlatformKind::Android, kNoSteam, false, "ach_lvl24_very",
     {{"achievement_post", "#17", 100}}},
    {"android_steam_only", PlatformKind::Android, kNoSteam, false, "ach_controller", {}},
    {"android_signed_out", PlatformKind::Android, kNoSteamSignedOut, false, "ach_shoulda", {}},
};

class AchievementPosting : public posting_test::PostingFixture,
                           public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(AchievementPosting, ReachesTheRunningServiceByItsReference) {
  const AchievementCase& c = GetParam();
  boot_on(c.platform, c.services);
  // Set after the boot, on the store the game now uses; forget() clears the recorded calls and the
  // log but leaves this mark in place.
  if (c.held_on_steam) store().achievements_held[c.name] = true;
  forget();
  game::scr_post_achievement(world(), c.name);
  EXPECT_EQ(calls(), resolve(c.expected));
  // Posting an achievement logs nothing in any of the cases, also when nothing is sent.
  EXPECT_TRUE(engine::log_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, AchievementPosting, ::testing::ValuesIn(kAchievementCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Posts the same achievement three times on each platform. On Steam the first post marks it as
// held, so the other two find it there and make no call; the phones are not asked what they hold
// and record all three.
TEST_F(AchievementPosting, SteamIsSetOnceWhileThePhonesPostEveryTime) {
  struct Row {
    PlatformKind platform;
    size_t posts;
  };
  for (const Row& r : {Row{PlatformKind::WindowsDesktop, 1}, Row{PlatformKind::IOS, 3},
                       Row{PlatformKind::Android, 3}}) {
    // Each row boots a game again on its own platform, and forget() then starts the count from
    // zero, so calls from the row before cannot add to it.
    boot_on(r.platform, kSteamReady);
    forget();
    for (int i = 0; i < 3; ++i) game::scr_post_achievement(world(), "ach_arena_100");
    EXPECT_EQ(calls().size(), r.posts) << engine::platform_name(r.platform);
  }
}

}  // namespace
