// The tutorial room rm_tut headless, as `--room rm_tut` enters it: the hint texts by platform;
// the practice target's hits, live and spent, with no intro director to move on; the door, shut
// while a target is left, with its ring and the hint to hold the aim, and open after, raising the
// tutorial's win only upward and writing it at once; the ring and the hint when the target goes
// under them; the secret's hat; and the room played through the real input to the door.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/draw_log.h"
#include "engine/platform/ini.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/story/enem_tut.h"
#include "game/story/tut.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;
using game::obj_chargey_tut;
using game::obj_door1;
using game::obj_enem_tut;

class TutRoom : public encounter_tests::EncounterTest {
 protected:
  void TearDown() override {
    engine::draw_log::enable(false);
    EncounterTest::TearDown();
  }
  void enter_tut(int difficulty = 1, testing_support::BootOptions o = {}) {
    enter("rm_tut", difficulty, o);
    step(90);  // the swarm has come and grown in
  }
  obj_door1& door() { return *world().first<obj_door1>(); }
  obj_enem_tut* target() { return world().first<obj_enem_tut>(); }
  double saved(const std::string& key) {
    engine::IniFile ini;
    if (!ini.load(workdir() + "/save.ini")) return -1;
    return ini.read_real("save", key, -1);
  }
  // The hero at rest on the door's spot, in its zone.
  void hero_at_door() {
    put_hero(door().x, door().y);
    step(1);
  }
  void press_jump() {
    input().key_down(now(), 'W');
    input().key_up(now() + 1, 'W');
    step(1);
  }
  double router_target() {
    const game::obj_rmtrans* r = world().first<game::obj_rmtrans>();
    return r ? r->whichroom : -1;
  }
  std::vector<std::string> drawn_texts() {
    std::vector<std::string> out;
    for (const engine::draw_log::Entry& e : engine::draw_log::last_frame())
      if (e.kind == engine::draw_log::Kind::Text) out.push_back(e.text);
    return out;
  }
  const engine::draw_log::Entry* drawn(const std::string& text) {
    const engine::draw_log::Entry* found = nullptr;
    for (const engine::draw_log::Entry& e : engine::draw_log::last_frame())
      if (e.kind == engine::draw_log::Kind::Text && e.text == text && e.color == engine::col_white) found = &e;
    return found;
  }
};

// ---- hints ---------------------------------------------------------------------------------------------

struct HintCase {
  PlatformKind platform;
  std::vector<std::string> lines;
  std::string hold;  // over a target a spent ball touched, while a ring stands
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << engine::platform_name(c.platform); }

// The desktop aims with the left button: the right one blinks.
const std::vector<std::string> kDesktopLines = {"- WASD to travel", "- hold jump / double jump = higher",
                                                "- 'left click' to aim/charge", "- release 'left click' to attack"};
const std::vector<std::string> kPhoneLines = {"- TILT to travel", "- yellow jump button on bottom-left",
                                              "- 'double tap' anywhere to aim/charge", "- release 'double tap' to attack"};

class TutHints : public TutRoom, public ::testing::WithParamInterface<HintCase> {};

TEST_P(TutHints, FourLinesOverTheHeroTopLineFirstWithTheDoorsAndTheTargetsLines) {
  engine::draw_log::enable(true);
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  o.draw = true;
  enter_tut(1, o);
  const std::vector<std::string>& lines = GetParam().lines;
  double last_y = -1e9;
  const engine::ViewTransform v = world().view().transform();
  const double hero_y = v.to_display_y(hero().y);
  for (const std::string& line : lines) {
    const engine::draw_log::Entry* e = drawn(line);
    ASSERT_NE(e, nullptr) << line;
    EXPECT_GT(e->box.y1, last_y) << line << " comes below the line before it";
    EXPECT_LT(e->box.y2, hero_y) << line << " stands above the hero";
    last_y = e->box.y1;
  }
  const std::vector<std::string> texts = drawn_texts();
  for (const char* t : {game::tut_text::kDoor, game::tut_text::kTarget})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  EXPECT_EQ(drawn(GetParam().hold), nullptr) << "not before the ring";
  for (const char* wrong : {"- 'right click' to aim/charge", "- release 'right click' to attack"})
    EXPECT_EQ(std::find(texts.begin(), texts.end(), wrong), texts.end()) << wrong;
  world().create<obj_chargey_tut>(target()->x, target()->y);
  target()->hitbutnot = 1;
  step(1);
  EXPECT_NE(drawn(GetParam().hold), nullptr) << GetParam().hold;
}

