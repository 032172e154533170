// The hats in the first hub, headless: what progress unlocks, the extras gate stepping through
// the outfits (with its ring, toggle sounds and no room change), the hat rack's repair of a save
// that wears two head items and what it hangs up, and that what the hero wears outlives a
// restart of the program.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/particles.h"
#include "game/hub/extras.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using game::G;
using hub_test::HubFixture;

// Progress that the cases name: how the final room was won, rm_2_1..rm_2_3 (each) and
// rm_2_4..rm_2_5 (each), 0 not won, 1 okay, 2 very.
struct Progress {
  double fin = 0, first_three = 0, last_two = 0;
};
// Shared by the PrintTo of UnlockCase and of RackCase, which both hold a Progress.
std::ostream& operator<<(std::ostream& os, const Progress& p) {
  return os << "final " << p.fin << ", rm_2_1..3 " << p.first_three << ", rm_2_4..5 " << p.last_two;
}
// Writes six win marks and leaves every other global alone. It must run before the hub is entered,
// since control's count and the state of the gate are checked against these values.
void apply(game::Globals& g, const Progress& p) {
  g.wonrmFIN = p.fin;
  g.wonrm21 = g.wonrm22 = g.wonrm23 = p.first_three;
  g.wonrm24 = g.wonrm25 = p.last_two;
}

// What the hero wears, as a word: "none", "hat", "crown", "hair", the head items joined by "+"
// when there are several, then "+shades".
std::string outfit(const game::Globals& g) {
  // Only a value of exactly 1 counts as worn. Head items are joined in a fixed order, so a broken
  // mix such as hat and crown reads "hat+crown" and fails a comparison with either one.
  std::string s;
  auto add = [&](double v, const char* name) {
    if (v != 1) return;
    if (!s.empty()) s += "+";
    s += name;
  };
  add(g.extra_1, "hat");
  add(g.extra_2, "crown");
  add(g.extra_3, "hair");
  // Decided before the shades are added, as they are no head item: shades alone read
  // "none+shades".
  if (s.empty()) s = "none";
  if (g.extra_4 == 1) s += "+shades";
  return s;
}

// The usual order in a test is enter_with() for the progress, at_gate() to stand ready, then
// jump_on() for each entry, with outfit() read after it.
class ExtrasFixture : public HubFixture {
 protected:
  static constexpr long kBetweenEntries = 40;  // long enough for a toggle sound to end

  // The extra setup runs after the progress is applied, so it can override a single room's win. It
  // is tested first because calling an empty std::function throws.
  void enter_with(const Progress& p, const std::function<void(game::Globals&)>& more = {}) {
    enter_hub("rm_hub", [&](game::Globals& g) {
      apply(g, p);
      if (more) more(g);
    });
    step(2);
  }
  game::obj_hubgate_extra& gate() { return only<game::obj_hubgate_extra>(); }
  game::obj_hatrack& rack() { return only<game::obj_hatrack>(); }
  // The hero at the extras gate, its dwell over.
  void at_gate() {
    stand_at(gate());
    // One step more than the gate's dwell of 8, after which cangate must be 1; a jump before that
    // is ignored.
    step(9);
    ASSERT_EQ(gate().cangate, 1);
  }
  // Counts the rings of the whole room, so a test with several entries compares the count before
  // and after each one.
  int rings() { return world().count<game::obj_chargey>(); }
};

// ---- what progress unlocks ------------------------------------------------------------------------

struct UnlockCase {
  Progress progress;
  bool hat, crown, hair, shades;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.progress; }

