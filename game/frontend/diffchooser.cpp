/*
 * Runs the panel that opens over a hub to choose a level's difficulty, and shows that level's
 * times beside the choice. The level comes from the router's whichroom, which the table below
 * turns into a title, a record and board ids. At creation the panel makes two score getters and
 * asks the store for a top list and a near list; the rows are copied into columns that the drawing
 * code reads, and an alarm swaps which list is shown. Pointer positions become zones through one
 * function, used both for the glow in each step and for the release that acts. On Android no list
 * is requested: the player's own time and a store button take the board's place.
 */
#include "game/frontend/diffchooser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/rmleaderboard.h"
#include "game/frontend/router.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_diffchooser, engine::Instance);

namespace {

// The game's dark blue (its backgrounds' colour) and the highlight of the player's own row.
constexpr engine::Color kNavy = engine::make_color_rgb(0, 6, 32);
constexpr engine::Color kOwnEntry = engine::make_color_rgb(230, 120, 20);
constexpr engine::Color kBackdropTint = engine::make_color_rgb(100, 100, 100);
constexpr engine::Color kTitleGrey = engine::make_color_rgb(170, 170, 170);
constexpr double kRowGapUnits = 25;  // between board rows, in units of a 640-high screen
// The panel reaches from above the screen's top to below the board's last row; its top band,
// darker, carries the level's name, and a bay cut into its bottom edge holds the hub sign.
constexpr engine::Color kTitleBand = engine::make_color_rgb(24, 26, 40);
// Twice the 0.0625 of the screen height at which on_draw_overlay centres the title, so the title
// sits in the middle of the band. Change the two together.
constexpr double kTitleBandBottomPerSh = 0.125;
constexpr double kHubBayRadiusUnits = 44;  // units of a 640-high screen
constexpr engine::Color kBayColor = engine::col_white;  // the router's white veil behind the panel
// Headings and the board's note are smaller than the title: they share the panel's width.
constexpr const char* kHeadingFont = "font_default";

// Ties a router number to what the panel needs to know about that level.
struct LevelRow {
  int whichroom;
  LevelInfo info;
};

// Searched by number, so the order of the rows is free, but a number must appear once: the first
// match wins. The two board ids are equal for some levels and differ for others (18 to 22), so one
// cannot stand in for the other. The record is a pointer to a member of Globals, read through the
// live globals when the panel is made.
const LevelRow kLevels[] = {
    {7, {"GREED", &Globals::timerm1, "lb_rm1", "lb_rm1"}},
    {8, {"ANGER", &Globals::timerm2, "lb_rm2", "lb_rm2"}},
    {9, {"WOLF", &Globals::timerm3, "lb_rm3", "lb_rm3"}},
    {10, {"ANXT", &Globals::timerm4, "lb_rm4", "lb_rm4"}},
    {11, {"LIES", &Globals::timerm5, "lb_rm5", "lb_rm5"}},
    {12, {"BROOD", &Globals::timerm6, "lb_rm6", "lb_rm6"}},
    {13, {"FLEE", &Globals::timerm7, "lb_rm7", "lb_rm7"}},
    {14, {"PRIDE", &Globals::timerm8, "lb_rm8", "lb_rm8"}},
    {18, {"STRAY", &Globals::timerm21, "lb_rm2_1", "lb_rm21"}},
    {19, {"DRAG", &Globals::timerm22, "lb_rm2_2", "lb_rm22"}},
    {20, {"FLOOD", &Globals::timerm23, "lb_rm2_3", "lb_rm23"}},
    {21, {"PENT", &Globals::timerm24, "lb_rm2_4", "lb_rm24"}},
    {22, {"COIL", &Globals::timerm25, "lb_rm2_5", "lb_rm25"}},
    {15, {"SIN", &Globals::timermFIN, "lb_rmFIN", "lb_rmFIN"}},
};

// Takes a number as it is, and text only if the whole of it reads as a number: "8345" gives 8345,
// while "" and "83s" give false. On a false result out may already have been written, so callers
// must go by the return value.
bool number_of(const BoardValue& v, double& out) {
  if (const double* d = std::get_if<double>(&v)) {
    out = *d;
    return true;
  }
  const std::string& s = std::get<std::string>(v);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan"; the finite check turns them away so that they stay text.
  return end != nullptr && *end == '\0' && std::isfinite(out);
}

// Moves a glow one step up or down and holds it within 0 to 1, so a sign left halfway through
// lighting dims from where it was.
double glow_toward(double glow, bool inside, double step) {
  return std::clamp(glow + (inside ? step : -step), 0.0, 1.0);
}

// 0 stands for "no router". No row of kLevels has that number, so level_info then gives an empty
// LevelInfo.
double router_whichroom(engine::World& w) {
  const obj_rmtrans* r = w.first<obj_rmtrans>();
  return r ? r->whichroom : 0;
}

// While that panel exists, on_draw_overlay fades this one out, and fades it back in once it is
// gone.
bool full_board_panel_open(engine::World& w) {
  return w.exists<obj_rmleaderboard>();
}

engine::TextStyle text_style(double scale, engine::HAlign align, const char* font = "font_hp") {
  engine::TextStyle s;
  s.font = font;
  s.xscale = s.yscale = scale;
  s.halign = align;
  return s;
}

// Whether no row of a board holds an entry (the text "0" marks an empty row).
bool board_empty(const LevelBoardColumn<std::string>& names) {
  for (const std::string& n : names)
    if (n != "0") return false;
  return true;
}

}  // namespace

