#pragma once
// Roads: every room a player can finish has one, data/input/roads/ROOM.txt, the keys and clicks
// of a player who wins it, from the program's start (no --room) through the title, the hub, the
// gate, the chooser, the win, the exit gate, back in the hub. tests/app/road_test.cpp plays every
// file of the folder through the real binary. A road file starts with its header:
//
//   # save: iniwonrmtut=1 exist=1 iniwonrm1=1   the [save] keys written before the run, or: none
//   # frames: 2400                              the run's --frames (its last line quits earlier)
//   # expect: rm_hub iniwonrm3>=1               the room the run ends in, then checks of save.ini
//                                               keys: KEY=V, KEY>=V or KEY>V (numbers), KEY=TEXT
//
// then free "#" comment lines, then one event a line as engine/input/scripted_input.cpp reads
// them ("180 press 0 left 1440 540", "200 key_down W", "1463 quit").
//
// A road is never written by hand: a bot that sees the game decides, step by step, what a player
// would press, and RoadRecorder writes down every event that reached the game. One file per
// room's bot, tests/game_road/record_ROOM.cpp, with a disabled test that writes the road:
//
//   TEST_F(RoadRecorder, DISABLED_rm_3) {
//     boot_road("iniwonrmtut=1 exist=1");
//     const long title = title_load();                      // the logo, the title's "load"
//     ASSERT_TRUE(enter_level("obj_hubgate4", 1));           // hub gate, fade, chooser's okay
//     const long fight = at();
//     ASSERT_TRUE(fight_until_won(members_of<game::objX>, FightPlan{}, 20000));
//     ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
//     finish_road("rm_3", "iniwonrmtut=1 exist=1", "rm_hub iniwonrm3>=1",
//                 "how the bot plays it ...", {{"title", title}, {"fight", fight}});
//   }
//
// Run it by hand when the room or the road changes, then commit the file it wrote:
//   ./build/test_game_road --gtest_also_run_disabled_tests --gtest_filter='RoadRecorder.DISABLED_rm_3'
// The recorder steps frames exactly as the binary does (draw handlers included, no pixels), with
// the binary's default seed and no usable store, so the file replays the same run there.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/player.h"
#include "game/hub/gates.h"
#include "tests/support/game_fixture.h"

namespace road_record {

// A source that plays a script and writes down every event it hands the game, with its step.
class RecordingInput : public engine::InputSource {
 public:
  engine::ScriptedInput script;
  std::vector<std::pair<long, engine::InputEvent>> played;
  void poll(long step, std::vector<engine::InputEvent>& out) override;
};

// One event as a line of a road file.
std::string road_line(long step, const engine::InputEvent& e);

// How a bot throws: the whole swarm, fully charged, at a target within reach once it is home.
struct FightPlan {
  double throw_range_px = 520;  // throws at a target this near
  long charge_steps = 68;       // a full charge (0.015 a step) with a step to spare
  long flight_steps = 30;       // waits this long after a release before gathering again
  long gather_steps = 90;       // waits at most this long for the swarm to come home
};

class RoadRecorder : public testing_support::GameFixture {
 protected:
  // Boots from the program's start with `save_keys` ("none" or "k=v k=v") in save.ini.
  void boot_road(const std::string& save_keys);

  // One frame as the binary runs it.
  void frame() { step(1); }
  bool frames_until(const std::function<bool()>& done, long max);
  void frames(long n) {
    for (long i = 0; i < n; ++i) frame();
  }
  engine::ScriptedInput& in() { return rec_->script; }
  long at() { return world().step_count(); }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }

  // A click at a point of the display, whole pixels as a mouse gives them; steps two frames.
  void click(double x, double y);
  // A key typed: down one frame, up the next.
  void tap_key(int code);
  engine::Vec2 on_display(double rx, double ry);

  // The logo, then the title's "load" (two presses); the step of the first press.
  long title_load();
  // The title's "new" (two presses); the step of the first press.
  long title_new();

  // Rolls the hero to a gate as a player does: once he has landed, holds the key toward it and
  // lets go over it (again from where he is if he is not held there), jumps when it is above
  // him, and once the gate holds him at rest and is ready, presses jump.
  bool roll_in_and_enter(const std::function<game::gate_zone*()>& gate_of, long max);
  // In a hub: waits out the arrival, rolls to the gate of type `gate_type`, jumps in, waits for
  // the chooser and picks okay (1) or very (2); true once the level has started.
  bool enter_level(const char* gate_type, int difficulty);
  // From the first hub after the title: lets it settle 90 frames, rolls into the way to the second
  // hub, waits at most `arrival` steps for rm_hub2, then enter_level there.
  bool enter_second_hub_level(const char* gate_type, int difficulty, long arrival);
  // Rolls into the exit gate once it stands and jumps in; true once `hub` has started.
  bool leave_by_exit_gate(const std::string& hub);

  // Whether every ball is home around the hero.
  bool swarm_home();
  // A full throw at whatever `aim` returns (room coordinates), re-aimed every charging step.
  void throw_at(const std::function<engine::Vec2()>& aim, long charge_steps);
  // One beat of a fight: when the swarm is home and the nearest of `targets()` is within reach,
  // throws at it (at the next nearest once it is gone), waits out the flight and the gathering and
  // says true; otherwise one frame and false.
  bool throw_at_nearest(const std::function<std::vector<engine::Instance*>()>& targets, const FightPlan& plan);
  // Fights until the exit gate stands: throws at the nearest of `targets()` within reach each
  // time the swarm is home. False if the hero died or `max` steps passed.
  bool fight_until_won(const std::function<std::vector<engine::Instance*>()>& targets, const FightPlan& plan,
                       long max);
  engine::Instance* nearest_of(const std::vector<engine::Instance*>& targets);

  // Every living instance of T (enemies whose `dying` is 0 when T has one).
  template <class T>
  std::vector<engine::Instance*> members_of() {
    std::vector<engine::Instance*> out;
    for (T* m : world().all<T>()) {
      if constexpr (requires { m->dying; }) {
        if (m->dying != 0) continue;
      }
      out.push_back(m);
    }
    return out;
  }

  // Lets the hub settle, quits, and writes data/input/roads/ROOM.txt: the header, `how` (one
  // paragraph, wrapped by the caller with "\n"), the marked steps, then every event played.
  void finish_road(const std::string& room, const std::string& save_keys, const std::string& expect,
                   const std::string& how, const std::vector<std::pair<std::string, long>>& marks,
                   long settle_steps = 260);

  RecordingInput* rec_ = nullptr;
};

}  // namespace road_record