class ExtrasUnlock : public ExtrasFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ExtrasUnlock, FollowsTheWinsAndOpensTheGateWithTheFirst) {
  const UnlockCase c = GetParam();
  enter_with(c.progress);
  const game::ExtrasUnlocked u = game::extras_unlocked(G());
  EXPECT_EQ(u.hat, c.hat);
  EXPECT_EQ(u.crown, c.crown);
  EXPECT_EQ(u.hair, c.hair);
  EXPECT_EQ(u.shades, c.shades);
  // Any one item is enough to open the gate, and until then it is drawn at kLockedAlpha.
  const bool open = c.hat || c.crown || c.hair || c.shades;
  EXPECT_EQ(gate().open(), open);
  EXPECT_DOUBLE_EQ(gate().image_alpha, open ? 1 : game::obj_hubgate_extra::kLockedAlpha);
  // The count adds up the win values of rm_2_1 to rm_2_3 only: 2 in each gives 6, while wins in
  // rm_2_4 and rm_2_5 leave it at 0.
  EXPECT_EQ(G().totalwon2, 3 * c.progress.first_three) << "control's count agrees";
}

// The final on okay gives the hat, and on very the crown as well. Hair and shades come only from
// their own group of rooms won on very.
INSTANTIATE_TEST_SUITE_P(
    Wins, ExtrasUnlock,
    ::testing::Values(UnlockCase{{0, 0, 0}, false, false, false, false},
                      UnlockCase{{1, 0, 0}, true, false, false, false},
                      UnlockCase{{2, 0, 0}, true, true, false, false},
                      UnlockCase{{0, 1, 0}, false, false, false, false},  // rm_2_1..3 on okay: 3
                      UnlockCase{{0, 2, 0}, false, false, true, false},
                      UnlockCase{{0, 0, 1}, false, false, false, false},  // rm_2_4..5 on okay: 2
                      UnlockCase{{0, 0, 2}, false, false, false, true},
                      UnlockCase{{2, 2, 2}, true, true, true, true}));

TEST_F(ExtrasFixture, HairNeedsEachOfTheThreeRoomsOnVery) {
  // The override turns 2, 2, 2 into 2, 1, 2. With the hair still locked and nothing else won, the
  // gate stays shut too.
  enter_with({0, 2, 0}, [](game::Globals& g) { g.wonrm22 = 1; });  // 5 of 6
  EXPECT_FALSE(game::extras_unlocked(G()).hair);
  EXPECT_FALSE(gate().open());
}

// ---- the gate's cycle -------------------------------------------------------------------------------

// One entry: what he wears after it and which toggle sound it made ("on", "off" or "").
struct Entry {
  const char* outfit;
  const char* sound;
};
struct CycleCase {
  const char* name;
  Progress progress;
  std::vector<Entry> entries;
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class ExtrasCycle : public ExtrasFixture, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ExtrasCycle, EachEntryStepsTheOutfitWithItsSoundAndNeverLeavesTheRoom) {
  const CycleCase c = GetParam();
  enter_with(c.progress);
  // Read once before the entries, since wearing something does not change what is unlocked; it
  // decides whether a ring is due.
  const bool open = gate().open();
  at_gate();
  // Every list of entries counts from bare, so a hero who came in wearing something would shift
  // all the expectations.
  ASSERT_EQ(outfit(G()), "none");
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const Entry& e = c.entries[i];
    const int rings_before = rings();
    jump_on(now());
    EXPECT_EQ(outfit(G()), e.outfit) << "entry " << i + 1;
    const std::string sound = e.sound;
    // Both sounds are checked on every entry, so an empty sound in the table demands silence from
    // both.
    EXPECT_EQ(playing("snd_toggleon"), sound == "on") << "entry " << i + 1;
    EXPECT_EQ(playing("snd_toggleoff"), sound == "off") << "entry " << i + 1;
    EXPECT_EQ(rings(), rings_before + (open ? 1 : 0)) << "entry " << i + 1 << ": the ring chimes while open";
    // Without this wait the sound of one entry could still be playing at the next and fail an
    // entry that has to be silent, such as the silent return to "none" after the hair.
    step(kBetweenEntries);
  }
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(router().whichroom, 0) << "no target";
  EXPECT_EQ(shines(), 0) << "no flash";
  EXPECT_EQ(G().lastrm, 0);
}

