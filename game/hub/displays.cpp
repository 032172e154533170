#include "game/hub/displays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/core/vignette.h"
#include "game/frontend/router.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_scoreboard, engine::Instance);
ENGINE_OBJECT(obj_gatewinind, engine::Instance);
ENGINE_OBJECT(obj_gateshine, engine::Instance);

namespace {

constexpr double kRedLook = 2;  // dispmode of the red look
constexpr double kMaxFrame = 16;  // one frame per first-world win
// The red look's three copies lean toward the camera focus by these shares of the distance.
constexpr double kRedShare = 1.0 / 15, kGreenShare = 1.0 / 20, kBlueShare = 1.0 / 25;

// A hint: its text on a band of the background's colour, above the hero and clear of the gates'
// labels, records and win marks (up to 210 pixels above a gate), so that it hides neither the
// gates nor the floor. The band reaches just past the text; the text keeps inside the view.
constexpr double kBandMarginPx = 24, kBandHalfHeightPx = 30, kBandAlpha = 0.6;
constexpr double kHintAboveHeroPx = 290, kHintTextScale = 1.5;
// While the hero is above the view (falling in at the start), the band stops below the top row
// of the heads-up display (the swarm's bar, the menu button: the top 5% of the screen).
constexpr double kHudShare = 0.06;
constexpr double kArenaWins = 8, kFinalWins = 16;

// The win marks: yellow for a win, faint white for none.
constexpr double kWonAlpha = 0.8, kNotWonAlpha = 0.5, kDiamondTurnCcw = -45;
constexpr double kLeanShare = 50;

bool in_hub(const std::string& room) { return room == "rm_hub" || room == "rm_hub2"; }

}  // namespace

// ---- obj_scoreboard ---------------------------------------------------------------------------

void obj_scoreboard::on_create() {
  sprite_index = world().sprite("spr_gateFIN");
  image_speed = 0;
  fdrhelp = G().totalwon == 0 ? 1 : 0;
  fdrarena = fdrfin = fdrextra = 0;
}

void obj_scoreboard::on_step() {
  if (fdrhelp > 0) fdrhelp -= kHelpFadePerStep;
}

void obj_scoreboard::on_draw() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const Globals& gl = G();
  if (sprite_index >= 0) {
    const double frame = std::clamp(gl.totalwon, 0.0, kMaxFrame);
    g.set_blend(engine::BlendMode::Additive);
    if (gl.dispmode == kRedLook) {
      const obj_camfoc* focus = w.first<obj_camfoc>();
      const double dx = focus ? focus->x - x : 0;
      g.draw_sprite(sprite_index, frame, x + dx * kRedShare, y, kScale, kScale, 0, engine::col_red, kRedLookAlpha);
      g.draw_sprite(sprite_index, frame, x + dx * kGreenShare, y, kScale, kScale, 0, engine::col_green, kRedLookAlpha);
      g.draw_sprite(sprite_index, frame, x + dx * kBlueShare, y, kScale, kScale, 0, engine::col_blue, kRedLookAlpha);
    } else {
      g.draw_sprite(sprite_index, frame, x, y, kScale, kScale, 0, engine::col_white, kAlpha);
    }
    g.set_blend(engine::BlendMode::Normal);
  }
  // Any gate's own hint replaces the start hint.
  if (fdrarena <= 0 && fdrfin <= 0 && fdrextra <= 0) draw_hint("jump in a gate to get started", fdrhelp);
  if (gl.totalwon < kArenaWins) draw_hint("beat all levels on okay", fdrarena);
  if (gl.totalwon < kFinalWins) draw_hint("beat all levels on very", fdrfin);
}

