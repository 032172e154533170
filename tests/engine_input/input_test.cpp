// The input snapshot step by step: key mapping, typed keys, pointers and double taps, the pad,
// the scripted source and its text form.
#include "engine/input/input.h"

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using engine::Input;
using engine::InputEvent;
using engine::MouseButton;
using engine::ScriptedInput;
namespace key = engine::key;
namespace pad = engine::pad;

// Letter keys are identified by their upper-case ASCII codes, so A is 65.
constexpr int A = 'A', W = 'W', D = 'D', S = 'S', J = 'J', K = 'K';

// Steps an Input from a scripted source, as the runner does.
class Steps {
 public:
  // script is declared before input, so it is built first and destroyed last, and outlives the
  // Input that was given its address.
  Steps() { input.set_source(&script); }
  // Plays one step: takes the events scripted for step_, hands them to begin_step and then
  // advances. After n calls step() returns n, while the snapshot shows step n - 1.
  void next() {
    std::vector<InputEvent> events;
    script.poll(step_, events);
    input.begin_step(events);
    ++step_;
  }
  // After run(2) on a new Steps the snapshot is that of step 1; the tests below rely on this
  // offset.
  void run(long n) {
    for (long i = 0; i < n; ++i) next();
  }
  long step() const { return step_; }  // the step the next call to next() plays
  ScriptedInput script;
  Input input;

 private:
  long step_ = 0;
};

struct KeyState {
  bool held, pressed, released;
  bool operator==(const KeyState&) const = default;
};
// Reads the three flags together, so that one comparison also catches a flag that should not be
// set.
KeyState state(const Input& in, int code) {
  return {in.key_held(code), in.key_pressed(code), in.key_released(code)};
}
// Lets gtest print the flags by name when a comparison fails.
std::ostream& operator<<(std::ostream& o, const KeyState& s) {
  return o << "{held " << s.held << ", pressed " << s.pressed << ", released " << s.released << "}";
}
// The four usual phases of a key. On the step of the press held is already true; on the step of
// the release it is already false.
constexpr KeyState kUp{false, false, false}, kPressed{true, true, false}, kHeld{true, false, false},
    kReleased{false, false, true};

// ---- keys -------------------------------------------------------------------------------------

TEST(Keys, AScriptedPressAndReleaseReachTheSnapshotOnTheirSteps) {
  Steps s;
  s.script.key_down(3, W);
  s.script.key_up(6, W);
  // Indexed by step: the press at 3 and the release at 6 each show for one step, with held alone
  // in between.
  const KeyState expected[] = {kUp, kUp, kUp, kPressed, kHeld, kHeld, kReleased, kUp};
  for (long step = 0; step < 8; ++step) {
    s.next();
    EXPECT_EQ(state(s.input, W), expected[step]) << "step " << step;
  }
  // last_key() keeps its value after the key has been released.
  EXPECT_EQ(s.input.last_key(), W);
}

TEST(Keys, APressAndReleaseInOneStepShowBoth) {
  Steps s;
  s.script.key_down(1, D);
  s.script.key_up(1, D);
  s.run(2);
  // A tap shorter than a step is not lost: both edges show although the key is not held when the
  // step ends.
  EXPECT_EQ(state(s.input, D), (KeyState{false, true, true}));
  s.next();
  EXPECT_EQ(state(s.input, D), kUp);
}

TEST(Keys, AKeyMappedOntoAActsAsAAndAItselfDoesNothing) {
  Steps s;
  // Mapping J onto A also takes A's own key away from A, which step 5 checks.
  s.input.map_key(J, A);
  s.script.key_down(1, J);
  s.script.key_up(3, J);
  s.script.key_down(5, A);
  s.script.key_up(6, A);
  s.run(2);  // step 1: J down
  EXPECT_EQ(state(s.input, A), kPressed);
  EXPECT_EQ(state(s.input, J), kUp);
  s.next();
  EXPECT_EQ(state(s.input, A), kHeld);
  s.next();  // step 3: J up
  EXPECT_EQ(state(s.input, A), kReleased);
  s.run(2);  // step 5: A down, mapped away
  EXPECT_EQ(state(s.input, A), kUp);
  EXPECT_TRUE(s.input.any_key_held());  // still a key for "any key"
  // last_key() reports the physical key, even when it acts as nothing.
  EXPECT_EQ(s.input.last_key(), A);
  s.next();

  // Seven steps have been played, so step() is 7: A goes down on step 7 and J on step 8, each
  // acting as itself again.
  s.input.clear_mappings();
  s.script.key_down(s.step(), A);
  s.script.key_down(s.step() + 1, J);
  s.next();
  EXPECT_EQ(state(s.input, A), kPressed);
  s.next();
  EXPECT_EQ(state(s.input, J), kPressed);
  EXPECT_EQ(state(s.input, A), kHeld);
}

