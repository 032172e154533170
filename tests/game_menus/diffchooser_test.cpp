// The difficulty chooser in a hub: its fade-in before presses count, the three choices, the
// board list's swaps, its titles and records, and the platform branches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "tests/game_menus/menus_fixture.h"

namespace {

using game::ChooserZone;
using game::G;
using game::obj_diffchooser;
using menus_test::MenusFixture;

// Points inside each zone, as fractions of the screen.
constexpr double kOkayX = 0.25, kOkayY = 0.375;
constexpr double kVeryX = 0.25, kVeryY = 0.72;
constexpr double kHubX = 0.5, kHubY = 0.9;
constexpr double kTitleX = 0.75, kTitleY = 0.17;
// Right of okay and very, left of the title and above the hub zone, so a press here touches none
// of them.
constexpr double kNowhereX = 0.5, kNowhereY = 0.5;

// Overlay draws until presses count.
constexpr long kDrawsUntilReady = 37;

// Releases are scheduled for a coming step, usually now() + 1, and the tests then step past it to
// see the result.
class ChooserTest : public MenusFixture {
 protected:
  // In `hub`, the router aimed at level `whichroom`, a chooser made as the router makes it.
  obj_diffchooser& open_chooser(const std::string& hub = "rm_hub", int whichroom = game::room_no::rm_1,
                                const testing_support::BootOptions& o = options()) {
    play(hub, o);
    step(1);
    // Set before create because the title, the record and the board are picked at creation. The
    // choice of a difficulty reads it once more later.
    router().whichroom = whichroom;
    return *world().create<obj_diffchooser>(0, 0);
  }
  // Null once no chooser is left in the world, which is how tests see that it has closed.
  obj_diffchooser* chooser() { return world().first<obj_diffchooser>(); }
  // Lets the panel fade in until presses count.
  void until_ready() { step(kDrawsUntilReady); }
};

TEST_F(ChooserTest, TheRouterOpensItAtTheEndOfALevelGatesFade) {
  play("rm_hub");
  step(1);
  router().whichroom = game::room_no::rm_1;
  // Puts the router at the end of its fade directly, without walking the player into a gate.
  router().tend = game::obj_rmtrans::kGo;
  // Stops at the first step that has a chooser; the bound of 100 turns a missing one into a
  // failure and not an endless loop.
  for (int i = 0; i < 100 && !chooser(); ++i) step(1);
  ASSERT_NE(chooser(), nullptr);
  EXPECT_EQ(chooser()->rm_title, "GREED");
  EXPECT_EQ(G().lockplayer, 2);
}

TEST_F(ChooserTest, ReleasesDuringTheFirst37DrawsAreIgnored) {
  obj_diffchooser& c = open_chooser();
  const long opened = now();
  // Released on okay after 36 draws: still fading.
  release_at(opened + kDrawsUntilReady - 1, kOkayX * display_w(), kOkayY * display_h());
  // Up to and including step 36, the one the release falls in.
  step(kDrawsUntilReady - 1);
  EXPECT_EQ(c.panel.cando, 0);
  // The 37th draw sets cando, but the release of the step before is not kept for it: the room and
  // the difficulty stay as they were.
  step(1);
  ASSERT_EQ(chooser(), &c);
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().roomdiff, 1);
  EXPECT_EQ(G().lockplayer, 2);
  EXPECT_EQ(c.panel.cando, 1);
  // After the 37th draw the same release counts.
  release_at(now() + 1, kVeryX * display_w(), kVeryY * display_h());
  // One step for the release to be seen and one for the room change to take effect.
  step(2);
  EXPECT_EQ(world().room_name(), "rm_1");
  EXPECT_EQ(G().roomdiff, 2);
}

// The fade value reaches 1 in the 36th call and ready() turns true one call later.
// kDrawsUntilReady stands on this count, so a change in the fade's pace has to change both.
TEST_F(ChooserTest, ThePanelRulePassesOneInThe36thDrawAndAcceptsInThe37th) {
  game::chooser_panel p;
  for (int i = 0; i < 35; ++i) p.fade_in();
  EXPECT_LT(p.txtfdr, 1);
  p.fade_in();
  EXPECT_GE(p.txtfdr, 1);
  EXPECT_FALSE(p.ready());
  p.fade_in();
  EXPECT_TRUE(p.ready());
}

