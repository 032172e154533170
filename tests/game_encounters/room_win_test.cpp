// How a room's fight ends, in the real rooms rm_1 and rm_2: the last member's death stops the
// music, sounds the jingle on control's music emitter, starts the win loop one step later,
// removes or hides the room's companion, places one exit gate and brightens the room. Also the
// exit gate itself, every room's variant of the ending, and the order of the hero and control in
// every room file.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/room.h"
#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/core/vignette.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/encounters/rm_2/grav_j.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_hubgate0;

// kKillSteps: how long a struck member of the room lives.
template <class Member, int kKillSteps>
void strike_all(engine::World& w) {
  for (Member* m : w.all<Member>()) m->strike(kKillSteps);
}

struct WinCase {
  const char* room;
  void (*strike)(engine::World&);
  int (*members)(engine::World&);
  double kill_steps;
  double hero_x, hero_y;  // where the hero is when the last member dies
  double gate_x, gate_y;
  bool enem2_stops;
  int blood;  // obj_blood_enem made by the ending
};

void PrintTo(const WinCase& c, std::ostream* os) { *os << c.room; }

template <class T>
int count_of(engine::World& w) {
  return w.count<T>();
}

// rm_1: 60 at the core, and the core's own 60 as it goes.
const WinCase kRm1{"rm_1", strike_all<game::object26, 10>, count_of<game::object26>, 10, 800, 3700, 976, 3776, false, 120};
const WinCase kRm2{"rm_2", strike_all<game::object23, 20>, count_of<game::object23>, 20, 400, 2750, 3792, 2810, true, 60};

std::vector<double> sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class RoomWin : public encounter_tests::EncounterTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(RoomWin, TheLastMemberWinsTheRoomOnce) {
  const WinCase& c = GetParam();
  enter_with_swarm(c.room);
  engine::Audio& audio = world().audio();
  ASSERT_TRUE(audio.is_playing(G().roommusic));
  const engine::EmitterId bg = ctl().bg_emitter, effects = hero().jump_emitter;

  // Every member struck at once: they all die in one step and only the last sees itself last.
  c.strike(world());
  step(static_cast<long>(c.kill_steps) - 1);
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  put_hero(c.hero_x, c.hero_y);
  audio.play_on(effects, world().sound("snd_enem2"), false, 1);
  const int blood = world().count<game::obj_blood_enem>();

  const std::vector<double> jingles = started_gains("snd_levelwon", [&] { step(1); });
  ASSERT_EQ(c.members(world()), 0);
  // The ending's jingle on the music emitter; the gate's own on the hero's.
  EXPECT_EQ(sorted(jingles), sorted({audio.emitter_gain(bg), audio.emitter_gain(effects)}));
  EXPECT_FALSE(audio.is_playing(G().roommusic));
  EXPECT_EQ(playing("snd_enem2"), !c.enem2_stops);
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, c.blood);
  const auto gates = world().all<obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, c.gate_x);
  EXPECT_EQ(gates[0]->y, c.gate_y);
  if (world().exists<game::obj_grav_j>()) {
    EXPECT_EQ(world().first<game::obj_grav_j>()->image_alpha, 0) << "the controller stays, unseen";
  }
  EXPECT_FALSE(world().exists<game::obj_grav_s>()) << "rm_1's core goes with its last member";

  // The win loop follows one step later, on the music emitter, and loops on.
  EXPECT_FALSE(playing("snd_stageend2"));
  const std::vector<double> loops = started_gains("snd_stageend2", [&] { step(1); });
  EXPECT_EQ(loops, std::vector<double>{audio.emitter_gain(bg)});

  // The room brightens while the gate stands, and no second gate comes.
  step(40);
  EXPECT_GE(ctl().var_bg_win, 235);
  EXPECT_EQ(world().count<obj_hubgate0>(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomWin, ::testing::Values(kRm1, kRm2),
                         [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.room); });

// ---- the exit gate --------------------------------------------------------------------------------

class ExitGateTest : public encounter_tests::EncounterTest {};

TEST_F(ExitGateTest, ItFlashesSoundsTheWinAndIsReadyFiveStepsLater) {
  testing_support::BootOptions o;
  o.draw = true;
  enter("rm_1", 1, o);
  step(5);
  game::obj_hubgate0* gate = nullptr;
  const int jingles = starts_of("snd_levelwon", [&] { gate = game::place_exit_gate(world(), 976, 3776); });
  EXPECT_EQ(jingles, 1);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(world().first<game::obj_vig>()->flash, 1);
  EXPECT_EQ(gate->born, 0);
  EXPECT_EQ(gate->sprite_index, world().sprite("spr_gate"));
  const engine::Rect zone = gate->zone();
  EXPECT_EQ(zone.left, 976 - 48);
  EXPECT_EQ(zone.right, 976 + 48);
  EXPECT_EQ(zone.top, 3776 - 128);
  EXPECT_EQ(zone.bottom, 3776 + 16);
  step(4);
  EXPECT_EQ(gate->born, 0);
  step(1);
  EXPECT_EQ(gate->born, 1);
  step(3);  // drawn with its sign
}