// The binding screen's two ways of applying keys: every movement key mapped to no key, then
// the chosen keys (or the plain keys again) mapped onto them.
TEST(Keys, BindingScreenMappings) {
  // One way of filling in the binding screen and what a single physical key should then do.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> maps;  // after A, W, D, S onto no key
    int physical;
    int acts_as;  // 0 = nothing
  };
  const std::vector<std::pair<int, int>> chosen{{J, A}, {W, W}, {K, D}, {S, S}};
  const std::vector<std::pair<int, int>> plain{{A, A}, {W, W}, {D, D}, {S, S}};
  // J is mapped twice, and its second target D replaces A. A's own key was mapped to nothing at
  // the start and stays that way.
  const std::vector<std::pair<int, int>> same_twice{{J, A}, {W, W}, {J, D}, {S, S}};
  const Case cases[] = {
      {"a chosen key", chosen, J, A},
      {"a replaced key", chosen, A, 0},
      {"a box left at its default", chosen, W, W},
      {"the other chosen key", chosen, K, D},
      {"an arrow key", chosen, key::left, key::left},
      {"reset", plain, A, A},
      {"reset, the old choice", plain, J, J},
      {"one key in two boxes: the later wins", same_twice, J, D},
      {"one key in two boxes: the earlier key is free", same_twice, A, 0},
  };
  for (const Case& c : cases) {
    Steps s;
    // Code 0 means no key. Clearing the four first is what leaves a replaced key dead: in
    // "chosen", A is never mapped again, so it presses nothing.
    for (int k : {A, W, D, S}) s.input.map_key(k, 0);
    for (auto [from, to] : c.maps) s.input.map_key(from, to);
    s.script.key_down(0, c.physical);
    s.next();
    for (int code : {A, W, D, S, J, K, int(key::left)}) {
      // When acts_as is 0 no code in the list matches, so all of them must read as up. In the
      // other cases exactly one must be down.
      const bool expect = code == c.acts_as;
      EXPECT_EQ(s.input.key_pressed(code), expect) << c.what << ": code " << code;
      EXPECT_EQ(s.input.key_held(code), expect) << c.what << ": code " << code;
    }
    // Holds for a key mapped to nothing as well, so "press any key" and the binding screen can
    // still see it.
    EXPECT_TRUE(s.input.any_key_pressed()) << c.what;
    EXPECT_EQ(s.input.last_key(), c.physical) << c.what;
  }
}

TEST(Keys, TwoPhysicalKeysOnOneLogicalKeyPressItOnceAndReleaseItWithTheLast) {
  Steps s;
  s.input.map_key(J, A);
  // Needed because mapping J onto A alone would leave A's own key doing nothing.
  s.input.map_key(A, A);
  s.script.key_down(0, A);
  s.script.key_down(1, J);
  s.script.key_up(2, A);
  s.script.key_up(3, J);
  // J going down on step 1 is no second press, A going up on step 2 is no release since J still
  // holds it, and step 3 lets go of the last one.
  const KeyState expected[] = {kPressed, kHeld, kHeld, kReleased};
  for (long step = 0; step < 4; ++step) {
    s.next();
    EXPECT_EQ(state(s.input, A), expected[step]) << "step " << step;
  }
}

