// The SDL source under SDL's dummy video driver, fed by events pushed into SDL's queue: key
// codes, the mouse, fingers as pointer devices, and touch-made mouse events filtered out.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::InputEvent;
namespace key = engine::key;

// Each test gets a hidden 800 by 400 window and a new input source. Events go in through the push
// helpers and come out translated through drain(). The window size matters to the finger test,
// whose positions are fractions of it: 0.5 and 0.25 become 400 and 100.
class SdlSource : public ::testing::Test {
 protected:
  // The driver name has to be in the environment before SDL_InitSubSystem, which reads it to
  // choose a driver. The last argument, 0, leaves a driver that is already set in the environment
  // as it is.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("input test", 0, 0, 800, 400, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    source_ = engine::make_sdl_input();
    // Events queued before the test body, such as those from making the window, are taken out
    // here, because the tests compare exact event counts.
    drain();
  }
  // GoogleTest runs this even when an assertion in SetUp failed, so the window and the source may
  // both still be null. The source goes first, while SDL's video part is still up.
  void TearDown() override {
    source_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The vector is new on each call, so the result holds just the events polled by that call.
  std::vector<InputEvent> drain() {
    std::vector<InputEvent> out;
    source_->poll(0, out);
    return out;
  }
  // Both the key code and the scancode are filled in because the source may need either: a Latin
  // letter goes by its code, a Greek one by its place on the keyboard. SDL_PushEvent copies the
  // event, so a local one is enough.
  void push_key(SDL_Keycode sym, SDL_Scancode scan, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.repeat = repeat;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // SDL_Event is a union, and motion and button events keep their fields in different members, so
  // the right one has to be filled. A type other than motion is taken as a left button event.
  // Positions are in window pixels, unlike those of fingers.
  void push_mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // SDL gives finger positions as fractions from 0 to 1, so the event carries the window id that
  // ties them to a size. The touch device is the same for each finger, and only the finger id
  // tells them apart.
  void push_finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&e);
  }
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::InputSource> source_;
};

TEST_F(SdlSource, KeysBecomeTheGameCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    int code;
  };
  // Letters map to their upper-case character, both Enter keys share one code, and F12 lies 11
  // after F1 just as keypad 9 lies 9 after keypad 0.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_7, SDL_SCANCODE_7, '7'},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, key::left},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, key::down},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, key::escape},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, key::space},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, key::enter},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, key::enter},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, key::backspace},
      {SDLK_TAB, SDL_SCANCODE_TAB, key::tab},
      {SDLK_F1, SDL_SCANCODE_F1, key::f1},
      {SDLK_F12, SDL_SCANCODE_F12, key::f1 + 11},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, key::numpad0},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, key::numpad0 + 9},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, key::add},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, key::divide},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, key::pageup},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, key::del},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145},
      {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 93},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 226},
      {0x3b1 /* a Greek letter */, SDL_SCANCODE_Q, 'Q'},  // by its place when not Latin
  };
  for (const Case& c : cases) {
    push_key(c.sym, c.scan, true);
    push_key(c.sym, c.scan, true, true);  // key repeat: not a new press
    push_key(c.sym, c.scan, false);
    const auto events = drain();
    // Three events went in and two must come out. This is an ASSERT because the lines below index
    // both entries.
    ASSERT_EQ(events.size(), 2u) << c.code;
    EXPECT_EQ(events[0].kind, InputEvent::KeyDown);
    EXPECT_EQ(events[0].code, c.code);
    EXPECT_EQ(events[1].kind, InputEvent::KeyUp);
    EXPECT_EQ(events[1].code, c.code);
  }
}

// Each side has its own code (160 and 161 for shift, 163 for right control) beside a shared one.
// The shared key goes down with the first side and comes up when the last side is let go.
TEST_F(SdlSource, EitherShiftKeyHoldsShift) {
  engine::Input input;
  push_key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
  input.begin_step(drain());
  EXPECT_TRUE(input.key_pressed(160));
  EXPECT_TRUE(input.key_pressed(key::shift));
  EXPECT_EQ(input.last_key(), key::shift);  // the shared code is what a binding sees
  // Right shift goes down before left comes up, so the shared key stays held across the change: it
  // gets no second press, and its release comes with the last of these events.
  push_key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
  push_key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
  push_key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false);
  input.begin_step(drain());
  // The right key was pressed and let go within one step, and the press must still be seen.
  EXPECT_TRUE(input.key_pressed(161));
  EXPECT_FALSE(input.key_pressed(key::shift));
  EXPECT_TRUE(input.key_released(key::shift));

  push_key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
  push_key(SDLK_RCTRL, SDL_SCANCODE_RCTRL, true);
  push_key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
  // Left control is up again but right is still down, so the shared code stays held and reports no
  // release.
  input.begin_step(drain());
  EXPECT_TRUE(input.key_held(key::control));
  EXPECT_FALSE(input.key_released(key::control));
  EXPECT_TRUE(input.key_held(163));
  push_key(SDLK_RCTRL, SDL_SCANCODE_RCTRL, false);
  input.begin_step(drain());
  EXPECT_TRUE(input.key_released(key::control));
}

// SDL also makes mouse events out of touches, marked with SDL_TOUCH_MOUSEID, and passing them on
// would report a touch twice. Nine events go in and the two marked ones are dropped, which leaves
// seven.
TEST_F(SdlSource, TouchMadeMouseEventsAreDroppedAndFingersAreDevicesInOrder) {
  push_mouse(SDL_MOUSEMOTION, 0, 30, 40);
  push_mouse(SDL_MOUSEBUTTONDOWN, 0, 31, 41);
  push_mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 400, 100);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 400, 100);
  push_finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f);  // device 0
  push_finger(SDL_FINGERDOWN, 12, 0.25f, 0.5f);  // device 1
  push_finger(SDL_FINGERUP, 11, 0.5f, 0.25f);    // device 0 is free again
  push_finger(SDL_FINGERDOWN, 13, 1.0f, 1.0f);   // takes device 0
  push_finger(SDL_FINGERMOTION, 12, 0.5f, 0.5f);
  struct Seen {
    InputEvent::Kind kind;
    int device;
    double x, y;
  };
  // Finger positions are scaled by 800 and 400, so 0.25 and 0.5 give 200 and 200. The mouse and
  // the first finger both report as device 0.
  const Seen expected[] = {
      {InputEvent::PointerMove, 0, 30, 40},  {InputEvent::PointerDown, 0, 31, 41},
      {InputEvent::PointerDown, 0, 400, 100}, {InputEvent::PointerDown, 1, 200, 200},
      {InputEvent::PointerUp, 0, 400, 100},  {InputEvent::PointerDown, 0, 800, 400},
      {InputEvent::PointerMove, 1, 400, 200},
  };
  const auto events = drain();
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].device, expected[i].device) << i;
    EXPECT_DOUBLE_EQ(events[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(events[i].y, expected[i].y) << i;
  }
}

// The quit event is queued ahead of the resize and both are read in one step, so a quit must not
// stop the source from reading what follows it.
TEST_F(SdlSource, QuitAndResize) {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  SDL_Event r{};
  r.type = SDL_WINDOWEVENT;
  r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  r.window.data1 = 1024;
  r.window.data2 = 576;
  SDL_PushEvent(&r);
  engine::Input input;
  input.begin_step(drain());
  EXPECT_TRUE(input.quit_requested());
  int w = 0, h = 0;
  // The new size comes back through w and h, so the comparisons below mean something only when
  // this returns true.
  ASSERT_TRUE(input.resized(w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 576);
  source_->warp_pointer(10, 10);  // no focused window here: nothing happens
}

}  // namespace
