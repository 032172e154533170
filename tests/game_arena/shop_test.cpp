// The upgrade shop: how the router and the death screen open it, its zones, what each buys and
// sells on a record of 10, the floors, the 50-point upgrades' toggles, the way out to the hub or
// into a run, and purchases kept across a restart of the program.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/rooms_table.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/save_keys.h"
#include "game/modes/arena/shop.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::obj_rpgchooser;
using game::ShopZone;

// A point inside each zone, as fractions of the screen.
struct Spot {
  double fx, fy;
};
// A point for kNone comes from the final return: the centre of the screen, which lies in no zone,
// so a press there must change nothing. The kStoreBoard point counts as a zone only when shop_zone
// is told the screen is a phone's.
Spot spot_of(ShopZone z) {
  switch (z) {
    case ShopZone::kHub: return {0.5, 0.9};
    case ShopZone::kBallsUp: return {0.1, 0.3};
    case ShopZone::kBallsDown: return {0.1, 0.7};
    case ShopZone::kHealthUp: return {0.25, 0.3};
    case ShopZone::kHealthDown: return {0.25, 0.7};
    case ShopZone::kShieldUp: return {0.4, 0.3};
    case ShopZone::kShieldDown: return {0.4, 0.7};
    case ShopZone::kBallUpgrade: return {0.6, 0.4};
    case ShopZone::kBlink: return {0.6, 0.6};
    case ShopZone::kPlay: return {0.8, 0.5};
    case ShopZone::kStoreBoard: return {0.9, 0.9};
    case ShopZone::kNone: break;
  }
  return {0.5, 0.5};
}

// Overlay draws until presses count.
constexpr long kDrawsUntilReady = 37;

