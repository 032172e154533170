// The hub gates in the real hubs, headless: the dwell before a jump may enter, the progress
// locks, what an entry writes, the markers, sparkles and touch bursts, the win marks and the
// best times over the gates.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/rooms_table.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using game::G;
using hub_test::gate_named;
using hub_test::HubFixture;
using hub_test::zone_gate;

// Markers standing at a gate's foot (other gates' markers may still be fading elsewhere).
template <class Marker>
std::vector<Marker*> markers_at(engine::World& w, const engine::Instance& gate) {
  std::vector<Marker*> out;
  w.each<Marker>([&](Marker& m) {
    if (std::fabs(m.x - gate.x) < 1e-3 && std::fabs(m.y - (gate.y + 8)) < 1e-3) out.push_back(&m);
  });
  return out;
}

// ---- the dwell ------------------------------------------------------------------------------------

struct DwellCase {
  const char* room;
  const char* gate;
  // Counted in steps from the first step the gate sees the hero: with dwell 8 and a first step n,
  // a press on n + 7 is too early and one on n + 8 enters.
  long dwell;
};
// gtest finds PrintTo through the argument's namespace and uses it to name the case in a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const DwellCase& c, std::ostream* os) { *os << c.room << " " << c.gate << ", dwell " << c.dwell; }

class GateDwell : public HubFixture, public ::testing::WithParamInterface<DwellCase> {};

// Pins the dwell to the exact step by pressing on its last closed step and then on its first open
// one. The early press is released on the same step as the second press goes down; that release
// was queued first, so the second press still counts as a new one.
TEST_P(GateDwell, AJumpBeforeTheDwellOnlyJumpsAndTheFirstAfterItEnters) {
  const DwellCase c = GetParam();
  game::gate_zone& gate = stand_at_gate(c.room, c.gate);
  // stand_at places him without stepping afterwards, so now() is the number of the step about to
  // run. A step() before this line would shift both presses by one.
  const long first_in_zone = now();  // the gate sees him on this step and starts the dwell
  jump_on(first_in_zone + c.dwell - 1);
  EXPECT_EQ(hero().jumpy, 1) << "the early press is an ordinary jump";
  // cangatetime is 1 while the dwell is running and cangate stays 0 until it is over, so this
  // shows that the gate had noticed him and was still waiting.
  EXPECT_EQ(gate.cangatetime, 1);
  EXPECT_EQ(gate.cangate, 0);
  EXPECT_EQ(shines(), 0);
  EXPECT_EQ(router().whichroom, 0);
  jump_on(first_in_zone + c.dwell);
  EXPECT_EQ(gate.cangate, 1);
  EXPECT_EQ(shines(), 1);
  EXPECT_EQ(router().whichroom, gate.rules().room);
}

// Most of these gates wait 8 steps; the 30 of obj_hubgate1 and the 15 of obj_hubgate_lol2 show
// that the wait belongs to the gate and is not one shared constant.
INSTANTIATE_TEST_SUITE_P(Gates, GateDwell,
                         ::testing::Values(DwellCase{"rm_hub", "obj_hubgate2", 8}, DwellCase{"rm_hub", "obj_hubgate9", 8},
                                           DwellCase{"rm_hub", "obj_hubgate1", 30}, DwellCase{"rm_hub", "obj_hub2gate", 8},
                                           DwellCase{"rm_hub", "obj_hubgate_lol", 8},
                                           DwellCase{"rm_hub2", "obj_hubgate_lol2", 15},
                                           DwellCase{"rm_hub2", "obj_hubgate23", 8}));

TEST_F(HubFixture, LeavingTheZoneForOneStepRestartsTheWholeDwell) {
  game::gate_zone& gate = stand_at_gate("rm_hub", "obj_hubgate3");
  // Six steps here and three after the return make nine, more than this gate's dwell of 8. A clock
  // that merely paused while he was away would be ready by then, so the two visits together tell a
  // restart from a pause.
  step(6);
  place(gate.x, gate.y - 400);  // above the zone for one step
  step();
  EXPECT_EQ(gate.cangatetime, 0);
  EXPECT_EQ(gate.indy, 0);
  stand_at(gate);
  // stand_at spent another step high above the gate, so the new visit begins on this step and the
  // full dwell is counted from here: back + 7 must fail and back + 8 must enter.
  const long back = now();
  step(3);  // the first visit's dwell would be over here
  EXPECT_EQ(gate.cangate, 0);
  jump_on(back + 7);
  EXPECT_EQ(shines(), 0);
  jump_on(back + 8);
  EXPECT_EQ(shines(), 1);
}