INSTANTIATE_TEST_SUITE_P(Platforms, TutHints,
                         ::testing::Values(HintCase{PlatformKind::WindowsDesktop, kDesktopLines, "- hold 'left click'"},
                                           HintCase{PlatformKind::Mac, kDesktopLines, "- hold 'left click'"},
                                           HintCase{PlatformKind::WindowsStore, kDesktopLines, "- hold 'left click'"},
                                           HintCase{PlatformKind::IOS, kPhoneLines, "- hold 'right click'"},
                                           HintCase{PlatformKind::Android, kPhoneLines, "- hold 'right click'"}));

// ---- the practice target without a director ---------------------------------------------------------------

TEST_F(TutRoom, ASpentBallMarksTheTargetAndALiveOneStrikesItWithNoDirectorToMoveOn) {
  enter_tut();
  obj_enem_tut* t = target();
  ASSERT_NE(t, nullptr);
  const int music = G().roommusic;
  std::vector<game::obj_ball*> b = balls();
  ASSERT_GE(b.size(), 2u);
  lay_ball(*b[0], t->x, t->y, false);
  step(2);
  ASSERT_EQ(target(), t);
  EXPECT_EQ(t->hitbutnot, 1);
  EXPECT_EQ(t->dying, 0) << "a spent ball does no harm";
  lay_ball(*b[1], t->x, t->y, true);
  step(2);
  EXPECT_EQ(t->dying, 1);
  step(12);
  EXPECT_EQ(target(), nullptr) << "gone 10 steps after the strike";
  EXPECT_EQ(G().roommusic, music) << "the room keeps its music: only the intro's director changes it";
  EXPECT_TRUE(door().open());
}

// ---- the door -------------------------------------------------------------------------------------------------

TEST_F(TutRoom, TheShutDoorTakesNoJumpAndItsTouchRingsTheTargetEveryStep) {
  enter_tut();
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(door().sprite_index, world().sprite("spr_gateno"));
  hero_at_door();
  const double before = router_target();
  // A held jump in the zone: refused as an entry, it carries the hero up through the doorway.
  input().key_down(now(), 'W');
  input().key_up(now() + 20, 'W');
  step(1);
  EXPECT_EQ(router_target(), before);
  EXPECT_FALSE(world().exists<game::obj_gateshine>());
  // The jump carries the hero through the doorway: a ring on the target, with a chime, for every
  // step of the touch.
  int rings = 0, touching = 0;
  const int chimes = starts_of("snd_chime", [&] {
    for (int i = 0; i < 40; ++i) {
      const int before_rings = world().count<obj_chargey_tut>();
      step(1);
      const int made = world().count<obj_chargey_tut>() - before_rings;
      if (made > 0) {
        ++touching;
        rings += made;
      }
    }
  });
  EXPECT_GT(touching, 0) << "the jump touched the door";
  EXPECT_GE(chimes, rings);
  for (const obj_chargey_tut* r : world().all<obj_chargey_tut>()) {
    EXPECT_NEAR(r->x, target()->x, 1e-9);
    EXPECT_NEAR(r->y, target()->y, 1e-9);
  }
}