// fx and fy are fractions of the screen, scaled by the display size when the release is scheduled.
struct DifficultyCase {
  const char* name;
  double fx, fy;
  int whichroom_at_choice;  // the router's target when the release comes
  double roomdiff;
  const char* room;
};

class DifficultyChoice : public ChooserTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyChoice, SetsTheDifficultyAndGoesToTheRoutersTarget) {
  const DifficultyCase& c = GetParam();
  open_chooser("rm_hub", game::room_no::rm_1);
  until_ready();
  // Starts from the other difficulty, 2 when 1 is expected and 1 when 2 is, so a choice that
  // writes nothing cannot pass.
  G().roomdiff = 3 - c.roomdiff;
  // Changed after the chooser opened for rm_1; in the okay_retargeted case the player must land in
  // rm_2_1.
  router().whichroom = c.whichroom_at_choice;
  // Pressed outside every zone: only the release decides.
  release_at(now() + 1, c.fx * display_w(), c.fy * display_h(), kNowhereX * display_w(),
             kNowhereY * display_h());
  step(2);
  EXPECT_EQ(world().room_name(), c.room);
  EXPECT_EQ(G().roomdiff, c.roomdiff);
  EXPECT_EQ(chooser(), nullptr);
  // The lock of 2 that the chooser held must not follow the player into the level.
  EXPECT_EQ(G().lockplayer, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DifficultyChoice,
    ::testing::Values(DifficultyCase{"okay", kOkayX, kOkayY, game::room_no::rm_1, 1, "rm_1"},
                      DifficultyCase{"very", kVeryX, kVeryY, game::room_no::rm_1, 2, "rm_1"},
                      // The target is read when the choice is made, not when the chooser opened.
                      DifficultyCase{"okay_retargeted", kOkayX, kOkayY, game::room_no::rm_2_1, 1, "rm_2_1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HubCase {
  const char* from;
  const char* to;
};

// The target is rm_2_1 in every case, so going back must depend on the current room and not on the
// router's target. From rm_1, which is no hub, the way leads to rm_hub.
class HubChoice : public ChooserTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubChoice, GoesBackToTheHubItCameFrom) {
  open_chooser(GetParam().from, game::room_no::rm_2_1);
  until_ready();
  // The room's name can be the same before and after, so a new control id is the sign that the
  // room was really started again.
  const int before = control_id();
  release_at_fraction(now() + 1, kHubX, kHubY);
  step(2);
  EXPECT_EQ(world().room_name(), GetParam().to);
  EXPECT_NE(control_id(), before) << "the hub starts again";
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(G().lockplayer, 0);
}

INSTANTIATE_TEST_SUITE_P(Hubs, HubChoice,
                         ::testing::Values(HubCase{"rm_hub", "rm_hub"}, HubCase{"rm_hub2", "rm_hub2"},
                                           HubCase{"rm_1", "rm_hub"}),
                         [](const auto& info) { return std::string(info.param.from); });

TEST_F(ChooserTest, AReleaseOutsideEveryZoneDoesNothing) {
  obj_diffchooser& c = open_chooser();
  until_ready();
  // Just outside okay (its bounds are strict) and in the gap between okay and very.
  release_at(now() + 1, 0.1 * display_w(), kOkayY * display_h());
  // 0.55 lies between the end of okay at 0.5 and the start of very at 0.6.
  release_at(now() + 3, kOkayX * display_w(), 0.55 * display_h());
  // Covers both releases, the one at step 1 and the one at step 3.
  step(4);
  EXPECT_EQ(chooser(), &c);
  EXPECT_EQ(world().room_name(), "rm_hub");
}

TEST_F(ChooserTest, TheListSwapsAt200StepsThenEvery240AndOneStepAfterATitlePress) {
  obj_diffchooser& c = open_chooser();
  // The first swap has its own, shorter wait of 200 steps; only the later ones take 240.
  step(199);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kTopTimes);
  step(1);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kNearTimes);
  step(239);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kNearTimes);
  step(1);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kTopTimes);
  // A press on the board's title swaps at the next step and starts the 240 again.
  step(100);
  // Silences everything first, so that the chime heard below can only come from the press.
  world().audio().stop_all();
  release_at_fraction(now() + 1, kTitleX, kTitleY);
  // The release has been handled and has chimed, but the list swaps one step later.
  step(2);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kTopTimes);
  EXPECT_TRUE(playing("snd_chime"));
  step(1);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kNearTimes);
  // The press came about 100 steps into the wait. The next swap still takes the full 240 from this
  // one, not what was left of the old wait.
  step(239);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kNearTimes);
  step(1);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kTopTimes);
}