// ---- the locks ------------------------------------------------------------------------------------

struct LockCase {
  const char* gate;
  int totalwon;
  bool open;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.gate << " at totalwon " << c.totalwon; }

class GateLock : public HubFixture, public ::testing::WithParamInterface<LockCase> {};

// Runs one visit against a lock and checks that its signs agree: open(), the kind of marker, and
// whether a jump after the dwell enters. The jump comes on the first step that would enter if the
// gate were open, so a refusal is due to the lock and not to the dwell.
TEST_P(GateLock, OpensAtItsWinsAndShowsACrossWhileLocked) {
  const LockCase c = GetParam();
  enter_hub_with_wins("rm_hub", c.totalwon);
  // The setup writes the eight separate wins and not their sum; 7, for example, becomes 2, 2, 2,
  // 1, 0, 0, 0, 0. This makes sure that starting the hub has added them up to the total the locks
  // are tested at, before anything else is judged.
  ASSERT_EQ(G().totalwon, c.totalwon);
  step(2);
  game::gate_zone& gate = zone_gate(world(), c.gate);
  EXPECT_EQ(gate.open(), c.open);
  stand_at(gate);
  const long first = now();
  // One step lets the gate see him and put up its marker. It is also the first step of the dwell,
  // which is why the jump below is counted from the number taken before it.
  step();
  // The marker of this visit stands at the gate's foot: an arrow if open, else a cross.
  EXPECT_EQ(markers_at<game::obj_gatearrow>(world(), gate).size(), c.open ? 1u : 0u);
  EXPECT_EQ(markers_at<game::obj_gatenox>(world(), gate).size(), c.open ? 0u : 1u);
  jump_on(first + 8);
  EXPECT_EQ(shines(), c.open ? 1 : 0);
  EXPECT_EQ(router().whichroom, c.open ? gate.rules().room : 0);
}

// The values sit on both sides of each threshold: the arena gate is shut at 7 and opens at 8, the
// final one is shut at 15 and opens at 16. The arena case at 16 shows that more wins than needed
// keep it open.
INSTANTIATE_TEST_SUITE_P(ArenaAndFinal, GateLock,
                         ::testing::Values(LockCase{"obj_hubgate_ar", 0, false}, LockCase{"obj_hubgate_ar", 7, false},
                                           LockCase{"obj_hubgate_ar", 8, true}, LockCase{"obj_hubgate_ar", 16, true},
                                           LockCase{"obj_hubgateFIN", 8, false}, LockCase{"obj_hubgateFIN", 15, false},
                                           LockCase{"obj_hubgateFIN", 16, true}));

TEST_F(HubFixture, TheSecondHubsSinShowsOpenAtSixteenButIsNeverEntered) {
  enter_hub("rm_hub2", [](game::Globals& g) { hub_test::set_first_world_wins(g, 16); });
  step(2);
  game::gate_zone& gate = zone_gate(world(), "obj_hubgate2FIN");
  EXPECT_TRUE(gate.open());
  stand_at(gate);
  const long first = now();
  step(12);
  // The dwell has to be over here; otherwise the jump below would be refused for being early and
  // would prove nothing about this gate.
  EXPECT_EQ(gate.cangate, 1);
  const auto arrows = markers_at<game::obj_gatearrow>(world(), gate);
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->fin_x, 1);
  jump_on(first + 14);
  EXPECT_EQ(shines(), 0);
  EXPECT_EQ(router().whichroom, 0);
}

// ---- entering -------------------------------------------------------------------------------------

struct EntryCase {
  std::string room;
  std::string gate;
  int whichroom;
  // The value the entry leaves in lastrm. It equals whichroom except at obj_hub2gate, which
  // targets room 4 but records 3, so the two need separate fields.
  int lastrm;
  int totalwon;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.room << " " << c.gate; }

