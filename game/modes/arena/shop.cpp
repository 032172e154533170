/*
 * Turns a press into a zone, the zone into a deal on the globals, and the deal into a sound.
 * on_step lets a press through only when the panel is ready; act_on_press scales it to screen
 * fractions and either leaves the shop, opens the leaderboards or calls shop_deal. The points left
 * are worked out by shop_balance when the shop opens and then adjusted deal by deal, so both must
 * follow the same prices. upgradecost doubles as the count of stat steps owned plus one, which is
 * what makes that sum possible.
 */
#include "game/modes/arena/shop.h"

#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/control.h"
#include "game/core/rooms_table.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/save_keys.h"

namespace game {

ENGINE_OBJECT(obj_rpgchooser, engine::Instance);

namespace {

// What a stat step adds, the floor a sale stops at, and the saved bound a purchase stops at
// (beyond it the arena would not stay playable).
struct StatRule {
  // A pointer to member lets one buy and one sell function serve all three stats.
  double Globals::*stat;
  double step, floor, cap;
};
constexpr StatRule kBalls{&Globals::rpg_ballamt, 3, 1, kMaxArenaBalls};
constexpr StatRule kHealth{&Globals::rpg_hpamt, 2, 1, kMaxArenaHealth};
constexpr StatRule kShield{&Globals::rpg_shieldamt, 5, 0, kMaxArenaShield};

ShopDeal buy_step(Globals& g, const StatRule& r) {
  // Both checks come before any change, so a refusal leaves the globals untouched. With 10 points
  // and a cost of 3, a ball step adds 3 to rpg_ballamt, leaves 7 points and raises the cost to 4.
  if (g.rpg_currentarena < g.upgradecost) return ShopDeal::kRefused;
  // A step that would pass the cap is refused whole, not cut down to fit. The cost has a bound of
  // its own, shared by the three stats.
  if (g.*r.stat + r.step > r.cap || g.upgradecost + 1 > kMaxUpgradeCost) return ShopDeal::kRefused;
  g.*r.stat += r.step;
  g.rpg_currentarena -= g.upgradecost;
  g.upgradecost += 1;
  return ShopDeal::kBought;
}

// A sale gives back the price of the last step bought, whatever stat it went to.
ShopDeal sell_step(Globals& g, const StatRule& r) {
  // A cost of 1 means that no step is owned, so there is nothing to give back even if the stat
  // lies above its floor.
  if (!(g.*r.stat > r.floor) || g.upgradecost <= 1) return ShopDeal::kRefused;
  g.*r.stat -= r.step;
  // The cost must drop before the refund: a step bought at 3 left the cost at 4, so lowering it
  // first returns exactly 3.
  g.upgradecost -= 1;
  g.rpg_currentarena += g.upgradecost;
  return ShopDeal::kSold;
}

ShopDeal toggle_upgrade(Globals& g, double Globals::*owned) {
  constexpr double price = obj_rpgchooser::kUpgradePrice;
  // Ownership is the number 1 in a double, and shop_balance multiplies that same number by the
  // price, so these fields should hold only 0 or 1.
  if (g.*owned == 1) {
    g.*owned = 0;
    g.rpg_currentarena += price;
    return ShopDeal::kSold;
  }
  if (g.rpg_currentarena < price) return ShopDeal::kRefused;
  g.*owned = 1;
  g.rpg_currentarena -= price;
  return ShopDeal::kBought;
}

// The signs are drawn dark on the router's white veil, the stats' values white on their signs.
constexpr engine::Color kSign = engine::col_navy;

bool inside(double v, double lo, double hi) { return v > lo && v < hi; }

engine::TextStyle centred(double scale) {
  engine::TextStyle s;
  s.font = "font_hp";
  s.xscale = s.yscale = scale;
  s.halign = engine::HAlign::Center;
  s.valign = engine::VAlign::Middle;
  return s;
}

bool is_phone(engine::World& w) {
  const engine::PlatformKind k = w.platform().kind();
  return k == engine::PlatformKind::IOS || k == engine::PlatformKind::Android;
}

}  // namespace

ShopZone shop_zone(double fx, double fy, bool phone) {
  if (inside(fx, 0.4, 0.6) && fy > 0.75) return ShopZone::kHub;
  // The stat columns are centred on 0.1, 0.25 and 0.4 and the upgrades on 0.6, matching where
  // on_draw_overlay puts the signs; move a sign and its zone together.
  if (inside(fx, 0.05, 0.15) && inside(fy, 0.2, 0.45)) return ShopZone::kBallsUp;
  if (inside(fx, 0.05, 0.15) && inside(fy, 0.55, 0.8)) return ShopZone::kBallsDown;
  if (inside(fx, 0.2, 0.3) && inside(fy, 0.2, 0.45)) return ShopZone::kHealthUp;
  if (inside(fx, 0.2, 0.3) && inside(fy, 0.55, 0.8)) return ShopZone::kHealthDown;
  if (inside(fx, 0.35, 0.45) && inside(fy, 0.2, 0.45)) return ShopZone::kShieldUp;
  if (inside(fx, 0.35, 0.45) && inside(fy, 0.55, 0.8)) return ShopZone::kShieldDown;
  if (inside(fx, 0.55, 0.65) && inside(fy, 0.3, 0.48)) return ShopZone::kBallUpgrade;
  if (inside(fx, 0.55, 0.65) && inside(fy, 0.52, 0.7)) return ShopZone::kBlink;
  if (fx > 0.7 && fy < 0.75) return ShopZone::kPlay;
  if (phone && fx > 0.85 && fy > 0.85) return ShopZone::kStoreBoard;
  return ShopZone::kNone;
}

double shop_balance(const Globals& g) {
  // Steps 1 .. upgradecost - 1 have been bought.
  const double n = g.upgradecost - 1;
  // The prices 1 to n add up to n(n + 1) / 2. With upgradecost 4 the three steps cost 6, so a
  // record of 120 with one upgrade owned leaves 120 - 6 - 50 = 64.
  const double steps = n * (n + 1) / 2;
  return g.maxarena - steps - obj_rpgchooser::kUpgradePrice * (g.rpg_ballupgrade + g.rpg_blinkupgrade);
}

ShopDeal shop_deal(Globals& g, ShopZone zone) {
  switch (zone) {
    case ShopZone::kBallsUp: return buy_step(g, kBalls);
    case ShopZone::kBallsDown: return sell_step(g, kBalls);
    case ShopZone::kHealthUp: return buy_step(g, kHealth);
    case ShopZone::kHealthDown: return sell_step(g, kHealth);
    case ShopZone::kShieldUp: return buy_step(g, kShield);
    case ShopZone::kShieldDown: return sell_step(g, kShield);
    case ShopZone::kBallUpgrade: return toggle_upgrade(g, &Globals::rpg_ballupgrade);
    case ShopZone::kBlink: return toggle_upgrade(g, &Globals::rpg_blinkupgrade);
    default: return ShopDeal::kNone;
  }
}

// ---- obj_rpgchooser -----------------------------------------------------------------------------

void obj_rpgchooser::on_create() {
  engine::Audio& audio = world().audio();
  rpg_emitter = audio.create_emitter();
  audio.set_emitter_gain(rpg_emitter, kEmitterStartGain);
  panel = {};
  Globals& g = G();
  g.lockplayer = 2;
  g.rpg_maxarena = g.maxarena;
  // Worked out afresh from the record and what is owned, which replaces whatever balance the
  // global held before.
  g.rpg_currentarena = shop_balance(g);
}

void obj_rpgchooser::on_step() {
  engine::World& w = world();
  Globals& g = G();
  // Written again each step, so a change made elsewhere does not last while the shop is open; the
  // hub and play exits set it to 0.
  g.lockplayer = 2;
  // Muting works through the gain, which is why play() need not look at snd_tog. The start gain
  // from on_create holds only until this line first runs.
  if (rpg_emitter != 0) w.audio().set_emitter_gain(rpg_emitter, g.snd_tog == 0 ? 0 : kEmitterGain);
  engine::Input& in = w.input();
  // Either button buys: a phone's double tap and a mouse's right button act as a tap.
  const bool pressed = in.pointer_pressed(0, engine::MouseButton::Left) || in.pointer_pressed(0, engine::MouseButton::Right);
  if (pressed && panel.ready()) act_on_press(in.pointer_raw_x(0), in.pointer_raw_y(0));
}

void obj_rpgchooser::act_on_press(double raw_x, double raw_y) {
  engine::World& w = world();
  Globals& g = G();
  const ShopZone zone = shop_zone(raw_x / g.sw, raw_y / g.sh, is_phone(w));
  switch (zone) {
    case ShopZone::kNone: return;
    case ShopZone::kHub:
    case ShopZone::kPlay: {
      // Both exits release the player before the room changes, and return without reaching
      // shop_deal.
      g.lockplayer = 0;
      if (zone == ShopZone::kHub) {
        g.lastrm = room_no::rm_arena;  // the hero starts at the arena gate
      } else {
        g.roomdiff = 1;
        // The transition is told its target only if one exists; the room change below does not
        // depend on it.
        if (obj_rmtrans* r = w.first<obj_rmtrans>()) r->whichroom = room_no::rm_arena;
      }
      // The chime outlives the shop's own emitter, which ends with it.
      if (g.snd_tog != 0) w.audio().play(w.sound("snd_chime"), false, 1);
      w.goto_room(zone == ShopZone::kHub ? "rm_hub" : std::string(room_of_number(room_no::rm_arena)));
      // Also frees the emitter, through on_destroy.
      destroy();
      return;
    }
    case ShopZone::kStoreBoard:
      w.store().achievement_show_leaderboards();
      return;
    default:
      break;
  }
  switch (shop_deal(g, zone)) {
    case ShopDeal::kBought: play("snd_toggleon"); break;
    case ShopDeal::kSold: play("snd_toggleoff"); break;
    case ShopDeal::kRefused: play("snd_refuse"); break;
    case ShopDeal::kNone: break;
  }
}

void obj_rpgchooser::play(const char* sound) {
  engine::World& w = world();
  const int id = w.sound(sound);
  // A negative id means that the sound was not found, and the deal then stays silent.
  if (id >= 0) w.audio().play_on(rpg_emitter, id, false, 1);
}

void obj_rpgchooser::free_emitter() {
  // Destruction and room end can both come here; the zeroed id turns the second call into nothing
  // and stops on_step from touching a freed emitter.
  if (rpg_emitter == 0) return;
  world().audio().free_emitter(rpg_emitter);
  rpg_emitter = 0;
}

void obj_rpgchooser::on_destroy() { free_emitter(); }
void obj_rpgchooser::on_room_end() { free_emitter(); }

void obj_rpgchooser::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const double sw = g.sw, sh = g.sh, k = g.scaley;
  // The fade advances with each draw, not with each step.
  panel.fade_in();
  const double a = panel.txtfdr;

