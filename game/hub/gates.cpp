#include "game/hub/gates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/platform.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/posting.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/hub/displays.h"

namespace game {

ENGINE_OBJECT(gate_zone, engine::Instance);
ENGINE_OBJECT(level_gate, gate_zone);
ENGINE_OBJECT(obj_hubgate2, level_gate);
ENGINE_OBJECT(obj_hubgate3, level_gate);
ENGINE_OBJECT(obj_hubgate4, level_gate);
ENGINE_OBJECT(obj_hubgate5, level_gate);
ENGINE_OBJECT(obj_hubgate6, level_gate);
ENGINE_OBJECT(obj_hubgate7, level_gate);
ENGINE_OBJECT(obj_hubgate8, level_gate);
ENGINE_OBJECT(obj_hubgate9, level_gate);
ENGINE_OBJECT(obj_hubgate21, level_gate);
ENGINE_OBJECT(obj_hubgate22, level_gate);
ENGINE_OBJECT(obj_hubgate23, level_gate);
ENGINE_OBJECT(obj_hubgate24, level_gate);
ENGINE_OBJECT(obj_hubgate25, level_gate);
ENGINE_OBJECT(obj_hubgate1, gate_zone);
ENGINE_OBJECT(obj_hub2gate, gate_zone);
ENGINE_OBJECT(obj_hubgateFIN, gate_zone);
ENGINE_OBJECT(obj_hubgate2FIN, gate_zone);
ENGINE_OBJECT(obj_hubgate_ar, gate_zone);
ENGINE_OBJECT(secret_gate, gate_zone);
ENGINE_OBJECT(obj_hubgate_lol, secret_gate);
ENGINE_OBJECT(obj_hubgate_lol2, secret_gate);
ENGINE_OBJECT(gate_marker, engine::Instance);
ENGINE_OBJECT(obj_gatearrow, gate_marker);
ENGINE_OBJECT(obj_gatenox, gate_marker);

// Every step the hero's body touches a gate, the gate may burst.
ENGINE_COLLISION(gate_zone, PLAYER, &gate_zone::hero_touch);

namespace {

// The body the hero touches for the burst: a small disc in the doorway, where the hero arrives
// (48 px above the gate) and where a jump in front of the door carries him.
constexpr double kTouchRadiusPx = 8, kTouchAbovePx = 48;

// The first world's wins that open the arena (all on okay) and the final gates (all on very).
constexpr double kArenaWins = 8, kFinalWins = 16;

// Sparkles of a ready gate fall on a strip this wide at its foot; the final gates' is wider.
constexpr double kSparkleSpreadPx = 28, kSparkleSpreadFinalPx = 80;

constexpr int kIntroBurstAndroid = 10;

// An open gate holds a hero who rolls into its zone with no push of the controls: each step he
// keeps this share of his sideways speed and spin. The hero coasts some 2000 px on a level floor,
// so without it a player who lets go over a gate rolls far past it.
constexpr double kHoldKeepPerStep = 0.7;

// Labels: white at half strength, over the door.
constexpr double kLabelAlpha = 0.5, kLabelAbovePx = 150;
constexpr double kRecordAbovePx = 210, kRecordScale = 0.7;
constexpr double kLeanShare = 50;  // labels lean toward the hero by 1/50 of the distance
constexpr const char* kGateFont = "font_hp_ios";

// "moar" sits above the hub sign, which stands where the others' label would.
constexpr double kMoarLabelAbovePx = 190, kHubSignAbovePx = 150, kHubSignScale = 1.5;
constexpr int kHubSignFrame = 1;

// "sin" floats over the scoreboard's picture, its best time above it.
constexpr double kSinLabelAbovePx = 500, kSinRecordAbovePx = 570;

// The arena's ring of wins, its label and the best arena score.
constexpr double kArenaRingScale = 10, kArenaRingAlpha = 0.8, kArenaMaxFrame = 8;
constexpr double kArenaLabelAbovePx = 165, kArenaScoreAbovePx = 195, kArenaScoreAlpha = 0.8;

// The secret gates hide in the background's dark blue (col_navy of the hubs' sky).
constexpr engine::Color kHubNavy = engine::make_color_rgb(0, 6, 32);
constexpr double kSecretAlpha = 0.5;

// Zone and enter boxes of the gates that differ from the standard one.
constexpr GateBox kStandardBox{48, 128, 16};
constexpr GateBox kWideZone{50, 140, 16};        // arena and secret gates
constexpr GateBox kFinalZone{160, 128, 16};      // the two "sin" gates
constexpr GateBox kFinalEnter{128, 128, 16};

const PLAYER* hero_of(const engine::World& w) { return w.first<PLAYER>(); }

double hero_phy_x(const PLAYER& h) { return h.body() ? h.body()->x() : h.x; }
double hero_phy_y(const PLAYER& h) { return h.body() ? h.body()->y() : h.y; }

bool first_world_won(double wins) { return G().totalwon >= wins; }

void route_to(engine::World& w, int room) {
  w.each<obj_rmtrans>([&](obj_rmtrans& r) { r.whichroom = room; });
}

}  // namespace

// ---- gate_zone ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> gate_zone::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kTouchRadiusPx);
  f.offset = {0, -kTouchAbovePx};
  f.density = 0;
  f.sensor = true;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  return def;
}

