// The arena run in rm_arena, headless: the wave table at room speed 60 and its phases, the caps,
// where groups and bombs appear, the hero kept on the floor, and the end of a run: the record,
// its post and the achievements, and the save holding it however the run ends.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/ini.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/flak_bomb.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::obj_arena;
using game::obj_arena_1_1;
using game::obj_arena_1_2;
using game::obj_arena_2_1;
using game::obj_arena_2_2;
using game::obj_arena_3_0;

// Health that no test's enemies can take away.
constexpr double kEndlessHealth = 1e9;

// The post and achievement counters read the scripted store's record of calls and the save check
// reads the file, so a test compares what left the game and not only its globals.
class ArenaRunTest : public arena_tests::ArenaTest {
 protected:
  // Loads save.ini from the work directory afresh on each call, so it reports what has reached the
  // disk. A missing key reads as -1, which no test can mistake for a record of 0.
  double save_value(const char* key) {
    engine::IniFile ini;
    ini.load(workdir() + "/save.ini");
    return ini.read_real(game::kSaveSection, key, -1);
  }
  int uploads() { return static_cast<int>(store().calls_of("steam_upload_score").size()); }
  // Adds up both routes, Steam's call and the phones' post, so one expectation serves every
  // platform in the tables below.
  int achievements(const std::string& name) {
    int n = 0;
    for (const auto& c : store().calls_of("steam_set_achievement")) n += c.name == name;
    // Google Play takes the build's identifier of the achievement.
    const std::string android = game::android_id_table(world()).id_of(name);
    // The emptiness check keeps an achievement without an Android identifier from matching a post
    // with an empty name. The two names are joined by "or", so a post counts once even if both
    // match.
    for (const auto& c : store().calls_of("achievement_post")) n += c.name == name || (!android.empty() && c.name == android);
    return n;
  }
  // Spawns on the next step (the countdown at 0) with the run's clock at `seconds`.
  void spawn_next_step(double seconds) {
    // The clock is set before the spawn because it decides what comes: 250 asks for the five-bomb
    // tier and for crawlers of 16 legs.
    run().vartime = seconds;
    run().alarmy = 0;
  }
};

// ---- the wave table ----------------------------------------------------------------------------

struct Spawn {
  // One spawn as it stood right after its step. The counts have to be copied here because the loop
  // clears the room before the next frame.
  long frame;
  int markers;
  int crawlers, drone_groups;
  double vartime;
};

TEST_F(ArenaRunTest, TheWaveTableAtRoomSpeed60) {
  // Enters the room without enter_arena, which would already run the first step. The opening spawn
  // then falls inside the loop and is counted as frame 1.
  enter("rm_arena");
  G().hp = kEndlessHealth;
  std::vector<Spawn> spawns;
  // Frames counted from the room's first step; every group and bomb is cleared as soon as it is
  // counted, so the caps never bind and the run stays cheap.
  for (long frame = 1; frame <= 12400; ++frame) {
    // A rise in the run's own spawn counter marks the frame, so a spawn is noticed whichever kind
    // of group it brings.
    const double before = run().spawns;
    step(1);
    ASSERT_EQ(run().gameover, 0);
    if (run().spawns > before) {
      spawns.push_back({frame, world().count<obj_arena_3_0>(), world().count<obj_arena_1_1>(),
                        world().count<obj_arena_2_1>(), run().vartime});
      if (spawns.size() == 1) {
        ASSERT_EQ(world().count<obj_arena_1_2>(), obj_arena_1_1::kSmallGroup) << "the opening group has 3 legs";
      }
    }
    clear_enemies();
  }
  // The 36th spawn comes at 10536 and 15 more gaps of 121 reach 12351, so 12400 frames hold 51
  // spawns. A shorter loop would fail here and lose the last bomb tier.
  ASSERT_GE(spawns.size(), 50u);
  const std::vector<long> first = {1, 472, 933, 1384, 1825};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(spawns[i].frame, first[i]) << "spawn " << i + 1;
  // Gaps of 471, 461, ... 131, then 121 from the 36th spawn on.
  for (size_t i = 1; i < spawns.size(); ++i) {
    const long gap = spawns[i].frame - spawns[i - 1].frame;
    // i is the index of the later spawn: i = 1 gives 471 and i = 35 gives 131. At i = 36 the
    // formula would itself give 121, so the floor joins on without a jump.
    const long want = i < 36 ? 481 - 10 * static_cast<long>(i) : 121;
    EXPECT_EQ(gap, want) << "gap before spawn " << i + 1;
  }
  EXPECT_EQ(spawns[35].frame, 10536) << "the 36th spawn begins the first 121-frame gap";

  int with_bombs = 0;
  for (size_t i = 0; i < spawns.size(); ++i) {
    const Spawn& s = spawns[i];
    EXPECT_EQ(s.crawlers + s.drone_groups, 1) << "one group a spawn, within the caps";
    if (i < 4) {
      EXPECT_EQ(s.markers, 0) << "no bombs before spawn 5 (spawn " << i + 1 << ")";
      continue;
    }
    // At 60 steps a second the loop covers about 206 seconds, so the five-bomb tier is met only in
    // the last few spawns, from about frame 12000 on.
    const int tier = s.vartime >= 200 ? 5 : s.vartime >= 100 ? 2 : 1;
    EXPECT_TRUE(s.markers == 0 || s.markers == tier) << "spawn " << i + 1 << " at " << s.vartime << " s";
    with_bombs += s.markers > 0;
  }
  // 47 spawns can carry bombs, so half would be about 23. The bound sits well below that to leave
  // room for chance.
  EXPECT_GT(with_bombs, 10) << "about half the spawns from the fifth on drop bombs";
  // Frame 1825 is about 30.4 seconds and frame 1384 about 23.1, so these two checks tie the start
  // of the bombs to the clock as well as to the spawn's number.
  EXPECT_GT(spawns[4].vartime, 30) << "spawn 5 is the first past 30 seconds";
  EXPECT_LT(spawns[3].vartime, 30);
}

