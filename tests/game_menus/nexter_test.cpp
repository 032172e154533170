// The death screen: its fade before it takes a choice, the zones per room with their dead
// bands, what each choice hands the router, and the quiet next room start.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/player.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "tests/game_menus/menus_fixture.h"

namespace {

using game::DeathChoice;
using game::G;
using game::obj_nexter;
using game::obj_rmtrans;
using menus_test::MenusFixture;

// Frames (overlay draws) until the screen takes a choice.
constexpr long kFramesUntilReady = 100;

// Shared by the plain tests and, through the derived classes below, by the parameterised ones. The
// reference die_in returns is valid only while the screen lives, so tests that outlast it ask
// screen() again.
class DeathTest : public MenusFixture {
 protected:
  // Plays `room` and lets the hero's health run out; control makes the screen in that step.
  obj_nexter& die_in(const std::string& room, const testing_support::BootOptions& o = options()) {
    play(room, o);
    // One step runs with the hero alive, so the health is zeroed in a room already under way and
    // the next step is the one that makes the screen.
    step(1);
    G().hp = 0;
    step(1);
    obj_nexter* n = screen();
    EXPECT_NE(n, nullptr);
    return *n;
  }
  obj_nexter* screen() { return world().first<obj_nexter>(); }
};

TEST_F(DeathTest, AppearsAboveTheHeroAndLocksTheInput) {
  obj_nexter& n = die_in("rm_1");
  const game::PLAYER& hero = *world().first<game::PLAYER>();
  EXPECT_NEAR(n.y, hero.y - 100, 20);
  // The input lock is checked a step after the screen appears; the count then shows that the
  // health still being zero does not make a second screen.
  step(1);
  EXPECT_EQ(G().lockplayer, 2);
  EXPECT_EQ(world().count<obj_nexter>(), 1);
}

TEST_F(DeathTest, IsReadyOnThe100thFrameAndIgnoresEarlierReleases) {
  obj_nexter& n = die_in("rm_1");  // its first frame is drawn
  // Released on retry in the 100th frame, before that frame's draw.
  release_at_fraction(now() + kFramesUntilReady - 2, 0.8, 0.5);
  // die_in has drawn frame 1, so 98 more steps end on frame 99, and the single step after them
  // draws the 100th, in which the queued release also falls.
  step(kFramesUntilReady - 2);
  EXPECT_EQ(n.cando, 0);
  EXPECT_EQ(n.clr, engine::col_white);
  step(1);
  EXPECT_EQ(n.cando, 1);
  EXPECT_EQ(n.clr, engine::col_yellow);
  // The release came in the same step that made the screen ready, but ahead of the draw that sets
  // cando, so it is lost and not kept for later.
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle);
  EXPECT_EQ(G().playroomstartsnd, 1);
  // Silencing everything here means that a chime heard after the next step was started by that
  // step.
  world().audio().stop_all();
  step(1);
  EXPECT_EQ(n.ding, 1);
  EXPECT_TRUE(playing("snd_chime"));
}

struct ZoneCase {
  const char* room;
  double fx, fy;
  DeathChoice choice;
};

// Checks the zone function alone, with no game booted. In a level the band from 0.4 to 0.6 chooses
// nothing, both ends included: on a width of 1000, x = 390 is the hub, 400 and 600 are nothing and
// 610 is retry. The arena has three zones with a band between neighbours, and they answer only in
// the lower part: at half height, y = 250 of 500, even x = 100 gives nothing.
TEST(DeathZones, PerRoomWithTheirDeadBands) {
  const double sw = 1000, sh = 500;
  const std::vector<ZoneCase> cases = {
      {"rm_1", 0.1, 0.1, DeathChoice::kHub},         {"rm_1", 0.39, 0.9, DeathChoice::kHub},
      {"rm_1", 0.4, 0.5, DeathChoice::kNone},        {"rm_1", 0.5, 0.5, DeathChoice::kNone},
      {"rm_1", 0.6, 0.5, DeathChoice::kNone},        {"rm_1", 0.61, 0.1, DeathChoice::kRetry},
      {"rm_2_1", 0.2, 0.5, DeathChoice::kHub},       {"rm_arena", 0.1, 0.75, DeathChoice::kUpgrades},
      {"rm_arena", 0.35, 0.75, DeathChoice::kNone},  {"rm_arena", 0.38, 0.75, DeathChoice::kNone},
      {"rm_arena", 0.4, 0.75, DeathChoice::kNone},   {"rm_arena", 0.5, 0.75, DeathChoice::kHub},
      {"rm_arena", 0.6, 0.75, DeathChoice::kNone},   {"rm_arena", 0.62, 0.75, DeathChoice::kNone},
      {"rm_arena", 0.65, 0.75, DeathChoice::kNone},  {"rm_arena", 0.9, 0.75, DeathChoice::kRetry},
      {"rm_arena", 0.1, 0.5, DeathChoice::kNone},    {"rm_arena", 0.5, 0.3, DeathChoice::kNone},
      {"rm_arena", 0.9, 0.2, DeathChoice::kNone},
  };
  for (const ZoneCase& c : cases)
    EXPECT_EQ(game::death_choice(c.room, c.fx * sw, c.fy * sh, sw, sh), c.choice)
        << c.room << " at " << c.fx << ", " << c.fy;
}