TEST(Keys, TypedKeysArePressedNextStepAndHeldUntilReleased) {
  Steps s;
  s.next();
  // press_key takes effect at the next begin_step, not in the current snapshot.
  s.input.press_key(W);
  EXPECT_EQ(state(s.input, W), kUp);  // this step's key handlers have run
  s.next();
  EXPECT_EQ(state(s.input, W), kPressed);
  // Pressing again while held (every step of a held button) is no new press.
  s.input.press_key(W);
  // The repeated press_key must not give a new edge, so code may call it on each step while a
  // button is held.
  s.next();
  EXPECT_EQ(state(s.input, W), kHeld);
  s.next();
  EXPECT_EQ(state(s.input, W), kHeld);
  s.input.release_key(W);
  s.next();
  EXPECT_EQ(state(s.input, W), kReleased);
  s.next();
  EXPECT_EQ(state(s.input, W), kUp);

  // A release then a press in one step leave the key down, in the order they were asked.
  s.input.press_key(W);
  s.next();
  // Asked within one step, the two requests apply in order and the key ends up down. Just held is
  // checked; whether the edges show is left open.
  s.input.release_key(W);
  s.input.press_key(W);
  s.next();
  EXPECT_TRUE(s.input.key_held(W));

  // A typed key and the real one together: up only when both are.
  s.script.key_down(s.step(), W);
  s.next();
  // Takes back the typed press alone. The scripted key still holds W, so no release may show until
  // key_up.
  s.input.release_key(W);
  s.next();
  EXPECT_EQ(state(s.input, W), kHeld);
  s.script.key_up(s.step(), W);
  s.next();
  EXPECT_EQ(state(s.input, W), kReleased);
}

TEST(Keys, TypedKeysGoThroughTheMapping) {
  Steps s;
  s.input.map_key(J, W);
  s.input.press_key(J);
  s.next();
  EXPECT_EQ(state(s.input, W), kPressed);
  // W's own key lost its target when J was mapped onto W, so typing it must not keep W held once J
  // is released.
  s.input.press_key(W);  // mapped away
  s.input.release_key(J);
  s.next();
  EXPECT_EQ(state(s.input, W), kReleased);
}

TEST(Keys, AMappingChangedWhileAKeyIsHeldMovesItsPressAndRelease) {
  Steps s;
  s.script.key_down(0, J);
  s.next();
  // The second step has no key events at all: the change of mapping by itself must release J and
  // press A, or J would stay stuck down.
  s.input.map_key(J, A);
  s.next();
  EXPECT_EQ(state(s.input, J), kReleased);
  EXPECT_EQ(state(s.input, A), kPressed);
}

// ---- pointers ---------------------------------------------------------------------------------

TEST(Pointers, PressHoldAndReleaseOnTheirStepsPerDevice) {
  Steps s;
  s.script.move(0, 0, 10, 20);
  s.script.press(1, 0, 12, 22);
  // Device 2 goes down with the right button in the same step as device 0 with the left, which
  // shows that devices and buttons are tracked apart.
  s.script.press(1, 2, 300, 200, MouseButton::Right);
  s.script.release(3, 0, 14, 24);
  s.next();
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_x(0), 10);
  EXPECT_FALSE(s.input.pointer_held(0));
  s.next();
  EXPECT_TRUE(s.input.pointer_pressed(0));
  EXPECT_TRUE(s.input.pointer_held(0));
  EXPECT_TRUE(s.input.pointer_pressed(2, MouseButton::Right));
  // Without a button argument the left one is meant, so device 2 does not count as pressed here.
  EXPECT_FALSE(s.input.pointer_pressed(2));
  EXPECT_FALSE(s.input.pointer_pressed(1));
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_y(0), 22);
  s.next();
  EXPECT_FALSE(s.input.pointer_pressed(0));
  EXPECT_TRUE(s.input.pointer_held(0));
  s.next();
  EXPECT_TRUE(s.input.pointer_released(0));
  EXPECT_FALSE(s.input.pointer_held(0));
  // A release carries a position too, and moves the pointer to it.
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_x(0), 14);
  EXPECT_TRUE(s.input.pointer_held(2, MouseButton::Right));
  EXPECT_FALSE(s.input.pointer_held(7));  // no such device
}