// Runs the shop in a live world with drawing on. A test opens the shop through open_from_hub,
// presses zones by name and then reads the purchases back from the globals. A step must draw for
// the panel to become ready, so these tests can't use a boot without drawing.
class ShopTest : public arena_tests::ArenaTest {
 protected:
  static testing_support::BootOptions drawn() {
    testing_support::BootOptions o;
    o.draw = true;  // the panel's fade-in runs in its overlay draw
    return o;
  }
  game::obj_rmtrans& router() {
    game::obj_rmtrans* r = world().first<game::obj_rmtrans>();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  obj_rpgchooser* shop() { return world().first<obj_rpgchooser>(); }

  // In the hub, the hero enters the arena gate: the router's fade ends with the shop open.
  void open_from_hub(double record) {
    // The room is entered on the first call only. A second call in the same test, or a call after
    // the test has set booted_ itself, keeps the running hub and the globals already set up, so
    // earlier purchases carry over to the reopened shop.
    if (!booted_) enter("rm_hub", 1, drawn());
    booted_ = true;
    step(5);
    // The record must be in place before the shop appears, because the points to spend are worked
    // out from it on opening.
    G().maxarena = record;
    router().whichroom = game::room_no::rm_arena;
    router().tend = game::obj_rmtrans::kGo;
    // The fade's length isn't assumed: the loop ends as soon as the shop exists, and 200 steps
    // only stop a route that never opens it. The ASSERT that follows leaves this helper, not the
    // calling test.
    for (int i = 0; i < 200 && !shop(); ++i) step(1);
    ASSERT_NE(shop(), nullptr);
    step(kDrawsUntilReady);
    ASSERT_TRUE(shop()->panel.ready());
  }
  // One press (either button) on a zone, released a step later.
  void press(ShopZone z, engine::MouseButton b = engine::MouseButton::Left) { press_at(spot_of(z), b); }
  // Turns screen fractions into pixels with the current screen size, then queues the press for
  // this step and the release for the next. Two steps are run so that both are consumed before the
  // caller looks at the result; with one, the button would still be down at the next press.
  void press_at(Spot s, engine::MouseButton b = engine::MouseButton::Left) {
    const double x = s.fx * G().sw, y = s.fy * G().sh;
    input().press(now(), 0, x, y, b);
    input().release(now() + 1, 0, x, y, b);
    step(2);
  }
  // The sounds one press starts: toggle on, toggle off, refuse.
  std::vector<int> sounds_of_press(ShopZone z) {
    // Three nested counters wrap one single press, so all three counts describe the same event.
    // Nothing is pressed until the innermost call runs, and the outer counts are filled in as the
    // calls return.
    int on = 0, off = 0, refuse = 0;
    on = starts_of("snd_toggleon", [&] {
      off = starts_of("snd_toggleoff", [&] { refuse = starts_of("snd_refuse", [&] { press(z); }); });
    });
    return {on, off, refuse};
  }
  // True once the hub is running. Tests that set globals before the shop opens enter the hub
  // themselves and set this, or open_from_hub would enter the room again.
  bool booted_ = false;
};

// ---- zones ----------------------------------------------------------------------------------------

TEST(ShopZones, EachZoneAndTheCornerTheHubWins) {
  struct Case {
    double fx, fy;
    bool phone;
    // The zone expected at (fx, fy). The phone flag matters at (0.9, 0.9), which is nothing on a
    // desktop and the store board on a phone.
    ShopZone want;
  };
  const Case cases[] = {
      {0.5, 0.9, false, ShopZone::kHub},
      {0.1, 0.3, false, ShopZone::kBallsUp},     {0.1, 0.7, false, ShopZone::kBallsDown},
      {0.25, 0.3, false, ShopZone::kHealthUp},   {0.25, 0.7, false, ShopZone::kHealthDown},
      {0.4, 0.3, false, ShopZone::kShieldUp},    {0.38, 0.7, false, ShopZone::kShieldDown},
      {0.6, 0.4, false, ShopZone::kBallUpgrade}, {0.6, 0.6, false, ShopZone::kBlink},
      {0.8, 0.5, false, ShopZone::kPlay},
      // The corner shared by the hub and the shield's sale: the hub alone.
      {0.42, 0.77, false, ShopZone::kHub},
      // Bounds are strict; the gap between a stat's buy and sale is nothing.
      {0.05, 0.3, false, ShopZone::kNone},       {0.1, 0.5, false, ShopZone::kNone},
      {0.9, 0.9, false, ShopZone::kNone},        {0.9, 0.9, true, ShopZone::kStoreBoard},
      {0.8, 0.8, true, ShopZone::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::shop_zone(c.fx, c.fy, c.phone), c.want) << c.fx << ", " << c.fy << " phone " << c.phone;
}

// ---- opening ----------------------------------------------------------------------------------------

TEST_F(ShopTest, TheArenaGatesRouteOpensTheShopOverTheHub) {
  open_from_hub(10);
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().lockplayer, 2);
  EXPECT_EQ(G().rpg_maxarena, 10);
  EXPECT_EQ(G().rpg_currentarena, 10);
  EXPECT_LT(shop()->depth, game::obj_rmtrans::kVeilDepth) << "drawn above the white veil";
}

// The shop is created directly, so the draws are counted from its first step. The first press
// covers draws 33 and 34 and must be ignored; five more steps pass the 37 needed, and the same
// press then buys three balls, taking the count from 1 to 4.
TEST_F(ShopTest, PressesBeforeThePanelHasFadedInAreIgnored) {
  enter("rm_hub", 1, drawn());
  step(5);
  G().maxarena = 10;
  world().create<obj_rpgchooser>(0, 0);
  step(kDrawsUntilReady - 5);
  press(ShopZone::kBallsUp);
  EXPECT_EQ(G().rpg_ballamt, 1);
  step(5);
  press(ShopZone::kBallsUp);
  EXPECT_EQ(G().rpg_ballamt, 4);
}

// The shop opens here without a change of room, so Play has to replace the run that ended. The old
// run's id is taken first, since a restarted rm_arena has the same name and only a different
// obj_arena id shows that a new run began.
TEST_F(ShopTest, TheDeathScreensShopChoiceOpensTheShopOverTheArena) {
  enter_arena(drawn());
  const int run_id = run().id();
  G().maxarena = 7;
  router().tend = game::obj_rmtrans::kArenaShop;
  for (int i = 0; i < 300 && !shop(); ++i) step(1);
  ASSERT_NE(shop(), nullptr);
  EXPECT_EQ(world().room_name(), "rm_arena");
  // Waits past the point where the panel is ready, so a router that kept creating shops while its
  // veil is up would show as a count above 1.
  step(kDrawsUntilReady + 10);
  EXPECT_EQ(world().count(world().first<obj_rpgchooser>()->type()), 1) << "one shop, however long the veil waits";
  press(ShopZone::kPlay);
  step(2);
  EXPECT_EQ(world().room_name(), "rm_arena");
  ASSERT_NE(world().first<game::obj_arena>(), nullptr);
  EXPECT_NE(world().first<game::obj_arena>()->id(), run_id) << "a new run";
  EXPECT_EQ(shop(), nullptr);
}

// ---- buying and selling on a record of 10 ---------------------------------------------------------

struct DealCase {
  // Serves as the generated test's name too, so it must be unique and hold only letters, digits
  // and underscores, as GoogleTest requires.
  const char* name;
  std::vector<ShopZone> presses;
  // State after the last press: the three stats, the price of the next stat step, and the points
  // left from the record of 10.
  double balls, health, shield, cost, left;
  int last_on, last_off, last_refuse;  // the sounds of the last press
};
// GoogleTest finds this by its argument type and prints the case's name in place of the raw bytes
// of the struct.
void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }

