#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace engine {

namespace {

struct Named {
  const char* name;
  int code;
};

constexpr Named kKeyNames[] = {
    {"backspace", key::backspace}, {"tab", key::tab},         {"enter", key::enter},
    {"shift", key::shift},         {"control", key::control}, {"ctrl", key::control},
    {"alt", key::alt},             {"pause", key::pause},     {"escape", key::escape},
    {"space", key::space},         {"pageup", key::pageup},   {"pagedown", key::pagedown},
    {"end", key::end},             {"home", key::home},       {"left", key::left},
    {"up", key::up},               {"right", key::right},     {"down", key::down},
    {"insert", key::insert},       {"delete", key::del},
};

constexpr Named kButtonNames[] = {
    {"face1", pad::face1},         {"face2", pad::face2},         {"face3", pad::face3},
    {"face4", pad::face4},         {"select", pad::select},       {"start", pad::start},
    {"shoulderl", pad::shoulderl}, {"shoulderr", pad::shoulderr}, {"stickl", pad::stickl},
    {"stickr", pad::stickr},       {"padu", pad::padu},           {"padd", pad::padd},
    {"padl", pad::padl},           {"padr", pad::padr},           {"shoulderlb", pad::shoulderlb},
    {"shoulderrb", pad::shoulderrb},
};

constexpr Named kAxisNames[] = {
    {"axislh", pad::axislh}, {"axislv", pad::axislv}, {"axisrh", pad::axisrh}, {"axisrv", pad::axisrv}};

struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool whole_number(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return *end == '\0';
}

double real(const std::string& s, const char* what) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0') throw LineError(std::string("'") + s + "' is not a " + what);
  return d;
}

int integer(const std::string& s, const char* what, long lo, long hi) {
  long v = 0;
  if (!whole_number(s, v) || v < lo || v > hi)
    throw LineError(std::string("'") + s + "' is not a " + what);
  return static_cast<int>(v);
}

template <std::size_t N>
int named(const std::string& s, const Named (&names)[N], const char* what, int count) {
  long v = 0;
  if (whole_number(s, v) && v >= 0 && v < count) return static_cast<int>(v);
  const std::string l = lower(s);
  for (const Named& n : names)
    if (l == n.name) return n.code;
  throw LineError(std::string("'") + s + "' is not a " + what);
}

// A key by its code, its letter or digit character, or its name (space, left, f1 ...).
int key_code(const std::string& s) {
  long v = 0;
  if (whole_number(s, v)) {
    if (v <= 0 || v >= key::kCount) throw LineError("key code " + s + " is outside 1 .. 255");
    return static_cast<int>(v);
  }
  if (s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0])))
    return std::toupper(static_cast<unsigned char>(s[0]));
  const std::string l = lower(s);
  for (const Named& n : kKeyNames)
    if (l == n.name) return n.code;
  if (l.size() >= 2 && l[0] == 'f' && whole_number(l.substr(1), v) && v >= 1 && v <= 12)
    return key::f1 + static_cast<int>(v) - 1;
  throw LineError("'" + s + "' is not a key");
}

int button_of(const std::string& s) {
  const std::string l = lower(s);
  if (l == "left") return static_cast<int>(MouseButton::Left);
  if (l == "right") return static_cast<int>(MouseButton::Right);
  if (l == "middle") return static_cast<int>(MouseButton::Middle);
  throw LineError("'" + s + "' is not left, right or middle");
}