// ---- chooser_panel ------------------------------------------------------------------------------

void chooser_panel::fade_in() {
  // The growth itself grows with each call, so the fade starts slowly and speeds up. txtfdr is not
  // clamped and may end a little above 1; cando is set by the first call that finds it at 1 or
  // more, which is one call after it got there.
  fdadd += kStepGrowth;
  if (txtfdr < 1)
    txtfdr += kBaseGrowth + fdadd;
  else
    cando = 1;
}

// Falls by a fixed amount and stops at 0. fdadd keeps its value, so a later fade_in goes on at the
// speed already reached.
void chooser_panel::fade_out() { txtfdr = std::max(0.0, txtfdr - kFadeOutPerFrame); }

// ---- texts --------------------------------------------------------------------------------------

std::pair<std::string, std::string> chooser_row_text(const std::string& name, const BoardValue& rank,
                                                     const BoardValue& score, double ms_per_second) {
  // The name alone marks an empty row; rank and score are not looked at.
  if (name == "0") return {"-", "-"};
  std::string time = board_value_text(score);
  double raw = 0;
  // A score that does not read as a number is shown as the text that came.
  if (number_of(score, raw)) {
    // Seconds with three decimals, the whole part padded with spaces to six places.
    char buf[64];
    // ms_per_second is how many score units make a second: 83456 at 1000 gives "83.456" and 8345
    // at 100 gives "83.450", each with four spaces in front. An enormous score is cut to fit buf,
    // not written past it.
    std::snprintf(buf, sizeof buf, "%10.3f", raw / ms_per_second);
    time = buf;
  }
  return {board_value_text(rank) + ". " + name, time};
}

// An unknown number gives an empty LevelInfo, which is why on_create tests the record pointer
// before reading through it.
LevelInfo level_info(int whichroom) {
  for (const LevelRow& row : kLevels)
    if (row.whichroom == whichroom) return row.info;
  return {};
}

// Takes fractions of the screen, with fy growing downward. The rectangles do not overlap, so the
// order of the tests does not matter, and a point exactly on an edge belongs to none. They are
// kept apart from the drawing: the signs are drawn at (0.25, 0.3328125) and (0.25, 0.6875), inside
// the kOkay and kVery rectangles, and moving a sign means moving its rectangle here too.
ChooserZone chooser_zone(double fx, double fy) {
  if (fx > 0.45 && fx < 0.55 && fy > 0.82) return ChooserZone::kHub;
  if (fx > 0.1 && fx < 0.4 && fy > 0.25 && fy < 0.5) return ChooserZone::kOkay;
  if (fx > 0.1 && fx < 0.4 && fy > 0.6 && fy < 0.85) return ChooserZone::kVery;
  if (fx > 0.6 && fx < 0.9 && fy > 0.1 && fy < 0.25) return ChooserZone::kBoardTitle;
  return ChooserZone::kNone;
}

