// The hub displays headless: the scoreboard's hints, rising and falling with the locked gates'
// zones; and, read back from the drawn pixels, the win marks' diamonds and the best time over a
// level gate.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/renderer.h"
#include "game/core/rooms_table.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using game::G;
using hub_test::gate_named;
using hub_test::HubFixture;

// ---- the start hint ---------------------------------------------------------------------------------

struct HelpCase {
  int totalwon;
  // Compared exactly with 1 or 0, so it is read straight after entry: a single step of fading
  // would already put a full hint below 1.
  double fdrhelp;
};
// GoogleTest finds this overload through the argument's type, so it must stay in the namespace of
// HelpCase; without it a failing case is shown as raw bytes.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << "totalwon " << c.totalwon; }

class StartHint : public HubFixture, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(StartHint, IsFullOnlyWhenNothingIsWonYet) {
  enter_hub_with_wins("rm_hub", GetParam().totalwon);
  EXPECT_EQ(only<game::obj_scoreboard>().fdrhelp, GetParam().fdrhelp);
}

INSTANTIATE_TEST_SUITE_P(Wins, StartHint, ::testing::Values(HelpCase{0, 1}, HelpCase{1, 0}, HelpCase{16, 0}));

// An even fade takes 0.0005 a step, so step 1999 must still leave something and step 2000 nothing.
// The 1e-9 allows for rounding that adds up over so many subtractions.
TEST_F(HubFixture, TheStartHintFadesOutOverTwoThousandSteps) {
  enter_hub("rm_hub");
  const game::obj_scoreboard& board = only<game::obj_scoreboard>();
  step(1999);
  EXPECT_GT(board.fdrhelp, 0);
  step(1);
  EXPECT_LE(board.fdrhelp, 1e-9);
}

// ---- the gates' hints ------------------------------------------------------------------------------

struct GateHintCase {
  const char* gate;
  int totalwon;
  // A pointer to a member of obj_scoreboard, read as board.*c.hint, so that one test body can
  // check fdrarena for one gate and fdrfin for the other.
  game::ScoreboardHint hint;
  bool rises;  // only while the gate is locked
};
void PrintTo(const GateHintCase& c, std::ostream* os) { *os << c.gate << " at totalwon " << c.totalwon; }

class GateHint : public HubFixture, public ::testing::WithParamInterface<GateHintCase> {};

TEST_P(GateHint, FullAfterThirtyTwoStepsInTheLockedZoneGoneTwentySixStepsAfterLeaving) {
  const GateHintCase c = GetParam();
  enter_hub_with_wins("rm_hub", c.totalwon);
  step(2);
  const engine::Instance& gate = gate_named(world(), c.gate);
  const game::obj_scoreboard& board = only<game::obj_scoreboard>();
  stand_at(gate);
  step(31);
  // An open gate must leave the hint at exactly 0 after the same 31 steps. The rest of the test
  // needs a hint that has risen, so the case ends here.
  if (!c.rises) {
    EXPECT_EQ(board.*c.hint, 0);
    return;
  }
  // A rise of 1/32 a step fits these bounds: 31 steps give about 0.97 and the 32nd gives 1.
  EXPECT_LT(board.*c.hint, 1);
  EXPECT_GT(board.*c.hint, 0.9);
  step();
  EXPECT_GE(board.*c.hint, 1);
  // At that pace 40 further steps would reach 2.25, so staying under 1.1 shows that the rise is
  // capped and not merely slow.
  step(40);
  EXPECT_LT(board.*c.hint, 1.1) << "it stops rising at full strength";
  // Room y grows downwards, so this lifts the hero 400 above the gate and out of its zone. The
  // hint must last through step 25 and be gone at step 26.
  place(gate.x, gate.y - 400);
  step(25);
  EXPECT_GT(board.*c.hint, 0);
  step();
  EXPECT_LE(board.*c.hint, 0);
}

