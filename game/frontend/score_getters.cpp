/*
 * Turns the leaderboard answers of Steam and Game Center into rows and hands them to the view that
 * asked. A request opens the getter's window; on_async then sifts the store's events by kind,
 * window and request id, and passes a matching one to that service's reader. A reader gives back
 * either rows or a fault with no rows, so a view's list is replaced from a whole answer or left
 * alone. The text helpers shape names and scores for display and work on values alone, without the
 * world or the globals.
 */
#include "game/frontend/score_getters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_room_steamtimegetter, engine::Instance);
ENGINE_OBJECT(obj_room_steamtimegetter_near, engine::Instance);
ENGINE_OBJECT(obj_room_iostimegetter, engine::Instance);
ENGINE_OBJECT(obj_room_iostimegetter_near, engine::Instance);
ENGINE_OBJECT(obj_arena_steamscoregetter, engine::Instance);
ENGINE_OBJECT(obj_arena_steamscoregetter_near, engine::Instance);
ENGINE_OBJECT(obj_arena_steamscoregetter_ios, engine::Instance);
ENGINE_OBJECT(obj_arena_steamscoregetter_near_ios, engine::Instance);

namespace {

// A cut name is one character longer than the longest uncut one: 17 kept plus "..." makes 20
// against a limit of 19, and 15 plus 3 makes 18 against 17.
constexpr std::size_t kBoardNameMax = 19, kBoardNameCut = 17;
constexpr std::size_t kBallpitNameMax = 17, kBallpitNameCut = 15;

// The length of the character that starts at s[i]: a valid UTF-8 sequence whole, anything else
// one byte.
std::size_t utf8_char_at(std::string_view s, std::size_t i) {
  // A continuation byte (0x80 to 0xBF), 0xC0, 0xC1 and anything above 0xF4 match no range here, so
  // n stays 1 and the byte counts alone.
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  // A sequence that runs past the end counts as single bytes; this test must come before the loop,
  // which reads up to s[i + n - 1]. The result is at least 1, which is what lets the loops in
  // utf8_length and utf8_prefix end.
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

std::string cut_name(std::string_view name, std::size_t max, std::size_t keep) {
  if (utf8_length(name) <= max) return std::string(name);
  return utf8_prefix(name, keep) + "...";
}

// is_number() has to come first: get<double>() throws on a text, and the readers must not throw.
bool finite_number(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The key must be in the map, as the iterator is used without a test; the Game Center reader asks
// ev.has() for each key before it calls this.
BoardValue map_value(const engine::AsyncEvent& ev, const std::string& key) {
  const auto it = ev.values.find(key);
  if (const double* d = std::get_if<double>(&it->second)) return *d;
  return std::get<std::string>(it->second);
}

}  // namespace

// ---- texts ----------------------------------------------------------------------------------------

std::string board_value_text(const BoardValue& v) {
  if (const double* d = std::get_if<double>(&v)) return number_text(*d);
  return std::get<std::string>(v);
}

std::string whole_number_text(const BoardValue& v) {
  const double* d = std::get_if<double>(&v);
  if (d == nullptr) return std::get<std::string>(v);
  if (!std::isfinite(*d)) return number_text(*d);
  // 309 digits, a minus sign and the closing zero fit with room to spare.
  char buf[400];  // the widest double has 309 digits
  // round() takes halves away from zero, so 2.5 prints as "3"; "%.0f" alone would round to the
  // even neighbour and print "2".
  std::snprintf(buf, sizeof buf, "%.0f", std::round(*d));
  return buf;
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += utf8_char_at(s, i)) ++n;
  return n;
}

// Steps over whole characters, so the cut never splits a sequence; a text shorter than `chars`
// comes back entire.
std::string utf8_prefix(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < s.size(); ++n) i += utf8_char_at(s, i);
  return std::string(s.substr(0, i));
}

// The backslash goes in before the cut and counts towards the limit: a 19-character name holding a
// "#" grows to 20 and is shortened, while one without it is shown in full.
std::string board_display_name(std::string_view name) {
  std::string shown(name);
  if (const std::size_t hash = shown.find('#'); hash != std::string::npos) shown.insert(hash, "\\");
  return cut_name(shown, kBoardNameMax, kBoardNameCut);
}

std::string ballpit_display_name(std::string_view name) { return cut_name(name, kBallpitNameMax, kBallpitNameCut); }

// ---- readers --------------------------------------------------------------------------------------

BoardAnswer<SteamBoardEntry> read_steam_board_answer(std::string_view text) {
  BoardAnswer<SteamBoardEntry> out;
  // The last argument turns exceptions off: bad text yields a discarded value, tested next,
  // instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    out.fault = "the entries text is not JSON";
    return out;
  }
  // The service's reader hands back a top level that is not an object as {"default": ...}.
  if (!doc.is_object() || doc.contains("default")) {
    out.dropped = true;
    return out;
  }
  const auto list = doc.find("entries");
  if (list == doc.end() || !list->is_array()) {
    out.fault = "no list of entries";
    return out;
  }
  out.entries.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    const std::string at = " in entry " + std::to_string(i);
    if (!e.is_object()) {
      out.fault = "not an object" + at;
      break;
    }
    // Each test checks that the field is there before looking at its type, and the first failure
    // sets the fault. With {"name": "Ann", "score": 12} at index 1 the fault reads "no rank number
    // in entry 1".
    const auto name = e.find("name"), score = e.find("score"), rank = e.find("rank");
    if (name == e.end() || !name->is_string()) out.fault = "no name" + at;
    else if (score == e.end() || !finite_number(*score)) out.fault = "no score number" + at;
    else if (rank == e.end() || !finite_number(*rank)) out.fault = "no rank number" + at;
    if (!out.fault.empty()) break;
    out.entries.push_back({name->get<std::string>(), score->get<double>(), rank->get<double>()});
  }
  // Rows read before the faulty one are thrown away too, so a caller never sees half a list.
  if (!out.fault.empty()) out.entries.clear();
  return out;
}

