/*
 * Drains SDL's event queue on each poll and appends the matching InputEvents in the order SDL
 * reports them. Small lookup functions turn SDL keys, buttons and axes into the game's codes, and
 * whatever has no code is dropped. The source also remembers which pads are open, which fingers
 * are down, which modifier keys are held and whether each trigger is pulled, because those events
 * depend on what came before. Construction starts the SDL subsystems, and destruction closes the
 * pads before shutting them down.
 */
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/input/input.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// The triggers of a pad count as buttons past half way.
constexpr double kTriggerButton = 0.5;
// Left and right modifier keys report their own codes as well as the shared one.
constexpr int kLeftShift = 160, kRightShift = 161, kLeftCtrl = 162, kRightCtrl = 163,
              kLeftAlt = 164, kRightAlt = 165;

// The game's code for a key: letters and digits by their characters, the rest by the virtual key
// numbers the key-binding labels are written for. 0 = a key the game has no code for.
int game_key(SDL_Keycode sym, SDL_Scancode scan) {
  // SDL names letter keys by their lower-case characters, so SDLK_a becomes 'A', the same code
  // that key_code in the script reader returns for "a".
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + static_cast<int>(sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + static_cast<int>(sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return key::f1 + static_cast<int>(sym - SDLK_F1);
  // SDL numbers keypad 1 to 9 in a row with 0 after 9, so keypad 0 has its own case below. Keypad
  // 5 gives numpad0 + 5.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return key::numpad0 + 1 + static_cast<int>(sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_TAB: return key::tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return key::enter;
    case SDLK_PAUSE: return key::pause;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return key::escape;
    case SDLK_SPACE: return key::space;
    case SDLK_PAGEUP: return key::pageup;
    case SDLK_PAGEDOWN: return key::pagedown;
    case SDLK_END: return key::end;
    case SDLK_HOME: return key::home;
    case SDLK_LEFT: return key::left;
    case SDLK_UP: return key::up;
    case SDLK_RIGHT: return key::right;
    case SDLK_DOWN: return key::down;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return key::insert;
    case SDLK_DELETE: return key::del;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return key::numpad0;
    case SDLK_KP_MULTIPLY: return key::multiply;
    case SDLK_KP_PLUS: return key::add;
    case SDLK_KP_MINUS: return key::subtract;
    case SDLK_KP_PERIOD: return key::decimal;
    case SDLK_KP_DIVIDE: return key::divide;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_LSHIFT: return kLeftShift;
    case SDLK_RSHIFT: return kRightShift;
    case SDLK_LCTRL: return kLeftCtrl;
    case SDLK_RCTRL: return kRightCtrl;
    case SDLK_LALT: return kLeftAlt;
    case SDLK_RALT: return kRightAlt;
    default: break;
  }
  // Punctuation by its place on the keyboard, as virtual key numbers are; letters and digits
  // too when the layout's characters are not Latin ones.
  switch (scan) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: break;
  }
  // On a Cyrillic layout, for example, the key in the A position produces a character outside a to
  // z, and its place still gives 'A'.
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return 'A' + (scan - SDL_SCANCODE_A);
  // Scancodes run 1 to 9 and then 0, so 0 cannot be part of this range.
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return '1' + (scan - SDL_SCANCODE_1);
  if (scan == SDL_SCANCODE_0) return '0';
  return 0;
}

// Returns -1 for a button with no game code, and translate() then drops the event. The codes
// shoulderlb and shoulderrb are not here: SDL reports triggers as axes, and axis() makes buttons
// of them.
int pad_button(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return pad::face1;
    case SDL_CONTROLLER_BUTTON_B: return pad::face2;
    case SDL_CONTROLLER_BUTTON_X: return pad::face3;
    case SDL_CONTROLLER_BUTTON_Y: return pad::face4;
    case SDL_CONTROLLER_BUTTON_BACK: return pad::select;
    case SDL_CONTROLLER_BUTTON_START: return pad::start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return pad::shoulderl;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return pad::shoulderr;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return pad::stickl;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return pad::stickr;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::padu;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::padd;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::padl;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::padr;
    default: return -1;
  }
}