// Lists the special gates by hand and takes the level gates from the game's own table, so a row
// added there is tested without a change here. It runs while gtest registers the tests, before a
// fixture has booted a world, so it must not touch one.
std::vector<EntryCase> entry_cases() {
  std::vector<EntryCase> cases{
      {"rm_hub", "obj_hubgate1", 2, 2, 0},      {"rm_hub", "obj_hub2gate", 4, 3, 0},
      {"rm_hub", "obj_hubgateFIN", 15, 15, 16}, {"rm_hub", "obj_hubgate_ar", 16, 16, 8},
      {"rm_hub", "obj_hubgate_lol", 5, 5, 0},   {"rm_hub2", "obj_hubgate_lol2", 6, 6, 0},
  };
  // Level gates get a total of 0 because they are expected to open without wins, and their room
  // number serves as both target and lastrm.
  for (const game::LevelGate& row : game::level_gate_table()) cases.push_back({row.hub, row.object, row.room, row.room, 0});
  return cases;
}

class GateEntry : public HubFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(GateEntry, SetsTheTargetAndLastrmAndMakesOneFlashAtTheGate) {
  const EntryCase c = GetParam();
  enter_hub(c.room, [&](game::Globals& g) { hub_test::set_first_world_wins(g, c.totalwon); });
  step(2);
  game::gate_zone& gate = zone_gate(world(), c.gate.c_str());
  // Kept so that the check below can tell a value written by the entry from one that happened to
  // be there already.
  const double lastrm_before = G().lastrm;
  stand_at(gate);
  const long first = now();
  // The dwell comes from the gate's own rules, since the list mixes gates with waits of 8, 15 and
  // 30 steps.
  jump_on(first + gate.rules().dwell_steps);
  EXPECT_EQ(router().whichroom, c.whichroom);
  EXPECT_EQ(G().lastrm, c.lastrm);
  EXPECT_NE(G().lastrm, lastrm_before);
  // Must stop the test on failure: only() dereferences the first flash it finds, and with none
  // there would be nothing to refer to.
  ASSERT_EQ(shines(), 1);
  const game::obj_gateshine& shine = only<game::obj_gateshine>();
  EXPECT_EQ(shine.x, gate.x);
  EXPECT_EQ(shine.y, gate.y);
  // The flash starts the router's fade and the hubs' slow motion.
  EXPECT_EQ(router().tend, 2);  // the router fades toward its target room
  EXPECT_EQ(only<game::control>().slomo, 1);
  EXPECT_TRUE(world().audio().is_playing(world().sound("snd_gateshine_hub")));
}

// The gate's name becomes the test's suffix. gtest wants suffixes that are unique and made of
// letters, digits and underscores, so a gate type may appear once in the list, over both hubs
// together.
INSTANTIATE_TEST_SUITE_P(EveryGate, GateEntry, ::testing::ValuesIn(entry_cases()),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.gate; });

TEST_F(HubFixture, JumpingAgainDuringTheFadeSetsTheSameTargetAndNoSecondFlash) {
  enter_hub("rm_hub");
  step(45);  // past the room's own fade-in, so the routed fade takes its full 67 steps
  game::gate_zone& gate = zone_gate(world(), "obj_hubgate5");
  stand_at(gate);
  const long first = now();
  jump_on(first + 8);
  ASSERT_EQ(shines(), 1);
  // Wiping both values makes a second write visible. Left at 10, they would pass the checks below
  // even if the second jump did nothing.
  router().whichroom = 0;
  G().lastrm = 0;
  step(20);  // the fade to white takes 67 steps; the hero is still in the zone
  ASSERT_EQ(router().tend, 2);  // the router fades toward its target room
  jump_on(now());
  EXPECT_EQ(shines(), 1);
  EXPECT_EQ(router().whichroom, 10);
  EXPECT_EQ(G().lastrm, 10);
}

TEST_F(HubFixture, TwoReadyGatesBothActInFiringOrderAndTheFlashStandsAtTheFirst) {
  enter_hub("rm_hub");
  step(2);
  game::gate_zone& greed = zone_gate(world(), "obj_hubgate2");
  // A second level gate on the same spot: anger fires after greed.
  game::obj_hubgate3* anger = world().create<game::obj_hubgate3>(greed.x, greed.y);
  // The step far above ends any visit at both gates, so their dwells start together and both are
  // ready for the same press.
  stand_at(greed);
  const long first = now();
  jump_on(first + 8);
  // Both gates write their target, and the later one wins: the 8 is anger's room. The flash is not
  // doubled, so the second gate must find the first one's flash and leave it alone.
  EXPECT_EQ(router().whichroom, 8);
  EXPECT_EQ(G().lastrm, 8);
  ASSERT_EQ(shines(), 1);
  EXPECT_EQ(only<game::obj_gateshine>().x, greed.x);
  EXPECT_EQ(anger->cangate, 1);
}

