// Every road of data/input/roads/ through the real binary, as a player plays it: the scripted
// keys and pointer presses from the program's start (no --room), through the title, the hub, a
// gate and the room won, back to a hub. What counts is what a player keeps: the room he ends in
// and what "save.ini" holds. The header of each file says how to play it
// (tests/game_road/road_recorder.h). Each road is played twice: headless, and with every frame
// drawn as a window draws it (the screenshot path, on the window's thread count), where a thing
// drawn absurdly large costs time and memory that logic alone never shows; both must end well,
// in a bounded peak of memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/road_files.h"

extern char** environ;

namespace {

using testing_support::road_header;
using testing_support::road_names;

namespace fs = std::filesystem;

const fs::path kRoads = fs::path(YORVA_SOURCE_DATA_DIR) / "input" / "roads";

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What one run of the binary came to.
struct Run {
  int code = -1;      // its exit code; -1 when a signal ended it
  int signal = 0;     // the signal that ended it, if one did
  long peak_mb = 0;   // its peak resident memory
  std::string out;    // what it printed, both streams
};

// Runs `command` (a program's path, then its arguments) in `dir` with no sound device and, unless
// `window`, no video device either, `env` ("NAME=VALUE") added; waits for it alone, so its own
// peak memory (the largest of it and the processes it waited for) is known.
Run run_command(const std::string& dir, std::vector<std::string> command, const std::vector<std::string>& env = {},
                bool window = false) {
  std::vector<std::string> envs = {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"};
  if (!window) envs.push_back("SDL_VIDEODRIVER=dummy");
  envs.insert(envs.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string name = kv.substr(0, kv.find('='));
    // A window test takes the display's own video driver, not the dummy one ctest sets.
    if (window && name == "SDL_VIDEODRIVER") continue;
    if (std::none_of(envs.begin(), envs.end(), [&](const std::string& o) { return o.rfind(name + "=", 0) == 0; }))
      envs.push_back(kv);
  }
  std::vector<char*> envp, argv;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string bin = command.front();
  for (std::string& x : command) argv.push_back(x.data());
  argv.push_back(nullptr);
  const std::string out_path = dir + "/run-output.txt";

  Run r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::chdir(dir.c_str()) != 0) _exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execve(bin.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.peak_mb = ru.ru_maxrss / 1024;  // kilobytes on Linux
  std::ifstream in(out_path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  return r;
}

Run run_in(const std::string& dir, std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), YORVA_BINARY);
  return run_command(dir, std::move(args), env);
}

// A program's path through PATH; empty when there is none.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

// A key of the save's one section, as text; empty when missing.
std::string save_value(const std::string& ini, const std::string& key) {
  std::smatch m;
  if (std::regex_search(ini, m, std::regex("(^|\n)" + key + "=\"?([^\"\r\n]*)"))) return m[2];
  return "";
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Whether save.ini's `key` passes "KEY=V", "KEY>=V" or "KEY>V"; a failure message otherwise.
std::string check_key(const std::string& ini, const std::string& clause) {
  std::smatch m;
  if (!std::regex_match(clause, m, std::regex("([A-Za-z0-9_]+)(>=|>|=)(.*)"))) return "bad check '" + clause + "'";
  const std::string key = m[1], op = m[2], want = m[3];
  const std::string got = save_value(ini, key);
  if (got.empty()) return key + " is missing from save.ini";
  if (op == "=") {
    char* end = nullptr;
    const double w = std::strtod(want.c_str(), &end);
    const bool numeric = end && *end == '\0' && !want.empty();
    if (numeric ? std::strtod(got.c_str(), nullptr) == w : got == want) return "";
  } else {
    const double g = std::strtod(got.c_str(), nullptr), w = std::strtod(want.c_str(), nullptr);
    if (op == ">=" ? g >= w : g > w) return "";
  }
  return key + " is " + got + ", wanted " + op + want;
}

// The peak memory a run may reach. A healthy drawn run of any road peaks near 300 MB at
// 1920 x 1080 (the README gives the figures); a thing drawn absurdly large goes to gigabytes.
// Under the sanitizers the shadow memory and the quarantine of freed blocks come on top.
#ifdef YORVA_SANITIZED
constexpr long kPeakMb = 1600;
#else
constexpr long kPeakMb = 400;
#endif


// The threads a window shares each frame among: the cores less one, at most four.
int window_draw_threads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
}

// The width and height a PNG file's header gives; 0 x 0 when it is not one.
std::pair<int, int> png_size(const fs::path& path) {
  const std::string png = read_text(path);
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

enum class Play { Headless, Drawn, Window };

// Plays one road from its header's save and checks its end: the room, the hero there, the save
// keys, the exit code and the peak memory. Headless, drawn (the screenshot path), or in a real
// window on an X server of its own under `xvfb` (the path a player runs).
void play_road(const std::string& road, Play play, const std::string& xvfb = "") {
  const bool drawn = play == Play::Drawn;
  const fs::path script = kRoads / (road + ".txt");
  const std::string text = read_text(script);
  const std::string save = road_header(text, "save"), frames = road_header(text, "frames"), expect = road_header(text, "expect");
  ASSERT_FALSE(save.empty()) << script << ": no '# save:' line";
  ASSERT_FALSE(frames.empty()) << script << ": no '# frames:' line";
  const std::vector<std::string> checks = words(expect);
  ASSERT_FALSE(checks.empty()) << script << ": no '# expect:' line";

  std::string tmpl = (fs::temp_directory_path() / "yorva-road-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data());
  if (save != "none") {
    std::ofstream ini(dir + "/save.ini");
    ini << "[save]\n";
    for (const std::string& kv : words(save)) ini << kv << "\n";
  }

  std::vector<std::string> args = {"--frames", frames, "--input", script.string(), "--dump"};
  std::vector<std::string> env;
  if (drawn) {
    args.insert(args.end(), {"--screenshot", "end.png"});
    env.push_back("YORVA_DRAW_THREADS=" + std::to_string(window_draw_threads()));
  }
  Run run;
  if (play == Play::Window) {
    args.insert(args.begin(), {xvfb, "-a", "-s", "-screen 0 1920x1080x24", YORVA_BINARY});
    run = run_command(dir, args, env, true);
  } else {
    args.insert(args.begin(), "--headless");
    run = run_in(dir, args, env);
  }
  ::testing::Test::RecordProperty("peak_mb", std::to_string(run.peak_mb));
  ASSERT_EQ(run.signal, 0) << "the run was killed by signal " << run.signal << " (" << strsignal(run.signal) << ")\n"
                           << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_LT(run.peak_mb, kPeakMb) << "peak memory of the run, MB";
  // The dump is the last line the run prints.
  const std::string& out = run.out;
  ASSERT_FALSE(out.empty());
  const size_t line = out.rfind("\n{");
  const size_t start = out.front() == '{' && line == std::string::npos ? 0 : line + 1;
  ASSERT_TRUE(line != std::string::npos || out.front() == '{') << out;
  const nlohmann::json dump = nlohmann::json::parse(out.substr(start));
  EXPECT_EQ(dump["room"], checks[0]) << "the room the road ends in";
  int heroes = 0;
  for (const nlohmann::json& in : dump["instances"]) heroes += in["type"] == "PLAYER";
  EXPECT_EQ(heroes, 1) << "the hero stands in the room at the end";
  if (drawn) {
    const auto [w, h] = png_size(fs::path(dir) / "end.png");
    EXPECT_GT(w, 0) << "the last frame is saved";
    EXPECT_GT(h, 0);
  }
  if (play == Play::Window) {
    const std::string log = read_text(fs::path(dir) / "yorva.log");
    EXPECT_NE(log.find("on the x11 video driver"), std::string::npos) << "a real window, not the dummy driver:\n" << log;
  }

  const std::string ini = read_text(fs::path(dir) / "save.ini");
  for (size_t i = 1; i < checks.size(); ++i) {
    const std::string fault = check_key(ini, checks[i]);
    EXPECT_TRUE(fault.empty()) << fault << "\n" << ini;
  }
  EXPECT_EQ(save_value(ini, "exist"), "1");
  fs::remove_all(dir);
}

auto road_name = [](const ::testing::TestParamInfo<std::string>& i) { return i.param; };

class Roads : public ::testing::TestWithParam<std::string> {};

TEST_P(Roads, TheRoadFromTheProgramsStartEndsInItsHubWithItsWinSaved) { play_road(GetParam(), Play::Headless); }

INSTANTIATE_TEST_SUITE_P(EveryRoad, Roads, ::testing::ValuesIn(road_names(kRoads)), road_name);

// Drawn, every road is several seconds of the processor's time; under the sanitizers ten times
// that, so there the intro and two levels stand for the rest.
std::vector<std::string> drawn_roads() {
  std::vector<std::string> names = road_names(kRoads);
#ifdef YORVA_SANITIZED
  const std::set<std::string> sample = {"rm_intro", "rm_1", "rm_2"};
  std::erase_if(names, [&](const std::string& n) { return !sample.count(n); });
#endif
  return names;
}

class DrawnRoads : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawnRoads, TheRoadPlayedWithEveryFrameDrawnEndsTheSameInBoundedMemory) { play_road(GetParam(), Play::Drawn); }

INSTANTIATE_TEST_SUITE_P(EveryRoad, DrawnRoads, ::testing::ValuesIn(drawn_roads()), road_name);

// The intro and the first level in a real window, at the size of a common display, under Xvfb.
// Where xvfb-run is missing the test skips, unless YORVA_REQUIRE_WINDOW=1 (CI) says it must run.
class WindowRoads : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowRoads, TheRoadPlayedInARealWindowEndsTheSameInBoundedMemory) {
#ifdef YORVA_SANITIZED
  GTEST_SKIP() << "the drawn roads stand for the window under the sanitizers";
#endif
  const std::string xvfb = on_path("xvfb-run");
  if (xvfb.empty()) {
    const char* must = std::getenv("YORVA_REQUIRE_WINDOW");
    ASSERT_FALSE(must && std::string(must) == "1") << "xvfb-run is not installed (scripts/install-deps installs it)";
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  play_road(GetParam(), Play::Window, xvfb);
}

INSTANTIATE_TEST_SUITE_P(IntroAndFirstLevel, WindowRoads, ::testing::Values("rm_intro", "rm_1"), road_name);

TEST(RoadsFolder, HoldsARoadForEveryBuiltLevel) {
  // A road per room a player can finish, for every such room that has its data file.
  for (const char* room : {"rm_1", "rm_2", "rm_3", "rm_4", "rm_5", "rm_6", "rm_7", "rm_8", "rm_intro", "rm_arena", "rm_FIN", "rm_ballpit",
                           "rm_2_1", "rm_2_2", "rm_2_3", "rm_2_4", "rm_2_5", "rm_skateboard"}) {
    const fs::path data = fs::path(YORVA_SOURCE_DATA_DIR) / "rooms" / (std::string(room) + ".json");
    if (fs::exists(data)) {
      EXPECT_TRUE(fs::exists(kRoads / (std::string(room) + ".txt"))) << room << " has no road";
    }
  }
}

}  // namespace
