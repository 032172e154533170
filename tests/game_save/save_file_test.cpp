// The save file: its keys, the whole-file write and reads, the reset, the single-key writes,
// and what a damaged file or a hostile arena name does.
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/ini.h"
#include "engine/platform/platform.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/game_save/temp_dir.h"

namespace {

using game::G;
using game::SaveKey;
using game::SaveRead;
using game::save_keys;

// Keys of the [save] section, in the order they stand in the file's text.
std::vector<std::string> keys_in_text(const std::string& text) {
  // A vector rather than a set, so the caller's comparison with the key table also catches a key
  // written twice or out of order.
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  bool in_save = false;
  while (std::getline(in, line)) {
    // getline cuts at the newline only, so a CRLF file would leave a carriage return at the end of
    // the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      in_save = line.rfind("[save]", 0) == 0;
      continue;
    }
    // The first equals sign ends the key, so a name such as "a=b" in "ininickname=a=b" still
    // yields just ininickname.
    const auto eq = line.find('=');
    if (!in_save || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    out.push_back(key);
  }
  return out;
}

// The expected order for a file written whole: position in this list is the index the tests pass
// to distinct_value and save_read_covers.
std::vector<std::string> table_keys() {
  std::vector<std::string> out;
  for (const SaveKey& k : save_keys()) out.push_back(k.key);
  return out;
}

// A value per key, inside its range and off its default; distinct and with fractions wherever
// the range allows (best times carry them).
double distinct_value(int index) {
  // The index is the key's position in the table, and it must be a valid one. A time at index 15
  // gives 100 + 15 + 15/7, about 117.142857, which a rounding writer could not return unchanged.
  // Levels alternate between 1 for an even index and 2 for an odd one. A choice takes the end of
  // its range that is not its default, and the remaining kinds swap 0 and 1.
  const SaveKey& k = save_keys()[static_cast<std::size_t>(index)];
  switch (k.kind) {
    case game::SaveKind::Time: return 100.0 + index + index / 7.0;
    case game::SaveKind::Count: return k.lo + 1 + index;
    case game::SaveKind::Level: return 1 + index % 2;
    case game::SaveKind::Choice: return k.def_real == k.hi ? k.lo : k.hi;
    default: return 1 - k.def_real;
  }
}
std::string distinct_nick() { return "Zed of the arena"; }

// Fills the saved globals through the table's member pointers. The counter also advances past the
// text key, so that the keys after ininickname (index 34) keep the index the checks use later.
void set_distinct(game::Globals& g) {
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (k.real) g.*k.real = distinct_value(i);
    else g.*k.text = distinct_nick();
    ++i;
  }
}

// Marks the saved globals before a read, to tell a key that was read from one left alone. The
// number differs per key: index 47 holds -1047 and index 49 holds -1049, so a value landing in the
// wrong field shows as well.
void set_sentinels(game::Globals& g) {
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (k.real) g.*k.real = -1000.0 - i;
    else g.*k.text = "sentinel";
    ++i;
  }
}

class SaveFile : public save_test::SaveDirTest {};

// ---- the key table ------------------------------------------------------------------------------

// The key of a global: "ini" and its name run together without underscores, the final room's
// in lower case; two keys do not follow the rule.
std::string key_by_rule(std::string global) {
  // Both exceptions return before the rule is applied: the plain rule would give "iniupgradecost"
  // and "ininick".
  if (global == "upgradecost") return "inirpgupgradecost";
  if (global == "nick") return "ininickname";
  global.erase(std::remove(global.begin(), global.end(), '_'), global.end());
  // The size test comes first because compare throws when its start lies beyond the end, which the
  // unsigned subtraction would cause for a shorter name. With the rule, "music_tog" becomes
  // "inimusictog" and "wonrmFIN" becomes "iniwonrmfin".
  if (global.size() > 3 && global.compare(global.size() - 3, 3, "FIN") == 0) {
    global.replace(global.size() - 3, 3, "fin");
  }
  return "ini" + global;
}

