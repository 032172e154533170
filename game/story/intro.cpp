/*
 * Runs the story intro as a state machine held in `stepper`. on_step acts on the steps that need
 * work and moves on to a waiting step, and alarms or other objects move it out of that wait; the
 * practice target, for one, arms kNextTarget or sets kControls when it is removed. Steps are also
 * compared with < and >=, so their numeric order is part of the logic. Drawing reads the same step
 * and the fade values to choose texts, labels and the health bar. Leaving goes through finish(),
 * reached by alarm or by distance.
 */
#include "game/story/intro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/posting.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"
#include "game/modes/arena/chargey_arena.h"
#include "game/story/enem_tut.h"
#include "game/story/intro_chooser.h"
#include "game/story/intro_flyby.h"
#include "game/story/intro_foe.h"
#include "game/story/intro_props.h"

namespace game {

ENGINE_OBJECT(obj_intro, engine::Instance);

namespace {

namespace step = intro_step;
using engine::BlendMode;
using engine::Color;
using engine::HAlign;

// The values written to the global lockplayer: 2 for the opening, 1 from the gift on, 0 once
// travel begins.
constexpr double kLocked = 2, kAimOnly = 1, kFree = 0;
constexpr double kStartHealth = 70;

// The opening line fades in by this a step before the name step (0.32 of full by the first
// prompt), then out by the second rate; the name caption fades in by the third.
constexpr double kOpeningFadeInPerStep = 0.0004, kOpeningFadeOutPerStep = 0.002;
constexpr double kNameFadeInPerStep = 0.04, kNameFadeOutPerStep = 0.0025;
// The line takes 1 / 0.0025 = 400 steps to reach its full strength.
constexpr double kSpiritLineFadePerStep = 0.0025;
// A flash of 1 is gone after 25 steps.
constexpr double kFlashFadePerStep = 0.04;

// The gift: 30 balls rain in from a box above the hero.
constexpr int kGiftBalls = 30;
// Measured from the hero, the box spans 1000 px to each side and runs from 500 to 1500 px above
// him.
constexpr double kGiftHalfWidthPx = 1000, kGiftAbovePx = 500, kGiftDepthPx = 1000;
constexpr double kSpiritAbovePx = 350;

// Where the spirit makers start, by how many are alive: 4000 px out on each side in turn.
struct MakerStart {
  double dx, dy;
};
// Indexed by the number of makers alive, so it needs at least obj_spiritmaker::kMakers entries.
constexpr MakerStart kMakerStarts[] = {{-4000, -16}, {14, -4000}, {4000, 14}, {-16, 4000}};

// Where the three practice targets appear around the hero, by how many are gone.
constexpr MakerStart kTargetPlaces[] = {{350, -200}, {-350, -200}, {0, -350}};

// ---- drawing ----
// Our font is drawn larger than the scales below were set for; every intro text is scaled by
// this, so that the lines fit the view at the zooms where they show.
constexpr double kFontScale = 0.5;
constexpr const char* kFont = "font_hp";
constexpr Color kYellow = engine::col_yellow;

// The band under the hero that carries the lesson hints: 22 to 82 px below him, 5000 px each way.
constexpr double kBandTopPx = 22, kBandBottomPx = 82, kBandHalfWidthPx = 5000;
// The band's middle is (22 + 82) / 2 = 52 px below the hero, so hints centred at 50 px sit inside
// it.
constexpr double kHintBelowPx = 50, kHintScale = 1.5;
// Right-aligned, the gift text ends 85 px left of the hero, and the left-aligned aim hint starts
// 75 px left of him, which leaves 10 px between the two.
constexpr double kGiftTextLeftPx = 85, kGiftTextBelowPx = 47, kGiftTextScale = 2;
constexpr double kAimHintLeftPx = 75;
constexpr double kWaitAbovePx = 250, kWaitScale = 20, kWaitAlpha = 0.3;
constexpr double kCollectWithinPx = 400, kFoeWithinPx = 540;

// The opening line: its centre 0.3 of the view's height above the view's centre, its letters
// 0.06 of the view's height (our font is 24 px at scale 1).
constexpr double kOpeningAbovePerView = 0.3, kOpeningHeightPerView = 0.06, kFontPx = 24;
constexpr double kNameAbovePx = 87, kNameScale = 4, kNameAlpha = 0.75;
constexpr double kHaloAbovePx = 31, kHaloScale = 0.75;
constexpr int kHaloFrame = 9;
// Dividing by 1.5 caps the spirit line's alpha at about 0.67 when fd3 reaches 1.
constexpr double kSpiritLineAbovePx = 287, kSpiritLineScale = 4, kSpiritLineAlphaDiv = 1.5;

constexpr double kClosingX = 15358, kClosingY = 6615, kClosingScale = 4, kShadowAlpha = 0.6;
constexpr double kCopyOffsetPx = 2;

// The radial glow over the screen, and the health bar (overlay pixels at 640 high).
constexpr double kGlowRadiusPerSw = 1 / 1.5, kGlowAlpha = 0.5;
constexpr double kBarAt = 20, kBarShadowAt = 22, kBarBackAlpha = 0.15, kBarAlpha = 0.8;
constexpr double kBarFlickerLow = 0.4, kBarFlickerHigh = 0.8;
constexpr int kBarBackFrame = 11;

// The wash to light near the exit: yellow and white, 2 screens each way from the hero.
constexpr double kWashYellowPx = 4000, kWashWhitePx = 8000;

struct Label {
  const char* text;
  double x, y, scale, angle;
};
// World-fixed labels painted on the route's walls, from step 8 on.
constexpr Label kLabels[] = {
    {"> > > > > > >", 5956, 7244, 2, 10},        {"hold jump >", 7760, 6784, 2, 85},
    {"to jump higher", 7810, 6804, 2, 85},       {"> > > > > > >", 9296, 6512, 2, -5},
    {"> > > > > > >", 10887, 6310, 2, 85},       {"jump again during", 10687, 6610, 2, -5},
    {"a jump if you want!", 10687, 6660, 2, -5}, {"> > > > > > >", 14587, 6790, 2, 0},
};
constexpr double kGateLabelBelowPx = 100, kGateLabel2BelowPx = 140, kGateLabelAngle = -5;
constexpr double kGoodX = 12200, kGoodY = 5200, kGoodScale = 4, kGoodAngle = 8;
constexpr double kBadY = 6210, kBadScale = 4, kBadArrowY = 6350, kBadArrowScale = 2, kBadArrowAngle = -90;

// The scale passed in is halved by kFontScale, so kHintScale 1.5 draws at 0.75. Code that needs an
// exact size has to overwrite xscale and yscale afterwards, as the opening line does.
engine::TextStyle style(double scale, HAlign h = HAlign::Center, double angle = 0) {
  engine::TextStyle st;
  st.font = kFont;
  st.xscale = st.yscale = scale * kFontScale;
  st.halign = h;
  st.valign = engine::VAlign::Middle;
  st.angle = angle;
  return st;
}

void say(engine::Renderer& g, double x, double y, const std::string& text, const engine::TextStyle& st, Color c,
         double alpha, BlendMode blend = BlendMode::Normal) {
  // Lets callers pass a fade value straight in without testing it first; at zero the renderer's
  // state is not touched.
  if (alpha <= 0) return;
  g.set_blend(blend);
  g.set_color(c);
  g.set_alpha(alpha);
  g.draw_text(x, y, text, st);
  // The blend mode is put back to normal for the next drawing, but colour and alpha stay as set
  // here.
  g.set_blend(BlendMode::Normal);
}

// Yellow text with a copy in the background colour over it, 2 px right and down.
void say_painted(engine::Renderer& g, double x, double y, const std::string& text, const engine::TextStyle& st,
                 double alpha) {
  say(g, x, y, text, st, kYellow, alpha);
  say(g, x + kCopyOffsetPx, y + kCopyOffsetPx, text, st, G().bgcol, kShadowAlpha * alpha);
}

}  // namespace

std::string intro_text::closing() {
  const std::string arrows = "> > > > >", gap = "                    ";
  return arrows + gap + "yorva, use your gift against the evils of this world, however many your foes, however small you seem." +
         gap + arrows + gap + "you will prevail, for i am with you." + gap + arrows;
}

// Null in a room without a director. obj_enem_tut relies on this to do nothing more when it is
// removed outside the intro.
obj_intro* intro_director(engine::World& w) { return w.first<obj_intro>(); }

void obj_intro::on_create() {
  stepper = step::kFlybyStart;
  enemkilled = 0;
  // fd4 runs the other way from fd1 and fd3: the opening line is drawn with alpha 1 - fd4, so 1
  // means invisible. All three texts therefore start hidden.
  fd4 = 1;
  fd1 = 0;
  fd3 = 0;
  fd2 = 1;
  flash = 0;
  playerfd = 0;
  hp_bar = 0;
  left = 0;
}

void obj_intro::on_room_start() {
  // The intro opens far out and closes in on the hidden hero.
  world().each<control>([](control& c) { c.zoom_factor = kOpeningZoom; });
}

void obj_intro::on_alarm(int n) {
  engine::World& w = world();
  PLAYER* hero = w.first<PLAYER>();
  switch (n) {
    case kFirstPrompt:
      if (hero) w.create<obj_intro_ready_first>(hero->x, hero->y + kPromptBelowPx);
      break;
    case kSecondPrompt:
      if (hero) w.create<obj_intro_ready>(hero->x, hero->y + kPromptBelowPx);
      break;
    // Armed by gift() for the first target and by the removal of a target for the next ones. It
    // only sets the step; on_step then places the target, since that needs the hero.
    case kNextTarget:
      stepper = step::kTarget;
      break;
    case kTravelSetUp:
      travel_set_up();
      break;
    // Reaching kName also turns fades() round, from bringing in the opening line to removing it
    // and bringing in the name.
    case kNameStep:
      stepper = step::kName;
      play_hero_sound(w, "snd_intro_swell");
      break;
    case kNextSpiritMaker:
      next_spirit_maker();
      break;
    case kLeave:
      finish();
      break;
    default:
      break;
  }
}

// Runs once, because it leaves kFlybyStart at its end. Without a hero the fly-by boss is not made,
// but the step still moves on.
void obj_intro::first_step() {
  engine::World& w = world();
  G().lockplayer = kLocked;
  alarm[kFirstPrompt] = kFirstPromptSteps;
  // The boss's fly-by joins the opening, its head far left of and above the hero.
  if (const PLAYER* hero = w.first<PLAYER>()) {
    constexpr double kHeadLeftPx = 5000, kHeadAbovePx = 200;
    w.create<obj_enem9head_intro>(hero->x - kHeadLeftPx, hero->y - kHeadAbovePx);
  }
  stepper = step::kFlyby;
}

// Before kName fd4 falls by 0.0004 a step, so after 800 steps the opening line stands at 0.32.
// From kName on fd4 climbs by 0.002, which removes a line at 0.32 in 160 steps, while fd1 needs 25
// steps to fill.
void obj_intro::fades() {
  if (stepper < step::kName) {
    if (fd4 > 0) fd4 = std::max(0.0, fd4 - kOpeningFadeInPerStep);
  } else {
    if (fd1 < 1) fd1 = std::min(1.0, fd1 + kNameFadeInPerStep);
    if (fd4 < 1) fd4 = std::min(1.0, fd4 + kOpeningFadeOutPerStep);
  }
}

// Each call makes one maker, placed by how many already exist: with two alive, the third starts
// 4000 px right of the hero and 14 px below him. Once kMakers are alive, the call starts the
// hero's fade-in instead.
void obj_intro::next_spirit_maker() {
  engine::World& w = world();
  PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  // Counted before the new maker is created, so the first call reads index 0.
  const int alive = w.count<obj_spiritmaker>();
  if (alive < obj_spiritmaker::kMakers) {
    const MakerStart s = kMakerStarts[alive];
    w.create<obj_spiritmaker>(hero->x + s.dx, hero->y + s.dy);
  } else {
    // The fourth has passed: the hero fades in at his own rate from here.
    playerfd = 1;
    hero->image_alpha = 0;
  }
}

// Needs to run once only, so it ends by moving to kGiftWait; staying in kGift would rain another
// 30 balls on each step. The alarm armed here leads on to the first target.
void obj_intro::gift(PLAYER& hero) {
  engine::World& w = world();
  G().lockplayer = kAimOnly;
  hero.shot_power = 0;
  for (int i = 0; i < kGiftBalls; ++i) {
    // For a hero at (2000, 1000) the balls start with x from 1000 to 3000 and y from 500 up to
    // -500. Each ball takes two numbers from the world's generator, x first.
    const double bx = hero.x - kGiftHalfWidthPx + w.rng().random(2 * kGiftHalfWidthPx);
    const double by = hero.y - kGiftAbovePx - w.rng().random(kGiftDepthPx);
    w.create<obj_ball>(bx, by);
  }
  alarm[kNextTarget] = kGiftSteps;
  stepper = step::kGiftWait;
}

void obj_intro::place_target(PLAYER& hero) {
  engine::World& w = world();
  // While a target still exists the step stays at kTarget, so placing is tried again on the next
  // step and two targets never come from here at once.
  if (w.exists<obj_enem_tut>()) return;
  // The kill count picks the place: after one kill the target hangs 350 px left of the hero and
  // 200 px above him. The clamp keeps the index inside the three entries.
  const MakerStart p = kTargetPlaces[std::clamp(static_cast<int>(enemkilled), 0, 2)];
  obj_enem_tut* target = w.create<obj_enem_tut>(hero.x + p.dx, hero.y + p.dy);
  w.create<obj_chargey_arena>(target->x, target->y);
  // The hand is made only if there is none, so one left from an earlier target is not doubled.
  if (!w.exists<obj_tuthand>()) w.create<obj_tuthand>(hero.x, hero.y);
  stepper = step::kTargetWait;
}

// The move to kControlsWait keeps on_step from making a second chooser or re-arming the alarm each
// step, which would push travel_set_up back forever. On phones no alarm is armed here, so travel
// does not start on a timer.
void obj_intro::controls() {
  engine::World& w = world();
  G().hp = kStartHealth;
  // Phones choose their touch scheme first; every other platform plays with the keys.
  if (w.platform().is_phone()) {
    w.create<obj_introcontrolchooser>(x, y);
  } else {
    alarm[kTravelSetUp] = kDesktopControlsSteps;
  }
  stepper = step::kControlsWait;
}

// Opens the way: the hero's lock is lifted, the camera focus is released and the floor pieces are
// removed. burst() comes before destroy() so that it runs on a piece that has not yet been
// destroyed.
void obj_intro::travel_set_up() {
  engine::World& w = world();
  G().lockplayer = kFree;
  w.each<obj_camfoc>([](obj_camfoc& f) { f.cango = 1; });
  w.each<obj_introwall>([](obj_introwall& floor) {
    floor.burst();
    floor.destroy();
  });
  stepper = step::kTravel;
  w.create<obj_handover2>(0.5 * G().sw, 0);
  w.each<control>([](control& c) { c.fdrbutton = 0.5; });
}

void obj_intro::finish() {
  // The leave alarm and the far exit test can both call this, and the latter on every step past
  // the line. The flag keeps the achievement and the room change to a single run.
  if (left == 1) return;
  left = 1;
  engine::World& w = world();
  // Set before the room change, so the save made at the room's end already holds it.
  G().wonrmtut = 1;
  scr_post_achievement(w, "ach_lvl0_complete");
  // Straight to the hub, without the router's fade; the room's end saves and records lastrm.
  w.goto_room("rm_hub");
}

// The tests run in sequence on one `stepper`, so a step set by an earlier block is seen by later
// ones in the same call. Blocks that must run once therefore switch to a waiting step that no
// later test here acts on.
void obj_intro::on_step() {
  engine::World& w = world();
  Globals& g = G();
  PLAYER* hero = w.first<PLAYER>();

  if (flash > 0) flash = std::max(0.0, flash - kFlashFadePerStep);
  if (stepper == step::kFlybyStart) first_step();
  fades();
  // Holds the hero invisible on every step, whatever else sets his alpha, until
  // next_spirit_maker() sets playerfd.
  if (playerfd == 0 && hero) hero->image_alpha = 0;
  if (stepper == step::kBossGone) g.lockplayer = kLocked;
  if (stepper == step::kLanded) {
    // Armed once on landing; staying in kLanded would reset the alarm every step and the second
    // prompt would never appear.
    alarm[kSecondPrompt] = kSecondPromptSteps;
    stepper = step::kLandingWait;
  }
  if (stepper >= step::kSpirit && fd1 > 0) fd1 = std::max(0.0, fd1 - kNameFadeOutPerStep);
  if (stepper == step::kSpirit) {
    if (fd3 < 1) fd3 = std::min(1.0, fd3 + kSpiritLineFadePerStep);
    // The spirit is made again if it vanishes while the step is still kSpirit.
    if (hero && !w.exists<obj_spirit>()) w.create<obj_spirit>(hero->x, hero->y - kSpiritAbovePx);
  }
  // Both steps place things around the hero, so without one the step is kept and tried again
  // later.
  if (hero) {
    if (stepper == step::kGift) gift(*hero);
    if (stepper == step::kTarget) place_target(*hero);
  }
  if (stepper == step::kControls) controls();
  // Crossing this line in kExit starts the timed leave, and the change to kLeaving stops the alarm
  // from being armed again.
  if (stepper == step::kExit && hero && hero->x > kSlowExitX) {
    alarm[kLeave] = kLeaveSteps;
    stepper = step::kLeaving;
  }
  // Passing kFarExitX leaves at once, in whatever step the intro is and without waiting for the
  // alarm.
  if (hero && hero->x > kFarExitX) finish();
}

// ---- drawing ----------------------------------------------------------------------------------

void obj_intro::on_draw() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const PLAYER* hero = w.first<PLAYER>();
  // Everything here is placed or triggered by the hero's position, so nothing is drawn without
  // him.
  if (!hero) return;
  const Globals& gl = G();