// The triggers would give -1 here, so axis() deals with them before it calls this.
int pad_axis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return pad::axislh;
    case SDL_CONTROLLER_AXIS_LEFTY: return pad::axislv;
    case SDL_CONTROLLER_AXIS_RIGHTX: return pad::axisrh;
    case SDL_CONTROLLER_AXIS_RIGHTY: return pad::axisrv;
    default: return -1;
  }
}

// Extra buttons, such as those on the side of a mouse, give -1 and are ignored.
int mouse_button(Uint8 b) {
  if (b == SDL_BUTTON_LEFT) return static_cast<int>(MouseButton::Left);
  if (b == SDL_BUTTON_RIGHT) return static_cast<int>(MouseButton::Right);
  if (b == SDL_BUTTON_MIDDLE) return static_cast<int>(MouseButton::Middle);
  return -1;
}

class SdlInput final : public InputSource {
 public:
  SdlInput() {
    subsystems_ = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    // If controllers cannot be started, a second try asks for events alone, so keyboard and mouse
    // can still work. subsystems_ ends up holding just what did start, or 0.
    if (SDL_InitSubSystem(subsystems_) != 0) {
      log_warning(std::string("no game controllers: ") + SDL_GetError());
      subsystems_ = SDL_INIT_EVENTS;
      if (SDL_InitSubSystem(subsystems_) != 0) subsystems_ = 0;
    }
  }
  ~SdlInput() override {
    // The pads must be closed while the controller subsystem is still running.
    for (auto& pad : pads_)
      if (pad.controller) SDL_GameControllerClose(pad.controller);
    // SDL counts subsystem starts, so this gives back only the flags this object started.
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
  }