TEST_F(ArenaRunTest, GroupsComeFromTheTwoSpawnPointsAndBombsNearTheHero) {
  enter_arena();
  quiet_run();
  G().hp = kEndlessHealth;
  // Only 100 from the floor's western limit of 3000, so that the lower bound on a bomb's x is put
  // to the test and not just the upper one.
  put_hero(3100, 1150);
  // Keyed by the exact starting coordinates, which stay put while the groups move. Two keys at the
  // end mean that both points were used and no third one was.
  std::map<std::pair<double, double>, int> points;
  int markers = 0;
  for (int i = 0; i < 40; ++i) {
    spawn_next_step(250);
    step(1);
    for (obj_arena_1_1* b : world().all<obj_arena_1_1>()) ++points[{b->xstart, b->ystart}];
    for (obj_arena_2_1* c : world().all<obj_arena_2_1>()) ++points[{c->xstart, c->ystart}];
    for (obj_arena_3_0* m : world().all<obj_arena_3_0>()) {
      ++markers;
      EXPECT_GE(m->x, obj_arena::kBombMinX) << "kept on the floor's span";
      EXPECT_LE(m->x, hero().x + 400 + 1e-6);
      EXPECT_GE(m->y, 600);
      EXPECT_LT(m->y, 1000);
    }
    // Without this a surviving group would be counted again in the next round, and the legs and
    // drones would pile up to the caps and stop the spawns.
    clear_enemies();
    run().alarmy = 1e9;
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points.count({obj_arena::kWestSpawnX, obj_arena::kWestSpawnY}), 1u);
  EXPECT_EQ(points.count({obj_arena::kEastSpawnX, obj_arena::kEastSpawnY}), 1u);
  EXPECT_GT(markers, 0);
}

TEST_F(ArenaRunTest, ACrawlerGroupHasThreeLegsBeforeFiveSecondsAndSixteenFrom) {
  enter_arena();
  quiet_run();
  // 4.99 and 5.0 stand on either side of the change. The legs are counted without a step in
  // between, so the body must make them as it is created.
  for (double seconds : {0.0, 4.99, 5.0, 120.0}) {
    run().vartime = seconds;
    obj_arena_1_1* body = world().create<obj_arena_1_1>(obj_arena::kWestSpawnX, obj_arena::kWestSpawnY);
    const double want = seconds < 5 ? 3 : 16;
    EXPECT_EQ(body->makenumb, want) << seconds;
    EXPECT_EQ(world().count<obj_arena_1_2>(), want) << seconds;
    for (obj_arena_1_2* leg : world().all<obj_arena_1_2>()) {
      // Each leg carries its group's size, which the scoring divides by when the leg dies.
      EXPECT_EQ(leg->numb, want);
      EXPECT_GE(leg->xstart, body->x);
      EXPECT_LT(leg->xstart, body->x + 100);
    }
    clear_enemies();
  }
}

