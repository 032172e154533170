#pragma once
// obj_diffchooser: the full-screen panel over a hub's white fade that names the level, offers
// okay, very and the way back to the hub, and shows the level's 'very' board (Steam lists on
// desktop, Game Center lists on iOS; on Android the player's own best time and the store's
// board button). The router makes it at the end of a level gate's fade. chooser_panel is the
// fade-in and input rule that the game's full-screen panels share.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/instance.h"
#include "game/frontend/score_getters.h"

namespace game {

struct Globals;

// The fade-in and input rule of the full-screen panels (the chooser, the full-board panel, the
// upgrade shop). Presses count once `cando` is 1: the 37th overlay draw after the panel appears.
struct chooser_panel {
  static constexpr double kStepGrowth = 0.0015, kBaseGrowth = 0.0001, kFadeOutPerFrame = 0.05;

  double txtfdr = 0;  // the panel's alpha
  double fdadd = 0;   // its growing step
  double cando = 0;   // 1 once input is accepted

  // One overlay draw's fade-in.
  void fade_in();
  // One overlay draw's fade-out (the chooser while a full-board panel covers it).
  void fade_out();
  bool ready() const { return cando == 1; }
};

inline constexpr int kLevelBoardRows = 16;
template <class T>
using LevelBoardColumn = std::array<T, kLevelBoardRows>;

// The two texts of a chooser row: rank ". " name (right-aligned) and the time (left-aligned);
// "-" and "-" for an empty row. `ms_per_second` is 1000 for Steam scores, 100 for Game Center.
std::pair<std::string, std::string> chooser_row_text(const std::string& name, const BoardValue& rank,
                                                     const BoardValue& score, double ms_per_second);

// A level's title, best very time and board names, by the router's room number.
struct LevelInfo {
  const char* title = "-";
  double Globals::*record = nullptr;  // timerm1 ...; null when the number has none
  const char* steam_lbid = "";
  const char* ios_lbid = "";
};
LevelInfo level_info(int whichroom);

// A level board's two requests, the top times and then the times around the player: each logs
// that it goes out (the second only with `log_near`), opens its getter's window and keeps the id
// `send` returns in the globals score_get / score_get_near.
void send_level_board_requests(engine::World& w, int top_getter, int near_getter,
                               const std::function<int(BoardList)>& send, bool log_near = true);
// The same for Steam's board `lbid` (the top 16, then 7 above to 8 below the player); false, and
// nothing sent, while Steam is not usable.
bool send_level_steam_requests(engine::World& w, const std::string& lbid, int top_getter, int near_getter,
                               bool log_near = true);

class obj_diffchooser : public engine::Instance, public BoardView {
 public:
  enum Alarm { kSwapList = 1, kRetryDownload = 10 };
  static constexpr double kFirstSwapSteps = 200, kSwapSteps = 240;
  static constexpr double kGlowPerStep = 0.125;
  // Values of show_which_lb.
  static constexpr double kTopTimes = 1, kNearTimes = 2;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_end_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  // ---- BoardView (the getters) ------------------------------------------------------------------
  int board_rows() const override { return kLevelBoardRows; }
  double board_request_id(BoardList list) const override;
  std::string game_center_board() const override { return ios_lbid; }
  void take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) override;
  void take_game_center_rows(BoardList list, const std::vector<GameCenterBoardEntry>& rows) override;

  static constexpr double kRetrySteps = 60;
  static constexpr int kTopFirst = 1, kTopLast = 16, kNearFirst = -7, kNearLast = 8;

  chooser_panel panel;
  std::string rm_title = "-";
  double my_time = 0;  // best very time of the level, ms; 0 none
  double lightup_okay = 0, lightup_very = 0, lightup_hub = 0, lightup_lb = 0;
  double show_which_lb = kTopTimes;
  std::string steam_lbid, ios_lbid;

  // The board lists (top and near), filled by the board getters in answer order. Every cell
  // starts as "0", the empty mark; the request ids live in the globals score_get and
  // score_get_near.
  LevelBoardColumn<std::string> steam_name, steam_name_new, steam_name_near, steam_name_near_new;
  LevelBoardColumn<BoardValue> steam_score, steam_rank, steam_score_near, steam_rank_near;
  LevelBoardColumn<std::string> playername, playerid, playername_near, playerid_near;
  LevelBoardColumn<BoardValue> playerrank, playerscore, playerrank_near, playerscore_near;

 private:
  void clear_lists();
  // Asks the service for the two lists; the getters fill them as the answers come. Steam is
  // asked again every 60 steps while its statistics are not ready.
  void request_boards();
  void request_steam_boards();
  void request_game_center_boards();
  int top_getter_ = -1, near_getter_ = -1;
  void act_on_release(double raw_x, double raw_y);
  void draw_board(double sw, double sh, double k);
  void draw_android_board(double sw, double sh, double k);
};

// The zones of the chooser, in fractions of the screen (bounds strict).
enum class ChooserZone { kNone, kOkay, kVery, kHub, kBoardTitle };
ChooserZone chooser_zone(double fx, double fy);
// The Android build's board button zone.
bool chooser_store_button_zone(double fx, double fy);

}  // namespace game
