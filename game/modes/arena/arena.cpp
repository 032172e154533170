/*
 * Runs one arena fight from creation to scoring. Each step ages the run, counts down to the next
 * spawn and pulls the hero back onto the floor, while enemies raise totkilled through the
 * arena_score functions at the end. When health runs out, end_run fires the scoring event once and
 * sets gameover, which stops the clock and the spawns but not the drawing. Beside this, requests
 * to Steam or Game Center leave their ids in score_get and score_get_near, getters hand the rows
 * back through the take functions, and an alarm swaps which list is drawn.
 */
#include "game/modes/arena/arena.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"
#include "game/globals.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/flak_bomb.h"
#include "game/modes/arena/shield.h"
#include "game/save_keys.h"

namespace game {

ENGINE_OBJECT(obj_arena, engine::Instance);

namespace {

// One board name serves the Steam requests, the Game Center requests and the posting of a new
// record, so what is posted lands on the board that is shown.
constexpr const char* kArenaBoard = "lb_arena1";
// Every third drone of a run is a point.
constexpr double kDronesPerPoint = 3;

// The overlay: the score and the record under the top edge, swaying with the hero's lead over
// the camera. Heights in parts of the screen height, scales in units of scaley.
constexpr double kHudAlpha = 0.5, kHudShadowPx = 2, kHudLeadDiv = 10;
constexpr double kScoreY = 0.04, kRecordY = 0.08, kRecordScale = 0.75;

// The in-room board, room pixels: the rows under a white title bar in the middle of the room.
constexpr double kRowTopY = 1295, kRowGapY = 34, kNameRightX = 4500, kScoreLeftX = 4520;
constexpr double kBarLeft = 4050, kBarTop = 1234, kBarRight = 4750, kBarBottom = 1280;
constexpr double kTitleX = 4440, kTitleY = 1210, kTitleScale = 2;
// The player's own row stands out in the board's gold.
constexpr engine::Color col_ownentry = engine::make_color_rgb(200, 120, 0);

// The edges of the hero's floor: faint bands of light, room pixels.
constexpr double kEdgeWidthPx = 6, kEdgeAlpha = 0.18, kEdgeProbePx = 8;
constexpr engine::Color kEdgeColor = engine::make_color_rgb(140, 220, 255);

// The blink hint: a band under the hero and its text, room pixels.
constexpr double kHintHalfWidth = 5000, kHintBandTop = 22, kHintBandBottom = 82, kHintTextY = 50;
constexpr double kHintBandAlpha = 0.6, kHintScale = 1.5;

// The groups of a spawn by phase: equal chance among three.
enum class Group { kCrawler, kDrones };

// The ball and health amounts count as unbought at 1, the upgrades and the shield at 0.
bool nothing_bought(const Globals& g) {
  return g.rpg_ballupgrade == 0 && g.rpg_blinkupgrade == 0 && g.rpg_ballamt == 1 && g.rpg_hpamt == 1 &&
         g.rpg_shieldamt == 0;
}

// Null when no arena controller lives in the world, which is why each arena_score function tests
// the result before counting.
obj_arena* run_of(engine::World& w) { return w.first<obj_arena>(); }

}  // namespace

// ---- start of a run -------------------------------------------------------------------------------

void obj_arena::on_create() {
  engine::World& w = world();
  Globals& g = G();
  show_which_lb = 1;
  alarm[kSwapBoard] = kBoardSwapSteps;
  // The boards: Steam's getters on every platform (off the desktop Steam is never ready, so
  // only its retry runs), Game Center's on iOS.
  steam_getters_[0] = make_score_getter<obj_arena_steamscoregetter>(*this)->id();
  steam_getters_[1] = make_score_getter<obj_arena_steamscoregetter_near>(*this)->id();
  const bool ios = w.platform().kind() == engine::PlatformKind::IOS;
  if (ios) {
    game_center_getters_[0] = make_score_getter<obj_arena_steamscoregetter_ios>(*this)->id();
    game_center_getters_[1] = make_score_getter<obj_arena_steamscoregetter_near_ios>(*this)->id();
  }
  // The lists and both request ids are cleared before the requests go out. Done afterwards, the
  // reset would wipe the ids that the requests have just stored.
  top_list.fill({});
  near_list.fill({});
  g.score_get = 0;
  g.score_get_near = 0;
  request_steam_boards();
  if (ios) request_game_center_boards();

  // Judged once, at the start: arena_end_run reads this flag, so the run is scored by what was
  // owned when it began.
  g.arenabasic = nothing_bought(g) ? 1 : 0;
  totkilled = enem1killed = enem2killed = 0;
  vartime = 0;
  // A countdown of 0 makes the first step spawn at once; the second spawn then waits on a
  // countdown of 470.
  alarmy = 0;
  alarmz = kFirstGap;
  gameover = newhighscore = 0;
  fdrhelp = 1;
  spawns = 0;

  if (g.rpg_shieldamt > 0) {
    if (const PLAYER* hero = w.first<PLAYER>()) w.create<obj_shield>(hero->x, hero->y);
  }
}

// ---- each step ------------------------------------------------------------------------------------

void obj_arena::on_step() {
  engine::World& w = world();
  Globals& g = G();
  if (fdrhelp > 0) fdrhelp -= kHintFade;
  // Tested before the clock and the countdown, so the step that finds the hero dead scores the run
  // and spawns nothing more.
  if (g.hp <= 0 && gameover == 0) end_run();
  if (gameover == 0) {
    const double rs = w.room_speed;
    if (g.hp > 0) vartime += 1 / rs;
    if (alarmy <= 0) {
      spawn();
      play_hero_sound(w, "snd_arena_spawn");
      // The gap shrinks before it is loaded, so 480 itself is never counted down. The last cut
      // takes 130 to 120, which is under kShortestGap, and the length stays there.
      if (alarmz > kShortestGap) alarmz -= kGapShrink;
      alarmy = alarmz;
    } else {
      // At room speed 60 this takes 0.75 + 15/60 = 1 a step; at 30 it takes 1.25, so a countdown
      // of 470 lasts 376 steps, about 12.5 seconds instead of 7.8.
      alarmy -= kCountBase + kCountPerRoomSpeed / rs;
    }
  }
  clamp_hero();
}

// Holds the hero by position alone, after the run has ended too. Nothing happens without a hero or
// before it has a body.
void obj_arena::clamp_hero() {
  PLAYER* hero = world().first<PLAYER>();
  if (!hero || !hero->body()) return;
  engine::Body* b = hero->body();
  const double cx = std::clamp(b->x(), kHeroMinX, kHeroMaxX);
  if (cx != b->x()) {
    b->set_position(cx, b->y());
    // The instance's x is set along with the body's, so whatever reads hero->x later in this step
    // sees the held position and not the one past the edge.
    hero->x = cx;
  }
}

// Picks an end of the room, then a group, then bombs. The spawn is counted even when the caps
// leave it without a group.
void obj_arena::spawn() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  spawns += 1;
  const bool west = rng.irandom(1) == 0;
  const double px = west ? kWestSpawnX : kEastSpawnX, sy = west ? kWestSpawnY : kEastSpawnY;

