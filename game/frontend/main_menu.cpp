/*
 * Runs the title menu and a separate full-screen picture that a press dismisses. Creating the menu
 * loads the save into the globals, works out whether there is progress to overwrite, and starts
 * the music. Pointer presses, including those made from the gamepad, then move each entry from
 * idle to armed to acting; the step turns the armed states into growing or shrinking bars, and the
 * overlay draws brightness and underlines from those bars. Leaving the menu frees its sound
 * emitter.
 */
#include "game/frontend/main_menu.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/options.h"
#include "game/frontend/save.h"
#include "game/frontend/startup.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_mm, engine::Instance);
ENGINE_OBJECT(obj_hand, engine::Instance);

// ---- two_click_arm ------------------------------------------------------------------------------

namespace two_click_arm {

// The step grows with the bar, so it speeds up towards 1 and slows down towards 0. The limit is
// tested before the addition, so a full bar can end slightly above 1; on the way down it is set to
// exactly 0.
void follow_bar(double& bar, bool armed) {
  if (armed) {
    if (bar >= 0 && bar < 1) bar += kBarStep + bar * kBarRate;
  } else if (bar > 0) {
    bar -= kBarStep + bar * kBarRate;
    if (bar <= 0) bar = 0;
  }
}

// Has no way down: a bar driven by this alone stays up once it has risen, which is what the quit
// cross relies on.
void grow_bar(double& bar, bool armed) {
  if (armed && bar >= 0 && bar < 1) bar += kBarStep + bar * kBarRate;
}

void click(engine::World& world, engine::EmitterId emitter) {
  world.audio().play_on(emitter, kClickSound, false, kClickPriority);
}

}  // namespace two_click_arm

// ---- achievement_catchup ------------------------------------------------------------------------

std::vector<std::string_view> catchup_achievements(const Globals& g) {
  // Reads nothing but the globals, so the save must be loaded first. With wonrmtut 1, wonrm3 2,
  // wonrmFIN 2 and maxarena 120 the result is ach_lvl0_complete, ach_lvl3_very, ach_lvlfin_very
  // and ach_arena_100, in that order.
  std::vector<std::string_view> out;
  if (g.wonrmtut >= 1) out.push_back("ach_lvl0_complete");
  const std::array<std::pair<double, std::string_view>, 13> very{{
      {g.wonrm1, "ach_lvl1_very"},   {g.wonrm2, "ach_lvl2_very"},   {g.wonrm3, "ach_lvl3_very"},
      {g.wonrm4, "ach_lvl4_very"},   {g.wonrm5, "ach_lvl5_very"},   {g.wonrm6, "ach_lvl6_very"},
      {g.wonrm7, "ach_lvl7_very"},   {g.wonrm8, "ach_lvl8_very"},   {g.wonrm21, "ach_lvl21_very"},
      {g.wonrm22, "ach_lvl22_very"}, {g.wonrm23, "ach_lvl23_very"}, {g.wonrm24, "ach_lvl24_very"},
      {g.wonrm25, "ach_lvl25_very"},
  }};
  // Exactly 2 is needed here; a level at 1 adds nothing.
  for (const auto& [won, name] : very)
    if (won == 2) out.push_back(name);
  // The last level gives one name or the other: at 2 it yields the very name without the okay one.
  if (g.wonrmFIN == 1) out.push_back("ach_lvlfin_okay");
  if (g.wonrmFIN == 2) out.push_back("ach_lvlfin_very");
  if (g.maxarena >= 100) out.push_back("ach_arena_100");
  return out;
}

// Called when the menu is created and again after a load, so the same names can be posted many
// times.
void achievement_catchup(engine::World& world) {
  for (std::string_view name : catchup_achievements(G())) scr_post_achievement(world, name);
}

// ---- obj_mm -------------------------------------------------------------------------------------

