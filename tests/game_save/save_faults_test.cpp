// The save under faults: damaged files read key by key, files that cannot be read are never
// written over, links are written through, and a kill at any moment of a save leaves the old or
// the new file whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/ini.h"
#include "engine/platform/log.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/game_save/temp_dir.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;
using game::SaveKey;
using game::SaveRead;
using game::save_keys;

// Inside each key's range and off its default.
double distinct_value(int index) {
  const SaveKey& k = save_keys()[static_cast<std::size_t>(index)];
  switch (k.kind) {
    case game::SaveKind::Time: return 200.0 + index + index / 8.0;
    case game::SaveKind::Count: return k.lo + 2 + index;
    case game::SaveKind::Level: return 2 - index % 2;
    case game::SaveKind::Choice: return k.def_real == k.hi ? k.lo : k.hi;
    default: return 1 - k.def_real;
  }
}
const char* kDistinctNick = "Ada";

void set_distinct(game::Globals& g) {
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (k.real) g.*k.real = distinct_value(i);
    else g.*k.text = kDistinctNick;
    ++i;
  }
}

void set_sentinels(game::Globals& g) {
  for (const SaveKey& k : save_keys()) {
    if (k.real) g.*k.real = -1;
    else g.*k.text = "sentinel";
  }
}

// The text of a whole save with distinct values, and the mark.
std::string good_text() {
  engine::IniFile ini;
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (k.real) ini.write_real("save", k.key, distinct_value(i));
    else ini.write_string("save", k.key, kDistinctNick);
    ++i;
  }
  ini.write_real("save", "exist", 1);
  return ini.to_string();
}

std::string replace_line(const std::string& text, const std::string& key, const std::string& line) {
  const auto at = text.find("\n" + key + "=") + 1;
  const auto end = text.find('\n', at);
  return text.substr(0, at) + line + text.substr(end);
}

std::string insert_before(const std::string& text, const std::string& key, const std::string& line) {
  const auto at = text.find("\n" + key + "=") + 1;
  return text.substr(0, at) + line + "\n" + text.substr(at);
}

// The keys of the table whose values a read of every key gives back from `text`.
std::set<std::string> surviving_keys(const std::string& dir, const std::string& text) {
  const std::string p = dir + "/probe.ini";
  {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }
  set_sentinels(G());
  game::save_read(p, SaveRead::Load);
  std::set<std::string> out;
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (game::save_read_covers(SaveRead::Load, i)) {
      const bool same = k.real ? G().*k.real == distinct_value(i) : G().*k.text == kDistinctNick;
      if (same) out.insert(k.key);
    }
    ++i;
  }
  std::filesystem::remove(p);
  return out;
}

struct DamagedCase {
  const char* name;
  std::string (*make)(const std::string& good);
  std::set<std::string> lost;  // keys read as their default; "*" = every key
  bool copied;                 // the bytes go to save.ini.damaged before the first overwrite
  bool mark_kept;              // "exist" = 1 is still in the written file
};

const DamagedCase kDamagedCases[] = {
    {"cut_off_in_the_last_line",
     [](const std::string& g) { return g.substr(0, g.size() - std::string("t=1\n").size()); },
     {}, true, false},
    {"cut_off_inside_a_key", [](const std::string& g) { return g.substr(0, g.find("initimerm3=") + 7); },
     {"*after initimerm2"}, true, false},
    {"nul_byte_in_one_value",
     [](const std::string& g) { return replace_line(g, "inimaxarena", std::string("inimaxarena=12\0" "34", 17)); },
     {"inimaxarena"}, true, true},
    {"a_line_without_equals",
     [](const std::string& g) { return insert_before(g, "iniwonrm5", "this line was typed by hand"); },
     {}, true, true},
    {"binary_junk_before_the_section",
     [](const std::string& g) { return std::string("\x7f" "ELF\x01\xff\xfe\n", 8) + g; }, {}, true, true},
    {"not_a_number", [](const std::string& g) { return replace_line(g, "initimerm2", "initimerm2=fast"); },
     {"initimerm2"}, true, true},
    {"broken_utf8_in_the_name", [](const std::string& g) { return replace_line(g, "ininickname", "ininickname=\xC3("); },
     {"ininickname"}, true, true},
    {"section_header_cut", [](const std::string& g) { return "[sav" + g.substr(6); }, {"*"}, true, false},
    {"all_binary", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, {"*"},
     true, false},
    {"another_writers_file",
     [](const std::string& g) {
       // Byte-order mark, CRLF, spaces around "=" and numbers in quotes with six decimals.
       std::string out = "\xEF\xBB\xBF";
       std::istringstream in(g);
       for (std::string line; std::getline(in, line);) {
         const auto eq = line.find('=');
         if (eq != std::string::npos && line.compare(0, eq, "ininickname") != 0) {
           char buf[64];
           std::snprintf(buf, sizeof buf, "%.6f", std::stod(line.substr(eq + 1)));
           line = line.substr(0, eq) + " = \"" + buf + "\"";
         }
         out += line + "\r\n";
       }
       return out;
     },
     // Six decimals round the eighths of the table's values only where they need more.
     {}, false, true},
    {"empty_file", [](const std::string&) { return std::string(); }, {"*"}, false, false},
};

