/*
 * One static table ties each save key to a member of Globals through a pointer to member, together
 * with its default, its kind and its range. The small constexpr builders fill in the range that
 * goes with a kind, so most rows name only the key and the global. Lookup by name, the reset to a
 * default and the range check all work from a row of that table. None of them reads or writes a
 * file: a caller finds a row, passes the stored number through save_value_in_range and stores the
 * result itself.
 */
#include "game/save_keys.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Both text members are left null here. A non-null `real` is how the functions below tell a
// numeric key from the text key.
constexpr SaveKey number_key(const char* key, const char* global, double Globals::*field, double def,
                             SaveKind kind, double lo, double hi) {
  return SaveKey{key, global, field, nullptr, def, nullptr, kind, lo, hi};
}
constexpr SaveKey level(const char* key, const char* global, double Globals::*field) {
  return number_key(key, global, field, 0, SaveKind::Level, 0, 2);  // 0 never, 1 okay, 2 very
}
constexpr SaveKey time_ms(const char* key, const char* global, double Globals::*field) {
  return number_key(key, global, field, 0, SaveKind::Time, 0, kMaxTimeMs);
}
constexpr SaveKey flag(const char* key, const char* global, double Globals::*field, double def) {
  return number_key(key, global, field, def, SaveKind::Flag, 0, 1);
}
// The lower bound is a parameter because some counts must not reach 0: a stored inirpghpamt of 0
// comes back as 1, while inirpgshieldamt may stay 0.
constexpr SaveKey count(const char* key, const char* global, double Globals::*field, double def, double lo,
                        double hi) {
  return number_key(key, global, field, def, SaveKind::Count, lo, hi);
}

const std::vector<SaveKey>& key_table() {
  // Built on the first call and const from then on, so pointers and references to its rows stay
  // valid. The row order is the writing order that save_keys() promises, so a new row changes the
  // index of those after it.
  static const std::vector<SaveKey> keys = {
    level("iniwonrmtut", "wonrmtut", &Globals::wonrmtut),
    level("iniwonrm1", "wonrm1", &Globals::wonrm1),
    level("iniwonrm2", "wonrm2", &Globals::wonrm2),
    level("iniwonrm3", "wonrm3", &Globals::wonrm3),
    level("iniwonrm4", "wonrm4", &Globals::wonrm4),
    level("iniwonrm5", "wonrm5", &Globals::wonrm5),
    level("iniwonrm6", "wonrm6", &Globals::wonrm6),
    level("iniwonrm7", "wonrm7", &Globals::wonrm7),
    level("iniwonrm8", "wonrm8", &Globals::wonrm8),
    level("iniwonrm21", "wonrm21", &Globals::wonrm21),
    level("iniwonrm22", "wonrm22", &Globals::wonrm22),
    level("iniwonrm23", "wonrm23", &Globals::wonrm23),
    level("iniwonrm24", "wonrm24", &Globals::wonrm24),
    level("iniwonrm25", "wonrm25", &Globals::wonrm25),
    level("iniwonrmfin", "wonrmFIN", &Globals::wonrmFIN),
    time_ms("initimerm1", "timerm1", &Globals::timerm1),
    time_ms("initimerm2", "timerm2", &Globals::timerm2),
    time_ms("initimerm3", "timerm3", &Globals::timerm3),
    time_ms("initimerm4", "timerm4", &Globals::timerm4),
    time_ms("initimerm5", "timerm5", &Globals::timerm5),
    time_ms("initimerm6", "timerm6", &Globals::timerm6),
    time_ms("initimerm7", "timerm7", &Globals::timerm7),
    time_ms("initimerm8", "timerm8", &Globals::timerm8),
    time_ms("initimerm21", "timerm21", &Globals::timerm21),
    time_ms("initimerm22", "timerm22", &Globals::timerm22),
    time_ms("initimerm23", "timerm23", &Globals::timerm23),
    time_ms("initimerm24", "timerm24", &Globals::timerm24),
    time_ms("initimerm25", "timerm25", &Globals::timerm25),
    time_ms("initimermfin", "timermFIN", &Globals::timermFIN),
    count("inimaxarena", "maxarena", &Globals::maxarena, 0, 0, kMaxScore),
    flag("inimusictog", "music_tog", &Globals::music_tog, 1),
    flag("inisndtog", "snd_tog", &Globals::snd_tog, 1),
    // 0 is kept: the persistent controller turns it into 1 at the next room start.
    number_key("inictrlconfig", "ctrlconfig", &Globals::ctrlconfig, 1, SaveKind::Choice, 0, 3),
    number_key("inidispmode", "dispmode", &Globals::dispmode, 1, SaveKind::Choice, 1, 2),
    SaveKey{"ininickname", "nick", nullptr, &Globals::nick, 0, "you", SaveKind::Text, 0, 0},
    count("inirpgballamt", "rpg_ballamt", &Globals::rpg_ballamt, 1, 1, kMaxArenaBalls),
    count("inirpghpamt", "rpg_hpamt", &Globals::rpg_hpamt, 1, 1, kMaxArenaHealth),
    count("inirpgshieldamt", "rpg_shieldamt", &Globals::rpg_shieldamt, 0, 0, kMaxArenaShield),
    flag("inirpgballupgrade", "rpg_ballupgrade", &Globals::rpg_ballupgrade, 0),
    flag("iniballupgrade", "ballupgrade", &Globals::ballupgrade, 0),
    flag("inirpgblinkupgrade", "rpg_blinkupgrade", &Globals::rpg_blinkupgrade, 0),
    flag("iniblinkupgrade", "blinkupgrade", &Globals::blinkupgrade, 0),
    count("inirpgupgradecost", "upgradecost", &Globals::upgradecost, 1, 1, kMaxUpgradeCost),
    count("iniballpitscore", "ballpitscore", &Globals::ballpitscore, 0, 0, kMaxScore),
    flag("iniextra1", "extra_1", &Globals::extra_1, 0),
    flag("iniextra2", "extra_2", &Globals::extra_2, 0),
    flag("iniextra3", "extra_3", &Globals::extra_3, 0),
    flag("iniextra4", "extra_4", &Globals::extra_4, 0),
    count("iniscrnnum", "scrn_num", &Globals::scrn_num, 0, 0, kMaxScreenshotNumber),
    flag("iniusesurface", "use_surface", &Globals::use_surface, 0),
  };
  return keys;
}

}  // namespace