  gfx.set_alpha(a);
  gfx.set_color(engine::col_navy);
  gfx.draw_text(0.5 * sw, 0.078125 * sh, "arena", centred(3 * k));
  gfx.draw_text(0.5 * sw, 0.15625 * sh,
                number_text(g.rpg_currentarena) + " of " + number_text(g.rpg_maxarena) + "pts", centred(1.5 * k));
  gfx.draw_text(0.5 * sw, 0.203125 * sh, "upgrade cost = " + number_text(g.upgradecost) + "pts", centred(0.8 * k));

  // The three stats, each sign with its value beside it.
  const double values[3] = {g.rpg_ballamt, g.rpg_hpamt, g.rpg_shieldamt};
  const double xs[3] = {0.1, 0.25, 0.4};
  const int stats = w.sprite("spr_rpg2");
  for (int i = 0; i < 3; ++i) {
    if (stats >= 0) gfx.draw_sprite(stats, i, xs[i] * sw, 0.5 * sh, 0.5 * k, 0.5 * k, 0, kSign, a);
    // draw_sprite is given its alpha as an argument, while draw_text goes by the renderer's state,
    // so alpha and colour are set before the text.
    gfx.set_alpha(a);
    gfx.set_color(engine::col_white);
    gfx.draw_text(xs[i] * sw + 6, 0.5 * sh, number_text(values[i]), centred(2 * k));
    // Above a sign buys a step, below it sells one.
    gfx.set_color(engine::col_navy);
    gfx.draw_text(xs[i] * sw, 0.325 * sh, "+", centred(3 * k));
    gfx.draw_text(xs[i] * sw, 0.675 * sh, "-", centred(3 * k));
  }