namespace {

constexpr const char* kNewGameRoom = "rm_intro";
constexpr const char* kLoadRoom = "rm_hub";
constexpr const char* kVersion = "v1.3.14";
constexpr const char* kFont = "font_hp_ios";

// Hit zones, in units of k (scaley) and fractions of the screen.
constexpr double kCrossZone = 40;
// Centres scale with the screen width but half widths with k. On a 960 by 640 screen with k 1,
// "new" spans x 90 to 390, "load" 570 to 870 and "config" 330 to 630. "new" and "config" overlap
// in x, so the height has to part them: the choices answer between y 220 and 510, "config" below
// 510.
constexpr double kChoiceHalfWidth = 150;
constexpr double kNewX = 0.25, kLoadX = 0.75, kConfigX = 0.5;
constexpr double kChoiceTop = 0.34375, kChoiceBottom = 0.796875;  // also the top of "config"
constexpr double kStoreCorner = 0.85;

// The title room's far background layer sits behind the menu, dimmed and smaller.
constexpr double kFarLayerAlpha = 0.5, kFarLayerScale = 0.8;

}  // namespace

void obj_mm::on_create() {
  engine::World& w = world();
  engine::Platform& platform = w.platform();
  Globals& g = G();
  // Defaults go in before the save is read; the other way round they would overwrite the loaded
  // values.
  global_defaults(&w.store());
  save_read(platform, SaveRead::MenuOpening);
  save_notice = save_take_notice(platform);
  engine::log_line("load mm");
  compute_totals();
  // Reads the totals, so it must follow compute_totals. Any progress, even wonrmtut alone, makes
  // this 0, and "new" then warns before it overwrites the save.
  newgame = g.wonrmtut == 0 && g.totalwon == 0 && g.totalwon2 == 0 && g.totalwon3 == 0 ? 1 : 0;
  g.scrnsz = 1;
  txtfdr = 0;
  selfdr_new2 = kNewIdle;
  selfdr_load2 = selfdr_config2 = selfdr_exit2 = 0;
  selfdr_new = selfdr_load = selfdr_config = selfdr_exit = 0;
  // The title music and the menu's sounds ignore the music and sound switches.
  engine::Audio& audio = w.audio();
  menu_emitter = audio.create_emitter();
  audio.set_emitter_gain(menu_emitter, kEmitterGain);
  audio.play_on(menu_emitter, kTitleMusic, true, 0);
  // The title room can be entered again, and this keeps a second ctrl_pers from being made.
  if (!w.exists<ctrl_pers>()) w.create<ctrl_pers>(0, 0);
  achievement_catchup(w);

  // The menu is laid out in display pixels; the room shows the same, behind its far layer.
  fit_view_to_display(w);
  engine::BackgroundLayer& far = w.backgrounds()[kBgLayerFar];
  far.visible = true;
  far.alpha = kFarLayerAlpha;
  far.xscale = far.yscale = kFarLayerScale;
}

void obj_mm::on_pointer_events() {
  // The pad's clicks go in before the menu reads the press, so the menu and the panels made
  // after it take them this very step.
  if (G().gamepadenable == 1) pad_clicks();
  if (world().input().pointer_pressed(0)) global_left_press();
}

// The right stick moves the pointer by up to kPadPointerPx per axis in a step. The move comes
// before the injected press, so the press lands where the pointer has just gone.
void obj_mm::pad_clicks() {
  engine::Input& in = world().input();
  in.set_dead_zone(0, kPadDeadZone);
  const double dx = kPadPointerPx * in.pad_axis(0, engine::pad::axisrh);
  const double dy = kPadPointerPx * in.pad_axis(0, engine::pad::axisrv);
  // With the stick at rest the pointer is left alone, so the mouse can still place it.
  if (dx != 0 || dy != 0) in.move_pointer(in.pointer_raw_x(0) + dx, in.pointer_raw_y(0) + dy);
  if (in.pad_pressed(0, engine::pad::shoulderrb) || in.pad_pressed(0, engine::pad::face1) ||
      in.pad_pressed(0, engine::pad::start))
    in.inject_pointer(0, true, true, false);
}