bool chooser_store_button_zone(double fx, double fy) {
  return fx > 0.625 && fx < 0.875 && fy > 0.3 && fy < 0.7;
}

// ---- obj_diffchooser ----------------------------------------------------------------------------

void obj_diffchooser::on_create() {
  engine::World& w = world();
  Globals& g = G();
  // Off iOS, draw_board draws nothing unless this is 1.
  g.steam_api = 1;
  // Without Steam the player is still "you": a missing persona name never becomes the name.
  engine::Store& store = w.store();
  // The name is asked for only once Steam is initialised. draw_board later compares it with the
  // names on the board to find the player's own row.
  const std::string persona = store.steam_initialised() ? store.steam_persona_name() : "";
  g.steam_nick = persona.empty() ? "you" : persona;

  panel = {};
  // on_step sets this again each step; act_on_release puts it back to 0 on each way out of the
  // panel.
  g.lockplayer = 2;
  lightup_okay = lightup_very = lightup_hub = lightup_lb = 0;
  const LevelInfo info = level_info(static_cast<int>(router_whichroom(w)));
  rm_title = info.title;
  my_time = info.record ? g.*info.record : 0;

  const engine::PlatformKind kind = w.platform().kind();
  // Android stops here, with no getters, no swap alarm and the lists not filled. Its drawing reads
  // my_time and never the lists.
  if (kind == engine::PlatformKind::Android) return;
  show_which_lb = kTopTimes;
  alarm[kSwapList] = kFirstSwapSteps;
  if (kind == engine::PlatformKind::IOS) {
    ios_lbid = info.ios_lbid;
    // The getters are kept by id and looked up again at each request, so one that has gone is
    // found missing instead of being reached through a stale pointer. Both must exist before
    // request_boards runs, or no window is opened for them.
    top_getter_ = make_score_getter<obj_room_iostimegetter>(*this)->id();
    near_getter_ = make_score_getter<obj_room_iostimegetter_near>(*this)->id();
  } else {
    steam_lbid = info.steam_lbid;
    top_getter_ = make_score_getter<obj_room_steamtimegetter>(*this)->id();
    near_getter_ = make_score_getter<obj_room_steamtimegetter_near>(*this)->id();
  }
  // Clearing comes before asking, so it cannot wipe rows that a request brings in.
  clear_lists();
  request_boards();
}

// The text "0" in a name column is the mark for an empty row that board_empty and chooser_row_text
// test for. Another filler would make unfilled rows show up as entries.
void obj_diffchooser::clear_lists() {
  for (auto* col : {&steam_name, &steam_name_new, &steam_name_near, &steam_name_near_new, &playername,
                    &playerid, &playername_near, &playerid_near})
    col->fill("0");
  for (auto* col : {&steam_score, &steam_rank, &steam_score_near, &steam_rank_near, &playerrank,
                    &playerscore, &playerrank_near, &playerscore_near})
    col->fill(std::string("0"));
}

void obj_diffchooser::request_boards() {
  // draw_board hides a list whose request id is -1. Starting from 0 keeps a -1 left by an earlier
  // request from hiding this one, also while Steam is not yet usable and nothing has been sent.
  G().score_get = 0;
  G().score_get_near = 0;
  if (world().platform().kind() == engine::PlatformKind::IOS)
    request_game_center_boards();
  else
    request_steam_boards();
}