// Checks the table against three independent sources: the naming rule, a list of fixed positions,
// and the dump of the globals. A new or moved key has to be reflected in the count and the
// positions here.
TEST_F(SaveFile, KeyTableNamesDefaultsAndFields) {
  const auto& keys = save_keys();
  // Fatal on purpose, since the order check below indexes the table up to 49 without a bounds
  // check.
  ASSERT_EQ(keys.size(), 50u);
  std::set<std::string> names;
  for (const SaveKey& k : keys) {
    EXPECT_EQ(k.key, key_by_rule(k.global)) << k.global;
    // insert reports false in its second member when the key is already in the set.
    EXPECT_TRUE(names.insert(k.key).second) << "twice: " << k.key;
    // Exactly one of the two member pointers is set. The other loops rely on this when they take
    // "not real" to mean "text".
    EXPECT_NE(k.real == nullptr, k.text == nullptr) << k.key;
  }
  // The order of writing, at the edges of each range.
  const std::vector<std::pair<int, std::string>> order = {
      {0, "iniwonrmtut"},  {1, "iniwonrm1"},     {8, "iniwonrm8"},      {9, "iniwonrm21"},
      {13, "iniwonrm25"},  {14, "iniwonrmfin"},  {15, "initimerm1"},    {22, "initimerm8"},
      {23, "initimerm21"}, {27, "initimerm25"},  {28, "initimermfin"},  {29, "inimaxarena"},
      {30, "inimusictog"}, {33, "inidispmode"},  {34, "ininickname"},   {35, "inirpgballamt"},
      {42, "inirpgupgradecost"}, {43, "iniballpitscore"}, {44, "iniextra1"}, {47, "iniextra4"},
      {48, "iniscrnnum"},  {49, "iniusesurface"},
  };
  for (const auto& [index, key] : order) EXPECT_EQ(keys[index].key, key) << index;

  // Each key reaches the global it is named after: setting the field through the table shows
  // up under that global's name in the dump.
  game::Globals& g = G();
  set_distinct(g);
  nlohmann::json dump;
  game::dump_globals(dump);
  int i = 0;
  for (const SaveKey& k : keys) {
    // Stops here if the name is absent, because indexing a non-const JSON object with a missing
    // name would insert a null and the get after it would throw.
    ASSERT_TRUE(dump.contains(k.global)) << k.global;
    if (k.real) EXPECT_DOUBLE_EQ(dump[k.global].get<double>(), distinct_value(i)) << k.global;
    else EXPECT_EQ(dump[k.global].get<std::string>(), distinct_nick());
    ++i;
  }

  // Defaults: 1 for the switches, the control scheme, the look and the first arena stats.
  const std::set<std::string> default_one = {"inimusictog", "inisndtog", "inictrlconfig",
                                             "inidispmode", "inirpgballamt", "inirpghpamt",
                                             "inirpgupgradecost"};
  for (const SaveKey& k : keys) {
    if (k.real) EXPECT_EQ(k.def_real, default_one.count(k.key) ? 1.0 : 0.0) << k.key;
    else EXPECT_STREQ(k.def_text, "you");
  }
}

// ---- whole-file write and the three reads ---------------------------------------------------------

