#pragma once
// obj_arena: the arena's run controller, one placed in rm_arena. A run is endless: it spawns
// crawler and drone groups at the two ends of the room and drops flak bombs near the hero, on a
// countdown that shortens with every spawn, keeps the hero inside the fighting floor, counts the
// run's points (totkilled, raised by the arena's enemies), shows the score and the record, and
// ends with arena_end_run, which keeps a new record in maxarena, posts it and awards the arena's
// achievements.
#include <array>
#include <string>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"
#include "game/frontend/nexter.h"
#include "game/frontend/score_getters.h"

namespace game {

// One row of an arena board list as the store delivered it; the name "0" marks an empty row.
struct ArenaBoardRow {
  std::string name = "0";     // the player's name on the service (compared with steam_nick)
  std::string display = "0";  // the name as shown
  std::string rank = "0", score = "0";
  std::string player_id = "0";  // Game Center's id of the player, kept and never shown
  bool empty() const { return name == "0"; }
};
inline constexpr int kArenaBoardRows = 25;
using ArenaBoardList = std::array<ArenaBoardRow, kArenaBoardRows>;

class obj_arena : public engine::Instance, public ArenaRunLink, public BoardView {
 public:
  enum Alarm {
    kSwapBoard = 1,           // swap_board: the other board list
    kRetrySteam = 10,         // asks Steam for the boards again
    kRetryGameCenter = 11,    // asks Game Center for the boards again
  };
  enum UserEvent { kEndRun = 0 };    // arena_end_run

  // The countdown to the next spawn: it starts at kFirstGap and loses kGapShrink at every
  // spawn while above kShortestGap (so the gaps run 471, 461, ... 131 steps, then 121 for good).
  static constexpr double kFirstGap = 480, kGapShrink = 10, kShortestGap = 121;
  // What the countdown loses a step: kCountBase + kCountPerRoomSpeed / room speed (1 at 60).
  static constexpr double kCountBase = 0.75, kCountPerRoomSpeed = 15;
  // The caps: no group spawns while this many crawler legs or drones live.
  static constexpr int kLegCap = 80, kDroneCap = 12;
  // The fighting floor: the hero's physics x is kept between these.
  static constexpr double kHeroMinX = 3000, kHeroMaxX = 6248;
  // The two spawn points at the ends of the room.
  static constexpr double kWestSpawnX = 1800, kWestSpawnY = 800;
  static constexpr double kEastSpawnX = 7400, kEastSpawnY = 1000;
  // The bomb drop: around the hero's x (-400 .. +400, kept on 3000 .. 6200), high in the air.
  static constexpr double kBombSpreadPx = 800, kBombMinX = 3000, kBombMaxX = 6200;
  static constexpr double kBombTopY = 600, kBombDepthPx = 400;
  // The run's phases by vartime, seconds.
  static constexpr double kCappedFrom = 5, kDroneHeavyFrom = 30, kTwoBombsFrom = 100, kFiveBombsFrom = 200;
  // The blink hint's fade a step (667 steps from 1 to 0).
  static constexpr double kHintFade = 0.0015;
  static constexpr double kBoardSwapSteps = 240;
  static constexpr double kBoardRetrySteps = 60;
  static constexpr int kTopFirst = 1, kTopLast = 25, kNearFirst = -5, kNearLast = 20;
  // Points that award the achievements.
  static constexpr double kAchArena100 = 100, kBasicDesktop = 10, kBasicPhone = 7;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_user_event(int n) override;
  void on_draw() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  // ---- ArenaRunLink (the death screen and the in-game menu) -----------------------------------
  bool new_highscore() const override { return newhighscore == 1; }
  bool run_over() const override { return gameover == 1; }
  // arena_end_run once, then the run is over.
  void end_run() override;

  // ---- BoardView (the board getters) ------------------------------------------------------------
  int board_rows() const override { return kArenaBoardRows; }
  double board_request_id(BoardList list) const override;
  std::string game_center_board() const override;
  void take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) override;
  void take_game_center_rows(BoardList list, const std::vector<GameCenterBoardEntry>& rows) override;

  // The scoring of a run, once: a new record is kept, posted and may award "ach_arena_100";
  // a run with nothing bought may award "ach_arena_basic10".
  void arena_end_run();
  // One spawn: a group at one of the two spawn points (within the caps) and, later in the run,
  // bombs near the hero.
  void spawn();

  // ---- fields ---------------------------------------------------------------------------------
  double totkilled = 0;  // the run's points
  double enem1killed = 0, enem2killed = 0;  // crawler legs and drones killed toward a point
  double vartime = 0;    // game seconds of the run
  double alarmy = 0;     // countdown to the next spawn
  double alarmz = kFirstGap;  // the next countdown's length
  double gameover = 0;   // 1 once the run's scoring has ended
  double newhighscore = 0;
  double fdrhelp = 1;    // the blink hint's opacity
  double show_which_lb = 1;  // 1 the top list, 2 the list around the player
  double spawns = 0;     // spawns so far in this run

  // The board lists, filled by the getters; their request ids are the globals score_get and
  // score_get_near (0 nothing sent, -1 refused).
  ArenaBoardList top_list{}, near_list{};

 private:
  void request_steam_boards();
  void request_game_center_boards();
  int steam_getters_[2] = {-1, -1}, game_center_getters_[2] = {-1, -1};  // top, near
  void clamp_hero();
  void draw_edges();
  void find_edges();
  void draw_board();
  void draw_blink_hint();
  double edge_top_ = -1, edge_bottom_ = -1;  // the edges' band, found at the first draw
};

// ---- the run's points, given by the arena's enemies ----------------------------------------------
// Each gives nothing once the hero's health has run out, nor without a run in the room.

// A crawler leg died: one point each time the legs killed since the last point are a multiple
// of the dying leg's own group size (numb). Only in rm_arena.
void arena_score_leg(engine::World& w, double numb, double x, double y);
// A drone died: every third drone of the run is a point.
void arena_score_drone(engine::World& w, double x, double y);
// A live ball burst a bomb: a point, no power-up.
void arena_score_bomb(engine::World& w);
// A point's power-up roll at (x, y).
void scr_make_powerup(engine::World& w, double x, double y);

}  // namespace game