const GateRules& gate_zone::rules() const {
  static const GateRules kNowhere{};
  return kNowhere;
}

void gate_zone::on_create() {
  sprite_index = world().sprite("spr_gate");
  image_speed = 0;
  cangate = cangatetime = indy = 0;
}

double gate_zone::gate_x() const { return body() ? body()->x() : x; }
double gate_zone::gate_y() const { return body() ? body()->y() : y; }

bool gate_zone::hero_in(const engine::Rect& box) const {
  const PLAYER* h = hero_of(world());
  return h && box.contains(hero_phy_x(*h), hero_phy_y(*h));
}

double gate_zone::leaning_x() const {
  const PLAYER* h = hero_of(world());
  return h ? x + (h->x - x) / kLeanShare : x;
}

void gate_zone::on_alarm(int n) {
  if (n == kDwell) cangate = 1;
}

void gate_zone::hold_hero() {
  PLAYER* h = world().first<PLAYER>();
  engine::Body* b = h ? h->body() : nullptr;
  if (!b || h->rolling_under_control()) return;
  b->set_velocity(b->vx() * kHoldKeepPerStep, b->vy());
  b->set_angular_velocity(b->angular_velocity() * kHoldKeepPerStep);
}

void gate_zone::on_step() {
  const bool inside = hero_in(zone());
  if (inside && open()) hold_hero();
  if (inside) {
    if (cangatetime == 0) {
      cangatetime = 1;
      alarm[kDwell] = rules().dwell_steps;
    }
    if (cangate == 1 && open()) {
      const double spread = rules().final_gate ? kSparkleSpreadFinalPx : kSparkleSpreadPx;
      world().create<obj_blood_enem>(x - spread / 2 + world().rng().random(spread), y + kSparkleBelowPx);
    }
    if (indy == 0) {
      place_marker();
      indy = 1;
    }
  } else {
    indy = cangatetime = cangate = 0;
    // A visit that ends before its dwell leaves no countdown behind for the next one.
    alarm[kDwell] = engine::kAlarmOff;
  }
  zone_step(inside);
}

void gate_zone::place_marker() {
  engine::World& w = world();
  gate_marker* m = open() ? static_cast<gate_marker*>(w.create<obj_gatearrow>(x, y + kMarkerBelowPx))
                          : static_cast<gate_marker*>(w.create<obj_gatenox>(x, y + kMarkerBelowPx));
  if (rules().final_gate) m->fin_x = 1;
}

void gate_zone::hero_touch(PLAYER&) {
  if (!bursts()) return;
  const int n = burst_count();
  for (int i = 0; i < n; ++i) world().create<obj_blood_enem>(x, y);
}