// Sends the top request, then the near one, and opens each getter's window just before its request
// goes out. A getter that no longer exists is skipped, but its request is still sent. The ids that
// send returns go into the globals, where board_request_id reads them.
void send_level_board_requests(engine::World& w, int top_getter, int near_getter,
                               const std::function<int(BoardList)>& send, bool log_near) {
  Globals& g = G();
  engine::log_line("trying to downloading room times");
  if (score_getter* top = find_score_getter(w, top_getter)) top->open_window();
  g.score_get = send(BoardList::kTop);
  if (log_near) engine::log_line("trying to downloading room times near");
  if (score_getter* near = find_score_getter(w, near_getter)) near->open_window();
  g.score_get_near = send(BoardList::kNear);
}

// Returns false, with no window opened and nothing sent, when Steam is not usable; trying again is
// left to the caller.
bool send_level_steam_requests(engine::World& w, const std::string& lbid, int top_getter, int near_getter,
                               bool log_near) {
  engine::Store& store = w.store();
  if (!store.steam_usable()) return false;
  using C = obj_diffchooser;
  send_level_board_requests(
      w, top_getter, near_getter,
      [&](BoardList list) {
        return list == BoardList::kTop ? store.steam_download_scores(lbid, C::kTopFirst, C::kTopLast)
                                       : store.steam_download_scores_around_user(lbid, C::kNearFirst, C::kNearLast);
      },
      log_near);
  return true;
}

void obj_diffchooser::request_steam_boards() {
  // The alarm leads back here through on_alarm, so the attempts go on until Steam is usable or the
  // panel is gone.
  if (!send_level_steam_requests(world(), steam_lbid, top_getter_, near_getter_)) alarm[kRetryDownload] = kRetrySteps;
}

// Game Center is asked once, whether or not it is up.
void obj_diffchooser::request_game_center_boards() {
  engine::Store& store = world().store();
  send_level_board_requests(world(), top_getter_, near_getter_, [&](BoardList list) {
    return store.achievement_load_leaderboard(ios_lbid, kTopFirst, kTopLast, list == BoardList::kTop ? 0 : 1);
  });
}

double obj_diffchooser::board_request_id(BoardList list) const {
  return list == BoardList::kTop ? G().score_get : G().score_get_near;
}

// Keeps each name twice: as it came, to compare with the player's own, and in its display form, to
// draw.
void obj_diffchooser::take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) {
  const bool top = list == BoardList::kTop;
  auto& name = top ? steam_name : steam_name_near;
  auto& shown = top ? steam_name_new : steam_name_near_new;
  auto& score = top ? steam_score : steam_score_near;
  auto& rank = top ? steam_rank : steam_rank_near;
  // Extra rows are dropped. With fewer rows than places, the remaining places keep what they held,
  // which is the empty mark after clear_lists.
  const std::size_t n = std::min(rows.size(), name.size());
  for (std::size_t i = 0; i < n; ++i) {
    name[i] = rows[i].name;
    shown[i] = board_display_name(rows[i].name);
    score[i] = rows[i].score;
    rank[i] = rows[i].rank;
  }
}

// Works as take_steam_rows does, but keeps the player id with each name and has no separate
// display form: draw_board shows these names as they came.
void obj_diffchooser::take_game_center_rows(BoardList list, const std::vector<GameCenterBoardEntry>& rows) {
  const bool top = list == BoardList::kTop;
  auto& name = top ? playername : playername_near;
  auto& id = top ? playerid : playerid_near;
  auto& rank = top ? playerrank : playerrank_near;
  auto& score = top ? playerscore : playerscore_near;
  const std::size_t n = std::min(rows.size(), name.size());
  for (std::size_t i = 0; i < n; ++i) {
    name[i] = rows[i].name;
    id[i] = rows[i].player_id;
    rank[i] = rows[i].rank;
    score[i] = rows[i].score;
  }
}

void obj_diffchooser::on_alarm(int n) {
  if (n == kRetryDownload) {
    engine::log_line("trying again to download room times");
    request_steam_boards();
    return;
  }
  if (n != kSwapList) return;
  show_which_lb = show_which_lb == kTopTimes ? kNearTimes : kTopTimes;
  // An alarm runs once, so it is set again here to keep the two lists taking turns.
  alarm[kSwapList] = kSwapSteps;
}

