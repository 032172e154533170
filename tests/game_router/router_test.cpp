// The room router: its number table, the fades and what their ends do, in real rooms headless.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "game/core/control.h"
#include "game/core/rooms_table.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;
using game::obj_rmtrans;
using game::RouteEnd;

// Steps a fade needs from one end to the other: out at a room start, in for a restart, in for a
// route. The tests stop one step short to see that nothing has happened yet, then take the last
// step, so a change of fade speed must be matched here.
constexpr int kFadeOutSteps = 40, kRestartSteps = 40, kRouteSteps = 67;

// ---- the number table ---------------------------------------------------------------------------

struct RouteCase {
  int number;
  RouteEnd route;
};

TEST(WhichroomTable, EveryNumberEndsItsFadeAsTheTableSays) {
  std::vector<RouteCase> cases = {
      {2, RouteEnd::GoResetDifficulty}, {3, RouteEnd::GoResetDifficulty},
      {4, RouteEnd::GoResetDifficulty}, {5, RouteEnd::Go}, {6, RouteEnd::Go},
      {15, RouteEnd::DifficultyChooser}, {16, RouteEnd::UpgradeShop},
  };
  // The levels of the first hub, 7 to 14, and below them those of the second, 18 to 22. The gap at
  // 17 is rm_tut, which is tested with the unrouted numbers.
  for (int n = 7; n <= 14; ++n) cases.push_back({n, RouteEnd::DifficultyChooser});
  for (int n = 18; n <= 22; ++n) cases.push_back({n, RouteEnd::DifficultyChooser});
  // Numbers that the routed table does not hold open the chooser like any level.
  for (int n : {0, 1, 17, 23, 24, 99, -1}) cases.push_back({n, RouteEnd::DifficultyChooser});
  for (const RouteCase& c : cases) EXPECT_EQ(game::route_for(c.number), c.route) << c.number;
}

TEST(WhichroomTable, RoomsOutsideTheRoutedTableTakeNumbersClearOfIt) {
  std::vector<int> seen;
  for (const game::WhichroomRow& row : game::whichroom_table()) {
    // Each number is compared with all those before it. A duplicate would leave room_of_number
    // with two rooms for one number.
    for (int n : seen) EXPECT_NE(n, row.number) << row.room;
    seen.push_back(row.number);
  }
  for (const char* room : {"rm_first", "rm_logo", "rm_start"}) {
    // These rooms have a row in the table, yet the lookups in both directions must hide it:
    // room_number gives -1 and room_of_number an empty name.
    const game::WhichroomRow* row = game::whichroom_row(room);
    ASSERT_NE(row, nullptr) << room;
    EXPECT_EQ(row->route, RouteEnd::None) << room;
    EXPECT_FALSE(row->records_lastrm) << room;
    EXPECT_NE(row->number, game::room_no::hub2_fin) << room;
    // Never a route's target nor a value of lastrm.
    EXPECT_EQ(game::room_number(room), -1) << room;
    EXPECT_TRUE(game::room_of_number(row->number).empty()) << room;
  }
  // A room that does have a number, to show that -1 is not simply the answer for every name.
  EXPECT_EQ(game::room_number("rm_tut"), 17);
}

// ---- fades in real rooms --------------------------------------------------------------------------

class RouterTest : public testing_support::GameFixture {
 protected:
  // Looked up anew at each call, so no reference is kept across a room change. The room must hold
  // a router, since the pointer is not checked.
  obj_rmtrans& router() { return *world().first<obj_rmtrans>(); }
  int control_id() { return world().first<game::control>()->id(); }
  // Enters `room` and lets the room-start fade-out run out.
  void enter_idle(const std::string& room, int difficulty = 1) {
    enter(room, difficulty);
    step(kFadeOutSteps);
    ASSERT_EQ(router().tstart, 0);
    ASSERT_EQ(router().tend, obj_rmtrans::kIdle);
  }
  // Replaces the panel hooks with counters; the panels themselves are other subsystems' work.
  void watch_panels() {
    // The hooks count their calls and check that a panel is asked for at the corner of the view.
    // They read panel_opens when called, not when installed, so a test may change it afterwards.
    // They capture the fixture itself, so the counts land in its members.
    router().open_chooser = [this](engine::World& w, double x, double y) {
      ++chooser_calls;
      EXPECT_EQ(x, w.view().x);
      EXPECT_EQ(y, w.view().y);
      return panel_opens;
    };
    router().open_shop = [this](engine::World& w, double x, double y) {
      ++shop_calls;
      EXPECT_EQ(x, w.view().x);
      EXPECT_EQ(y, w.view().y);
      return panel_opens;
    };
  }
  int chooser_calls = 0, shop_calls = 0;
  bool panel_opens = true;
};