// ---- secret gates --------------------------------------------------------------------------------

struct SecretCase {
  const char* room;
  const char* gate;
  const char* achievement;
};
void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.gate; }

class SecretGate : public HubFixture, public ::testing::WithParamInterface<SecretCase> {};

// Presses on both sides of the dwell, so the achievement is tied to the entry itself and not to
// standing at the gate or jumping there. The count of one also rules out a second post from the
// same entry.
TEST_P(SecretGate, PostsItsAchievementOnEntry) {
  const SecretCase c = GetParam();
  game::gate_zone& gate = stand_at_gate(c.room, c.gate);
  const long first = now();
  jump_on(first + gate.rules().dwell_steps - 1);
  EXPECT_TRUE(store().calls_of("steam_set_achievement").empty());
  jump_on(first + gate.rules().dwell_steps);
  const auto posts = store().calls_of("steam_set_achievement");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].name, c.achievement);
}

INSTANTIATE_TEST_SUITE_P(Both, SecretGate,
                         ::testing::Values(SecretCase{"rm_hub", "obj_hubgate_lol", "ach_secret_1"},
                                           SecretCase{"rm_hub2", "obj_hubgate_lol2", "ach_secret_2"}));

TEST_F(HubFixture, ALevelGatePostsNothing) {
  stand_at_gate("rm_hub", "obj_hubgate7");
  jump_on(now() + 8);
  // Proves that the gate was really entered; without it, the empty list below would also pass if
  // nothing had happened.
  ASSERT_EQ(shines(), 1);
  EXPECT_TRUE(store().calls_of("steam_set_achievement").empty());
}

// ---- markers, sparkles, bursts ---------------------------------------------------------------------

TEST_F(HubFixture, AMarkerFadesInNearItsGateOutAwayAndTakesTheNextVisit) {
  game::gate_zone& gate = stand_at_gate("rm_hub", "obj_hubgate6");
  step();
  ASSERT_EQ(markers_at<game::obj_gatearrow>(world(), gate).size(), 1u);
  // The reference stays good while the marker lives, which lets the test follow one marker through
  // fading and relighting. After the long wait at the end it may be gone, so the last check
  // searches again.
  game::obj_gatearrow& arrow = *markers_at<game::obj_gatearrow>(world(), gate)[0];
  EXPECT_NEAR(arrow.image_alpha, 0.001, 1e-9);
  EXPECT_EQ(arrow.image_xscale, 2.5);
  step(8);
  EXPECT_GE(arrow.image_alpha, 1);
  place(gate.x, gate.y - 400);
  // Ten steps are enough to end the visit and dim the marker but too few to remove it, and the
  // relighting check needs exactly that state.
  step(10);
  EXPECT_EQ(gate.indy, 0);
  EXPECT_LT(arrow.image_alpha, 1);
  EXPECT_GT(arrow.image_alpha, 0);
  // Back while it still fades: no second marker, the old one lights again.
  const double faded = arrow.image_alpha;
  stand_at(gate);
  step(2);
  EXPECT_EQ(markers_at<game::obj_gatearrow>(world(), gate).size(), 1u);
  EXPECT_GT(arrow.image_alpha, faded);
  // Away for good: it fades out and goes.
  place(gate.x, gate.y - 400);
  step(60);
  EXPECT_TRUE(markers_at<game::obj_gatearrow>(world(), gate).empty());
}

// Particles made this step at a height: sparkles fall at the gate's foot, bursts at its origin.
int particles_made_at(engine::World& w, double y) {
  int n = 0;
  w.each<game::obj_blood_enem>([&](game::obj_blood_enem& p) {
    // A particle still at its starting point has not moved yet, so it is new; older ones have
    // drifted off. The heights are compared exactly, which keeps sparkles at gate.y + 5 apart from
    // a burst at gate.y.
    if (p.ystart == y && p.x == p.xstart && p.y == p.ystart) ++n;
  });
  return n;
}

struct SparkleCase {
  const char* room;
  const char* gate;
  int totalwon;
  bool sparkles;
  double spread;  // the strip's width at the gate's foot
};
void PrintTo(const SparkleCase& c, std::ostream* os) { *os << c.gate << " at totalwon " << c.totalwon; }

