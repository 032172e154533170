#include "game/frontend/router.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "game/core/rooms_table.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_rmtrans, engine::Instance);

namespace {

using R = RouteEnd;

constexpr std::array<WhichroomRow, 24> kWhichroom{{
    {"rm_first", room_no::rm_first, R::None, false},
    {"rm_logo", room_no::rm_logo, R::None, false},
    {"rm_intro", room_no::rm_intro, R::GoResetDifficulty, true},
    {"rm_hub", room_no::rm_hub, R::GoResetDifficulty, false},
    {"rm_hub2", room_no::rm_hub2, R::GoResetDifficulty, true},
    {"rm_ballpit", room_no::rm_ballpit, R::Go, false},
    {"rm_skateboard", room_no::rm_skateboard, R::Go, false},
    {"rm_1", room_no::rm_1, R::DifficultyChooser, true},
    {"rm_2", room_no::rm_2, R::DifficultyChooser, true},
    {"rm_3", room_no::rm_3, R::DifficultyChooser, true},
    {"rm_4", room_no::rm_4, R::DifficultyChooser, true},
    {"rm_5", room_no::rm_5, R::DifficultyChooser, true},
    {"rm_6", room_no::rm_6, R::DifficultyChooser, true},
    {"rm_7", room_no::rm_7, R::DifficultyChooser, true},
    {"rm_8", room_no::rm_8, R::DifficultyChooser, true},
    {"rm_FIN", room_no::rm_FIN, R::DifficultyChooser, true},
    {"rm_arena", room_no::rm_arena, R::UpgradeShop, true},
    {"rm_tut", room_no::rm_tut, R::None, true},
    {"rm_2_1", room_no::rm_2_1, R::DifficultyChooser, true},
    {"rm_2_2", room_no::rm_2_2, R::DifficultyChooser, true},
    {"rm_2_3", room_no::rm_2_3, R::DifficultyChooser, true},
    {"rm_2_4", room_no::rm_2_4, R::DifficultyChooser, true},
    {"rm_2_5", room_no::rm_2_5, R::DifficultyChooser, true},
    {"rm_start", room_no::rm_start, R::None, false},
}};

// Routed or recorded: the numbers that whichroom and lastrm can hold.
bool bears_number(const WhichroomRow& row) { return row.route != R::None || row.records_lastrm; }

// Note that World::count(kNoType) counts every instance, hence the guard.
bool type_open(const engine::World& world, const char* name) {
  const engine::TypeId type = type_named(name);
  return type != engine::kNoType && world.count(type) > 0;
}

bool open_panel(engine::World& world, const char* name, double x, double y) {
  const engine::TypeId type = type_named(name);
  if (type == engine::kNoType) {
    engine::log_line(std::string(name) + " is not in the game yet; staying in " + world.room_name());
    return false;
  }
  engine::Instance* panel = world.create(type, x, y);
  panel->depth = std::min(panel->depth, obj_rmtrans::kVeilDepth - 1);
  return true;
}

constexpr const char* kChooserType = "obj_diffchooser";
constexpr const char* kShopType = "obj_rpgchooser";

}  // namespace

std::span<const WhichroomRow> whichroom_table() { return kWhichroom; }

const WhichroomRow* whichroom_row(std::string_view room) {
  for (const WhichroomRow& row : kWhichroom)
    if (row.room == room) return &row;
  return nullptr;
}

const WhichroomRow* whichroom_row(int number) {
  for (const WhichroomRow& row : kWhichroom)
    if (row.number == number) return &row;
  return nullptr;
}

int room_number(std::string_view room) {
  const WhichroomRow* row = whichroom_row(room);
  return row && bears_number(*row) ? row->number : -1;
}

std::string_view room_of_number(int number) {
  const WhichroomRow* row = whichroom_row(number);
  return row && bears_number(*row) ? row->room : std::string_view{};
}

RouteEnd route_for(int whichroom) {
  const WhichroomRow* row = whichroom_row(whichroom);
  return row && row->route != R::None ? row->route : R::DifficultyChooser;
}

bool difficulty_chooser_open(const engine::World& world) { return type_open(world, kChooserType); }