BoardAnswer<GameCenterBoardEntry> read_game_center_board_answer(const engine::AsyncEvent& ev, int rows) {
  BoardAnswer<GameCenterBoardEntry> out;
  const auto count = ev.values.find("numentries");
  const double* n = count == ev.values.end() ? nullptr : std::get_if<double>(&count->second);
  if (n == nullptr || !std::isfinite(*n)) {
    out.fault = "no number of entries";
    return out;
  }
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  // With 25 rows, a count of 30 gives 25, 3.7 gives 3 and -1 gives 0; zero is no fault and yields
  // an empty list.
  const int taken = static_cast<int>(std::clamp(std::floor(*n), 0.0, static_cast<double>(std::max(rows, 0))));
  for (int i = 0; i < taken; ++i) {
    const std::string k = std::to_string(i);
    for (const char* field : {"Player", "Rank", "Score"}) {
      if (!ev.has(field + k)) {
        out.fault = std::string("no ") + field + k;
        out.entries.clear();
        return out;
      }
    }
    GameCenterBoardEntry e;
    e.name = board_value_text(map_value(ev, "Player" + k));
    // The player id is the one optional field: a missing one becomes "" and the row still counts.
    e.player_id = ev.has("Playerid" + k) ? board_value_text(map_value(ev, "Playerid" + k)) : "";
    e.rank = map_value(ev, "Rank" + k);
    e.score = map_value(ev, "Score" + k);
    out.entries.push_back(std::move(e));
  }
  return out;
}

// ---- the getters ----------------------------------------------------------------------------------

void score_getter::open_window() {
  // Opening again while the window is open sets the alarm back to the full 60 steps, so the newest
  // request gets the whole window.
  get = 1;
  alarm[kCloseWindow] = kWindowSteps;
}

void score_getter::on_alarm(int n) {
  if (n == kCloseWindow) get = 0;
}

void score_getter::dump_fields(nlohmann::json& out) const {
  out["get"] = get;
  out["view_id"] = view_id;
}

// Looked up by id at each use, so no pointer to a view that has gone is kept. BoardView is not an
// Instance, so the cast only succeeds for an object whose class derives from both.
BoardView* score_getter::view() const { return dynamic_cast<BoardView*>(world().find(view_id)); }

score_getter* find_score_getter(engine::World& w, int getter_id) {
  return dynamic_cast<score_getter*>(w.find(getter_id));
}

void steam_score_getter::on_async(const engine::AsyncEvent& ev) {
  if (ev.kind != engine::AsyncEvent::Kind::Steam || ev.type != "leaderboard_download") return;
  if (get != 1 || !world().store().steam_usable()) return;
  BoardView* v = view();
  if (v == nullptr) return;
  // 0 and -1 mean that no request is pending, so nothing can match them.
  const double wanted = v->board_request_id(list_);
  if (wanted <= 0 || !ev.has("id") || ev.number("id", -1) != wanted) return;
  if (!ev.has("entries") || std::get_if<std::string>(&ev.values.at("entries")) == nullptr) {
    engine::log_line("board answer " + number_text(wanted) + " left out: it holds no entries text");
    return;
  }
  const BoardAnswer<SteamBoardEntry> answer = read_steam_board_answer(ev.text("entries"));
  // An answer marked as no board is passed over without a log line, unlike a malformed one.
  if (answer.dropped) return;
  if (!answer.fault.empty()) {
    engine::log_line("board answer " + number_text(wanted) + " left out: " + answer.fault);
    return;
  }
  v->take_steam_rows(list_, answer.entries);
}

// The order of the tests decides what is logged: with the window closed, a Game Center event of
// any type logs "no get" and its type is never looked at.
void game_center_score_getter::on_async(const engine::AsyncEvent& ev) {
  if (ev.kind != engine::AsyncEvent::Kind::GameCenter) return;
  if (get != 1) {
    engine::log_line("no get");
    return;
  }
  if (!world().store().achievement_available()) {
    engine::log_line("achievements not avail");
    return;
  }
  if (level_ && list_ == BoardList::kTop) engine::log_line("ach avail yes");
  if (ev.type != "leaderboard_answer") {
    engine::log_line("ident doesn't match");
    return;
  }
  BoardView* v = view();
  if (v == nullptr) return;
  const std::string board = v->game_center_board();
  if (level_) engine::log_line(board);
  if (ev.text("leaderboardid") != board) {
    engine::log_line("lbid doesn't match");
    return;
  }
  // Both lists load the same board: the load's number tells the top list's answer from the near.
  const double wanted = v->board_request_id(list_);
  // The test for wanted <= 0 is needed here: a refused request holds -1, which is also the
  // fallback for an event without an id, and the two would match.
  if (wanted <= 0 || ev.number("id", -1) != wanted) return;
  const BoardAnswer<GameCenterBoardEntry> answer = read_game_center_board_answer(ev, v->board_rows());
  if (!answer.fault.empty()) {
    engine::log_line("board answer " + ev.text("leaderboardid") + " left out: " + answer.fault);
    return;
  }
  // Set only once the answer is accepted, and to the count as delivered, not the rows taken: 30
  // entries for a 25-row view leave 30 here.
  G().numentries = ev.number("numentries");
  engine::log_line("numentries: " + number_text(G().numentries));
  v->take_game_center_rows(list_, answer.entries);
}

}  // namespace game
