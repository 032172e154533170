#include "game/frontend/menuer.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/entername.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_menuer, engine::Instance);
GAME_COMPANION(Companion::kMenu, obj_menuer);
GAME_COMPANION_HOOKS([](CompanionHooks& h) {
  h.toggle_menu = [](engine::World& w) { w.perform_user_event_all<obj_menuer>(obj_menuer::kToggleMenu); };
});
ENGINE_OBJECT(obj_menurestart, engine::Instance);
ENGINE_OBJECT(obj_menuhub, engine::Instance);
ENGINE_OBJECT(obj_mmbutton, engine::Instance);
ENGINE_OBJECT(obj_musictog, engine::Instance);
ENGINE_OBJECT(obj_sndtog, engine::Instance);
ENGINE_OBJECT(obj_menucontrol, engine::Instance);

namespace {

constexpr const char* kTitleRoom = "rm_start";
// Layouts are in units of a 640-pixel-high screen.
constexpr double kLayoutHeight = 640;
// The icon's press box reaches this far from the top-right corner, in layout units (the icon
// itself spans 8 to 40).
constexpr double kIconBoxUnits = 48;
// The pad's trigger opens the menu in this corner (fractions of the screen).
constexpr double kPadZoneX = 0.92, kPadZoneY = 0.08;
// Buttons: slot centres 24 px + a tenth of the screen per slot, hit within 4.5% of the screen,
// right of 90% of its width.
constexpr double kSlotTopPx = 24, kSlotStep = 0.1, kSlotHalfBand = 0.045, kButtonZoneX = 0.9;
constexpr double kDrawAlpha = 0.5;
// The open menu's backdrop: the game's dark blue behind the column, so the room does not show
// through the labels. It reaches from the corner past the widest label, in layout units.
constexpr engine::Color kBackdrop = engine::make_color_rgb(16, 24, 60);
constexpr double kBackdropAlpha = 0.95, kBackdropMarginUnits = 12, kBackdropBelowUnits = 30;
// The labels end this far left of the icons' centre (the icons reach 16 units to each side),
// leaving a gap between a label and its icon.
constexpr double kLabelRightUnits = 46;
constexpr const char* kLabelFont = "font_hp_ios";
constexpr const char* kWidestLabel = "restart";
// A label shows once its slot has slid clear of the one above it (the share of its height that
// the glyphs fill).
constexpr double kLabelInkShare = 0.85;

engine::TextStyle label_style(double k) {
  engine::TextStyle style;
  style.font = kLabelFont;
  style.xscale = style.yscale = k;
  style.halign = engine::HAlign::Right;
  style.valign = engine::VAlign::Middle;  // level with its icon
  return style;
}

bool in_title_room(const engine::World& w) { return w.room_name() == kTitleRoom; }

double layout_unit() { return G().sh / kLayoutHeight; }

bool menu_open(engine::World& w) {
  const obj_menuer* m = w.first<obj_menuer>();
  return m && m->menushow == 1;
}

double menu_spread(engine::World& w) {
  const obj_menuer* m = w.first<obj_menuer>();
  return m ? m->yspread : 0;
}

// Screens that take the whole input keep the menu shut.
bool menu_blocked(engine::World& w) {
  return w.exists<obj_nexter>() || w.exists<obj_diffchooser>() || upgrade_shop_open(w) ||
         w.exists<obj_entername>();
}

template <class T>
void make_button_if_missing(engine::World& w, double slot, double x, double y) {
  if (slot <= 0 || w.exists<T>()) return;
  T* b = w.create<T>(x, y);
  b->mnum = slot;
}

template <class... T>
void destroy_all(engine::World& w) {
  (w.each<T>([](T& b) { b.destroy(); }), ...);
}

// Leaving the arena through the menu ends the run first, so a new best is kept.
void end_arena_run(engine::World& w) {
  if (w.room_name() != "rm_arena") return;
  ArenaRunLink* run = find_arena_run(w);
  if (run && !run->run_over()) run->end_run();
}

void set_router_mode(engine::World& w, double mode) {
  w.each<obj_rmtrans>([&](obj_rmtrans& r) { r.tend = mode; });
}

// A music or sfx switch: off plays its sound while still on, on plays it once on.
void flip_switch(engine::World& w, double& setting, std::string_view save_key) {
  if (setting == 1) {
    play_hero_sound(w, "snd_toggleoff");
    setting = 0;
  } else {
    setting = 1;
    play_hero_sound(w, "snd_toggleon");
  }
  save_write_global(w.platform(), save_key);
  if (obj_menuer* m = w.first<obj_menuer>()) m->renew_auto_close();
}

void draw_icon_pair(engine::Renderer& g, int sprite, double frame, double x, double y, double scale,
                    double alpha, double shadow_offset) {
  if (sprite < 0) return;
  g.draw_sprite(sprite, frame, x + shadow_offset, y + shadow_offset, scale, scale, 0, engine::col_black,
                alpha);
  g.draw_sprite(sprite, frame, x, y, scale, scale, 0, engine::col_white, alpha);
}

}  // namespace