  int bombs = 0;
  // vartime is a sum of 1 / room speed, and a fraction such as 1/60 is not exact in binary, so the
  // phase limits are compared with approx_ge and not with a plain >=.
  if (!engine::approx_ge(vartime, kCappedFrom)) {
    // The opening: a small crawler group, whatever lives.
    w.create<obj_arena_1_1>(px, sy);
  } else {
    // Both caps must have room for either kind: 80 living legs hold back a drone group as well,
    // and 12 drones a crawler group.
    const bool within_cap = w.count<obj_arena_1_2>() < kLegCap && w.count<obj_arena_2_2>() < kDroneCap;
    Group pick = Group::kCrawler;
    const long roll = rng.irandom(2);
    // Drones are the likelier group, two in three, only from 30 to 100 seconds; before and after
    // that crawlers are.
    if (engine::approx_ge(vartime, kDroneHeavyFrom) && !engine::approx_ge(vartime, kTwoBombsFrom))
      pick = roll == 0 ? Group::kCrawler : Group::kDrones;  // crawler, drones, drones
    else
      pick = roll == 2 ? Group::kDrones : Group::kCrawler;  // crawler, crawler, drones
    if (within_cap) {
      if (pick == Group::kCrawler) w.create<obj_arena_1_1>(px, sy);
      else w.create<obj_arena_2_1>(px, sy);
    }
    // Bombs stand outside the caps. From 30 seconds half of the spawns bring them: 1 at first, 2
    // from 100 seconds, 5 from 200.
    if (engine::approx_ge(vartime, kDroneHeavyFrom) && rng.irandom(1) == 0) {
      bombs = engine::approx_ge(vartime, kFiveBombsFrom) ? 5 : engine::approx_ge(vartime, kTwoBombsFrom) ? 2 : 1;
    }
  }
  const PLAYER* hero = w.first<PLAYER>();
  const double hx = hero ? hero->x : (kHeroMinX + kHeroMaxX) / 2;
  for (int i = 0; i < bombs; ++i) {
    // With the hero at 6248 the draw runs from 5848 to 6648 and everything past 6200 is put on
    // 6200, so bombs gather there when the hero stands at the east edge.
    const double bx = std::clamp(hx - kBombSpreadPx / 2 + rng.random(kBombSpreadPx), kBombMinX, kBombMaxX);
    const double by = kBombTopY + rng.random(kBombDepthPx);
    w.create<obj_arena_3_0>(bx, by);
  }
}