TEST_F(ChooserTest, AZonesGlowFollowsThePointerAnEighthAStep) {
  obj_diffchooser& c = open_chooser();
  input().move(now(), 0, kVeryX * display_w(), kVeryY * display_h());
  // Seven steps of 0.125 give 0.875. The eighth reaches 1 and the following ones leave it there.
  step(7);
  EXPECT_DOUBLE_EQ(c.lightup_very, 0.875);
  step(5);
  EXPECT_DOUBLE_EQ(c.lightup_very, 1);
  EXPECT_EQ(c.lightup_okay, 0);
  EXPECT_EQ(c.lightup_hub, 0);
  EXPECT_EQ(c.lightup_lb, 0);
  input().move(now(), 0, kHubX * display_w(), kHubY * display_h());
  // The old zone fades while the new one lights up: 1 - 3/8 = 0.625 and 3/8 = 0.375.
  step(3);
  EXPECT_DOUBLE_EQ(c.lightup_very, 0.625);
  EXPECT_DOUBLE_EQ(c.lightup_hub, 0.375);
}

struct ZoneCase {
  double fx, fy;
  ChooserZone zone;
};

// Each zone is tried once inside and once on each edge, where a value equal to the bound must
// count as outside. The hub has no lower edge on the screen: y = 1.0 still belongs to it.
TEST(ChooserZones, BoundsAreStrict) {
  const std::vector<ZoneCase> cases = {
      {0.25, 0.375, ChooserZone::kOkay},  {0.1, 0.375, ChooserZone::kNone},
      {0.4, 0.375, ChooserZone::kNone},   {0.25, 0.25, ChooserZone::kNone},
      {0.25, 0.5, ChooserZone::kNone},    {0.25, 0.7, ChooserZone::kVery},
      {0.25, 0.6, ChooserZone::kNone},    {0.25, 0.85, ChooserZone::kNone},
      {0.5, 0.83, ChooserZone::kHub},     {0.5, 0.82, ChooserZone::kNone},
      {0.45, 0.9, ChooserZone::kNone},    {0.55, 0.9, ChooserZone::kNone},
      {0.5, 1.0, ChooserZone::kHub},      {0.75, 0.2, ChooserZone::kBoardTitle},
      {0.6, 0.2, ChooserZone::kNone},     {0.9, 0.2, ChooserZone::kNone},
      {0.75, 0.1, ChooserZone::kNone},    {0.75, 0.25, ChooserZone::kNone},
  };
  for (const ZoneCase& c : cases)
    EXPECT_EQ(game::chooser_zone(c.fx, c.fy), c.zone) << c.fx << ", " << c.fy;
}

struct TitleCase {
  int whichroom;
  const char* title;
  // A pointer to the member of the globals that holds this level's best time, or null for a room
  // without a record.
  double game::Globals::*record;
  // The two services spell the boards of the second hub differently: rm_2_1 has lb_rm2_1 on Steam
  // and lb_rm21 on Game Center.
  const char* steam_lbid;
  const char* ios_lbid;
};

