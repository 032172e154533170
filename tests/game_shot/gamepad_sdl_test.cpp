// The gamepad as a player meets it, through SDL's own path: a virtual game controller plugged in,
// switched on in the title's options, then playing a room: the left stick rolls and jumps, the
// right stick moves the pointer, the right trigger aims and throws, start opens the menu.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/frontend/menuer.h"
#include "game/frontend/options.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;

class PadThroughSdl : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    boot();
    runner().set_input_source(engine::make_sdl_input());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    index_ = index;
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    GameFixture::TearDown();
  }
  void mouse_at(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(y);
    SDL_PushEvent(&e);
  }
  void click(double x, double y) {
    mouse_at(x, y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(x);
      e.button.y = static_cast<int>(y);
      SDL_PushEvent(&e);
      step(1);
    }
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, v);
    SDL_JoystickUpdate();
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  game::control& ctrl() { return *world().first<game::control>(); }

  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(PadThroughSdl, SwitchedOnInTheOptionsItRollsJumpsAimsThrowsAndOpensTheMenu) {
  start_raw("rm_start");
  step(5);
  ASSERT_TRUE(world().input().pad_connected(0)) << "the virtual pad is seen as game controller 0";
  click(0.5 * G().sw, 0.9 * G().sh);
  click(0.5 * G().sw, 0.9 * G().sh);
  ASSERT_TRUE(world().exists<game::obj_mm_options>());
  step(12);
  click(0.25 * G().sw, 0.234 * G().sh);
  ASSERT_EQ(G().gamepadenable, 1);

  world().goto_room("rm_playground");
  step(130);
  ASSERT_EQ(G().gamepadenable, 1) << "kept: a pad was found at the room's start";

  // The left stick rolls right, then up jumps.
  const double x0 = hero().x;
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  step(30);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_GT(hero().x, x0 + 20);
  step(60);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  step(2);
  EXPECT_EQ(hero().jumpy, 1);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  step(90);

  // The right stick moves the pointer.
  mouse_at(G().sw / 2, G().sh / 2);
  step(1);
  const double px = world().input().pointer_raw_x(0);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  step(10);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  step(1);
  EXPECT_GT(world().input().pointer_raw_x(0), px + 50);

  // The trigger on the hero aims; its release throws.
  const engine::ViewTransform v = world().view().transform();
  mouse_at(v.to_display_x(hero().x), v.to_display_y(hero().y));
  step(1);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  step(70);  // a full charge
  EXPECT_EQ(ctrl().shooting, 1);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  step(1);
  step(6);
  EXPECT_EQ(ctrl().shooting, 0) << "the aim ends five steps after the release";
  int flying = 0;
  for (const game::obj_ball* b : world().all<game::obj_ball>()) flying += b->comeback == 0;
  EXPECT_GT(flying, 0) << "the swarm was thrown";

  // Start opens the in-game menu.
  step(60);
  button(SDL_CONTROLLER_BUTTON_START, true);
  step(2);
  button(SDL_CONTROLLER_BUTTON_START, false);
  step(30);
  ASSERT_TRUE(world().exists<game::obj_menuer>());
  EXPECT_EQ(world().first<game::obj_menuer>()->menushow, 1);
}

}  // namespace
