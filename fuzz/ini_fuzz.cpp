// The INI reader on any bytes: it never faults, what it keeps writes out as a file that reads
// back whole and the same, and a text written into a key stays inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ini.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  engine::IniFile ini;
  ini.load_text(bytes);
  for (const engine::IniFile::BadLine& bad : ini.bad_lines()) require(bad.excerpt.size() <= 43);
  for (const std::string& key : ini.keys("save")) {
    ini.read_real("save", key, 0);
    ini.read_string("save", key, "");
  }

  // What was kept is written as a clean file that reads back as itself.
  const std::string text = ini.to_string();
  engine::IniFile again;
  again.load_text(text);
  require(!again.damaged());
  require(again.to_string() == text);
  require(again.keys("save") == ini.keys("save"));

  // The bytes as a typed name: between two keys, it stays one key and reads back stably.
  engine::IniFile named;
  named.write_real("save", "before", 1);
  named.write_string("save", "ininickname", std::string(bytes));
  named.write_real("save", "after", 2);
  engine::IniFile back;
  back.load_text(named.to_string());
  require(!back.damaged());
  require(back.keys("save") == std::vector<std::string>({"before", "ininickname", "after"}));
  require(back.read_real("save", "before", 0) == 1 && back.read_real("save", "after", 0) == 2);
  const std::string name = back.read_string("save", "ininickname", "");
  engine::IniFile twice;
  twice.write_string("save", "ininickname", name);
  engine::IniFile twice_back;
  twice_back.load_text(twice.to_string());
  require(twice_back.read_string("save", "ininickname", "?") == name);
  return 0;
}
