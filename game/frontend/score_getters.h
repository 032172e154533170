#pragma once
// The board getters: one instance per board list, made by the view that shows the list (the
// difficulty chooser, the full-board panel, the arena, the ball pit) and living until the room
// ends. Each request the view sends opens its getter's window for 60 steps; within it the getter
// takes the store's answer to that request (Steam: the request's id; Game Center: an answer for
// the view's board to that very load) and fills the view's list in answer order. Answers that
// come late, answer another request, or do not read are dropped and the list stays as it was.
//
// Also here: the readers of the two services' answers, the display-name rules and the row texts.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/instance.h"

namespace engine {
struct AsyncEvent;
}

namespace game {

// A board cell as the service delivered it: Steam's JSON gives numbers, Game Center's map
// whatever it holds. The text "0" marks an empty row.
using BoardValue = std::variant<double, std::string>;
std::string board_value_text(const BoardValue& v);
// A score as a whole number ("1234"); a text stays as it came.
std::string whole_number_text(const BoardValue& v);

// ---- names --------------------------------------------------------------------------------------
// Lengths and cuts count characters (UTF-8 sequences), never bytes; a byte that starts no valid
// sequence counts as one character.
std::size_t utf8_length(std::string_view s);
std::string utf8_prefix(std::string_view s, std::size_t chars);
// Level and arena boards: the first "#" becomes "\#" (so that it prints rather than breaking the
// line); then a name longer than 19 characters becomes its first 17 and "...".
std::string board_display_name(std::string_view name);
// The ball pit: nothing escaped; a name longer than 17 characters becomes its first 15 and "...".
std::string ballpit_display_name(std::string_view name);

// ---- the answers ------------------------------------------------------------------------------------
struct SteamBoardEntry {
  std::string name;
  double score = 0, rank = 0;
};
struct GameCenterBoardEntry {
  std::string name, player_id;
  BoardValue rank, score;
};

// What a reader made of an answer: its rows, or why it was not taken. `dropped` is an answer
// that the service marks as no board (a top level that is not an object); `fault` says what is
// wrong with a malformed one. Neither changes a list.
template <class Entry>
struct BoardAnswer {
  std::vector<Entry> entries;
  bool dropped = false;
  std::string fault;
  bool taken() const { return !dropped && fault.empty(); }
};

// Steam's "entries" text: an object whose "entries" is a list of objects, each with a text
// "name" and numbers "score" and "rank". Any other shape is a fault; never throws.
BoardAnswer<SteamBoardEntry> read_steam_board_answer(std::string_view text);
// Game Center's map: "numentries", then "Player"+i, "Playerid"+i, "Rank"+i and "Score"+i for the
// first min(numentries, rows) entries. A missing count, name, rank or score is a fault.
BoardAnswer<GameCenterBoardEntry> read_game_center_board_answer(const engine::AsyncEvent& event, int rows);

// ---- getters -------------------------------------------------------------------------------------------

enum class BoardList { kTop, kNear };

// What a getter needs of the view that made it.
class BoardView {
 public:
  virtual ~BoardView() = default;
  // The length of the view's lists (16 for a level board, 25 for the arena and the ball pit).
  virtual int board_rows() const = 0;
  // The id the list's last request returned: 0 nothing sent yet, -1 refused.
  virtual double board_request_id(BoardList list) const = 0;
  // The Game Center board the view shows ("" for none).
  virtual std::string game_center_board() const { return {}; }
  virtual void take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) = 0;
  virtual void take_game_center_rows(BoardList list, const std::vector<GameCenterBoardEntry>& rows) {
    (void)list;
    (void)rows;
  }
};

// The getter family's common part: the answer window and the view it fills.
class score_getter : public engine::Instance {
 public:
  enum Alarm { kCloseWindow = 0 };
  static constexpr double kWindowSteps = 60;

  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;
  // A request goes out: answers count for the next 60 steps.
  void open_window();

  double get = 0;    // 1 while the answer window is open
  int view_id = -1;  // the view that made the getter

 protected:
  explicit score_getter(BoardList list) : list_(list) {}
  // The view, if it still exists.
  BoardView* view() const;
  BoardList list_;
};

class steam_score_getter : public score_getter {
 public:
  void on_async(const engine::AsyncEvent& event) override;

 protected:
  using score_getter::score_getter;
};

class game_center_score_getter : public score_getter {
 public:
  void on_async(const engine::AsyncEvent& event) override;

 protected:
  // A level board's getters also log the board's name, and the top one that achievements are up.
  game_center_score_getter(BoardList list, bool level) : score_getter(list), level_(level) {}
  bool level_;
};

// The members, by view and list.
class obj_room_steamtimegetter : public steam_score_getter {
 public:
  obj_room_steamtimegetter() : steam_score_getter(BoardList::kTop) {}
};
class obj_room_steamtimegetter_near : public steam_score_getter {
 public:
  obj_room_steamtimegetter_near() : steam_score_getter(BoardList::kNear) {}
};
class obj_room_iostimegetter : public game_center_score_getter {
 public:
  obj_room_iostimegetter() : game_center_score_getter(BoardList::kTop, true) {}
};
class obj_room_iostimegetter_near : public game_center_score_getter {
 public:
  obj_room_iostimegetter_near() : game_center_score_getter(BoardList::kNear, true) {}
};
class obj_arena_steamscoregetter : public steam_score_getter {
 public:
  obj_arena_steamscoregetter() : steam_score_getter(BoardList::kTop) {}
};
class obj_arena_steamscoregetter_near : public steam_score_getter {
 public:
  obj_arena_steamscoregetter_near() : steam_score_getter(BoardList::kNear) {}
};
class obj_arena_steamscoregetter_ios : public game_center_score_getter {
 public:
  obj_arena_steamscoregetter_ios() : game_center_score_getter(BoardList::kTop, false) {}
};
class obj_arena_steamscoregetter_near_ios : public game_center_score_getter {
 public:
  obj_arena_steamscoregetter_near_ios() : game_center_score_getter(BoardList::kNear, false) {}
};
// (obj_ballpit_steamscoregetter, which also posts the pit's score, is in the ball pit's files.)

// Makes a getter for `view`, its window closed.
template <class T>
T* make_score_getter(engine::Instance& view);

// A getter by its id, if it still exists.
score_getter* find_score_getter(engine::World& w, int getter_id);

}  // namespace game

#include "engine/core/world.h"

namespace game {

template <class T>
T* make_score_getter(engine::Instance& view) {
  T* g = view.world().template create<T>(view.x, view.y);
  g->view_id = view.id();
  return g;
}

}  // namespace game
