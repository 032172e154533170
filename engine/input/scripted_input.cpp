/*
 * Turns a text script, or direct calls such as tap_key and press, into input events tied to step
 * numbers, and gives them out when those steps are polled. Both parse and load_file push their
 * text through one ScriptReader, which cuts it into lines, drops comments, splits the rest into
 * words and has parse_event build the event. The token parsers throw LineError without knowing
 * where they are; the reader catches it and throws again with the line number. A reader needs its
 * pieces in order through feed, then one call to finish.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace engine {

namespace {

struct Named {
  const char* name;
  int code;
};

// Compared with tokens that lower() has already folded, so a name added here must be lower case.
// Letters and f1 to f12 are missing because key_code works those out itself.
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

// Carries only what is wrong with a token. ScriptReader::take catches this type and adds the line
// number.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The longest line a script may hold before a comment starts; nothing the script says needs
// more, and a longer line is never kept whole in memory.
constexpr std::size_t kMaxLine = 4096;
// What the game's inputs can be: a display is at most this many pixels across (as "resize"
// takes), a pad axis lies in -1 .. 1, and a device tilt is a few g at most.
constexpr double kMaxPointerPx = 100000;
constexpr double kMaxTilt = 1000;

// A token as an error message quotes it: printable, and short whatever its length.
std::string quoted(std::string_view s) {
  constexpr std::size_t kMaxQuoted = 32;
  std::string out = "'";
  for (std::size_t i = 0; i < s.size() && i < kMaxQuoted; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  if (s.size() > kMaxQuoted) out += "...";
  return out + "'";
}

std::string lower(std::string_view s) {
  // The names and verbs compared with the result are all far shorter than 64 characters, so the
  // cut cannot turn a longer word into a match for one of them.
  std::string out(s.substr(0, 64));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// from_chars takes a minus but no plus, so one plus is removed first: "+5" gives 5, while "++5"
// and "5x" give false. Negative numbers pass, so callers check the sign. After false, out may
// still have been written ("5x" leaves 5 in it) and must not be used.
bool whole_number(std::string_view s, long& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// A finite number in [-limit, limit]; "nan", "inf" and "1e400" are refused as what they are.
double real(std::string_view s, const char* what, double limit) {
  // The plus is stripped from a copy so that the messages below still quote the token as it was
  // written.
  std::string_view digits = s;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') throw LineError(quoted(s) + " is not a number");
  double d = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  // On overflow from_chars still moves end past the whole number, so "1e400" gets through here and
  // is refused by the next test, while "1e400x" stops here.
  if (end != digits.data() + digits.size() || ec == std::errc::invalid_argument)
    throw LineError(quoted(s) + " is not a number");
  if (ec == std::errc::result_out_of_range || !std::isfinite(d))
    throw LineError(quoted(s) + " is not a finite number");
  if (!(std::fabs(d) <= limit)) {
    const std::string bound = limit == 1 ? "1" : std::to_string(static_cast<long>(limit));
    throw LineError(std::string(what) + " " + quoted(s) + " lies outside -" + bound + " .. " + bound);
  }
  return d;
}

// Both bounds are inclusive and must fit an int, since the result is narrowed. The range is part
// of the message text: pad 7 gives "'7' is not a pad 0 .. 3".
int integer(std::string_view s, const char* what, long lo, long hi) {
  long v = 0;
  if (!whole_number(s, v) || v < lo || v > hi) throw LineError(quoted(s) + " is not a " + what);
  return static_cast<int>(v);
}

// Takes an index from 0 to count - 1 or a name in any letter case. A number outside the range is
// then tried as a name, matches none and ends in the same error.
template <std::size_t N>
int named(std::string_view s, const Named (&names)[N], const char* what, int count) {
  long v = 0;
  if (whole_number(s, v) && v >= 0 && v < count) return static_cast<int>(v);
  const std::string l = lower(s);
  for (const Named& n : names)
    if (l == n.name) return n.code;
  throw LineError(quoted(s) + " is not a " + what);
}

// A key by its code, its letter or digit character, or its name (space, left, f1 ...).
int key_code(std::string_view s) {
  long v = 0;
  // Numbers are tried before characters and names, so a token made of digits is read as a code:
  // "65" and "a" both return 65.
  if (whole_number(s, v)) {
    if (v <= 0 || v >= key::kCount) throw LineError("key code " + std::to_string(v) + " is outside 1 .. 255");
    return static_cast<int>(v);
  }
  if (s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0])))
    return std::toupper(static_cast<unsigned char>(s[0]));
  const std::string l = lower(s);
  for (const Named& n : kKeyNames)
    if (l == n.name) return n.code;
  // "f5" gives key::f1 + 4 and "f13" falls through to the error. A lone "f" never gets here, as
  // the letter test above has taken it.
  if (l.size() >= 2 && l[0] == 'f' && whole_number(std::string_view(l).substr(1), v) && v >= 1 && v <= 12)
    return key::f1 + static_cast<int>(v) - 1;
  throw LineError(quoted(s) + " is not a key");
}

int button_of(std::string_view s) {
  const std::string l = lower(s);
  if (l == "left") return static_cast<int>(MouseButton::Left);
  if (l == "right") return static_cast<int>(MouseButton::Right);
  if (l == "middle") return static_cast<int>(MouseButton::Middle);
  throw LineError(quoted(s) + " is not left, right or middle");
}

// The words of one line, as views into it.
struct Words {
  static constexpr std::size_t kKept = 8;  // more than any event takes
  std::array<std::string_view, kKept> w;
  // Counts all the words, including those past kKept that were not stored, so an error can give
  // the true number.
  std::size_t count = 0;
  std::string_view operator[](std::size_t i) const { return w[i]; }
};

// Needs at least two words, which take() checks first: words[0] is the step and words[1] the verb,
// passed in already lower case. Each branch calls want() before it reads a value, which also keeps
// the index within the stored words: the longest event, press, has 4 values and so 6 words.
InputEvent parse_event(const std::string& verb, const Words& words) {
  // Unsigned, so with fewer than two words this would wrap round to a huge number.
  const std::size_t args = words.count - 2;
  auto a = [&](std::size_t i) { return words[i + 2]; };
  auto want = [&](std::size_t n) {
    if (args != n)
      throw LineError(verb + " takes " + std::to_string(n) + " values, not " + std::to_string(args));
  };
  // Starting as Quit is why the "quit" branch below only has to check that no values follow.
  InputEvent e{InputEvent::Quit};
  if (verb == "key_down" || verb == "key_up") {
    want(1);
    e.kind = verb == "key_down" ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.code = key_code(a(0));
  } else if (verb == "move") {
    want(3);
    e.kind = InputEvent::PointerMove;
    e.device = integer(a(0), "pointer device 0 .. 3", 0, kPointerDevices - 1);
    e.x = real(a(1), "pointer x", kMaxPointerPx);
    e.y = real(a(2), "pointer y", kMaxPointerPx);
  } else if (verb == "press" || verb == "release") {
    want(4);
    e.kind = verb == "press" ? InputEvent::PointerDown : InputEvent::PointerUp;
    e.device = integer(a(0), "pointer device 0 .. 3", 0, kPointerDevices - 1);
    e.code = button_of(a(1));
    e.x = real(a(2), "pointer x", kMaxPointerPx);
    e.y = real(a(3), "pointer y", kMaxPointerPx);
  } else if (verb == "pad_connect" || verb == "pad_disconnect") {
    want(1);
    e.kind = verb == "pad_connect" ? InputEvent::PadConnected : InputEvent::PadDisconnected;
    e.device = integer(a(0), "pad 0 .. 3", 0, kPads - 1);
  } else if (verb == "pad_axis") {
    want(3);
    e.kind = InputEvent::PadAxis;
    e.device = integer(a(0), "pad 0 .. 3", 0, kPads - 1);
    e.code = named(a(1), kAxisNames, "pad axis", pad::kAxisCount);
    e.value = real(a(2), "an axis value", 1);
  } else if (verb == "pad_down" || verb == "pad_up") {
    want(2);
    e.kind = verb == "pad_down" ? InputEvent::PadButtonDown : InputEvent::PadButtonUp;
    e.device = integer(a(0), "pad 0 .. 3", 0, kPads - 1);
    e.code = named(a(1), kButtonNames, "pad button", pad::kButtonCount);
  } else if (verb == "tilt") {
    want(3);
    e.kind = InputEvent::Tilt;
    e.x = real(a(0), "tilt", kMaxTilt);
    e.y = real(a(1), "tilt", kMaxTilt);
    // The third tilt component travels in value, the field that pad_axis uses for its position.
    e.value = real(a(2), "tilt", kMaxTilt);
  } else if (verb == "resize") {
    want(2);
    e.kind = InputEvent::Resize;
    e.x = integer(a(0), "width", 1, 100000);
    e.y = integer(a(1), "height", 1, 100000);
  } else if (verb == "quit") {
    want(0);
  } else {
    throw LineError("unknown event " + quoted(verb));
  }
  return e;
}

// '\r' counts as a space, so lines ending in "\r\n" read the same as those ending in "\n". The
// newline itself is not listed because feed() has already cut it off.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads a script as it arrives, line by line, into `out`: the text is read once and never held
// whole, and a line is copied only when it spans two pieces.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Keeps a reference to the script it fills, so that script must outlive the reader.
class ScriptReader {
 public:
  explicit ScriptReader(ScriptedInput& out) : out_(out) {}

  // A line may be split anywhere. With "1 qu" then "it\n2 quit", the first call stores "1 qu", the
  // second completes and takes "1 quit" and stores "2 quit", which finish() takes.
  void feed(std::string_view piece) {
    while (!piece.empty()) {
      const std::size_t nl = piece.find('\n');
      // With no newline, nl is npos and part is all that remains of the piece.
      const std::string_view part = piece.substr(0, nl);
      if (!skipping_) {
        // A line that lies whole inside the piece is parsed in place, without a copy.
        if (pending_.empty() && nl != std::string_view::npos) {
          take(part);
        } else {
          keep(part);
          if (nl != std::string_view::npos) take(pending_);
        }
      }
      if (nl == std::string_view::npos) return;
      // Runs after take(), so that an error in the line is still reported under its own number.
      end_line();
      piece.remove_prefix(nl + 1);
    }
  }

  // Handles a last line that has no newline after it.
  void finish() {
    if (!skipping_ && !pending_.empty()) take(pending_);
    if (!pending_.empty() || skipping_) end_line();
  }

 private:
  // The part of a line that goes on past kMaxLine: kept only up to its comment.
  void keep(std::string_view part) {
    if (pending_.size() + part.size() <= kMaxLine) {
      pending_.append(part);
      return;
    }
    // Lets pending_ grow to kMaxLine + 1 characters at most: with 4000 stored and 200 arriving, 97
    // are added, making 4097. The extra one lets a '#' at index 4096, right after the longest
    // permitted text, be found.
    pending_.append(part.substr(0, kMaxLine + 1 - std::min(pending_.size(), kMaxLine + 1)));
    const std::size_t hash = pending_.find('#');
    if (hash == std::string::npos || hash > kMaxLine) {
      fail("longer than " + std::to_string(kMaxLine) + " characters, starting " + quoted(pending_));
    }
    pending_.erase(hash);
    skipping_ = true;
  }

  void end_line() {
    pending_.clear();
    skipping_ = false;
    ++number_;
  }

  [[noreturn]] void fail(const std::string& what) const {
    // number_ counts finished lines, so the line being read is one more: an error on the first
    // line says 1.
    throw std::runtime_error("input script line " + std::to_string(number_ + 1) + ": " + what);
  }

  void take(std::string_view line) {
    // The limit applies to the text before the comment: 5000 characters with a '#' at index 10 are
    // accepted, but without a '#' they are refused.
    if (line.size() > kMaxLine) {
      const std::size_t hash = line.find('#');
      if (hash == std::string_view::npos || hash > kMaxLine)
        fail("longer than " + std::to_string(kMaxLine) + " characters, starting " + quoted(line));
    }
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    // A byte-order mark opening the file, or a line where files were joined, is no part of the
    // line (the save reader skips it too).
    for (;;) {
      // Loops because several marks may follow one another, with spaces between them. Leading
      // spaces are removed here only when a mark follows; otherwise the word split below skips
      // them.
      std::size_t i = 0;
      while (i < line.size() && is_space(line[i])) ++i;
      if (line.substr(i, kUtf8Bom.size()) != kUtf8Bom) break;
      line.remove_prefix(i + kUtf8Bom.size());
    }
    Words w;
    for (std::size_t i = 0; i < line.size();) {
      while (i < line.size() && is_space(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !is_space(line[i])) ++i;
      if (i > start) {
        if (w.count < Words::kKept) w.w[w.count] = line.substr(start, i - start);
        ++w.count;
      }
    }
    // Blank lines and lines with only a comment are valid and add nothing, but they still count in
    // the line numbers.
    if (w.count == 0) return;
    try {
      long step = 0;
      // The order matters: step is looked at only once the whole word has parsed as a number.
      if (!whole_number(w[0], step) || step < 0) throw LineError(quoted(w[0]) + " is not a step number");
      if (w.count < 2) throw LineError("no event after the step");
      out_.add(step, parse_event(lower(w[1]), w));
    } catch (const LineError& e) {
      fail(e.what());
    }
  }

  ScriptedInput& out_;
  std::string pending_;    // the start of a line whose end is in a later piece
  bool skipping_ = false;  // the rest of this line is a comment
  int number_ = 0;         // lines finished so far
};

}  // namespace

namespace {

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

// The release comes at least one step after the press, so the two never share a step. tap_key(10,
// code, 3) presses at 10 and releases at 13; a held_steps of 0 or less releases at 11.
void ScriptedInput::tap_key(long step, int code, long held_steps) {
  key_down(step, code);
  key_up(step + std::max(1L, held_steps), code);
}

void ScriptedInput::move(long step, int device, double x, double y) {
  add(step, pointer_event(InputEvent::PointerMove, device, x, y));
}

// The values go in as given: the range checks in parse_event apply to script text only.
void ScriptedInput::press(long step, int device, double x, double y, MouseButton b) {
  add(step, pointer_event(InputEvent::PointerDown, device, x, y, static_cast<int>(b)));
}

void ScriptedInput::release(long step, int device, double x, double y, MouseButton b) {
  add(step, pointer_event(InputEvent::PointerUp, device, x, y, static_cast<int>(b)));
}

// Throws std::runtime_error at the first bad line, so a caller never receives a half-read script.
std::unique_ptr<ScriptedInput> ScriptedInput::parse(std::string_view text) {
  auto script = std::make_unique<ScriptedInput>();
  ScriptReader reader(*script);
  reader.feed(text);
  reader.finish();
  return script;
}

std::unique_ptr<ScriptedInput> ScriptedInput::load_file(const std::string& path) {
  const auto cannot = [&](int err) {
    return std::runtime_error("cannot read input file \"" + path + "\": " + std::strerror(err));
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw cannot(errno);
  // Zeroed so that S_ISDIR below has a defined value to test even when fstat fails.
  struct stat st {};
  // Opening a directory for reading can succeed, so it is refused here, with the error text for
  // EISDIR.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // Saved before close(), which may overwrite errno.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw cannot(err);
  }
  auto script = std::make_unique<ScriptedInput>();
  ScriptReader reader(*script);
  std::vector<char> buf(1 << 16);
  // Both read errors and bad script lines throw from inside this block, and either way the
  // descriptor is closed before the error goes on.
  try {
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n == 0) break;
      if (n < 0) {
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (errno == EINTR) continue;
        throw cannot(errno);
      }
      // The next read overwrites buf, so the reader copies an unfinished line into pending_ before
      // returning.
      reader.feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    reader.finish();
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return script;
}

void ScriptedInput::poll(long step, std::vector<InputEvent>& out) {
  // Sorting waits for a poll that finds the list unsorted. It must be stable: events of one step
  // have to come out in the order they were added, or a press and a release could change places.
  if (!sorted_) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted_ = true;
  }
  // Events are not removed: polling a step twice gives its events twice, and events of a step that
  // is never polled are not delivered later.
  auto first = std::lower_bound(events_.begin(), events_.end(), step,
                                [](const auto& e, long s) { return e.first < s; });
  for (auto it = first; it != events_.end() && it->first == step; ++it) out.push_back(it->second);
}

}  // namespace engine