// Room numbers do not follow the order of play, as SIN is 15 and STRAY 18. The last two rows are
// rooms without a level board and must give a dash, no time and no board.
const std::vector<TitleCase> kTitles = {
    {7, "GREED", &game::Globals::timerm1, "lb_rm1", "lb_rm1"},
    {8, "ANGER", &game::Globals::timerm2, "lb_rm2", "lb_rm2"},
    {9, "WOLF", &game::Globals::timerm3, "lb_rm3", "lb_rm3"},
    {10, "ANXT", &game::Globals::timerm4, "lb_rm4", "lb_rm4"},
    {11, "LIES", &game::Globals::timerm5, "lb_rm5", "lb_rm5"},
    {12, "BROOD", &game::Globals::timerm6, "lb_rm6", "lb_rm6"},
    {13, "FLEE", &game::Globals::timerm7, "lb_rm7", "lb_rm7"},
    {14, "PRIDE", &game::Globals::timerm8, "lb_rm8", "lb_rm8"},
    {18, "STRAY", &game::Globals::timerm21, "lb_rm2_1", "lb_rm21"},
    {19, "DRAG", &game::Globals::timerm22, "lb_rm2_2", "lb_rm22"},
    {20, "FLOOD", &game::Globals::timerm23, "lb_rm2_3", "lb_rm23"},
    {21, "PENT", &game::Globals::timerm24, "lb_rm2_4", "lb_rm24"},
    {22, "COIL", &game::Globals::timerm25, "lb_rm2_5", "lb_rm25"},
    {15, "SIN", &game::Globals::timermFIN, "lb_rmFIN", "lb_rmFIN"},
    {3, "-", nullptr, "", ""},
    {23, "-", nullptr, "", ""},
};

class ChooserTitles : public ChooserTest, public ::testing::WithParamInterface<engine::PlatformKind> {};