void obj_arena::on_alarm(int n) {
  switch (n) {
    // Re-arms itself, so the lists take turns for as long as the controller lives; the swap asks
    // the store for nothing.
    case kSwapBoard:
      show_which_lb = show_which_lb == 1 ? 2 : 1;
      alarm[kSwapBoard] = kBoardSwapSteps;
      break;
    case kRetrySteam:
      engine::log_line("trying again to downloading arena scores");
      request_steam_boards();
      break;
    case kRetryGameCenter:
      engine::log_line("trying again to downloading arena scores");
      request_game_center_boards();
      break;
    default:
      break;
  }
}

// ---- the boards -----------------------------------------------------------------------------------

void obj_arena::request_steam_boards() {
  engine::World& w = world();
  engine::Store& store = w.store();
  // Off the desktop Steam's statistics are never ready.
  if (!w.platform().is_desktop() || !store.steam_usable()) {
    // Leaves score_get and score_get_near untouched. On iOS this retry comes round every 60 steps,
    // and writing here would overwrite the ids of the Game Center requests, which use the same
    // globals.
    alarm[kRetrySteam] = kBoardRetrySteps;
    return;
  }
  Globals& g = G();
  engine::log_line("trying to downloading arena scores");
  // The window is opened before the request is sent, and a getter that no longer exists is skipped
  // while the request still goes out.
  if (score_getter* top = find_score_getter(w, steam_getters_[0])) top->open_window();
  g.score_get = store.steam_download_scores(kArenaBoard, kTopFirst, kTopLast);
  engine::log_line("trying to downloading arena scores near");
  if (score_getter* near = find_score_getter(w, steam_getters_[1])) near->open_window();
  g.score_get_near = store.steam_download_scores_around_user(kArenaBoard, kNearFirst, kNearLast);
}

