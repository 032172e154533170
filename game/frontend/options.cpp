/*
 * Runs two fading overlay panels and supplies the key labels and web page table they use. Each
 * panel gets a press through on_pointer_events, which hands it to global_left_press; that changes
 * Globals, the platform or the key mapping, and the draw hook reads the result back each frame. A
 * press works the controls only after the alarm has set canfadeout, and closing only sets inorout
 * to 0: PanelFade then fades out and on_step destroys the instance. While the key-binding panel
 * exists, the options panel ignores presses and dims itself. Chosen keys stay in new_key until
 * apply_keys hands them to the input.
 */
#include "game/frontend/options.h"

#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "game/core/particles.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_mm_options, engine::Instance);
ENGINE_OBJECT(obj_mm_keymapper, engine::Instance);

namespace {

constexpr const char* kFont = "font_hp_ios";
constexpr engine::SoundId kChime = 23, kToggleOn = 41, kToggleOff = 42, kRefuse = 44;
constexpr int kSoundPriority = 1;
constexpr int kBloodPerPress = 10;
// The back corner, in display pixels that do not scale.
constexpr double kBackFromRightPx = 160, kBackBelowPx = 70;
constexpr int kMenuIconFrame = 11;
constexpr double kBackScale = 0.9;
// The name of an entry in the web page table; open_url is given this name, not an address.
constexpr const char* kFeedbackPage = "feedback";

// Every sound of the title panels plays on the title menu's emitter, which ignores the switches.
void panel_sound(engine::World& w, engine::SoundId sound, int priority = kSoundPriority) {
  // Without a title menu in the world the sound goes to emitter 0.
  const obj_mm* menu = w.first<obj_mm>();
  w.audio().play_on(menu ? menu->menu_emitter : 0, sound, false, priority);
}

// Particles use the pointer's world position, while the panels' hit tests use the raw position
// divided by scrnsz.
void particles_at_pointer(engine::World& w) {
  const engine::Input& in = w.input();
  for (int i = 0; i < kBloodPerPress; ++i) w.create<obj_blood_enem>(in.pointer_x(0), in.pointer_y(0));
}

// With sw at 1136 the corner is x above 976 and y below 70. The limits ignore scaley, although the
// icon and word drawn there follow it.
bool in_back_corner(double px, double py) { return px > G().sw - kBackFromRightPx && py < kBackBelowPx; }

// The menu icon and "back" in the top-right corner, as both panels draw them.
void draw_back(engine::World& w, engine::TextStyle& text, double alpha) {
  // Leaves its own scale in the caller's text style and its alpha in the renderer, so whatever is
  // drawn afterwards must set both again, as the panels' say helpers do.
  const Globals& g = G();
  const double k = g.scaley;
  engine::Renderer& gfx = w.gfx();
  gfx.draw_sprite(w.sprite("spr_menu"), kMenuIconFrame, g.sw - 107 * k, 0.05 * g.sh, 0.8 * k, 0.8 * k, -90,
                  engine::col_white, alpha);
  // A tenth smaller than the panels' other words: at full size our font's "back" runs to the
  // screen's right edge.
  text.xscale = text.yscale = kBackScale * k;
  gfx.set_alpha(alpha);
  gfx.draw_text(g.sw - 49 * k, 30.0 / 640 * g.sh, "back", text);
}

engine::TextStyle centred_text() {
  engine::TextStyle text;
  text.font = kFont;
  text.halign = engine::HAlign::Center;
  text.valign = engine::VAlign::Middle;
  return text;
}

}  // namespace

// ---- web pages ----------------------------------------------------------------------------------

