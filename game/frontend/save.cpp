#include "game/frontend/save.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include <spdlog/spdlog.h>

#include "engine/platform/ini.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

namespace game {

namespace {

constexpr int kExtra4Index = 47;      // "iniextra4", which the menu's read leaves alone
constexpr int kUseSurfaceIndex = 49;  // "iniusesurface", read only when the menu opens

// A number key as stored: nullopt when missing; `readable` false when present but not a
// finite number (the caller then takes the default).
std::optional<double> stored_number(const engine::IniFile& ini, const std::string& key,
                                    bool& readable) {
  readable = true;
  if (!ini.has_key(kSaveSection, key)) return std::nullopt;
  const double v = ini.read_real(kSaveSection, key, std::numeric_limits<double>::quiet_NaN());
  if (!std::isfinite(v)) {
    readable = false;
    return std::nullopt;
  }
  return v;
}

double read_number(const engine::IniFile& ini, const std::string& key, double def) {
  bool readable = true;
  return stored_number(ini, key, readable).value_or(def);
}

// What can go wrong with one number key of the file.
enum class Fault { None, Unreadable, OutOfRange };

struct KeyCheck {
  Fault fault = Fault::None;
  double stored = 0;  // the number as it stands, for a key out of range
  double kept = 0;    // what the game takes instead
};

KeyCheck check_key(const engine::IniFile& ini, const SaveKey& key) {
  KeyCheck c;
  bool readable = true;
  const std::optional<double> v = stored_number(ini, key.key, readable);
  if (!readable) c.fault = Fault::Unreadable;
  if (!v || key.real == nullptr) return c;
  c.stored = *v;
  c.kept = save_value_in_range(key, *v);
  if (c.kept != *v) c.fault = Fault::OutOfRange;
  return c;
}

bool exist_unreadable(const engine::IniFile& ini) {
  bool readable = true;
  stored_number(ini, kSaveExistKey, readable);
  return !readable;
}

// What is wrong with the file's number keys, looked at once for each load.
struct SaveChecks {
  bool exist_unreadable = false;
  std::vector<KeyCheck> keys;  // one for each of save_keys(), in their order
};

// Only the game's own keys are looked at, so the cost does not grow with other writers' keys.
SaveChecks check_keys(const engine::IniFile& ini) {
  SaveChecks checks;
  checks.exist_unreadable = exist_unreadable(ini);
  checks.keys.reserve(save_keys().size());
  for (const SaveKey& key : save_keys())
    checks.keys.push_back(key.real != nullptr ? check_key(ini, key) : KeyCheck{});
  return checks;
}

bool has_faulty_key(const SaveChecks& checks) {
  if (checks.exist_unreadable) return true;
  for (const KeyCheck& c : checks.keys) {
    if (c.fault != Fault::None) return true;
  }
  return false;
}

// Before the first write after a fault: a key that does not read goes, one out of range is
// written in range, and the others are written as they read, so the file reads as before but
// is whole again. Each key is replaced where it stands.
void repair_keys(engine::IniFile& ini, const SaveChecks& checks) {
  if (checks.exist_unreadable) ini.remove_key(kSaveSection, kSaveExistKey);
  for (std::size_t i = 0; i < save_keys().size(); ++i) {
    const SaveKey& key = save_keys()[i];
    if (key.real == nullptr || !ini.has_key(kSaveSection, key.key)) continue;
    const KeyCheck& c = checks.keys[i];
    if (c.fault == Fault::Unreadable) ini.remove_key(kSaveSection, key.key);
    else ini.write_real(kSaveSection, key.key, c.fault == Fault::OutOfRange ? c.kept : c.stored);
  }
}

std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string damaged_name(const std::string& path, int n) {
  return n == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(n);
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Keeps the player's bytes before the first overwrite; a copy with the same bytes already
// aside is not made twice. False when they could not be kept.
// `bytes` are the file's as just loaded, so a large file is not read a second time.
bool keep_damaged_copy(const std::string& path, std::string_view bytes) {
  for (int n = 0;; ++n) {
    const std::string candidate = damaged_name(path, n);
    if (!file_exists(candidate)) {
      std::string error;
      if (engine::write_file_atomic(candidate, bytes, &error)) {
        spdlog::warn("{} was damaged; its old contents are kept in {}", path, candidate);
        return true;
      }
      spdlog::warn("{} was damaged and could not be copied aside ({}); it is not overwritten", path, error);
      return false;
    }
    std::error_code ec;
    if (std::filesystem::file_size(candidate, ec) != bytes.size() || ec) continue;
    if (read_bytes(candidate) == bytes) return true;
  }
}

// What the game knows of one save file over the run.
struct SaveState {
  // A read failed: the file is left alone until a read succeeds, since what is in memory did
  // not come from it.
  bool held = false;
  std::string reason;
  bool notice_pending = false;  // the title screen has not told the player yet
  std::string logged_damage;    // the bad lines last logged, so each damage is logged once
  std::string logged_write_error;
};

SaveState& state_of(const std::string& path) {
  static std::map<std::string, SaveState> states;
  return states[path];
}

void hold(SaveState& st, const std::string& path, const std::string& reason) {
  if (st.held && st.reason == reason) return;
  st.held = true;
  st.reason = reason;
  st.notice_pending = true;
  st.logged_write_error.clear();
  spdlog::warn("{} cannot be read ({}); the game plays on from the defaults and writes nothing over it "
               "until it can be read",
               path, reason);
}

void log_write_error_once(SaveState& st, const std::string& text) {
  if (st.logged_write_error == text) return;
  st.logged_write_error = text;
  spdlog::warn("{}", text);
}

// Logs the lines and values of a file that do not read, once for each damage.
void note_damage(SaveState& st, const std::string& path, const engine::IniFile& ini, const SaveChecks& checks) {
  std::vector<std::string> faults;
  for (const engine::IniFile::BadLine& b : ini.bad_lines())
    faults.push_back("line " + std::to_string(b.number) + " \"" + b.excerpt + "\"");
  if (checks.exist_unreadable) faults.push_back(std::string("\"") + kSaveExistKey + "\" is not a number");
  for (std::size_t i = 0; i < save_keys().size(); ++i) {
    const SaveKey& key = save_keys()[i];
    if (key.real == nullptr) continue;
    const KeyCheck& c = checks.keys[i];
    if (c.fault == Fault::Unreadable) faults.push_back("\"" + std::string(key.key) + "\" is not a number");
    if (c.fault == Fault::OutOfRange)
      faults.push_back("\"" + std::string(key.key) + "\" = " + engine::format_real(c.stored) +
                       " is out of range, read as " + engine::format_real(c.kept));
  }
  std::string signature;
  for (const std::string& f : faults) signature += f + "\n";
  if (signature == st.logged_damage) return;
  st.logged_damage = signature;
  if (faults.empty()) return;
  constexpr std::size_t kMaxListed = 8;
  std::string list;
  for (std::size_t i = 0; i < faults.size() && i < kMaxListed; ++i) list += (i ? "; " : "") + faults[i];
  if (faults.size() > kMaxListed) list += "; and " + std::to_string(faults.size() - kMaxListed) + " more";
  spdlog::warn("{}: {} part(s) do not read as they stand (left out, or taken in range), the rest is kept: {}", path,
               faults.size(), list);
}

// Every writer goes through here: load, set damage aside, edit, save atomically. A file that
// cannot be read is never written over.
template <class Edit>
void write_save(const std::string& path, Edit&& edit) {
  SaveState& st = state_of(path);
  if (st.held) {
    log_write_error_once(st, "not saving: " + path + " could not be read (" + st.reason + "), so it is left as it is");
    return;
  }
  engine::IniFile ini;
  ini.load(path);
  if (ini.unreadable()) {
    hold(st, path, ini.read_error());
    log_write_error_once(st, "not saving: " + path + " could not be read (" + st.reason + "), so it is left as it is");
    return;
  }
  const SaveChecks checks = check_keys(ini);
  note_damage(st, path, ini, checks);
  if (ini.damaged() || has_faulty_key(checks)) {
    if (!keep_damaged_copy(path, ini.source())) return;
    repair_keys(ini, checks);
  }
  edit(ini);
  std::string error;
  if (ini.write_to(path, &error)) st.logged_write_error.clear();
  else log_write_error_once(st, error);
}

// A read of the file: its keys, or nothing (and the file held back) when it cannot be read.
engine::IniFile read_save(const std::string& path, bool& was_held) {
  SaveState& st = state_of(path);
  was_held = st.held;
  engine::IniFile ini;
  ini.load(path);
  if (ini.unreadable()) {
    hold(st, path, ini.read_error());
    return engine::IniFile{};
  }
  if (st.held) {
    st.held = false;
    st.notice_pending = false;
    spdlog::info("{} can be read again; it is saved again from now on", path);
  }
  note_damage(st, path, ini, check_keys(ini));
  return ini;
}

// A typed name is outside input: control characters never reach the file.
std::string safe_text(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = ' ';
  }
  return out;
}

void write_key(engine::IniFile& ini, const SaveKey& key, const Globals& g) {
  if (key.real != nullptr) ini.write_real(kSaveSection, key.key, save_value_in_range(key, g.*key.real));
  else ini.write_string(kSaveSection, key.key, safe_text(g.*key.text));
}

void read_key(const engine::IniFile& ini, const SaveKey& key, Globals& g) {
  if (key.real != nullptr) g.*key.real = save_value_in_range(key, read_number(ini, key.key, key.def_real));
  else g.*key.text = ini.read_string(kSaveSection, key.key, key.def_text);
}

void read_keys(const engine::IniFile& ini, SaveRead which, Globals& g) {
  for (int i = 0; i < kSaveKeyCount; ++i) {
    if (save_read_covers(which, i)) read_key(ini, save_keys()[i], g);
  }
}

}  // namespace

bool save_read_covers(SaveRead which, int index) {
  if (index < 0 || index >= kSaveKeyCount) return false;
  switch (which) {
    case SaveRead::ProgramStart:
    case SaveRead::Load:
      return index != kUseSurfaceIndex;
    case SaveRead::MenuOpening:
      return index != kExtra4Index;
  }
  return false;
}

std::string save_path(const engine::Platform& platform) {
  return platform.working_path(kSaveFileName);
}

void save_read(const std::string& path, SaveRead which) {
  bool was_held = false;
  const engine::IniFile ini = read_save(path, was_held);
  read_keys(ini, which, G());
  // The menu's read keeps "iniextra4" because memory and file agree when the menu opens; after
  // a read that failed they do not, so the file's value is taken.
  if (was_held && !state_of(path).held && which == SaveRead::MenuOpening)
    read_key(ini, save_keys()[kExtra4Index], G());
}

void scr_save_ini(const std::string& path) {
  engine::log_line("saving");
  write_save(path, [](engine::IniFile& ini) {
    // The 50 keys lead the section in their order; the mark and anything else follow as they
    // were. Each is replaced where it stands, then the section is put in order once.
    static const std::vector<std::string> order = [] {
      std::vector<std::string> keys;
      for (const SaveKey& key : save_keys()) keys.emplace_back(key.key);
      return keys;
    }();
    for (const SaveKey& key : save_keys()) write_key(ini, key, G());
    ini.lead_with(kSaveSection, order);
  });
}

void save_reset(const std::string& path) {
  // The globals hold the defaults whatever the disk does with the file.
  for (int i = 0; i < kSaveKeyCount; ++i) {
    if (save_read_covers(SaveRead::Load, i)) set_save_default(G(), save_keys()[i]);
  }
  write_save(path, [](engine::IniFile& ini) {
    Globals defaults;
    for (int i = 0; i < kSaveKeyCount; ++i) {
      if (i == kUseSurfaceIndex) continue;
      set_save_default(defaults, save_keys()[i]);
      write_key(ini, save_keys()[i], defaults);
    }
  });
}

void save_write_global(const std::string& path, std::string_view key) {
  const SaveKey* k = find_save_key(key);
  if (k == nullptr) return;
  write_save(path, [k](engine::IniFile& ini) { write_key(ini, *k, G()); });
}

void save_write_exist(const std::string& path) {
  write_save(path, [](engine::IniFile& ini) { ini.write_real(kSaveSection, kSaveExistKey, 1); });
}

double save_read_exist(const std::string& path) {
  bool was_held = false;
  return read_number(read_save(path, was_held), kSaveExistKey, 0);
}

bool save_held(const std::string& path) { return state_of(path).held; }

std::string save_take_notice(const std::string& path) {
  SaveState& st = state_of(path);
  if (!st.held || !st.notice_pending) return "";
  st.notice_pending = false;
  std::string reason = st.reason;
  for (char& c : reason) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "the save could not be read (" + reason + "): it is left as it is, and nothing is saved until it can be read";
}

std::string damaged_copy_path(const std::string& path) {
  for (int n = 0;; ++n) {
    if (!file_exists(damaged_name(path, n))) return damaged_name(path, n);
  }
}

void save_read(const engine::Platform& platform, SaveRead which) { save_read(save_path(platform), which); }
void scr_save_ini(const engine::Platform& platform) { scr_save_ini(save_path(platform)); }
void save_reset(const engine::Platform& platform) { save_reset(save_path(platform)); }
void save_write_global(const engine::Platform& platform, std::string_view key) {
  save_write_global(save_path(platform), key);
}
void save_write_exist(const engine::Platform& platform) { save_write_exist(save_path(platform)); }
double save_read_exist(const engine::Platform& platform) { return save_read_exist(save_path(platform)); }
bool save_held(const engine::Platform& platform) { return save_held(save_path(platform)); }
std::string save_take_notice(const engine::Platform& platform) { return save_take_notice(save_path(platform)); }

}  // namespace game