TEST_P(ChooserTitles, NameTheLevelItsRecordAndItsBoard) {
  const bool ios = GetParam() == engine::PlatformKind::IOS;
  play("rm_hub", options(GetParam(), false));
  step(1);
  double ms = 1000;
  for (const TitleCase& t : kTitles) {
    SCOPED_TRACE(t.whichroom);
    // Every level gets its own time, 2234.5 for the first and 3469 for the second, so a record
    // read from the wrong level would show.
    if (t.record) G().*t.record = (ms += 1234.5);
    router().whichroom = t.whichroom;
    obj_diffchooser& c = *world().create<obj_diffchooser>(0, 0);
    EXPECT_EQ(c.rm_title, t.title);
    EXPECT_EQ(c.my_time, t.record ? ms : 0);
    // Only the running platform's board id is filled in; the other one stays empty.
    EXPECT_EQ(c.steam_lbid, ios ? "" : t.steam_lbid);
    EXPECT_EQ(c.ios_lbid, ios ? t.ios_lbid : "");
    // The old chooser is removed and a step run before the next one is made, so that the choosers
    // do not overlap.
    c.destroy();
    step(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, ChooserTitles,
                         ::testing::Values(engine::PlatformKind::WindowsDesktop, engine::PlatformKind::IOS));

TEST_F(ChooserTest, ListsStartEmptyUntilTheirAnswersCome) {
  obj_diffchooser& c = open_chooser();
  for (int i = 0; i < game::kLevelBoardRows; ++i) {
    // Checks the Steam and the Game Center columns alike: all start at "0", whichever service the
    // platform uses.
    EXPECT_EQ(c.steam_name[i], "0");
    EXPECT_EQ(c.steam_name_near_new[i], "0");
    EXPECT_EQ(c.playername[i], "0");
    EXPECT_EQ(game::chooser_row_text(c.steam_name_new[i], c.steam_rank[i], c.steam_score[i], 1000),
              (std::pair<std::string, std::string>{"-", "-"}));
  }
  // Both lists were asked for at once.
  EXPECT_GT(G().score_get, 0);
  EXPECT_GT(G().score_get_near, 0);
}

TEST_F(ChooserTest, OnAndroidTheStoreButtonOpensTheBoardAndTheTitleDoesNothing) {
  obj_diffchooser& c = open_chooser("rm_hub", game::room_no::rm_1, options(engine::PlatformKind::Android));
  // A negative alarm is not running, so on Android no swap is ever scheduled.
  EXPECT_LT(c.alarm[obj_diffchooser::kSwapList], 0);
  until_ready();
  world().audio().stop_all();  // the arrival chime
  release_at_fraction(now() + 1, 0.75, 0.5);
  release_at_fraction(now() + 3, kTitleX, kTitleY);
  step(4);
  EXPECT_EQ(store().calls_of("achievement_show_leaderboards").size(), 1u);
  // A title press on desktop would have set this alarm for the next step; here it must stay off.
  EXPECT_LT(c.alarm[obj_diffchooser::kSwapList], 0);
  EXPECT_FALSE(playing("snd_chime"));
  // Longer than the 200 steps after which a desktop chooser swaps for the first time.
  step(300);
  EXPECT_EQ(c.show_which_lb, obj_diffchooser::kTopTimes);
}

TEST_F(ChooserTest, OnDesktopTheStoreButtonsPlaceIsNoZone) {
  obj_diffchooser& c = open_chooser();
  until_ready();
  // The same point that opens the store's board on Android.
  release_at_fraction(now() + 1, 0.75, 0.5);
  step(2);
  EXPECT_TRUE(store().calls_of("achievement_show_leaderboards").empty());
  EXPECT_EQ(chooser(), &c);
}

// steam_up sets both initialised and stats_ready, so a case has Steam either fully there or not at
// all.
struct NickCase {
  const char* name;
  bool steam_up;
  const char* persona;
  const char* nick;
};

class ChooserNick : public ChooserTest, public ::testing::WithParamInterface<NickCase> {};

// The chooser marks Steam as up on every platform; without Steam the name stays "you".
TEST_P(ChooserNick, ThePlayersNameIsNeverEmpty) {
  const NickCase& c = GetParam();
  play("rm_hub");
  step(1);
  store().initialised = c.steam_up;
  store().stats_ready = c.steam_up;
  store().persona = c.persona;
  // Cleared so that the values checked after create come from the chooser and not from the start
  // of the game.
  G().steam_api = 0;
  G().steam_nick = "";
  router().whichroom = game::room_no::rm_1;
  world().create<obj_diffchooser>(0, 0);
  EXPECT_EQ(G().steam_api, 1);
  // In the stale case the store still has the persona "someone", but with Steam down it must be
  // ignored in favour of "you".
  EXPECT_EQ(G().steam_nick, c.nick);
  // The level's control reads the name again because steam_api is now 1.
  until_ready();
  // Choosing okay leads into rm_1, whose control reads the name a second time; that read must not
  // change or empty it.
  release_at_fraction(now() + 1, kOkayX, kOkayY);
  step(2);
  ASSERT_EQ(world().room_name(), "rm_1");
  EXPECT_EQ(G().steam_nick, c.nick);
}

INSTANTIATE_TEST_SUITE_P(Steam, ChooserNick,
                         ::testing::Values(NickCase{"no_steam", false, "", "you"},
                                           NickCase{"no_steam_stale_persona", false, "someone", "you"},
                                           NickCase{"steam_up", true, "tester", "tester"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
  const char* name;
  game::BoardValue rank, score;
  // How many score units make a second: 1000 for milliseconds, 100 for hundredths.
  double per_second;
  const char* left;
  const char* right;
};

TEST(ChooserRows, RankNameAndPaddedTimeOrDashes) {
  // Times are padded on the left to ten characters to line up: 1234567 at 1000 gives 1234.567
  // after two spaces. A rank or score that comes as text, such as "999" at 100, is formatted like
  // a number, here 9.990.
  const std::vector<RowCase> cases = {
      {"kest", 1.0, 12345.0, 1000, "1. kest", "    12.345"},
      {"slow", 16.0, 1234567.0, 1000, "16. slow", "  1234.567"},
      {"gc", std::string("3"), 4321.0, 100, "3. gc", "    43.210"},
      {"gc_text", std::string("2"), std::string("999"), 100, "2. gc_text", "     9.990"},
      {"0", 5.0, 5000.0, 1000, "-", "-"},  // a player named "0" reads as an empty row
  };
  for (const RowCase& c : cases) {
    const auto row = game::chooser_row_text(c.name, c.rank, c.score, c.per_second);
    EXPECT_EQ(row.first, c.left) << c.name;
    EXPECT_EQ(row.second, c.right) << c.name;
  }
}

}  // namespace
