// control's drawing and its two keys: the overlay (red_mode tint, the phone's buttons, the health
// bar, the arena's shield count, the level timer, the death overlay), the marks it draws in the
// world (throw range, charge budget, aim point, the arrow to the exit gate), R to restart the
// room and any key to end the opening shot.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

namespace {

using engine::BlendMode;
using engine::Color;

constexpr double kDispNormal = 1, kDispRedMode = 2;
constexpr double kVery = 2;

// red_mode: fdr9 moves by this much a frame; the tint's disc reaches past the screen's corners.
constexpr double kRedFadePerFrame = 0.025;
constexpr double kRedDiscRadiusPerSw = 1 / 0.8;
// The death overlay leaves a third of the red channel and nothing of green and blue.
constexpr Color col_palecyan = engine::make_color_rgb(170, 255, 255);

// Phone buttons, in units of k (sh / 640).
constexpr double kButtonDiscRadius = 70, kButtonIconScale = 0.4, kButtonIconAlpha = 0.3;

// Health bar, in units of k: the plate and the bar at (20, 20); bars above 7 show as "+n".
constexpr double kHpPlateAt = 20, kHpPlateAlpha = 0.35;
constexpr double kHpBarsShown = 7;
constexpr double kHpCountX = 27, kHpCountXPerSh = 0.25, kHpCountY = 16, kHpCountYPerSh = 0.0125;
constexpr double kFlickerLow = 0.4, kFlickerHigh = 0.8, kSteadyAlpha = 0.5;

// Shield count (rm_arena), in units of k.
constexpr double kShieldIconScale = 0.5, kShieldShadowAlpha = 0.15, kShieldAlpha = 0.6;
constexpr double kShieldShadowX = 22, kShieldShadowY = 52, kShieldX = 20, kShieldY = 50;
constexpr double kShieldCountX = 27, kShieldCountXPerSh = 0.05, kShieldCountY = 54, kShieldCountYPerSh = 0.0125;

// Level timer: everything at half opacity times room_timer_fd; offsets in units of k.
constexpr double kTimerAlpha = 0.5;
constexpr double kClockScale = 2.7, kClockShadowX = -69, kClockX = -70, kClockYPerSh = 0.025;
constexpr double kTimeYPerSh = 0.04, kRecordYPerSh = 0.08, kRecordScale = 0.75;
constexpr double kShadowPx = 2;
constexpr double kTimerSwayPerPx = 1.0 / 10;

// World marks: circles of 64 segments; the throw range is 96 pixels.
constexpr int kCircleSegments = 64;
constexpr double kThrowRangePx = 96;
constexpr double kSlowestRoomSpeed = 960;
constexpr double kRangeAlpha = 0.1, kBudgetAlpha = 0.1, kAimAlpha = 0.2;
// The budget's circle: 960 / chargetime pixels, growing to fill the view as the budget runs out.
constexpr double kBudgetRadiusPx = 960, kBudgetFloor = 0.0000001;
constexpr double kAimRadiusPx = 200;
// The exit arrow points 64 pixels above the gate; it fades in from 250 to 500 pixels away.
constexpr double kArrowAboveGatePx = 64, kArrowFadePx = 250;
constexpr double kArrowScale = 5, kArrowShadowXScale = 4.9;

bool shows_health_bar(const std::string& room) {
  return room != "rm_hub" && room != "rm_start" && room != "rm_intro";
}

bool shows_exit_arrow(const std::string& room) {
  return room != "rm_FIN" && room != "rm_ballpit" && room != "rm_skateboard" && room != "rm_hub" &&
         room != "rm_hub2";
}

}  // namespace

// ---- tables and texts -----------------------------------------------------------------------------

double hp_bar_frame(double hp) {
  if (hp <= 0) return 0;
  if (engine::approx_ge(hp, 100)) return 10;
  return std::floor(hp / 10 + engine::kEpsilon);
}

std::string timer_text(double ms) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10.3f", ms / 1000);  // six places, the point, three decimals
  return buf;
}

std::string number_text(double v) {
  char buf[64];
  if (v == std::floor(v))
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::vector<HudButton> hud_buttons(int ctrlconfig, bool ipad) {
  constexpr double kJumpX = 0.1390625, kRowY = 0.875, kJumpIconY = 0.8609375;
  constexpr double kUp = 90, kLeft = 180, kRight = 0;
  const HudButton jump_left{kJumpX, kRowY, kJumpX, kJumpIconY, kUp, false};
  const HudButton jump_right{kJumpX, kRowY, kJumpX, kJumpIconY, kUp, true};
  switch (ctrlconfig) {
    case 1:
      return {jump_left};
    case 2: {
      const double right_x = ipad ? 0.390625 : 0.609375;
      return {jump_right, {0.125, kRowY, 0.125, kRowY, kLeft, false},
              {right_x, kRowY, right_x, kRowY, kRight, false}};
    }
    case 3:
      return {jump_right};
    default:
      return {};
  }
}

// ---- keys -----------------------------------------------------------------------------------------

void control::on_key_events() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  if (in.key_pressed('R') && !first_named(w, "obj_entername")) w.restart_room();
  // The intro keeps its opening going whatever is pressed; it ends it itself.
  if (in.any_key_pressed() && w.room_name() != "rm_intro") {
    start_cine = 1;
    if (G().roomdiff == kVery && room_timer == 0) room_timer = 1;
  }
}