class ShopDeals : public ShopTest, public ::testing::WithParamInterface<DealCase> {};

// Plays the whole sequence but listens to the last press alone, so a case can build up a state
// silently and then check one purchase, sale or refusal. The room and the shop must both still be
// there at the end, as no deal may close the panel.
TEST_P(ShopDeals, ARecordOfTen) {
  const DealCase& c = GetParam();
  open_from_hub(10);
  // Comparing i + 1 with the size leaves out the last press without subtracting from an unsigned
  // size.
  for (size_t i = 0; i + 1 < c.presses.size(); ++i) press(c.presses[i]);
  const std::vector<int> s = sounds_of_press(c.presses.back());
  EXPECT_EQ(G().rpg_ballamt, c.balls);
  EXPECT_EQ(G().rpg_hpamt, c.health);
  EXPECT_EQ(G().rpg_shieldamt, c.shield);
  EXPECT_EQ(G().upgradecost, c.cost);
  EXPECT_EQ(G().rpg_currentarena, c.left);
  EXPECT_EQ(s, (std::vector<int>{c.last_on, c.last_off, c.last_refuse}));
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_NE(shop(), nullptr);
}

using Z = ShopZone;
// The three stats share one price, which starts at 1, rises by 1 with each step bought and falls
// by 1 with each step sold. Four steps cost 1 + 2 + 3 + 4 = 10, which leaves 0 and a price of 5,
// so a fifth is refused. A sale then lowers the price to 4 and gives back 4, whichever stat is
// sold. A step is 3 balls, 2 health or 5 shield.
INSTANTIATE_TEST_SUITE_P(
    Record10, ShopDeals,
    ::testing::Values(
        DealCase{"balls_up", {Z::kBallsUp}, 4, 1, 0, 2, 9, 1, 0, 0},
        DealCase{"health_up", {Z::kHealthUp}, 1, 3, 0, 2, 9, 1, 0, 0},
        DealCase{"shield_up", {Z::kShieldUp}, 1, 1, 5, 2, 9, 1, 0, 0},
        DealCase{"four_steps_spend_all", {Z::kBallsUp, Z::kHealthUp, Z::kShieldUp, Z::kBallsUp}, 7, 3, 5, 5, 0, 1, 0, 0},
        DealCase{"fifth_step_refused",
                 {Z::kBallsUp, Z::kHealthUp, Z::kShieldUp, Z::kBallsUp, Z::kShieldUp}, 7, 3, 5, 5, 0, 0, 0, 1},
        DealCase{"a_sale_gives_back_the_last_price",
                 {Z::kBallsUp, Z::kHealthUp, Z::kShieldUp, Z::kBallsUp, Z::kHealthDown}, 7, 1, 5, 4, 4, 0, 1, 0},
        DealCase{"then_the_next_step_costs_4_again",
                 {Z::kBallsUp, Z::kHealthUp, Z::kShieldUp, Z::kBallsUp, Z::kHealthDown, Z::kShieldUp}, 7, 1, 10, 5, 0, 1,
                 0, 0},
        DealCase{"balls_bought_health_sold", {Z::kBallsUp, Z::kHealthUp, Z::kBallsUp, Z::kHealthDown}, 7, 1, 0, 3, 7,
                 0, 1, 0},
        DealCase{"balls_sold", {Z::kBallsUp, Z::kBallsDown}, 1, 1, 0, 1, 10, 0, 1, 0},
        DealCase{"shield_sold", {Z::kShieldUp, Z::kShieldDown}, 1, 1, 0, 1, 10, 0, 1, 0},
        // The floors: one ball, ten health, no shield.
        DealCase{"balls_floor", {Z::kBallsDown}, 1, 1, 0, 1, 10, 0, 0, 1},
        DealCase{"health_floor", {Z::kHealthDown}, 1, 1, 0, 1, 10, 0, 0, 1},
        DealCase{"shield_floor", {Z::kShieldDown}, 1, 1, 0, 1, 10, 0, 0, 1},
        DealCase{"floor_after_a_sale", {Z::kHealthUp, Z::kHealthDown, Z::kHealthDown}, 1, 1, 0, 1, 10, 0, 0, 1},
        // 50-point upgrades are out of reach at 10.
        DealCase{"ball_upgrade_refused", {Z::kBallUpgrade}, 1, 1, 0, 1, 10, 0, 0, 1},
        DealCase{"blink_refused", {Z::kBlink}, 1, 1, 0, 1, 10, 0, 0, 1},
        DealCase{"nowhere", {Z::kNone}, 1, 1, 0, 1, 10, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A rich record buys up to the saved bounds and no further: the arena stays playable, and what
// is bought reads back from the save as it was.
TEST_F(ShopTest, PurchasesStopAtTheSavedBounds) {
  open_from_hub(game::kMaxScore);
  const struct {
    // The zone that buys the stat, the global it raises and the highest value that global may
    // reach. The member pointer lets one loop check all three stats.
    ShopZone up;
    double game::Globals::*stat;
    double cap;
  } stats[] = {{ShopZone::kBallsUp, &game::Globals::rpg_ballamt, game::kMaxArenaBalls},
               {ShopZone::kHealthUp, &game::Globals::rpg_hpamt, game::kMaxArenaHealth},
               {ShopZone::kShieldUp, &game::Globals::rpg_shieldamt, game::kMaxArenaShield}};
  for (const auto& st : stats) {
    // Stops as soon as the bound is reached; the limit of 70 presses only ends the loop if the
    // stat stops growing short of it.
    for (int i = 0; i < 70 && G().*st.stat < st.cap; ++i) press(st.up);
    EXPECT_EQ(G().*st.stat, st.cap);
    const std::vector<int> s = sounds_of_press(st.up);
    EXPECT_EQ(G().*st.stat, st.cap) << "one step past the bound is refused";
    EXPECT_EQ(s[2], 1);
  }
  // The shared price has risen by 1 for each step of all three stats, so kMaxUpgradeCost has to
  // equal 1 plus the total number of steps up to the three bounds. Changing a bound or a step size
  // without it breaks this line.
  EXPECT_EQ(G().upgradecost, game::kMaxUpgradeCost);
}

TEST_F(ShopTest, TheRightButtonBuysAsTheLeftDoes) {
  open_from_hub(10);
  press(ShopZone::kHealthUp, engine::MouseButton::Right);
  EXPECT_EQ(G().rpg_hpamt, 3);
}

// ---- the 50-point upgrades ----------------------------------------------------------------------

TEST_F(ShopTest, TheUpgradesToggleForFiftyPoints) {
  open_from_hub(110);
  struct Step {
    ShopZone zone;
    // Both toggles and the balance after the press. From 110 the balance runs 60, 10, 60, 59, 9,
    // 59, 9: the upgrades move it by a flat 50 and leave the stat price alone, so the one ball
    // step costs 1 in between.
    double ball_up, blink, left;
    int on, off, refuse;
  };
  const Step steps[] = {
      {ShopZone::kBallUpgrade, 1, 0, 60, 1, 0, 0},
      {ShopZone::kBlink, 1, 1, 10, 1, 0, 0},
      {ShopZone::kBallUpgrade, 0, 1, 60, 0, 1, 0},  // a second press sells it back
      {ShopZone::kBallsUp, 0, 1, 59, 1, 0, 0},
      {ShopZone::kBallUpgrade, 1, 1, 9, 1, 0, 0},
      {ShopZone::kBlink, 1, 0, 59, 0, 1, 0},
      {ShopZone::kBlink, 1, 1, 9, 1, 0, 0},
  };
  for (const Step& s : steps) {
    const std::vector<int> sounds = sounds_of_press(s.zone);
    EXPECT_EQ(G().rpg_ballupgrade, s.ball_up);
    EXPECT_EQ(G().rpg_blinkupgrade, s.blink);
    EXPECT_EQ(G().rpg_currentarena, s.left);
    EXPECT_EQ(sounds, (std::vector<int>{s.on, s.off, s.refuse}));
  }
  // 9 points left: a third upgrade's worth is out of reach, a stat step (2) is not.
  EXPECT_EQ(sounds_of_press(ShopZone::kHealthUp), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(G().rpg_currentarena, 7);
}

// Starts with one ball step and the ball upgrade already owned, on a record too small to pay for
// them. Selling the step gives back 1 and selling the upgrade 50, so the balance climbs from -31
// through -30 to the full 20 and the price returns to 1.
TEST_F(ShopTest, ABalanceBelowZeroRefusesEveryPurchaseAndAllowsEverySale) {
  enter("rm_hub", 1, drawn());
  booted_ = true;
  G().rpg_ballupgrade = 1;
  G().rpg_ballamt = 4;
  G().upgradecost = 2;
  open_from_hub(20);  // 20 - 1 - 50
  EXPECT_EQ(G().rpg_currentarena, -31);
  EXPECT_EQ(sounds_of_press(ShopZone::kHealthUp), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(sounds_of_press(ShopZone::kBlink), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(sounds_of_press(ShopZone::kBallsDown), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(sounds_of_press(ShopZone::kBallUpgrade), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(G().rpg_currentarena, 20);
  EXPECT_EQ(G().upgradecost, 1);
}

// ---- leaving --------------------------------------------------------------------------------------

TEST_F(ShopTest, TheCornerOverTheShieldsSaleLeavesForTheHubAndSellsNothing) {
  enter("rm_hub", 1, drawn());
  booted_ = true;
  // One shield step must be owned: with none there would be nothing to sell, and an unchanged
  // shield would prove nothing. A press taken as a sale would leave shield 0 and price 1.
  G().rpg_shieldamt = 5;
  G().upgradecost = 2;
  open_from_hub(10);
  const int off = starts_of("snd_toggleoff", [&] { press_at({0.42, 0.77}); });
  step(2);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(G().rpg_shieldamt, 5);
  EXPECT_EQ(G().upgradecost, 2);
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(shop(), nullptr);
  // The way out records the arena as the last room, although the shop was opened over the hub and
  // the hub is the room afterwards.
  EXPECT_EQ(G().lastrm, game::room_no::rm_arena);
  EXPECT_EQ(G().lockplayer, 0);
}

TEST_F(ShopTest, PlayEntersTheArenaOnOkay) {
  open_from_hub(10);
  // Set to another value first, so that the 1 found after Play shows that leaving the shop writes
  // it.
  G().roomdiff = 2;
  press(ShopZone::kHealthUp);
  press(ShopZone::kPlay);
  step(2);
  EXPECT_EQ(world().room_name(), "rm_arena");
  EXPECT_EQ(G().roomdiff, 1);
  EXPECT_EQ(router().whichroom, game::room_no::rm_arena);
  EXPECT_EQ(G().lockplayer, 0);
  EXPECT_EQ(shop(), nullptr);
  // One health step takes rpg_hpamt from 1 to 3, and the run starts with ten times that amount.
  EXPECT_EQ(G().hp, 30) << "the run starts with what was bought";
}

TEST_F(ShopTest, ReopeningAfterABetterRecordShowsTheNewPointsAndTheSameStats) {
  open_from_hub(10);
  press(ShopZone::kBallsUp);
  press(ShopZone::kShieldUp);
  press(ShopZone::kHub);
  step(5);
  ASSERT_EQ(shop(), nullptr);
  open_from_hub(15);
  // Two steps were bought for 1 + 2 = 3, so the better record leaves 15 - 3 = 12. The balance is
  // worked out afresh from the record, the price and the upgrades, not carried over from the 7
  // left before.
  EXPECT_EQ(G().rpg_currentarena, 12);
  EXPECT_EQ(G().rpg_ballamt, 4);
  EXPECT_EQ(G().rpg_shieldamt, 5);
  EXPECT_EQ(G().upgradecost, 3);
}

// The sale in the middle matters: the save must hold the lowered price, not a count of purchases.
// Three steps raise the price to 4 and selling health brings it back to 3.
TEST_F(ShopTest, PurchasesSurviveARestartOfTheProgram) {
  open_from_hub(60);
  press(ShopZone::kBallsUp);
  press(ShopZone::kHealthUp);
  press(ShopZone::kShieldUp);
  press(ShopZone::kHealthDown);
  press(ShopZone::kBlink);
  press(ShopZone::kHub);  // the room's end writes the save
  step(5);
  ASSERT_EQ(world().room_name(), "rm_hub");

  boot(drawn());  // a new program on the same working directory
  enter("rm_hub", 1, drawn());
  EXPECT_EQ(G().rpg_ballamt, 4);
  EXPECT_EQ(G().rpg_hpamt, 1);
  EXPECT_EQ(G().rpg_shieldamt, 5);
  EXPECT_EQ(G().rpg_blinkupgrade, 1);
  EXPECT_EQ(G().rpg_ballupgrade, 0);
  EXPECT_EQ(G().upgradecost, 3);
  open_from_hub(60);
  // The 3 is the sum of the two steps still owned, 1 + 2, and the 50 is the blink upgrade. The
  // result shows that the saved price alone is enough to work out what was spent.
  EXPECT_EQ(G().rpg_currentarena, 60 - 3 - 50);
}

}  // namespace
