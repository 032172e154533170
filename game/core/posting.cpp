/*
 * Sends achievements and scores to the store service of the running platform. A score post first
 * finds its row in a constant board table, then runs a mobile step and a Steam step one after the
 * other; the caller learns the outcome of the Steam step alone. On Android both operations swap
 * the name for an identifier from a JSON settings file, and drop the post when that identifier is
 * empty. That file is parsed on first need and kept for the life of the process, one table per
 * path.
 */
#include "game/core/posting.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"

namespace game {

namespace {

// Achievements are all-or-nothing: every post is at the full percentage.
constexpr double kAchievementPercent = 100;
// Game Center keeps times in hundredths of a second; the game keeps milliseconds.
constexpr double kGameCenterMsPerUnit = 10;

// The first 14 rows must stay in step with kTimedRooms, because time_board_of_room uses a room's
// index there as the index here. A new timed board therefore goes in at the same place in both
// arrays, before the arena row.
constexpr std::array<Board, 16> kBoards = {{
    {"lb_rm1", "lb_rm1", "lb_rm1", BoardKind::Time},
    {"lb_rm2", "lb_rm2", "lb_rm2", BoardKind::Time},
    {"lb_rm3", "lb_rm3", "lb_rm3", BoardKind::Time},
    {"lb_rm4", "lb_rm4", "lb_rm4", BoardKind::Time},
    {"lb_rm5", "lb_rm5", "lb_rm5", BoardKind::Time},
    {"lb_rm6", "lb_rm6", "lb_rm6", BoardKind::Time},
    {"lb_rm7", "lb_rm7", "lb_rm7", BoardKind::Time},
    {"lb_rm8", "lb_rm8", "lb_rm8", BoardKind::Time},
    {"lb_rm2_1", "lb_rm21", "lb_rm21", BoardKind::Time},
    {"lb_rm2_2", "lb_rm22", "lb_rm22", BoardKind::Time},
    {"lb_rm2_3", "lb_rm23", "lb_rm23", BoardKind::Time},
    {"lb_rm2_4", "lb_rm24", "lb_rm24", BoardKind::Time},
    {"lb_rm2_5", "lb_rm25", "lb_rm25", BoardKind::Time},
    {"lb_rmFIN", "lb_rmFIN", "lb_rmFIN", BoardKind::Time},
    {"lb_arena1", "lb_arena1", "lb_arena1", BoardKind::Arena},
    {"lb_bball", "", "lb_bball", BoardKind::BallPit},
}};

// The timed rooms, in the order of their boards above.
constexpr std::array<std::string_view, 14> kTimedRooms = {
    "rm_1",   "rm_2",   "rm_3",   "rm_4",   "rm_5",   "rm_6",   "rm_7",
    "rm_8",   "rm_2_1", "rm_2_2", "rm_2_3", "rm_2_4", "rm_2_5", "rm_FIN"};

// The debug lines of a Steam upload, per board kind; null where a kind logs nothing.
struct SteamLines {
  const char* before;
  const char* refused;
  const char* accepted;
  // A second line after the accepted one; the ball pit alone has it.
  const char* accepted_then;
  // Logged in place of an upload when Steam cannot be used.
  const char* not_ready;
};

SteamLines steam_lines(BoardKind kind) {
  switch (kind) {
    case BoardKind::Time:
      return {nullptr, "Failed to upload leaderboard time. Sorry!", "Successful time upload.", nullptr,
              "steam stats not ready"};
    case BoardKind::Arena:
      return {"about to try to upload.", "Failed to upload leaderboard score. Sorry!", "Successful upload.",
              nullptr, nullptr};
    case BoardKind::BallPit:
      return {nullptr, "Failed to upload leaderboard ballpit score. Sorry!", "sent ballpit score. yay!",
              "just scored, update scores in 2 seconds", nullptr};
  }
  // A value outside the three kinds gets five null lines, which log_if skips.
  return {};
}

void log_if(const char* line) {
  if (line != nullptr) engine::log_line(line);
}

// The result is not normalised and also serves in the cache key of android_id_table, so two
// spellings of one folder count as two folders.
std::string data_dir_of(const engine::World& world) { return world.rooms().dir() + "/.."; }

}  // namespace

// ---- android_id_table ------------------------------------------------------------------------

AndroidIdTable::AndroidIdTable() {
  // Every key gets a row with an empty identifier at once, so entries() is complete and in order
  // even when the settings file cannot be read. The rows hold views of string literals, which
  // never expire.
  entries_.reserve(kAndroidIdKeys.size());
  for (std::string_view key : kAndroidIdKeys) entries_.push_back({key, {}});
}

// Returns a reference, so a miss needs an empty string that outlives the call: hence the static.
const std::string& AndroidIdTable::id_of(std::string_view key) const {
  static const std::string none;
  for (const Entry& e : entries_)
    if (e.key == key) return e.id;
  return none;
}

// A key outside the table changes nothing; setting a key again replaces its identifier.
void AndroidIdTable::set(std::string_view key, const std::string& id) {
  for (Entry& e : entries_)
    if (e.key == key) e.id = id;
}

AndroidIdTable load_android_id_table(const std::string& path) {
  AndroidIdTable table;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log_warning("no Google Play identifiers: cannot read " + path);
    return table;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text gives a discarded value, which the check below
  // catches, instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  const auto ids = doc.is_object() ? doc.find("android_id_table") : doc.end();
  // The order of these tests matters: ids may be dereferenced only after it is known not to be the
  // end iterator.
  if (doc.is_discarded() || !doc.is_object() || ids == doc.end() || !ids->is_object()) {
    engine::log_warning("no Google Play identifiers: " + path + " holds no object \"android_id_table\"");
    return table;
  }
  // A bad entry is logged and passed over, so the remaining ones still load.
  for (auto it = ids->begin(); it != ids->end(); ++it) {
    bool known = false;
    for (std::string_view key : kAndroidIdKeys) known = known || key == it.key();
    if (!known) {
      engine::log_warning(path + ": \"" + it.key() + "\" is not a key of the Google Play table");
    } else if (!it.value().is_string()) {
      engine::log_warning(path + ": the identifier of \"" + it.key() + "\" is not a text");
    } else {
      table.set(it.key(), it.value().get<std::string>());
    }
  }
  // Runs after all entries are in, so it finds both keys the file lacks and keys whose value was
  // skipped or empty. The early returns above bypass it, which keeps an unreadable file to one
  // warning instead of 37.
  for (const AndroidIdTable::Entry& e : table.entries()) {
    if (e.id.empty()) engine::log_warning(path + ": no Google Play identifier for \"" + std::string(e.key) + "\"");
  }
  return table;
}

const AndroidIdTable& android_id_table(const engine::World& world) {
  // One read per data folder: tests boot several games, each may bring its own folder.
  static std::map<std::string, AndroidIdTable> loaded;
  // The path is the cache key. A table whose load failed is cached too, so a file added later is
  // not noticed until the next start. References into a std::map survive later insertions, so
  // callers may keep the result.
  const std::string path = data_dir_of(world) + "/" + kAndroidIdFile;
  auto it = loaded.find(path);
  if (it == loaded.end()) it = loaded.emplace(path, load_android_id_table(path)).first;
  return it->second;
}

// ---- leaderboards ----------------------------------------------------------------------------

const Board* find_board(std::string_view name) {
  // The ball pit has an empty Game Center name, so without this test an empty name would find that
  // board.
  if (name.empty()) return nullptr;
  for (const Board& b : kBoards)
    if (b.steam == name || b.game_center == name) return &b;
  return nullptr;
}

const Board* time_board_of_room(std::string_view room) {
  // For example "rm_2_1" has index 8, and kBoards[8] is "lb_rm2_1".
  for (size_t i = 0; i < kTimedRooms.size(); ++i)
    if (kTimedRooms[i] == room) return &kBoards[i];
  return nullptr;
}

// ---- posting ---------------------------------------------------------------------------------

void scr_post_achievement(engine::World& world, std::string_view name) {
  const engine::PlatformKind kind = world.platform().kind();
  engine::Store& store = world.store();
  const std::string achievement(name);
  if (store.achievement_available()) {
    if (kind == engine::PlatformKind::IOS) {
      store.achievement_post(achievement, kAchievementPercent);
    } else if (kind == engine::PlatformKind::Android) {
      const std::string& id = android_id_table(world).id_of(name);
      // The loader has already warned about an empty identifier, so the post is dropped silently
      // here.
      if (!id.empty()) store.achievement_post(id, kAchievementPercent);
    }
  }
  // Steam is asked even before its statistics are ready; it answers "not held" then.
  if (world.platform().is_desktop_store_family() && !store.steam_get_achievement(achievement))
    store.steam_set_achievement(achievement);
}

SteamUpload scr_post_score(engine::World& world, std::string_view board_name, double value) {
  const Board* board = find_board(board_name);
  if (board == nullptr) {
    engine::log_warning("no leaderboard named \"" + std::string(board_name) + "\"");
    return SteamUpload::NotMade;
  }
  const engine::Platform& platform = world.platform();
  engine::Store& store = world.store();

  if (store.achievement_available()) {
    if (platform.kind() == engine::PlatformKind::IOS && !board->game_center.empty()) {
      // A time of 83456 ms becomes 8345.6 and is posted as 8346; Android and Steam get 83456.
      // Dividing before the single rounding avoids rounding twice.
      const double units = board->kind == BoardKind::Time ? value / kGameCenterMsPerUnit : value;
      store.achievement_post_score(std::string(board->game_center), std::round(units));
    } else if (platform.kind() == engine::PlatformKind::Android) {
      const std::string& id = android_id_table(world).id_of(board->android_key);
      if (!id.empty()) store.achievement_post_score(id, std::round(value));
    }
  }

  // The arena posts to Steam from the desktop builds only; the other boards try everywhere and
  // find Steam not ready where it is absent.
  if (board->kind == BoardKind::Arena && !platform.is_desktop_store_family()) return SteamUpload::NotMade;
  const SteamLines lines = steam_lines(board->kind);
  if (!store.steam_usable()) {
    log_if(lines.not_ready);
    return SteamUpload::NotMade;
  }
  log_if(lines.before);
  // Rounds the caller's value afresh, untouched by the Game Center conversion above.
  if (!store.steam_upload_score(std::string(board->steam), std::round(value))) {
    log_if(lines.refused);
    return SteamUpload::Refused;
  }
  log_if(lines.accepted);
  log_if(lines.accepted_then);
  return SteamUpload::Accepted;
}

}  // namespace game