TEST_F(SaveFile, WholeWriteThenEachReadGetsOnlyItsKeys) {
  // One write serves all three reads. The values are off their defaults, so a key that was
  // silently defaulted cannot pass for one that was read.
  set_distinct(G());
  game::scr_save_ini(path());
  const std::string text = read();
  EXPECT_EQ(keys_in_text(text), table_keys());

  struct Case {
    SaveRead read;
    const char* skipped;  // the one key this read leaves alone
  };
  const Case cases[] = {
      {SaveRead::ProgramStart, "iniusesurface"},
      {SaveRead::MenuOpening, "iniextra4"},
      {SaveRead::Load, "iniusesurface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skipped);
    // Set again for each read; otherwise the skipped key would still hold what the previous read
    // brought in, and its sentinel check would fail.
    set_sentinels(G());
    game::save_read(path(), c.read);
    int i = 0;
    for (const SaveKey& k : save_keys()) {
      const bool skipped = std::string(k.key) == c.skipped;
      // save_read_covers must agree with what save_read really does, as other tests use it to
      // decide which keys to check.
      EXPECT_EQ(game::save_read_covers(c.read, i), !skipped) << k.key;
      if (k.real) {
        // Exactly: a best time in fractional milliseconds must come back bit for bit.
        EXPECT_EQ(G().*k.real, skipped ? -1000.0 - i : distinct_value(i)) << k.key;
      } else {
        EXPECT_EQ(G().*k.text, distinct_nick());
      }
      ++i;
    }
  }
  EXPECT_EQ(read(), text) << "reading never writes";
}

TEST_F(SaveFile, FractionalTimesReadBackExactly) {
  // Values that need up to 17 significant digits: 0.1 + 0.2 is 0.30000000000000004 as a double,
  // and a writer stopping at 15 digits would bring back 0.3.
  const double times[] = {0.1 + 0.2, 83456.789012345, 1e-9, 123456789.123456789, 16.666666666666668};
  for (double t : times) {
    G().timermFIN = t;
    G().timerm3 = t / 3;
    game::scr_save_ini(path());
    // Cleared between write and read, so the comparison cannot succeed on what memory already
    // held.
    G().timermFIN = G().timerm3 = 0;
    game::save_read(path(), SaveRead::Load);
    EXPECT_EQ(G().timermFIN, t);
    EXPECT_EQ(G().timerm3, t / 3);
  }
}

TEST_F(SaveFile, NoFileGivesEveryDefaultAndNoMark) {
  for (SaveRead r : {SaveRead::ProgramStart, SaveRead::MenuOpening, SaveRead::Load}) {
    set_sentinels(G());
    game::save_read(path(), r);
    int i = 0;
    for (const SaveKey& k : save_keys()) {
      // The increment sits inside the condition so that the index moves on even when the key is
      // skipped.
      if (!game::save_read_covers(r, i++)) continue;
      if (k.real) EXPECT_EQ(G().*k.real, k.def_real) << k.key;
      else EXPECT_EQ(G().*k.text, "you");
    }
  }
  EXPECT_EQ(game::save_read_exist(path()), 0);
  EXPECT_FALSE(exists("save.ini")) << "reading a missing file does not make one";
}

TEST_F(SaveFile, WholeWriteKeepsTheMarkAndPutsTheKeysInOrder) {
  // A file whose keys stand out of order, with the mark first and a key the game does not know.
  write("[save]\nexist=1\niniusesurface=1\nfuturekey=abc\niniwonrm3=2\n");
  // Memory says 1 while the file says 2, which shows that the write takes its value from the
  // global rather than keeping the old text.
  G().wonrm3 = 1;
  game::scr_save_ini(path());
  std::vector<std::string> expected = table_keys();
  // Keys outside the table follow the 50 known ones, in the order they had among themselves in the
  // old file.
  expected.push_back("exist");
  expected.push_back("futurekey");
  EXPECT_EQ(keys_in_text(read()), expected);
  EXPECT_EQ(game::save_read_exist(path()), 1);
  engine::IniFile ini;
  ini.load(path());
  EXPECT_EQ(ini.read_string("save", "futurekey", ""), "abc");
  EXPECT_EQ(ini.read_real("save", "iniwonrm3", -1), 1);
  EXPECT_EQ(ini.read_real("save", "iniusesurface", -1), 0) << "the whole write stores the global";
  // An unknown key or an unusual order does not count as damage, so no copy is put aside.
  EXPECT_TRUE(files_starting("save.ini.damaged").empty());
}

TEST_F(SaveFile, WritesGoToThePlatformsWorkingDirectory) {
  engine::Platform platform;
  platform.set_working_dir(dir_);
  // The overloads taking a platform must land on the same file as the ones taking a path, which
  // the exists and read checks below then confirm on disk.
  EXPECT_EQ(game::save_path(platform), platform.working_path("save.ini"));
  G().maxarena = 321;
  game::scr_save_ini(platform);
  game::save_write_exist(platform);
  EXPECT_TRUE(exists("save.ini"));
  // Zeroed so that 321 can only come from the file; it also shows that writing the mark afterwards
  // kept the other keys.
  G().maxarena = 0;
  game::save_read(platform, SaveRead::Load);
  EXPECT_EQ(G().maxarena, 321);
  EXPECT_EQ(game::save_read_exist(platform), 1);
}

// ---- reset and single keys ------------------------------------------------------------------------

TEST_F(SaveFile, ResetWritesDefaultsAndLeavesSurfaceAndMark) {
  set_distinct(G());
  game::scr_save_ini(path());
  game::save_write_exist(path());
  // Still the distinct value for index 49, which differs from the default, so a reset that touched
  // this global would be noticed.
  const double surface_in_memory = G().use_surface;

  game::save_reset(path());

  engine::IniFile ini;
  ini.load(path());
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    // The one key the reset passes over, both in the file and in memory; every other key must be
    // at its default in both places.
    if (std::string(k.key) == "iniusesurface") {
      EXPECT_EQ(ini.read_real("save", k.key, -1), distinct_value(i)) << "left as it was";
      EXPECT_EQ(G().*k.real, surface_in_memory) << "not read back either";
    } else if (k.real) {
      EXPECT_EQ(ini.read_real("save", k.key, -1), k.def_real) << k.key;
      EXPECT_EQ(G().*k.real, k.def_real) << k.key;
    } else {
      EXPECT_EQ(ini.read_string("save", k.key, ""), "you");
      EXPECT_EQ(G().*k.text, "you");
    }
    ++i;
  }
  EXPECT_EQ(game::save_read_exist(path()), 1) << "new does not clear the mark";
  EXPECT_EQ(keys_in_text(read()).front(), "iniwonrmtut");
}

