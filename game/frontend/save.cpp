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

constexpr SaveKey real_key(const char* key, const char* global, double Globals::*field,
                           double def) {
  return SaveKey{key, global, field, nullptr, def, nullptr};
}

const std::vector<SaveKey> kSaveKeys = {
    real_key("iniwonrmtut", "wonrmtut", &Globals::wonrmtut, 0),
    real_key("iniwonrm1", "wonrm1", &Globals::wonrm1, 0),
    real_key("iniwonrm2", "wonrm2", &Globals::wonrm2, 0),
    real_key("iniwonrm3", "wonrm3", &Globals::wonrm3, 0),
    real_key("iniwonrm4", "wonrm4", &Globals::wonrm4, 0),
    real_key("iniwonrm5", "wonrm5", &Globals::wonrm5, 0),
    real_key("iniwonrm6", "wonrm6", &Globals::wonrm6, 0),
    real_key("iniwonrm7", "wonrm7", &Globals::wonrm7, 0),
    real_key("iniwonrm8", "wonrm8", &Globals::wonrm8, 0),
    real_key("iniwonrm21", "wonrm21", &Globals::wonrm21, 0),
    real_key("iniwonrm22", "wonrm22", &Globals::wonrm22, 0),
    real_key("iniwonrm23", "wonrm23", &Globals::wonrm23, 0),
    real_key("iniwonrm24", "wonrm24", &Globals::wonrm24, 0),
    real_key("iniwonrm25", "wonrm25", &Globals::wonrm25, 0),
    real_key("iniwonrmfin", "wonrmFIN", &Globals::wonrmFIN, 0),
    real_key("initimerm1", "timerm1", &Globals::timerm1, 0),
    real_key("initimerm2", "timerm2", &Globals::timerm2, 0),
    real_key("initimerm3", "timerm3", &Globals::timerm3, 0),
    real_key("initimerm4", "timerm4", &Globals::timerm4, 0),
    real_key("initimerm5", "timerm5", &Globals::timerm5, 0),
    real_key("initimerm6", "timerm6", &Globals::timerm6, 0),
    real_key("initimerm7", "timerm7", &Globals::timerm7, 0),
    real_key("initimerm8", "timerm8", &Globals::timerm8, 0),
    real_key("initimerm21", "timerm21", &Globals::timerm21, 0),
    real_key("initimerm22", "timerm22", &Globals::timerm22, 0),
    real_key("initimerm23", "timerm23", &Globals::timerm23, 0),
    real_key("initimerm24", "timerm24", &Globals::timerm24, 0),
    real_key("initimerm25", "timerm25", &Globals::timerm25, 0),
    real_key("initimermfin", "timermFIN", &Globals::timermFIN, 0),
    real_key("inimaxarena", "maxarena", &Globals::maxarena, 0),
    real_key("inimusictog", "music_tog", &Globals::music_tog, 1),
    real_key("inisndtog", "snd_tog", &Globals::snd_tog, 1),
    real_key("inictrlconfig", "ctrlconfig", &Globals::ctrlconfig, 1),
    real_key("inidispmode", "dispmode", &Globals::dispmode, 1),
    SaveKey{"ininickname", "nick", nullptr, &Globals::nick, 0, "you"},
    real_key("inirpgballamt", "rpg_ballamt", &Globals::rpg_ballamt, 1),
    real_key("inirpghpamt", "rpg_hpamt", &Globals::rpg_hpamt, 1),
    real_key("inirpgshieldamt", "rpg_shieldamt", &Globals::rpg_shieldamt, 0),
    real_key("inirpgballupgrade", "rpg_ballupgrade", &Globals::rpg_ballupgrade, 0),
    real_key("iniballupgrade", "ballupgrade", &Globals::ballupgrade, 0),
    real_key("inirpgblinkupgrade", "rpg_blinkupgrade", &Globals::rpg_blinkupgrade, 0),
    real_key("iniblinkupgrade", "blinkupgrade", &Globals::blinkupgrade, 0),
    real_key("inirpgupgradecost", "upgradecost", &Globals::upgradecost, 1),
    real_key("iniballpitscore", "ballpitscore", &Globals::ballpitscore, 0),
    real_key("iniextra1", "extra_1", &Globals::extra_1, 0),
    real_key("iniextra2", "extra_2", &Globals::extra_2, 0),
    real_key("iniextra3", "extra_3", &Globals::extra_3, 0),
    real_key("iniextra4", "extra_4", &Globals::extra_4, 0),
    real_key("iniscrnnum", "scrn_num", &Globals::scrn_num, 0),
    real_key("iniusesurface", "use_surface", &Globals::use_surface, 0),
};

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

bool is_number_key(const std::string& key) {
  if (key == kSaveExistKey) return true;
  const SaveKey* k = find_save_key(key);
  return k != nullptr && k->real != nullptr;
}

bool has_unreadable_key(const engine::IniFile& ini) {
  for (const std::string& key : ini.keys(kSaveSection)) {
    bool readable = true;
    if (is_number_key(key)) stored_number(ini, key, readable);
    if (!readable) return true;
  }
  return false;
}