void obj_diffchooser::on_step() {
  engine::World& w = world();
  Globals& g = G();
  g.lockplayer = 2;
  const double fx = w.input().pointer_raw_x(0) / g.sw;
  const double fy = w.input().pointer_raw_y(0) / g.sh;
  // The same zones decide the release, so the sign that lights up is the one a click would choose.
  const ChooserZone zone = chooser_zone(fx, fy);
  lightup_okay = glow_toward(lightup_okay, zone == ChooserZone::kOkay, kGlowPerStep);
  lightup_very = glow_toward(lightup_very, zone == ChooserZone::kVery, kGlowPerStep);
  lightup_hub = glow_toward(lightup_hub, zone == ChooserZone::kHub, kGlowPerStep);
  lightup_lb = glow_toward(lightup_lb, zone == ChooserZone::kBoardTitle, kGlowPerStep);
}

// Releases are read after every step, so the pad's trigger (a release that control makes in
// its step) counts as the mouse does. Only the release decides, wherever the press began.
void obj_diffchooser::on_end_step() {
  engine::Input& in = world().input();
  // Releases during the fade-in are dropped, not kept for later.
  if (panel.ready() && in.pointer_released(0)) act_on_release(in.pointer_raw_x(0), in.pointer_raw_y(0));
}

void obj_diffchooser::act_on_release(double raw_x, double raw_y) {
  engine::World& w = world();
  Globals& g = G();
  const double fx = raw_x / g.sw, fy = raw_y / g.sh;
  const ChooserZone zone = chooser_zone(fx, fy);
  if (zone == ChooserZone::kHub) {
    g.lockplayer = 0;
    // The hub starts again, and the hero at the level's gate.
    w.goto_room(w.room_name() == "rm_hub2" ? "rm_hub2" : "rm_hub");
    destroy();
    return;
  }
  if (zone == ChooserZone::kOkay || zone == ChooserZone::kVery) {
    g.lockplayer = 0;
    // 1 is the "okay" sign and 2 the "very" sign. It is set before the room change so that the
    // level finds it in place.
    g.roomdiff = zone == ChooserZone::kOkay ? 1 : 2;
    // The router is read again here, so the level entered is the one it names at the click, not
    // the one read when the panel was made.
    w.goto_room(std::string(room_of_number(static_cast<int>(router_whichroom(w)))));
    destroy();
    return;
  }
  // Android has no lists to swap, so the board title does nothing there and the store button is
  // tested instead.
  if (w.platform().kind() == engine::PlatformKind::Android) {
    if (chooser_store_button_zone(fx, fy)) w.store().achievement_show_leaderboards();
    return;
  }
  if (zone == ChooserZone::kBoardTitle) {
    // The click does not swap the list itself: it brings the alarm forward, so on_alarm makes the
    // swap and starts a full kSwapSteps wait. A list just called up is therefore not swapped away
    // by the old countdown.
    alarm[kSwapList] = 1;
    play_hero_sound(w, "snd_chime");
  }
}