class SaveFaults : public save_test::SaveDirTest {};

class DamagedSaveTable : public save_test::SaveDirTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSaveTable, KeysThatReadSurviveTheBytesAreCopiedAsideOnceAndTheFileIsWrittenWhole) {
  const DamagedCase& c = GetParam();
  const std::string good = good_text();
  const std::string damaged = c.make(good);
  write(damaged);

  // Which keys survive.
  std::set<std::string> expected;
  bool past = false;
  for (const SaveKey& k : save_keys()) {
    const std::string key = k.key;
    if (key == "iniusesurface") continue;  // not one of the Load read's keys
    bool lost = c.lost.count("*") > 0 || c.lost.count(key) > 0 || past;
    if (c.lost.count("*after " + key)) past = true;
    if (!lost) expected.insert(key);
  }
  std::set<std::string> got = surviving_keys(dir_, damaged);
  if (std::string(c.name) == "another_writers_file") {
    // 6 decimals keep every value of the form n + i/8 exactly.
    EXPECT_EQ(got.size(), 49u);
  }
  EXPECT_EQ(got, expected);

  // Reading touches nothing.
  set_sentinels(G());
  game::save_read(path(), SaveRead::Load);
  EXPECT_EQ(read(), damaged);
  EXPECT_TRUE(files_starting("save.ini.damaged").empty());

  // What is copied aside and what is written.
  game::scr_save_ini(path());
  EXPECT_EQ(exists("save.ini.damaged"), c.copied);
  if (c.copied) {
    EXPECT_EQ(read("save.ini.damaged"), damaged);
  }
  engine::IniFile after;
  ASSERT_TRUE(after.load(path()));
  EXPECT_FALSE(after.damaged());
  std::vector<std::string> keys = after.keys("save");
  ASSERT_GE(keys.size(), 50u);
  EXPECT_EQ(keys.size(), c.mark_kept ? 51u : 50u);
  EXPECT_EQ(game::save_read_exist(path()), c.mark_kept ? 1 : 0);
  int i = 0;
  for (const SaveKey& k : save_keys()) {
    if (k.real) {
      EXPECT_EQ(after.read_real("save", k.key, -99), game::save_value_in_range(k, G().*k.real)) << k.key;
    }
    ++i;
  }
  EXPECT_EQ(surviving_keys(dir_, read()), expected) << "the survivors are written back as they were";

  // Saves after that neither copy again nor lose anything.
  const std::string whole = read();
  game::scr_save_ini(path());
  game::save_write_global(path(), "inimaxarena");
  EXPECT_EQ(files_starting("save.ini.damaged").size(), c.copied ? 1u : 0u);
  EXPECT_EQ(read(), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSaveTable, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, EachDamageIsLoggedOnceWithItsLine) {
  write("[save]\niniwonrm1=2\nhalf a line\ninimaxarena=lots\n");
  engine::clear_log_lines();
  for (int i = 0; i < 3; ++i) game::save_read(path(), SaveRead::Load);
  std::vector<std::string> about;
  for (const std::string& l : engine::log_lines())
    if (l.find("do not read") != std::string::npos) about.push_back(l);
  ASSERT_EQ(about.size(), 1u);
  EXPECT_NE(about[0].find("line 3 \"half a line\""), std::string::npos) << about[0];
  EXPECT_NE(about[0].find("\"inimaxarena\" is not a number"), std::string::npos) << about[0];
  EXPECT_EQ(G().wonrm1, 2);
}

// ---- files that cannot be read ------------------------------------------------------------------

struct UnreadableCase {
  const char* name;
  // Puts something unreadable at `path`; returns false when this machine cannot make it.
  bool (*make)(const std::string& path);
  const char* reason;  // as the log and the title screen give it
};

bool make_folder(const std::string& path) {
  std::filesystem::create_directory(path);
  std::ofstream(path + "/inside") << "x";
  return true;
}

// Reading /proc/self/mem from its start fails with an I/O error: page 0 is never mapped.
bool make_io_error(const std::string& path) {
  const int fd = ::open("/proc/self/mem", O_RDONLY);
  if (fd < 0) return false;
  char byte;
  const bool fails = ::read(fd, &byte, 1) < 0 && errno == EIO;
  ::close(fd);
  if (!fails) return false;
  std::filesystem::create_symlink("/proc/self/mem", path);
  return true;
}

const UnreadableCase kUnreadableCases[] = {
    {"a_folder_in_its_place", make_folder, "Is a directory"},
    {"an_io_error", make_io_error, "Input/output error"},
};

class UnreadableSave : public save_test::SaveDirTest, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // Every entry of the folder with its bytes (a folder's entries by name), to see nothing changed.
  std::string snapshot() const {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      names.push_back(e.path().string() + (e.is_symlink() ? " -> " + std::filesystem::read_symlink(e.path()).string() : ""));
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) out += n + "\n";
    return out;
  }
};