TEST_F(SaveFile, ResetOnAFirstStartWritesKeysOneTo49InOrder) {
  game::save_reset(path());
  std::vector<std::string> expected = table_keys();
  // Relies on iniusesurface being last in the table, at index 49. With no earlier file there is no
  // old value to keep, so the key is simply absent.
  expected.pop_back();  // iniusesurface
  EXPECT_EQ(keys_in_text(read()), expected);
  EXPECT_EQ(game::save_read_exist(path()), 0);
}

// The cases run on one file and build on each other: each starts with the values the earlier ones
// stored, both on file and in memory.
TEST_F(SaveFile, SingleKeyWritesStoreTheGlobalAndTheNextWholeWriteAgrees) {
  struct Case {
    const char* key;
    double game::Globals::*field;
    double value;
  };
  const Case cases[] = {
      {"initimermfin", &game::Globals::timermFIN, 83456.789},
      {"iniwonrmfin", &game::Globals::wonrmFIN, 2},
      {"iniwonrmtut", &game::Globals::wonrmtut, 1},
      {"initimerm25", &game::Globals::timerm25, 40123.25},
      {"inimusictog", &game::Globals::music_tog, 0},
      {"inisndtog", &game::Globals::snd_tog, 0},
      {"inictrlconfig", &game::Globals::ctrlconfig, 3},
  };
  game::scr_save_ini(path());  // all defaults on file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    G().*c.field = c.value;
    game::save_write_global(path(), c.key);
    engine::IniFile ini;
    ini.load(path());
    EXPECT_EQ(ini.read_real("save", c.key, -1), c.value);
    // Compared as whole text, so the single write must use the same position and number format as
    // the whole write, not just an equal value.
    const std::string once = read();
    game::scr_save_ini(path());
    EXPECT_EQ(read(), once) << "the whole write repeats the single write unchanged";
    // -5 is none of the stored values, so the load has to replace it. The load also restores
    // memory for the next case, whose whole write would otherwise carry the -5 along.
    G().*c.field = -5;
    game::save_read(path(), SaveRead::Load);
    EXPECT_EQ(G().*c.field, c.value);
  }
  const std::string before = read();
  // "inihp" is not in the key table, so the call must leave the file byte for byte as it was.
  game::save_write_global(path(), "inihp");
  EXPECT_EQ(read(), before) << "an unknown key writes nothing";
}

TEST_F(SaveFile, MarkIsWrittenOnItsOwnAndReadWithDefaultZero) {
  EXPECT_EQ(game::save_read_exist(path()), 0);
  game::save_write_exist(path());
  // On a missing file this write creates it with the mark alone and does not add the table's keys.
  EXPECT_EQ(keys_in_text(read()), std::vector<std::string>{"exist"});
  EXPECT_EQ(game::save_read_exist(path()), 1);
  // The mark alone leaves every saved global at its default.
  set_sentinels(G());
  game::save_read(path(), SaveRead::Load);
  EXPECT_EQ(G().rpg_ballamt, 1);
  EXPECT_EQ(G().nick, "you");
}

