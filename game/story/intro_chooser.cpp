/*
 * Handles two choices the player makes in the travel lesson. A press low on the screen picks a
 * control scheme, which goes into the shared globals and is saved; a second press on the same
 * scheme sets the director's travel alarm and removes the chooser. A gate counts a short dwell
 * while the hero stands in its zone, and the enter event then moves him and his swarm to the gate
 * that partner() finds. Both pieces reach the director through intro_director, which can return
 * null, so they test it before writing.
 */
#include "game/story/intro_chooser.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/encounters/enemy.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "game/hub/gates.h"
#include "game/story/intro.h"

namespace game {

ENGINE_OBJECT(obj_introcontrolchooser, engine::Instance);
ENGINE_OBJECT(intro_teleport, engine::Instance);
ENGINE_OBJECT(obj_introENT, intro_teleport);
ENGINE_OBJECT(obj_introOUT, intro_teleport);

ENGINE_COLLISION(intro_teleport, PLAYER, &intro_teleport::hero_touch);

namespace {

constexpr double kSchemeTilt = 1, kSchemeButtons = 2, kSchemeJoystick = 3;

// Positions are fractions of the screen; y_px is an extra shift, multiplied by scaley when drawn,
// and -40 lifts the tilt picture.
struct Scheme {
  double ctrlconfig;
  const char* sprite;
  const char* label;
  double x_per_sw, y_per_sh, y_px;
};
// Left to right, as the zones lie.
constexpr Scheme kSchemes[] = {
    {kSchemeButtons, "spr_handover2", "buttons", 0.2, 0.66, 0},
    {kSchemeJoystick, "spr_handover4", "joystick", 0.5, 0.66, 0},
    {kSchemeTilt, "spr_handover3", "tilty", 0.8, 0.66, -40},
};
constexpr double kLabelYPerSh = 0.9, kLabelScale = 2, kNoteYPerSh = 0.96, kNoteAlpha = 0.3;
constexpr double kDimScale = 0.5, kDimAlpha = 0.3, kLitScale = 0.6, kLitAlpha = 0.8;

// The touch burst and the sparkles of a ready gate.
constexpr int kTouchBlood = 40;
constexpr double kSparkleHalfPx = 14, kSparkleBelowPx = 5, kMarkerBelowPx = 8;
constexpr double kArrivalUp = -400;
constexpr double kMarkAbovePx = 150, kMarkLean = 50, kMarkAlpha = 0.5;
constexpr double kTouchRadiusPx = 24, kTouchAbovePx = 24;

}  // namespace

// The bounds are strict. With sw 1000 and sh 500, y must exceed 300; there x 200 gives 2
// (buttons), 500 gives 3 (joystick) and 700 gives 1 (tilt).
int chooser_zone(double raw_x, double raw_y, double sw, double sh) {
  if (!(raw_y > obj_introcontrolchooser::kZoneTop * sh)) return 0;
  if (raw_x < obj_introcontrolchooser::kLeftThird * sw) return static_cast<int>(kSchemeButtons);
  if (raw_x > obj_introcontrolchooser::kRightThird * sw) return static_cast<int>(kSchemeTilt);
  return static_cast<int>(kSchemeJoystick);
}

// ---- the control chooser ---------------------------------------------------------------------------

void obj_introcontrolchooser::on_create() {
  anypressed = 0;
  subimg = 0;
  fdr = 1;
  alarm[kFlip] = kFlipSteps;
}

void obj_introcontrolchooser::on_alarm(int n) {
  if (n != kFlip) return;
  subimg = subimg == 0 ? 1 : 0;
  alarm[kFlip] = kFlipSteps;
}

// The first press sets anypressed even outside the zones; from then on the scheme in ctrlconfig is
// drawn lit, and one more press on it confirms.
void obj_introcontrolchooser::on_pointer_events() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  if (!in.pointer_pressed(0)) return;
  Globals& g = G();
  const double raw_x = in.pointer_raw_x(0) / g.scrnsz, raw_y = in.pointer_raw_y(0) / g.scrnsz;
  const int scheme = chooser_zone(raw_x, raw_y, g.sw, g.sh);
  if (scheme != 0) {
    // Worked out before ctrlconfig is overwritten, or a second press in any zone would confirm.
    // From scheme 2, a press on the joystick zone selects 3 and another one there confirms; a
    // press on the tilt zone instead selects 1 and needs its own second press.
    const bool confirm = g.ctrlconfig == scheme && anypressed == 1;
    g.ctrlconfig = scheme;
    // Every choice is saved at once, a confirmation too.
    save_write_global(w.platform(), "inictrlconfig");
    play_hero_sound(w, "snd_chime");
    if (confirm) {
      // The alarm belongs to the director, so it still runs out 60 steps later, when the chooser
      // is gone.
      if (obj_intro* d = intro_director(w)) d->alarm[obj_intro::kTravelSetUp] = obj_intro::kChooserConfirmSteps;
      destroy();
    }
  }
  anypressed = 1;
}

void obj_introcontrolchooser::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  engine::TextStyle st;
  st.font = "font_hp";
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.xscale = st.yscale = g.scaley / 2;
  gfx.set_color(engine::col_white);
  gfx.set_alpha(kNoteAlpha * fdr);
  gfx.draw_text(0.5 * g.sw, kNoteYPerSh * g.sh, "you can change this later in the config menu", st);
  for (const Scheme& s : kSchemes) {
    const bool lit = anypressed == 1 && g.ctrlconfig == s.ctrlconfig;
    const double scale = (lit ? kLitScale : kDimScale) * g.scaley;
    const double alpha = (lit ? kLitAlpha : kDimAlpha) * fdr;
    if (const int spr = w.sprite(s.sprite); spr >= 0)
      gfx.draw_sprite(spr, subimg, s.x_per_sw * g.sw, s.y_per_sh * g.sh + s.y_px * g.scaley, scale, scale, 0,
                      engine::col_white, alpha);
    engine::TextStyle label = st;
    label.xscale = label.yscale = kLabelScale * g.scaley / 2;
    gfx.set_alpha((lit ? 1 : kDimAlpha) * fdr);
    gfx.draw_text(s.x_per_sw * g.sw, kLabelYPerSh * g.sh, s.label, label);
  }
}

