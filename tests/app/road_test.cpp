// The road of one level through the real binary, as a player plays it: the scripted keys and
// pointer presses of data/input/road_rm1.txt from the program's start (no --room), through the
// logo, the title's "load" of a played save, the hub, the greed gate, the chooser's okay, rm_1
// won and its exit gate, back to the hub. What counts is what a player keeps: the win in
// "save.ini" and the hub he stands in.
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const std::string kScript = std::string(YORVA_SOURCE_DATA_DIR) + "/input/road_rm1.txt";
// The save the script was recorded from: the intro won, and "exist", so "load" leads to the hub.
const char* const kPlayedSave = "[save]\niniwonrmtut=1\nexist=1\n";
// Steps the hero gets in the hub after arriving, before the run ends.
constexpr long kHubSteps = 30;

std::string read_text(const std::string& path) {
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
  if (std::regex_search(ini, m, std::regex("(^|\n)" + key + "=([^\r\n]*)"))) return m[2];
  return "";
}

TEST(Road, TheScriptedRoadFromTheTitleWinsRm1AndComesBackToTheHub) {
  const std::string script = read_text(kScript);
  ASSERT_FALSE(script.empty()) << kScript;
  // The recorder notes the step at which the hub is reached again.
  std::smatch hub;
  ASSERT_TRUE(std::regex_search(script, hub, std::regex("# steps:.* hub ([0-9]+)"))) << "no step marks in " << kScript;
  const long frames = std::stol(hub[1]) + kHubSteps;

  std::string tmpl = (std::filesystem::temp_directory_path() / "yorva-road-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data());
  std::ofstream(dir + "/save.ini") << kPlayedSave;

  std::string out;
  const int code = run_in(dir,
                          "--headless --frames " + std::to_string(frames) + " --input '" + kScript +
                              "' --dump",
                          out);
  ASSERT_EQ(code, 0) << out;
  const auto start = out.find('{');
  ASSERT_NE(start, std::string::npos) << out;
  const nlohmann::json dump = nlohmann::json::parse(out.substr(start));

  EXPECT_EQ(dump["room"], "rm_hub");
  const nlohmann::json& g = dump["globals"];
  EXPECT_EQ(g["wonrm1"], 1) << "won on okay";
  EXPECT_EQ(g["lastrm"], 7) << "rm_1 was the room left";
  EXPECT_EQ(g["roomdiff"], 1);
  double greed_x = NAN, hero_x = NAN;
  for (const nlohmann::json& in : dump["instances"]) {
    if (in["type"] == "obj_hubgate2") greed_x = in["x"];
    if (in["type"] == "PLAYER") hero_x = in["x"];
  }
  EXPECT_NEAR(hero_x, greed_x, 1) << "the hero comes back at the level's gate";

  const std::string ini = read_text(dir + "/save.ini");
  EXPECT_EQ(save_value(ini, "iniwonrm1"), "1") << ini;
  EXPECT_EQ(save_value(ini, "exist"), "1");
  std::filesystem::remove_all(dir);
}

}  // namespace
