#include "game/frontend/router.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "game/core/companions.h"
#include "game/core/rooms_table.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_rmtrans, engine::Instance);
GAME_COMPANION(Companion::kRouter, obj_rmtrans);
GAME_COMPANION_HOOKS([](CompanionHooks& h) {
  h.router_state = [](const engine::World& w) {
    const obj_rmtrans* router = w.first<obj_rmtrans>();
    if (!router) return RouterState::kOther;
    if (router->tend == obj_rmtrans::kGo) return RouterState::kLeaving;
    if (router->tend == obj_rmtrans::kArenaShop) return RouterState::kArenaShop;
    return RouterState::kOther;
  };
});

namespace {

// Note that World::count(kNoType) counts every instance, hence the guard.
bool type_open(const engine::World& world, const char* name) {
  const engine::TypeId type = type_named(name);
  return type != engine::kNoType && world.count(type) > 0;
}

// A panel is drawn above the router's veil.
void above_veil(engine::Instance& panel) { panel.depth = std::min<int>(panel.depth, obj_rmtrans::kVeilDepth - 1); }

// The shop belongs to the arena, above the frontend: it is reached by its registered name.
constexpr const char* kShopType = "obj_rpgchooser";

}  // namespace

bool difficulty_chooser_open(const engine::World& world) { return world.exists<obj_diffchooser>(); }

bool upgrade_shop_open(const engine::World& world) { return type_open(world, kShopType); }

bool open_difficulty_chooser(engine::World& world, double x, double y) {
  above_veil(*world.create<obj_diffchooser>(x, y));
  return true;
}

engine::Instance* create_upgrade_shop(engine::World& world, double x, double y) {
  const engine::TypeId type = type_named(kShopType);
  return type != engine::kNoType ? world.create(type, x, y) : nullptr;
}

bool open_upgrade_shop(engine::World& world, double x, double y) {
  if (upgrade_shop_open(world)) return true;
  engine::Instance* shop = create_upgrade_shop(world, x, y);
  if (!shop) {
    engine::log_line(std::string(kShopType) + " is not registered; staying in " + world.room_name());
    return false;
  }
  above_veil(*shop);
  return true;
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
