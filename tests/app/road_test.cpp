// Every road of data/input/roads/ through the real binary, as a player plays it: the scripted
// keys and pointer presses from the program's start (no --room), through the title, the hub, a
// gate and the room won, back to a hub. What counts is what a player keeps: the room he ends in
// and what "save.ini" holds. The header of each file says how to play it
// (tests/game_road/road_recorder.h).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kRoads = fs::path(YORVA_SOURCE_DATA_DIR) / "input" / "roads";

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int run_in(const std::string& dir, const std::string& args, std::string& out) {
  const std::string cmd = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + YORVA_BINARY + "' " +
                          args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A key of the save's one section, as text; empty when missing.
std::string save_value(const std::string& ini, const std::string& key) {
  std::smatch m;
  if (std::regex_search(ini, m, std::regex("(^|\n)" + key + "=\"?([^\"\r\n]*)"))) return m[2];
  return "";
}

// One header line's value ("# save: ..."); empty when missing.
std::string header(const std::string& text, const std::string& name) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex("(^|\n)# " + name + ": *([^\r\n]*)"))) return m[2];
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

std::vector<std::string> road_names() {
  std::vector<std::string> names;
  if (fs::is_directory(kRoads))
    for (const auto& e : fs::directory_iterator(kRoads))
      if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Roads : public ::testing::TestWithParam<std::string> {};

TEST_P(Roads, TheRoadFromTheProgramsStartEndsInItsHubWithItsWinSaved) {
  const fs::path script = kRoads / (GetParam() + ".txt");
  const std::string text = read_text(script);
  const std::string save = header(text, "save"), frames = header(text, "frames"), expect = header(text, "expect");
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

  std::string out;
  const int code = run_in(dir, "--headless --frames " + frames + " --input '" + script.string() + "' --dump", out);
  ASSERT_EQ(code, 0) << out;
  // The dump is the last line the run prints.
  ASSERT_FALSE(out.empty());
  const size_t line = out.rfind("\n{");
  const size_t start = out.front() == '{' && line == std::string::npos ? 0 : line + 1;
  ASSERT_TRUE(line != std::string::npos || out.front() == '{') << out;
  const nlohmann::json dump = nlohmann::json::parse(out.substr(start));
  EXPECT_EQ(dump["room"], checks[0]) << "the room the road ends in";
  int heroes = 0;
  for (const nlohmann::json& in : dump["instances"]) heroes += in["type"] == "PLAYER";
  EXPECT_EQ(heroes, 1) << "the hero stands in the room at the end";

  const std::string ini = read_text(fs::path(dir) / "save.ini");
  for (size_t i = 1; i < checks.size(); ++i) {
    const std::string fault = check_key(ini, checks[i]);
    EXPECT_TRUE(fault.empty()) << fault << "\n" << ini;
  }
  EXPECT_EQ(save_value(ini, "exist"), "1");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, Roads, ::testing::ValuesIn(road_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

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
