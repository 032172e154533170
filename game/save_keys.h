#pragma once
// The saved globals: every key of "save.ini" with its global, its default and the range the game
// reads it in. A stored number outside its range never reaches play: it is clamped or replaced
// by the default as its key says, so no count, level or time from an edited file can stall a
// room or overflow a conversion. The game's own arithmetic keeps to the same bounds where it
// raises a saved value (the shop's stats, records, scores, the screenshot number).
#include <string>
#include <string_view>
#include <vector>

#include "game/globals.h"

namespace game {

inline constexpr int kSaveKeyCount = 50;

// What a stored number means, which decides how an odd value is taken.
enum class SaveKind {
  Level,  // a whole number in a small range (best difficulty won); clamped, fractions dropped
  Count,  // a whole number (stat, score, file number); clamped, fractions dropped
  Time,   // milliseconds, fractions kept; out of range is "no time" (the default)
  Flag,   // 0 or 1; anything else is the default
  Choice, // one of a few whole numbers (scheme, look); anything else is the default
  Text,   // the typed name
};

// The bounds of the values the game keeps; the arena's stats stop where a run stays playable.
inline constexpr double kMaxArenaBalls = 181;    // 60 steps of 3 above the first ball
inline constexpr double kMaxArenaHealth = 101;   // tens of health: 50 steps of 2 above 1
inline constexpr double kMaxArenaShield = 100;   // hits: 20 steps of 5
// The price after every stat step bought: 60 + 50 + 20 steps above the first price of 1.
inline constexpr double kMaxUpgradeCost = 131;
inline constexpr double kMaxScore = 1e9;           // points of a record or of the ball pit
inline constexpr double kMaxScreenshotNumber = 1e9;
inline constexpr double kMaxTimeMs = 2147483647;   // about 24 days: fits an int

// One key of the whole-file write. Exactly one of `real` and `text` is set.
struct SaveKey {
  const char* key;     // "iniwonrm1"
  const char* global;  // "wonrm1"
  double Globals::*real;
  std::string Globals::*text;
  double def_real;
  const char* def_text;
  SaveKind kind;
  double lo, hi;  // the range of a number (both ends kept)
};

// The 50 keys in writing order (index 0 is key 1, "iniwonrmtut").
const std::vector<SaveKey>& save_keys();
// nullptr for a name that is not one of the 50 keys.
const SaveKey* find_save_key(std::string_view key);
// Sets the global of `key` to its default.
void set_save_default(Globals& g, const SaveKey& key);

// The value the game keeps of a finite stored number: itself when it is in the key's range,
// else clamped or the default as the key's kind says.
double save_value_in_range(const SaveKey& key, double stored);

}  // namespace game
