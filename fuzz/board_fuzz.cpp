// The readers of the online boards' answers on any bytes, and the display-name rules on any
// name. The first byte picks the form: 'S' a Steam "entries" text, 'G' a Game Center map written
// as key=value lines, anything else a name. A reader never faults, takes an answer whole or not
// at all, and every name it gives shows within its length in whole characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/store/store.h"
#include "game/frontend/score_getters.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void check_name(std::string_view name) {
  const std::string shown = game::board_display_name(name);
  require(game::utf8_length(shown) <= 20);
  const std::string pit = game::ballpit_display_name(name);
  require(game::utf8_length(pit) <= 18);
  // A cut keeps whole characters: what stays before "..." starts the name.
  if (game::utf8_length(pit) == 18 && pit != name) require(starts_with(std::string(name), pit.substr(0, pit.size() - 3)));
  const std::size_t n = game::utf8_length(name);
  require(game::utf8_prefix(name, n) == name);
  require(game::utf8_length(game::utf8_prefix(name, n / 2)) == n / 2);
}

engine::AsyncEvent game_center_event(std::string_view text) {
  engine::AsyncEvent ev;
  ev.kind = engine::AsyncEvent::Kind::GameCenter;
  ev.type = "leaderboard_answer";
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      const std::string key(line.substr(0, eq)), value(line.substr(eq + 1));
      char* stop = nullptr;
      const double d = std::strtod(value.c_str(), &stop);
      if (!value.empty() && stop != nullptr && *stop == '\0')
        ev.values[key] = d;
      else
        ev.values[key] = value;
    }
    start = end + 1;
  }
  return ev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0]) {
    case 'S': {
      const auto answer = game::read_steam_board_answer(bytes);
      if (!answer.taken()) require(answer.entries.empty());
      for (const game::SteamBoardEntry& e : answer.entries) {
        require(std::isfinite(e.score) && std::isfinite(e.rank));
        check_name(e.name);
        game::whole_number_text(e.score);
      }
      break;
    }
    case 'G': {
      const engine::AsyncEvent ev = game_center_event(bytes);
      const auto answer = game::read_game_center_board_answer(ev, 25);
      require(answer.entries.size() <= 25);
      if (!answer.taken()) require(answer.entries.empty());
      for (const game::GameCenterBoardEntry& e : answer.entries) {
        check_name(e.name);
        game::whole_number_text(e.score);
        game::board_value_text(e.rank);
      }
      break;
    }
    default:
      check_name(bytes);
      break;
  }
  return 0;
}