// ---- damaged files ------------------------------------------------------------------------------

// A good file with distinct values, as text.
std::string good_file_text(const std::string& dir) {
  // Starts from program-start globals and ends with them again, so the distinct values remain only
  // in the returned text.
  game::reset_program_start();
  set_distinct(G());
  // A separate name, removed again below, keeps save.ini untouched until the test writes its
  // damaged bytes there.
  const std::string p = dir + "/good.ini";
  game::scr_save_ini(p);
  std::ifstream in(p, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(p);
  game::reset_program_start();
  return text;
}

// One way to spoil a file and what a load should then give. The maker is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct DamageCase {
  const char* name;
  // Makes the damaged text from a good one.
  std::string (*make)(const std::string& good);
  // Keys that must read as their default; every other key of the table reads its stored value
  // unless `all_default`.
  std::vector<std::string> bad_keys;
  // Overrides bad_keys: when true, no stored value is expected to survive.
  bool all_default;
};

// Keeps the marker itself, so cutting after "initimerm3=" leaves that key with no value and no
// line end. The marker must occur in the text.
std::string cut_after(const std::string& good, const std::string& marker) {
  return good.substr(0, good.find(marker) + marker.size());
}
// Searching for the key with its equals sign keeps "initimerm2" from matching "initimerm21". The
// key must be present and its line must end in a newline, which is kept.
std::string replace_value(const std::string& good, const std::string& key, const std::string& v) {
  const auto at = good.find(key + "=");
  const auto end = good.find('\n', at);
  return good.substr(0, at) + key + "=" + v + good.substr(end);
}

// The garbage string gives its length, 16, because it holds zero bytes at which a plain C string
// would end. The truncated case leaves bad_keys empty, as the test works out the lost keys from
// the table order.
const DamageCase kDamageCases[] = {
    {"truncated_mid_file",
     [](const std::string& g) { return cut_after(g, "initimerm3="); },
     {}, false},
    {"garbage_bytes",
     [](const std::string&) { return std::string("\x7f\x45\x4c\x46\x00\x01\xff\xfe[[[=\n\x00zz", 16); },
     {}, true},
    {"not_a_number",
     [](const std::string& g) { return replace_value(g, "inimaxarena", "lots"); },
     {"inimaxarena"}, false},
    {"number_with_trailing_text",
     [](const std::string& g) { return replace_value(g, "initimerm2", "12.5ms"); },
     {"initimerm2"}, false},
    {"empty_value",
     [](const std::string& g) { return replace_value(g, "inirpghpamt", ""); },
     {"inirpghpamt"}, false},
    {"nan_and_inf",
     [](const std::string& g) {
       // The inner call spoils initimerm1 and the outer one iniextra2 in its result. Standard C
       // number parsing accepts both words, so a check that only asks whether the text parses
       // would let them through.
       return replace_value(replace_value(g, "initimerm1", "nan"), "iniextra2", "inf");
     },
     {"initimerm1", "iniextra2"}, false},
};

class DamagedSave : public save_test::SaveDirTest,
                    public ::testing::WithParamInterface<DamageCase> {};