TEST_F(TutRoom, TheHoldHintShowsWhileARingStandsOnATargetASpentBallTouched) {
  engine::draw_log::enable(true);
  testing_support::BootOptions o;
  o.draw = true;
  enter_tut(1, o);
  obj_enem_tut& t = *target();
  auto hold_hint_drawn = [&] {
    const std::vector<std::string> texts = drawn_texts();
    return std::find(texts.begin(), texts.end(), game::tut_hints(world()).hold) != texts.end();
  };
  world().create<obj_chargey_tut>(t.x, t.y);
  step(1);
  EXPECT_FALSE(hold_hint_drawn()) << "not before a spent ball touched the target";
  t.hitbutnot = 1;
  step(1);
  EXPECT_TRUE(hold_hint_drawn());
  // The target goes while the ring stands: the ring fades out where it was, the hint goes.
  const double tx = t.x, ty = t.y;
  t.destroy();
  step(1);
  const obj_chargey_tut* r = world().first<obj_chargey_tut>();
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->x, tx, 1e-9);
  EXPECT_NEAR(r->y, ty, 1e-9);
  EXPECT_FALSE(hold_hint_drawn());
  const std::vector<std::string> texts = drawn_texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), game::tut_text::kTarget), texts.end());
  step(40);
  EXPECT_FALSE(world().exists<obj_chargey_tut>()) << "40 steps of fading";
}

TEST_F(TutRoom, ARingMadeWithNoHealthLeftChimesAndGoes) {
  enter_tut();
  G().hp = 0;
  int made = 0;
  EXPECT_EQ(starts_of("snd_chime", [&] { made = world().create<obj_chargey_tut>(0, 0)->destroyed() ? 1 : 0; }), 1);
  EXPECT_EQ(made, 1);
}

struct DoorCase {
  const char* name;
  int held;       // wonrmtut before, in memory and in the save
  int roomdiff;   // the difficulty played
  int after;      // wonrmtut after the entry
};
void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

class TutDoor : public TutRoom, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(TutDoor, TheOpenDoorTakesTheFirstJumpToTheHubAndRaisesTheWinOnlyUpward) {
  const DoorCase c = GetParam();
  testing_support::BootOptions o;
  o.save_ini = "[save]\niniwonrmtut=" + std::to_string(c.held) + "\nexist=1\n";
  enter_tut(c.roomdiff, o);
  ASSERT_EQ(G().wonrmtut, c.held);
  target()->destroy();
  step(1);
  EXPECT_TRUE(door().open());
  EXPECT_EQ(door().sprite_index, world().sprite("spr_gateyes"));
  const double lastrm = G().lastrm;
  hero_at_door();
  press_jump();  // no dwell: the first step in the zone will do
  EXPECT_EQ(router_target(), 3) << "to rm_hub";
  EXPECT_TRUE(world().exists<game::obj_gateshine>());
  EXPECT_EQ(G().lastrm, lastrm) << "the door leaves lastrm to the room's end";
  EXPECT_EQ(G().wonrmtut, c.after);
  EXPECT_EQ(saved("iniwonrmtut"), c.after) << "written at once";
}

INSTANTIATE_TEST_SUITE_P(Wins, TutDoor,
                         ::testing::Values(DoorCase{"first_okay_win", 0, 1, 1}, DoorCase{"first_very_win", 0, 2, 2},
                                           DoorCase{"very_after_okay", 1, 2, 2}, DoorCase{"okay_after_very", 2, 1, 2},
                                           DoorCase{"okay_again", 1, 1, 1}),
                         [](const ::testing::TestParamInfo<DoorCase>& i) { return std::string(i.param.name); });

TEST_F(TutRoom, TheOpenDoorRefusesAJumpFromOutsideItsZone) {
  enter_tut();
  target()->destroy();
  step(1);
  put_hero(door().x - 60, door().y);
  step(1);
  const double before = router_target();
  press_jump();
  EXPECT_EQ(router_target(), before);
  EXPECT_EQ(G().wonrmtut, 0);
}

// ---- the secret -------------------------------------------------------------------------------------------------