// Arming "new", "load" or "config" disarms the other two, so at most one of them is armed; the
// cross is independent of them.
void obj_mm::global_left_press() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  const Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  const double px = in.pointer_raw_x(0) / g.scrnsz, py = in.pointer_raw_y(0) / g.scrnsz;
  // The blood is placed at the pointer's room position, while the zones below use raw display
  // pixels. It appears for a press anywhere, hit or miss.
  for (int i = 0; i < kBloodPerPress; ++i) w.create<obj_blood_enem>(in.pointer_x(0), in.pointer_y(0));

  const bool in_choice_band = py > kChoiceTop * sh && py < kChoiceBottom * sh;
  // The cross: its bar, not its state, tells the arming press from the quitting one.
  if (!options_open() && px < kCrossZone * k && py < kCrossZone * k) {
    // The bar leaves 0 in the step after the arming press and does not fall again, so a later
    // press on the cross quits however long the player waits.
    if (selfdr_exit == 0) {
      selfdr_exit2 = 1;
      two_click_arm::click(w, menu_emitter);
    } else {
      w.platform().end_program();
    }
  }
  if (!options_open() && std::fabs(px - kNewX * sw) < kChoiceHalfWidth * k && in_choice_band) {
    if (selfdr_new2 == kNewIdle) {
      two_click_arm::click(w, menu_emitter);
      // With progress in the save the presses go from idle to warning, from warning to ready, and
      // then start: three in all. Without progress the warning is skipped and two are enough.
      selfdr_new2 = newgame == 0 ? kNewWarn : kNewAct;
      selfdr_load2 = selfdr_config2 = 0;
    } else if (selfdr_new2 == kNewWarn) {
      selfdr_new2 = kNewAct;
    } else {
      start_new_game();
    }
  }
  if (!options_open() && std::fabs(px - kLoadX * sw) < kChoiceHalfWidth * k && in_choice_band) {
    if (selfdr_load2 == 0) {
      two_click_arm::click(w, menu_emitter);
      selfdr_load2 = 1;
      selfdr_new2 = kNewIdle;
      selfdr_config2 = 0;
    } else {
      load_game();
    }
  }
  // "config /credits" also answers while the panel is open, without opening a second one.
  if (std::fabs(px - kConfigX * sw) < kChoiceHalfWidth * k && py > kChoiceBottom * sh) {
    if (selfdr_config2 == 0) {
      two_click_arm::click(w, menu_emitter);
      selfdr_config2 = 1;
      selfdr_new2 = kNewIdle;
      selfdr_load2 = 0;
    } else {
      // Disarmed before the panel opens, so the bar shrinks away behind it.
      selfdr_config2 = 0;
      if (!options_open()) open_options();
    }
  }
  // Unlike the entries above, this corner acts on the first press.
  if (w.platform().is_phone() && px > kStoreCorner * sw && py > kStoreCorner * sh)
    w.store().achievement_show_achievements();
}

void obj_mm::start_new_game() {
  // The reset comes before the room change, so the new room starts from the cleared state.
  save_reset(world().platform());
  world().goto_room(kNewGameRoom);  // logs and stays while the room does not exist
  free_emitter();
}

void obj_mm::load_game() {
  engine::World& w = world();
  // "exist" is set by the first room start outside the title room: without it nothing was ever
  // played, and the hub would have nothing to continue.
  if (save_read_exist(w.platform()) == 0) {
    // This path also resets the save, just as "new" does.
    start_new_game();
    return;
  }
  save_read(w.platform(), SaveRead::Load);
  // Must follow the read, since the list is built from the globals it fills.
  achievement_catchup(w);
  w.goto_room(kLoadRoom);
  free_emitter();
}

// Leaving by "new" or "load" frees the emitter at once, and the room's end calls this again;
// setting it to 0 turns the second call into a no-op.
void obj_mm::free_emitter() {
  if (menu_emitter == 0) return;
  world().audio().free_emitter(menu_emitter);
  menu_emitter = 0;
}