TEST_P(UnreadableSave, PlaysOnFromDefaultsAndWritesNothingUntilItCanBeRead) {
  const UnreadableCase& c = GetParam();
  if (!c.make(path())) GTEST_SKIP() << "this machine cannot make " << c.name;
  const std::string before = snapshot();
  engine::clear_log_lines();

  set_distinct(G());
  game::save_read(path(), SaveRead::ProgramStart);
  EXPECT_TRUE(game::save_held(path()));
  EXPECT_EQ(G().wonrm1, 0) << "the defaults";
  EXPECT_EQ(G().nick, "you");

  // Every writer leaves it alone: whole write, single keys, the mark, "new".
  G().wonrm1 = 2;
  game::scr_save_ini(path());
  game::save_write_global(path(), "iniwonrm1");
  game::save_write_exist(path());
  game::save_reset(path());
  EXPECT_EQ(G().wonrm1, 0) << "\"new\" still resets the globals";
  EXPECT_EQ(game::save_read_exist(path()), 0);
  game::save_read(path(), SaveRead::MenuOpening);
  EXPECT_EQ(snapshot(), before) << "nothing written, nothing copied aside";

  // Why, once in the log and once on the title screen.
  int why = 0, not_saving = 0;
  for (const std::string& l : engine::log_lines()) {
    if (l.find("cannot be read (" + std::string(c.reason) + ")") != std::string::npos) ++why;
    if (l.find("not saving") != std::string::npos) ++not_saving;
  }
  EXPECT_EQ(why, 1);
  EXPECT_EQ(not_saving, 1);
  const std::string notice = game::save_take_notice(path());
  EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
  EXPECT_EQ(game::save_take_notice(path()), "") << "once";

  // Made readable again: still nothing is written until the game has read it ...
  std::filesystem::remove_all(path());
  write("[save]\niniwonrm1=1\niniextra4=1\nexist=1\n");
  G().wonrm1 = 2;
  game::scr_save_ini(path());
  EXPECT_EQ(read(), "[save]\niniwonrm1=1\niniextra4=1\nexist=1\n");
  // ... and after the menu's read (which then takes the shades too) saving goes on.
  G().extra_4 = 0;
  game::save_read(path(), SaveRead::MenuOpening);
  EXPECT_FALSE(game::save_held(path()));
  EXPECT_EQ(G().wonrm1, 1);
  EXPECT_EQ(G().extra_4, 1);
  G().wonrm2 = 2;
  game::scr_save_ini(path());
  engine::IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(ini.read_real("save", "iniwonrm1", 0), 1);
  EXPECT_EQ(ini.read_real("save", "iniwonrm2", 0), 2);
  EXPECT_EQ(ini.read_real("save", "exist", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSave, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A save the player may not read, in a folder the player may write: the rename would go
// through, so only the game's own rule keeps the file. Root reads everything, so the check runs
// in a child process that has given up root.
TEST_F(SaveFaults, ASaveWithoutReadPermissionIsNeverReplaced) {
  write("[save]\niniwonrm1=2\n");
  ::chmod(path().c_str(), 0);
  ::chmod(dir_.c_str(), 0777);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    game::save_read(path(), SaveRead::ProgramStart);
    if (!game::save_held(path())) ::_exit(11);
    game::scr_save_ini(path());
    game::save_write_exist(path());
    if (game::save_take_notice(path()).find("permission denied") == std::string::npos) ::_exit(12);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(path().c_str(), 0644);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read(), "[save]\niniwonrm1=2\n");
  EXPECT_EQ(files_starting("save.ini").size(), 1u) << "no copy and no temporary file";
}

TEST_F(SaveFaults, AReadOnlySaveIsLeftAsItIsAndTheGamePlaysOn) {
  write("[save]\niniwonrm1=2\n");
  ::chmod(path().c_str(), 0444);
  game::save_read(path(), SaveRead::ProgramStart);
  EXPECT_EQ(G().wonrm1, 2);
  G().wonrm3 = 1;
  engine::clear_log_lines();
  game::scr_save_ini(path());
  game::scr_save_ini(path());
  EXPECT_EQ(read(), "[save]\niniwonrm1=2\n");
  int read_only = 0;
  for (const std::string& l : engine::log_lines()) read_only += l.find("read-only") != std::string::npos;
  EXPECT_EQ(read_only, 1) << "logged once";
  ::chmod(path().c_str(), 0644);
}

TEST_F(SaveFaults, ASaveThatIsALinkIsWrittenThroughAndStaysALink) {
  std::filesystem::create_directory(path("cloud"));
  write("[save]\niniwonrm1=2\nexist=1\n", "cloud/save.ini");
  std::filesystem::create_symlink("cloud/save.ini", path());
  game::save_read(path(), SaveRead::ProgramStart);
  EXPECT_EQ(G().wonrm1, 2);
  G().wonrm2 = 1;
  game::scr_save_ini(path());
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  engine::IniFile ini;
  ASSERT_TRUE(ini.load(path("cloud/save.ini")));
  EXPECT_EQ(ini.read_real("save", "iniwonrm1", 0), 2);
  EXPECT_EQ(ini.read_real("save", "iniwonrm2", 0), 1);
  EXPECT_EQ(ini.read_real("save", "exist", 0), 1);
  EXPECT_EQ(files_starting("").size(), 2u) << "the link and the folder, nothing more";
}

// The title screen says once why the save is left alone.
class SaveNoticeOnTitle : public testing_support::GameFixture {};

TEST_F(SaveNoticeOnTitle, ShownOnTheFirstTitleVisitAfterTheReadFailedOnly) {
  boot();
  std::filesystem::create_directory(workdir() + "/save.ini");
  start_raw("rm_start");
  step(2);
  game::obj_mm* menu = world().first<game::obj_mm>();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->save_notice.find("the save could not be read (is a directory)"), std::string::npos)
      << menu->save_notice;
  world().goto_room("rm_start");
  step(2);
  menu = world().first<game::obj_mm>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->save_notice, "");
  EXPECT_TRUE(std::filesystem::is_directory(workdir() + "/save.ini"));
}