void load_web_pages(engine::World& w) {
  // The settings folder is a sibling of the rooms folder: rooms in "data/rooms" give
  // "data/rooms/../settings/web_pages.json".
  const std::string path = w.rooms().dir() + "/../settings/web_pages.json";
  std::ifstream in(path);
  if (!in) return;  // a build without the table opens no page
  // With exceptions turned off, malformed text gives a discarded value, which is no object, so it
  // ends in the warning below instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  // A document that is not an object yields end() here, so the next test stops before pages is
  // dereferenced.
  const auto pages = doc.is_object() ? doc.find("web_pages") : doc.end();
  if (pages == doc.end() || !pages->is_object()) {
    engine::log_warning("no web pages: " + path + " holds no object \"web_pages\"");
    return;
  }
  // Entries whose value is not a string are skipped without a warning; the others are still
  // registered.
  for (const auto& [key, url] : pages->items())
    if (url.is_string()) w.platform().set_url(key, url.get<std::string>());
}

// ---- scr_keycodetostring ------------------------------------------------------------------------

std::string scr_keycodetostring(int code) {
  using namespace engine::key;
  // Labels are for display only and cannot be turned back into codes: "Start" stands for home, 91
  // and 92, and "-" for both 189 and 226.
  if (code == -1) return "N/A";
  if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
  if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
  // The digit is the distance from numpad0, so numpad0 + 5 gives "Num5". Function keys count from
  // one instead: f1 + 4 gives "F5".
  if (code >= numpad0 && code <= numpad0 + 9) return "Num" + std::to_string(code - numpad0);
  if (code >= f1 && code <= f1 + 11) return "F" + std::to_string(code - f1 + 1);
  // These codes show as a bare number, such as "21"; other codes without a name get a "#" in front
  // at the end of the function.
  if (code == 14 || code == 15 || (code >= 21 && code <= 31)) return std::to_string(code);
  switch (code) {
    case backspace: return "Bkspc";
    case tab: return "tab";
    case enter: return "ENTER";
    case shift: return "Shift";
    case control: return "Ctrl";
    case alt: return "Alt";
    // Qualified so that the name cannot clash with the POSIX function pause where a system header
    // declares it.
    case engine::key::pause: return "Pause";
    case 20: return "Caps";
    case space: return "Space";
    case pageup: return "Re Pag";
    case pagedown: return "Av Pag";
    case end: return "End";
    case home: return "Start";
    case left: return "Left";
    case up: return "Up";
    case right: return "Right";
    case down: return "Down";
    case insert: return "Insert";
    case del: return "Delete";
    case 91:
    case 92: return "Start";
    case 93: return "Menu";
    case multiply: return "Num*";
    case add: return "Num+";
    case subtract: return "Num-";
    case decimal: return "Num.";
    case divide: return "Num/";
    case 144: return "Num#lock";
    case 145: return "Scroll#lock";
    case 162: return "ctrl";
    case 163: return "r-ctrl";
    case 164: return "alt";
    case 165: return "r-alt";
    case 186: return "[";
    case 187: return "]";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "}";
    case 192: return "TILDE";
    case 219: return "'";
    case 220:
    case 221: return "...";
    case 222: return "{";
    case 226: return "-";
    default: break;
  }
  // A key the table does not name still shows something a player can tell apart.
  return "#" + std::to_string(code);
}

// ---- PanelFade ----------------------------------------------------------------------------------

bool PanelFade::step() {
  // The test is strictly below zero because a new panel starts at exactly 0; with "<= 0" it would
  // be destroyed on its first step. Since the test comes before the change, the panel lives until
  // the step after the one that took fdr below zero.
  if (fdr < 0) return false;
  if (inorout == 1) {
    // Full opacity takes about 50 frames at 0.02 each, and the clamp keeps it at 1. A panel closed
    // earlier fades out from wherever it had got to.
    if (fdr < 1) fdr = std::min(1.0, fdr + kFadePerFrame);
  } else {
    fdr -= kFadePerFrame;
  }
  // The pulse runs up and down between about 0 and 1, turning on the step that reaches or passes a
  // limit, so it may overshoot by a fraction of a step. It keeps running while the panel closes.
  if (pulsedir == 1) {
    pulse += kPulsePerFrame;
    if (pulse >= 1) pulsedir = 0;
  } else {
    pulse -= kPulsePerFrame;
    if (pulse <= 0) pulsedir = 1;
  }
  return true;
}