void gate_zone::on_user_event(int n) {
  if (n != kGateEnter) return;
  const GateRules& r = rules();
  if (r.room < 0) return;
  if (cangate != 1 || !open() || !hero_in(enter_box())) return;
  engine::World& w = world();
  route_to(w, r.room);
  G().lastrm = r.lastrm;
  on_entered();
  if (!w.exists<obj_gateshine>()) w.create<obj_gateshine>(x, y);
}

void gate_zone::on_draw() { engine::Instance::on_draw(); }

void gate_zone::draw_label(const std::string& text, double lx, double ly, engine::Color color, double alpha,
                           double scale) const {
  engine::Renderer& g = world().gfx();
  engine::TextStyle st;
  st.font = kGateFont;
  // Centred on the point both ways, so the label, the win mark and the best time stack clear of
  // each other and of the door.
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.xscale = st.yscale = scale;
  g.set_color(color);
  g.set_alpha(alpha);
  g.draw_text(lx, ly, text, st);
}

void gate_zone::draw_record(double record_ms, double lx, double ly) const {
  if (record_ms > 0) draw_label(record_text(record_ms), lx, ly, engine::col_yellow, kLabelAlpha, kRecordScale);
}

void gate_zone::dump_fields(nlohmann::json& out) const {
  out["cangate"] = cangate;
  out["cangatetime"] = cangatetime;
  out["indy"] = indy;
  out["open"] = open();
}

std::string record_text(double record_ms) {
  // Hundredths of a second, counted from the milliseconds so that 12345 ms is 12.35 s.
  const double hundredths = std::round(record_ms / 10);
  char buf[48];
  if (std::fmod(hundredths, 100) == 0)
    std::snprintf(buf, sizeof buf, "%.0f", hundredths / 100);
  else
    std::snprintf(buf, sizeof buf, "%.2f", hundredths / 100);
  return buf;
}

// ---- the level gates ------------------------------------------------------------------------------

const std::array<LevelGate, 13>& level_gate_table() {
  static const std::array<LevelGate, 13> kTable{{
      {"obj_hubgate2", "rm_hub", "greed", room_no::rm_1 + 0, &Globals::wonrm1, &Globals::timerm1},
      {"obj_hubgate3", "rm_hub", "anger", room_no::rm_1 + 1, &Globals::wonrm2, &Globals::timerm2},
      {"obj_hubgate4", "rm_hub", "wolf", room_no::rm_1 + 2, &Globals::wonrm3, &Globals::timerm3},
      {"obj_hubgate5", "rm_hub", "anxt", room_no::rm_1 + 3, &Globals::wonrm4, &Globals::timerm4},
      {"obj_hubgate6", "rm_hub", "lies", room_no::rm_1 + 4, &Globals::wonrm5, &Globals::timerm5},
      {"obj_hubgate7", "rm_hub", "brood", room_no::rm_1 + 5, &Globals::wonrm6, &Globals::timerm6},
      {"obj_hubgate8", "rm_hub", "flee", room_no::rm_1 + 6, &Globals::wonrm7, &Globals::timerm7},
      {"obj_hubgate9", "rm_hub", "pride", room_no::rm_8, &Globals::wonrm8, &Globals::timerm8},
      {"obj_hubgate21", "rm_hub2", "stray", room_no::rm_2_1 + 0, &Globals::wonrm21, &Globals::timerm21},
      {"obj_hubgate22", "rm_hub2", "drag", room_no::rm_2_1 + 1, &Globals::wonrm22, &Globals::timerm22},
      {"obj_hubgate23", "rm_hub2", "flood", room_no::rm_2_1 + 2, &Globals::wonrm23, &Globals::timerm23},
      {"obj_hubgate24", "rm_hub2", "pent", room_no::rm_2_1 + 3, &Globals::wonrm24, &Globals::timerm24},
      {"obj_hubgate25", "rm_hub2", "coil", room_no::rm_2_5, &Globals::wonrm25, &Globals::timerm25},
  }};
  return kTable;
}

