#include "game/story/tut.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/story/enem_tut.h"

namespace game {

ENGINE_OBJECT(obj_tut, engine::Instance);
ENGINE_OBJECT(obj_door1, engine::Instance);
ENGINE_OBJECT(obj_chargey_tut, engine::Instance);
ENGINE_OBJECT(obj_secret_tut, engine::Instance);
ENGINE_OBJECT(obj_end, engine::Instance);

ENGINE_COLLISION(obj_door1, PLAYER, &obj_door1::hero_touch);
ENGINE_COLLISION(obj_secret_tut, obj_ball, &obj_secret_tut::ball_touch);

namespace {

constexpr int kHubRoom = 3;  // rm_hub in whichroom_table
// The door's touch disc sits in the doorway, where a jump in front of the door carries the hero
// (as the hub gates' does): rolling past touches nothing, a jump at the door does.
constexpr double kDoorTouchRadiusPx = 8, kDoorTouchAbovePx = 48;
constexpr GateBox kDoorZone{48, 128, 16};
// The secret: a hidden disc that any ball of the swarm finds.
constexpr double kSecretRadiusPx = 20;
constexpr engine::Color col_end_grey = engine::make_color_rgb(128, 128, 128);

// The desktop aims and throws with the left button (the right one blinks).
const TutHints kDesktopHints{{"- WASD to travel", "- hold jump / double jump = higher", "- 'left click' to aim/charge",
                              "- release 'left click' to attack"},
                             "- hold 'left click'"};
const TutHints kPhoneHints{{"- TILT to travel", "- yellow jump button on bottom-left",
                            "- 'double tap' anywhere to aim/charge", "- release 'double tap' to attack"},
                           "- hold 'right click'"};

const char* hint_font(engine::World& w) { return w.platform().is_phone() ? "font_hp_ios" : "font_hp"; }

engine::TextStyle centred(const char* font, double scale = 1) {
  engine::TextStyle st;
  st.font = font;
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.xscale = st.yscale = scale;
  return st;
}

double phy_x(const engine::Instance& in) { return in.body() ? in.body()->x() : in.x; }
double phy_y(const engine::Instance& in) { return in.body() ? in.body()->y() : in.y; }

}  // namespace

const TutHints& tut_hints(engine::World& w) { return w.platform().is_phone() ? kPhoneHints : kDesktopHints; }

obj_enem_tut* practice_target(const engine::World& w) { return w.first<obj_enem_tut>(); }

void open_community_page(engine::World& w) {
  if (!w.platform().open_url(kCommunityPage)) engine::log_line("no community page in this build");
}

// ---- obj_tut --------------------------------------------------------------------------------------

void obj_tut::on_create() {
  sprite_index = -1;
  depth = -50;
}

void obj_tut::on_key_events() {
  if (world().input().key_pressed(kCommunityKey)) open_community_page(world());
}

void obj_tut::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const engine::TextStyle st = centred(hint_font(w));
  gfx.set_alpha(1);
  if (const PLAYER* hero = w.first<PLAYER>()) {
    const TutHints& hints = tut_hints(w);
    for (int i = 0; i < 4; ++i)
      engine::draw_text_shadowed(gfx, hero->x, hero->y - kLinesAbovePx[i], hints.lines[i], st, engine::col_white,
                                 kShadowPx);
  }
  if (const engine::Instance* door = w.first<obj_door1>())
    engine::draw_text_shadowed(gfx, door->x, door->y - kDoorTextAbovePx, tut_text::kDoor, st, engine::col_white,
                               kShadowPx);
  // The target may be gone (struck, or never placed): its two lines go with it.
  if (const obj_enem_tut* target = practice_target(w)) {
    engine::draw_text_shadowed(gfx, target->x, target->y - kTargetTextAbovePx, tut_text::kTarget, st,
                               engine::col_white, kShadowPx);
    // Its lower edge on its line, so that it stands clear over "- defeat me!".
    engine::TextStyle above = st;
    above.valign = engine::VAlign::Bottom;
    if (w.exists<obj_chargey_tut>() && target->hitbutnot == 1)
      engine::draw_text_shadowed(gfx, target->x, target->y - kHoldTextAbovePx, tut_hints(w).hold, above,
                                 engine::col_white, kShadowPx);
  }
  gfx.set_color(engine::col_white);
}

// ---- obj_door1 ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_door1::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kDoorTouchRadiusPx);
  f.offset = {0, -kDoorTouchAbovePx};
  f.density = 0;
  f.sensor = true;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  return def;
}

void obj_door1::on_create() {
  sprite_index = world().sprite("spr_gateno");
  image_speed = 0;
  depth = gate_zone::kDepth;
}

engine::Rect obj_door1::zone() const { return kDoorZone.around(phy_x(*this), phy_y(*this)); }

bool obj_door1::hero_in_zone() const {
  const PLAYER* hero = world().first<PLAYER>();
  return hero && zone().contains(phy_x(*hero), phy_y(*hero));
}

bool obj_door1::open() const { return practice_target(world()) == nullptr; }