// ---- obj_mm_options -----------------------------------------------------------------------------

void obj_mm_options::on_create() {
  // A fresh PanelFade also clears canfadeout, so presses stay disarmed until the alarm below
  // fires.
  fade = {};
  txtfdr = 1;
  alarm[kTakePresses] = PanelFade::kArmFrames;
}

void obj_mm_options::on_alarm(int n) {
  if (n == kTakePresses) fade.canfadeout = 1;
}

void obj_mm_options::on_pointer_events() {
  if (world().input().pointer_pressed(0)) global_left_press();
}

void obj_mm_options::on_step() {
  // After destroy() the step must end here, since the panel is finished and its text fade no
  // longer matters.
  if (!fade.step()) {
    destroy();
    return;
  }
  if (world().exists<obj_mm_keymapper>()) {
    // The text dims at 0.02 a frame and returns at half that speed once the key-binding panel is
    // gone, which includes that panel's own fade-out.
    txtfdr -= kTextFadeOut;
  } else if (txtfdr < 1) {
    txtfdr = std::min(1.0, txtfdr + kTextFadeIn);
  }
}

namespace {
// The touch schemes in their order: tilt, inverted tilt, d-pad, then the floating stick where it
// is offered, and round again.
void scheme_step(double& ctrlconfig, double& invert, bool with_stick) {
  // From (1, 1) the full cycle runs (1, -1), (2, -1), (3, 1) and back to (1, 1). Without the
  // stick, (2, -1) goes straight to (1, 1), and a ctrlconfig of 3 matches no branch and stays as
  // it is. The inverted test must come before the plain test for 1, or inverted tilt would never
  // be reached.
  if (ctrlconfig == 1 && invert == 1) {
    invert = -1;
  } else if (ctrlconfig == 1) {
    ctrlconfig = 2;
    invert = -1;
  } else if (ctrlconfig == 2 && with_stick) {
    ctrlconfig = 3;
    invert = 1;
  } else if (ctrlconfig == 2 || (ctrlconfig == 3 && with_stick)) {
    ctrlconfig = 1;
    invert = 1;
  }
}
}  // namespace

void obj_mm_options::scheme_cycle(double& ctrlconfig, double& invert) { scheme_step(ctrlconfig, invert, true); }

void obj_mm_options::scheme_cycle_short(double& ctrlconfig, double& invert) {
  scheme_step(ctrlconfig, invert, false);
}

// The sign of invert matters only for tilt; a ctrlconfig outside 1 to 3 gives an empty label.
const char* obj_mm_options::scheme_label(double ctrlconfig, double invert) {
  if (ctrlconfig == 1) return invert == -1 ? "-tilty" : "tilty";
  if (ctrlconfig == 2) return "d-pad";
  if (ctrlconfig == 3) return "joystick";
  return "";
}

