#pragma once
// Achievement and leaderboard posting: the only way results reach the store services. Steam on
// the desktop platforms, Game Center on iOS, Google Play Games on Android, each with its own
// names and units. Posts are fire-and-forget: a refused or impossible post is dropped, never
// queued or retried, and nothing in the game changes.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

// ---- android_id_table ------------------------------------------------------------------------
// The Google Play build reaches its store identifiers through these 37 keys (achievement names
// and Game Center board names), in this order. "ach_controller" has none: it is Steam's alone.
inline constexpr int kAndroidIdCount = 37;
inline constexpr std::array<std::string_view, kAndroidIdCount> kAndroidIdKeys = {
    "ach_lvl0_complete",
    "ach_lvl1_very", "ach_lvl2_very", "ach_lvl3_very", "ach_lvl4_very",
    "ach_lvl5_very", "ach_lvl6_very", "ach_lvl7_very", "ach_lvl8_very",
    "ach_lvl21_very", "ach_lvl22_very", "ach_lvl23_very",
    "ach_lvlfin_okay", "ach_lvlfin_very",
    "ach_arena_100",
    "ach_secret_1",
    "ach_lvl24_very", "ach_lvl25_very",
    "ach_secret_2",
    "ach_shoulda",
    "ach_arena_basic10",
    "lb_rm1", "lb_rm2",
    "lb_rm21", "lb_rm22", "lb_rm23", "lb_rm24", "lb_rm25",
    "lb_rm3", "lb_rm4", "lb_rm5", "lb_rm6", "lb_rm7", "lb_rm8",
    "lb_rmFIN",
    "lb_arena1",
    "lb_bball",
};

// The per-build identifiers, shipped as the settings table data/settings/android_ids.json
// (an object "android_id_table" of key -> identifier) so a store build swaps them without code.
class AndroidIdTable {
 public:
  struct Entry {
    std::string_view key;
    std::string id;  // empty when the settings file gives none
  };
  AndroidIdTable();
  // The 37 entries in kAndroidIdKeys' order.
  const std::vector<Entry>& entries() const { return entries_; }
  // The identifier of `key`; empty for a key outside the table or without an identifier.
  const std::string& id_of(std::string_view key) const;
  void set(std::string_view key, const std::string& id);

 private:
  std::vector<Entry> entries_;
};

inline constexpr const char* kAndroidIdFile = "settings/android_ids.json";

// Reads a settings file; a missing or unreadable file, a missing, empty or non-text identifier
// and an unknown key each leave one warning in the log, and what is missing stays empty.
AndroidIdTable load_android_id_table(const std::string& path);
// The table of the running build, read once per data folder.
const AndroidIdTable& android_id_table(const engine::World& world);

// ---- leaderboards ----------------------------------------------------------------------------
enum class BoardKind {
  Time,     // best very time of a level, milliseconds
  Arena,    // best arena score, points
  BallPit,  // cumulative ball-pit score, points
};

struct Board {
  std::string_view steam;        // "lb_rm2_1"
  std::string_view game_center;  // "lb_rm21"; empty where Game Center has no board
  std::string_view android_key;  // the board's key in android_id_table
  BoardKind kind;
};

// The board of a Steam or a Game Center name ("lb_rm2_1" and "lb_rm21" are the same board);
// null for a name that no board bears.
const Board* find_board(std::string_view name);
// The best-time board of a timed room (rm_1 .. rm_8, rm_2_1 .. rm_2_5, rm_FIN); null otherwise.
const Board* time_board_of_room(std::string_view room);

// ---- the two operations ----------------------------------------------------------------------
// Awards one achievement: on iOS by name and on Android by its table identifier, at 100 percent,
// while the player is signed in (every call posts again); on the desktop platforms it is set on
// Steam unless Steam already holds it. Nothing is logged.
void scr_post_achievement(engine::World& world, std::string_view name);

// What the Steam step of a score post did, for the callers that act on an accepted upload (the
// ball pit counts it and downloads its board again); everyone else ignores it.
enum class SteamUpload { NotMade, Refused, Accepted };

// Posts one value to one board, named by its Steam or Game Center name. `value` is the record
// in the board's unit: milliseconds for a time board (fractions allowed), points otherwise.
// Each service takes whole numbers, so the value in the service's unit is rounded to the
// nearest once: Steam and Google Play get the milliseconds, Game Center hundredths of a second
// (value / 10). The mobile step posts while the player is signed in (Game Center has no
// ball-pit board); the Steam step runs while Steam's statistics are ready, on every platform
// for the time and ball-pit boards and on the desktop platforms only for the arena board, and
// writes its outcome to the debug log.
SteamUpload scr_post_score(engine::World& world, std::string_view board, double value);

}  // namespace game