MenuSlots menu_slots(std::string_view room, double wonrmtut) {
  MenuSlots s;
  const bool hub = room != "rm_hub" && (room != "rm_intro" || wonrmtut > 0);
  if (!hub) {
    s.hub = 0;
    s.mm = 2;
    s.music = 3;
    s.sfx = 4;
  }
  return s;
}

// ---- obj_menuer ---------------------------------------------------------------------------------

void obj_menuer::on_create() { yspread_max = G().sh / 10; }

void obj_menuer::on_alarm(int n) {
  if (n == kAutoClose) menushow = 0;
}

bool obj_menuer::box_hit(double raw_x, double raw_y) const {
  const double k = layout_unit();
  return raw_x > G().sw - kIconBoxUnits * k && raw_y < kIconBoxUnits * k;
}

// Only the real pointer is read here: the pad's trigger, which control turns into a global
// press later in the step, has its own corner test in on_step.
void obj_menuer::on_pointer_events() {
  engine::World& w = world();
  if (in_title_room(w)) return;
  engine::Input& in = w.input();
  if (in.pointer_pressed(0) && box_hit(in.pointer_raw_x(0), in.pointer_raw_y(0))) toggle_menu();
}

void obj_menuer::on_step() {
  engine::World& w = world();
  const Globals& g = G();
  engine::Input& in = w.input();
  if (g.gamepadenable == 1 && in.pad_pressed(0, engine::pad::shoulderrb) &&
      in.pointer_raw_x(0) > kPadZoneX * g.sw && in.pointer_raw_y(0) < kPadZoneY * g.sh)
    toggle_menu();

  if (menushow == 1) {
    if (yspread < yspread_max) yspread += kSlidePerStep;
  } else if (yspread > 0) {
    yspread -= kSlidePerStep;
  }

  if (!in_title_room(w)) {
    // The box keeps to the view's top-right corner at a constant size on screen.
    const engine::View& v = w.view();
    x = v.x + v.w;
    y = v.y;
    const control* c = w.first<control>();
    image_xscale = image_yscale = ((c ? c->zoom_factor : 1) + 1) * 4;
  }
  if (menu_blocked(w)) menushow = 0;
}

// Again after every step, so an opening asked for by another object this step while a screen
// holds the input is undone in the same step.
void obj_menuer::on_end_step() {
  if (menu_blocked(world())) menushow = 0;
}

void obj_menuer::on_room_start() {
  engine::World& w = world();
  yspread_max = G().sh / 10;
  menushow = 0;
  if (in_title_room(w)) {
    destroy_all<obj_menurestart, obj_menuhub, obj_mmbutton, obj_musictog, obj_sndtog>(w);
    destroy();
  }
}

void obj_menuer::on_user_event(int n) {
  if (n == kToggleMenu) toggle_menu();
}