// ---- world marks ----------------------------------------------------------------------------------

void control::draw_world_marks() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const double slow = w.room_speed / kSlowestRoomSpeed;  // 1/16 at normal speed, 1 in full slow motion

  gfx.set_blend(BlendMode::Additive);
  if (g.lockplayer < 2) {
    gfx.set_color(engine::col_white);
    gfx.set_alpha(kRangeAlpha + kRangeAlpha * slow);
    gfx.draw_circle(hero->x, hero->y, kThrowRangePx, false, kCircleSegments);
    if (g.hp > 0) {
      gfx.set_alpha(kBudgetAlpha * slow);
      gfx.draw_circle(hero->x, hero->y, kBudgetRadiusPx / (g.chargetime + kBudgetFloor), false, kCircleSegments);
    }
  }
  if (shooting == 1 && g.lockplayer < 2 && whichdev >= 0) {
    const int dev = static_cast<int>(whichdev);
    gfx.set_color(engine::col_yellow);
    gfx.set_alpha(kAimAlpha * slow);
    gfx.draw_circle(w.input().pointer_x(dev), w.input().pointer_y(dev), kAimRadiusPx, false, kCircleSegments);
  }
  gfx.set_blend(BlendMode::Normal);

  const engine::Instance* gate = first_named(w, "obj_hubgate0");
  if (gate && shows_exit_arrow(w.room_name())) {
    const double tx = gate->x, ty = gate->y - kArrowAboveGatePx;
    const double away = engine::point_distance(hero->x, hero->y, tx, ty);
    const double alpha = std::min(1.0, (away - kArrowFadePx) / kArrowFadePx);
    if (alpha > 0) {
      const int arrow = w.sprite("spr_dirarrow");
      const double angle = engine::point_direction(hero->x, hero->y, tx, ty);
      gfx.draw_sprite(arrow, 0, hero->x, hero->y, kArrowShadowXScale, kArrowScale, angle, g.bgcol, alpha);
      gfx.draw_sprite(arrow, 0, hero->x, hero->y, kArrowScale, kArrowScale, angle, engine::col_white, alpha);
    }
  }
}

// ---- the overlay ----------------------------------------------------------------------------------