  // The two upgrades and what they cost.
  auto upgrade = [&](const char* sprite, int image, double fy, double text_fy, double owned) {
    // Without the sprite the price text is still drawn, so the zone keeps a label.
    if (const int s = w.sprite(sprite); s >= 0)
      gfx.draw_sprite(s, image, 0.6 * sw, fy * sh, 6 * k, 6 * k, 0, kSign, a);
    engine::TextStyle t = centred(k);
    // Top alignment lets the two-line price grow downward from text_fy, and the line gap scales
    // with the text.
    t.valign = engine::VAlign::Top;
    t.line_sep = 18 * k;
    gfx.set_alpha(a);
    gfx.set_color(engine::col_navy);
    gfx.draw_text(0.6 * sw, text_fy * sh, owned == 1 ? "bought!" : "costs\n50 pts", t);
  };
  upgrade("spr_rpg_ballupgrade", 1, 0.390625, 0.4375, g.rpg_ballupgrade);
  upgrade("spr_rpg_blinkupgrade", 0, 0.609375, 0.65625, g.rpg_blinkupgrade);

  if (const int s = w.sprite("spr_hub"); s >= 0)
    gfx.draw_sprite(s, 0, 0.5 * sw, 0.90625 * sh, 2 * k, 2 * k, 0, engine::col_navy, a);
  if (const int s = w.sprite("spr_playbutton"); s >= 0)
    gfx.draw_sprite(s, 0, 0.8 * sw, 0.5 * sh, k, k, 0, engine::col_navy, a);

  const engine::PlatformKind kind = w.platform().kind();
  const char* store_sign = kind == engine::PlatformKind::IOS       ? "spr_gamecenter"
                           : kind == engine::PlatformKind::Android ? "spr_googplay"
                                                                   : nullptr;
  // The sign appears on the same two platforms for which is_phone opens the kStoreBoard zone.
  if (store_sign) {
    if (const int s = w.sprite(store_sign); s >= 0)
      gfx.draw_sprite(s, 0, 0.95 * sw, sh - 0.05 * sw, 0.4 * k, 0.4 * k, 0, engine::col_white, a);
  }
  // Leaves the renderer with plain white at full opacity for later drawing.
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
}

void obj_rpgchooser::dump_fields(nlohmann::json& out) const {
  out["txtfdr"] = panel.txtfdr;
  out["fdadd"] = panel.fdadd;
  out["cando"] = panel.cando;
  out["rpg_emitter"] = rpg_emitter;
}

}  // namespace game
