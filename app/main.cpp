// yorva: the game. Without --room it starts at the game's first room in a window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/runner.h"
#include "engine/platform/log.h"
#include "game/boot.h"

namespace {

const char* kHelp =
    "usage: yorva [options]\n"
    "  --room NAME          start in room NAME (after what the title menu does to the globals)\n"
    "  --difficulty 1|2     roomdiff for --room: 1 okay, 2 very\n"
    "  --headless           no window and no sound device; runs as fast as it can\n"
    "  --frames N           run N frames, then end the game as if the player quit; in a window\n"
    "                       they run as fast as they draw, not at the display's refresh\n"
    "  --seed S             seed of the random generator (default 1)\n"
    "  --input FILE         play scripted input from FILE\n"
    "  --dump               print the room, the globals and the instances as JSON at the end\n"
    "  --screenshot FILE    write the last frame to a PNG file\n"
    "  --platform NAME      windows, windows_store, mac, ios or android (default windows)\n"
    "  --data DIR           the data folder (rooms, sprite and sound tables)\n"
    "  --help               this text\n"
    "environment:\n"
    "  YORVA_DRAW_THREADS=N threads sharing each drawn frame (default: in a window the cores less\n"
    "                       one, at most 4; one for headless screenshots)\n";

// A message on one line whatever it quotes: a newline, a tab or another control byte in an
// argument or a file name is written as an escape.
std::string one_line(const std::string& what) {
  std::string out;
  for (const char ch : what) {
    // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass the
    // c < 0x20 test. As unsigned it is 195, so accented names go through unescaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      // An escape takes five bytes with its terminator: byte 0x1b becomes the four characters
      // \x1b.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// Returns the exit status as well as printing, so main can leave with a single return. Status 2
// marks a bad option or setting, 1 a failure while running.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "yorva: %s (see yorva --help)\n", one_line(what).c_str());
  return 2;
}

// Succeeds only if the whole string is one number in long's range; on failure out keeps its old
// value.
bool parse_long(const std::string& s, long& out) {
  try {
    size_t pos = 0;
    long v = std::stol(s, &pos);
    // stol stops at the first character it can't use: "12x" gives 12 with pos 2, and the size 3
    // shows the leftover.
    if (pos != s.size()) return false;
    out = v;
    return true;
  } catch (...) {
    // stol throws both when there are no digits and when the number overflows; either is just a
    // failed parse here.
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::RunnerOptions opt;
  std::string room, input_file, screenshot;
  // -1 means --frames was not given, since 0 is a valid count. Difficulty 0 likewise means not
  // given and is passed on as such.
  long frames = -1, difficulty = 0;
  bool dump = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option's value; an empty one is as good as none.
    auto value = [&](std::string& out) {
      // Whatever follows is taken as the value, leading dash included, which lets --seed -5 work.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      // Moving i past the value keeps the loop from reading it as the next option.
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--dump") {
      dump = true;
    } else if (a == "--room") {
      if (!value(room)) return usage_error("--room needs a room name");
    } else if (a == "--frames") {
      if (!value(v) || !parse_long(v, frames) || frames < 0) return usage_error("--frames needs a whole number >= 0");
    } else if (a == "--seed") {
      long s = 0;
      if (!value(v) || !parse_long(v, s)) return usage_error("--seed needs a whole number");
      // A negative seed wraps modulo 2^64: -1 becomes the largest 64-bit value.
      opt.seed = static_cast<std::uint64_t>(s);
    } else if (a == "--difficulty") {
      if (!value(v) || !parse_long(v, difficulty) || (difficulty != 1 && difficulty != 2))
        return usage_error("--difficulty takes 1 or 2");
    } else if (a == "--input") {
      if (!value(input_file)) return usage_error("--input needs a file");
    } else if (a == "--screenshot") {
      if (!value(screenshot)) return usage_error("--screenshot needs a file");
    } else if (a == "--platform") {
      if (!value(v)) return usage_error("--platform needs a name");
      auto k = engine::parse_platform(v);
      if (!k) return usage_error("unknown platform \"" + v + "\"");
      opt.platform = *k;
    } else if (a == "--data") {
      if (!value(opt.data_dir)) return usage_error("--data needs a folder");
    } else {
      return usage_error("unknown option \"" + a + "\"");
    }
  }
  if (!opt.data_dir.empty()) {
    // A folder that is not the game's data is a bad option, not a failure of the game.
    std::error_code ec;
    // With ec, a failed lookup returns false instead of throwing; no try block surrounds these
    // checks.
    if (!std::filesystem::is_directory(opt.data_dir, ec))
      return usage_error("--data \"" + opt.data_dir + "\" is not a folder");
    if (!std::filesystem::is_directory(opt.data_dir + "/rooms", ec))
      return usage_error("--data \"" + opt.data_dir + "\" is not the game's data folder (it has no rooms/)");
    // A folder can exist and still be closed to this user. R_OK is needed to list it, X_OK to
    // reach the files inside.
    if (::access(opt.data_dir.c_str(), R_OK | X_OK) != 0 || ::access((opt.data_dir + "/rooms").c_str(), R_OK | X_OK) != 0)
      return usage_error("--data \"" + opt.data_dir + "\" cannot be read");
  }
  if (opt.data_dir.empty()) opt.data_dir = engine::Platform::find_data_dir(argv[0]);
  if (opt.data_dir.empty()) return usage_error("cannot find the game's data folder (use --data)");
  // A headless run draws only when a screenshot will need the last frame.
  opt.draw = !opt.headless || !screenshot.empty();
  // A screenshot run can share its frames among threads as a window does (the road tests do).
  if (const char* n = std::getenv("YORVA_DRAW_THREADS"); n && *n) {
    long threads = 0;
    if (!parse_long(n, threads) || threads < 0 || threads > 64) return usage_error("YORVA_DRAW_THREADS takes 0 to 64");
    opt.draw_threads = static_cast<int>(threads);
  }
  opt.quiet_log = opt.headless;
  // A scripted run in a window plays the player's path at full speed.
  opt.unpaced = frames >= 0;

  std::unique_ptr<engine::ScriptedInput> script;
  if (!input_file.empty()) {
    try {
      // Loaded before the runner is built, so a bad script ends with status 2 before any window
      // opens.
      script = engine::ScriptedInput::load_file(input_file);
    } catch (const std::exception& e) {
      return usage_error(e.what());
    }
  }

  try {
    engine::Runner runner(opt);
    // The runner takes ownership; script is null from here on.
    if (script) runner.set_input_source(std::move(script));
    game::install(runner);
    const std::string start = room.empty() ? game::first_room() : room;
    if (!runner.world().rooms().exists(start)) return usage_error("unknown room \"" + start + "\"");
    // Only a room named by --room gets this preparation, so --difficulty has no effect without it.
    if (!room.empty()) game::prepare_direct_room(runner, static_cast<int>(difficulty));
    runner.start(start);
    // A frame count decides first, with or without a window; run_window is reached only in a
    // windowed run without one.
    if (frames >= 0) {
      runner.run_frames(frames, false);
    } else if (opt.headless) {
      return usage_error("--headless needs --frames");
    } else {
      runner.run_window();
    }
    if (!screenshot.empty() && !runner.save_screenshot(screenshot)) {
      std::fprintf(stderr, "yorva: cannot write screenshot \"%s\"\n", one_line(screenshot).c_str());
      return 1;
    }
    runner.finish();
    // The dump goes to stdout and error messages to stderr, so the JSON can be piped on its own.
    if (dump) std::cout << runner.world().dump().dump() << std::endl;
  } catch (const engine::RoomError& e) {
    std::fprintf(stderr, "yorva: %s\n", one_line(e.what()).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "yorva: %s\n", one_line(e.what()).c_str());
    return 1;
  }
  return 0;
}