void obj_mm_options::global_left_press() {
  engine::World& w = world();
  // The key-binding panel handles the press itself and makes its own particles, so returning
  // before the particles avoids a second burst and keeps the rows beneath from reacting.
  if (w.exists<obj_mm_keymapper>()) return;
  particles_at_pointer(w);
  if (fade.canfadeout != 1) return;
  Globals& g = G();
  engine::Platform& platform = w.platform();
  const engine::Input& in = w.input();
  const double px = in.pointer_raw_x(0) / g.scrnsz, py = in.pointer_raw_y(0) / g.scrnsz;
  const double sw = g.sw, sh = g.sh;
  // Each row is a band 0.0625 of the height tall around the y at which on_draw_overlay writes its
  // label: 0.09375 to 0.15625 surrounds 0.125. On a screen 640 high that is 60 to 100 around 80.
  // Move a label and its band together.
  auto in_row = [&](double top, double bottom) {
    return px > 0.1 * sw && px < 0.4 * sw && py > top * sh && py < bottom * sh;
  };

  // Closing does not return; the zones below are tested independently of one another.
  if (in_back_corner(px, py)) {
    panel_sound(w, two_click_arm::kClickSound, two_click_arm::kClickPriority);
    fade.inorout = 0;
  }
  // The store app has the desktop's rows (it has neither list of its own).
  if (platform.is_desktop_store_family() && in_row(0.09375, 0.15625) && !w.exists<obj_mm_keymapper>()) {
    // The new panel starts with its presses disarmed, so the press that opened it cannot also work
    // one of its controls.
    w.create<obj_mm_keymapper>(0, 0);
    panel_sound(w, kChime);
  }
  if (in_row(0.203125, 0.265625)) {
    // Without a pad on slot 0 the setting keeps its value and only the refusing sound plays.
    if (in.pad_connected(0)) {
      g.gamepadenable = g.gamepadenable == 1 ? 0 : 1;
      panel_sound(w, g.gamepadenable == 1 ? kToggleOn : kToggleOff);
    } else {
      panel_sound(w, kRefuse);
    }
  }
  if (in_row(0.3125, 0.375)) {
    // Re-centring can be switched only while the controller is enabled; its value survives the
    // controller being turned off.
    if (g.gamepadenable == 1) {
      g.gamepad_recenter = g.gamepad_recenter == 1 ? 0 : 1;
      panel_sound(w, g.gamepad_recenter == 1 ? kToggleOn : kToggleOff);
    } else {
      panel_sound(w, kRefuse);
    }
  }
  if (platform.is_phone() && std::fabs(px - 0.25 * sw) < 150 && py < 0.3 * sh) {
    // The cycle changes the globals in place, so the save has to follow it.
    scheme_cycle(g.ctrlconfig, g.invert);
    save_write_global(platform, "inictrlconfig");
    panel_sound(w, kChime);
  }
  if (in_row(0.421875, 0.484375)) {
    // Switches between 0 and 4 only; any other level is left alone, without a sound.
    if (g.aalevel == 4) {
      platform.display_reset(0, true);
      g.aalevel = 0;
      panel_sound(w, kToggleOff);
    } else if (g.aalevel == 0) {
      platform.display_reset(4, true);
      g.aalevel = 4;
      panel_sound(w, kToggleOn);
    }
  }
  if (std::fabs(px - 0.25 * sw) < 150 && py > 0.7 * sh) {
    const engine::PlatformKind kind = platform.kind();
    // The chime below plays on every platform, whether or not a page is opened here.
    if (platform.is_phone() || kind == engine::PlatformKind::WindowsDesktop) platform.open_url(kFeedbackPage);
    panel_sound(w, kChime);
  }
  if (platform.is_phone() && std::fabs(px - 0.75 * sw) < 150 && py > 0.71875 * sh) {
    scheme_cycle_short(g.ctrlconfig, g.invert);
    save_write_global(platform, "inictrlconfig");
    panel_sound(w, kChime);
  }
}