class GateSparkles : public HubFixture, public ::testing::WithParamInterface<SparkleCase> {};

TEST_P(GateSparkles, OneAStepAtTheFootOnceReadyAndOpen) {
  const SparkleCase c = GetParam();
  enter_hub(c.room, [&](game::Globals& g) { hub_test::set_first_world_wins(g, c.totalwon); });
  step(150);  // the arrival's burst is gone
  game::gate_zone& gate = zone_gate(world(), c.gate);
  stand_at(gate);
  // With a dwell of 8 this runs steps n to n + 7, so the next step, n + 8, is both the first that
  // sparkles and the first on which a jump would enter.
  step(gate.rules().dwell_steps);
  EXPECT_EQ(particles_made_at(world(), gate.y + 5), 0) << "not before the dwell";
  for (int i = 0; i < 20; ++i) {
    step();
    EXPECT_EQ(particles_made_at(world(), gate.y + 5), c.sparkles ? 1 : 0);
  }
  world().each<game::obj_blood_enem>([&](game::obj_blood_enem& p) {
    if (p.ystart != gate.y + 5) return;
    // The strip is centred on the gate and includes its left end but not its right: a spread of 28
    // allows starts from x - 14 up to, but not including, x + 14.
    EXPECT_GE(p.xstart, gate.x - c.spread / 2);
    EXPECT_LT(p.xstart, gate.x + c.spread / 2);
  });
}

INSTANTIATE_TEST_SUITE_P(Gates, GateSparkles,
                         ::testing::Values(SparkleCase{"rm_hub", "obj_hubgate4", 0, true, 28},
                                           SparkleCase{"rm_hub", "obj_hubgate_ar", 7, false, 28},
                                           SparkleCase{"rm_hub", "obj_hubgate_ar", 8, true, 28},
                                           SparkleCase{"rm_hub", "obj_hubgateFIN", 15, false, 80},
                                           SparkleCase{"rm_hub", "obj_hubgateFIN", 16, true, 80},
                                           SparkleCase{"rm_hub2", "obj_hubgate2FIN", 16, true, 80}));

struct BurstCase {
  int lastrm;  // the room the hero comes back from picks the gate he arrives in
  int totalwon;
  engine::PlatformKind platform;
  int burst;
};
void PrintTo(const BurstCase& c, std::ostream* os) {
  *os << "back from room " << c.lastrm << " at totalwon " << c.totalwon
      << (c.platform == engine::PlatformKind::Android ? " on Android" : "");
}

class TouchBurst : public HubFixture, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(TouchBurst, ArrivingInAGateBurstsWhereItsRulesAllow) {
  const BurstCase c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  enter_hub(
      "rm_hub",
      [&](game::Globals& g) {
        hub_test::set_first_world_wins(g, c.totalwon);
        // Has to be set before the hub starts, because the hero is placed at his arrival gate
        // during the start; setting it later would not move him.
        g.lastrm = c.lastrm;
      },
      o);
  const char* gate = game::hub_spawn_table("rm_hub", c.lastrm).gate;
  ASSERT_NE(gate, nullptr);
  const engine::Instance& g = gate_named(world(), gate);
  // Exactly one step: the burst is counted by particles that have not left their starting point,
  // so a further step would lose them.
  step();
  EXPECT_EQ(particles_made_at(world(), g.y), c.burst) << gate;
}

// The pairs 7 and 8 for room 16, and 15 and 16 for rooms 15 and 5, show the burst held back until
// the total is reached. The two cases for room 2 differ in platform alone: 40 particles on the
// desktop, 10 on Android.
INSTANTIATE_TEST_SUITE_P(
    Gates, TouchBurst,
    ::testing::Values(BurstCase{9, 0, engine::PlatformKind::WindowsDesktop, 40},
                      BurstCase{4, 0, engine::PlatformKind::WindowsDesktop, 40},
                      BurstCase{2, 0, engine::PlatformKind::WindowsDesktop, 40},
                      BurstCase{2, 0, engine::PlatformKind::Android, 10},
                      BurstCase{16, 7, engine::PlatformKind::WindowsDesktop, 0},
                      BurstCase{16, 8, engine::PlatformKind::WindowsDesktop, 40},
                      BurstCase{15, 15, engine::PlatformKind::WindowsDesktop, 0},
                      BurstCase{15, 16, engine::PlatformKind::WindowsDesktop, 40},
                      BurstCase{5, 15, engine::PlatformKind::WindowsDesktop, 0},
                      BurstCase{5, 16, engine::PlatformKind::WindowsDesktop, 40}));

