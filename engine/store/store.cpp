/*
 * Provides two Store backends: one that refuses everything and one that plays a script for tests.
 * The scripted one notes requests in `calls`, builds answers from `boards` and puts them in
 * pending_ with the step at which they fall due. Only poll() advances step_ and hands answers out,
 * so nothing arrives until it is called. Downloads and leaderboard loads draw their ids from the
 * same counter, so an id is unique across both.
 */
#include "engine/store/store.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

double AsyncEvent::number(const std::string& key, double def) const {
  const auto it = values.find(key);
  if (it == values.end()) return def;
  // A value held as text is not converted: asking for it as a number gives the default, just as a
  // missing key does.
  const double* v = std::get_if<double>(&it->second);
  return v != nullptr ? *v : def;
}

std::string AsyncEvent::text(const std::string& key, const std::string& def) const {
  const auto it = values.find(key);
  if (it == values.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v != nullptr ? *v : def;
}

namespace {

// No store service exists on this machine: each reports itself unusable, and every call on it
// is dropped, so the game behaves as a build without the service.
class UnusableStore final : public Store {
 public:
  bool steam_initialised() override { return false; }
  bool steam_stats_ready() override { return false; }
  std::string steam_persona_name() override { return "you"; }
  bool steam_get_achievement(const std::string&) override { return false; }
  void steam_set_achievement(const std::string&) override {}
  bool steam_upload_score(const std::string&, double) override { return false; }
  int steam_download_scores(const std::string&, int, int) override { return -1; }
  int steam_download_scores_around_user(const std::string&, int, int) override { return -1; }
  bool steam_overlay_enabled() override { return false; }
  bool steam_screenshot_requested() override { return false; }
  void steam_send_screenshot(const std::string&, int, int) override {}
  void achievement_login() override {}
  bool achievement_available() override { return false; }
  void achievement_post(const std::string&, double) override {}
  void achievement_post_score(const std::string&, double) override {}
  int achievement_load_leaderboard(const std::string&, int, int, int) override { return -1; }
  void achievement_show_achievements() override {}
  void achievement_show_leaderboards() override {}
  void poll(std::vector<AsyncEvent>&) override {}
};

// Both ends count: first 2 and last 4 keep ranks 2, 3 and 4.
bool in_rank_range(const ScriptedStore::Entry& e, int first, int last) {
  return e.rank >= first && e.rank <= last;
}

}  // namespace

std::unique_ptr<Store> make_unusable_store() { return std::make_unique<UnusableStore>(); }

std::vector<ScriptedStore::Call> ScriptedStore::calls_of(const std::string& op) const {
  std::vector<Call> out;
  for (const Call& c : calls) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

bool ScriptedStore::steam_get_achievement(const std::string& name) {
  // Held achievements stay in the map while Steam is unusable and show again once it is usable.
  if (!steam_usable()) return false;
  const auto it = achievements_held.find(name);
  return it != achievements_held.end() && it->second;
}

void ScriptedStore::steam_set_achievement(const std::string& name) {
  // Recorded before the usable check, so a test can see attempts that had no effect.
  calls.push_back({"steam_set_achievement", name});
  if (steam_usable()) achievements_held[name] = true;
}

bool ScriptedStore::steam_upload_score(const std::string& board, double score) {
  // The score goes only into the record; `boards` is unchanged, so a later download still gives
  // the scripted entries.
  calls.push_back({"steam_upload_score", board, score});
  return steam_usable() && !refuse_uploads;
}

int ScriptedStore::steam_download_scores(const std::string& board, int first, int last) {
  calls.push_back({"steam_download_scores", board, 0, first, last});
  // A refusal comes before queue_download, so it uses up neither an id nor a delay from
  // next_answer_delays.
  if (!steam_usable() || refuse_downloads) return -1;
  return queue_download(board, first, last, true);
}

int ScriptedStore::steam_download_scores_around_user(const std::string& board, int first,
                                                     int last) {
  calls.push_back({"steam_download_scores_around_user", board, 0, first, last});
  if (!steam_usable() || refuse_downloads) return -1;
  // Offsets around the player need a player on the board; the whole board stands in for that.
  return queue_download(board, first, last, false);
}

int ScriptedStore::queue_download(const std::string& board, int first, int last, bool by_rank) {
  const int id = next_id_++;
  // Made an array explicitly so that an unknown board or an empty range is written as [] and not
  // null.
  nlohmann::json entries = nlohmann::json::array();
  const auto found = boards.find(board);
  if (found != boards.end()) {
    for (const Entry& e : found->second) {
      if (by_rank && !in_rank_range(e, first, last)) continue;
      entries.push_back({{"name", e.name}, {"score", e.score}, {"rank", e.rank}});
    }
  }
  AsyncEvent ev;
  ev.kind = AsyncEvent::Kind::Steam;
  ev.type = "leaderboard_download";
  ev.values["id"] = static_cast<double>(id);
  // Event values are only numbers or texts, so the list travels as JSON text for the receiver to
  // parse.
  ev.values["entries"] = nlohmann::json{{"entries", entries}}.dump();
  // With step_ at 5 and a delay of 10 the answer is due at step 15, the tenth poll from now.
  pending_.push_back({step_ + take_delay(), std::move(ev)});
  return id;
}

// Each queued answer uses up one entry of next_answer_delays, whether it is a download or a
// leaderboard load.
int ScriptedStore::take_delay() {
  if (next_answer_delays.empty()) return answer_delay_steps;
  const int d = next_answer_delays.front();
  next_answer_delays.pop_front();
  return d;
}

void ScriptedStore::inject(AsyncEvent event, int delay_steps) {
  // The event goes in as given: no id is added, so a test that wants it matched to a request must
  // set "id" itself.
  pending_.push_back({step_ + delay_steps, std::move(event)});
}

bool ScriptedStore::steam_screenshot_requested() {
  const bool now = screenshot_now_ && initialised;
  // Reading clears the flag, so one request is reported once even if asked about twice in a step.
  screenshot_now_ = false;
  return now;
}

void ScriptedStore::steam_send_screenshot(const std::string& png, int w, int h) {
  calls.push_back({"steam_send_screenshot", png, 0, w, h});
  screenshots_sent.push_back(png);
}

void ScriptedStore::achievement_login() { calls.push_back({"achievement_login", ""}); }

void ScriptedStore::achievement_post(const std::string& name, double percent) {
  calls.push_back({"achievement_post", name, percent});
}

void ScriptedStore::achievement_post_score(const std::string& board, double score) {
  calls.push_back({"achievement_post_score", board, score});
}

int ScriptedStore::achievement_load_leaderboard(const std::string& board, int first, int last,
                                                int filter) {
  calls.push_back({"achievement_load_leaderboard", board, 0, first, last, filter});
  const int id = next_id_++;
  // Without a sign-in the caller still gets a valid id, but no answer is ever queued for it, so a
  // caller must not count on one coming.
  if (!signed_in) return id;
  AsyncEvent ev;
  ev.kind = AsyncEvent::Kind::GameCenter;
  ev.type = "leaderboard_answer";
  ev.values["leaderboardid"] = board;
  int n = 0;
  const auto found = boards.find(board);
  if (found != boards.end()) {
    for (const Entry& e : found->second) {
      // Filter 1 asks for the list around the player; the whole board stands in for that.
      if (filter == 0 && !in_rank_range(e, first, last)) continue;
      // Numbers only the entries kept, so the keys have no gaps: with ranks 1 to 5 and a range of
      // 3 to 4, rank 3 becomes "Player0", rank 4 "Player1" and numentries is 2.
      const std::string i = std::to_string(n++);
      ev.values["Player" + i] = e.name;
      ev.values["Playerid" + i] = "G:" + e.name;
      ev.values["Rank" + i] = static_cast<double>(e.rank);
      ev.values["Score" + i] = e.score;
    }
  }
  ev.values["numentries"] = static_cast<double>(n);
  ev.values["id"] = static_cast<double>(id);
  pending_.push_back({step_ + take_delay(), std::move(ev)});
  return id;
}

void ScriptedStore::achievement_show_achievements() {
  calls.push_back({"achievement_show_achievements", ""});
}

void ScriptedStore::achievement_show_leaderboards() {
  calls.push_back({"achievement_show_leaderboards", ""});
}

void ScriptedStore::poll(std::vector<AsyncEvent>& out) {
  // Advanced before the due check, so an answer with delay 0 leaves at the next poll, the same as
  // one with delay 1.
  ++step_;
  // The request becomes visible for this step only; the next poll overwrites it even if nobody
  // read it.
  screenshot_now_ = screenshot_request_next_step;
  screenshot_request_next_step = false;
  // Due answers leave in the order they were asked for.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The whole queue is checked, not just its head, because a later request may have a shorter
    // delay: of two made at step 0 with delays 10 and 3, the second leaves at step 3 and the first
    // at step 10.
    if (it->due <= step_) {
      out.push_back(std::move(it->event));
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