// ---- killed while saving ------------------------------------------------------------------------

class KilledWhileSaving : public save_test::SaveDirTest {};

// A child saves two different whole files in turn as fast as it can; it is killed at a random
// moment, over and over. Each time save.ini must be exactly one of the two (or the first file,
// before the child's first save landed), and the next save clears what the kill left behind.
TEST_F(KilledWhileSaving, SaveIniIsAlwaysTheOldOrTheNewFile) {
  constexpr int kRuns = 200;
  const auto text_of = [&](int variant) {
    game::reset_program_start();
    set_distinct(G());
    G().timerm1 = variant == 0 ? 1111.125 : 2222.25;
    G().nick = variant == 0 ? "first" : "second";
    const std::string p = path("probe.ini");
    game::scr_save_ini(p);
    const std::string text = read("probe.ini");
    std::filesystem::remove(p);
    return text;
  };
  const std::string a = text_of(0), b = text_of(1);
  ASSERT_NE(a, b);
  std::mt19937 rng(20261230);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  int left_temp = 0, saw_a = 0, saw_b = 0;
  for (int run = 0; run < kRuns; ++run) {
    write(a);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      set_distinct(G());
      bool told = false;
      for (int i = 0;; ++i) {
        G().timerm1 = i % 2 == 0 ? 2222.25 : 1111.125;
        G().nick = i % 2 == 0 ? "second" : "first";
        game::scr_save_ini(path());
        if (!told) {
          told = ::write(pipe_fds[1], "s", 1) == 1;
        }
      }
    }
    ::close(pipe_fds[1]);
    char started = 0;
    // Half the kills wait for the first save to land, half strike while it is under way.
    if (run % 2 == 0) {
      ASSERT_EQ(::read(pipe_fds[0], &started, 1), 1);
    }
    ::usleep(static_cast<useconds_t>(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run;

    const std::string now = read();
    ASSERT_TRUE(now == a || now == b) << "run " << run << ": save.ini is neither file:\n" << now << "\nfiles: " << testing::PrintToString(files_starting(""));
    saw_a += now == a;
    saw_b += now == b;
    const bool temp_left = !files_starting("save.ini.tmp-").empty();
    left_temp += temp_left;

    // The next save (here, the game's) removes the dead run's temporary file.
    game::reset_program_start();
    game::save_read(path(), SaveRead::ProgramStart);
    game::scr_save_ini(path());
    ASSERT_TRUE(files_starting("save.ini.tmp-").empty()) << "run " << run;
    engine::IniFile ini;
    ASSERT_TRUE(ini.load(path()));
    ASSERT_EQ(ini.read_string("save", "ininickname", ""), now == a ? "first" : "second");
  }
  std::printf("[ kill loop ] %d kills: %d left the old file, %d the new one, %d left a temporary file\n",
              kRuns, saw_a, saw_b, left_temp);
  EXPECT_GT(saw_b, 0) << "some kills came after a save landed";
}

}  // namespace