void obj_mm_options::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  // The panel's own fade times the text dimming, so closing and the key-binding panel can both
  // lower it at once.
  const double alpha = fade.fdr * txtfdr;
  const engine::Platform& platform = w.platform();
  const bool pad = w.input().pad_connected(0);
  engine::TextStyle text = centred_text();
  gfx.set_color(engine::col_white);
  // Sets scale and alpha on each call, because draw_back and earlier calls leave their own values
  // behind.
  auto say = [&](double y, double a, const std::string& what) {
    text.xscale = text.yscale = k;
    gfx.set_alpha(a);
    gfx.draw_text(0.25 * sw, y * sh, what, text);
  };
  draw_back(w, text, alpha);
  const char* antialiasing = g.aalevel != 0 ? "//antialiasing ON" : "//antialiasing OFF";
  if (platform.is_desktop_store_family()) {
    say(0.125, alpha, "// key binding");
    // Rows that cannot be used at the moment are drawn at 0.15 of the normal opacity.
    say(0.234375, pad ? alpha : 0.15 * alpha, g.gamepadenable == 1 ? "// controller ON" : "// controller off");
    say(0.34375, pad && g.gamepadenable == 1 ? alpha : 0.15 * alpha,
        g.gamepad_recenter == 1 ? "// ctrlr auto-recenter ON" : "// ctrlr auto-recenter OFF");
    say(0.453125, alpha, antialiasing);
  } else if (platform.is_phone()) {
    say(0.15625, alpha, "control config");
    say(130.0 / 640, alpha, scheme_label(g.ctrlconfig, g.invert));
    int frame = 0;
    double y = 200.0 / 640;
    // Tilt shows frame 0, or 2 when inverted; the d-pad shows frame 1 and the remaining schemes
    // frame 3, both a little higher up.
    if (g.ctrlconfig == 1) {
      frame = g.invert == -1 ? 2 : 0;
    } else {
      frame = g.ctrlconfig == 2 ? 1 : 3;
      y = 180.0 / 640;
    }
    gfx.draw_sprite(w.sprite("spr_iosctrl"), frame, 0.25 * sw, y * sh, 3 * k, 3 * k, 0, engine::col_white, alpha);
    say(0.453125, alpha, antialiasing);
  }
  // The pulse moves the size only slightly: at k = 1 the scale swings from 50/150, about 0.333, to
  // 51/150 = 0.34.
  const double button = k * (50 + fade.pulse) / 150;
  gfx.draw_sprite(w.sprite("spr_new_inconfig"), 0, sw / 4, 625.0 / 640 * sh, button, button, 0, engine::col_white,
                  alpha);
  gfx.draw_sprite(w.sprite("spr_configcredits10809"), 0, sw / 2, 0, 0.48 * k, 0.48 * k, 0, engine::col_white, alpha);
}

void obj_mm_options::dump_fields(nlohmann::json& out) const {
  // The fade's values are written flat beside the panel's own; pulsedir is left out.
  out["fdr"] = fade.fdr;
  out["inorout"] = fade.inorout;
  out["canfadeout"] = fade.canfadeout;
  out["txtfdr"] = txtfdr;
  out["pulse"] = fade.pulse;
}

// ---- obj_mm_keymapper ---------------------------------------------------------------------------

namespace {
// The boxes' centres and half sizes, display pixels; k scales the offsets, not the zones.
struct BoxZone {
  double dx, dy;        // offset from the screen's centre, in units of k
  double half_w, half_h;
};
// The order must match the Box enum, since one index is used for this table, sel and new_key. With
// the centre at (568, 320) and k = 1, the left box is centred on (468, 320) and takes x from 418
// to 518 and y from 220 to 420.
constexpr std::array<BoxZone, obj_mm_keymapper::kBoxes> kBoxZones{{
    {-100, 0, 50, 100},  // left
    {100, 0, 50, 100},   // right
    {0, -100, 50, 50},   // up
    {0, 100, 50, 50},    // down
}};
constexpr double kButtonHalfW = 150, kButtonHalfH = 80, kButtonY = 0.85;
constexpr double kSaveX = 0.75, kResetX = 0.25;
}  // namespace

void obj_mm_keymapper::on_create() {
  // Only the fade is reset. The boxes start from the letters in the class's initializers, not from
  // the mapping in force.
  fade = {};
  alarm[kTakePresses] = PanelFade::kArmFrames;
}

void obj_mm_keymapper::on_alarm(int n) {
  if (n == kTakePresses) fade.canfadeout = 1;
}

void obj_mm_keymapper::on_key_events() {
  const engine::Input& in = world().input();
  if (!in.any_key_pressed()) return;
  int chosen = -1;
  // At most one box is selected, because a press on a box clears the others. With none selected
  // the key is ignored.
  for (int b = 0; b < kBoxes; ++b)
    if (sel[b] == 1) {
      chosen = b;
      break;
    }
  if (chosen < 0) return;
  // The first key typed makes the save button usable; a value of 2, already saved, is not lowered.
  if (can_save == 0) can_save = 1;
  new_key[chosen] = in.last_key();
  // Deselecting at once means the next key changes nothing until a box is pressed again.
  sel[chosen] = 0;
}