void obj_scoreboard::draw_hint(const char* text, double strength) const {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero || strength <= 0) return;
  engine::Renderer& g = world().gfx();
  engine::TextStyle st;
  st.font = "font_hp_ios";
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.xscale = st.yscale = kHintTextScale;
  const double half = g.text_width(text, st) / 2 + kBandMarginPx;
  const engine::View& view = world().view();
  // The band's centre stays where the whole band shows, below the heads-up display.
  const double left = view.x + half, right = view.x + view.w - half;
  const double top = view.y + kHudShare * view.h + kBandHalfHeightPx, bottom = view.y + view.h - 2 * kBandHalfHeightPx;
  double cx = view.w > 2 * half ? std::clamp(hero->x, left, right) : view.x + view.w / 2;
  double cy = std::clamp(hero->y - kHintAboveHeroPx, top, bottom);
  // The band never crosses the board: where it would, it goes to the nearest place beside the
  // board (above, below, left or right of it) that keeps it in view, wherever the gates stand.
  const engine::Rect board = drawn_box();
  auto crosses = [&](double x, double y) {
    return x + half > board.left - kBandMarginPx && x - half < board.right + kBandMarginPx &&
           y + kBandHalfHeightPx > board.top - kBandMarginPx && y - kBandHalfHeightPx < board.bottom + kBandMarginPx;
  };
  if (sprite_index >= 0 && crosses(cx, cy)) {
    const double clear = kBandMarginPx + 1;
    const double spots[4][2] = {{cx, board.top - clear - kBandHalfHeightPx},
                                {cx, board.bottom + clear + kBandHalfHeightPx},
                                {board.left - clear - half, cy},
                                {board.right + clear + half, cy}};
    double best = -1;
    for (const auto& spot : spots) {
      const double x = spot[0], y = spot[1];
      if (y < top || y > bottom || (view.w > 2 * half && (x < left || x > right)) || crosses(x, y)) continue;
      const double d = std::hypot(x - cx, y - cy);
      if (best < 0 || d < best) best = d, cx = x, cy = y;
    }
  }
  g.draw_rect_color(cx - half, cy - kBandHalfHeightPx, cx + half, cy + kBandHalfHeightPx, G().bgcol,
                    kBandAlpha * strength, false);
  g.set_color(engine::col_white);
  g.set_alpha(strength);
  g.draw_text(cx, cy, text, st);
}

engine::Rect obj_scoreboard::drawn_box() const {
  engine::World& w = world();
  if (sprite_index < 0) return {x, y, x, y};
  const engine::SpriteInfo& s = w.sprites().info(sprite_index);
  double x1 = x - s.origin_x * kScale, x2 = x1 + s.width * kScale;
  const double y1 = y - s.origin_y * kScale, y2 = y1 + s.height * kScale;
  // The red look's copies lean toward the camera focus.
  if (G().dispmode == kRedLook) {
    const obj_camfoc* focus = w.first<obj_camfoc>();
    const double lean = focus ? (focus->x - x) * kRedShare : 0;
    x1 += std::min(0.0, lean), x2 += std::max(0.0, lean);
  }
  return {x1, y1, x2, y2};
}

void obj_scoreboard::dump_fields(nlohmann::json& out) const {
  out["fdrhelp"] = fdrhelp;
  out["fdrarena"] = fdrarena;
  out["fdrfin"] = fdrfin;
  out["fdrextra"] = fdrextra;
}

void step_scoreboard_hint(engine::World& world, ScoreboardHint hint, bool raise, bool away) {
  world.each<obj_scoreboard>([&](obj_scoreboard& s) {
    double& h = s.*hint;
    if (raise) {
      if (h < 1) h += obj_scoreboard::kHintRise + h * obj_scoreboard::kHintRiseShare;
    } else if (away && h > 0) {
      h -= obj_scoreboard::kHintFall;
    }
  });
}

// ---- obj_gatewinind -------------------------------------------------------------------------------