InputEvent parse_event(const std::string& verb, const std::vector<std::string>& a) {
  auto want = [&](std::size_t n) {
    if (a.size() != n)
      throw LineError(verb + " takes " + std::to_string(n) + " values, not " + std::to_string(a.size()));
  };
  InputEvent e{InputEvent::Quit};
  if (verb == "key_down" || verb == "key_up") {
    want(1);
    e.kind = verb == "key_down" ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.code = key_code(a[0]);
  } else if (verb == "move") {
    want(3);
    e.kind = InputEvent::PointerMove;
    e.device = integer(a[0], "pointer device 0 .. 3", 0, kPointerDevices - 1);
    e.x = real(a[1], "number");
    e.y = real(a[2], "number");
  } else if (verb == "press" || verb == "release") {
    want(4);
    e.kind = verb == "press" ? InputEvent::PointerDown : InputEvent::PointerUp;
    e.device = integer(a[0], "pointer device 0 .. 3", 0, kPointerDevices - 1);
    e.code = button_of(a[1]);
    e.x = real(a[2], "number");
    e.y = real(a[3], "number");
  } else if (verb == "pad_connect" || verb == "pad_disconnect") {
    want(1);
    e.kind = verb == "pad_connect" ? InputEvent::PadConnected : InputEvent::PadDisconnected;
    e.device = integer(a[0], "pad 0 .. 3", 0, kPads - 1);
  } else if (verb == "pad_axis") {
    want(3);
    e.kind = InputEvent::PadAxis;
    e.device = integer(a[0], "pad 0 .. 3", 0, kPads - 1);
    e.code = named(a[1], kAxisNames, "pad axis", pad::kAxisCount);
    e.value = real(a[2], "number");
    if (e.value < -1 || e.value > 1) throw LineError("an axis value lies in -1 .. 1");
  } else if (verb == "pad_down" || verb == "pad_up") {
    want(2);
    e.kind = verb == "pad_down" ? InputEvent::PadButtonDown : InputEvent::PadButtonUp;
    e.device = integer(a[0], "pad 0 .. 3", 0, kPads - 1);
    e.code = named(a[1], kButtonNames, "pad button", pad::kButtonCount);
  } else if (verb == "tilt") {
    want(3);
    e.kind = InputEvent::Tilt;
    e.x = real(a[0], "number");
    e.y = real(a[1], "number");
    e.value = real(a[2], "number");
  } else if (verb == "resize") {
    want(2);
    e.kind = InputEvent::Resize;
    e.x = integer(a[0], "width", 1, 100000);
    e.y = integer(a[1], "height", 1, 100000);
  } else if (verb == "quit") {
    want(0);
  } else {
    throw LineError("unknown event '" + verb + "'");
  }
  return e;
}

// A pointer event at raw display pixels; a move carries no button.
InputEvent pointer_event(InputEvent::Kind kind, int device, double x, double y, int button = 0) {
  InputEvent e{kind};
  e.device = device;
  e.code = button;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

void ScriptedInput::tap_key(long step, int code, long held_steps) {
  key_down(step, code);
  key_up(step + std::max(1L, held_steps), code);
}

void ScriptedInput::move(long step, int device, double x, double y) {
  add(step, pointer_event(InputEvent::PointerMove, device, x, y));
}

void ScriptedInput::press(long step, int device, double x, double y, MouseButton b) {
  add(step, pointer_event(InputEvent::PointerDown, device, x, y, static_cast<int>(b)));
}

void ScriptedInput::release(long step, int device, double x, double y, MouseButton b) {
  add(step, pointer_event(InputEvent::PointerUp, device, x, y, static_cast<int>(b)));
}

std::unique_ptr<ScriptedInput> ScriptedInput::parse(const std::string& text) {
  auto script = std::make_unique<ScriptedInput>();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    try {
      long step = 0;
      if (!whole_number(w[0], step) || step < 0)
        throw LineError("'" + w[0] + "' is not a step number");
      if (w.size() < 2) throw LineError("no event after the step");
      const std::vector<std::string> args(w.begin() + 2, w.end());
      script->add(step, parse_event(lower(w[1]), args));
    } catch (const LineError& e) {
      throw std::runtime_error("input script line " + std::to_string(number) + ": " + e.what());
    }
  }
  return script;
}

void ScriptedInput::poll(long step, std::vector<InputEvent>& out) {
  if (!sorted_) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted_ = true;
  }
  auto first = std::lower_bound(events_.begin(), events_.end(), step,
                                [](const auto& e, long s) { return e.first < s; });
  for (auto it = first; it != events_.end() && it->first == step; ++it) out.push_back(it->second);
}

}  // namespace engine