// Each list runs past the point where the cycle starts again, except where it ends on "none". With
// shades unlocked, each head item comes first bare and then with shades, so everything unlocked
// makes eight outfits. The return to "none" sounds "off" only in the three cases with the hair
// unlocked and the crown locked; in the others it is silent.
INSTANTIATE_TEST_SUITE_P(
    Progress, ExtrasCycle,
    ::testing::Values(
        CycleCase{"NothingUnlocked", {0, 1, 1}, {{"none", ""}, {"none", ""}}},
        CycleCase{"FinalOnVeryHairUnlocked",
                  {2, 2, 0},
                  {{"hat", "on"}, {"crown", "on"}, {"hair", "on"}, {"none", ""}, {"hat", "on"}}},
        CycleCase{"FinalOnVeryHairLocked", {2, 1, 0}, {{"hat", "on"}, {"crown", "on"}, {"none", ""}, {"hat", "on"}}},
        CycleCase{"FinalOnOkayHairUnlocked", {1, 2, 0}, {{"hat", "on"}, {"hair", "on"}, {"none", "off"}, {"hat", "on"}}},
        CycleCase{"FinalOnOkayHairLocked", {1, 0, 0}, {{"hat", "on"}, {"none", ""}, {"hat", "on"}}},
        CycleCase{"OnlyTheHair", {0, 2, 0}, {{"hair", "on"}, {"none", "off"}, {"hair", "on"}}},
        CycleCase{"OnlyTheShades", {0, 0, 2}, {{"none+shades", "on"}, {"none", ""}, {"none+shades", "on"}}},
        CycleCase{"Everything",
                  {2, 2, 2},
                  {{"none+shades", "on"},
                   {"hat", "on"},
                   {"hat+shades", "on"},
                   {"crown", "on"},
                   {"crown+shades", "on"},
                   {"hair", "on"},
                   {"hair+shades", "on"},
                   {"none", ""},
                   {"none+shades", "on"}}},
        CycleCase{"HairAndShadesWithoutTheFinal",
                  {0, 2, 2},
                  {{"none+shades", "on"}, {"hair", "on"}, {"hair+shades", "on"}, {"none", "off"}}}));

TEST_F(ExtrasFixture, EveryJumpPressInTheZoneStepsOnceEvenInMidAir) {
  enter_with({2, 0, 0});
  at_gate();
  const long t = now();
  // Queues all three presses ahead, at t, t + 2 and t + 4, each released one step later so that
  // the next counts as a new press. The steps below then stop just after each one: hat, crown,
  // none.
  for (int i = 0; i < 3; ++i) {
    input().key_down(t + 2 * i, 'W');
    input().key_up(t + 2 * i + 1, 'W');
  }
  step(1);
  EXPECT_EQ(outfit(G()), "hat");
  step(2);
  EXPECT_EQ(outfit(G()), "crown") << "a second press two steps later, the hero in the air";
  step(2);
  EXPECT_EQ(outfit(G()), "none");
}

TEST_F(ExtrasFixture, AJumpBeforeTheDwellOrAwayFromTheDoorChangesNothing) {
  enter_with({2, 0, 0});
  stand_at(gate());
  // The press falls 6 steps after he arrives, so the dwell is not yet over, though he stands in
  // the right place.
  jump_on(now() + 6);  // the dwell is 8 steps
  EXPECT_EQ(outfit(G()), "none");
  EXPECT_EQ(rings(), 0);
  // Beside the door (still in the wider zone, out of the enter box), the dwell long over.
  place(gate().x + 49, gate().y);
  // Twenty steps are well past the dwell, so only his place beside the door can be what stops this
  // jump.
  step(20);
  jump_on(now());
  EXPECT_EQ(outfit(G()), "none");
}

TEST_F(ExtrasFixture, AMixedSaveIsLeftAsItIsUntilTheRackIsMadeThenTheGateGoesOn) {
  // Without the rack, the final won on very: a mix of head items stays as it is.
  enter_with({2, 0, 0});
  // Set after the hub is entered, because the rack would have reduced a mix present at its making
  // to one item. Hat and crown together are no outfit of the gate's cycle, so the entry changes
  // nothing and makes no "on" sound.
  G().extra_1 = G().extra_2 = 1;
  at_gate();
  jump_on(now());
  EXPECT_EQ(outfit(G()), "hat+crown");
  EXPECT_FALSE(playing("snd_toggleon"));
}