// ---- the caps ------------------------------------------------------------------------------------

struct CapCase {
  // `legs` and `drones` are what already stands in the room when a spawn falls due; `group` says
  // whether one may still come.
  const char* name;
  int legs, drones;
  bool group;
};
// GoogleTest finds this overload by the parameter's type and prints the case's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class ArenaCaps : public ArenaRunTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(ArenaCaps, NoGroupAtTheCapsButTheSpawnSoundAndBombsStill) {
  const CapCase& c = GetParam();
  enter_arena();
  quiet_run();
  G().hp = kEndlessHealth;
  // Bare members, far from the hero, held in place: they only count.
  for (int i = 0; i < c.legs; ++i) world().create<obj_arena_1_2>(2000, 200);
  for (int i = 0; i < c.drones; ++i) world().create<obj_arena_2_2>(7000, 200);
  int groups = 0, sounds = 0, markers = 0;
  for (int i = 0; i < 12; ++i) {
    spawn_next_step(250);
    // Taken before starts_of, which runs the spawning step itself. Only the difference across that
    // step counts as a new group.
    const int bodies = world().count<obj_arena_1_1>(), ctls = world().count<obj_arena_2_1>();
    sounds += starts_of("snd_arena_spawn", [&] { step(1); });
    groups += world().count<obj_arena_1_1>() - bodies + world().count<obj_arena_2_1>() - ctls;
    markers += world().count<obj_arena_3_0>();
    world().each<obj_arena_3_0>([](obj_arena_3_0& m) { m.destroy(); });
    // Drop the new group again so the counts stay where the case puts them.
    world().each<obj_arena_1_1>([](obj_arena_1_1& b) { b.destroy(); });
    const auto legs = world().all<obj_arena_1_2>();
    // Only the surplus over the case's own number goes, so each round starts from the same counts.
    // clear_enemies would remove the placed members too, and the cap would no longer be reached.
    for (size_t k = static_cast<size_t>(c.legs); k < legs.size(); ++k) legs[k]->destroy();
    const auto drones = world().all<obj_arena_2_2>();
    for (size_t k = static_cast<size_t>(c.drones); k < drones.size(); ++k) drones[k]->destroy();
    world().each<obj_arena_2_1>([](obj_arena_2_1& d) { d.destroy(); });
    // The countdown is held for this extra step so that the room runs on once without another
    // spawn.
    run().alarmy = 1e9;
    step(1);
  }
  EXPECT_EQ(sounds, 12) << "the spawn sound plays whether or not a group came";
  EXPECT_EQ(groups, c.group ? 12 : 0);
  EXPECT_GT(markers, 0) << "bombs do not count against the caps";
}