bool obj_mm::options_open() const { return world().exists<obj_mm_options>(); }

void obj_mm::open_options() {
  engine::World& w = world();
  w.create<obj_mm_options>(0, 0);
  w.audio().play_on(menu_emitter, kChimeSound, false, kChimePriority);
}

void obj_mm::on_step() {
  // The warning state counts as armed too, so the bar keeps growing while the question is shown.
  two_click_arm::follow_bar(selfdr_new, selfdr_new2 != kNewIdle);
  two_click_arm::follow_bar(selfdr_load, selfdr_load2 == 1);
  two_click_arm::follow_bar(selfdr_config, selfdr_config2 == 1);
  two_click_arm::grow_bar(selfdr_exit, selfdr_exit2 == 1);
  // The menu fades out behind the options panel and back in after it.
  if (!options_open()) {
    // The tolerant comparison stops the fade when repeated additions land a hair under 1, where a
    // plain one would add another step.
    if (!engine::approx_ge(txtfdr, 1)) txtfdr += kFadeInPerFrame;
  } else if (txtfdr >= 0) {
    txtfdr -= kFadeOutPerFrame;
  }
}

void obj_mm::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  const engine::PlatformKind kind = w.platform().kind();

  engine::TextStyle text;
  text.font = kFont;
  text.halign = engine::HAlign::Center;
  text.valign = engine::VAlign::Middle;
  // Changes the scale of the shared text style on each call, so a style that must keep its own
  // scale has to be a copy, as the version's is.
  auto say = [&](double x, double y, double scale, double alpha, const char* what) {
    text.xscale = text.yscale = scale;
    gfx.set_alpha(alpha);
    gfx.draw_text(x, y, what, text);
  };
  const int white_square = w.sprite("whi_16_8_8");
  auto underline = [&](double x, double y, double length, double thickness) {
    gfx.draw_sprite(white_square, 0, x, y, length, thickness, 0, engine::col_white, txtfdr);
  };
  gfx.set_color(engine::col_white);

  engine::TextStyle version = text;
  version.halign = engine::HAlign::Left;
  version.xscale = version.yscale = 0.36 * k;
  // A fixed alpha, not tied to txtfdr, so the version stays visible while the rest fades behind
  // the options panel.
  gfx.set_alpha(0.3);
  gfx.draw_text(5 * k, sh - 10 * k, kVersion, version);

  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(w.sprite("spr_yorvalogo"), 0, 0.5 * sw, 0.0375 * sh, 0.4 * k, 0.4 * k, 0,
                  engine::col_white, txtfdr);
  // Blending is put back at once, otherwise the texts and underlines that follow would be added to
  // the background too.
  gfx.set_blend(engine::BlendMode::Normal);

  // Half the brightness comes from the menu's fade and half from the bar. With the menu fully in,
  // an idle entry shows at 0.5, one with its bar at 0.6 shows at 0.8, and a full bar gives 1.
  say(0.25 * sw, 0.5 * sh, 1.5 * k, txtfdr / 2 + selfdr_new / 2, "new");
  if (shows_warning()) {
    say(0.25 * sw, 0.6 * sh, 1.5 * k, txtfdr, "r u sure?");
    say(0.25 * sw, 0.655 * sh, 0.4 * k, txtfdr, "this will overwrite your existing save");
  }
  underline(0.2478 * sw, 0.55 * sh, selfdr_new * 5 * k, 0.3 * k);

  if (!save_notice.empty()) say(0.5 * sw, 0.3 * sh, 0.4 * k, txtfdr, save_notice.c_str());

  say(0.75 * sw, 0.5 * sh, 1.5 * k, txtfdr / 2 + selfdr_load / 2, "load");
  underline(0.7484 * sw, 0.55 * sh, selfdr_load * 6 * k, 0.3 * k);

  if (!w.exists<obj_mm_keymapper>()) {
    // Heights are written against a layout 640 high. 575 / 640 is about 0.898, below
    // kChoiceBottom, so the label lies inside its own press zone.
    say(0.5 * sw, 575.0 / 640 * sh, 1 * k, txtfdr / 2 + selfdr_config / 2, "config /credits");
    underline(0.4985 * sw, 600.0 / 640 * sh, selfdr_config * 14.5 * k, 0.3 * k);
  }

  // The second picture shows as soon as the cross is armed, while its alpha climbs from half to
  // full with the bar.
  gfx.draw_sprite(w.sprite("spr_menux"), selfdr_exit2 == 1 ? 1 : 0, 22 * k, 22 * k, 1.5 * k, 1.5 * k, 0,
                  engine::col_white, txtfdr * (0.5 + 0.5 * selfdr_exit));
  underline(22 * k, 36 * k, selfdr_exit * 1 * k, 0.15 * k);

  const char* store_button = kind == engine::PlatformKind::IOS       ? "spr_gamecenter"
                             : kind == engine::PlatformKind::Android ? "spr_googplay"
                                                                     : nullptr;
  // The button keeps the same distance, 0.05 of the width, from the right and bottom edges. At 960
  // by 640 its position is (912, 592), within the press corner that starts at (816, 544).
  if (store_button)
    gfx.draw_sprite(w.sprite(store_button), 0, 0.95 * sw, sh - 0.05 * sw, 0.4 * k, 0.4 * k, 0,
                    engine::col_white, txtfdr);
}