TEST(Pointers, RoomPositionGoesThroughTheView) {
  Steps s;
  s.script.move(0, 1, 100, 50);
  // Offset plus scale: x is 1000 + 100 x 0.5 = 1050 and y is 2000 + 50 x 2 = 2100. The raw
  // position is left alone.
  s.input.set_room_mapping(1000, 2000, 0.5, 2);
  s.next();
  EXPECT_DOUBLE_EQ(s.input.pointer_x(1), 1050);
  EXPECT_DOUBLE_EQ(s.input.pointer_y(1), 2100);
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_x(1), 100);
}

TEST(Pointers, DoubleTapCountsAsARightPressOnlyWhenSwitchedOn) {
  struct Case {
    bool on;
    long gap;      // steps between the two presses
    double dx;     // pixels between them
    int device2;   // device of the second press
    bool right;
  };
  // Both limits are inclusive: a gap of 15 steps or a distance of 32 pixels still pairs, while 16
  // or 33 does not. A second press from another device never pairs.
  const Case cases[] = {
      {true, 10, 5, 0, true},   {true, 15, 0, 0, true},  {true, 16, 0, 0, false},
      {true, 5, 32, 0, true},   {true, 5, 33, 0, false}, {true, 5, 0, 1, false},
      {false, 5, 0, 0, false},
  };
  for (const Case& c : cases) {
    Steps s;
    s.input.set_double_tap_as_right(c.on);
    s.script.press(2, 0, 100, 100);
    s.script.release(3, 0, 100, 100);
    s.script.press(2 + c.gap, c.device2, 100 + c.dx, 100);
    s.script.release(2 + c.gap + 2, c.device2, 100 + c.dx, 100);
    // Plays up to and including the second press. With a gap of 5 the presses fall on steps 2 and
    // 7, and run(8) ends on step 7.
    s.run(3 + c.gap);
    const std::string what = "on " + std::to_string(c.on) + " gap " + std::to_string(c.gap) +
                             " dx " + std::to_string(c.dx) + " device " + std::to_string(c.device2);
    EXPECT_TRUE(s.input.pointer_pressed(c.device2)) << what;  // still a left press
    EXPECT_EQ(s.input.pointer_pressed(c.device2, MouseButton::Right), c.right) << what;
    s.next();
    // The made-up right button follows the real one: held on the step after the press, then
    // released on the step where the left button goes up.
    EXPECT_EQ(s.input.pointer_held(c.device2, MouseButton::Right), c.right) << what;
    s.next();
    EXPECT_EQ(s.input.pointer_released(c.device2, MouseButton::Right), c.right) << what;
    EXPECT_FALSE(s.input.pointer_held(c.device2, MouseButton::Right)) << what;
  }
}

TEST(Pointers, AThirdTapStartsANewPair) {
  Steps s;
  s.input.set_double_tap_as_right(true);
  // The presses are 3 steps apart and in one place, so each lies within reach of the one before.
  for (long t : {1, 4, 7, 10}) {
    s.script.press(t, 0, 50, 50);
    s.script.release(t + 1, 0, 50, 50);
  }
  std::vector<bool> right;
  for (int i = 0; i < 12; ++i) {
    s.next();
    // One entry is recorded per press. If the second tap could also open a pair, the third would
    // count as right and the list would be false, true, true, true.
    if (s.input.pointer_pressed(0)) right.push_back(s.input.pointer_pressed(0, MouseButton::Right));
  }
  EXPECT_EQ(right, (std::vector<bool>{false, true, false, true}));
}

TEST(Pointers, InjectedAndMovedPointer) {
  Steps s;
  s.next();
  // Unlike press_key, this changes the current snapshot at once, so the checks follow without
  // another step.
  s.input.inject_pointer(0, true, true, false);
  EXPECT_TRUE(s.input.pointer_pressed(0));
  EXPECT_TRUE(s.input.pointer_held(0));
  s.next();
  EXPECT_FALSE(s.input.pointer_held(0));  // an injection lasts its step
  // Also applies at once, and acts on device 0.
  s.input.move_pointer(320, 180);
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_x(0), 320);
  EXPECT_DOUBLE_EQ(s.input.pointer_raw_y(0), 180);
}

// ---- gamepad, tilt, window ---------------------------------------------------------------------