// The caps are 80 legs and 12 drones, and reaching either one stops both kinds of group. They are
// compared before the group is added: from 79 legs a crawler group of 16 still comes and makes 95.
INSTANTIATE_TEST_SUITE_P(Caps, ArenaCaps,
                         ::testing::Values(CapCase{"below_both", 79, 11, true}, CapCase{"legs_at_cap", 80, 0, false},
                                           CapCase{"drones_at_cap", 0, 12, false},
                                           CapCase{"both_at_cap", 80, 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the floor ------------------------------------------------------------------------------------

TEST_F(ArenaRunTest, TheHeroIsKeptBetween3000And6248InTheSameStep) {
  enter_arena();
  quiet_run();
  G().hp = kEndlessHealth;
  for (const auto& [from, to] : std::vector<std::pair<double, double>>{{6400, 6248}, {2500, 3000}, {4500, 4500}}) {
    put_hero(from, 1150);
    step(1);
    // Reads the physics body, not the instance's x. A clamped hero must sit on the limit almost
    // exactly; one left alone at 4500 may drift a little in the step.
    EXPECT_NEAR(hero().body()->x(), to, to == 4500 ? 2 : 1e-3) << from;
  }
}

// ---- the run's clock ------------------------------------------------------------------------------

TEST_F(ArenaRunTest, OnceTheHeroIsDeadTheRunEndsAndNothingMoreSpawns) {
  enter_arena();
  quiet_run();
  const double seconds = run().vartime;
  G().hp = 0;
  step(1);
  EXPECT_EQ(run().gameover, 1);
  // quiet_run left the countdown far off, so it is made due here. Otherwise the absence of spawns
  // would prove nothing. The one spawn expected below is the opening group's.
  run().alarmy = 0;
  step(30);
  EXPECT_EQ(run().spawns, 1);
  EXPECT_DOUBLE_EQ(run().vartime, seconds);
}

// ---- the end of a run -----------------------------------------------------------------------------

struct EndCase {
  // `posted` also stands for the new-record flag and for the record being raised, since the test
  // expects all three to go together.
  const char* name;
  double record, points;
  bool posted, ach100;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ArenaEnd : public ArenaRunTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ArenaEnd, APostOnlyAboveTheRecordAndTheHundredOnlyWhenTheRecordReachesIt) {
  const EndCase& c = GetParam();
  enter_arena();
  quiet_run();
  G().maxarena = c.record;
  run().totkilled = c.points;
  G().hp = 0;
  step(1);
  ASSERT_EQ(run().gameover, 1);
  EXPECT_EQ(run().newhighscore, c.posted ? 1 : 0);
  EXPECT_EQ(G().maxarena, c.posted ? c.points : c.record);
  ASSERT_EQ(uploads(), c.posted ? 1 : 0);
  if (c.posted) {
    EXPECT_EQ(store().calls_of("steam_upload_score")[0].name, "lb_arena1");
    EXPECT_EQ(store().calls_of("steam_upload_score")[0].value, c.points);
  }
  EXPECT_EQ(achievements("ach_arena_100"), c.ach100 ? 1 : 0);
  step(20);
  EXPECT_EQ(uploads(), c.posted ? 1 : 0) << "the run ends once";
}

// A tie is no record. The last case scores 120, past the hundred, yet earns nothing because the
// old 150 is not beaten.
INSTANTIATE_TEST_SUITE_P(Records, ArenaEnd,
                         ::testing::Values(EndCase{"equal_to_the_record", 5, 5, false, false},
                                           EndCase{"one_above", 5, 6, true, false},
                                           EndCase{"below", 30, 12, false, false},
                                           EndCase{"rises_to_100", 99, 100, true, true},
                                           EndCase{"first_run_past_100", 0, 140, true, true},
                                           EndCase{"99_is_not_enough", 10, 99, true, false},
                                           EndCase{"below_an_old_150", 150, 120, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// `hp_bought` is the value given to rpg_hpamt, where 1 stands for nothing bought.
struct BasicCase {
  const char* name;
  engine::PlatformKind platform;
  double hp_bought, points;
  bool awarded;
};
void PrintTo(const BasicCase& c, std::ostream* os) { *os << c.name; }

class ArenaBasic : public ArenaRunTest, public ::testing::WithParamInterface<BasicCase> {};

TEST_P(ArenaBasic, NothingBoughtAwardsTheBasicTenOnDesktopAndSevenOnPhones) {
  const BasicCase& c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  o.save_ini = "[save]\niniwonrmtut=1\nexist=1\nrpg_hpamt=" + std::to_string(static_cast<int>(c.hp_bought)) + "\n";
  boot(o);
  G().rpg_hpamt = c.hp_bought;
  enter_arena(o);
  // Written again after entering, so that the case's value holds at the death step whatever
  // entering the room left there.
  G().rpg_hpamt = c.hp_bought;
  quiet_run();
  // Set by hand to test the award apart from how a run's start decides the flag, which the restart
  // test below covers.
  G().arenabasic = c.hp_bought == 1 ? 1 : 0;
  G().maxarena = 1000;  // no record: the award does not need one
  run().totkilled = c.points;
  G().hp = 0;
  step(1);
  EXPECT_EQ(achievements("ach_arena_basic10"), c.awarded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Basic, ArenaBasic,
    ::testing::Values(BasicCase{"desktop_9", engine::PlatformKind::WindowsDesktop, 1, 9, false},
                      BasicCase{"desktop_10", engine::PlatformKind::WindowsDesktop, 1, 10, true},
                      BasicCase{"ios_9", engine::PlatformKind::IOS, 1, 9, true},
                      BasicCase{"android_7", engine::PlatformKind::Android, 1, 7, true},
                      BasicCase{"android_6", engine::PlatformKind::Android, 1, 6, false},
                      BasicCase{"desktop_bought_health", engine::PlatformKind::WindowsDesktop, 2, 30, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArenaRunTest, ARunStartsBasicOnlyWithNothingBought) {
  enter_arena();
  EXPECT_EQ(G().arenabasic, 1);
  G().rpg_ballamt = 3;
  // The flag is settled when the room starts, so the purchase shows only after a restart.
  world().restart_room();
  step(2);
  EXPECT_EQ(G().arenabasic, 0);
}

TEST_F(ArenaRunTest, AfterTheDeathTheMenusEndOfTheRunDoesNothingMore) {
  enter_arena();
  quiet_run();
  G().maxarena = 2;
  run().totkilled = 3;
  G().hp = 0;
  step(1);
  ASSERT_EQ(uploads(), 1);
  // What the in-game menu's buttons and Escape call on their way out.
  game::ArenaRunLink* link = game::find_arena_run(world());
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->run_over());
  EXPECT_TRUE(link->new_highscore());
  // 50 would beat the record of 3, so a second pass through the end of the run would show as
  // another post and a raised record.
  run().totkilled = 50;
  link->end_run();
  EXPECT_EQ(uploads(), 1);
  EXPECT_EQ(G().maxarena, 3);
}

// However the run ends, the save holds the new record once the room is left.
enum class Leave { kDeathThenHub, kEscape, kMenuHub, kMenuRestart, kMenuTitle };
struct LeaveCase {
  const char* name;
  Leave how;
  const char* room_after;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class ArenaLeave : public ArenaRunTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  // Scale of the menu's icon offsets: 1 on a screen 640 high.
  double k() { return G().sh / 640; }
  void click(double x, double y) {
    input().press(now(), 0, x, y);
    input().release(now() + 1, 0, x, y);
    step(2);
  }
  // The in-game menu's icon, then one of its slots (1 restart, 2 hub, 3 title).
  void menu_slot(double slot) {
    // The icon must be clicked first to open the menu. On a screen 640 high, slot 2 then lies at y
    // = 24 + 128 = 152.
    click(G().sw - 24 * k(), 22 * k());
    click(0.95 * G().sw, 24 + 0.1 * G().sh * slot);
  }
};

TEST_P(ArenaLeave, TheSaveHoldsTheNewRecord) {
  const LeaveCase& c = GetParam();
  enter_arena();
  quiet_run();
  G().maxarena = 4;
  run().totkilled = 9;
  // Kept because a restart ends in a room of the same name: only the disappearance of this
  // instance shows that the old run was left.
  const int run_id = run().id();
  // All ways but the death leave with the hero alive, so leaving must itself end the run. After a
  // death the run has already ended, and leaving must not post again.
  switch (c.how) {
    case Leave::kEscape:
      input().tap_key(now(), engine::key::escape);
      break;
    case Leave::kMenuHub:
      menu_slot(2);
      break;
    case Leave::kMenuRestart:
      menu_slot(1);
      break;
    case Leave::kMenuTitle:
      menu_slot(3);
      break;
    case Leave::kDeathThenHub:
      G().hp = 0;
      step(1);
      EXPECT_EQ(run().gameover, 1);
      step(300);
      click(0.5 * G().sw, 0.8 * G().sh);
      break;
  }
  step(200);
  EXPECT_EQ(world().find(run_id), nullptr) << "the room was left";
  EXPECT_EQ(world().room_name(), c.room_after);
  EXPECT_EQ(G().maxarena, 9);
  // Read from the file, since the global could hold 9 without the save having been written.
  EXPECT_EQ(save_value("inimaxarena"), 9);
  EXPECT_EQ(uploads(), 1) << "one end of the run, one post";
}

INSTANTIATE_TEST_SUITE_P(Ways, ArenaLeave,
                         ::testing::Values(LeaveCase{"death_then_hub", Leave::kDeathThenHub, "rm_hub"},
                                           LeaveCase{"escape", Leave::kEscape, "rm_hub"},
                                           LeaveCase{"menu_hub", Leave::kMenuHub, "rm_hub"},
                                           LeaveCase{"menu_restart", Leave::kMenuRestart, "rm_arena"},
                                           LeaveCase{"menu_title", Leave::kMenuTitle, "rm_start"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