TEST_F(TutRoom, AnyBallFindsTheSecretAndTheHeroWearsTheHatForTheVisit) {
  enter_tut();
  game::obj_secret_tut* s = world().first<game::obj_secret_tut>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->secret_found, 0);
  // A second secret removes itself at its creation.
  EXPECT_TRUE(world().create<game::obj_secret_tut>(0, 0)->destroyed());
  lay_ball(*balls()[0], s->x, s->y, false);
  step(2);
  EXPECT_EQ(s->secret_found, 1) << "a spent ball finds it too";
  EXPECT_EQ(G().extra_1, 0) << "the hat is this room's only: nothing is kept";
}

// ---- the room played ---------------------------------------------------------------------------------------------

// From `--room rm_tut` to the hub: a throw at the target, a roll east over the step, a jump in the
// open door, all through the real input.
TEST_F(TutRoom, PlayedFromItsStartThroughTheDoorIntoTheHub) {
  enter_tut();
  for (int shot = 0; shot < 6 && target(); ++shot) {
    wait_for_swarm(240);
    obj_enem_tut* t = target();
    if (!t) break;
    const engine::Vec2 at{t->x, t->y};
    throw_at([at] { return at; });
    for (int i = 0; i < 60 && target(); ++i) step(1);
  }
  ASSERT_EQ(target(), nullptr) << "the target falls to the swarm";
  wait_for_swarm(240);
  // Roll east; a hop over the low step when the hero stalls.
  input().key_down(now(), 'D');
  double last_x = hero().x;
  int stalled = 0;
  for (int i = 0; i < 1200 && !door().hero_in_zone(); ++i) {
    step(1);
    stalled = hero().x > last_x + 1 ? 0 : stalled + 1;
    last_x = hero().x;
    if (stalled > 6) {
      input().key_down(now(), 'W');
      input().key_up(now() + 20, 'W');
      step(21);
      stalled = 0;
    }
  }
  input().key_up(now(), 'D');
  ASSERT_TRUE(door().hero_in_zone());
  press_jump();
  EXPECT_EQ(router_target(), 3);
  EXPECT_EQ(saved("iniwonrmtut"), 1);
  for (int i = 0; i < 400 && world().room_name() == "rm_tut"; ++i) step(1);
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().lastrm, 17) << "the room's end records rm_tut";
}

// ---- the store's community page -------------------------------------------------------------------------------

TEST_F(TutRoom, KeyIOpensTheBuildsCommunityPageAndNothingWhereTheBuildHasNone) {
  enter_tut();
  world().platform().set_url(game::kCommunityPage, "");
  hold_key('I', 1);
  step(2);
  EXPECT_EQ(world().platform().last_opened_url(), "") << "this build has no address";
  world().platform().set_url(game::kCommunityPage, "https://example.invalid/sharedfiles/filedetails/?id=1&searchtext=");
  hold_key('I', 1);
  step(2);
  EXPECT_EQ(world().platform().last_opened_url(), "https://example.invalid/sharedfiles/filedetails/?id=1&searchtext=");
}

// ---- the end-of-demo screen -------------------------------------------------------------------------------------

class EndScreen : public encounter_tests::EncounterTest {};

TEST_F(EndScreen, ThreeRingsFifteenStepsApartThenAClickGoesToTheTitle) {
  enter("rm_end");
  ASSERT_TRUE(world().exists<game::obj_end>());
  std::vector<long> rings;
  size_t seen = 0;
  rings.push_back(0);
  seen = world().all<game::obj_chargey>().size();
  EXPECT_EQ(seen, 1u) << "the first on the hero at once";
  for (int i = 0; i < 60; ++i) {
    step(1);
    const size_t n = world().all<game::obj_chargey>().size();
    if (n > seen) rings.push_back(now());
    seen = n;
  }
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[2] - rings[1], 15);
  world().platform().set_url(game::kCommunityPage, "https://example.invalid/community");
  hold_key('I', 1);
  step(2);
  EXPECT_EQ(world().platform().last_opened_url(), "https://example.invalid/community");
  input().press(now(), 0, 100, 100);
  input().release(now() + 1, 0, 100, 100);
  step(3);
  EXPECT_EQ(world().room_name(), "rm_start");
}

}  // namespace