// Follows a damaged file through its whole life: a read that falls back per key and writes
// nothing, a first write that puts the bytes aside, then further writes that find a whole file.
TEST_P(DamagedSave, ReadsDefaultsForWhatCannotBeReadAndKeepsTheBytesOnce) {
  const DamageCase& c = GetParam();
  const std::string good = good_file_text(dir_);
  const std::string damaged = c.make(good);
  write(damaged);

  // Which keys a truncated file still holds whole: those whose line ends before the cut.
  std::set<std::string> bad(c.bad_keys.begin(), c.bad_keys.end());
  const bool truncated = std::string(c.name) == "truncated_mid_file";

  set_sentinels(G());
  game::save_read(path(), SaveRead::Load);
  int i = 0;
  bool past_cut = false;
  for (const SaveKey& k : save_keys()) {
    // Stays true from here on, since the file follows the table order: indices 0 to 16 keep their
    // stored values, and initimerm3 at 17 and all after it read as defaults.
    if (truncated && std::string(k.key) == "initimerm3") past_cut = true;
    const bool want_default = c.all_default || bad.count(k.key) > 0 || past_cut;
    if (!game::save_read_covers(SaveRead::Load, i)) {
      // The index must advance before the continue, or the later keys would be compared with their
      // neighbours' distinct values.
      ++i;
      continue;
    }
    if (k.real) EXPECT_EQ(G().*k.real, want_default ? k.def_real : distinct_value(i)) << k.key;
    else EXPECT_EQ(G().*k.text, want_default ? "you" : distinct_nick());
    ++i;
  }
  EXPECT_EQ(read(), damaged) << "reading leaves the player's bytes alone";

  // The first overwrite copies the bytes aside; the file is whole afterwards.
  game::scr_save_ini(path());
  ASSERT_TRUE(exists("save.ini.damaged"));
  EXPECT_EQ(read("save.ini.damaged"), damaged);
  EXPECT_EQ(keys_in_text(read()), table_keys());
  engine::IniFile ini;
  EXPECT_TRUE(ini.load(path()));
  // With the repaired file no longer counted as damaged, the next two writes have no reason to
  // make another copy.
  EXPECT_FALSE(ini.damaged());

  game::scr_save_ini(path());
  game::save_write_exist(path());
  EXPECT_EQ(files_starting("save.ini.damaged").size(), 1u) << "copied aside once";
}

// The case name becomes part of the test name, so googletest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSave, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFile, SingleKeyWriteOnADamagedFileKeepsWhatReadsAndDropsWhatDoesNot) {
  write("[save]\niniwonrm1=2\ninimaxarena=lots\ninitimerm4=987.125\nexist=1\n");
  // The default is 1, so a 0 read back at the end proves that the single write took place.
  G().snd_tog = 0;
  game::save_write_global(path(), "inisndtog");
  EXPECT_EQ(read("save.ini.damaged"), "[save]\niniwonrm1=2\ninimaxarena=lots\ninitimerm4=987.125\nexist=1\n");
  // The lines that read keep their old order, inimaxarena with its unreadable value is dropped,
  // and the new key goes to the end rather than to its place in the table.
  EXPECT_EQ(keys_in_text(read()),
            (std::vector<std::string>{"iniwonrm1", "initimerm4", "exist", "inisndtog"}));
  set_sentinels(G());
  game::save_read(path(), SaveRead::Load);
  EXPECT_EQ(G().wonrm1, 2);
  EXPECT_EQ(G().maxarena, 0);
  EXPECT_EQ(G().timerm4, 987.125);
  EXPECT_EQ(G().snd_tog, 0);
  EXPECT_EQ(game::save_read_exist(path()), 1);

  game::save_write_exist(path());
  EXPECT_EQ(files_starting("save.ini.damaged").size(), 1u);
}

TEST_F(SaveFile, AnUnreadableMarkReadsZero) {
  write("[save]\nexist=yes\n");
  EXPECT_EQ(game::save_read_exist(path()), 0);
}

TEST_F(SaveFile, ANewDamageGoesToTheNextFreeNameAndTheOldCopyStays) {
  // Takes the first copy name in advance, so a writer that reused it would destroy these bytes.
  write("older player bytes", "save.ini.damaged");
  write("[save]\niniwonrm5=x\n");
  EXPECT_EQ(game::damaged_copy_path(path()), path("save.ini.damaged.1"));
  game::scr_save_ini(path());
  EXPECT_EQ(read("save.ini.damaged"), "older player bytes");
  EXPECT_EQ(read("save.ini.damaged.1"), "[save]\niniwonrm5=x\n");

  // Damaged again later with other bytes: a third name.
  write("[save]\niniwonrm6=y\n");
  // Writing just the mark is also an overwrite and must put the damaged bytes aside first. The
  // plain name and ".1" are taken by now, so the copy gets ".2".
  game::save_write_exist(path());
  EXPECT_EQ(read("save.ini.damaged.2"), "[save]\niniwonrm6=y\n");
  EXPECT_EQ(files_starting("save.ini.damaged").size(), 3u);
}

