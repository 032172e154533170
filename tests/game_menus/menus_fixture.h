#pragma once
// The fixture of the menu screens' tests: the real game headless, in stand-in rooms that bear the
// names the screens branch on (the hubs, the intro, a level of each world, the arena, the title
// room), each a floor with the hero and control. The screens read only a room's name, so the
// stand-ins keep these tests apart from the rooms' own contents.
#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace menus_test {

class MenusFixture : public testing_support::GameFixture {
 protected:
  // Boot options over the stand-in rooms.
  static testing_support::BootOptions options(engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop,
                                              bool draw = true);
  // Enters `room` as the title menu would (globals' defaults, the save's read, the difficulty).
  void play(const std::string& room, const testing_support::BootOptions& o = options(), int difficulty = 1);

  // A release of device 0 at raw display (x, y) in step `step`, after a press at (px, py) in the
  // step before.
  void release_at(long step, double x, double y, double px, double py);
  void release_at(long step, double x, double y) { release_at(step, x, y, x, y); }
  // The same at fractions of the display.
  void release_at_fraction(long step, double fx, double fy);

  game::obj_rmtrans& router() { return *world().first<game::obj_rmtrans>(); }
  // The id of the room's control: a new one means the room was entered again.
  int control_id();
  double display_w() { return world().platform().display_width(); }
  double display_h() { return world().platform().display_height(); }
};

// A stand-in for the arena's run controller: counts the run endings the screens ask for.
class test_arena_run : public engine::Instance, public game::ArenaRunLink {
 public:
  bool new_highscore() const override { return newhighscore == 1; }
  bool run_over() const override { return gameover == 1; }
  void end_run() override {
    ++runs_ended;
    gameover = 1;
  }
  double newhighscore = 0, gameover = 0;
  int runs_ended = 0;
};

}  // namespace menus_test