  // The world washes out to light toward the exit.
  if (stepper >= step::kFoe && hero->x > kWashFromX) {
    // At 2000 px past the line yellow is at 0.5 and white at 0.25; yellow is full at 4000 px and
    // white at 8000. The additive blend sums the two, so the picture ends in white.
    const double past = hero->x - kWashFromX;
    const double x1 = hero->x - 2 * gl.sw, x2 = hero->x + 2 * gl.sw;
    const double y1 = hero->y - 2 * gl.sh, y2 = hero->y + 2 * gl.sh;
    g.set_blend(BlendMode::Additive);
    g.draw_rect_color(x1, y1, x2, y2, kYellow, std::min(1.0, past / kWashYellowPx), false);
    g.draw_rect_color(x1, y1, x2, y2, engine::col_white, std::min(1.0, past / kWashWhitePx), false);
    g.set_blend(BlendMode::Normal);
  }
  // Drawn after the wash, so the texts stay on top of it.
  draw_texts(g, *hero);
  if (stepper >= step::kControls) draw_labels(g);
}

void obj_intro::draw_texts(engine::Renderer& g, const PLAYER& hero) {
  engine::World& w = world();
  const Globals& gl = G();
  const double hx = hero.x, hy = hero.y;
  const control* c = w.first<control>();
  // A strip in the background colour, drawn before the hints so they stand out against whatever
  // lies behind.
  auto band = [&](double alpha) {
    g.draw_rect_color(hx - kBandHalfWidthPx, hy + kBandTopPx, hx + kBandHalfWidthPx, hy + kBandBottomPx, gl.bgcol,
                      alpha, false);
  };
  auto hint = [&](const char* text) {
    say(g, hx, hy + kHintBelowPx, text, style(kHintScale), engine::col_white, 1);
  };

  if (stepper <= step::kName) {
    // The line keeps its place and size on screen while the camera zooms: a fixed share of the
    // view's height above its centre, its letters a fixed share of that height.
    const engine::View& v = w.view();
    engine::TextStyle st = style(1);
    // Replaces the scales from style(). With a view 1600 px high the scale is 0.06 * 1600 / 24 =
    // 4, which gives letters 96 px high.
    st.xscale = st.yscale = kOpeningHeightPerView * v.h / kFontPx;
    // The centre lies at 0.5 - 0.3 = 0.2 of the view's height below its top edge.
    say(g, v.x + v.w / 2, v.y + v.h * (0.5 - kOpeningAbovePerView), intro_text::kOpening, st, engine::col_white,
        1 - fd4);
  }
  const obj_intro_ready_first* prompt = w.first<obj_intro_ready_first>();
  // The name and halo depend on the prompt object as well as on fd1: they show only while the
  // first prompt exists and is at its step 2.
  if (prompt && prompt->step == 2) {
    say(g, hx, hy - kNameAbovePx, intro_text::kName, style(kNameScale), kYellow, kNameAlpha * fd1, BlendMode::Additive);
    const int halo = w.sprite("spr_menu");
    if (halo >= 0 && fd1 > 0) {
      g.set_blend(BlendMode::Additive);
      g.draw_sprite(halo, kHaloFrame, hx, hy - kHaloAbovePx, kHaloScale, kHaloScale, 0, kYellow, fd1);
      g.set_blend(BlendMode::Normal);
    }
  }
  if (stepper == step::kSpirit) {
    say(g, hx, hy - kSpiritLineAbovePx, intro_text::kSpirit, style(kSpiritLineScale), kYellow,
        fd3 / kSpiritLineAlphaDiv, BlendMode::Additive);
  }
  if (stepper == step::kTarget || stepper == step::kTargetWait) {
    band(0.8 * fd2);
    const engine::TextStyle gift_style = style(kGiftTextScale, HAlign::Right);
    say(g, hx - kGiftTextLeftPx, hy + kGiftTextBelowPx, intro_text::kGift, gift_style, kYellow, fd2);
    // The same text at the same place in the background colour, which tones the yellow down
    // without changing its shape.
    say(g, hx - kGiftTextLeftPx, hy + kGiftTextBelowPx, intro_text::kGift, gift_style, gl.bgcol, 0.6 * fd2);
    const engine::TextStyle aim_style = style(kHintScale, HAlign::Left);
    const double ax = hx - kAimHintLeftPx, ay = hy + kHintBelowPx;
    // The hint follows the hero's action: not aiming, charging below full power, then ready to
    // release. Without a control object none of the three is drawn.
    if (c && c->shooting == 0) {
      say(g, ax, ay, intro_text::kPressHalo, aim_style, engine::col_white, 0.6 * fd2);
    } else if (c && hero.shot_power < 1) {
      say(g, ax, ay, intro_text::kAimCharge, aim_style, engine::col_white, fd2);
      say(g, hx, hy - kWaitAbovePx, intro_text::kWait, style(kWaitScale), kYellow, kWaitAlpha * fd2);
    } else if (c) {
      say(g, ax, ay, intro_text::kRelease, aim_style, engine::col_white, fd2);
    }
  }
  if (stepper == step::kControls || stepper == step::kControlsWait) {
    band(0.6);
    hint(w.platform().is_phone() ? intro_text::kLearnPhone : intro_text::kLearnDesktop);
  }
  if (stepper == step::kTravel || stepper == step::kPickedUp) {
    band(0.6);
    const obj_introhp* first = w.first<obj_introhp>();
    // Once the step is kPickedUp the collect hint stays. During kTravel it needs a pickup closer
    // than 400 px; with one farther away the band stays empty, and with none left the other hint
    // shows.
    if (stepper == step::kPickedUp ||
        (first && engine::point_distance(hx, hy, first->x, first->y) < kCollectWithinPx)) {
      hint(intro_text::kCollect);
    } else if (!first) {
      hint(intro_text::kFeel);
    }
  }
  if (stepper == step::kFoe) {
    band(0.6);
    const obj_introenem2* foe = w.first<obj_introenem2>();
    // With no foe, or one 540 px or more away, the hero is told to go on.
    hint(foe && engine::point_distance(hx, hy, foe->x, foe->y) < kFoeWithinPx ? intro_text::kKill
                                                                               : intro_text::kOnward);
  }
  // The closing line appears only while no obj_introenem2 exists, so it stays hidden until the foe
  // is gone.
  if (stepper >= step::kControls && !w.exists<obj_introenem2>()) {
    say_painted(g, kClosingX, kClosingY, intro_text::closing(), style(kClosingScale, HAlign::Left), 1);
  }
}