const std::vector<SaveKey>& save_keys() { return key_table(); }

// A linear scan that compares characters, not pointers, and is case-sensitive. The result points
// into the static table, so the caller must not free it.
const SaveKey* find_save_key(std::string_view key) {
  for (const SaveKey& k : key_table()) {
    if (key == k.key) return &k;
  }
  return nullptr;
}

// Writes through whichever member pointer is set. A text row therefore needs a non-null def_text,
// since a std::string cannot be assigned from a null pointer.
void set_save_default(Globals& g, const SaveKey& key) {
  if (key.real != nullptr) g.*key.real = key.def_real;
  else g.*key.text = key.def_text;
}

double save_value_in_range(const SaveKey& key, double stored) {
  if (key.real == nullptr) return stored;
  // NaN would pass through std::clamp unchanged, and an infinite count would turn into the upper
  // bound, so both take the default before the kind is looked at.
  if (!std::isfinite(stored)) return key.def_real;
  switch (key.kind) {
    case SaveKind::Level:
    // With the range 0 to 2 of a level, 1.9 gives 1, 7 gives 2 and -3 gives 0.
    case SaveKind::Count:
      // Clamped before the fraction is dropped, so the floor never meets a huge number.
      return std::floor(std::clamp(stored, key.lo, key.hi));
    case SaveKind::Time:
      // A time is not clamped: one above kMaxTimeMs becomes 0, not the longest time allowed.
      return stored >= key.lo && stored <= key.hi ? stored : key.def_real;
    case SaveKind::Flag:
    case SaveKind::Choice:
      // Both the range and wholeness must hold. For inidispmode (1 to 2, default 1) a stored 2
      // stays, while 1.5 and 3 both become 1.
      return stored >= key.lo && stored <= key.hi && stored == std::floor(stored) ? stored : key.def_real;
    // The text key has already returned at the null check on `real`, so this case only completes
    // the switch.
    case SaveKind::Text:
      break;
  }
  return stored;
}

}  // namespace game