void obj_arena::request_game_center_boards() {
  engine::World& w = world();
  engine::Store& store = w.store();
  if (!store.achievement_available()) {
    // The request function arms its own retry and does so only on this path, so the retries end
    // with the first request that goes out.
    alarm[kRetryGameCenter] = kBoardRetrySteps;
    return;
  }
  Globals& g = G();
  engine::log_line("trying to downloading arena scores");
  if (score_getter* top = find_score_getter(w, game_center_getters_[0])) top->open_window();
  g.score_get = store.achievement_load_leaderboard(kArenaBoard, kTopFirst, kTopLast, 0);
  engine::log_line("trying to downloading arena scores near");
  if (score_getter* near = find_score_getter(w, game_center_getters_[1])) near->open_window();
  g.score_get_near = store.achievement_load_leaderboard(kArenaBoard, kNearFirst, kNearLast, 1);
}

double obj_arena::board_request_id(BoardList list) const {
  return list == BoardList::kTop ? G().score_get : G().score_get_near;
}

std::string obj_arena::game_center_board() const { return kArenaBoard; }

void obj_arena::take_steam_rows(BoardList list, const std::vector<SteamBoardEntry>& rows) {
  ArenaBoardList& out = list == BoardList::kTop ? top_list : near_list;
  // Rows beyond the list's 25 are dropped; the near range, -5 to 20, can span 26 places. A shorter
  // reply overwrites only the rows it has and leaves the later ones as they were.
  const std::size_t n = std::min(rows.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    ArenaBoardRow& row = out[i];
    // The raw name is kept beside the shown one because draw_board compares it with steam_nick to
    // find the player's own row.
    row.name = rows[i].name;
    row.display = board_display_name(rows[i].name);
    row.rank = board_value_text(rows[i].rank);
    row.score = whole_number_text(rows[i].score);
  }
}

void obj_arena::take_game_center_rows(BoardList list, const std::vector<GameCenterBoardEntry>& rows) {
  ArenaBoardList& out = list == BoardList::kTop ? top_list : near_list;
  const std::size_t n = std::min(rows.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    ArenaBoardRow& row = out[i];
    row.name = row.display = rows[i].name;  // Game Center's names are shown as they come
    row.player_id = rows[i].player_id;
    row.rank = board_value_text(rows[i].rank);
    row.score = whole_number_text(rows[i].score);
  }
}

// ---- the end of a run -----------------------------------------------------------------------------

void obj_arena::on_user_event(int n) {
  if (n == kEndRun) arena_end_run();
}

// Both on_step and the users of ArenaRunLink may call this; the gameover test makes the later
// calls do nothing. arena_end_run has no such test, so a run is to be ended through here.
void obj_arena::end_run() {
  if (gameover != 0) return;
  world().perform_user_event(*this, kEndRun);
  gameover = 1;
}

void obj_arena::arena_end_run() {
  engine::World& w = world();
  Globals& g = G();
  // Equalling the record is not a new one. The 100-point achievement is looked at only here, so a
  // run of 120 under a record of 150 posts neither a score nor that achievement.
  if (totkilled > g.maxarena) {
    g.maxarena = std::min(totkilled, kMaxScore);
    newhighscore = 1;
    scr_post_score(w, kArenaBoard, g.maxarena);
    if (g.maxarena >= kAchArena100) scr_post_achievement(w, "ach_arena_100");
  }
  if (g.arenabasic == 1) {
    if (totkilled >= desktop_or_phone(w, kBasicDesktop, kBasicPhone)) scr_post_achievement(w, "ach_arena_basic10");
  }
}

// ---- drawing --------------------------------------------------------------------------------------

void obj_arena::on_draw() {
  draw_edges();
  draw_board();
  draw_blink_hint();
}

void obj_arena::draw_edges() {
  // The hero's reach ends where its body touches these: a faint wall of light over the floor,
  // from the ceiling down to the ground, that enemies pass through.
  engine::World& w = world();
  // A negative top means the band has not been measured yet. find_edges leaves it at 0 or more, so
  // the walls are probed once and not at every draw.
  if (edge_top_ < 0) find_edges();
  engine::Renderer& gfx = w.gfx();
  const double r = PLAYER::kRadiusPx;
  // The bands lie outside the clamp range by the hero's radius, because the clamp holds its
  // centre: at x 3000 its left side just meets the inner side of the west band.
  for (const double ex : {kHeroMinX - r - kEdgeWidthPx, kHeroMaxX + r}) {
    gfx.draw_rect_color(ex, edge_top_, ex + kEdgeWidthPx, edge_bottom_, kEdgeColor, kEdgeAlpha, false);
  }
}