void obj_gatewinind::on_draw() {
  engine::World& w = world();
  const int diamond = w.sprite("whi_16_8_8");
  if (diamond < 0) return;
  const PLAYER* hero = w.first<PLAYER>();
  const double lean = hero ? (hero->x - x) / kLeanShare : 0;
  const bool left_won = whichwin >= 1, right_won = whichwin >= 2;
  engine::Renderer& g = w.gfx();
  g.set_blend(engine::BlendMode::Additive);
  g.draw_sprite(diamond, 0, x - kHalfGapPx + lean, y, 1, 1, kDiamondTurnCcw, left_won ? engine::col_yellow : engine::col_white,
                left_won ? kWonAlpha : kNotWonAlpha);
  g.draw_sprite(diamond, 0, x + kHalfGapPx + lean, y, 1, 1, kDiamondTurnCcw, right_won ? engine::col_yellow : engine::col_white,
                right_won ? kWonAlpha : kNotWonAlpha);
  g.set_blend(engine::BlendMode::Normal);
}

void obj_gatewinind::dump_fields(nlohmann::json& out) const { out["whichwin"] = whichwin; }

// ---- obj_gateshine -----------------------------------------------------------------------------------

void obj_gateshine::on_create() {
  engine::World& w = world();
  const std::string& room = w.room_name();
  sprite_index = w.sprite("spr_gateshine");
  image_speed = 0;
  born = 0;
  // The hubs ease into slow motion while the screen whitens.
  if (in_hub(room)) w.each<control>([](control& c) { c.slomo = 1; });
  image_alpha = 0;
  image_yscale = 0;
  if (room != "rm_FIN")
    w.each<obj_rmtrans>([](obj_rmtrans& r) { r.tend = obj_rmtrans::kGo; });
  else
    start_ending();
  play_hero_sound(w, in_hub(room) ? "snd_gateshine_hub" : "snd_gateshine");
}

void obj_gateshine::start_ending() {
  engine::World& w = world();
  // The boss room's walls and head are the final room's own types, found by name.
  const engine::TypeId walls = type_named("obj_wallFIN");
  if (walls != engine::kNoType)
    w.each_instance([&](engine::Instance& in) {
      if (in.is_a(walls)) in.destroy();
    });
  const engine::TypeId head = type_named("obj_enem9head");
  if (head != engine::kNoType)
    w.each_instance([&](engine::Instance& in) {
      if (in.is_a(head)) in.alarm[11] = 1;  // win_cinematic
    });
  w.each<PLAYER>([](PLAYER& p) { p.wincine = 1; });
  set_flash(w, obj_vig::kFlashFull);
  w.each<control>([](control& c) {
    c.antispam = 1;
    c.slomo = 0;
  });
  alarm[kFadeOut] = kEndingHoldSteps;
  engine::Audio& audio = w.audio();
  if (G().roommusic >= 0) audio.stop_sound(G().roommusic);
  const int win_loop = w.sound("snd_stageend2");
  if (win_loop >= 0) audio.stop_sound(win_loop);
  const int ending = w.sound("snd_mus_ending");
  const control* c = w.first<control>();
  if (ending >= 0 && c) audio.play_on(c->bg_emitter, ending, true, 1);
}

void obj_gateshine::on_alarm(int n) {
  if (n == kFadeOut) born = 1;
}

void obj_gateshine::on_step() {
  image_yscale += kGrowPerStep;
  if (born == 0) {
    if (image_alpha < 1) image_alpha += kFadeInPerStep;
  } else {
    image_alpha -= kFadeOutPerStep;
  }
  if (image_alpha < -engine::kEpsilon) destroy();
}

void obj_gateshine::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& g = world().gfx();
  g.set_blend(engine::BlendMode::Additive);
  for (int i = 0; i < 2; ++i)
    g.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  g.set_blend(engine::BlendMode::Normal);
}

void obj_gateshine::dump_fields(nlohmann::json& out) const {
  out["born"] = born;
  out["alpha"] = image_alpha;
  out["yscale"] = image_yscale;
}

}  // namespace game