void obj_introcontrolchooser::dump_fields(nlohmann::json& out) const {
  out["anypressed"] = anypressed;
  out["subimg"] = subimg;
  out["fdr"] = fdr;
}

// ---- the teleport pair -----------------------------------------------------------------------------

// A small sensor in the doorway, where a hero standing in the gate touches it.
std::optional<engine::BodyDef> intro_teleport::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kTouchRadiusPx);
  // The circle is raised by its own radius, so its lowest point rests on the gate's origin.
  f.offset = {0, -kTouchAbovePx};
  f.density = 0;
  f.sensor = true;
  return engine::BodyDef::of(f);
}

void intro_teleport::on_create() {
  sprite_index = world().sprite("spr_gateyes");
  image_speed = 0;
  depth = gate_zone::kDepth;
  cangate = cangatetime = indy = 0;
}

double intro_teleport::gate_x() const { return body() ? body()->x() : x; }
double intro_teleport::gate_y() const { return body() ? body()->y() : y; }

// The edges count as inside. For a gate at (1000, 500) the hero must be within x 952 to 1048 and y
// 372 to 516.
bool intro_teleport::hero_in_zone() const {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero) return false;
  const double hx = hero->body() ? hero->body()->x() : hero->x, hy = hero->body() ? hero->body()->y() : hero->y;
  return hx >= gate_x() - kHalfWidthPx && hx <= gate_x() + kHalfWidthPx && hy >= gate_y() - kAbovePx &&
         hy <= gate_y() + kBelowPx;
}

void intro_teleport::on_alarm(int n) {
  if (n == kDwell) cangate = 1;
}

void intro_teleport::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  image_alpha = hero ? hero->image_alpha : 1;
  if (hero_in_zone()) {
    // cangatetime lets the alarm be set once per visit; setting it on each step would restart the
    // count, and cangate would not come.
    if (cangatetime == 0) {
      cangatetime = 1;
      alarm[kDwell] = kDwellSteps;
    }
    if (indy == 0) {
      indy = 1;
      w.create<obj_gatearrow>(x, y + kMarkerBelowPx);
    }
    if (cangate == 1)
      w.create<obj_blood_enem>(x - kSparkleHalfPx + w.rng().random(2 * kSparkleHalfPx), y + kSparkleBelowPx);
  } else {
    indy = cangatetime = cangate = 0;
    // Stops a dwell still running, which would otherwise set cangate after the hero has left.
    alarm[kDwell] = engine::kAlarmOff;
  }
}

void intro_teleport::hero_touch(PLAYER&) { make_blood(world(), x, y, kTouchBlood); }

void intro_teleport::on_user_event(int n) {
  // A ready gate is not enough: the hero must still be in the zone when the event comes, and
  // without his body or a partner nothing is changed.
  if (n != kGateEnter || cangate != 1 || !hero_in_zone()) return;
  engine::World& w = world();
  PLAYER* hero = w.first<PLAYER>();
  intro_teleport* other = partner();
  if (!hero || !hero->body() || !other) return;
  const double tx = other->gate_x(), ty = other->gate_y();
  hero->body()->set_position(tx, ty);
  hero->body()->set_velocity(0, kArrivalUp);
  // x and y are set along with the body, so that code reading them before the next update, such as
  // the lean in on_draw, finds the new place.
  hero->x = tx;
  hero->y = ty;
  // The swarm travels with him.
  w.each<obj_ball>([&](obj_ball& b) {
    if (b.body()) b.body()->set_position(tx, ty);
  });
  play_hero_sound(w, "snd_warp");
  // The arrival gate's dwell starts afresh, so the same jump does not send him back.
  other->cangate = 0;
  // Runs after the move. The entry gate alone overrides it, so a jump back through the other gate
  // leaves the stepper as it is.
  on_used();
}

void intro_teleport::on_draw() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  if (image_alpha <= 0) return;
  if (sprite_index >= 0) {
    g.set_blend(engine::BlendMode::Additive);
    g.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, 0, image_blend, image_alpha);
    g.set_blend(engine::BlendMode::Normal);
  }
  const PLAYER* hero = w.first<PLAYER>();
  engine::TextStyle st;
  st.font = "font_hp_ios";
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  g.set_color(engine::col_white);
  g.set_alpha(kMarkAlpha * image_alpha);
  // The mark leans toward the hero by a fiftieth of his distance: 500 px to the right shifts it 10
  // px.
  g.draw_text(x + (hero ? (hero->x - x) / kMarkLean : 0), y - kMarkAbovePx, ">", st);
}

void intro_teleport::dump_fields(nlohmann::json& out) const {
  out["cangate"] = cangate;
  out["cangatetime"] = cangatetime;
  out["indy"] = indy;
}

intro_teleport* obj_introENT::partner() const { return world().first<obj_introOUT>(); }
intro_teleport* obj_introOUT::partner() const { return world().first<obj_introENT>(); }

void obj_introENT::on_used() {
  if (obj_intro* d = intro_director(world())) d->stepper = intro_step::kFoe;
}

}  // namespace game