// ---- win marks and best times -------------------------------------------------------------------------

class WinMarks : public HubFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(WinMarks, EveryLevelGateShowsItsWinAsItStoodWhenTheHubStarted) {
  const std::string room = GetParam();
  const auto& table = game::level_gate_table();
  enter_hub(room, [&](game::Globals& g) {
    // Gives neighbouring rows different wins, 0, 1, 2, 0 and so on, so a mark that read another
    // row's win would show up. The win is a pointer to member, which lets the table name a field
    // of the globals.
    for (size_t i = 0; i < table.size(); ++i) g.*table[i].win = static_cast<double>(i % 3);
    g.wonrmFIN = 2;
  });
  // Finds a mark by its place, a given height above the gate, and gives null if none stands there;
  // callers must check before reading it. Level gates carry theirs 180 above the origin, the final
  // gate 530.
  auto mark_over = [&](const engine::Instance& gate, double above) -> const game::obj_gatewinind* {
    const game::obj_gatewinind* found = nullptr;
    world().each<game::obj_gatewinind>([&](game::obj_gatewinind& m) {
      if (std::fabs(m.x - gate.x) < 1e-3 && std::fabs(m.y - (gate.y - above)) < 1e-3) found = &m;
    });
    return found;
  };
  for (size_t i = 0; i < table.size(); ++i) {
    if (room != table[i].hub) continue;
    const game::obj_gatewinind* m = mark_over(gate_named(world(), table[i].object), 180);
    ASSERT_NE(m, nullptr) << table[i].object;
    EXPECT_EQ(m->whichwin, static_cast<double>(i % 3)) << table[i].object;
  }
  if (room == "rm_hub") {
    const game::obj_gatewinind* m = mark_over(gate_named(world(), "obj_hubgateFIN"), 530);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->whichwin, 2);
  }
  // A win during the visit does not change the marks.
  G().*table[0].win = 2;
  step();
  // Row 0 belongs to the first hub, so its mark can be looked up only there. It started at 0 % 3 =
  // 0 and must still show 0 although the global is now 2.
  if (room == "rm_hub") {
    const game::obj_gatewinind* m = mark_over(gate_named(world(), table[0].object), 180);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->whichwin, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Hubs, WinMarks, ::testing::Values("rm_hub", "rm_hub2"));

struct RecordCase {
  double ms;
  const char* text;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.ms << " ms"; }

class RecordText : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordText, SecondsWithTwoDecimalsUnlessWhole) { EXPECT_EQ(game::record_text(GetParam().ms), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Times, RecordText,
                         ::testing::Values(RecordCase{12345, "12.35"}, RecordCase{12000, "12"}, RecordCase{61500, "61.50"},
                                           RecordCase{999.6, "1"}, RecordCase{59994.9, "59.99"}, RecordCase{45.2, "0.05"},
                                           RecordCase{123456.7, "123.46"}));

TEST(LevelGateTable, ThirteenGatesInRoomOrder) {
  const auto& table = game::level_gate_table();
  // The order of the rows is part of the contract: the first eight are the first hub's, with room
  // numbers rising by one from rm_1. The rest belong to the second hub and count from rm_2_1, so
  // row 10 leads to rm_2_1 + 2.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_STREQ(table[i].hub, "rm_hub");
    EXPECT_EQ(table[i].room, game::room_no::rm_1 + static_cast<int>(i));
  }
  for (size_t i = 8; i < table.size(); ++i) {
    EXPECT_STREQ(table[i].hub, "rm_hub2");
    EXPECT_EQ(table[i].room, game::room_no::rm_2_1 + static_cast<int>(i - 8));
  }
  // Each object is registered and leads to its own row's room.
  for (const game::LevelGate& row : table) {
    // The table names its objects as text, so a misspelt name would compile; looking up the type
    // here catches it, and the next check does the same for the room number.
    const engine::TypeId t = game::type_named(row.object);
    ASSERT_NE(t, engine::kNoType) << row.object;
    EXPECT_EQ(game::room_of_number(row.room).empty(), false) << row.object;
  }
}

}  // namespace