struct ChoiceCase {
  const char* name;
  const char* room;
  double fx, fy;  // of the display
  // The mode the router should be left in; kIdle means the release chose nothing.
  double tend;
  double whichroom;  // the router's target afterwards
  // 0 when the coming room start is to be quiet, which goes with kGo and kRestart; the shop and a
  // missed zone leave it at 1.
  double playroomstartsnd;
  int display_w = 1920, display_h = 1080;
};

class DeathChoiceTest : public DeathTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DeathChoiceTest, HandsTheRouterItsMode) {
  const ChoiceCase& c = GetParam();
  testing_support::BootOptions o = options();
  o.display_w = c.display_w;
  o.display_h = c.display_h;
  die_in(c.room, o);
  step(kFramesUntilReady);
  // 9 is a marker no choice sets: the hub cases must overwrite it with 3, while the others must
  // leave it as it is.
  router().whichroom = 9;
  // The chime that marks the screen as ready has started by now and would otherwise be taken for
  // the one a choice plays.
  world().audio().stop_all();
  release_at_fraction(now() + 1, c.fx, c.fy);
  // The first step takes the press and the second the release, which is what chooses.
  step(2);
  EXPECT_EQ(router().tend, c.tend);
  EXPECT_EQ(router().whichroom, c.whichroom);
  EXPECT_EQ(G().playroomstartsnd, c.playroomstartsnd);
  EXPECT_EQ(playing("snd_chime"), c.tend == obj_rmtrans::kRestart || c.tend == obj_rmtrans::kGo);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, DeathChoiceTest,
    ::testing::Values(
        ChoiceCase{"hub", "rm_1", 0.2, 0.5, obj_rmtrans::kGo, 3, 0},
        ChoiceCase{"retry", "rm_1", 0.8, 0.5, obj_rmtrans::kRestart, 9, 0},
        ChoiceCase{"dead_band", "rm_1", 0.5, 0.5, obj_rmtrans::kIdle, 9, 1},
        // The second world's hub choice leads to the first hub as well.
        ChoiceCase{"hub_from_second_world", "rm_2_1", 0.2, 0.5, obj_rmtrans::kGo, 3, 0},
        ChoiceCase{"arena_upgrades", "rm_arena", 0.15, 0.75, obj_rmtrans::kArenaShop, 9, 1},
        ChoiceCase{"arena_hub", "rm_arena", 0.5, 0.75, obj_rmtrans::kGo, 3, 0},
        ChoiceCase{"arena_retry", "rm_arena", 0.85, 0.75, obj_rmtrans::kRestart, 9, 0},
        ChoiceCase{"arena_upper_half", "rm_arena", 0.85, 0.25, obj_rmtrans::kIdle, 9, 1},
        // The release is scaled from the display to the overlay: 0.7 of a small display is retry.
        ChoiceCase{"small_display", "rm_1", 0.7, 0.5, obj_rmtrans::kRestart, 9, 0, 960, 540}),
    [](const auto& info) { return std::string(info.param.name); });

// The pad's trigger reaches the screen as the global release that control makes in its step.
TEST_F(DeathTest, ThePadsTriggerChoosesToo) {
  // die_in is not used because the pad has to be connected and enabled before the hero dies.
  play("rm_1");
  input().add(now(), {engine::InputEvent::PadConnected, 0, 0});
  step(1);
  G().gamepadenable = 1;
  G().hp = 0;
  // The first of these 101 steps makes the screen and draws its frame 1, so the 100th makes it
  // ready and one more passes before the input.
  step(kFramesUntilReady + 1);
  ASSERT_NE(screen(), nullptr);
  // The pointer is put in the retry zone first, since the trigger's release is judged by where the
  // pointer is.
  input().move(now(), 0, 0.8 * display_w(), 0.5 * display_h());
  input().add(now() + 1, {engine::InputEvent::PadButtonDown, engine::pad::shoulderrb, 0});
  input().add(now() + 2, {engine::InputEvent::PadButtonUp, engine::pad::shoulderrb, 0});
  // These two steps cover the move and the trigger going down; its release is queued for the
  // third.
  step(2);
  EXPECT_EQ(router().tend, obj_rmtrans::kIdle) << "the press alone chooses nothing";
  step(1);
  EXPECT_EQ(router().tend, obj_rmtrans::kRestart);
}

