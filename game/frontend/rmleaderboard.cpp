/*
 * Fills and draws two score columns, top and nearby, over a white veil. Creation works out the
 * board id, makes one getter per column and sends both requests; a send that fails arms an alarm
 * that tries again. Rows arrive later through take_steam_rows and sit in member arrays, which the
 * overlay draw reads. The request ids live in the globals, where -1 hides the column concerned.
 */
#include "game/frontend/rmleaderboard.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/frontend/router.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_rmleaderboard, engine::Instance);

namespace {

// The chooser's dark blue.
constexpr engine::Color kNavy = engine::make_color_rgb(0, 6, 32);
// Rows start at 22% of the height and step by 25 scaled units: with sh 720 and k 1, row 0 is at
// 158.4 and row 3 at 233.4.
constexpr double kRowTopPerSh = 0.22, kRowGapUnits = 25;
constexpr double kTopNameX = 0.245, kTopTimeX = 0.255, kNearNameX = 0.745, kNearTimeX = 0.755;
constexpr double kHubX = 0.5, kHubY = 0.9140625, kHubScale = 2;

engine::TextStyle row_style(double k, engine::HAlign align) {
  engine::TextStyle s;
  s.font = "font_hp";
  s.xscale = s.yscale = k;
  s.halign = align;
  return s;
}

}  // namespace

std::pair<std::string, std::string> full_board_row_text(int r, const std::string& name, const BoardValue& score) {
  // "0" is the filler from on_create, so a row that has received nothing shows dashes.
  if (name == "0") return {"-", "-"};
  // The chooser's time text, with the row's place for the rank.
  return chooser_row_text(name, static_cast<double>(r + 1), score, 1000);
}

void obj_rmleaderboard::on_create() {
  engine::World& w = world();
  Globals& g = G();
  g.lockplayer = 2;
  const obj_rmtrans* router = w.first<obj_rmtrans>();
  // Without a router the board is that of level 0.
  steam_lbid = level_info(router ? static_cast<int>(router->whichroom) : 0).steam_lbid;
  // The getters are made once and kept by id, so a retry reuses them.
  top_getter_ = make_score_getter<obj_room_steamtimegetter>(*this)->id();
  near_getter_ = make_score_getter<obj_room_steamtimegetter_near>(*this)->id();
  for (auto* col : {&steam_name, &steam_name_near}) col->fill("0");
  for (auto* col : {&steam_score, &steam_rank, &steam_score_near, &steam_rank_near}) col->fill(std::string("0"));
  // Cleared before the request goes out; clearing afterwards would lose anything the send had
  // stored here.
  g.score_get = 0;
  g.score_get_near = 0;
  request_boards();
}

// Unlike the chooser, the full board does not log its second request.
void obj_rmleaderboard::request_boards() {
  // The alarm is set only on failure, and its handler comes back here, so attempts repeat every 60
  // steps until one is sent.
  if (!send_level_steam_requests(world(), steam_lbid, top_getter_, near_getter_, /*log_near=*/false))
    alarm[kRetryDownload] = kRetrySteps;
}

void obj_rmleaderboard::on_alarm(int n) {
  if (n != kRetryDownload) return;
  engine::log_line("trying again to download room times");
  request_boards();
}

void obj_rmleaderboard::on_step() { G().lockplayer = 2; }

double obj_rmleaderboard::board_request_id(BoardList list) const {
  return list == BoardList::kTop ? G().score_get : G().score_get_near;
}

void obj_rmleaderboard::take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) {
  const bool top = list == BoardList::kTop;
  auto& name = top ? steam_name : steam_name_near;
  auto& score = top ? steam_score : steam_score_near;
  auto& rank = top ? steam_rank : steam_rank_near;
  // Limits the copy to the shorter side. If 3 rows arrive, indices 0 to 2 are replaced and the
  // rest keep what they held.
  const std::size_t n = std::min(rows.size(), name.size());
  for (std::size_t i = 0; i < n; ++i) {
    name[i] = board_display_name(rows[i].name);
    score[i] = rows[i].score;
    rank[i] = rows[i].rank;
  }
}

void obj_rmleaderboard::on_draw_overlay() {
  engine::World& w = world();
  const Globals& g = G();
  // Advanced before anything is drawn, so veil, rows and hub share one opacity within a frame.
  panel.fade_in();
  const double sw = g.sw, sh = g.sh, k = g.scaley;
  engine::Renderer& gfx = w.gfx();
  // The dark lists stand on a white veil, as the chooser stands on the router's white screen.
  gfx.draw_rect_color(0, 0, sw, sh, engine::col_white, panel.txtfdr, false);
  // Only the lists depend on desktop and Steam; the veil and hub are drawn regardless.
  if (w.platform().is_desktop()) {
    if (g.steam_api != 1) {
      engine::log_line("no steam");
    } else {
      if (g.score_get == -1) engine::log_line("score_get failed");
      else draw_list(true, sw, sh, k);
      if (g.score_get_near == -1) engine::log_line("score_get_near failed");
      else draw_list(false, sw, sh, k);
    }
  }
  if (const int hub = w.sprite("spr_hub"); hub >= 0)
    gfx.draw_sprite(hub, 0, kHubX * sw, kHubY * sh, kHubScale * k, kHubScale * k, 0, kNavy, panel.txtfdr);
  // draw_list leaves its navy and fade alpha set on the renderer, so both are put back for
  // whatever draws next.
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
}

void obj_rmleaderboard::draw_list(bool top, double sw, double sh, double k) {
  engine::Renderer& gfx = world().gfx();
  gfx.set_color(kNavy);
  gfx.set_alpha(panel.txtfdr);
  const auto& names = top ? steam_name : steam_name_near;
  const auto& scores = top ? steam_score : steam_score_near;
  const double name_x = (top ? kTopNameX : kNearNameX) * sw, time_x = (top ? kTopTimeX : kNearTimeX) * sw;
  // Named for the side of the gap, not the alignment: names end at name_x and times begin at
  // time_x, leaving 1% of the width between them.
  const engine::TextStyle left = row_style(k, engine::HAlign::Right), right = row_style(k, engine::HAlign::Left);
  for (int r = 0; r < kLevelBoardRows; ++r) {
    const auto text = full_board_row_text(r, names[static_cast<std::size_t>(r)], scores[static_cast<std::size_t>(r)]);
    const double y = kRowTopPerSh * sh + kRowGapUnits * r * k;
    gfx.draw_text(name_x, y, text.first, left);
    gfx.draw_text(time_x, y, text.second, right);
  }
}

void obj_rmleaderboard::dump_fields(nlohmann::json& out) const {
  out["txtfdr"] = panel.txtfdr;
  out["cando"] = panel.cando;
  out["steam_lbid"] = steam_lbid;
}

}  // namespace game
