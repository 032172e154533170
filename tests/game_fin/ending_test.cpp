// The ending: the beaten boss's gate entered, its fifteen cards, the hat or the crown, and the
// router's fade back to the hub with the win kept in save.ini.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/encounters/rm_FIN/ending.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;
using game::obj_hubgate0;

constexpr long kGateWaitSteps = 200, kReadySteps = 12;

class EndingTest : public fin_tests::FinTest {
 protected:
  // Enters rm_FIN at `difficulty` (wearing every item), beats the boss at once and waits for its
  // gate; then the hero jumps into it. Returns the step that made the entry flash.
  long win_and_enter_gate(double difficulty, bool draw = false) {
    enter_fin(draw);
    G().roomdiff = difficulty;
    G().extra_1 = G().extra_2 = G().extra_3 = G().extra_4 = 1;
    clear_fire();
    kill_eyes_but(0);
    EXPECT_GT(step_until([&] { return world().exists<obj_hubgate0>(); }, kGateWaitSteps), 0);
    const obj_hubgate0* gate = world().first<obj_hubgate0>();
    if (!gate) return -1;
    put_hero(gate->x, gate->y - 20);
    step(kReadySteps);
    input().key_down(now(), 'W');
    input().key_up(now() + 1, 'W');
    const long entered = step_until([&] { return world().exists<game::obj_gateshine>(); }, 20);
    EXPECT_GT(entered, 0) << "the hero took the gate";
    return now() - 1;
  }
  double router_tend() {
    const game::obj_rmtrans* r = world().first<game::obj_rmtrans>();
    return r ? r->tend : -1;
  }
  double vig_flash() {
    const game::obj_vig* v = world().first<game::obj_vig>();
    return v ? v->flash : -1;
  }
};

// ---- the cards -------------------------------------------------------------------------------------

class EndingCards : public EndingTest, public ::testing::WithParamInterface<double> {};

TEST_P(EndingCards, FifteenCardsThreeHundredSixtyStepsApartWithTheGiftAndTheFadeHome) {
  const double difficulty = GetParam();
  const long flash = win_and_enter_gate(difficulty);
  ASSERT_GT(flash, 0);
  ASSERT_NE(head(), nullptr);
  EXPECT_EQ(hero().wincine, 1);
  EXPECT_EQ(head()->wincinestep, 0);
  EXPECT_EQ(G().wonrmFIN, difficulty) << "the gate recorded the win";
  for (int card = 1; card <= game::kEndingCards; ++card) {
    const long due = flash + 1 + static_cast<long>(game::kEndingCardSteps) * (card - 1);
    step(due - now());
    EXPECT_EQ(head()->wincinestep, card - 1) << "card " << card << " not yet";
    const double before = vig_flash();
    const bool extras_before = G().extra_1 == 1 && G().extra_2 == 1;
    const int rings_before = world().count<game::obj_chargey>();
    step(1);
    EXPECT_EQ(head()->wincinestep, card) << "card " << card << " comes " << due - flash << " steps after the flash";
    const bool flashes = card != 11 && card != 14;
    if (flashes) {
      EXPECT_GT(vig_flash(), 0.9) << "card " << card << " flashes";
    } else {
      EXPECT_LE(vig_flash(), before + 1e-9) << "card " << card << " continues without a flash";
    }
    if (card < game::kEndingGiftCard) {
      EXPECT_TRUE(extras_before) << "nothing given before card 4";
    }
    if (card == game::kEndingGiftCard) {
      EXPECT_EQ(G().extra_1, difficulty == 1 ? 1 : 0) << "the hat on okay";
      EXPECT_EQ(G().extra_2, difficulty == 2 ? 1 : 0) << "the crown on very";
      EXPECT_EQ(G().extra_3, 1);
      EXPECT_EQ(G().extra_4, 1);
      EXPECT_GT(world().count<game::obj_chargey>(), rings_before) << "a ring chimes at the gift";
    }
    const bool fading = router_tend() == game::obj_rmtrans::kGo;
    EXPECT_EQ(fading, card == game::kEndingCards) << "card " << card;
    // The hero floats up out of the room, with no throw to aim.
    EXPECT_EQ(ctl().antispam, 1);
    EXPECT_EQ(ctl().slomo, 0);
  }
  // The router fades to white and takes the hero home.
  const long home = step_until([&] { return world().room_name() == "rm_hub"; }, 300);
  ASSERT_GT(home, 0);
  EXPECT_GT(home, 30) << "a fade, not a cut";
  step(2);
  const std::string save = read_file("save.ini");
  EXPECT_NE(save.find("iniwonrmfin=" + std::to_string(static_cast<int>(difficulty))), std::string::npos) << save;
  EXPECT_NE(save.find(difficulty == 1 ? "iniextra1=1" : "iniextra2=1"), std::string::npos) << save;
  EXPECT_NE(save.find(difficulty == 1 ? "iniextra2=0" : "iniextra1=0"), std::string::npos) << save;
}

INSTANTIATE_TEST_SUITE_P(OkayAndVery, EndingCards, ::testing::Values(1.0, 2.0));

TEST_F(EndingTest, NoCardsAreShownUntilTheGateIsTakenAndTheTableHoldsEveryCard) {
  enter_fin();
  clear_fire();
  kill_eyes_but(0);
  step(400);
  ASSERT_NE(head(), nullptr);
  EXPECT_EQ(head()->wincinestep, 0) << "the beaten boss waits for the hero at its gate";
  EXPECT_TRUE(game::ending_card(0).empty());
  EXPECT_TRUE(game::ending_card(16).empty());
  for (int card = 1; card <= game::kEndingCards; ++card) {
    const std::vector<game::EndingText> texts = game::ending_card(card);
    ASSERT_FALSE(texts.empty()) << card;
    for (const game::EndingText& t : texts) {
      EXPECT_FALSE(t.text.empty()) << card;
      EXPECT_EQ(t.color, card <= 6 ? engine::col_yellow : engine::col_white) << card;
    }
  }
  // Cards 11 and 14 hold the text of the card before them.
  EXPECT_EQ(game::ending_card(11).front().text, game::ending_card(10).front().text);
  EXPECT_EQ(game::ending_card(14).front().text, game::ending_card(13).front().text);
  EXPECT_EQ(game::ending_card(7).size(), 2u) << "the title and its byline";
}

TEST_F(EndingTest, TheCardsDrawWithTheHeroAsItFloatsUp) {
  const long flash = win_and_enter_gate(1, /*draw=*/true);
  ASSERT_GT(flash, 0);
  const double y0 = hero().y;
  // Now is the first card's step: the next card comes a card later.
  step(static_cast<long>(game::kEndingCardSteps) + 1);
  EXPECT_EQ(head()->wincinestep, 2);
  EXPECT_LT(hero().y, y0 - 100) << "the hero floats upward";
  EXPECT_FALSE(world().exists<game::obj_wallFIN>()) << "the room's walls are gone";
}

}  // namespace