struct NextStartCase {
  const char* name;
  double fx;  // retry or hub
  const char* next_room;
};

class DeathNextStart : public DeathTest, public ::testing::WithParamInterface<NextStartCase> {};

TEST_P(DeathNextStart, TheNextRoomStartsWithoutTheArrivalChime) {
  die_in("rm_1");
  step(kFramesUntilReady);
  release_at_fraction(now() + 1, GetParam().fx, 0.5);
  // The id is compared and not the room's name, because a retry enters the same room again and the
  // name would not change.
  const int before = control_id();
  // The bound of 200 steps turns a room change that never comes into a failure at the assertion
  // below instead of an endless loop.
  for (int i = 0; i < 200 && control_id() == before; ++i) step(1);
  ASSERT_NE(control_id(), before);
  EXPECT_EQ(world().room_name(), GetParam().next_room);
  EXPECT_FALSE(playing("snd_chime"));
  EXPECT_EQ(G().playroomstartsnd, 1) << "only the one room start goes without";
  EXPECT_EQ(screen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Choices, DeathNextStart,
                         ::testing::Values(NextStartCase{"retry", 0.8, "rm_1"}, NextStartCase{"hub", 0.2, "rm_hub"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the quiet start: setting the router's mode directly leaves playroomstartsnd
// alone, so the restarted room chimes. The sounds are stopped first so that the first arrival
// cannot pass for the second.
TEST_F(DeathTest, ARestartWithoutTheScreenChimesOnArrival) {
  play("rm_1");
  step(1);
  world().audio().stop_all();
  router().tend = obj_rmtrans::kRestart;
  const int before = control_id();
  for (int i = 0; i < 100 && control_id() == before; ++i) step(1);
  ASSERT_NE(control_id(), before);
  EXPECT_TRUE(playing("snd_chime"));
}

TEST_F(DeathTest, ChoosingUpgradesFadesTheScreenOutAndRemovesIt) {
  obj_nexter& n = die_in("rm_arena");
  // The shop is not part of these tests: the router is told it opened.
  router().open_shop = [](engine::World&, double, double) { return true; };
  step(kFramesUntilReady);
  release_at_fraction(now() + 1, 0.15, 0.75);
  step(2);
  ASSERT_EQ(router().tend, obj_rmtrans::kArenaShop);
  EXPECT_EQ(n.cando, 0);
  const double from = n.txtfdr;
  // Ten steps take 0.05 off txtfdr, which is 0.005 a step.
  step(10);
  EXPECT_NEAR(n.txtfdr, from - 0.05, 1e-9);
  // n may dangle once the screen is removed, so from here on only screen() is asked.
  for (int i = 0; i < 200 && screen(); ++i) step(1);
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(world().room_name(), "rm_arena");
}

struct BannerCase {
  engine::PlatformKind platform;
  const char* nick;
  const char* shown;
};

TEST(DeathBanner, ShowsTheSteamNameOnDesktopAndYouElsewhere) {
  const std::vector<BannerCase> cases = {
      {engine::PlatformKind::WindowsDesktop, "tester", "tester"},
      {engine::PlatformKind::Mac, "tester", "tester"},
      {engine::PlatformKind::WindowsDesktop, "", "you"},
      {engine::PlatformKind::IOS, "tester", "you"},
      {engine::PlatformKind::Android, "tester", "you"},
  };
  // The nick counts only on a desktop platform and only when it is not empty; each other case
  // falls back to "you".
  for (const BannerCase& c : cases)
    EXPECT_EQ(game::death_banner_name(c.platform, c.nick), c.shown) << engine::platform_name(c.platform);
}

class DeathBannerDrawn : public DeathTest, public ::testing::WithParamInterface<double> {};

// The banner is the only yellow on screen: the ready icons sit below the drawn surface.
TEST_P(DeathBannerDrawn, OnlyForANewBest) {
  play("rm_arena");
  step(1);
  world().create<menus_test::test_arena_run>(0, 0)->newhighscore = GetParam();
  G().maxarena = 120;
  G().hp = 0;
  step(kFramesUntilReady + 1);
  ASSERT_NE(screen(), nullptr);
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  ASSERT_TRUE(runner().renderer().read_pixels(px, w, h));
  long yellow = 0;
  // Pixels are four bytes each, and a strong red and green with little blue counts as yellow. The
  // i + 3 bound keeps the reads inside the buffer, also when it is empty.
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] < 80) ++yellow;
  if (GetParam() == 1)
    EXPECT_GT(yellow, 1000);
  else
    EXPECT_EQ(yellow, 0);
}

INSTANTIATE_TEST_SUITE_P(NewBest, DeathBannerDrawn, ::testing::Values(0.0, 1.0));

}  // namespace