void obj_intro::draw_labels(engine::Renderer& g) {
  engine::World& w = world();
  const Color bg = G().bgcol;
  for (const Label& l : kLabels) say(g, l.x, l.y, l.text, style(l.scale, HAlign::Center, l.angle), bg, kShadowAlpha);
  // These two lines hang 100 and 140 px below the gate and disappear with it.
  if (const obj_introENT* gate = w.first<obj_introENT>()) {
    const engine::TextStyle st = style(2, HAlign::Center, kGateLabelAngle);
    say(g, gate->x, gate->y + kGateLabelBelowPx, "gate jump gate", st, bg, kShadowAlpha);
    say(g, gate->x, gate->y + kGateLabel2BelowPx, "jump gate jump", st, bg, kShadowAlpha);
  }
  if (w.exists<obj_introhp>())
    say_painted(g, kGoodX, kGoodY, "this is good > > >", style(kGoodScale, HAlign::Center, kGoodAngle), 1);
  // The warning follows the foe sideways but keeps a fixed height, and goes when the foe does.
  if (const obj_introenem2* foe = w.first<obj_introenem2>()) {
    say_painted(g, foe->x, kBadY, "this is bad", style(kBadScale), 1);
    say_painted(g, foe->x, kBadArrowY, "> > >", style(kBadArrowScale, HAlign::Center, kBadArrowAngle), 1);
  }
}

