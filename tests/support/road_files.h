#pragma once
// Reading the road files of data/input/roads/ (tests/game_road/road_recorder.h tells their form):
// the names in the folder, a header line's value, and the save a header asks for.

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The roads of a folder by room name ("rm_1" for rm_1.txt), sorted; none when it is missing.
inline std::vector<std::string> road_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  if (std::filesystem::is_directory(folder))
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One header line's value ("# save: ..."); empty when missing.
inline std::string road_header(const std::string& text, const std::string& name) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex("(^|\n)# " + name + ": *([^\r\n]*)"))) return m[2];
  return "";
}

// "k=v k=v" as the text of save.ini; empty for "none".
inline std::string road_save_text(const std::string& keys) {
  if (keys == "none") return "";
  std::istringstream in(keys);
  std::string out = "[save]\n", kv;
  while (in >> kv) out += kv + "\n";
  return out;
}

}  // namespace testing_support