void obj_arena::find_edges() {
  engine::World& w = world();
  // One column, at x 4624, stands for both edges. Where a probe meets no wall, the room's own top
  // or bottom remains.
  const double mid = (kHeroMinX + kHeroMaxX) / 2;
  edge_top_ = 0;
  edge_bottom_ = w.room_height();
  // The hero's start is on the floor: the ceiling above it and the ground below it bound the band.
  const PLAYER* hero = w.first<PLAYER>();
  // The start height is used and not the present one, so a hero in mid-jump at the first draw does
  // not change the result.
  const double from = hero ? hero->ystart : w.room_height() / 2;
  for (double y = from; y > 0; y -= kEdgeProbePx)
    if (w.at_point<obj_wall>(mid, y)) {
      edge_top_ = y;
      break;
    }
  for (double y = from; y < w.room_height(); y += kEdgeProbePx)
    if (w.at_point<obj_wall>(mid, y)) {
      edge_bottom_ = y;
      break;
    }
}

void obj_arena::draw_board() {
  engine::World& w = world();
  const Globals& g = G();
  const engine::Platform& p = w.platform();
  const bool steam = p.is_desktop() && g.steam_api == 1;
  const bool game_center = p.kind() == engine::PlatformKind::IOS && w.store().achievement_available();
  if (!steam && !game_center) return;
  engine::Renderer& gfx = w.gfx();
  engine::TextStyle style;
  style.font = "font_hp_ios";
  const ArenaBoardList& list = show_which_lb == 1 ? top_list : near_list;
  const double request = show_which_lb == 1 ? g.score_get : g.score_get_near;
  // A refused request (-1) or an empty first row hides the whole list; the white bar below is
  // drawn either way.
  if (request != -1 && !list[0].empty()) {
    for (int i = 0; i < kArenaBoardRows; ++i) {
      const ArenaBoardRow& row = list[static_cast<size_t>(i)];
      if (row.empty()) continue;
      const engine::Color c = row.name == g.steam_nick ? col_ownentry : engine::col_navy;
      gfx.set_color(c);
      style.halign = engine::HAlign::Right;
      gfx.draw_text(kNameRightX, kRowTopY + kRowGapY * i, row.rank + ". " + row.display, style);
      style.halign = engine::HAlign::Left;
      gfx.draw_text(kScoreLeftX, kRowTopY + kRowGapY * i, row.score, style);
    }
  }
  gfx.draw_rect_color(kBarLeft, kBarTop, kBarRight, kBarBottom, engine::col_white, 1, false);
  // The title waits for the top list even while the near list is showing. Its alignment and scale
  // are set after the rows are drawn, since they share this style.
  if (!top_list[0].empty()) {
    style.halign = engine::HAlign::Center;
    style.valign = engine::VAlign::Middle;
    style.xscale = style.yscale = kTitleScale;
    gfx.set_color(engine::col_navy);
    gfx.draw_text(kTitleX, kTitleY, "the best yorva is", style);
  }
}

void obj_arena::draw_blink_hint() {
  engine::World& w = world();
  const Globals& g = G();
  // Shown at an upgrade of exactly 1, so a higher one brings no hint.
  if (g.rpg_blinkupgrade != 1 || fdrhelp <= 0) return;
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  engine::Renderer& gfx = w.gfx();
  gfx.draw_rect_color(hero->x - kHintHalfWidth, hero->y + kHintBandTop, hero->x + kHintHalfWidth,
                      hero->y + kHintBandBottom, g.bgcol, kHintBandAlpha * fdrhelp, false);
  engine::TextStyle style;
  style.font = "font_hp_ios";
  style.halign = engine::HAlign::Center;
  style.valign = engine::VAlign::Middle;
  style.xscale = style.yscale = kHintScale;
  gfx.set_color(engine::col_white);
  gfx.set_alpha(fdrhelp);
  const char* text = w.platform().is_phone() ? "double tap to use your 'blink' gift"
                                             : "right-click to use your 'blink' gift";
  gfx.draw_text(hero->x, hero->y + kHintTextY, text, style);
  // The renderer keeps its alpha between calls, so it is put back to 1 or later drawing would come
  // out faded.
  gfx.set_alpha(1);
}