// Each gate is tried on both sides of the count that unlocks it: 7 and 8 wins for the arena, 15
// and 16 for the final.
INSTANTIATE_TEST_SUITE_P(
    ArenaAndFinal, GateHint,
    ::testing::Values(GateHintCase{"obj_hubgate_ar", 7, &game::obj_scoreboard::fdrarena, true},
                      GateHintCase{"obj_hubgate_ar", 8, &game::obj_scoreboard::fdrarena, false},
                      GateHintCase{"obj_hubgateFIN", 15, &game::obj_scoreboard::fdrfin, true},
                      GateHintCase{"obj_hubgateFIN", 16, &game::obj_scoreboard::fdrfin, false}));

TEST_F(HubFixture, ALevelGateRaisesNoHint) {
  enter_hub("rm_hub");
  step(2);
  stand_at(gate_named(world(), "obj_hubgate2"));
  // Longer than the 32 steps in which a locked gate's hint fills, so a hint wrongly tied to this
  // gate would have shown.
  step(40);
  const game::obj_scoreboard& board = only<game::obj_scoreboard>();
  EXPECT_EQ(board.fdrarena, 0);
  EXPECT_EQ(board.fdrfin, 0);
}

// ---- what is drawn over a level gate -------------------------------------------------------------------

class DrawnHub : public HubFixture {
 protected:
  struct Rgb {
    // Ints and not bytes, because failure messages stream the channels and an unsigned char would
    // print as a character.
    int r = 0, g = 0, b = 0;
  };
  // The router's white veil over a new room is gone after 40 steps.
  static constexpr long kVeilClearSteps = 45;
  void enter_drawn(const std::function<void(game::Globals&)>& setup) {
    testing_support::BootOptions o;
    o.draw = true;
    o.display_w = 640;  // small frames: the checks look at a few pixels around one gate
    o.display_h = 360;
    enter_hub("rm_hub", setup, o);
    step(kVeilClearSteps);
  }
  // Draws the room with the view one room pixel to a display pixel, centred on (cx, cy).
  void draw_around(double cx, double cy) {
    engine::Renderer& g = world().gfx();
    engine::View& v = world().view();
    // Equal view and port sizes give a scale of 1, which at() relies on. In a frame 640 wide the
    // view runs from cx - 320 to cx + 320.
    v.w = v.port_w = g.display_width();
    v.h = v.port_h = g.display_height();
    v.x = cx - v.w / 2;
    v.y = cy - v.h / 2;
    g.begin_frame(world().background_color);
    world().draw();
    ASSERT_TRUE(g.read_pixels(px_, w_, h_));
    // The corner of the frame just read; at() subtracts it, so each draw_around() moves the area
    // that can be sampled.
    origin_x_ = v.x;
    origin_y_ = v.y;
  }
  // Takes room coordinates, which must lie inside the view last drawn. Rows follow each other with
  // four bytes a pixel, the fourth unused here: in a 640 by 360 picture the centre is column 320,
  // row 180, so i = (180 * 640 + 320) * 4 = 462080.
  Rgb at(double rx, double ry) const {
    const int dx = static_cast<int>(rx - origin_x_), dy = static_cast<int>(ry - origin_y_);
    const size_t i = (static_cast<size_t>(dy) * w_ + dx) * 4;
    return {px_[i], px_[i + 1], px_[i + 2]};
  }
  // Pixels in a box that are yellow: bright red and green, little blue.
  int yellow_in(double x1, double y1, double x2, double y2) const {
    // The box leaves out x2 and y2, and the limit of 120 accepts dimmer yellow than the 150 in
    // yellow().
    int n = 0;
    for (double y = y1; y < y2; ++y)
      for (double x = x1; x < x2; ++x) {
        const Rgb c = at(x, y);
        if (c.r > 120 && c.g > 120 && c.b < 90) ++n;
      }
    return n;
  }
  static bool yellow(Rgb c) { return c.r > 150 && c.g > 150 && c.b < 90; }
  // Blue above 90 keeps this apart from yellow(), which needs it below 90, and red below 200 rules
  // out full white.
  static bool faint_white(Rgb c) { return c.r > 90 && c.g > 90 && c.b > 90 && c.r < 200; }

