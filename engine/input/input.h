#pragma once
// A per-step snapshot of the keyboard, pointers and gamepad, fed by a source (SDL, or a script
// for tests and --input FILE). Key codes are the game's: letters by their upper-case character
// code ('A' = 65), digits by theirs, and the named codes below.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

namespace key {
inline constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, control = 17, alt = 18;
inline constexpr int pause = 19, escape = 27, space = 32, pageup = 33, pagedown = 34, end = 35,
                     home = 36, left = 37, up = 38, right = 39, down = 40, insert = 45,
                     del = 46;
inline constexpr int numpad0 = 96;  // .. numpad9 = 105
inline constexpr int multiply = 106, add = 107, subtract = 109, decimal = 110, divide = 111;
inline constexpr int f1 = 112;  // .. f12 = 123
inline constexpr int kCount = 256;
}  // namespace key

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

namespace pad {
// Buttons and axes of SDL_GameController, by the game's names.
enum Button {
  face1 = 0, face2, face3, face4,  // A, B, X, Y
  select, start, shoulderl, shoulderr, stickl, stickr, padu, padd, padl, padr,
  shoulderlb, shoulderrb,  // the triggers read as buttons (past half way)
  kButtonCount
};
enum Axis { axislh = 0, axislv, axisrh, axisrv, kAxisCount };
}  // namespace pad

inline constexpr int kPointerDevices = 4;
inline constexpr int kPads = 4;

// One raw event from a source, as it happened during the step.
struct InputEvent {
  enum Kind {
    KeyDown, KeyUp,            // code
    PointerMove,               // device, x, y (raw display pixels)
    PointerDown, PointerUp,    // device, button, x, y
    PadConnected, PadDisconnected,  // device
    PadAxis,                   // device, code (axis), value (-1..1)
    PadButtonDown, PadButtonUp,     // device, code (button)
    Tilt,                      // x, y, value (z)
    Quit,
    Resize,                    // x, y = new size
  } kind;
  int code = 0;
  int device = 0;
  double x = 0, y = 0, value = 0;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The events of the step that is starting (step counts from 0 at boot).
  virtual void poll(long step, std::vector<InputEvent>& out) = 0;
  // Moves the system pointer (the gamepad's right stick does); a script ignores it.
  virtual void warp_pointer(double x, double y) { (void)x; (void)y; }
};

// Plays a list of events at given steps. Text form, one event per line (for --input FILE):
//   <step> key_down <code>|<letter>   <step> key_up <code>|<letter>
//   <step> move <device> <x> <y>      <step> press <device> <left|right> <x> <y>
//   <step> release <device> <left|right> <x> <y>
//   <step> pad_connect <pad>          <step> pad_axis <pad> <axis> <value>
//   <step> pad_down <pad> <button>    <step> pad_up <pad> <button>     <step> quit
class ScriptedInput : public InputSource {
 public:
  void add(long step, InputEvent event) {
    sorted_ = sorted_ && (events_.empty() || events_.back().first <= step);
    events_.emplace_back(step, event);
  }
  void key_down(long step, int code) { add(step, {InputEvent::KeyDown, code}); }
  void key_up(long step, int code) { add(step, {InputEvent::KeyUp, code}); }
  void tap_key(long step, int code, long held_steps = 1);
  void move(long step, int device, double x, double y);
  void press(long step, int device, double x, double y, MouseButton b = MouseButton::Left);
  void release(long step, int device, double x, double y, MouseButton b = MouseButton::Left);
  // Throws std::runtime_error naming the line for a malformed script: an unknown event, a
  // number that is not finite or lies outside what the input can be (a pointer within 100000
  // display pixels, an axis within -1 .. 1), a line longer than 4096 characters before its
  // comment. An error quotes at most a short piece of the bad word.
  static std::unique_ptr<ScriptedInput> parse(std::string_view text);
  // Reads a script file in one pass, never holding its whole text; throws std::runtime_error for
  // a file that cannot be read (a folder, no permission) as for a malformed one.
  static std::unique_ptr<ScriptedInput> load_file(const std::string& path);
  void poll(long step, std::vector<InputEvent>& out) override;

 private:
  // A deque grows without copying what it holds: a long script costs its events once.
  std::deque<std::pair<long, InputEvent>> events_;
  bool sorted_ = true;  // events_ in step order (same-step events keep the order they came in)
};

class Input {
 public:
  // Takes this step's events and makes the snapshot: pressed and released hold for this step.
  void begin_step(const std::vector<InputEvent>& events);
  // A step that takes no events: what is held stays held, nothing is pressed or released (the
  // game's closing step, so the last frame's press does not act again). Typed keys stay queued.
  void hold_step();
  void set_source(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }

