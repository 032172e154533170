#pragma once
// The store services (Steam on desktop, Game Center on iOS, Google Play Games on Android) behind
// one interface. Answers arrive later, as asynchronous events with a key-value map, delivered to
// every instance's on_async. On this machine no service exists: the backend reports each one as
// unusable and every call on it is harmless. Tests use ScriptedStore.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One answer: a key-value map. Values are numbers or texts.
struct AsyncEvent {
  enum class Kind { Steam, GameCenter, GooglePlay, Dialog };
  Kind kind = Kind::Steam;
  std::string type;  // "leaderboard_download", "leaderboard_answer", "dialog", ...
  std::map<std::string, std::variant<double, std::string>> values;
  double number(const std::string& key, double def = 0) const;
  std::string text(const std::string& key, const std::string& def = "") const;
  bool has(const std::string& key) const { return values.count(key) > 0; }
};

class Store {
 public:
  virtual ~Store() = default;

  // ---- Steam ----------------------------------------------------------------------------------
  virtual bool steam_initialised() = 0;
  virtual bool steam_stats_ready() = 0;
  bool steam_usable() { return steam_initialised() && steam_stats_ready(); }
  virtual std::string steam_persona_name() = 0;  // "you" without Steam
  virtual bool steam_get_achievement(const std::string& name) = 0;
  virtual void steam_set_achievement(const std::string& name) = 0;
  // True when the upload was accepted, false when refused.
  virtual bool steam_upload_score(const std::string& board, double score) = 0;
  // A request id, -1 when refused; the answer (type "leaderboard_download") carries "id" and
  // "entries" (JSON text: {"entries": [{"name", "score", "rank"}, ...]}).
  virtual int steam_download_scores(const std::string& board, int first, int last) = 0;
  virtual int steam_download_scores_around_user(const std::string& board, int first, int last) = 0;
  virtual bool steam_overlay_enabled() = 0;
  virtual bool steam_screenshot_requested() = 0;  // in this step
  virtual void steam_send_screenshot(const std::string& png, int w, int h) = 0;

  // ---- Game Center and Google Play Games --------------------------------------------------------
  virtual void achievement_login() = 0;
  virtual bool achievement_available() = 0;  // the player is signed in
  // name is the Game Center name or the Google Play identifier.
  virtual void achievement_post(const std::string& name, double percent) = 0;
  virtual void achievement_post_score(const std::string& board, double score) = 0;
  // Game Center only; the answer (type "leaderboard_answer") holds "leaderboardid", "numentries"
  // and "Player"+i, "Playerid"+i, "Rank"+i, "Score"+i. Game Center names the board and nothing
  // else, so the facade numbers each load: the result is that number (-1 when refused) and the
  // answer carries it as "id", which ties an answer to the load it answers.
  virtual int achievement_load_leaderboard(const std::string& board, int first, int last,
                                           int filter) = 0;
  virtual void achievement_show_achievements() = 0;
  virtual void achievement_show_leaderboards() = 0;

  // Called by the runner once per step: answers that are due.
  virtual void poll(std::vector<AsyncEvent>& out) = 0;
};

// The backend of this machine: every service unusable.
std::unique_ptr<Store> make_unusable_store();

// A store for tests: records every call, can be ready or not, and answers downloads with given
// entries after a given number of steps.
class ScriptedStore : public Store {
 public:
  struct Entry {
    std::string name;
    double score = 0;
    int rank = 0;
  };
  struct Call {
    std::string op;     // "steam_set_achievement", "steam_upload_score", "achievement_post", ...
    std::string name;   // achievement or board
    double value = 0;
    int a = 0, b = 0, c = 0;
  };

  bool initialised = true, stats_ready = true, signed_in = true, overlay = true;
  bool refuse_uploads = false, refuse_downloads = false;
  std::string persona = "tester";
  int answer_delay_steps = 10;
  std::map<std::string, bool> achievements_held;
  std::map<std::string, std::vector<Entry>> boards;  // answers by board name
  std::vector<Call> calls;
  bool screenshot_request_next_step = false;
  std::vector<std::string> screenshots_sent;

  // Delays of the next answers, in steps, taken in order before answer_delay_steps applies (so a
  // test can make a later request's answer come first).
  std::deque<int> next_answer_delays;

  std::vector<Call> calls_of(const std::string& op) const;
  // Queues an answer of the test's own making (a malformed one, say) for `delay_steps` from now.
  void inject(AsyncEvent event, int delay_steps = 1);

  bool steam_initialised() override { return initialised; }
  bool steam_stats_ready() override { return stats_ready; }
  std::string steam_persona_name() override { return initialised ? persona : "you"; }
  bool steam_get_achievement(const std::string& name) override;
  void steam_set_achievement(const std::string& name) override;
  bool steam_upload_score(const std::string& board, double score) override;
  int steam_download_scores(const std::string& board, int first, int last) override;
  int steam_download_scores_around_user(const std::string& board, int first, int last) override;
  bool steam_overlay_enabled() override { return overlay; }
  bool steam_screenshot_requested() override;
  void steam_send_screenshot(const std::string& png, int w, int h) override;
  void achievement_login() override;
  bool achievement_available() override { return signed_in; }
  void achievement_post(const std::string& name, double percent) override;
  void achievement_post_score(const std::string& board, double score) override;
  int achievement_load_leaderboard(const std::string& board, int first, int last,
                                   int filter) override;
  void achievement_show_achievements() override;
  void achievement_show_leaderboards() override;
  void poll(std::vector<AsyncEvent>& out) override;

 private:
  struct Pending {
    long due = 0;
    AsyncEvent event;
  };
  // Builds a board download's answer and queues it; by_rank false takes the whole board.
  int queue_download(const std::string& board, int first, int last, bool by_rank);

  std::deque<Pending> pending_;
  int take_delay();

  long step_ = 0;
  int next_id_ = 1;
  bool screenshot_now_ = false;
};

}  // namespace engine