  std::vector<unsigned char> px_;
  int w_ = 0, h_ = 0;
  double origin_x_ = 0, origin_y_ = 0;
};

struct MarkCase {
  double win;
  bool left_yellow, right_yellow;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << "won " << c.win; }

class DrawnWinMark : public DrawnHub, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(DrawnWinMark, OneYellowDiamondForOkayTwoForVery) {
  const MarkCase c = GetParam();
  enter_drawn([&](game::Globals& g) { g.wonrm2 = c.win; });
  // The gate's number is one above its room's: the win in wonrm2 shows over obj_hubgate3.
  const engine::Instance& gate = gate_named(world(), "obj_hubgate3");
  place(gate.x, gate.y);  // no lean: the hero stands at the gate's x
  draw_around(gate.x, gate.y - 180);
  const Rgb left = at(gate.x - 16, gate.y - 180), right = at(gate.x + 16, gate.y - 180);
  EXPECT_EQ(yellow(left), c.left_yellow) << left.r << " " << left.g << " " << left.b;
  EXPECT_EQ(yellow(right), c.right_yellow) << right.r << " " << right.g << " " << right.b;
  // A mark not yet earned must still be drawn, as a faint diamond; the check above alone would
  // also pass on bare sky.
  if (!c.left_yellow) {
    EXPECT_TRUE(faint_white(left)) << left.r << " " << left.g << " " << left.b;
  }
  if (!c.right_yellow) {
    EXPECT_TRUE(faint_white(right)) << right.r << " " << right.g << " " << right.b;
  }
}

INSTANTIATE_TEST_SUITE_P(Wins, DrawnWinMark,
                         ::testing::Values(MarkCase{0, false, false}, MarkCase{1, true, false}, MarkCase{2, true, true}));

struct TimeCase {
  // 0 means that there is no record, and then not one yellow pixel may appear.
  double record_ms;
  bool shown;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.record_ms << " ms"; }

class DrawnBestTime : public DrawnHub, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(DrawnBestTime, ShownInYellowOverItsGateOnlyWhenThereIsOne) {
  const TimeCase c = GetParam();
  enter_drawn([&](game::Globals& g) { g.timerm4 = c.record_ms; });
  const engine::Instance& gate = gate_named(world(), "obj_hubgate5");
  place(gate.x, gate.y);
  draw_around(gate.x, gate.y - 200);
  // The box holds 120 by 24, or 2880 pixels. Asking for just over 20 yellow ones proves that text
  // is there without tying the test to the shapes of the digits.
  const int n = yellow_in(gate.x - 60, gate.y - 222, gate.x + 60, gate.y - 198);
  if (c.shown) {
    EXPECT_GT(n, 20);
  } else {
    EXPECT_EQ(n, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, DrawnBestTime,
                         ::testing::Values(TimeCase{0, false}, TimeCase{12345, true}, TimeCase{60000, true}));

// Every hub display draws in both looks without fault (the sanitizers watch).
TEST_F(DrawnHub, EveryDisplayDrawsInBothLooks) {
  enter_drawn([](game::Globals& g) {
    hub_test::set_first_world_wins(g, 9);
    g.timerm1 = 12345;
    g.timermFIN = 99999;
    g.maxarena = 120;
    g.wonrmFIN = 1;
  });
  const engine::Instance& fin = gate_named(world(), "obj_hubgateFIN");
  stand_at(fin);
  step(40);
  for (double look : {1.0, 2.0}) {
    // Set between draws with no step run, so both looks draw the same state of the room.
    G().dispmode = look;
    draw_around(fin.x, fin.y - 300);
    // The scoreboard's picture lights the sky above the final gate.
    EXPECT_GT(at(fin.x, fin.y - 330).b, 40);
  }
}

}  // namespace
