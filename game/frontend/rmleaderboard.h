#pragma once
// obj_rmleaderboard: a level's Steam board in full, two columns (the top times and the times
// around the player) over whatever the room shows, without input. It names the board from the
// router's target as the difficulty chooser does, and keeps the hero locked while it exists. The
// room data places it; no code makes one.
#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/score_getters.h"

namespace game {

class obj_rmleaderboard : public engine::Instance, public BoardView {
 public:
  enum Alarm { kRetryDownload = 10 };
  static constexpr double kRetrySteps = 60;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  // ---- BoardView --------------------------------------------------------------------------------
  int board_rows() const override { return kLevelBoardRows; }
  double board_request_id(BoardList list) const override;
  // The names are kept in their display form: a "#" as received would break the row in two and
  // a long name run into the other column.
  void take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) override;

  chooser_panel panel;
  std::string steam_lbid;
  LevelBoardColumn<std::string> steam_name, steam_name_near;
  LevelBoardColumn<BoardValue> steam_score, steam_rank, steam_score_near, steam_rank_near;

 private:
  void request_boards();
  void draw_list(bool top, double sw, double sh, double k);
  int top_getter_ = -1, near_getter_ = -1;
};

// The two texts of a panel row: its place on the list (r + 1, not the service's rank), ". " and
// the name; the time in seconds. "-" and "-" for an empty row.
std::pair<std::string, std::string> full_board_row_text(int r, const std::string& name, const BoardValue& score);

}  // namespace game