void obj_diffchooser::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const double sw = G().sw, sh = G().sh, k = G().scaley;

  // The fade moves once per drawn overlay, not in on_step, so its pace follows the drawing.
  if (full_board_panel_open(w))
    panel.fade_out();
  else
    panel.fade_in();
  const double a = panel.txtfdr;

  if (const int s = w.sprite("spr_diffs"); s >= 0) {
    gfx.draw_sprite(s, 2, 0.5 * sw, 0.4765625 * sh, 3 * k, 6.78 * k, 0, kBackdropTint, a);
    const engine::SpriteInfo& info = w.sprites().info(s);
    // Works out the backdrop's edges from the same centre and scales as the draw above, so the
    // band fits it: a sprite 100 wide at k = 1 gives a half width of 150. The factors 3 and 6.78
    // and the centre must change in both places.
    const double half_w = 0.5 * info.width * 3 * k, top = 0.4765625 * sh - info.origin_y * 6.78 * k;
    gfx.draw_rect_color(0.5 * sw - half_w, top, 0.5 * sw + half_w, kTitleBandBottomPerSh * sh, kTitleBand, a, false);
    gfx.set_color(kBayColor);
    gfx.set_alpha(a);
    // Shares its centre with the hub sign below and is drawn first, so the sign lies on top of the
    // bay.
    gfx.draw_circle(0.5 * sw, 0.9140625 * sh, kHubBayRadiusUnits * k, false, 48);
  }

  if (const int s = w.sprite("spr_hub"); s >= 0) {
    const double gl = lightup_hub;
    // Runs from (0, 6, 32), the same colour as kNavy, with no glow to (17, 36, 147) at full glow.
    const engine::Color tint = engine::make_color_rgb(static_cast<int>(17 * gl), static_cast<int>(6 + 30 * gl),
                                                      static_cast<int>(32 + 115 * gl));
    const double scale = (2 + 0.1 * gl) * k;
    // Once the panel is ready the sign is drawn solid, whatever the panel's own fade is at that
    // moment.
    gfx.draw_sprite(s, 0, 0.5 * sw, 0.9140625 * sh, scale, scale, 0, tint, panel.ready() ? 1 : a);
  }

  gfx.set_alpha(a);
  gfx.set_color(kTitleGrey);
  engine::TextStyle title = text_style(2.5 * k, engine::HAlign::Center);
  title.valign = engine::VAlign::Middle;  // in the middle of the panel's top band
  gfx.draw_text(0.5 * sw, 0.0625 * sh, rm_title, title);

  // The lit picture is laid over the plain one with the glow as its strength, so at a glow of 0.5
  // it shows half through. Both grow together from 0.85 to 0.865 of their size, which keeps them
  // aligned.
  auto sign = [&](const char* plain, const char* lit, double fy, double glow) {
    const double scale = (0.85 + 0.015 * glow) * k;
    if (const int s = w.sprite(plain); s >= 0)
      gfx.draw_sprite(s, 0, 0.25 * sw, fy * sh, scale, scale, 0, engine::col_white, a);
    if (const int s = w.sprite(lit); s >= 0)
      gfx.draw_sprite(s, 0, 0.25 * sw, fy * sh, scale, scale, 0, engine::col_white, glow * a);
  };
  sign("spr_diff_o1", "spr_diff_o2", 0.3328125, lightup_okay);
  sign("spr_diff_v1", "spr_diff_v2", 0.6875, lightup_very);

  gfx.set_alpha(a);
  gfx.set_color(kNavy);
  gfx.draw_text(0.25 * sw, 0.1484375 * sh, "choose difficulty",
                text_style(1.5 * k, engine::HAlign::Center, kHeadingFont));

  if (w.platform().kind() == engine::PlatformKind::Android)
    draw_android_board(sw, sh, k);
  else
    draw_board(sw, sh, k);
  // Colour and alpha stay set in the renderer, so they are put back for whatever draws next.
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
}