void obj_arena::on_draw_overlay() {
  engine::World& w = world();
  const Globals& g = G();
  const PLAYER* hero = w.first<PLAYER>();
  const obj_camfoc* focus = w.first<obj_camfoc>();
  // A hero 200 pixels ahead of the camera's focus shifts the text by 20 times scaley. If either is
  // missing, the text stays centred.
  const double lead = hero && focus ? (hero->x - focus->x) / kHudLeadDiv * g.scaley : 0;
  const double ax = g.sw / 2 + lead;
  engine::Renderer& gfx = w.gfx();
  gfx.set_alpha(kHudAlpha);
  engine::TextStyle style;
  style.font = "font_hp_ios";
  style.halign = engine::HAlign::Center;
  style.xscale = style.yscale = g.scaley;
  // The score centred on its line and the record hanging below it, so the two never touch.
  style.valign = engine::VAlign::Middle;
  engine::draw_text_shadowed(gfx, ax, kScoreY * g.sh, number_text(totkilled) + "pts", style, engine::col_yellow,
                             kHudShadowPx);
  style.valign = engine::VAlign::Top;
  style.xscale = style.yscale = kRecordScale * g.scaley;
  engine::draw_text_shadowed(gfx, ax, kRecordY * g.sh, "//your record: " + number_text(g.maxarena) + "pts", style,
                             engine::col_white, kHudShadowPx);
  gfx.set_alpha(1);
}

void obj_arena::dump_fields(nlohmann::json& out) const {
  out["totkilled"] = totkilled;
  out["enem1killed"] = enem1killed;
  out["enem2killed"] = enem2killed;
  out["vartime"] = vartime;
  out["alarmy"] = alarmy;
  out["alarmz"] = alarmz;
  out["gameover"] = gameover;
  out["newhighscore"] = newhighscore;
  out["fdrhelp"] = fdrhelp;
  out["show_which_lb"] = show_which_lb;
  out["spawns"] = spawns;
}

// ---- the run's points -------------------------------------------------------------------------------

void arena_score_leg(engine::World& w, double numb, double x, double y) {
  obj_arena* run = run_of(w);
  if (!run || G().hp <= 0 || w.room_name() != "rm_arena") return;
  run->enem1killed += 1;
  // The test for numb above 0 keeps fmod from dividing by zero; such a leg is counted but gives no
  // point itself. Groups share the count: after 4 legs of a group of 6, a dying leg with numb 5
  // makes it 5 and scores.
  if (numb > 0 && std::fmod(run->enem1killed, numb) == 0) {
    run->totkilled += 1;
    // Starts the next point from nothing, so legs of a different group size are not measured
    // against an old total.
    run->enem1killed = 0;
    scr_make_powerup(w, x, y);
  }
}

void arena_score_drone(engine::World& w, double x, double y) {
  obj_arena* run = run_of(w);
  if (!run || G().hp <= 0) return;
  run->enem2killed += 1;
  // The drone count is never reset during a run, so the points fall on the 3rd, 6th and 9th drone,
  // whichever groups they came from.
  if (std::fmod(run->enem2killed, kDronesPerPoint) == 0) {
    run->totkilled += 1;
    scr_make_powerup(w, x, y);
  }
}

void arena_score_bomb(engine::World& w) {
  obj_arena* run = run_of(w);
  if (!run || G().hp <= 0) return;
  run->totkilled += 1;
}

}  // namespace game