void control::draw_hud() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  engine::Random& flicker = w.draw_rng();
  Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  const std::string& room = w.room_name();
  const PLAYER* hero = w.first<PLAYER>();

  // 1. red_mode: a yellow glow from the rim, then the blue taken out of the picture.
  if (g.hp > 0) {
    fdr9 = g.dispmode == kDispRedMode ? std::min(1.0, fdr9 + kRedFadePerFrame)
                                      : std::max(0.0, fdr9 - kRedFadePerFrame);
    if (fdr9 > 0) {
      gfx.set_blend(BlendMode::Additive);
      gfx.draw_circle_gradient(sw / 2, sh / 2, sw * kRedDiscRadiusPerSw, engine::col_black, engine::col_yellow,
                               fdr9, kCircleSegments);
      gfx.set_blend(BlendMode::Subtractive);
      gfx.draw_rect_color(0, 0, sw, sh, engine::make_color_rgb(0, 0, static_cast<int>(255 * fdr9)), 1, false);
      gfx.set_blend(BlendMode::Normal);
    }
  }

  // 2. The phone's on-screen buttons.
  if (w.platform().is_phone() && g.lockplayer == 0) {
    const int icon = w.sprite("spr_playbutton");
    for (const HudButton& b : hud_buttons(static_cast<int>(g.ctrlconfig), w.platform().is_ipad())) {
      const double dx = b.from_right ? sw - b.disc_x * sh : b.disc_x * sh;
      const double ix = b.from_right ? sw - b.icon_x * sh : b.icon_x * sh;
      if (fdrbutton > 0) {
        gfx.set_color(engine::col_yellow);
        gfx.set_alpha(fdrbutton);
        gfx.draw_circle(dx, b.disc_y * sh, kButtonDiscRadius * k, false, kCircleSegments);
      }
      gfx.draw_sprite(icon, 0, ix, b.icon_y * sh, kButtonIconScale * k, kButtonIconScale * k, b.angle, g.bgcol,
                      kButtonIconAlpha);
      gfx.draw_sprite(icon, 0, ix, b.icon_y * sh, kButtonIconScale * k, kButtonIconScale * k, b.angle,
                      engine::col_white, kButtonIconAlpha);
    }
  }

  // 3. Health bar, and the death overlay once the health is gone.
  if (shows_health_bar(room) && (!hero || hero->wincine == 0)) {
    hp_bar = hp_bar_frame(g.hp);
    if (g.hp <= 0) {
      g.dispmode = kDispNormal;
      gfx.set_blend(BlendMode::Subtractive);
      gfx.draw_rect_color(0, 0, sw, sh, col_palecyan, 1, false);
      gfx.set_blend(BlendMode::Normal);
    }
    const bool alarming = hp_bar == 1 || (hero && hero->dying == PLAYER::kHurt);
    const Color bar_color = alarming ? engine::col_red : engine::col_yellow;
    const double bar_alpha = alarming ? flicker.random_range(kFlickerLow, kFlickerHigh) : kSteadyAlpha;
    gfx.draw_sprite(w.sprite("spr_hpback"), 0, kHpPlateAt * k, kHpPlateAt * k, k, k, 0, engine::col_white,
                    kHpPlateAlpha);
    gfx.draw_sprite(w.sprite("spr_hp_bar"), hp_bar, kHpPlateAt * k, kHpPlateAt * k, k, k, 0, bar_color, bar_alpha);
    if (hp_bar > kHpBarsShown) {
      engine::TextStyle style;
      style.font = "font_hp";
      style.xscale = style.yscale = k;
      style.halign = engine::HAlign::Left;
      style.valign = engine::VAlign::Middle;
      gfx.set_color(bar_color);
      gfx.set_alpha(alarming ? flicker.random_range(kFlickerLow, kFlickerHigh) : kSteadyAlpha);
      gfx.draw_text(kHpCountX * k + kHpCountXPerSh * sh, kHpCountY * k + kHpCountYPerSh * sh,
                    "+" + number_text(g.hp / 10 - kHpBarsShown), style);
    }
  }

  // 4. Shield count in the arena.
  if (room == "rm_arena") {
    if (const engine::Instance* shield = first_named(w, "obj_shield")) {
      const int icon = w.sprite("spr_shieldicon");
      const double s = kShieldIconScale * k;
      gfx.draw_sprite(icon, 0, kShieldShadowX * k, kShieldShadowY * k, s, s, 0, engine::col_black,
                      kShieldShadowAlpha);
      gfx.draw_sprite(icon, 0, kShieldX * k, kShieldY * k, s, s, 0, engine::col_white, kShieldShadowAlpha);
      gfx.draw_sprite(icon, 0, kShieldX * k, kShieldY * k, s, s, 0, engine::col_blue, kShieldAlpha);
      engine::TextStyle style;
      style.font = "font_hp";
      style.xscale = style.yscale = k;
      style.halign = engine::HAlign::Left;
      style.valign = engine::VAlign::Middle;
      gfx.set_color(engine::col_blue);
      gfx.set_alpha(kShieldAlpha);
      gfx.draw_text(kShieldCountX * k + kShieldCountXPerSh * sh, kShieldCountY * k + kShieldCountYPerSh * sh,
                    "x" + number_text(shown_field(*shield, "shield_hp").value_or(0)), style);
    }
  }

  // 5. Level timer, swaying sideways as the hero leads the camera.
  if (room_timer_on == 1) {
    const double alpha = kTimerAlpha * room_timer_fd;
    const obj_camfoc* focus = w.first<obj_camfoc>();
    const double o = hero && focus ? (hero->x - focus->x) * kTimerSwayPerPx * k : 0;
    const double cx = sw / 2 + o;
    const int clock = w.sprite("spr_clocky");
    const double cs = kClockScale * k;
    gfx.draw_sprite(clock, 0, sw / 2 + kClockShadowX * k + o, k + kClockYPerSh * sh, cs, cs, 0, engine::col_black,
                    alpha);
    gfx.draw_sprite(clock, 0, sw / 2 + kClockX * k + o, kClockYPerSh * sh, cs, cs, 0, engine::col_white, alpha);

    engine::TextStyle style;
    style.font = "font_hp_ios";
    style.xscale = style.yscale = k;
    style.halign = engine::HAlign::Center;
    style.valign = engine::VAlign::Middle;  // level with the clock's centre
    gfx.set_alpha(alpha);
    const std::string time = timer_text(room_timer);
    engine::draw_text_shadowed(gfx, cx, kTimeYPerSh * sh, time, style, engine::col_yellow, kShadowPx);
    if (room_timer_whichroom_var > 0) {
      const std::string record = "//your record: " + timer_text(room_timer_whichroom_var);
      style.xscale = style.yscale = kRecordScale * k;
      style.valign = engine::VAlign::Top;  // hanging below the time, clear of it
      engine::draw_text_shadowed(gfx, cx, kRecordYPerSh * sh, record, style, engine::col_white, kShadowPx);
    }
  }
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
}

}  // namespace game
