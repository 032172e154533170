// Every number of the save is read inside its key's range, whatever the file holds: at each
// bound, one past each, far beyond (+-1e300, a huge integer) and not a number. The file keeps
// its text until the game writes it; it is then written in range, the old bytes copied aside.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/ini.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "game/save_keys.h"
#include "tests/game_save/temp_dir.h"

namespace {

using game::G;
using game::SaveKey;
using game::SaveKind;

class SaveRanges : public save_test::SaveDirTest {};

// What the game keeps of a value past a bound: the bound for levels and counts, the default for
// the rest.
double past(const SaveKey& k, double bound) {
  return k.kind == SaveKind::Level || k.kind == SaveKind::Count ? bound : k.def_real;
}

struct Case {
  std::string text;
  double expected;
  bool fits;  // kept as it stands, so nothing is repaired on the next write
};

std::vector<Case> cases_for(const SaveKey& k) {
  const auto text = [](double v) { return engine::format_real(v); };
  std::vector<Case> out = {
      {text(k.lo), k.lo, true},
      {text(k.hi), k.hi, true},
      {text(k.lo - 1), past(k, k.lo), false},
      {text(k.hi + 1), past(k, k.hi), false},
      {"1e300", past(k, k.hi), false},
      {"-1e300", past(k, k.lo), false},
      {"123456789012345678901234567890", past(k, k.hi), false},
      {"nan", k.def_real, false},
      {"NaN", k.def_real, false},
  };
  // A fraction: kept by a time, dropped by a level or a count, refused by a flag or a choice.
  const double half = k.lo + 0.5;
  if (k.kind == SaveKind::Time) out.push_back({text(half), half, true});
  else if (k.kind == SaveKind::Level || k.kind == SaveKind::Count) out.push_back({text(half), k.lo, false});
  else out.push_back({text(half), k.def_real, false});
  return out;
}

TEST_F(SaveRanges, EveryNumberKeyReadsInRangeAndIsWrittenInRangeOnlyWhenTheGameWrites) {
  int checked = 0;
  for (const SaveKey& k : game::save_keys()) {
    if (k.real == nullptr) continue;
    ASSERT_LE(k.lo, k.def_real) << k.key;
    ASSERT_GE(k.hi, k.def_real) << k.key;
    for (const Case& c : cases_for(k)) {
      SCOPED_TRACE(std::string(k.key) + "=" + c.text);
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      const std::string file = "[save]\nexist=1\n" + std::string(k.key) + "=" + c.text + "\nforeign=keep me\n";
      write(file);

      // The menu's read covers every key but "iniextra4", the load's every key but "iniusesurface".
      const game::SaveRead which =
          std::string(k.key) == "iniextra4" ? game::SaveRead::Load : game::SaveRead::MenuOpening;
      G().*k.real = -12345;
      game::save_read(path(), which);
      EXPECT_EQ(G().*k.real, c.expected);
      EXPECT_TRUE(std::isfinite(G().*k.real));
      EXPECT_EQ(read(), file) << "reading never writes";

      // A single write of another key repairs this one and keeps the player's bytes aside.
      const char* other = std::string(k.key) == "inimusictog" ? "inisndtog" : "inimusictog";
      game::save_write_global(path(), other);
      engine::IniFile after;
      ASSERT_TRUE(after.load(path()));
      EXPECT_EQ(after.read_string("save", "foreign", ""), "keep me");
      EXPECT_EQ(after.read_real("save", "exist", 0), 1);
      if (c.text == "nan" || c.text == "NaN") {
        EXPECT_FALSE(after.has_key("save", k.key)) << "a value that does not read is left out";
      } else {
        EXPECT_EQ(after.read_real("save", k.key, -99), c.expected);
      }
      EXPECT_EQ(exists("save.ini.damaged"), !c.fits);
      if (!c.fits) {
        EXPECT_EQ(read("save.ini.damaged"), file);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 49 * 10);
}

// The whole-file write puts what memory holds through the same bounds, so arithmetic that ran
// past a bound never reaches the file.
TEST_F(SaveRanges, TheWholeWriteStoresEveryGlobalInRange) {
  for (const SaveKey& k : game::save_keys()) {
    if (k.real != nullptr) G().*k.real = 1e300;
  }
  game::scr_save_ini(path());
  engine::IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  for (const SaveKey& k : game::save_keys()) {
    if (k.real != nullptr) {
      EXPECT_EQ(ini.read_real("save", k.key, -99), past(k, k.hi)) << k.key;
    }
  }
}

}  // namespace