bool upgrade_shop_open(const engine::World& world) { return type_open(world, kShopType); }

bool open_difficulty_chooser(engine::World& world, double x, double y) {
  return open_panel(world, kChooserType, x, y);
}

bool open_upgrade_shop(engine::World& world, double x, double y) {
  if (upgrade_shop_open(world)) return true;
  return open_panel(world, kShopType, x, y);
}

// ---- obj_rmtrans ----------------------------------------------------------------------------------

obj_rmtrans::obj_rmtrans() {
  persistent = true;
  image_alpha = 1;
  depth = kVeilDepth;
}

void obj_rmtrans::on_room_start() {
  leaving_ = false;
  // The title room must never inherit a fade, a chooser or a shop from the room left.
  if (world().room_name() == "rm_start") {
    settle_idle();
    return;
  }
  save_write_exist(world().platform());
  tend = kIdle;  // a pending mode is dropped
  tstart = 1;
  image_alpha = 1;
}

void obj_rmtrans::settle_idle() {
  tend = kIdle;
  tstart = 0;
  image_alpha = 0;
  leaving_ = false;
}

void obj_rmtrans::on_step() {
  engine::World& w = world();
  if (w.room_name() == "rm_start") return;  // nothing routes out of the title room
  if (leaving_) {
    // The change asked for in the last step did not happen: the player stays, the screen clears.
    settle_idle();
    return;
  }
  // A mode begun during the room-start fade-out ends it; the two would otherwise cancel.
  if (!in_mode(kIdle) && tstart == 1) tstart = 0;

  if (tstart == 1) {
    if (!engine::approx_le(image_alpha, 0)) image_alpha -= kFadeOutStep;
    if (engine::approx_le(image_alpha, 0)) tstart = 0;
  }
  const double step = in_mode(kRestart) ? kRestartFadeStep : kGoFadeStep;
  if (in_mode(kRestart) || in_mode(kGo) || in_mode(kArenaShop)) {
    if (!engine::approx_ge(image_alpha, 1)) image_alpha += step;
    if (engine::approx_ge(image_alpha, 1)) act_on_white();
  }
}

void obj_rmtrans::act_on_white() {
  engine::World& w = world();
  const double vx = w.view().x, vy = w.view().y;
  if (in_mode(kArenaShop)) {
    // The shop leaves only by changing the room, so the mode stays and the test repeats.
    if (!open_shop(w, vx, vy)) settle_idle();
    return;
  }
  if (in_mode(kRestart)) {
    tend = kIdle;
    w.restart_room();
    leaving_ = true;
    return;
  }
  tend = kIdle;
  const int number = static_cast<int>(std::lround(whichroom));
  switch (route_for(number)) {
    case RouteEnd::GoResetDifficulty:
    case RouteEnd::Go: {
      // goto_room logs the room that has no data yet; the router then only clears.
      if (!w.goto_room(std::string(room_of_number(number)))) {
        settle_idle();
        return;
      }
      if (route_for(number) == RouteEnd::GoResetDifficulty) G().roomdiff = 1;
      leaving_ = true;
      return;
    }
    case RouteEnd::UpgradeShop:
      if (!open_shop(w, vx, vy)) settle_idle();
      return;
    case RouteEnd::DifficultyChooser:
    case RouteEnd::None:
      if (!open_chooser(w, vx, vy)) settle_idle();
      return;
  }
}

void obj_rmtrans::on_draw_overlay() {
  if (image_alpha <= 0) return;
  engine::Renderer& gfx = world().gfx();
  // Fading in, the scene brightens into white; otherwise the veil covers it.
  const bool fading_in = tstart != 1 && (in_mode(kRestart) || in_mode(kGo));
  gfx.set_blend(fading_in ? engine::BlendMode::Additive : engine::BlendMode::Normal);
  gfx.draw_rect_color(0, 0, G().sw, G().sh, engine::col_white, std::min(image_alpha, 1.0), false);
}

void obj_rmtrans::dump_fields(nlohmann::json& out) const {
  out["tend"] = tend;
  out["whichroom"] = whichroom;
  out["tstart"] = tstart;
  out["veil"] = image_alpha;
}

}  // namespace game