void obj_mm_keymapper::on_pointer_events() {
  if (world().input().pointer_pressed(0)) global_left_press();
}

void obj_mm_keymapper::on_step() {
  if (!fade.step()) {
    destroy();
    return;
  }
  // Each call takes the bar first and the arm state second. The numbering differs between the
  // pairs: selfdr_config is the save bar, but selfdr_config3 is the reset arm state.
  two_click_arm::follow_bar(selfdr_config, selfdr_config2 == 1);
  two_click_arm::follow_bar(selfdr_config4, selfdr_config3 == 1);
}

void obj_mm_keymapper::global_left_press() {
  engine::World& w = world();
  particles_at_pointer(w);
  if (fade.canfadeout != 1) return;
  const Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  const engine::Input& in = w.input();
  const double px = in.pointer_raw_x(0) / g.scrnsz, py = in.pointer_raw_y(0) / g.scrnsz;
  const bool desktop = w.platform().is_desktop_store_family();  // the store app's keys too

  // Leaving this way applies nothing, so keys typed but not saved are lost with the panel.
  if (in_back_corner(px, py)) {
    panel_sound(w, two_click_arm::kClickSound, two_click_arm::kClickPriority);
    fade.inorout = 0;
  }
  if (desktop) {
    for (int b = 0; b < kBoxes; ++b) {
      const BoxZone& z = kBoxZones[static_cast<size_t>(b)];
      // Offsets shrink with k but the half sizes do not, so boxes can overlap. At k = 0.5 a press
      // 25 left of and 25 above the centre lies in both left and up; the break gives it to left,
      // the earlier entry.
      if (std::fabs(px - (0.5 * sw + z.dx * k)) < z.half_w && std::fabs(py - (0.5 * sh + z.dy * k)) < z.half_h) {
        // Selects this box and clears the other three, which keeps the rule of one selection that
        // on_key_events relies on. A press outside the boxes leaves the selection alone.
        for (int o = 0; o < kBoxes; ++o) sel[o] = o == b ? 1 : 0;
        break;
      }
    }
  }
  auto on_button = [&](double x) {
    return desktop && std::fabs(px - x * sw) < kButtonHalfW && std::fabs(py - kButtonY * sh) < kButtonHalfH;
  };
  if (can_save == 1 && on_button(kSaveX)) {
    // The first press only arms the button and the second one saves. Setting can_save to 2 then
    // fails the outer test, so further presses during the fade-out do nothing here.
    if (selfdr_config2 == 0) {
      selfdr_config2 = 1;
      two_click_arm::click(w, w.first<obj_mm>() ? w.first<obj_mm>()->menu_emitter : 0);
    } else {
      selfdr_config2 = 0;
      panel_sound(w, kChime);
      apply_keys(false);
      can_save = 2;
      fade.inorout = 0;
    }
  }
  if (on_button(kResetX)) {
    // Uses the same two presses as saving, with its own arm state, but needs no key to have been
    // typed. new_key is not changed, so the boxes keep their labels while the panel closes.
    if (selfdr_config3 == 0) {
      selfdr_config3 = 1;
      two_click_arm::click(w, w.first<obj_mm>() ? w.first<obj_mm>()->menu_emitter : 0);
    } else {
      selfdr_config3 = 0;
      panel_sound(w, kChime);
      apply_keys(true);
      reset_to_default = 1;
      fade.inorout = 0;
    }
  }
}