// Rewrites the section with what reads, in the same order, so the file reads as before but
// is whole again.
void drop_unreadable_keys(engine::IniFile& ini) {
  struct Kept {
    std::string key;
    bool number;
    double value;
    std::string text;
  };
  std::vector<Kept> kept;
  for (const std::string& key : ini.keys(kSaveSection)) {
    if (is_number_key(key)) {
      bool readable = true;
      if (auto v = stored_number(ini, key, readable)) kept.push_back({key, true, *v, {}});
    } else {
      kept.push_back({key, false, 0, ini.read_string(kSaveSection, key, "")});
    }
  }
  ini.remove_section(kSaveSection);
  for (const Kept& k : kept) {
    if (k.number) ini.write_real(kSaveSection, k.key, k.value);
    else ini.write_string(kSaveSection, k.key, k.text);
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
bool keep_damaged_copy(const std::string& path) {
  const std::optional<std::string> bytes = read_bytes(path);
  if (!bytes) return false;
  for (int n = 0;; ++n) {
    const std::string candidate = damaged_name(path, n);
    if (!file_exists(candidate)) {
      std::string error;
      if (engine::write_file_atomic(candidate, *bytes, &error)) {
        spdlog::warn("{} was damaged; its old contents are kept in {}", path, candidate);
        return true;
      }
      spdlog::warn("{} was damaged and could not be copied aside ({}); it is not overwritten", path, error);
      return false;
    }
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
void note_damage(SaveState& st, const std::string& path, const engine::IniFile& ini) {
  std::vector<std::string> faults;
  for (const engine::IniFile::BadLine& b : ini.bad_lines())
    faults.push_back("line " + std::to_string(b.number) + " \"" + b.excerpt + "\"");
  for (const std::string& key : ini.keys(kSaveSection)) {
    bool readable = true;
    if (is_number_key(key)) stored_number(ini, key, readable);
    if (!readable) faults.push_back("\"" + key + "\" is not a number");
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
  spdlog::warn("{}: {} part(s) do not read and are left out, the rest is kept: {}", path, faults.size(), list);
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
  note_damage(st, path, ini);
  if (ini.damaged() || has_unreadable_key(ini)) {
    if (!keep_damaged_copy(path)) return;
    drop_unreadable_keys(ini);
  }
  edit(ini);
  std::string error;
  if (engine::write_file_atomic(path, ini.to_string(), &error)) st.logged_write_error.clear();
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
  note_damage(st, path, ini);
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
  if (key.real != nullptr) ini.write_real(kSaveSection, key.key, g.*key.real);
  else ini.write_string(kSaveSection, key.key, safe_text(g.*key.text));
}

void read_key(const engine::IniFile& ini, const SaveKey& key, Globals& g) {
  if (key.real != nullptr) g.*key.real = read_number(ini, key.key, key.def_real);
  else g.*key.text = ini.read_string(kSaveSection, key.key, key.def_text);
}

void read_keys(const engine::IniFile& ini, SaveRead which, Globals& g) {
  for (int i = 0; i < kSaveKeyCount; ++i) {
    if (save_read_covers(which, i)) read_key(ini, kSaveKeys[i], g);
  }
}

}  // namespace

const std::vector<SaveKey>& save_keys() { return kSaveKeys; }

const SaveKey* find_save_key(std::string_view key) {
  for (const SaveKey& k : kSaveKeys) {
    if (key == k.key) return &k;
  }
  return nullptr;
}

void set_save_default(Globals& g, const SaveKey& key) {
  if (key.real != nullptr) g.*key.real = key.def_real;
  else g.*key.text = key.def_text;
}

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
    read_key(ini, kSaveKeys[kExtra4Index], G());
}

void scr_save_ini(const std::string& path) {
  engine::log_line("saving");
  write_save(path, [](engine::IniFile& ini) {
    // The 50 keys lead the section in their order; the mark and anything else follow as they were.
    struct Other {
      std::string key;
      std::string text;
    };
    std::vector<Other> others;
    for (const std::string& key : ini.keys(kSaveSection)) {
      if (find_save_key(key) == nullptr) {
        others.push_back({key, ini.read_string(kSaveSection, key, "")});
      }
    }
    ini.remove_section(kSaveSection);
    for (const SaveKey& key : kSaveKeys) write_key(ini, key, G());
    for (const Other& o : others) ini.write_string(kSaveSection, o.key, o.text);
  });
}

void save_reset(const std::string& path) {
  // The globals hold the defaults whatever the disk does with the file.
  for (int i = 0; i < kSaveKeyCount; ++i) {
    if (save_read_covers(SaveRead::Load, i)) set_save_default(G(), kSaveKeys[i]);
  }
  write_save(path, [](engine::IniFile& ini) {
    Globals defaults;
    for (int i = 0; i < kSaveKeyCount; ++i) {
      if (i == kUseSurfaceIndex) continue;
      set_save_default(defaults, kSaveKeys[i]);
      write_key(ini, kSaveKeys[i], defaults);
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