void obj_menuer::toggle_menu() {
  engine::World& w = world();
  if (menushow == 1) {
    menushow = 0;
    play_hero_sound(w, "snd_toggleoff");
    return;
  }
  menushow = 1;
  play_hero_sound(w, "snd_chime");
  const MenuSlots s = menu_slots(w.room_name(), G().wonrmtut);
  make_button_if_missing<obj_menurestart>(w, s.restart, x, y);
  make_button_if_missing<obj_menuhub>(w, s.hub, x, y);
  make_button_if_missing<obj_mmbutton>(w, s.mm, x, y);
  make_button_if_missing<obj_musictog>(w, s.music, x, y);
  make_button_if_missing<obj_sndtog>(w, s.sfx, x, y);
  renew_auto_close();
}

void obj_menuer::on_draw_overlay() {
  engine::World& w = world();
  if (in_title_room(w)) return;
  const double k = layout_unit();
  const double sw = G().sw;
  if (yspread > 0 && yspread_max > 0) {
    engine::Renderer& g = w.gfx();
    const MenuSlots slots = menu_slots(w.room_name(), G().wonrmtut);
    const double left =
        sw - kLabelRightUnits * k - g.text_width(kWidestLabel, label_style(k)) - kBackdropMarginUnits * k;
    const double bottom = 22 * k + yspread * slots.sfx + kBackdropBelowUnits * k;
    g.draw_rect_color(left, 0, sw, bottom, kBackdrop, kBackdropAlpha * std::min(1.0, yspread / yspread_max), false);
  }
  draw_icon_pair(w.gfx(), w.sprite("spr_menu"), anim, sw - 24 * k, 22 * k, k, kDrawAlpha, 2 * k);
  if (menushow == 1) {
    if (anim < kIconFrames - 1) anim += 1;
  } else if (anim > 0) {
    anim -= 1;
  }
}

void obj_menuer::dump_fields(nlohmann::json& out) const {
  out["menushow"] = menushow;
  out["yspread"] = yspread;
  out["yspread_max"] = yspread_max;
  out["anim"] = anim;
}

// ---- the buttons --------------------------------------------------------------------------------

bool obj_menubutton::hits_slot(double slot, double raw_x, double raw_y, double sw, double sh) {
  const double centre = kSlotTopPx + kSlotStep * sh * slot;
  const double half = kSlotHalfBand * sh;
  return raw_y > centre - half && raw_y < centre + half && raw_x > kButtonZoneX * sw;
}

void obj_menubutton::on_create() {
  fdr = 0.01;
  icon = world().sprite(sprite_name());
}

void obj_menubutton::on_step() {
  engine::World& w = world();
  if (in_title_room(w)) {
    destroy();
    return;
  }
  if (menu_open(w)) {
    if (fdr < 1) fdr += kFadeIn;
  } else {
    fdr -= kFadeOut;
    if (engine::approx_le(fdr, 0)) destroy();
  }
}

// Releases are read after every step, so the pad's trigger (a release that control makes in
// its step) counts as the mouse does.
void obj_menubutton::on_end_step() {
  engine::World& w = world();
  engine::Input& in = w.input();
  if (!menu_open(w) || !in.pointer_released(0)) return;
  if (hits_slot(mnum, in.pointer_raw_x(0), in.pointer_raw_y(0), G().sw, G().sh)) act();
}

void obj_menubutton::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const double k = layout_unit();
  const double sw = G().sw;
  const double drop = menu_spread(w) * mnum;
  const double alpha = fdr * kDrawAlpha;
  draw_icon_pair(g, icon, icon_frame(), sw - 24 * k, 22 * k + drop, k, alpha, 2 * k);
  const engine::TextStyle style = label_style(k);
  // While the column slides open or shut the labels would lie on one another: each shows once
  // its slot is a label's height from the next.
  if (menu_spread(w) < kLabelInkShare * g.text_height(label(), style) + 2 * k) return;
  g.set_alpha(alpha);
  engine::draw_text_shadowed(g, sw - kLabelRightUnits * k, 20 * k + drop, label(), style, engine::col_white, 2 * k);
}

