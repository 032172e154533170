#include "game/frontend/nexter.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/router.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_nexter, engine::Instance);
GAME_COMPANION_HOOKS([](CompanionHooks& h) {
  h.death_screen = [] { return engine::Registry::get().id_of<obj_nexter>(); };
});

namespace {

// The fade's step grows by this every frame, and the opacity by this plus the step.
constexpr double kStepGrowth = 0.00015, kBaseGrowth = 0.00005;
// Choosing the shop fades the screen out over about 150 frames.
constexpr double kFadeOutPerFrame = 0.005;
constexpr double kArenaIconScale = 7.5, kIconScale = 12;
// The row of choices (fractions of the screen's height) and its backdrop: a band a little taller
// than the icons (16 pixels at their scale), as dark as the dying room around it.
constexpr double kRowY = 0.5, kArenaRowY = 0.75, kBandHalf = 0.2, kArenaBandHalf = 0.13;
constexpr engine::Color kBand = engine::make_color_rgb(12, 0, 4);
constexpr double kBandAlpha = 0.92;

void make_ring(engine::World& w, const engine::Instance& self) {
  const PLAYER* hero = w.first<PLAYER>();
  w.create<obj_chargey>(hero ? hero->x : self.x, hero ? hero->y : self.y);
}

obj_rmtrans* router(engine::World& w) { return w.first<obj_rmtrans>(); }

}  // namespace

ArenaRunLink* find_arena_run(engine::World& world) {
  ArenaRunLink* found = nullptr;
  world.each_instance([&](engine::Instance& in) {
    if (!found) found = dynamic_cast<ArenaRunLink*>(&in);
  });
  return found;
}

DeathChoice death_choice(std::string_view room, double x, double y, double sw, double sh) {
  if (room == "rm_arena") {
    if (y <= 0.5 * sh) return DeathChoice::kNone;
    if (x < 0.35 * sw) return DeathChoice::kUpgrades;
    if (x > 0.4 * sw && x < 0.6 * sw) return DeathChoice::kHub;
    if (x > 0.65 * sw) return DeathChoice::kRetry;
    return DeathChoice::kNone;
  }
  if (x < 0.4 * sw) return DeathChoice::kHub;
  if (x > 0.6 * sw) return DeathChoice::kRetry;
  return DeathChoice::kNone;
}

std::string death_banner_name(engine::PlatformKind platform, const std::string& steam_nick) {
  const bool phone = platform == engine::PlatformKind::IOS || platform == engine::PlatformKind::Android;
  // A Steam layer that is not up may give no name at all.
  if (phone || steam_nick.empty()) return "you";
  return steam_nick;
}

void obj_nexter::on_create() {
  txtfdr = 0;
  fdadd = 0;
  clr = engine::col_white;
  cando = 0;
  ding = 0;
  winchargeys = 2;
  // The rings vanish at once with the health gone; only their chimes mark the death.
  make_ring(world(), *this);
  alarm[kNextChime] = kChimeGapSteps;
}

void obj_nexter::on_alarm(int n) {
  if (n != kNextChime) return;
  make_ring(world(), *this);
  winchargeys -= 1;
  if (winchargeys > 0) alarm[kNextChime] = kChimeGapSteps;
}

void obj_nexter::on_step() {
  if (cando == 1 && ding == 0) {
    play_hero_sound(world(), "snd_chime");
    ding = 1;
  }
  G().lockplayer = 2;
}

// Releases are read after every step, so the pad's trigger (a release that control makes in
// its step) counts as the mouse does.
void obj_nexter::on_end_step() {
  engine::World& w = world();
  engine::Input& in = w.input();
  if (cando != 1 || !in.pointer_released(0)) return;
  const Globals& g = G();
  const engine::Platform& p = w.platform();
  const double x = in.pointer_raw_x(0) * g.sw / std::max(1, p.display_width());
  const double y = in.pointer_raw_y(0) * g.sh / std::max(1, p.display_height());
  obj_rmtrans* r = router(w);
  switch (death_choice(w.room_name(), x, y, g.sw, g.sh)) {
    case DeathChoice::kNone:
      return;
    case DeathChoice::kUpgrades:
      if (r) r->tend = obj_rmtrans::kArenaShop;
      return;
    case DeathChoice::kHub:
      // The first hub, also from the second world.
      if (r) {
        r->whichroom = room_no::rm_hub;
        r->tend = obj_rmtrans::kGo;
      }
      break;
    case DeathChoice::kRetry:
      if (r) r->tend = obj_rmtrans::kRestart;
      break;
  }
  // The chime is played here, so the next room start plays none.
  G().playroomstartsnd = 0;
  play_hero_sound(w, "snd_chime");
}

void obj_nexter::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const double sw = g.sw, sh = g.sh, k = g.scaley;
  const bool arena = w.room_name() == "rm_arena";

  fdadd += kStepGrowth;
  const obj_rmtrans* r = router(w);
  if (r && r->tend == obj_rmtrans::kArenaShop) {
    cando = 0;
    txtfdr -= kFadeOutPerFrame;
    if (engine::approx_le(txtfdr, 0)) {
      destroy();
      return;
    }
  } else {
    if (txtfdr < kReadyAlpha) txtfdr += kBaseGrowth + fdadd;
    if (txtfdr >= kReadyAlpha) {
      clr = engine::col_yellow;
      cando = 1;
    }
  }

  // A dark band behind the row of choices, fading in with them, so the room does not show
  // through the icons.
  const double row_y = arena ? kArenaRowY : kRowY, half = (arena ? kArenaBandHalf : kBandHalf) * sh;
  gfx.draw_rect_color(0, row_y * sh - half, sw, row_y * sh + half, kBand, kBandAlpha * txtfdr / kReadyAlpha, false);

  auto icon = [&](const char* sprite, double fx, double fy, double scale) {
    const int s = w.sprite(sprite);
    if (s >= 0) gfx.draw_sprite(s, 0, fx * sw, fy * sh, scale * k, scale * k, 0, clr, txtfdr);
  };
  if (arena) {
    icon("spr_addicon", 0.15, kArenaRowY, kArenaIconScale);
    icon("spr_hub2", 0.5, kArenaRowY, kArenaIconScale);
    icon("spr_restart", 0.85, kArenaRowY, kArenaIconScale);
  } else {
    icon("spr_hub2", 0.25, kRowY, kIconScale);
    icon("spr_restart", 0.75, kRowY, kIconScale);
  }

  const ArenaRunLink* run = arena ? find_arena_run(w) : nullptr;
  if (run && run->new_highscore()) {
    engine::TextStyle style;
    style.font = "font_hp";
    style.halign = engine::HAlign::Center;
    gfx.set_color(engine::col_yellow);
    gfx.set_alpha(1);
    style.xscale = style.yscale = 3 * k;
    gfx.draw_text(sw / 2, 0.15 * sh, death_banner_name(w.platform().kind(), g.steam_nick), style);
    gfx.draw_text(sw / 2, 0.24 * sh, "got a new highscore!", style);
    style.xscale = style.yscale = 5 * k;
    gfx.draw_text(sw / 2, 0.35 * sh, number_text(g.maxarena) + "pts", style);
  }
}

void obj_nexter::dump_fields(nlohmann::json& out) const {
  out["txtfdr"] = txtfdr;
  out["fdadd"] = fdadd;
  out["clr"] = clr;
  out["cando"] = cando;
  out["ding"] = ding;
  out["winchargeys"] = winchargeys;
}

}  // namespace game
