/*
 * Turns the raw events of one step into a snapshot that the query methods then read without
 * changing it. begin_step drops the previous step's edges, applies the keys queued by the game,
 * then the source's events, and finally rebuilds the logical keys from the physical ones through
 * the mapping. Keys are stored by physical code, so a mapping changed in mid-press shows up at the
 * next begin_step. Pointer injection has to come after begin_step, because both begin_step and
 * hold_step wipe it.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A second left press this close in steps and display pixels is a double tap.
constexpr long kDoubleTapSteps = 15;
constexpr double kDoubleTapPixels = 32;

// Code 0 is left out because map returns it for "no key"; usable codes run from 1 to 255.
bool valid_key(int code) { return code > 0 && code < key::kCount; }
bool valid_device(int d) { return d >= 0 && d < kPointerDevices; }
bool valid_pad(int p) { return p >= 0 && p < kPads; }
std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// The key's own entry is looked up first, so a key mapped onto itself keeps working even when
// another key also maps to it. With only 37 mapped to 65, map(37) gives 65, map(65) gives 0 and
// map(66) gives 66.
int Input::map(int physical) const {
  auto it = mapping_.find(physical);
  if (it != mapping_.end()) return valid_key(it->second) ? it->second : 0;
  for (const auto& [from, to] : mapping_)
    if (to == physical) return 0;  // mapped away: another key stands in for it
  return physical;
}

// Only `from` is checked here. An out-of-range `to` is stored as it is, and map later turns it
// into 0, which silences the key.
void Input::map_key(int from, int to) {
  if (valid_key(from)) mapping_[from] = to;
}

void Input::clear_mappings() { mapping_.clear(); }

void Input::press_key(int code) {
  if (valid_key(code)) typed_.emplace_back(code, true);
}

void Input::release_key(int code) {
  if (valid_key(code)) typed_.emplace_back(code, false);
}

// The step counter still advances, so the time between two taps includes steps that take no
// events.
void Input::hold_step() {
  ++step_;
  clear_edges();
}

void Input::clear_edges() {
  pressed_.fill(false);
  released_.fill(false);
  any_pressed_ = false;
  for (Buttons& b : ptr_) {
    b.pressed.fill(false);
    b.released.fill(false);
  }
  // Injected state goes completely, held flags included, so a caller that wants a lasting hold
  // must inject it again in each step.
  injected_.fill(Buttons{});
  for (int p = 0; p < kPads; ++p) {
    pad_pressed_[at(p)].fill(false);
    pad_released_[at(p)].fill(false);
  }
  resized_ = false;
}

void Input::begin_step(const std::vector<InputEvent>& events) {
  ++step_;
  // Copied before held_ is rebuilt, since the comparison at the end needs the logical keys of the
  // previous step.
  const std::array<bool, key::kCount> before = held_;
  clear_edges();

  // Whether the logical key `code` is held by any physical key right now.
  auto logical_held = [&](int code) {
    for (int k = 1; k < key::kCount; ++k)
      if ((phys_held_[at(k)] || typed_held_[at(k)]) && map(k) == code) return true;
    return false;
  };
  // A physical key goes down or up, from the keyboard or typed by the game.
  auto key_change = [&](int k, bool down, bool typed) {
    if (!valid_key(k)) return;
    // A key counts as down while either its real or its typed half is down. If both are down and
    // one is let go, was and now are both true and no edge is made.
    const bool was = phys_held_[at(k)] || typed_held_[at(k)];
    (typed ? typed_held_ : phys_held_)[at(k)] = down;
    const bool now = phys_held_[at(k)] || typed_held_[at(k)];
    if (was == now) return;  // key repeat, or the other half of a typed and real press
    const int code = map(k);
    if (down) {
      last_key_ = k;
      any_pressed_ = true;
    }
    if (code == 0) return;
    if (down) {
      // Only the first physical key that brings the logical one down presses it.
      (typed ? typed_held_ : phys_held_)[at(k)] = false;
      // The key's own flag is lowered for this query, otherwise logical_held would find the key
      // itself and no press would ever be reported. The other half is already up here, because was
      // is false.
      const bool other = logical_held(code);
      (typed ? typed_held_ : phys_held_)[at(k)] = true;
      if (!other) pressed_[at(code)] = true;
    } else if (!logical_held(code)) {
      // With 37 and 65 both mapped to 65 and both held, letting go of 37 releases nothing; the
      // release comes with the last of them.
      released_[at(code)] = true;
    }
  };

  for (const auto& [code, down] : typed_) key_change(code, down, true);
  typed_.clear();

  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::KeyDown: key_change(e.code, true, false); break;
      case InputEvent::KeyUp: key_change(e.code, false, false); break;
      case InputEvent::PointerMove:
        if (!valid_device(e.device)) break;
        ptr_x_[at(e.device)] = e.x;
        ptr_y_[at(e.device)] = e.y;
        break;
      case InputEvent::PointerDown: {
        if (!valid_device(e.device) || e.code < 0 || e.code > 2) break;
        const std::size_t d = at(e.device), b = at(e.code);
        ptr_x_[d] = e.x;
        ptr_y_[d] = e.y;
        // A repeated down for a held button updates the position but makes no second press and
        // cannot count as a tap.
        if (ptr_[d].held[b]) break;
        ptr_[d].held[b] = ptr_[d].pressed[b] = true;
        if (e.code != static_cast<int>(MouseButton::Left)) break;
        const double dx = e.x - last_tap_x_[d], dy = e.y - last_tap_y_[d];
        // Both limits are inclusive: presses at steps 10 and 25 pair up, at 10 and 26 they do not.
        // A move of 20 by 20 pixels is about 28.3 and passes. The left press recorded above stands
        // as well.
        if (double_tap_right_ && step_ - last_tap_step_[d] <= kDoubleTapSteps &&
            std::hypot(dx, dy) <= kDoubleTapPixels) {
          // The right button goes down with this left press and up with its release.
          const std::size_t r = at(static_cast<int>(MouseButton::Right));
          ptr_[d].pressed[r] = ptr_[d].held[r] = true;
          tap_right_[d] = true;
          // step_ is at least 1 here, so the gap to -100 is over 100 steps and the next press
          // cannot pair with this one.
          last_tap_step_[d] = -100;  // a third tap starts a new pair
        } else {
          last_tap_step_[d] = step_;
          last_tap_x_[d] = e.x;
          last_tap_y_[d] = e.y;
        }
        break;
      }
      case InputEvent::PointerUp: {
        if (!valid_device(e.device) || e.code < 0 || e.code > 2) break;
        const std::size_t d = at(e.device), b = at(e.code);
        ptr_x_[d] = e.x;
        ptr_y_[d] = e.y;
        if (!ptr_[d].held[b]) break;
        ptr_[d].held[b] = false;
        ptr_[d].released[b] = true;
        // Tests the flag of this press, not the double tap setting, so switching the setting off
        // in mid-press still lets the right button go up.
        if (e.code == static_cast<int>(MouseButton::Left) && tap_right_[d]) {
          const std::size_t r = at(static_cast<int>(MouseButton::Right));
          ptr_[d].held[r] = false;
          ptr_[d].released[r] = true;
          tap_right_[d] = false;
        }
        break;
      }
      case InputEvent::PadConnected:
        if (valid_pad(e.device)) pad_on_[at(e.device)] = true;
        break;
      case InputEvent::PadDisconnected: {
        if (!valid_pad(e.device)) break;
        const std::size_t p = at(e.device);
        pad_on_[p] = false;
        axis_[p].fill(0);
        // Must run before pad_held_ is cleared, as it turns each button still held into a release.
        for (int b = 0; b < pad::kButtonCount; ++b)
          if (pad_held_[p][at(b)]) pad_released_[p][at(b)] = true;
        pad_held_[p].fill(false);
        break;
      }
      case InputEvent::PadAxis:
        if (valid_pad(e.device) && e.code >= 0 && e.code < pad::kAxisCount)
          axis_[at(e.device)][at(e.code)] = std::clamp(e.value, -1.0, 1.0);
        break;
      case InputEvent::PadButtonDown:
        if (valid_pad(e.device) && e.code >= 0 && e.code < pad::kButtonCount &&
            !pad_held_[at(e.device)][at(e.code)]) {
          pad_held_[at(e.device)][at(e.code)] = true;
          pad_pressed_[at(e.device)][at(e.code)] = true;
        }
        break;
      case InputEvent::PadButtonUp:
        if (valid_pad(e.device) && e.code >= 0 && e.code < pad::kButtonCount &&
            pad_held_[at(e.device)][at(e.code)]) {
          pad_held_[at(e.device)][at(e.code)] = false;
          pad_released_[at(e.device)][at(e.code)] = true;
        }
        break;
      case InputEvent::Tilt:
        tilt_ = {e.x, e.y, e.value};
        break;
      // Stays set from here on; clear_edges does not touch it.
      case InputEvent::Quit: quit_ = true; break;
      case InputEvent::Resize:
        resized_ = true;
        // Fractions are cut off, and with several resizes in one step the last size wins.
        resize_w_ = static_cast<int>(e.x);
        resize_h_ = static_cast<int>(e.y);
        break;
    }
  }

  // The logical keys as they stand; a mapping changed since the last step shows up here too.
  held_.fill(false);
  for (int k = 1; k < key::kCount; ++k) {
    if (!phys_held_[at(k)] && !typed_held_[at(k)]) continue;
    const int code = map(k);
    if (code != 0) held_[at(code)] = true;
  }
  // Catches changes that no key event caused. If 37 is held and then gets mapped to 65, this step
  // releases 37 and presses 65. Edges are only added, so a key tapped down and up within one step
  // keeps both its press and its release although held_ ends false.
  for (int c = 1; c < key::kCount; ++c) {
    if (held_[at(c)] && !before[at(c)]) pressed_[at(c)] = true;
    if (!held_[at(c)] && before[at(c)]) released_[at(c)] = true;
  }
}

bool Input::key_held(int code) const { return valid_key(code) && held_[at(code)]; }
bool Input::key_pressed(int code) const { return valid_key(code) && pressed_[at(code)]; }
bool Input::key_released(int code) const { return valid_key(code) && released_[at(code)]; }

bool Input::any_key_held() const {
  for (int k = 1; k < key::kCount; ++k)
    if (phys_held_[at(k)] || typed_held_[at(k)]) return true;
  return false;
}

bool Input::any_key_pressed() const { return any_pressed_; }

// Real and injected states are combined on reading, so an injected press never alters the device's
// own held state.
bool Input::pointer_held(int device, MouseButton b) const {
  const std::size_t i = at(static_cast<int>(b));
  return valid_device(device) && (ptr_[at(device)].held[i] || injected_[at(device)].held[i]);
}
bool Input::pointer_pressed(int device, MouseButton b) const {
  const std::size_t i = at(static_cast<int>(b));
  return valid_device(device) && (ptr_[at(device)].pressed[i] || injected_[at(device)].pressed[i]);
}
bool Input::pointer_released(int device, MouseButton b) const {
  const std::size_t i = at(static_cast<int>(b));
  return valid_device(device) &&
         (ptr_[at(device)].released[i] || injected_[at(device)].released[i]);
}
double Input::pointer_raw_x(int device) const { return valid_device(device) ? ptr_x_[at(device)] : 0; }
double Input::pointer_raw_y(int device) const { return valid_device(device) ? ptr_y_[at(device)] : 0; }
// With a view at 100 and a scale of 0.5, raw 40 becomes 120. An invalid device reads as raw 0 and
// so gives the view's own origin.
double Input::pointer_x(int device) const { return map_vx_ + pointer_raw_x(device) * map_sx_; }
double Input::pointer_y(int device) const { return map_vy_ + pointer_raw_y(device) * map_sy_; }

void Input::set_room_mapping(double view_x, double view_y, double sx, double sy) {
  map_vx_ = view_x;
  map_vy_ = view_y;
  map_sx_ = sx;
  map_sy_ = sy;
}

// Calls within a step add up, and a later false does not undo an earlier true. A press implies
// held, so pointer_held agrees with pointer_pressed.
void Input::inject_pointer(int device, bool pressed, bool held, bool released) {
  if (!valid_device(device)) return;
  Buttons& b = injected_[at(device)];
  const std::size_t left = at(static_cast<int>(MouseButton::Left));
  b.pressed[left] = b.pressed[left] || pressed;
  b.held[left] = b.held[left] || held || pressed;
  b.released[left] = b.released[left] || released;
}

void Input::move_pointer(double x, double y) {
  // Seen at once here; the system pointer follows (a script has none).
  ptr_x_[0] = x;
  ptr_y_[0] = y;
  // Without a source the stored position of device 0 still changes.
  if (source_) source_->warp_pointer(x, y);
}

bool Input::pad_connected(int pad) const { return valid_pad(pad) && pad_on_[at(pad)]; }

int Input::pad_count() const {
  return static_cast<int>(std::count(pad_on_.begin(), pad_on_.end(), true));
}

// Values outside the dead zone are passed on unscaled: with a zone of 0.15, 0.14 reads as 0 and
// 0.16 as 0.16. A zone of 1 lets only full deflection through.
double Input::pad_axis(int pad, int axis) const {
  if (!pad_connected(pad) || axis < 0 || axis >= pad::kAxisCount) return 0;
  const double v = axis_[at(pad)][at(axis)];
  return std::fabs(v) < dead_zone_[at(pad)] ? 0 : v;
}

void Input::set_dead_zone(int pad, double zone) {
  if (valid_pad(pad)) dead_zone_[at(pad)] = std::clamp(zone, 0.0, 1.0);
}

bool Input::pad_held(int pad, int button) const {
  return pad_connected(pad) && button >= 0 && button < pad::kButtonCount &&
         pad_held_[at(pad)][at(button)];
}
bool Input::pad_pressed(int pad, int button) const {
  return pad_connected(pad) && button >= 0 && button < pad::kButtonCount &&
         pad_pressed_[at(pad)][at(button)];
}
bool Input::pad_released(int pad, int button) const {
  // A pad pulled out mid-press still reports the release in that step.
  return valid_pad(pad) && button >= 0 && button < pad::kButtonCount &&
         pad_released_[at(pad)][at(button)];
}

// w and h are left untouched when there was no resize this step, so the caller must check the
// result before using them.
bool Input::resized(int& w, int& h) const {
  if (!resized_) return false;
  w = resize_w_;
  h = resize_h_;
  return true;
}

}  // namespace engine