TEST(Gamepad, AxesInsideTheDeadZoneReadZero) {
  struct Case {
    double zone, value, reads;
  };
  // The zone's edge is outside it: 0.125 reads as 0.125. Values beyond are not rescaled, so -0.6
  // stays -0.6, but they are clamped, so 1.5 reads as 1.
  const Case cases[] = {{0.125, 0.1, 0},  {0.125, -0.124, 0}, {0.125, 0.125, 0.125},
                        {0.125, -0.6, -0.6}, {0.3, 0.2, 0},   {0, 0.01, 0.01}, {0.125, 1.5, 1}};
  for (const Case& c : cases) {
    Steps s;
    s.script.add(0, {InputEvent::PadConnected});
    InputEvent e{InputEvent::PadAxis, pad::axislv};
    e.value = c.value;
    s.script.add(0, e);
    s.input.set_dead_zone(0, c.zone);
    s.next();
    EXPECT_DOUBLE_EQ(s.input.pad_axis(0, pad::axislv), c.reads) << c.zone << " " << c.value;
    // The other axis must stay at 0, so the event reached the axis it named and no other.
    EXPECT_DOUBLE_EQ(s.input.pad_axis(0, pad::axislh), 0);
  }
}

TEST(Gamepad, ButtonsAndConnection) {
  Steps s;
  // The braces set kind and code; the device has to be filled in afterwards.
  auto pad_event = [](InputEvent::Kind k, int code, int device) {
    InputEvent e{k, code};
    e.device = device;
    return e;
  };
  s.script.add(0, pad_event(InputEvent::PadConnected, 0, 0));
  s.script.add(1, pad_event(InputEvent::PadButtonDown, pad::shoulderrb, 0));
  s.script.add(1, pad_event(InputEvent::PadButtonDown, pad::start, 0));
  s.script.add(2, pad_event(InputEvent::PadButtonUp, pad::start, 0));
  s.script.add(3, pad_event(InputEvent::PadAxis, pad::axisrh, 0));
  s.script.add(4, pad_event(InputEvent::PadDisconnected, 0, 0));
  EXPECT_EQ(s.input.pad_count(), 0);
  s.next();
  EXPECT_TRUE(s.input.pad_connected(0));
  EXPECT_FALSE(s.input.pad_connected(1));
  EXPECT_EQ(s.input.pad_count(), 1);
  s.next();
  EXPECT_TRUE(s.input.pad_pressed(0, pad::shoulderrb));
  EXPECT_TRUE(s.input.pad_pressed(0, pad::start));
  // Step 2 releases start alone: the trigger is still held but no longer counts as newly pressed.
  s.next();
  EXPECT_TRUE(s.input.pad_released(0, pad::start));
  EXPECT_FALSE(s.input.pad_pressed(0, pad::shoulderrb));
  EXPECT_TRUE(s.input.pad_held(0, pad::shoulderrb));
  // Plays steps 3 and 4, the second of which disconnects the pad.
  s.run(2);
  // Pulled out while a trigger was held: released, and nothing reads as held any more.
  EXPECT_FALSE(s.input.pad_connected(0));
  EXPECT_TRUE(s.input.pad_released(0, pad::shoulderrb));
  EXPECT_FALSE(s.input.pad_held(0, pad::shoulderrb));
  EXPECT_EQ(s.input.pad_count(), 0);
}