TEST_F(RouterTest, TheRoomStartFadeOutTakesFortySteps) {
  enter("rm_playground");
  EXPECT_EQ(router().tstart, 1);
  EXPECT_EQ(router().image_alpha, 1);
  // One step short of the end the fade must still be running, which pins its length to exactly
  // forty steps.
  step(kFadeOutSteps - 1);
  EXPECT_EQ(router().tstart, 1);
  EXPECT_GT(router().image_alpha, 0);
  step();
  EXPECT_EQ(router().tstart, 0);
  // The veil changes by a fraction at each step, so rounding may leave it a hair away from 0; an
  // exact comparison would be too strict.
  EXPECT_TRUE(engine::approx_le(router().image_alpha, 0));
  // Further steps must not bring the veil back.
  step(20);
  EXPECT_TRUE(engine::approx_le(router().image_alpha, 0));
}

struct FadeInCase {
  const char* name;
  double tend;
  // Has no effect on a restart: the retry row passes 0 and comes back to its own room.
  double whichroom;
  int steps;
  const char* room_after;  // the room reached when the veil is white
};

void PrintTo(const FadeInCase& c, std::ostream* os) { *os << c.name; }

class FadeIn : public RouterTest, public ::testing::WithParamInterface<FadeInCase> {};

TEST_P(FadeIn, ChangesTheRoomWhenTheVeilIsWhite) {
  const FadeInCase& c = GetParam();
  enter_idle("rm_playground");
  // The retry ends in the room it began in, so the id of the control has to show that the room was
  // really changed.
  const int before = control_id();
  router().whichroom = c.whichroom;
  router().tend = c.tend;
  step(c.steps - 1);
  EXPECT_EQ(world().room_name(), "rm_playground");
  EXPECT_EQ(control_id(), before);
  EXPECT_EQ(router().tend, c.tend);
  EXPECT_LT(router().image_alpha, 1);
  // One step before the end the veil must be almost white, so a fade that jumps to white in its
  // last step fails.
  EXPECT_GT(router().image_alpha, 0.95);
  step();
  EXPECT_EQ(world().room_name(), c.room_after);
  EXPECT_NE(control_id(), before);
  // The new room starts white and fades out.
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  EXPECT_EQ(router().tstart, 1);
  EXPECT_EQ(router().image_alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FadeIn,
    ::testing::Values(FadeInCase{"retry", obj_rmtrans::kRestart, 0, kRestartSteps, "rm_playground"},
                      FadeInCase{"routed_to_hub", obj_rmtrans::kGo, game::room_no::rm_hub,
                                 kRouteSteps, "rm_hub"}),
    [](const ::testing::TestParamInfo<FadeInCase>& info) { return info.param.name; });

// A restart asked for during the fade-out does not wait for it. The veil turns round where it
// stands, so six steps in all are enough here instead of the full forty from a clear screen.
TEST_F(RouterTest, ARestartRightAfterARoomStartEndsTheFadeOutAndRestarts) {
  enter("rm_playground");
  step(5);
  const double veil = router().image_alpha;
  ASSERT_LT(veil, 1);
  const int before = control_id();
  router().tend = obj_rmtrans::kRestart;
  step();
  // The fade-out is given up in the very step that sees the request, and the veil is already
  // rising again.
  EXPECT_EQ(router().tstart, 0);
  EXPECT_GT(router().image_alpha, veil);
  // From where the fade-out stopped, the fade in needs only the way back to white.
  step(5);
  EXPECT_NE(control_id(), before);
  EXPECT_EQ(router().tstart, 1);
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
}

struct ModeCase {
  const char* name;
  double tend;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class RoomStartCancels : public RouterTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RoomStartCancels, AFadeInProgress) {
  enter_idle("rm_playground");
  watch_panels();
  // A level's number, which would lead to the difficulty chooser if the route ran to its end.
  router().whichroom = game::room_no::rm_1;
  router().tend = GetParam().tend;
  // Twenty steps are fewer than the shortest fade takes, so each mode is caught midway.
  step(20);
  ASSERT_GT(router().image_alpha, 0.2);
  world().restart_room();
  step();
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  EXPECT_EQ(router().tstart, 1);
  EXPECT_EQ(router().image_alpha, 1);
  // Longer than any of the fades: one that had outlived the room start would have reached its end
  // by now, and the veil would not be clear.
  step(kRouteSteps + 10);
  EXPECT_EQ(chooser_calls + shop_calls, 0);
  EXPECT_TRUE(engine::approx_le(router().image_alpha, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, RoomStartCancels,
                         ::testing::Values(ModeCase{"retry", obj_rmtrans::kRestart},
                                           ModeCase{"route", obj_rmtrans::kGo},
                                           ModeCase{"arena_shop", obj_rmtrans::kArenaShop}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// The hubs and the intro reset the difficulty to okay; the secret rooms keep it. A room that has
// no data yet is logged by name and the player stays, under a clear veil.
struct ByNumberCase {
  int number;
  bool resets_difficulty;
};

class RoutedByNumber : public RouterTest, public ::testing::WithParamInterface<ByNumberCase> {};

TEST_P(RoutedByNumber, GoesThereOrStaysUnderAClearVeil) {
  const ByNumberCase& c = GetParam();
  const std::string target(game::room_of_number(c.number));
  // Difficulty 2 differs from the 1 that a reset gives, so the two outcomes can be told apart.
  enter_idle("rm_playground", 2);
  watch_panels();
  // Emptied just before the route, so that the count below holds nothing from entering the room.
  engine::clear_log_lines();
  router().whichroom = c.number;
  router().tend = obj_rmtrans::kGo;
  step(kRouteSteps);
  // Which branch runs depends on the room data present, so each number is checked against
  // whichever outcome applies.
  if (world().rooms().exists(target)) {
    EXPECT_EQ(world().room_name(), target);
    EXPECT_EQ(G().roomdiff, c.resets_difficulty ? 1 : 2);
  } else {
    EXPECT_EQ(world().room_name(), "rm_playground");
    EXPECT_EQ(G().roomdiff, 2);
    EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
    EXPECT_EQ(router().tstart, 0);
    // Exactly 0 in the same step: the veil is dropped at once, without a fade-out, and the player
    // can see the room he is still in.
    EXPECT_EQ(router().image_alpha, 0);
    int naming = 0;
    for (const std::string& line : engine::log_lines())
      if (line.find("\"" + target + "\"") != std::string::npos) ++naming;
    EXPECT_EQ(naming, 1);
    // The route is given up for good; a router that tried again would show it within these steps.
    step(100);
    EXPECT_EQ(world().room_name(), "rm_playground");
    EXPECT_EQ(router().image_alpha, 0);
  }
  EXPECT_EQ(chooser_calls + shop_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, RoutedByNumber,
                         ::testing::Values(ByNumberCase{2, true}, ByNumberCase{3, true},
                                           ByNumberCase{4, true}, ByNumberCase{5, false},
                                           ByNumberCase{6, false}),
                         [](const ::testing::TestParamInfo<ByNumberCase>& info) {
                           return "number_" + std::to_string(info.param.number);
                         });

TEST_F(RouterTest, LevelNumbersOpenTheChooserAndTheArenaTheShopOverTheWhiteScreen) {
  std::vector<int> numbers = {game::room_no::rm_FIN, game::room_no::rm_arena};
  for (int n = game::room_no::rm_1; n <= game::room_no::rm_8; ++n) numbers.push_back(n);
  for (int n = game::room_no::rm_2_1; n <= game::room_no::rm_2_5; ++n) numbers.push_back(n);
  enter_idle("rm_hub");
  for (int n : numbers) {
    SCOPED_TRACE(n);
    // Each pass ends with the veil white, so the room is restarted to give the next number a clear
    // start.
    world().restart_room();
    // One step for the restart to take place and forty for the fade-out that follows it.
    step(kFadeOutSteps + 1);
    // Installed again on every pass, after the restart, so that the counters are in place
    // whichever router the room now has.
    watch_panels();
    chooser_calls = shop_calls = 0;
    router().whichroom = n;
    router().tend = obj_rmtrans::kGo;
    step(kRouteSteps - 1);
    EXPECT_EQ(chooser_calls + shop_calls, 0);
    step();
    const bool shop = n == game::room_no::rm_arena;
    EXPECT_EQ(chooser_calls, shop ? 0 : 1);
    EXPECT_EQ(shop_calls, shop ? 1 : 0);
    EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
    // The panel stands over a white screen; the room stays until the panel changes it.
    step(30);
    EXPECT_EQ(world().room_name(), "rm_hub");
    EXPECT_TRUE(engine::approx_ge(router().image_alpha, 1));
    // Still one call after thirty more steps: the route went idle once it had asked for its panel.
    EXPECT_EQ(chooser_calls + shop_calls, 1);
  }
}

TEST_F(RouterTest, APanelThatIsNotInTheGameLeavesTheRoomPlayable) {
  enter_idle("rm_hub");
  watch_panels();
  // The hook now reports that no panel opened. The router must then clear the veil itself, or the
  // player would be left before a white screen.
  panel_opens = false;
  router().whichroom = game::room_no::rm_3;
  router().tend = obj_rmtrans::kGo;
  step(kRouteSteps);
  EXPECT_EQ(chooser_calls, 1);
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  EXPECT_EQ(router().image_alpha, 0);
  EXPECT_EQ(world().room_name(), "rm_hub");
}

TEST_F(RouterTest, TheArenaShopModeKeepsTheShopOpenUntilTheRoomChanges) {
  enter_idle("rm_playground");
  watch_panels();
  router().tend = obj_rmtrans::kArenaShop;
  step(kRouteSteps - 1);
  EXPECT_EQ(shop_calls, 0);
  step();
  EXPECT_EQ(shop_calls, 1);
  step(10);
  // One call at the end of the fade and one for each of the ten steps after it. Unlike a route,
  // this mode does not go idle, so the hook has to bear being called again while its panel is
  // open.
  EXPECT_EQ(shop_calls, 11);
  EXPECT_EQ(router().tend, obj_rmtrans::kArenaShop);
  EXPECT_TRUE(engine::approx_ge(router().image_alpha, 1));
  EXPECT_EQ(chooser_calls, 0);
}

// The hooks are left alone here, so the route goes through the router's own way of opening the
// chooser.
TEST_F(RouterTest, TheRealChooserOpensAboveTheVeil) {
  const engine::TypeId chooser = game::type_named("obj_diffchooser");
  ASSERT_NE(chooser, engine::kNoType) << "obj_diffchooser";
  enter_idle("rm_hub");
  router().whichroom = game::room_no::rm_2;
  router().tend = obj_rmtrans::kGo;
  step(kRouteSteps);
  ASSERT_EQ(world().count(chooser), 1);
  EXPECT_TRUE(game::difficulty_chooser_open(world()));
  // A smaller depth is drawn later and so lies on top; with a greater one the white veil would
  // cover the panel.
  EXPECT_LT(world().first(chooser)->depth, router().depth);
}

// ---- the save's mark and the title room ---------------------------------------------------------

TEST_F(RouterTest, EveryRoomStartButTheTitleRoomsMarksTheSave) {
  struct Visit {
    const char* room;
    bool marks;
  };
  // The title room is visited after a marked room each time, so a mark carried over from the room
  // before would be noticed.
  const std::vector<Visit> walk = {
      {"rm_hub", true}, {"rm_start", false}, {"rm_test_runway", true}, {"rm_start", false}};
  testing_support::BootOptions o;
  o.save_ini = "[save]\ninimaxarena = 5\n";
  enter("rm_playground", 1, o);
  const std::string path = game::save_path(runner().platform());
  EXPECT_EQ(game::save_read_exist(path), 1);
  for (const Visit& v : walk) {
    SCOPED_TRACE(v.room);
    // Takes the mark out of the file before each change. Leaving a room saves as well, and that
    // save comes after this line, so the 0 expected for rm_start also shows that leaving does not
    // set the mark.
    write_file("save.ini", "[save]\ninimaxarena = 5\n");
    ASSERT_TRUE(world().goto_room(v.room));
    step();
    ASSERT_EQ(world().room_name(), v.room);
    EXPECT_EQ(game::save_read_exist(path), v.marks ? 1 : 0);
  }
}

struct TitleCase {
  const char* name;
  double tend;
  bool by_escape;  // else the in-game menu's "menu" button, a direct change
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class IntoTheTitleRoom : public RouterTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(IntoTheTitleRoom, LeavesTheRouterIdleUnderAClearVeil) {
  const TitleCase& c = GetParam();
  // Begins in the first hub, from where a single Escape leads straight to the title room.
  enter_idle("rm_hub");
  watch_panels();
  router().whichroom = game::room_no::rm_5;
  router().tend = c.tend;
  // Less than any fade needs, so the room is left while the veil is still on its way to white.
  step(30);
  if (c.by_escape) {
    input().tap_key(now(), engine::key::escape);
  } else {
    ASSERT_TRUE(world().goto_room("rm_start"));
  }
  step();
  ASSERT_EQ(world().room_name(), "rm_start");
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  // The title room differs from the others here: it starts no fade-out, and the veil is clear from
  // its first step.
  EXPECT_EQ(router().tstart, 0);
  EXPECT_EQ(router().image_alpha, 0);
  step(kRouteSteps + 30);
  EXPECT_EQ(world().room_name(), "rm_start");
  EXPECT_EQ(router().image_alpha, 0);
  EXPECT_EQ(chooser_calls + shop_calls, 0);
  // Escape in the title room ends the game, so the one key press that led here must not be taken a
  // second time.
  EXPECT_FALSE(world().game_ended());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, IntoTheTitleRoom,
    ::testing::Values(TitleCase{"escape_during_a_gate_fade", obj_rmtrans::kGo, true},
                      TitleCase{"escape_during_a_retry_fade", obj_rmtrans::kRestart, true},
                      TitleCase{"escape_during_the_shop_fade", obj_rmtrans::kArenaShop, true},
                      TitleCase{"menu_button_during_a_gate_fade", obj_rmtrans::kGo, false},
                      TitleCase{"menu_button_during_the_shop_fade", obj_rmtrans::kArenaShop, false}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// ---- the veil on screen ---------------------------------------------------------------------------

class RouterDrawTest : public RouterTest {
 protected:
  // The darkest channel value on the screen.
  int darkest() {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(runner().renderer().read_pixels(px, w, h));
    int low = 255;
    // Four bytes make a pixel, and the fourth, the alpha, is left out. An empty picture would give
    // 255, as white does, which is why the read itself is checked above.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      for (size_t k = 0; k < 3; ++k) low = std::min<int>(low, px[i + k]);
    return low;
  }
};

TEST_F(RouterDrawTest, TheVeilWhitensTheScreenAtARoomStartAndClears) {
  testing_support::BootOptions o;
  o.draw = true;
  enter("rm_playground", 1, o);
  step();
  // Not 255, because the fade-out has already begun: with one of forty even steps gone, a black
  // pixel under the veil shows at about 249.
  EXPECT_GE(darkest(), 240);
  step(kFadeOutSteps);
  // With the veil gone the room's own dark pixels must come through, so this also fails if the
  // screen simply stays white.
  EXPECT_LT(darkest(), 100);
}

}  // namespace