  // The step number plays no part: live events belong to whichever step polls them. The queue is
  // emptied completely, so nothing is left over for the next poll.
  void poll(long step, std::vector<InputEvent>& out) override {
    (void)step;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) translate(ev, out);
  }

  void warp_pointer(double x, double y) override {
    // Prefers the window under the mouse, then the one with keyboard focus; with neither, the call
    // does nothing. Fractions are cut off, so 10.9 becomes 10.
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) SDL_WarpMouseInWindow(w, static_cast<int>(x), static_cast<int>(y));
  }

 private:
  // A null controller marks a free slot. The id is SDL's instance id, which later events from the
  // pad carry, and the trigger flags hold the last state reported for each side.
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool trigger_l = false, trigger_r = false;
  };

  void translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    switch (ev.type) {
      case SDL_QUIT: out.push_back({InputEvent::Quit}); break;
      case SDL_WINDOWEVENT:
        // SDL sends this one for size changes made by the program as well as by the user.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          InputEvent e{InputEvent::Resize};
          e.x = ev.window.data1;
          e.y = ev.window.data2;
          out.push_back(e);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so holding a key gives a single KeyDown.
        if (ev.key.repeat) break;
        const bool down = ev.type == SDL_KEYDOWN;
        const int code = game_key(ev.key.keysym.sym, ev.key.keysym.scancode);
        if (code == 0) break;
        // The key's own code goes out first and the shared modifier code, if it changes, after it:
        // left Shift gives 160 and then key::shift.
        out.push_back({down ? InputEvent::KeyDown : InputEvent::KeyUp, code});
        modifier(code, down, out);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen as a touch below
        InputEvent e{InputEvent::PointerMove};
        e.x = ev.motion.x;
        e.y = ev.motion.y;
        out.push_back(e);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also reports touches as mouse buttons. finger() handles those, so passing them on
        // here would press twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = mouse_button(ev.button.button);
        if (b < 0) break;
        InputEvent e{ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown : InputEvent::PointerUp, b};
        e.x = ev.button.x;
        e.y = ev.button.y;
        out.push_back(e);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: finger(ev.tfinger, ev.type, out); break;
      // Here SDL's "which" is a device index, while in the removal event below it is an instance
      // id. The two must not be mixed up.
      case SDL_CONTROLLERDEVICEADDED: open_pad(ev.cdevice.which, out); break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        const int p = pad_of(ev.cdevice.which);
        if (p < 0) break;
        SDL_GameControllerClose(pads_[static_cast<std::size_t>(p)].controller);
        // Clears the trigger flags along with the handle, so the next pad in this slot does not
        // start with a trigger marked as held.
        pads_[static_cast<std::size_t>(p)] = Pad{};
        InputEvent e{InputEvent::PadDisconnected};
        e.device = p;
        out.push_back(e);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: axis(ev.caxis, out); break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const int p = pad_of(ev.cbutton.which);
        const int b = pad_button(ev.cbutton.button);
        if (p < 0 || b < 0) break;
        InputEvent e{ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PadButtonDown
                                                         : InputEvent::PadButtonUp,
                     b};
        e.device = p;
        out.push_back(e);
        break;
      }
      default: break;
    }
  }

  // Shift, Ctrl and Alt are held while either of their two keys is.
  void modifier(int code, bool down, std::vector<InputEvent>& out) {
    int shared = 0, side = 0;
    // The left and right codes are neighbours, so the subtraction gives 0 for left and 1 for
    // right.
    if (code == kLeftShift || code == kRightShift) shared = key::shift, side = code - kLeftShift;
    else if (code == kLeftCtrl || code == kRightCtrl) shared = key::control, side = code - kLeftCtrl;
    else if (code == kLeftAlt || code == kRightAlt) shared = key::alt, side = code - kLeftAlt;
    else return;
    // The first use of a modifier creates its entry with both sides up.
    auto& held = modifiers_[shared];
    const bool before = held[0] || held[1];
    held[static_cast<std::size_t>(side)] = down;
    const bool after = held[0] || held[1];
    // Only a change of the combined state is sent. Press left Shift, press right Shift, release
    // left: key::shift goes down once and stays down until the right one is released too.
    if (before != after) out.push_back({after ? InputEvent::KeyDown : InputEvent::KeyUp, shared});
  }

  void finger(const SDL_TouchFingerEvent& f, Uint32 type, std::vector<InputEvent>& out) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already seen as device 0
    // A finger id is only told apart within its own touch device, so the key needs both ids.
    const auto key = std::make_pair(f.touchId, f.fingerId);
    int device = -1;
    if (type == SDL_FINGERDOWN) {
      // Each new finger takes the lowest free pointer device.
      for (int d = 0; d < kPointerDevices && device < 0; ++d)
        if (!finger_on_[static_cast<std::size_t>(d)]) device = d;
      // With all pointer devices taken, the finger is ignored. It never enters fingers_, so its
      // later moves and its release are dropped by the lookup below.
      if (device < 0) return;
      finger_on_[static_cast<std::size_t>(device)] = true;
      fingers_[key] = device;
    } else {
      auto it = fingers_.find(key);
      if (it == fingers_.end()) return;
      device = it->second;
      // The device is free for the next finger from here on, but the local copy still puts its
      // number in the release event.
      if (type == SDL_FINGERUP) {
        finger_on_[static_cast<std::size_t>(device)] = false;
        fingers_.erase(it);
      }
    }
    int w = 0, h = 0;
    // SDL gives finger positions as fractions of the window, so they are scaled to pixels: 0.5
    // across an 800 pixel window is 400. If no window is found, w and h stay 0 and so does the
    // position.
    window_size(f.windowID, w, h);
    InputEvent e{type == SDL_FINGERDOWN ? InputEvent::PointerDown
                 : type == SDL_FINGERUP ? InputEvent::PointerUp
                                        : InputEvent::PointerMove,
                 static_cast<int>(MouseButton::Left)};
    e.device = device;
    e.x = f.x * w;
    e.y = f.y * h;
    out.push_back(e);
  }

  // Leaves w and h untouched when there is no window, so callers must set them beforehand.
  static void window_size(Uint32 id, int& w, int& h) {
    SDL_Window* win = id ? SDL_GetWindowFromID(id) : nullptr;
    if (!win) win = SDL_GetKeyboardFocus();
    if (!win) win = SDL_GetMouseFocus();
    if (win) SDL_GetWindowSize(win, &w, &h);
  }

  void open_pad(int device_index, std::vector<InputEvent>& out) {
    // The index is only a position in SDL's current device list, so the lasting instance id is
    // used to see whether this pad is open already.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id >= 0 && pad_of(id) >= 0) return;  // already open
    int slot = -1;
    for (int p = 0; p < kPads && slot < 0; ++p)
      if (!pads_[static_cast<std::size_t>(p)].controller) slot = p;
    // Every slot is in use: the extra pad is not opened and no event is sent for it.
    if (slot < 0) return;
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) {
      log_warning(std::string("game controller did not open: ") + SDL_GetError());
      return;
    }
    Pad& pad = pads_[static_cast<std::size_t>(slot)];
    pad.controller = gc;
    // Must be set, since pad_of() matches later events against it.
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    InputEvent e{InputEvent::PadConnected};
    e.device = slot;
    out.push_back(e);
  }

  // Turns an SDL instance id into a slot number, or -1 for a pad that is not open. Testing the
  // controller as well keeps an id of -1 from matching a free slot.
  int pad_of(SDL_JoystickID id) const {
    for (int p = 0; p < kPads; ++p)
      if (pads_[static_cast<std::size_t>(p)].controller && pads_[static_cast<std::size_t>(p)].id == id)
        return p;
    return -1;
  }

  void axis(const SDL_ControllerAxisEvent& a, std::vector<InputEvent>& out) {
    const int p = pad_of(a.which);
    if (p < 0) return;
    // The raw range is -32768 to 32767, so full negative would come out just below -1 without the
    // clamp.
    const double v = std::clamp(a.value / 32767.0, -1.0, 1.0);
    if (a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
      const bool left = a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      // A reference, so that setting "was" below updates the pad's stored state.
      bool& was = left ? pads_[static_cast<std::size_t>(p)].trigger_l : pads_[static_cast<std::size_t>(p)].trigger_r;
      const bool now = v > kTriggerButton;
      // Only a crossing of the threshold is reported: a raw 16383 is just under half and counts as
      // up, 16384 is just over and counts as down. Further movement on the same side sends
      // nothing.
      if (now == was) return;
      was = now;
      InputEvent e{now ? InputEvent::PadButtonDown : InputEvent::PadButtonUp,
                   left ? pad::shoulderlb : pad::shoulderrb};
      e.device = p;
      out.push_back(e);
      return;
    }
    const int code = pad_axis(a.axis);
    if (code < 0) return;
    InputEvent e{InputEvent::PadAxis, code};
    e.device = p;
    e.value = v;
    out.push_back(e);
  }

  // The flags to give back on destruction; 0 means that nothing was started.
  Uint32 subsystems_ = 0;
  // The index into this array is the device number that pad events carry.
  std::array<Pad, kPads> pads_{};
  // Maps each finger being followed to its pointer device. finger() updates it together with
  // finger_on_, and the two must stay in step or a device would be lost or given out twice.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::array<bool, kPointerDevices> finger_on_{};
  // Keyed by the shared modifier code; element 0 is the left key and element 1 the right.
  std::map<int, std::array<bool, 2>> modifiers_;
};

}  // namespace

// A failure to start SDL is not thrown: the caller still gets an object.
std::unique_ptr<InputSource> make_sdl_input() { return std::make_unique<SdlInput>(); }

}  // namespace engine