TEST_F(SaveFile, ResetOnADamagedFileKeepsTheBytesAndGivesDefaults) {
  // The length is given because of the zero bytes: four leading bytes and the seven letters make
  // 11.
  const std::string bytes("\xff\xfe\x00\x00garbage", 11);
  write(bytes);
  // Memory is moved off its defaults first, so the values checked below must have been put there
  // by the reset.
  set_distinct(G());
  game::save_reset(path());
  EXPECT_EQ(read("save.ini.damaged"), bytes);
  EXPECT_EQ(G().wonrm1, 0);
  EXPECT_EQ(G().rpg_hpamt, 1);
  EXPECT_EQ(G().nick, "you");
  EXPECT_EQ(game::save_read_exist(path()), 0);
}

// ---- the arena name is outside input ----------------------------------------------------------------

struct NickCase {
  const char* name;
  std::string nick;
};

// Several names would add lines if written raw: "me\niniwonrm1=2" would set a won room and
// "me\r\nexist=1" the mark. The one with a zero byte states its length, 5, so that the part after
// it is kept.
const NickCase kNickCases[] = {
    {"equals", "a=b"},
    {"section", "[save]"},
    {"brackets", "]x["},
    {"key_after_newline", "me\niniwonrm1=2"},
    {"mark_after_crlf", "me\r\nexist=1"},
    {"section_after_newline", "me\n[other]\nk=v"},
    {"quotes", "\"quoted\" 'single'"},
    {"comment_start", ";not a comment"},
    {"hash_start", "#not a comment"},
    {"spaces_around", "  padded  "},
    {"backslash", "back\\slash\\"},
    {"empty", ""},
    {"nul_and_tab", std::string("a\0b\tc", 5)},
    {"utf8", "Zoë 🦊"},
};

class NickSafety : public save_test::SaveDirTest, public ::testing::WithParamInterface<NickCase> {};

// What a name may read back as: itself, or with its control characters turned into spaces.
bool safe_form_of(const std::string& read_back, const std::string& typed) {
  if (read_back == typed) return true;
  // Replacement is one space per control byte, so the length must not change: "me\r\nexist=1" may
  // come back as "me", two spaces and "exist=1".
  if (read_back.size() != typed.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i) {
    // Without the cast, bytes of 0x80 and above could be negative where char is signed, and the
    // UTF-8 name would be taken for control characters.
    const auto c = static_cast<unsigned char>(typed[i]);
    const bool control = c < 0x20 || c == 0x7f;
    if (control ? read_back[i] != ' ' : read_back[i] != typed[i]) return false;
  }
  return true;
}

TEST_P(NickSafety, ReadsBackAsItselfOrASafeFormAndNeverAsAnotherKey) {
  const NickCase& c = GetParam();
  G().nick = c.nick;
  game::scr_save_ini(path());
  // Sends the name through the single-key write too, so both ways of writing it have to keep it on
  // one line.
  game::save_write_global(path(), "ininickname");

  const std::string text = read();
  EXPECT_EQ(keys_in_text(text), table_keys());
  std::istringstream lines(text);
  int non_empty = 0;
  for (std::string line; std::getline(lines, line);) non_empty += line.empty() ? 0 : 1;
  EXPECT_EQ(non_empty, 51) << "the section header and 50 keys, no line more:\n" << text;
  engine::IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  // The game's own reader must see the same keys as the simple scan above, in case the two split a
  // strange line differently.
  EXPECT_EQ(ini.keys("save"), table_keys());

  // Differs from all the cases, so even the empty name has to be read from the file to pass.
  G().nick = "before";
  game::save_read(path(), SaveRead::Load);
  EXPECT_TRUE(safe_form_of(G().nick, c.nick)) << "read back as [" << G().nick << "]";
  // These two would read 2 and 1 if the newline cases had got a line of their own into the file.
  EXPECT_EQ(G().wonrm1, 0);
  EXPECT_EQ(game::save_read_exist(path()), 0);
  EXPECT_TRUE(files_starting("save.ini.damaged").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NickSafety, ::testing::ValuesIn(kNickCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