level_gate::level_gate(int row) : row_(&level_gate_table().at(static_cast<size_t>(row))) {
  rules_.label = row_->label;
  rules_.room = row_->room;
  rules_.lastrm = row_->room;
  rules_.dwell_steps = 8;
  rules_.zone = rules_.enter = kStandardBox;
}

void level_gate::on_create() {
  gate_zone::on_create();
  if (!row_) return;
  // The mark shows the result as it stood when the hub was entered.
  obj_gatewinind* mark = world().create<obj_gatewinind>(x, y - kWinMarkAbovePx);
  mark->whichwin = G().*row_->win;
}

void level_gate::on_draw() {
  engine::Renderer& g = world().gfx();
  g.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  g.set_blend(engine::BlendMode::Normal);
  if (!row_) return;
  const double lx = leaning_x();
  draw_label(row_->label, lx, y - kLabelAbovePx, engine::col_white, kLabelAlpha);
  draw_record(G().*row_->record, lx, y - kRecordAbovePx);
}

// ---- "intro" and "moar" ----------------------------------------------------------------------------

const GateRules& obj_hubgate1::rules() const {
  static const GateRules kRules{"intro", room_no::rm_intro, room_no::rm_intro, 30, kStandardBox, kStandardBox, false};
  return kRules;
}

int obj_hubgate1::burst_count() const {
  return world().platform().kind() == engine::PlatformKind::Android ? kIntroBurstAndroid : kBurstParticles;
}

void obj_hubgate1::on_draw() {
  engine::Instance::on_draw();
  draw_label(rules().label, x, y - kLabelAbovePx, engine::col_white, kLabelAlpha);
}

const GateRules& obj_hub2gate::rules() const {
  // lastrm names the first hub, so the second hub puts the hero at its way back.
  static const GateRules kRules{"moar", room_no::rm_hub2, room_no::rm_hub, 8, kStandardBox, kStandardBox, false};
  return kRules;
}

void obj_hub2gate::on_draw() {
  engine::Renderer& g = world().gfx();
  g.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  g.set_blend(engine::BlendMode::Normal);
  draw_label(rules().label, leaning_x(), y - kMoarLabelAbovePx, engine::col_white, kLabelAlpha);
  const int sign = world().sprite("spr_hub");
  if (sign >= 0)
    g.draw_sprite(sign, kHubSignFrame, x, y - kHubSignAbovePx, kHubSignScale, kHubSignScale, 0, engine::col_white, 1);
}

// ---- the "sin" gates --------------------------------------------------------------------------------

const GateRules& obj_hubgateFIN::rules() const {
  static const GateRules kRules{"sin", room_no::rm_FIN, room_no::rm_FIN, 8, kFinalZone, kFinalEnter, true};
  return kRules;
}

bool obj_hubgateFIN::open() const { return first_world_won(kFinalWins); }

void obj_hubgateFIN::on_create() {
  gate_zone::on_create();
  sprite_index = -1;  // the scoreboard is its picture
  obj_gatewinind* mark = world().create<obj_gatewinind>(x, y - kWinMarkAbovePx);
  mark->whichwin = G().wonrmFIN;
}

void obj_hubgateFIN::zone_step(bool inside) {
  step_scoreboard_hint(world(), &obj_scoreboard::fdrfin, inside && !open(), !inside);
}

void obj_hubgateFIN::on_draw() {
  const double lx = leaning_x();
  draw_label(rules().label, lx, y - kSinLabelAbovePx, engine::col_white, kLabelAlpha);
  draw_record(G().timermFIN, lx, y - kSinRecordAbovePx);
}

const GateRules& obj_hubgate2FIN::rules() const {
  static const GateRules kRules{"sin", -1, -1, 8, kFinalZone, kFinalZone, true};
  return kRules;
}

bool obj_hubgate2FIN::open() const { return first_world_won(kFinalWins); }

void obj_hubgate2FIN::on_create() {
  gate_zone::on_create();
  sprite_index = -1;  // only its label shows
}