// ---- every room's variant ------------------------------------------------------------------------

struct VariantCase {
  const char* room;
  game::GateSpot gate;
  double gate_x, gate_y;
  bool enem2, puffs;
  int blood;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.room; }

class RoomWinVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(RoomWinVariants, MatchTheRoomTable) {
  const VariantCase& c = GetParam();
  const game::RoomWinVariant* v = game::room_win_variant(c.room);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->gate, c.gate);
  if (c.gate == game::GateSpot::kFixed || c.gate == game::GateSpot::kLater) {
    EXPECT_EQ(v->gate_x, c.gate_x);
    EXPECT_EQ(v->gate_y, c.gate_y);
  }
  if (c.gate == game::GateSpot::kAboveGoal) {
    EXPECT_EQ(v->gate_y, c.gate_y);
  }
  EXPECT_EQ(v->stops_enem2, c.enem2);
  EXPECT_EQ(v->puffs, c.puffs);
  EXPECT_EQ(v->blood, c.blood);
}

using game::GateSpot;
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomWinVariants,
    ::testing::Values(VariantCase{"rm_1", GateSpot::kByHeroX, 0, 0, false, false, 60},
                      VariantCase{"rm_2", GateSpot::kFixed, 3792, 2810, true, false, 60},
                      VariantCase{"rm_3", GateSpot::kFixed, 3552, 1648, false, false, 60},
                      VariantCase{"rm_4", GateSpot::kFixed, 4384, 3408, false, false, 60},
                      VariantCase{"rm_5", GateSpot::kFixed, 3728, 2767, true, false, 60},
                      VariantCase{"rm_6", GateSpot::kFixed, 3728, 2320, false, true, 60},
                      VariantCase{"rm_7", GateSpot::kFixed, 1336, 3368, true, false, 60},
                      VariantCase{"rm_8", GateSpot::kFixed, 3760, 3856, false, true, 60},
                      VariantCase{"rm_2_1", GateSpot::kFixed, 2032, 1000, false, true, 60},
                      VariantCase{"rm_2_2", GateSpot::kFixed, 2320, 3792, false, true, 60},
                      VariantCase{"rm_2_3", GateSpot::kAboveGoal, 0, 32, false, true, 60},
                      VariantCase{"rm_2_4", GateSpot::kFixed, 1967, 2365, false, false, 0},
                      VariantCase{"rm_2_5", GateSpot::kFixed, 2280, 4705, false, false, 0},
                      VariantCase{"rm_FIN", GateSpot::kLater, 3776, 5550, false, true, 0}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.room); });

TEST(RoomWinVariantsOutsideTheTable, TheLegMonsterBleedsFiftyAndChoosesByTheHerosX) {
  EXPECT_EQ(game::leg_monster_win().blood, 50);
  EXPECT_EQ(game::leg_monster_win().gate, GateSpot::kByHeroX);
  EXPECT_EQ(game::room_win_variant("rm_hub"), nullptr);
  EXPECT_EQ(game::room_win_variant("rm_arena"), nullptr);
}

// ---- the rooms' creation order ---------------------------------------------------------------------

TEST(RoomFilesOrder, EveryRoomWithAHeroPlacesOneHeroBeforeOneControl) {
  engine::RoomLibrary lib;
  lib.set_dir(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms");
  const auto names = lib.names();
  ASSERT_FALSE(names.empty());
  int with_hero = 0;
  for (const std::string& name : names) {
    engine::RoomData r;
    try {
      r = lib.load(name);
    } catch (const engine::RoomError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    std::vector<size_t> heroes, controls;
    for (size_t i = 0; i < r.instances.size(); ++i) {
      if (r.instances[i].type == "PLAYER") heroes.push_back(i);
      if (r.instances[i].type == "control") controls.push_back(i);
    }
    if (heroes.empty()) {
      EXPECT_TRUE(controls.empty()) << name << ": control reads the hero at its creation";
      continue;
    }
    // The end-of-demo room shows the hero resting under its screen, with no play: no control.
    if (name == "rm_end") {
      EXPECT_EQ(heroes.size(), 1u);
      EXPECT_TRUE(controls.empty()) << "rm_end holds its view still";
      continue;
    }
    ++with_hero;
    ASSERT_EQ(heroes.size(), 1u) << name;
    ASSERT_EQ(controls.size(), 1u) << name;
    EXPECT_LT(heroes[0], controls[0]) << name << ": the hero must come before control";
  }
  EXPECT_GE(with_hero, 2);
}

}  // namespace