void obj_mm::on_room_end() { free_emitter(); }

void obj_mm::dump_fields(nlohmann::json& out) const {
  out["newgame"] = newgame;
  out["txtfdr"] = txtfdr;
  out["selfdr_new2"] = selfdr_new2;
  out["selfdr_load2"] = selfdr_load2;
  out["selfdr_config2"] = selfdr_config2;
  out["selfdr_exit2"] = selfdr_exit2;
  out["selfdr_new"] = selfdr_new;
  out["selfdr_load"] = selfdr_load;
  out["selfdr_config"] = selfdr_config;
  out["selfdr_exit"] = selfdr_exit;
}

// ---- obj_hand -----------------------------------------------------------------------------------

void obj_hand::on_create() {
  fdr = 0;
  // Presses are ignored until this alarm fires, so one made just as the picture appears does not
  // dismiss it.
  alarm[kTakePresses] = kDeafSteps;
}

void obj_hand::on_alarm(int n) {
  if (n == kTakePresses) takepress = 1;
}

void obj_hand::on_pointer_events() {
  // Nothing sets fading back to 0: one accepted press is final, and during the fade-in it turns
  // the fade round from the alpha reached so far.
  if (takepress == 1 && world().input().pointer_pressed(0)) fading = 1;
}

void obj_hand::on_step() {
  if (fading == 1) {
    fdr -= kFadePerFrame;
    // The tolerant test still holds at 0, so the picture is destroyed once its alpha has clearly
    // dropped below 0.
    if (!engine::approx_ge(fdr, 0)) destroy();
  } else if (!engine::approx_ge(fdr, 1)) {
    fdr += kFadePerFrame;
  }
}

void obj_hand::on_draw_overlay() {
  engine::World& w = world();
  const int picture = w.sprite("bg_hand");
  // A negative index means that there is no such sprite, and its size must not be looked up then.
  if (picture < 0) return;
  const engine::SpriteInfo& s = w.sprites().info(picture);
  // Each axis is stretched on its own to fill the screen: a picture 480 wide on a screen 960 wide
  // gets an x scale of 2, whatever the y scale is.
  w.gfx().draw_sprite(picture, 0, 0, 0, G().sw / s.width, G().sh / s.height, 0, engine::col_white, fdr);
}

void obj_hand::dump_fields(nlohmann::json& out) const {
  out["fdr"] = fdr;
  out["fading"] = fading;
}

}  // namespace game