void obj_hubgate2FIN::on_draw() {
  draw_label(rules().label, leaning_x(), y - kSinLabelAbovePx, engine::col_white, kLabelAlpha);
}

// ---- "arena" --------------------------------------------------------------------------------------

const GateRules& obj_hubgate_ar::rules() const {
  static const GateRules kRules{"arena", room_no::rm_arena, room_no::rm_arena, 8, kWideZone, kStandardBox, false};
  return kRules;
}

bool obj_hubgate_ar::open() const { return first_world_won(kArenaWins); }

void obj_hubgate_ar::on_create() {
  gate_zone::on_create();
  sprite_index = world().sprite("spr_gatearena");
}

void obj_hubgate_ar::zone_step(bool inside) {
  step_scoreboard_hint(world(), &obj_scoreboard::fdrarena, inside && !open(), !inside);
}

void obj_hubgate_ar::on_draw() {
  engine::Renderer& g = world().gfx();
  const Globals& gl = G();
  if (sprite_index >= 0) {
    g.set_blend(engine::BlendMode::Additive);
    g.draw_sprite(sprite_index, std::clamp(gl.totalwon, 0.0, kArenaMaxFrame), x, y, kArenaRingScale, kArenaRingScale, 0,
                  engine::col_white, kArenaRingAlpha);
    g.set_blend(engine::BlendMode::Normal);
  }
  draw_label(rules().label, x, y - kArenaLabelAbovePx, engine::col_white, kLabelAlpha);
  char score[32];
  std::snprintf(score, sizeof score, "%.0f", std::round(gl.maxarena));
  if (gl.maxarena > 0)
    draw_label(score, x, y - kArenaScoreAbovePx, engine::col_yellow, kArenaScoreAlpha);
  else
    draw_label(score, x, y - kArenaScoreAbovePx, engine::col_white, kLabelAlpha);
}

// ---- the secret gates ---------------------------------------------------------------------------------

bool secret_gate::bursts() const { return first_world_won(kFinalWins); }

void secret_gate::on_entered() { scr_post_achievement(world(), achievement()); }

void secret_gate::on_draw() {
  if (sprite_index >= 0)
    world().gfx().draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, kHubNavy,
                              kSecretAlpha);
  draw_label(rules().label, leaning_x(), y - kLabelAbovePx, kHubNavy, kSecretAlpha);
}

const GateRules& obj_hubgate_lol::rules() const {
  static const GateRules kRules{"lol", room_no::rm_ballpit, room_no::rm_ballpit, 8, kWideZone, kStandardBox, false};
  return kRules;
}

const GateRules& obj_hubgate_lol2::rules() const {
  static const GateRules kRules{"sk8", room_no::rm_skateboard, room_no::rm_skateboard, 15, kWideZone, kStandardBox, false};
  return kRules;
}

// ---- the markers ----------------------------------------------------------------------------------

void gate_marker::on_create() {
  // A marker still fading from an earlier visit takes this visit too.
  if (world().collision_point(type(), x, y, false, this)) {
    destroy();
    return;
  }
  sprite_index = world().sprite(sprite_name());
  image_xscale = image_yscale = kScale;
  image_speed = kAnimSpeed;
  image_alpha = kStartAlpha;
  image_blend = G().bgcol;
}

void gate_marker::on_step() {
  if (engine::approx_le(image_alpha, 0)) {
    destroy();
    return;
  }
  const PLAYER* h = hero_of(world());
  const double half = fin_x == 1 ? kHalfWidthFinalPx : kHalfWidthPx;
  const bool near = h && h->x >= x - half && h->x <= x + half && h->y >= y - kAbovePx && h->y <= y + kBelowPx;
  if (near) {
    if (image_alpha < 1) image_alpha += kFadeInPerStep;
  } else if (image_alpha > 0) {
    image_alpha -= kFadeOutPerStep;
  }
}

void gate_marker::dump_fields(nlohmann::json& out) const {
  out["fin_x"] = fin_x;
  out["alpha"] = image_alpha;
}

}  // namespace game