TEST(Window, TiltQuitAndResize) {
  Steps s;
  InputEvent tilt{InputEvent::Tilt};
  tilt.x = 0.1;
  tilt.y = -0.2;
  tilt.value = 0.9;
  InputEvent size{InputEvent::Resize};
  size.x = 800;
  size.y = 600;
  s.script.add(1, tilt);
  s.script.add(1, size);
  s.script.add(2, {InputEvent::Quit});
  int w = 0, h = 0;
  // Plays steps 0 and 1, so the tilt and the resize have arrived and the quit on step 2 has not.
  s.run(2);
  EXPECT_DOUBLE_EQ(s.input.tilt_y(), -0.2);
  EXPECT_DOUBLE_EQ(s.input.tilt_z(), 0.9);
  ASSERT_TRUE(s.input.resized(w, h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_FALSE(s.input.quit_requested());
  s.next();
  // A resize is reported for one step, whereas tilt is kept as a reading and quit stays set.
  EXPECT_FALSE(s.input.resized(w, h));
  EXPECT_TRUE(s.input.quit_requested());
  s.next();
  EXPECT_TRUE(s.input.quit_requested());  // once asked, the game is ending
}

// ---- the scripted source ------------------------------------------------------------------------

TEST(Script, ParsesEveryEventKind) {
  // The step 2 line stands before those of step 1 on purpose: events come out by step, and in text
  // order within a step. Keys are given as a letter in either case, a name or a number, so "w" and
  // 87 are the same key.
  const auto script = ScriptedInput::parse(R"(# a comment
0 key_down w
  2 key_up 87     # trailing comment
1 move 1 10.5 -3
1 press 0 left 5 6
3 release 2 right 7 8
4 pad_connect 0
4 pad_axis 0 axislv -0.75
4 pad_down 0 shoulderrb
5 pad_up 0 5
5 key_down space
5 key_down f12
6 quit
)");
  // Fields an event does not use are expected to be 0, so stray values show up as well.
  struct Seen {
    long step;
    InputEvent::Kind kind;
    int code, device;
    double x, y, value;
  };
  const Seen expected[] = {
      {0, InputEvent::KeyDown, 'W', 0, 0, 0, 0},
      {1, InputEvent::PointerMove, 0, 1, 10.5, -3, 0},
      {1, InputEvent::PointerDown, 0, 0, 5, 6, 0},
      {2, InputEvent::KeyUp, 'W', 0, 0, 0, 0},
      {3, InputEvent::PointerUp, 1, 2, 7, 8, 0},
      {4, InputEvent::PadConnected, 0, 0, 0, 0, 0},
      {4, InputEvent::PadAxis, pad::axislv, 0, 0, 0, -0.75},
      {4, InputEvent::PadButtonDown, pad::shoulderrb, 0, 0, 0, 0},
      {5, InputEvent::PadButtonUp, pad::start, 0, 0, 0, 0},
      {5, InputEvent::KeyDown, key::space, 0, 0, 0, 0},
      {5, InputEvent::KeyDown, key::f1 + 11, 0, 0, 0, 0},
      {6, InputEvent::Quit, 0, 0, 0, 0, 0},
  };
  std::vector<std::pair<long, InputEvent>> got;
  for (long step = 0; step < 8; ++step) {
    std::vector<InputEvent> out;
    script->poll(step, out);
    for (const InputEvent& e : out) got.emplace_back(step, e);
  }
  // Has to stop the test on a mismatch, because the loop below indexes expected by the size of
  // got.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto& [step, e] = got[i];
    const Seen& x = expected[i];
    EXPECT_EQ(step, x.step) << i;
    EXPECT_EQ(e.kind, x.kind) << i;
    EXPECT_EQ(e.code, x.code) << i;
    EXPECT_EQ(e.device, x.device) << i;
    EXPECT_DOUBLE_EQ(e.x, x.x) << i;
    EXPECT_DOUBLE_EQ(e.y, x.y) << i;
    EXPECT_DOUBLE_EQ(e.value, x.value) << i;
  }
}

// A script that must not read, and what its error must say.
struct ParseError {
  const char* text;
  const char* says;
};

// Parses each text and looks for the expected words inside the message, so a case may give just a
// part of it. ADD_FAILURE does not leave the loop, so the remaining cases still run after one is
// wrongly accepted.
void expect_parse_errors(std::span<const ParseError> cases) {
  for (const ParseError& c : cases) {
    try {
      ScriptedInput::parse(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(Script, ErrorsNameTheLine) {
  const ParseError cases[] = {
      {"0 key_down A\n1 jump", "line 2: unknown event 'jump'"},
      {"x key_down A", "line 1: 'x' is not a step number"},
      {"-1 quit", "line 1: '-1' is not a step number"},
      {"\n\n# fine\n3", "line 4: no event after the step"},
      {"0 key_down", "line 1: key_down takes 1 values, not 0"},
      {"0 key_down 300", "line 1: key code 300"},
      {"0 key_down ab", "line 1: 'ab' is not a key"},
      {"0 move 4 1 1", "line 1: '4' is not a pointer device"},
      {"0 press 0 up 1 1", "line 1: 'up' is not left, right or middle"},
      {"0 move 0 1 y", "line 1: 'y' is not a number"},
      {"0 pad_axis 0 axisz 0.5", "line 1: 'axisz' is not a pad axis"},
      {"0 pad_axis 0 axislh 2", "line 1: an axis value"},
      {"0 quit\n0 pad_down 0 face9", "line 2: 'face9' is not a pad button"},
      {"0 quit now", "line 1: quit takes 0 values"},
  };
  expect_parse_errors(cases);
}

// Numbers no input can be: a pointer at NaN or 1e308 would wreck every body it aims.
TEST(Script, NumbersThatNoInputCanBeAreRefusedWithTheirLine) {
  // Words that are not finite and numbers too large for a double, such as 1e400, get one message;
  // finite numbers outside the limits get another that states the range.
  const ParseError cases[] = {
      {"0 quit\n1 move 0 nan 5", "line 2: 'nan' is not a finite number"},
      {"0 move 0 5 inf", "line 1: 'inf' is not a finite number"},
      {"0 move 0 -infinity 5", "line 1: '-infinity' is not a finite number"},
      {"0 press 0 left 1e308 5", "line 1: pointer x '1e308' lies outside -100000 .. 100000"},
      {"0 release 0 left 5 -100001", "line 1: pointer y '-100001' lies outside"},
      {"0 move 0 1e400 5", "line 1: '1e400' is not a finite number"},
      {"0 pad_axis 0 axislh nan", "line 1: 'nan' is not a finite number"},
      {"0 pad_axis 0 axislh -1.0001", "line 1: an axis value '-1.0001' lies outside -1 .. 1"},
      {"0 tilt 0 nan 0", "line 1: 'nan' is not a finite number"},
      {"0 tilt 1e9 0 0", "line 1: tilt '1e9' lies outside"},
      {"99999999999999999999 quit", "line 1: '99999999999999999999' is not a step number"},
      {"0 move 0 0x10 5", "line 1: '0x10' is not a number"},
  };
  expect_parse_errors(cases);
  // The edges themselves are fine, and a leading "+" is a sign.
  const auto ok = ScriptedInput::parse("0 move 0 -100000 +100000\n0 pad_axis 0 axislh -1\n+1 quit\n");
  std::vector<InputEvent> out;
  // Polls step 0 alone, so the quit on step 1 is not among the two events.
  ok->poll(0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].x, -100000);
  EXPECT_EQ(out[0].y, 100000);
  EXPECT_EQ(out[1].value, -1);
}

TEST(Script, AHugeWordIsQuotedShortlyAndALongCommentIsFine) {
  const std::string huge(10'000'000, '7');
  // The huge word is tried both as a value and as the step at the start of a line.
  for (const std::string& text : {"0 move 0 " + huge + "x 1", "0 quit\n" + huge}) {
    try {
      ScriptedInput::parse(text);
      ADD_FAILURE() << "accepted a 10 MB word";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      // The error must quote a shortened word: repeating all ten million characters would bury the
      // message.
      EXPECT_LT(what.size(), 200u) << what.substr(0, 300);
      EXPECT_NE(what.find("longer than 4096 characters"), std::string::npos) << what;
      EXPECT_NE(what.find("7777777777"), std::string::npos) << what;
      EXPECT_NE(what.find("...'"), std::string::npos) << what;
    }
  }
  // The length limit is for words, not comments, whether the comment follows an event or fills a
  // line.
  const auto script = ScriptedInput::parse("0 key_down A # " + huge + "\n# " + huge + "\n1 key_up A\n");
  std::vector<InputEvent> out;
  script->poll(0, out);
  // poll adds to the vector without clearing it, so the two calls together leave 2 events.
  script->poll(1, out);
  EXPECT_EQ(out.size(), 2u);
}

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep runs and tests that overlap out of each other's
    // directory.
    dir_ = std::filesystem::temp_directory_path() / ("yorva-script-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Removes the directory with whatever the test put in it, including subfolders.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// Events of a script, step by step, as one comparable text.
std::string played(ScriptedInput& s, long steps) {
  // Writes one line per event, so two scripts can be compared as strings and the newlines counted
  // as events. Steps from the given count onwards are not looked at.
  std::string out;
  for (long step = 0; step < steps; ++step) {
    std::vector<InputEvent> events;
    s.poll(step, events);
    for (const InputEvent& e : events)
      out += std::to_string(step) + ":" + std::to_string(e.kind) + "," + std::to_string(e.code) + "," +
             std::to_string(e.device) + "," + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
             std::to_string(e.value) + "\n";
  }
  return out;
}

TEST_F(ScriptFile, AFileReadsInPiecesAsTheSameTextDoesWhole) {
  // Lines of every length, so that the file's pieces end inside lines, words and CRLF pairs.
  std::string text;
  // Seven lines share a step, so the steps run from 0 to 19999 / 7 = 2857. Separators, number
  // widths, note lengths and line endings vary with i, which shifts where the lines fall in the
  // file.
  for (int i = 0; i < 20000; ++i) {
    text += std::to_string(i / 7) + (i % 3 ? " move 0 " : "\tpress 1 left ") + std::to_string(i % 977) + ".25 " +
            std::to_string(-(i % 631)) + (i % 5 ? "\r\n" : "   # note " + std::string(i % 300, 'n') + "\n");
  }
  // Binary mode keeps the CRLF pairs as written. The temporary stream is closed at the end of the
  // statement, before the file is loaded.
  std::ofstream(dir_ / "keys.txt", std::ios::binary) << text;
  auto from_file = ScriptedInput::load_file((dir_ / "keys.txt").string());
  auto from_text = ScriptedInput::parse(text);
  // 20000 / 7 + 1 = 2858 steps are polled, which takes in the last one, 2857.
  const std::string a = played(*from_file, 20000 / 7 + 1), b = played(*from_text, 20000 / 7 + 1);
  // Counting first rules out two scripts that agree because both lost the same events.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 20000);
  EXPECT_EQ(a, b);
}

TEST_F(ScriptFile, AFileThatCannotBeReadIsAnError) {
  // A directory exists as a path but has no text to read, so this checks a different failure from
  // the missing file.
  std::filesystem::create_directory(dir_ / "folder");
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {(dir_ / "folder").string(), "Is a directory"},
      {(dir_ / "missing.txt").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      ScriptedInput::load_file(c.path);
      ADD_FAILURE() << "read " << c.path;
    } catch (const std::runtime_error& e) {
      // The whole start of the message is checked: the quoted path, then the system's own reason.
      EXPECT_NE(std::string(e.what()).find("cannot read input file \"" + c.path + "\": " + c.says),
                std::string::npos)
          << e.what();
    }
  }
  // A bad line in a file names its line like a text does.
  std::ofstream(dir_ / "bad.txt") << "0 quit\n\n3 move 0 nan 0\n";
  try {
    ScriptedInput::load_file((dir_ / "bad.txt").string());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 3: 'nan'"), std::string::npos) << e.what();
  }
}

TEST(Script, HelpersAddedOutOfOrderPlayInStepOrder) {
  ScriptedInput script;
  // A tap is two events: down on step 5 and up 3 steps later, on step 8.
  script.tap_key(5, K, 3);
  script.press(2, 0, 1, 1);
  // Added after the press of the same step, and must come out after it: sorting by step may not
  // swap events that share one.
  script.move(2, 0, 9, 9);
  script.key_down(0, J);
  const std::vector<std::pair<long, InputEvent::Kind>> expected{
      {0, InputEvent::KeyDown},   {2, InputEvent::PointerDown}, {2, InputEvent::PointerMove},
      {5, InputEvent::KeyDown},   {8, InputEvent::KeyUp}};
  std::vector<std::pair<long, InputEvent::Kind>> got;
  for (long step = 0; step < 10; ++step) {
    std::vector<InputEvent> out;
    script.poll(step, out);
    for (const InputEvent& e : out) got.emplace_back(step, e.kind);
  }
  EXPECT_EQ(got, expected);
}

}  // namespace
