/*
 * Runs the name prompt from opening to hand-over. Typed keys and the phone dialog's answer both
 * end in take_name, which fills the global nick and starts a short alarm; the alarm then starts
 * what comes next and destroys the prompt. An empty nick means that the prompt is still asking:
 * typing, the overlay and the dialog's answer all test it, so on_create has to clear it. The key
 * and hint helpers keep no state and work on what is passed in.
 */
#include "game/frontend/entername.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/ini.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/frontend/score_getters.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_entername, engine::Instance);

namespace {

// The rows are fractions of the screen height: on a screen 640 high they lie at 256, 320 and 384.
constexpr double kAskY = 0.4, kTypedY = 0.5, kHintY = 0.6, kHintScale = 0.5;
constexpr int kThudPriority = 1;

engine::TextStyle centred(double scale) {
  engine::TextStyle s;
  s.font = "font_hp";
  s.halign = engine::HAlign::Center;
  s.valign = engine::VAlign::Middle;
  s.xscale = s.yscale = scale;
  return s;
}

}  // namespace

const char* entername_hint(std::size_t chars) {
  // Both bounds are inclusive: 3 and 15 characters get the Enter hint, 16 is too long, and 0 to 2
  // ask for more.
  if (chars > obj_entername::kMaxChars) return "That name is too long.";
  if (chars >= obj_entername::kMinChars) return "press <enter> to continue";
  return "Type something in.";
}

// Sets no upper length, so the text can grow past kMaxChars; the hint then says so and Enter is
// refused until it is shortened.
void typed_text_key(std::string& text, int code, bool shift) {
  if (code == engine::key::backspace) {
    // Cuts by characters, not bytes, so a multi-byte character goes as a whole.
    if (!text.empty()) text = utf8_prefix(text, utf8_length(text) - 1);
    return;
  }
  if (code >= 'A' && code <= 'Z') {
    // Letter keys carry the upper-case code. Without shift 'G' (71) becomes 71 - 65 + 97 = 103,
    // which is 'g'.
    text += static_cast<char>(shift ? code : code - 'A' + 'a');
  } else if (code >= '0' && code <= '9') {
    text += static_cast<char>(code);
  } else if (code >= engine::key::numpad0 && code <= engine::key::numpad0 + 9) {
    text += static_cast<char>('0' + code - engine::key::numpad0);
  } else if (code == engine::key::space) {
    text += ' ';
  }
}

std::string arena_name(std::string_view name) { return engine::ini_clean_text(name); }

void obj_entername::on_create() {
  engine::World& w = world();
  typed.clear();
  G().nick.clear();
  opened_this_step_ = true;
  if (w.platform().is_phone()) dialog_id = w.platform().get_string_async("Enter your name for arena", "");
}

void obj_entername::on_step() {
  engine::World& w = world();
  engine::Input& in = w.input();
  Globals& g = G();
  // Repeated each step while the prompt exists, so also during the steps between taking the name
  // and leading on.
  w.each<obj_nexter>([](obj_nexter& death) {
    death.txtfdr = 0;
    death.fdadd = 0;
    death.cando = 0;
  });
  if (in.any_key_pressed()) {
    const control* c = w.first<control>();
    const int thud = w.sound(w.rng().irandom(1) == 0 ? "snd_thud1" : "snd_thud2");
    if (c && thud >= 0) w.audio().play_on(c->bg_emitter, thud, false, kThudPriority);
  }
  // Read and cleared ahead of the return below, so that just the first step counts as fresh.
  const bool fresh = opened_this_step_;
  opened_this_step_ = false;
  // Typing and Enter count on desktop (and in the store app, which has no dialog either) while no
  // name is taken; the keys that were down when the prompt opened are not typing.
  if (fresh || !w.platform().is_desktop_store_family() || !g.nick.empty()) return;
  const bool shift = in.key_held(engine::key::shift);
  // Keys that go down in the same step are applied in the order of their codes. Enter is left out
  // here and tested afterwards, so a letter pressed together with it still counts towards the
  // length.
  for (int code = 0; code < engine::key::kCount; ++code)
    if (code != engine::key::enter && in.key_pressed(code)) typed_text_key(typed, code, shift);
  const std::size_t chars = utf8_length(typed);
  if (in.key_pressed(engine::key::enter) && chars >= kMinChars && chars <= kMaxChars) take_name(typed);
}

void obj_entername::on_async(const engine::AsyncEvent& ev) {
  // dialog_id stays -1 when no dialog was opened. Without this test an event that has no id would
  // also read as -1 and match.
  if (ev.kind != engine::AsyncEvent::Kind::Dialog || dialog_id < 0) return;
  if (ev.number("id", -1) != dialog_id || !G().nick.empty()) return;
  std::string answer = ev.text("result");
  if (answer.empty()) answer = "guest" + number_text(std::round(world().rng().random(kGuestNumbers)));
  take_name(answer);
}

void obj_entername::take_name(const std::string& name) {
  G().nick = arena_name(name);
  // The callers check that nick is empty first, so a second answer can't replace the name or
  // restart this alarm.
  alarm[kLeadOn] = kLeadOnSteps;
}

void obj_entername::on_alarm(int n) {
  if (n != kLeadOn) return;
  engine::World& w = world();
  play_hero_sound(w, "snd_chime");
  const obj_rmtrans* router = w.first<obj_rmtrans>();
  const int target = router ? static_cast<int>(router->whichroom) : 0;
  // The shop opens over the current room, while the ball pit is a room change with its globals set
  // beforehand.
  if (target == room_no::rm_arena) {
    create_upgrade_shop(w, 0, 0);
    destroy();
  } else if (target == room_no::rm_ballpit) {
    G().lockplayer = 0;
    G().roomdiff = 1;
    w.goto_room(std::string(room_of_number(room_no::rm_ballpit)));
    destroy();
  }
}

void obj_entername::on_draw_overlay() {
  engine::World& w = world();
  const Globals& g = G();
  if (!w.platform().is_desktop_store_family() || !g.nick.empty()) return;
  engine::Renderer& gfx = w.gfx();
  // The dark texts stand on a white veil, as the shop that follows stands on the router's white.
  gfx.draw_rect_color(0, 0, g.sw, g.sh, engine::col_white, 1, false);
  gfx.set_color(engine::col_navy);
  gfx.set_alpha(1);
  gfx.draw_text(g.sw / 2, kAskY * g.sh, "choose your name for arena!", centred(g.scaley));
  gfx.draw_text(g.sw / 2, kTypedY * g.sh, typed, centred(g.scaley));
  gfx.draw_text(g.sw / 2, kHintY * g.sh, entername_hint(utf8_length(typed)), centred(kHintScale * g.scaley));
  gfx.set_color(engine::col_white);
}

void obj_entername::dump_fields(nlohmann::json& out) const {
  out["typed"] = typed;
  out["dialog_id"] = dialog_id;
}

}  // namespace game
