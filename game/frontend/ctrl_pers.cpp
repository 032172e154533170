#include "game/frontend/ctrl_pers.h"

#include <cmath>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/companions.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(ctrl_pers, engine::Instance);
GAME_COMPANION(Companion::kPersistentController, ctrl_pers);

namespace {

constexpr const char* kBallpitBoard = "lb_bball";
constexpr int kBallpitBoardFirst = 1, kBallpitBoardLast = 25;
// The arrival chime yields to every hero and enemy sound (they play at priority 1).
constexpr int kChimePriority = 0;

}  // namespace

EscapeRoute escape_route(std::string_view room, bool chooser_open, bool shop_open) {
  if (room == "rm_start") return {EscapeRoute::EndGame, {}};
  if (room == "rm_hub") {
    // Leaving a chooser or the shop by Escape puts the hero back on its feet in the hub.
    if (chooser_open || shop_open) return {EscapeRoute::Restart, {}};
    return {EscapeRoute::Go, "rm_start"};
  }
  if (room == "rm_hub2") return {EscapeRoute::Go, chooser_open ? "rm_hub2" : "rm_hub"};
  if (is_second_world_level(room) || room == "rm_skateboard") return {EscapeRoute::Go, "rm_hub2"};
  return {EscapeRoute::Go, "rm_hub"};
}

double lastrm_after_leaving(std::string_view room, double lastrm) {
  const WhichroomRow* row = whichroom_row(room);
  return row && row->records_lastrm ? row->number : lastrm;
}

bool double_tap_right_in(std::string_view room, double rpg_blinkupgrade) {
  return room == "rm_arena" && rpg_blinkupgrade == 1;
}

std::string screenshot_file_name(long n) { return "Yorva_" + std::to_string(n) + ".png"; }

long next_free_screenshot(const engine::Platform& platform, double scrn_num) {
  // Within the saved bound, so the conversion is always defined.
  const double bounded = std::clamp(scrn_num, 0.0, kMaxScreenshotNumber);
  long n = bounded > 0 ? static_cast<long>(std::floor(bounded)) : 0;
  std::error_code ec;
  while (std::filesystem::exists(platform.working_path(screenshot_file_name(n)), ec)) ++n;
  return n;
}

void ctrl_pers::on_create() { G().arenabasic = 0; }

void ctrl_pers::on_key_events() {
  engine::World& w = world();
  if (!w.input().key_pressed(engine::key::escape)) return;
  const EscapeRoute route =
      escape_route(w.room_name(), difficulty_chooser_open(w), upgrade_shop_open(w));
  switch (route.kind) {
    case EscapeRoute::EndGame:
      w.end_game();  // the game-end hook saves
      break;
    case EscapeRoute::Restart:
      w.restart_room();
      break;
    case EscapeRoute::Go:
      // Leaving the arena ends its run first, as the menu's buttons do, so a new best is kept.
      if (ArenaRunLink* run = find_arena_run(w); run && !run->run_over()) run->end_run();
      w.goto_room(std::string(route.room));
      break;
  }
}

void ctrl_pers::on_step() {
  if (world().store().steam_screenshot_requested()) take_screenshot();
}

void ctrl_pers::take_screenshot() {
  engine::World& w = world();
  const engine::Platform& platform = w.platform();
  const long n = next_free_screenshot(platform, G().scrn_num);
  const std::string path = platform.working_path(screenshot_file_name(n));
  if (!w.gfx().save_png(path)) {
    engine::log_line("screenshot " + path + " could not be saved");
    return;
  }
  w.store().steam_send_screenshot(path, platform.window_width(), platform.window_height());
  G().scrn_num = std::min(static_cast<double>(n + 1), kMaxScreenshotNumber);
  // Kept at once, so a run that ends without a room end still numbers on.
  save_write_global(platform, "iniscrnnum");
}

void ctrl_pers::on_room_start() {
  engine::World& w = world();
  Globals& g = G();
  const std::string& room = w.room_name();
  if (g.ctrlconfig == 0) g.ctrlconfig = 1;  // the only repair a saved value gets
  // An unplugged pad switches the pad input off; plugging it in again does not switch it on.
  if (!w.input().pad_connected(0)) g.gamepadenable = 0;
  w.input().set_double_tap_as_right(double_tap_right_in(room, g.rpg_blinkupgrade));
  g.lockplayer = 0;
  // The death screen and the in-game menu chime themselves and ask for one room start without.
  if (g.playroomstartsnd == 1) {
    const PLAYER* hero = w.first<PLAYER>();
    const int chime = w.sound("snd_chime");
    if (hero && chime >= 0) w.audio().play_on(hero->jump_emitter, chime, false, kChimePriority);
  } else {
    g.playroomstartsnd = 1;
  }
  // Nothing takes this answer: the ball pit makes its own request.
  if (room == "rm_ballpit" && w.store().steam_usable() && w.store().steam_overlay_enabled())
    g.score_get_bb = w.store().steam_download_scores(kBallpitBoard, kBallpitBoardFirst,
                                                     kBallpitBoardLast);
}

void ctrl_pers::on_room_end() {
  G().lastrm = lastrm_after_leaving(world().room_name(), G().lastrm);
  scr_save_ini(world().platform());
}

void ctrl_pers::on_game_end() { scr_save_ini(world().platform()); }

}  // namespace game