void obj_mm_keymapper::apply_keys(bool defaults) {
  engine::Input& in = world().input();
  // The order matters: old mappings go first, then the four letters are mapped to 0 so that a
  // letter the player gave up stops acting as itself, and the chosen keys come last. With J for
  // left, J gives A and A gives 0. Swapping A and W also works, since both zeros are overwritten.
  // On a reset each letter overwrites its own zero.
  in.clear_mappings();
  for (int key : {'A', 'W', 'D', 'S'}) in.map_key(key, 0);
  // Left, up, right, down: a later mapping of the same key replaces the earlier one.
  const std::array<std::pair<int, int>, 4> order{{{kLeft, 'A'}, {kUp, 'W'}, {kRight, 'D'}, {kDown, 'S'}}};
  // If left and down were both given X, down is mapped last, so X gives S and no key gives A.
  for (const auto& [box, target] : order) in.map_key(defaults ? target : new_key[box], target);
}

void obj_mm_keymapper::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const double k = g.scaley, sw = g.sw, sh = g.sh;
  const double alpha = fade.fdr;
  engine::TextStyle text = centred_text();
  gfx.set_color(engine::col_white);
  auto say = [&](double x, double y, double scale, double a, const std::string& what) {
    text.xscale = text.yscale = scale;
    gfx.set_alpha(a);
    gfx.draw_text(x, y, what, text);
  };
  draw_back(w, text, alpha);
  say(0.5 * sw, 0.15625 * sh, k, alpha, "key bindings");
  gfx.draw_sprite(w.sprite("spr_keymap1"), 0, 0.5 * sw, 0.5 * sh, 3 * k, 3 * k, 0, engine::col_white, 0.75 * alpha);
  const int square = w.sprite("whi_64_o");
  for (int b = 0; b < kBoxes; ++b) {
    const BoxZone& z = kBoxZones[static_cast<size_t>(b)];
    const double x = 0.5 * sw + z.dx * k, y = 0.5 * sh + z.dy * k;
    // A selected box is drawn at the panel's full opacity, the others at half.
    gfx.draw_sprite(square, 0, x, y, k, k, 0, engine::col_white, alpha * (0.5 + 0.5 * sel[b]));
    const std::string label = scr_keycodetostring(new_key[b]);
    // Labels of up to two characters, such as "F5", fit at full size; longer ones, such as "F10"
    // or "Num5", are halved.
    say(x, y, label.size() <= 2 ? k : 0.5 * k, alpha, label);
  }
  const int bar = w.sprite("whi_16_8_8");
  if (can_save < 2) {
    // Drawn at a quarter of the opacity until a key has been typed, matching the press handler,
    // which ignores the button until then.
    say(kSaveX * sw, kButtonY * sh, k, can_save == 0 ? alpha / 4 : alpha, "SAVE KEYS");
    gfx.draw_sprite(bar, 0, 0.7485 * sw, 580.0 / 640 * sh, selfdr_config * 9 * k, 0.3 * k, 0, engine::col_white, alpha);
  } else {
    say(kSaveX * sw, kButtonY * sh, k, alpha, "SAVED");
  }
  if (reset_to_default == 0) {
    say(kResetX * sw, kButtonY * sh, k, alpha, "RESET TO DEFAULT");
    gfx.draw_sprite(bar, 0, 0.2485 * sw, 580.0 / 640 * sh, selfdr_config4 * 9 * k, 0.3 * k, 0, engine::col_white,
                    alpha);
  } else {
    say(kResetX * sw, kButtonY * sh, k, alpha, "RESET");
  }
}

void obj_mm_keymapper::dump_fields(nlohmann::json& out) const {
  // The buttons' arm states and bars are not written out.
  out["fdr"] = fade.fdr;
  out["inorout"] = fade.inorout;
  out["canfadeout"] = fade.canfadeout;
  out["sel_left"] = sel[kLeft];
  out["sel_right"] = sel[kRight];
  out["sel_up"] = sel[kUp];
  out["sel_down"] = sel[kDown];
  out["new_key_left"] = new_key[kLeft];
  out["new_key_right"] = new_key[kRight];
  out["new_key_up"] = new_key[kUp];
  out["new_key_down"] = new_key[kDown];
  out["can_save"] = can_save;
  out["reset_to_default"] = reset_to_default;
}

}  // namespace game