// The opposite of the arena and final gates, whose hints rise only while they are locked.
TEST_F(ExtrasFixture, TheGateRaisesTheExtrasHintWhileOpenAndTheHeroInItsZone) {
  enter_with({1, 0, 0});
  const game::obj_scoreboard& board = only<game::obj_scoreboard>();
  stand_at(gate());
  step(40);
  EXPECT_GE(board.fdrextra, 1);
  place(gate().x + 300, gate().y);
  step(26);
  EXPECT_LE(board.fdrextra, 1e-9);
}

TEST_F(ExtrasFixture, ALockedGateRaisesNoHint) {
  enter_with({0, 0, 0});
  stand_at(gate());
  step(40);
  EXPECT_EQ(only<game::obj_scoreboard>().fdrextra, 0);
}

// ---- the rack -------------------------------------------------------------------------------------

struct RepairCase {
  const char* saved;  // the head items in save.ini
  const char* kept;
};
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.saved; }

class RackRepair : public ExtrasFixture, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RackRepair, KeepsOneHeadItemCrownBeforeHatBeforeHairAndTheRoomEndSavesIt) {
  const RepairCase c = GetParam();
  const std::string saved = c.saved;
  // A plain substring search is enough, as none of "hat", "crown" and "hair" occurs within another
  // or within "none".
  auto has = [&](const char* item) { return saved.find(item) != std::string::npos; };
  testing_support::BootOptions o;
  // The save wins the final on very but none of the rooms for the hair, and the case "hair" still
  // expects it kept: the repair settles only how many head items are worn, not whether they are
  // unlocked.
  o.save_ini = std::string("[save]\nexist=1\niniwonrmfin=2\niniextra4=1\n") + "iniextra1=" + (has("hat") ? "1" : "0") +
               "\niniextra2=" + (has("crown") ? "1" : "0") + "\niniextra3=" + (has("hair") ? "1" : "0") + "\n";
  // No setup is passed, so what he wears can come only from the save.
  enter_hub("rm_hub", {}, o);
  step(2);
  EXPECT_EQ(outfit(G()), std::string(c.kept) + "+shades") << "the shades are left alone";
  // Escape takes the hub to the title; the room's end writes the save.
  input().tap_key(now(), engine::key::escape);
  step(3);
  const std::string file = read_file("save.ini");
  const std::string kept = c.kept;
  // Builds the text to look for, with 0 for each item taken off. For "hat+crown" the kept crown
  // gives iniextra1=0, iniextra2=1 and iniextra3=0, so a repair made only in memory fails here.
  auto key = [&](const char* k, const char* item) { return std::string(k) + "=" + (kept.find(item) != std::string::npos ? "1" : "0"); };
  EXPECT_NE(file.find(key("iniextra1", "hat")), std::string::npos) << file;
  EXPECT_NE(file.find(key("iniextra2", "crown")), std::string::npos) << file;
  EXPECT_NE(file.find(key("iniextra3", "hair")), std::string::npos) << file;
}

// Covers each pair, all three together, and saves with at most one head item, which must come
// through unchanged.
INSTANTIATE_TEST_SUITE_P(Saves, RackRepair,
                         ::testing::Values(RepairCase{"hat+crown", "crown"}, RepairCase{"hat+hair", "hat"},
                                           RepairCase{"crown+hair", "crown"}, RepairCase{"hat+crown+hair", "crown"},
                                           RepairCase{"hair", "hair"}, RepairCase{"hat", "hat"},
                                           RepairCase{"none", "none"}));

struct RackCase {
  Progress progress;
  const char* worn;
  int frame;
  double hair_alpha;
};
void PrintTo(const RackCase& c, std::ostream* os) { *os << c.progress << ", wearing " << c.worn; }

