// The final room's ending gives the hat (okay) or the crown (very) and leaves the hair and the
// shades as they were; back in the first hub, the hat rack keeps the gift as the only head item.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/hub/exit_gate.h"
#include "game/hub/extras.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;

struct GiftCase {
  double difficulty;
  int rack_frame;  // what hangs on the rack in the hub
};
void PrintTo(const GiftCase& c, std::ostream* os) { *os << (c.difficulty == 1 ? "okay" : "very"); }

class EndingGift : public fin_tests::FinTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(EndingGift, TheHubWearsTheGiftAloneWithTheShadesKept) {
  const GiftCase c = GetParam();
  enter_fin();
  G().roomdiff = c.difficulty;
  // He comes in wearing the hair and the shades.
  G().extra_1 = G().extra_2 = 0;
  G().extra_3 = G().extra_4 = 1;
  clear_fire();
  kill_eyes_but(0);
  ASSERT_GT(step_until([&] { return world().exists<game::obj_hubgate0>(); }, 200), 0);
  const game::obj_hubgate0& gate = *world().first<game::obj_hubgate0>();
  put_hero(gate.x, gate.y - 20);
  step(12);
  input().key_down(now(), 'W');
  input().key_up(now() + 1, 'W');
  ASSERT_GT(step_until([&] { return world().exists<game::obj_gateshine>(); }, 20), 0);
  // Fifteen cards of 360 steps, then the router's fade home.
  ASSERT_GT(step_until([&] { return world().room_name() == "rm_hub"; }, 15 * 360 + 400), 0);
  step(2);
  const bool hat = c.difficulty == 1;
  EXPECT_EQ(G().extra_1, hat ? 1 : 0);
  EXPECT_EQ(G().extra_2, hat ? 0 : 1);
  EXPECT_EQ(G().extra_3, 0) << "the rack takes the hair off for the gift";
  EXPECT_EQ(G().extra_4, 1) << "the shades stay on";
  const game::obj_hatrack* rack = world().first<game::obj_hatrack>();
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(rack->image_index, c.rack_frame);
}

// On okay the hat is worn and nothing else is unlocked; on very the hat hangs beside the crown.
INSTANTIATE_TEST_SUITE_P(Difficulties, EndingGift,
                         ::testing::Values(GiftCase{1, game::obj_hatrack::kBare}, GiftCase{2, game::obj_hatrack::kHat}));

}  // namespace