void obj_intro::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const Globals& gl = G();
  const double cx = gl.sw / 2, cy = gl.sh / 2, r = gl.sw * kGlowRadiusPerSw;
  g.set_blend(BlendMode::Additive);
  // Under additive blending black adds nothing, so only the yellow end of the gradient brightens
  // the screen.
  g.draw_circle_gradient(cx, cy, r, engine::col_black, kYellow, kGlowAlpha, 64);
  // The alpha is capped at 1, so a larger flash stays at full strength until it has decayed below
  // that.
  if (flash > 0) g.draw_circle_gradient(cx, cy, r, engine::col_black, kYellow, std::min(1.0, flash), 64);
  g.set_blend(BlendMode::Normal);

  if (stepper < step::kPickedUp) return;
  // Refreshed only from kPickedUp on; before that hp_bar keeps the 0 set at creation.
  hp_bar = hp_bar_frame(gl.hp);
  const int bar = w.sprite("spr_hp_bar");
  if (bar < 0) return;
  // Scales the 640-high layout to the screen: at a height of 960 the factor is 1.5, so the bar
  // sits at 30 px and its shadow at 33.
  const double k = gl.sh / 640;
  g.draw_sprite(bar, kBarBackFrame, kBarShadowAt * k, kBarShadowAt * k, k, k, 0, engine::col_black, kBarBackAlpha);
  g.draw_sprite(bar, kBarBackFrame, kBarAt * k, kBarAt * k, k, k, 0, engine::col_white, kBarBackAlpha);
  const PLAYER* hero = w.first<PLAYER>();
  // The bar turns red at frame 1 or while the hero is in his hurt state, whatever his health.
  const bool hurt = hp_bar == 1 || (hero && hero->dying == PLAYER::kHurt);
  const Color col = hurt ? engine::col_red : kYellow;
  // A new alpha is rolled on each draw, which makes the flicker. It comes from draw_rng(), not
  // from the rng() that places the gift balls.
  const double alpha = hurt ? w.draw_rng().random_range(kBarFlickerLow, kBarFlickerHigh) : kBarAlpha;
  g.draw_sprite(bar, hp_bar, kBarAt * k, kBarAt * k, k, k, 0, col, alpha);
}

void obj_intro::dump_fields(nlohmann::json& out) const {
  out["stepper"] = stepper;
  out["enemkilled"] = enemkilled;
  out["fd4"] = fd4;
  out["fd1"] = fd1;
  out["fd3"] = fd3;
  out["fd2"] = fd2;
  out["flash"] = flash;
  out["playerfd"] = playerfd;
  out["hp_bar"] = hp_bar;
  out["left"] = left;
}

}  // namespace game