class RackShows : public ExtrasFixture, public ::testing::WithParamInterface<RackCase> {};

TEST_P(RackShows, WhatIsUnlockedAndNotWorn) {
  const RackCase c = GetParam();
  const std::string worn = c.worn;
  enter_with(c.progress, [&](game::Globals& g) {
    // The comparisons store 1 or 0, so "none" clears all three and the hero never enters with a
    // mix that the rack would repair.
    g.extra_1 = worn == "hat";
    g.extra_2 = worn == "crown";
    g.extra_3 = worn == "hair";
  });
  EXPECT_EQ(rack().image_index, c.frame);
  EXPECT_EQ(rack().hair_alpha, c.hair_alpha);
}

// The frame stands for the hat and the crown only; the hair is shown apart through hair_alpha, 1
// when unlocked and not worn. With the hair worn, both others hang and the alpha is 0.
INSTANTIATE_TEST_SUITE_P(
    Progress, RackShows,
    ::testing::Values(RackCase{{0, 0, 0}, "none", game::obj_hatrack::kBare, 0},
                      RackCase{{1, 0, 0}, "none", game::obj_hatrack::kHat, 0},
                      RackCase{{1, 0, 0}, "hat", game::obj_hatrack::kBare, 0},
                      RackCase{{2, 0, 0}, "none", game::obj_hatrack::kHatAndCrown, 0},
                      RackCase{{2, 0, 0}, "hat", game::obj_hatrack::kCrown, 0},
                      RackCase{{2, 0, 0}, "crown", game::obj_hatrack::kHat, 0},
                      RackCase{{2, 2, 0}, "hair", game::obj_hatrack::kHatAndCrown, 0},
                      RackCase{{0, 2, 0}, "none", game::obj_hatrack::kBare, 1},
                      RackCase{{0, 1, 0}, "none", game::obj_hatrack::kBare, 0}));

TEST_F(ExtrasFixture, TheRackFollowsTheGateAtOnce) {
  enter_with({2, 2, 0});
  at_gate();
  jump_on(now());  // hat
  // Gives the rack one step after the press to take up the new outfit before its frame is read.
  step();
  EXPECT_EQ(rack().image_index, game::obj_hatrack::kCrown);
  // The wait is put into the time of the press here, so that the entries are as far apart as in
  // the cycle tests.
  jump_on(now() + kBetweenEntries);  // crown
  step();
  EXPECT_EQ(rack().image_index, game::obj_hatrack::kHat);
  jump_on(now() + kBetweenEntries);  // hair
  step();
  EXPECT_EQ(rack().image_index, game::obj_hatrack::kHatAndCrown);
  EXPECT_EQ(rack().hair_alpha, 0);
}

// ---- a restart ------------------------------------------------------------------------------------

TEST_F(ExtrasFixture, WhatIsWornOutlivesARestart) {
  enter_with({2, 0, 2});
  at_gate();
  // With hat, crown and shades unlocked, five entries lead to the crown with shades, so the save
  // has to carry both a head item and the shades.
  for (const char* want : {"none+shades", "hat", "hat+shades", "crown", "crown+shades"}) {
    jump_on(now());
    ASSERT_EQ(outfit(G()), want);
    step(kBetweenEntries);
  }
  // To the title and out of the program, as a player would.
  input().tap_key(now(), engine::key::escape);
  step(3);
  ASSERT_EQ(world().room_name(), "rm_start");
  // A new start of the game in the same folder: the program start reads the save.
  boot();
  // Shows that the new start begins bare, so the outfit found later must come from the file and
  // not from globals left in memory.
  EXPECT_EQ(outfit(G()), "none") << "before the save is read";
  enter_hub("rm_hub");
  step(2);
  EXPECT_EQ(outfit(G()), "crown+shades");
  // The crown is on his head, so only the hat is left to hang: the rack goes by the restored
  // outfit and the restored wins.
  EXPECT_EQ(rack().image_index, game::obj_hatrack::kHat);
}

}  // namespace
