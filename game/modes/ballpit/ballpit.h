#pragma once
// The ball pit, the secret minigame behind the hub's hidden "lol" gate. obj_ballpit fills a
// 400 x 400 box under itself with 80 pit balls; every ball that falls through the hoop
// (obj_pithoop) adds to the lifetime score ballpitscore: 100 when the hero was the last to touch
// it, 1 otherwise. A scored ball flickers for a moment and is replaced at the controller, so the
// pit never empties. The score is posted after each pause in scoring (at most five times in a
// row on Steam, see obj_ballpit) and every minute by the board's getter.
#include <array>
#include <optional>
#include <string>

#include "engine/core/instance.h"
#include "game/frontend/score_getters.h"

namespace game {

class PLAYER;
class obj_wall;
class obj_ball;

// One row of the pit's board: the name as shown (cut to 18 characters), the score and the rank;
// the name "0" marks an empty row.
struct BallpitBoardRow {
  std::string name = "0", score = "0", rank = "0";
  bool empty() const { return name == "0"; }
};
inline constexpr int kBallpitBoardRows = 25;

class obj_ballpit : public engine::Instance, public BoardView {
 public:
  enum Alarm {
    kForgiveUpload = 8,  // lowers scored_times once, freeing one more score-driven post
    kPost = 9,           // posts ballpitscore
    kBoardRequest = 10,  // asks the store for the board (again)
  };
  enum UserEvent { kReplaceBall = 0 };

  static constexpr int kBalls = 80;
  static constexpr double kBoxPx = 400;  // the balls start in (x - 200 .. x + 200, y .. y + 400)
  static constexpr double kForgiveSteps = 1800;
  static constexpr double kPostDelaySteps = 120;
  static constexpr double kBoardRetrySteps = 60;
  static constexpr int kMaxScoreDrivenUploads = 5;
  static constexpr int kBloodPerReplacement = 10;
  static constexpr const char* kBoard = "lb_bball";
  static constexpr int kBoardFirst = 1, kBoardLast = 25;

  void on_create() override;
  void on_alarm(int n) override;
  void on_user_event(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // A ball went through the hoop: the post is (re)armed unless five uploads already went.
  void ball_scored();
  // One post of ballpitscore to the store's boards; an accepted Steam upload counts.
  void post_score();

  // ---- BoardView (the board's getter) -------------------------------------------------------------
  int board_rows() const override { return kBallpitBoardRows; }
  double board_request_id(BoardList) const override { return score_get; }
  void take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) override;

  double scored_times = 0;  // accepted Steam uploads, for the rate limit
  double score_get = 0;     // the id of the board request; -1 when it failed
  std::array<BallpitBoardRow, kBallpitBoardRows> board{};

 private:
  void request_board();
  void draw_board();
  int getter_ = -1;
};

// The board's getter: it takes the board's answer, and its alarm 1 posts the score every minute,
// whatever the scoring did.
class obj_ballpit_steamscoregetter : public steam_score_getter {
 public:
  enum Alarm { kPeriodicPost = 1 };
  static constexpr double kPeriodSteps = 3600;

  obj_ballpit_steamscoregetter() : steam_score_getter(BoardList::kTop) {}
  void on_create() override;
  void on_alarm(int n) override;
};

class obj_ballpitball : public engine::Instance {
 public:
  enum Alarm {
    kScorable = 0,    // a new ball can score from here on
    kRemove = 1,      // a scored ball goes (and is replaced)
    kEndCredit = 10,  // the hero's credit runs out
  };
  // dying: new (cannot score yet), scorable, scored (about to go).
  static constexpr double kNew = -1, kScorable_ = 0, kScored = 1;
  static constexpr double kRadiusPx = 14;
  static constexpr double kNewSteps = 30;
  static constexpr double kScoredSteps = 10;
  static constexpr double kCreditSteps = 600;
  static constexpr double kGrowPerStep = 0.05;
  static constexpr double kFallImpulse = 0.1;
  // The region just above the hoop where the hero's touch gives no credit, from the hoop.
  static constexpr double kNoCreditHalfWidth = 70, kNoCreditHeight = 120;
  static constexpr int kLandingDust = 5;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  void ball_touch(obj_ballpitball& other);
  void hero_touch(PLAYER& hero);

  double dying = kNew;
  double playerislasthit = 1;
};

// The hoop: its body is the net (a sensor between two solid rim posts); it draws the score.
class obj_pithoop : public engine::Instance {
 public:
  static constexpr double kNetHalfWidth = 40, kNetHalfHeight = 10;
  static constexpr double kRimHalfWidth = 6, kRimHalfHeight = 10;
  static constexpr double kScoreBig = 2, kScoreSmall = 1.2, kSmallFrom = 1000;
  static constexpr double kScoreDx = 7, kScoreDy = -64;

  std::optional<engine::BodyDef> body_def() const override;
  void on_draw() override;

  void ball_touch(obj_ballpitball& ball);
};

// The hero's touch outside the region above the hoop credits a pit ball; whether the hero's box
// `hero` is clear of that region for a hoop at (hx, hy).
bool ballpit_credit_allowed(const engine::Rect& hero, double hx, double hy);

}  // namespace game