void obj_diffchooser::draw_board(double sw, double sh, double k) {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const bool ios = w.platform().kind() == engine::PlatformKind::IOS;
  // Without a usable board not even the heading is drawn. iOS goes by the store's state, the
  // others by steam_api.
  if (ios ? !w.store().achievement_available() : g.steam_api != 1) return;
  const double a = panel.txtfdr;
  const double gl = lightup_lb;
  gfx.set_alpha(a);
  gfx.set_color(kNavy);
  gfx.draw_text(0.75 * sw, 0.1484375 * sh, "'very' leaderboard",
                text_style((1.5 + 0.015 * gl) * k, engine::HAlign::Center, kHeadingFont));

  const bool top = show_which_lb == kTopTimes;
  // Only the list on show is tested: if its request gave -1 the heading stays alone until the swap
  // brings the other list.
  if ((top ? g.score_get : g.score_get_near) == -1) return;
  // The subtitle lights from a dark grey toward a deep blue: both read on the grey backdrop (a
  // grey of the backdrop's own shade would not).
  gfx.set_color(engine::make_color_rgb(static_cast<int>(40 - 30 * gl), static_cast<int>(40 - 10 * gl),
                                       static_cast<int>(48 + 62 * gl)));
  gfx.draw_text(0.75 * sw, 0.1953125 * sh, top ? "top times" : "times close to yours",
                text_style((0.8 + 0.035 * gl) * k, engine::HAlign::Center, kHeadingFont));

  // A board with no entry at all says so, in place of its rows of dashes.
  const LevelBoardColumn<std::string>& names =
      ios ? (top ? playername : playername_near) : (top ? steam_name : steam_name_near);
  if (board_empty(names)) {
    gfx.set_color(kNavy);
    gfx.draw_text(0.75 * sw, 0.25 * sh, "no time set yet", text_style(k, engine::HAlign::Center, kHeadingFont));
    return;
  }

  // Named for the column, not the alignment: the left column ends at 0.8 of the width and the
  // right one starts at 0.81, so names of any length meet the times at one line.
  const engine::TextStyle left = text_style(k, engine::HAlign::Right);
  const engine::TextStyle right = text_style(k, engine::HAlign::Left);
  for (int i = 0; i < kLevelBoardRows; ++i) {
    std::pair<std::string, std::string> row;
    bool own = false;
    if (ios) {
      // Game Center scores count hundredths of a second, Steam scores thousandths.
      row = top ? chooser_row_text(playername[i], playerrank[i], playerscore[i], 100)
                : chooser_row_text(playername_near[i], playerrank_near[i], playerscore_near[i], 100);
    } else {
      const std::string& name = top ? steam_name[i] : steam_name_near[i];
      row = top ? chooser_row_text(steam_name_new[i], steam_rank[i], steam_score[i], 1000)
                : chooser_row_text(steam_name_near_new[i], steam_rank_near[i], steam_score_near[i], 1000);
      // Compares the name as Steam gave it, since the display form may differ. The "0" test keeps
      // empty rows from lighting up for a player who goes by that name.
      own = name != "0" && name == g.steam_nick;
    }
    const double ry = 0.25 * sh + kRowGapUnits * i * k;
    gfx.set_color(own ? kOwnEntry : kNavy);
    gfx.draw_text(0.8 * sw, ry, row.first, left);
    gfx.draw_text(0.81 * sw, ry, row.second, right);
  }
}

void obj_diffchooser::draw_android_board(double sw, double sh, double k) {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const int button = w.sprite("spr_googplay");
  const double a = panel.txtfdr;
  double button_y = 0.5;
  // my_time is in milliseconds, and 0 means there is no record to show. With one, the button moves
  // down to make room for the time.
  if (my_time > 0) {
    gfx.set_alpha(a);
    gfx.set_color(kNavy);
    gfx.draw_text(0.75 * sw, 0.1484375 * sh, "'very' time", text_style(1.5 * k, engine::HAlign::Center, kHeadingFont));
    gfx.draw_text(0.75 * sw, 0.34 * sh, number_text(my_time / 1000), text_style(3 * k, engine::HAlign::Center));
    button_y = 0.57;
  }
  if (button >= 0) gfx.draw_sprite(button, 0, 0.75 * sw, button_y * sh, k, k, 0, engine::col_white, a);
}

// The board's rows and the getter ids are left out, so a dump shows the state of the panel but not
// what the lists hold.
void obj_diffchooser::dump_fields(nlohmann::json& out) const {
  out["txtfdr"] = panel.txtfdr;
  out["fdadd"] = panel.fdadd;
  out["cando"] = panel.cando;
  out["rm_title"] = rm_title;
  out["my_time"] = my_time;
  out["lightup_okay"] = lightup_okay;
  out["lightup_very"] = lightup_very;
  out["lightup_hub"] = lightup_hub;
  out["lightup_lb"] = lightup_lb;
  out["show_which_lb"] = show_which_lb;
  out["steam_lbid"] = steam_lbid;
  out["ios_lbid"] = ios_lbid;
}

}  // namespace game