void obj_door1::on_step() {
  engine::World& w = world();
  if (!open()) {
    sprite_index = w.sprite("spr_gateno");
    image_blend = engine::col_white;
    return;
  }
  sprite_index = w.sprite("spr_gateyes");
  image_blend = engine::make_color_hsv(kOpenHue, 255, 255);
  if (hero_in_zone()) {
    w.create<obj_atmos>(x, y);
    w.create<obj_blood_enem>(x, y);
  }
}

void obj_door1::hero_touch(PLAYER&) {
  engine::World& w = world();
  if (obj_enem_tut* target = practice_target(w)) {
    w.create<obj_chargey_tut>(target->x, target->y);
    return;
  }
  if (w.exists<obj_nexter>()) return;
  for (int i = 0; i < kBurstParticles; ++i) {
    w.create<obj_atmos>(x, y);
    w.create<obj_blood_enem>(x, y);
  }
}

void obj_door1::on_user_event(int n) {
  if (n != kGateEnter) return;
  engine::World& w = world();
  if (!open() || !hero_in_zone()) return;
  w.each<obj_rmtrans>([](obj_rmtrans& r) { r.whichroom = kHubRoom; });
  if (!w.exists<obj_gateshine>()) w.create<obj_gateshine>(x, y);
  if (w.room_name() != "rm_tut") return;
  // The tutorial's win goes only upward, to the difficulty played, and is kept at once.
  Globals& g = G();
  if (g.wonrmtut < g.roomdiff) {
    g.wonrmtut = g.roomdiff;
    save_write_global(w.platform(), "iniwonrmtut");
  }
}

void obj_door1::dump_fields(nlohmann::json& out) const {
  out["open"] = open();
  out["hero_in_zone"] = hero_in_zone();
}

// ---- obj_chargey_tut --------------------------------------------------------------------------------

void obj_chargey_tut::on_create() {
  image_speed = 0;
  start_charge_ring(*this, kStartScale);
}

void obj_chargey_tut::on_step() {
  // It rides on the target; once the target is gone it fades out where it was last.
  if (const obj_enem_tut* target = practice_target(world())) {
    x = target->x;
    y = target->y;
  }
  image_xscale += kGrowPerStep;
  image_yscale += kGrowPerStep;
  image_alpha -= kFadePerStep;
  if (engine::approx_le(image_alpha, 0)) destroy();
}

void obj_chargey_tut::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, 0, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

// ---- obj_secret_tut ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_secret_tut::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kSecretRadiusPx);
  f.density = 0;
  f.sensor = true;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  return def;
}

void obj_secret_tut::on_create() {
  sprite_index = -1;
  secret_found = 0;
  depth = -40;
  // One secret to a room.
  if (world().count<obj_secret_tut>() > 1) destroy();
}

void obj_secret_tut::ball_touch(obj_ball&) {
  if (world().room_name() == "rm_tut") secret_found = 1;
}

void obj_secret_tut::on_draw() {
  if (secret_found != 1) return;
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  if (const PLAYER* hero = w.first<PLAYER>()) {
    const int hat = w.sprite("spr_hat");
    if (hat >= 0) gfx.draw_sprite(hat, kHatFrame, hero->x, hero->y, 1, 1, 0, engine::col_white, 1);
  }
  if (w.room_name() == "rm_tut") {
    gfx.set_color(engine::col_black);
    gfx.set_alpha(1);
    gfx.draw_text(kTextX, kTextY, tut_text::kSecret, centred(hint_font(w)));
    gfx.set_color(engine::col_white);
  }
}

void obj_secret_tut::dump_fields(nlohmann::json& out) const { out["secret_found"] = secret_found; }

// ---- obj_end --------------------------------------------------------------------------------------------

void obj_end::on_create() {
  engine::World& w = world();
  sprite_index = -1;
  depth = -50;
  if (const PLAYER* hero = w.first<PLAYER>()) w.create<obj_chargey>(hero->x, hero->y);
  winchargeys = 2;
  alarm[kNextRing] = kRingSteps;
}

void obj_end::on_alarm(int n) {
  if (n != kNextRing || winchargeys <= 0) return;
  engine::World& w = world();
  if (const PLAYER* hero = w.first<PLAYER>()) w.create<obj_chargey>(hero->x, hero->y);
  winchargeys -= 1;
  alarm[kNextRing] = kRingSteps;
}

void obj_end::on_key_events() {
  if (world().input().key_pressed(kCommunityKey)) open_community_page(world());
}

void obj_end::on_pointer_events() {
  if (world().input().pointer_released(0)) world().goto_room("rm_start");
}

void obj_end::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const engine::View& v = w.view();
  const double cx = v.x + v.w / 2, cy = v.y + v.h / 2;
  gfx.set_color(col_end_grey);
  gfx.set_alpha(1);
  gfx.draw_text(cx, cy - kTitleAbovePx, kTitle, centred("font_next", kTitleScale));
  const engine::TextStyle st = centred("font_hp");
  for (int i = 0; i < 3; ++i) gfx.draw_text(cx, cy + i * kLineGapPx, kLines[i], st);
  gfx.set_color(engine::col_white);
}

void obj_end::dump_fields(nlohmann::json& out) const { out["winchargeys"] = winchargeys; }

}  // namespace game