  // ---- keyboard (after mapping) -------------------------------------------------------------
  bool key_held(int code) const;
  bool key_pressed(int code) const;
  bool key_released(int code) const;
  // The physical key pressed most recently, and whether any physical key is held or was pressed
  // this step, mapped or not: a key-binding screen must see a key that is mapped away.
  bool any_key_held() const;
  bool any_key_pressed() const;
  int last_key() const { return last_key_; }
  // Under a mapping, the physical key `from` acts as `to` for every handler, and `to` itself
  // then does nothing of its own unless it has a mapping too (onto itself, say). A later
  // mapping of `from` replaces the earlier one; `to` = 0 (no key) makes `from` do nothing.
  void map_key(int from, int to);
  void clear_mappings();
  // As if typed on the physical key: pressed in the next step that begins (the key handlers of
  // this step have already run), held until release_key's step. Calls keep their order.
  void press_key(int code);
  void release_key(int code);

  // ---- pointers (device 0 = the mouse or first touch) ---------------------------------------
  bool pointer_held(int device, MouseButton b = MouseButton::Left) const;
  bool pointer_pressed(int device, MouseButton b = MouseButton::Left) const;
  bool pointer_released(int device, MouseButton b = MouseButton::Left) const;
  double pointer_raw_x(int device) const;  // display pixels
  double pointer_raw_y(int device) const;
  // Room coordinates through the view: set by the runner each step.
  double pointer_x(int device) const;
  double pointer_y(int device) const;
  void set_room_mapping(double view_x, double view_y, double sx, double sy);
  // A double tap (two presses within 15 steps and 32 pixels) counts as a right press.
  void set_double_tap_as_right(bool on) { double_tap_right_ = on; }
  bool double_tap_as_right() const { return double_tap_right_; }
  // Inject a left press/hold/release as if from device 0 this step (the pad's trigger).
  void inject_pointer(int device, bool pressed, bool held, bool released);
  void move_pointer(double x, double y);  // moves the system pointer (raw display pixels)

  // ---- gamepad --------------------------------------------------------------------------------
  bool pad_connected(int pad) const;
  int pad_count() const;
  double pad_axis(int pad, int axis) const;  // -1..1, 0 inside the dead zone
  void set_dead_zone(int pad, double zone);
  bool pad_held(int pad, int button) const;
  bool pad_pressed(int pad, int button) const;
  bool pad_released(int pad, int button) const;

  // ---- device motion --------------------------------------------------------------------------
  double tilt_x() const { return tilt_[0]; }
  double tilt_y() const { return tilt_[1]; }
  double tilt_z() const { return tilt_[2]; }

  bool quit_requested() const { return quit_; }
  bool resized(int& w, int& h) const;

 private:
  struct Buttons {
    std::array<bool, 3> held{}, pressed{}, released{};
  };
  int map(int physical) const;
  void clear_edges();  // this step's presses and releases, of every device
  InputSource* source_ = nullptr;
  std::array<bool, key::kCount> phys_held_{};
  std::array<bool, key::kCount> held_{}, pressed_{}, released_{};
  std::unordered_map<int, int> mapping_;
  std::vector<std::pair<int, bool>> typed_;  // (code, down) waiting for the next step
  std::array<bool, key::kCount> typed_held_{};
  bool any_pressed_ = false;
  int last_key_ = 0;
  std::array<Buttons, kPointerDevices> ptr_{};
  std::array<Buttons, kPointerDevices> injected_{};  // for this step only
  std::array<double, kPointerDevices> ptr_x_{}, ptr_y_{};
  std::array<long, kPointerDevices> last_tap_step_{-100, -100, -100, -100};
  std::array<double, kPointerDevices> last_tap_x_{}, last_tap_y_{};
  bool double_tap_right_ = false;
  std::array<bool, kPointerDevices> tap_right_{};  // the held left press is a double tap
  double map_vx_ = 0, map_vy_ = 0, map_sx_ = 1, map_sy_ = 1;
  std::array<bool, kPads> pad_on_{};
  std::array<std::array<double, pad::kAxisCount>, kPads> axis_{};
  std::array<double, kPads> dead_zone_{0.15, 0.15, 0.15, 0.15};
  std::array<std::array<bool, pad::kButtonCount>, kPads> pad_held_{}, pad_pressed_{},
      pad_released_{};
  std::array<double, 3> tilt_{};
  bool quit_ = false;
  bool resized_ = false;
  int resize_w_ = 0, resize_h_ = 0;
  long step_ = 0;
};

// SDL's keyboard, mouse, touch and game controllers; filters touch-made mouse events so one
// finger is one pointer.
std::unique_ptr<InputSource> make_sdl_input();

}  // namespace engine