void obj_menubutton::dump_fields(nlohmann::json& out) const {
  out["mnum"] = mnum;
  out["fdr"] = fdr;
}

void obj_menurestart::act() {
  engine::World& w = world();
  end_arena_run(w);
  play_hero_sound(w, "snd_chime");
  set_router_mode(w, obj_rmtrans::kRestart);
  G().playroomstartsnd = 0;
}

void obj_menuhub::act() {
  engine::World& w = world();
  end_arena_run(w);
  play_hero_sound(w, "snd_chime");
  // Also from the second world: the first hub.
  w.goto_room("rm_hub");
  G().playroomstartsnd = 0;
}

void obj_mmbutton::act() {
  engine::World& w = world();
  end_arena_run(w);
  scr_save_ini(w.platform());
  play_hero_sound(w, "snd_chime");
  w.goto_room(kTitleRoom);
}

double obj_musictog::icon_frame() const { return G().music_tog == 1 ? 0 : 1; }

void obj_musictog::act() { flip_switch(world(), G().music_tog, "inimusictog"); }

double obj_sndtog::icon_frame() const { return G().snd_tog == 1 ? 0 : 1; }

void obj_sndtog::act() { flip_switch(world(), G().snd_tog, "inisndtog"); }

// ---- obj_menucontrol ----------------------------------------------------------------------------

void obj_menucontrol::on_create() {
  fdr = 0.01;
  mnum = kSlot;
  icon = world().sprite("spr_iosctrl");
}

// Its icon is drawn in unscaled display pixels, and so is its box.
bool obj_menucontrol::box_hit(double raw_x, double raw_y) const {
  if (icon < 0) return false;
  const engine::SpriteInfo& s = world().sprites().info(icon);
  const double left = G().sw - 24 - s.origin_x;
  const double top = 22 + menu_spread(world()) * mnum - s.origin_y;
  return raw_x >= left && raw_x < left + s.width && raw_y >= top && raw_y < top + s.height;
}

void obj_menucontrol::on_pointer_events() {
  engine::World& w = world();
  engine::Input& in = w.input();
  if (menu_open(w) && in.pointer_pressed(0) && box_hit(in.pointer_raw_x(0), in.pointer_raw_y(0)))
    pressed_on = 1;
}

void obj_menucontrol::on_step() {
  engine::World& w = world();
  if (in_title_room(w)) {
    destroy();
    return;
  }
  if (menu_open(w)) {
    if (fdr < 1) fdr += kFadeIn;
  } else if (fdr > 0) {
    fdr -= kFadeOut;
  }
}

void obj_menucontrol::on_end_step() {
  engine::World& w = world();
  engine::Input& in = w.input();
  if (!in.pointer_released(0)) return;
  if (pressed_on == 1 && menu_open(w) && box_hit(in.pointer_raw_x(0), in.pointer_raw_y(0))) {
    Globals& g = G();
    g.ctrlconfig = g.ctrlconfig == 1 ? 2 : 1;
    save_write_global(w.platform(), "inictrlconfig");
    play_hero_sound(w, "snd_chime");
  }
  pressed_on = 0;
}

void obj_menucontrol::on_draw_overlay() {
  engine::World& w = world();
  const double frame = G().ctrlconfig == 2 ? 1 : 0;
  const double drop = menu_spread(w) * mnum;
  draw_icon_pair(w.gfx(), icon, frame, G().sw - 24, 22 + drop, 1, fdr * kDrawAlpha, 2);
}

void obj_menucontrol::dump_fields(nlohmann::json& out) const {
  out["mnum"] = mnum;
  out["fdr"] = fdr;
  out["pressed_on"] = pressed_on;
}

}  // namespace game
