/*
 * Moves the intro's story on through what the player taps and what the hero touches. The props
 * share one piece of state, the director's stepper: some read it to decide whether to show, others
 * write it when something has happened. The chain runs from the first prompt's second tap (kFall,
 * its floor removed) to the landing on obj_introwall (kLanded), the second prompt (kSpirit), the
 * spirit reaching the hero (kGift), the pick-ups (kPickedUp) and the two barriers (kFoe, then
 * kExit). These writes set fixed values, so when two fall together the later one stands. The
 * director is looked up anew at each use and may be absent: then the story writes are skipped
 * while sounds, puffs and removals still happen.
 */
#include "game/story/intro_props.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/encounters/enemy.h"
#include "game/frontend/nexter.h"
#include "game/globals.h"
#include "game/modes/arena/chargey_arena.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"

namespace game {

ENGINE_OBJECT(obj_introwall_first, obj_parent_phys);
ENGINE_OBJECT(obj_introwall, obj_wall);
ENGINE_OBJECT(obj_introwall2, obj_wall);
ENGINE_OBJECT(obj_introwall3, obj_wall);
ENGINE_OBJECT(intro_prompt, engine::Instance);
ENGINE_OBJECT(obj_intro_ready_first, intro_prompt);
ENGINE_OBJECT(obj_intro_ready, intro_prompt);
ENGINE_OBJECT(obj_spiritmaker, engine::Instance);
ENGINE_OBJECT(obj_spirit, engine::Instance);
ENGINE_OBJECT(obj_tuthand, engine::Instance);
ENGINE_OBJECT(obj_handover2, engine::Instance);
ENGINE_OBJECT(obj_introhp, engine::Instance);
ENGINE_OBJECT(intro_barrier, obj_parent_phys);
ENGINE_OBJECT(obj_introblockwall1, intro_barrier);
ENGINE_OBJECT(obj_introblockwall2, intro_barrier);
ENGINE_OBJECT(obj_star, engine::Instance);
ENGINE_OBJECT(obj_intro_vig, engine::Instance);

// The hero's contacts with the intro's floors: he lands on the three room floors as on any wall;
// each floor also holds him still or fades in when he touches it.
ENGINE_COLLISION(PLAYER, obj_introwall, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_introwall2, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_introwall3, &PLAYER::wall_land);
ENGINE_COLLISION(obj_introwall_first, PLAYER, &obj_introwall_first::hero_touch);
ENGINE_COLLISION(obj_introwall, PLAYER, &obj_introwall::hero_touch);
ENGINE_COLLISION(obj_introwall2, PLAYER, &obj_introwall2::hero_touch);
// Pick-ups rest on the floors. The hero rolls through them (no bump) and takes one when their
// circles meet, which the pick-up tests itself each step: a contact that begins and ends inside
// one step would not be reported.
ENGINE_COLLIDES(obj_introhp, obj_parent_phys);

namespace {

namespace step = intro_step;
using engine::BlendMode;

constexpr double kWallBasePx = 32;
// From alpha 0 to 1 these take 100 steps (1 / 0.01), 25 steps (1 / 0.04) and 250 steps (1 /
// 0.004).
constexpr double kFloorFadeInPerStep = 0.01, kRealFloorFadeInPerStep = 0.04, kBlockFadeInPerStep = 0.004;
constexpr int kBurstPuffs = 30, kBurstBlood = 60;
constexpr double kBurstSquarePx = 160;

// The prompts' taps: their burst, and the puffs and blood of their actions.
constexpr int kTapBlood = 60, kActPuffs = 30, kActBlood = 60, kSecondPromptPuffs = 60;
constexpr double kHoverPuffBelowPx = 90;
constexpr double kPromptDepth = -20;
constexpr engine::Color kPlateColor = engine::make_color_rgb(226, 232, 248);
constexpr double kPlateAlpha = 0.85;

constexpr double kMakerScale = 0.5, kMakerAngle = 45, kMakerLineWidth = 4;
constexpr double kMakerStepShare = 10, kMakerStepPx = 10;
// Past the hero a maker speeds up by a tenth of its distance a step, so within its fade it would
// fly to the far edge of what a double can hold. It stops this far beyond the hero on its far
// side (at least twice its start distance and twice the view's size), well outside the view,
// where its line still runs off the screen as before; a view that closes in later leaves it there.
constexpr double kMakerFarPx = 8000, kMakerFarViews = 2;
constexpr int kMakerBlood = 4;

// The spirit: it grows and falls faster each step until it passes the hero.
constexpr double kSpiritGrowPerStep = 0.006, kSpiritFallGainPxPerStep = 0.15;
constexpr int kSpiritBirthBlood = 60, kSpiritTrailBlood = 2, kSpiritGiftBlood = 60;
// Our glow sprite is small; the spirit draws it this much larger than its scale.
constexpr double kSpiritLook = 4;

constexpr double kHandStartAlpha = 0.05, kHandFadeInPerStep = 0.05, kHandMaxAlpha = 0.5;
constexpr double kHandFadeOutPerStep = 0.01, kHandArrivedPx = 2, kHandGlideShare = 60;

constexpr double kHintAlpha = 0.3, kHintScale = 2, kHintAnimPerStep = 0.03, kHintLean = 5;

// Pick-ups: heavy and damped, so the downward push of every step lets them sink slowly to a
// floor and sit there jittering.
constexpr double kPickupRadiusPx = 16, kPickupDensity = 2, kPickupDamping = 6;
constexpr double kPickupSpinDegPerStep = 5, kPickupPush = 50, kPickupJitter = 500;
constexpr double kPulseLow = 0.75, kPulseHigh = 1, kPulsePerStep = 0.05;
constexpr double kPickupHealth = 10;
constexpr double kTouchSlackPx = 2;
constexpr int kPickupBlood = 60;

constexpr int kBarrierPuffs = 10;
constexpr double kBarrierFlash = 0.5;

// The minimum keeps a star's depth off zero, since on_step divides by it: the divisor 20 * d runs
// from 5 to 20.
constexpr double kStarDepthMin = 0.25, kStarDepthRange = 0.75, kStarTrail = 20;

constexpr double kVigBaseAlpha = 0.1, kVigFadePerStep = 0.01, kSlowestRoomSpeed = 960;

double director_step(engine::World& w) {
  const obj_intro* d = intro_director(w);
  // Without a director the props act as in the travel lesson.
  return d ? d->stepper : step::kControls;
}

// Draws the instance's own sprite and skips it when the sprite was not found (a negative index),
// when it is fully transparent or when it is hidden. Alpha is capped for the draw alone, because a
// prop's image_alpha may run past 1. The blend goes back to Normal at the end, or whatever is
// drawn next would inherit an additive blend.
void draw_if_seen(engine::Instance& in, BlendMode blend = BlendMode::Normal) {
  if (in.sprite_index < 0 || in.image_alpha <= 0 || !in.visible) return;
  engine::Renderer& g = in.world().gfx();
  g.set_blend(blend);
  g.draw_sprite(in.sprite_index, in.image_index, in.x, in.y, in.image_xscale, in.image_yscale, in.image_angle,
                in.image_blend, std::min(1.0, in.image_alpha));
  g.set_blend(BlendMode::Normal);
}

// The given point is the square's top left corner, not its centre: the random offsets only add to
// x and y. With a side of 160 the puffs land up to 160 px to the right of and below it.
void puffs_in_square(engine::World& w, double x, double y, int n, double side) {
  for (int i = 0; i < n; ++i) w.create<obj_atmos>(x + w.rng().random(side), y + w.rng().random(side));
}

void blood_in_square(engine::World& w, double x, double y, int n, double side) {
  for (int i = 0; i < n; ++i) w.create<obj_blood_enem>(x + w.rng().random(side), y + w.rng().random(side));
}

// Clears the hero's speed and spin at the moment of the call and leaves his position alone.
// Without a body there is nothing to stop and the call does nothing.
void hold_still(PLAYER& hero) {
  if (engine::Body* b = hero.body()) {
    b->set_velocity(0, 0);
    b->set_angular_velocity(0);
  }
}

// A static box of the wall sprite's 32 px at the instance's scale, centred on its origin.
engine::BodyDef wall_box(const engine::Instance& in) {
  // The box takes half extents, hence the division by 2, and fabs keeps them positive for a
  // mirrored instance with a negative scale. A floor scaled 10 by 1 gives 160 by 16, a box of 320
  // by 32 px.
  engine::FixtureDef f = engine::FixtureDef::box(std::fabs(kWallBasePx * in.image_xscale) / 2,
                                                 std::fabs(kWallBasePx * in.image_yscale) / 2);
  f.density = 0;
  f.friction = 0.5;
  f.restitution = 0;
  return engine::BodyDef::of(f);
}

}  // namespace

// ---- floors ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_introwall_first::body_def() const { return wall_box(*this); }

void obj_introwall_first::on_create() {
  sprite_index = world().sprite("spr_wall");
  image_alpha = kStartAlpha;
}

void obj_introwall_first::on_step() {
  if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kFadeInPerStep);
}

void obj_introwall_first::on_draw() { draw_if_seen(*this); }

void obj_introwall_first::hero_touch(PLAYER& hero) { hold_still(hero); }

void obj_introwall::on_create() {
  // The base set-up comes first so that the alpha of 0 set here is the one that stays. The floor
  // is unseen until hero_touch sets drawmything.
  obj_wall::on_create();
  image_alpha = 0;
  drawmything = 0;
}

void obj_introwall::on_step() {
  if (drawmything == 1 && image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kFloorFadeInPerStep);
}

void obj_introwall::on_draw() { draw_if_seen(*this); }

void obj_introwall::hero_touch(PLAYER& hero) {
  engine::World& w = world();
  drawmything = 1;
  // Only a story that has not got past kBossGone is moved to kLanded. Later touches of the same
  // floor would otherwise throw the stepper back.
  if (obj_intro* d = intro_director(w); d && d->stepper <= step::kBossGone) d->stepper = step::kLanded;
  // Each call takes a block's go one further, 0 to 1 and then 1 to 2, and stops there. At 1 the
  // block re-arms its leave alarm in every step, so the alarm cannot run out; at 2 it no longer
  // does, and the block leaves kLeaveSteps later.
  w.each<obj_introwall3>([](obj_introwall3& block) {
    if (block.go < 2) block.go += 1;
  });
  hold_still(hero);
}

// Bursts in looks and sound only: this floor is not removed here. What changes the play is the
// last line, which sets go on the obj_introwall2 floors and so starts their fade-in. The thud
// needs both a hero, whose emitter carries it, and a sound that was found.
void obj_introwall::burst() {
  engine::World& w = world();
  if (const PLAYER* hero = w.first<PLAYER>(); hero && w.sound("snd_thud2") >= 0)
    w.audio().play_on(hero->jump_emitter, w.sound("snd_thud2"), false, 0);
  puffs_in_square(w, x, y, kBurstPuffs, kBurstSquarePx);
  blood_in_square(w, x, y, kBurstBlood, kBurstSquarePx);
  w.each<obj_introwall2>([](obj_introwall2& floor) { floor.go = 1; });
}

void obj_introwall::dump_fields(nlohmann::json& out) const {
  out["drawmything"] = drawmything;
  out["alpha"] = image_alpha;
}

void obj_introwall2::on_create() {
  obj_wall::on_create();
  image_alpha = 0;
  go = 0;
}

void obj_introwall2::on_step() {
  if (go == 1 && image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kRealFloorFadeInPerStep);
}

void obj_introwall2::on_draw() { draw_if_seen(*this); }

// Touching one of these floors starts the fade of all of them, so they appear together. A repeated
// touch writes the same 1 and changes nothing.
void obj_introwall2::hero_touch(PLAYER&) {
  world().each<obj_introwall2>([](obj_introwall2& floor) { floor.go = 1; });
}

void obj_introwall2::dump_fields(nlohmann::json& out) const {
  out["go"] = go;
  out["alpha"] = image_alpha;
}

void obj_introwall3::on_create() {
  obj_wall::on_create();
  image_alpha = 0;
  go = 0;
}

void obj_introwall3::on_alarm(int n) {
  if (n != kLeave) return;
  // Screen y grows downward, so the subtraction lifts the block. It is moved out of the way rather
  // than destroyed, and stays in the world with its go at 2.
  if (engine::Body* b = body()) b->set_position(b->x(), b->y() - kLeaveUpPx);
}

void obj_introwall3::on_step() {
  // Unlike the other two room floors, this one fades in from its creation without waiting for go.
  if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kBlockFadeInPerStep);
  // Held while the hero's landing lasts; it counts down from the step go becomes 2.
  if (go == 1) alarm[kLeave] = kLeaveSteps;
}

void obj_introwall3::on_draw() { draw_if_seen(*this); }

void obj_introwall3::dump_fields(nlohmann::json& out) const {
  out["go"] = go;
  out["leave_alarm"] = alarm[kLeave];
}

// ---- the two prompts ------------------------------------------------------------------------------

engine::Rect intro_prompt::bbox() const { return shape(); }

bool intro_prompt::pointer_on() const {
  const engine::Input& in = world().input();
  return shape().contains(in.pointer_x(0), in.pointer_y(0));
}

// A tap counts on the release of the first pointer, not on the press. The pad's button counts on
// the press, but it too needs the pointer to be inside the prompt's shape.
bool intro_prompt::tapped() const {
  const engine::Input& in = world().input();
  return (in.pointer_released(0) || in.pad_pressed(0, engine::pad::shoulderrb)) && pointer_on();
}

void intro_prompt::on_draw() {}

void intro_prompt::draw_prompt(const char* word, double word_dy, double word_scale, double button_dy) const {
  // The prompts add to fd in every step with no upper limit, so each alpha below is capped at 1.
  // At zero or less nothing is drawn, not even the plate, which is how the first prompt stays
  // hidden between its two taps.
  if (fd <= 0) return;
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const engine::Color bg = G().bgcol;
  // A pale plate behind the prompt, so that its dark word reads over the dark sky too.
  const engine::Rect r = shape();
  g.draw_rect_color(r.left, r.top, r.right, r.bottom, kPlateColor, kPlateAlpha * std::min(1.0, fd), false);
  engine::TextStyle st;
  st.font = "font_hp";
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.xscale = st.yscale = word_scale;
  g.set_color(bg);
  g.set_alpha(std::min(1.0, fd));
  g.draw_text(x, y + word_dy, word, st);
  const int button = w.sprite("spr_playbutton");
  if (button >= 0) g.draw_sprite(button, 0, x, y + button_dy, 0.5, 0.5, 0, bg, std::min(1.0, fd));
}

// The first prompt: the word above, the play button 90 px below its origin.
engine::Rect obj_intro_ready_first::shape() const { return {x - 110, y - 55, x + 110, y + 130}; }

void obj_intro_ready_first::on_create() {
  fd = 0;
  step = 1;
  butrise = 0;
  readyclick = 1;
  pending = 0;
  depth = kPromptDepth;
}

void obj_intro_ready_first::on_step() {
  engine::World& w = world();
  // Taps are read before the fade moves on (as a pointer event would be): the first one counts
  // from the prompt's 12th step, the second from about 510 steps after the first.
  if (pending == 0 && readyclick == 1 && fd > kTapAlpha + engine::kEpsilon && tapped()) {
    // The position is stored because the action runs later, from the kAct alarm, when the pointer
    // may have moved on. Both tap methods create their obj_chargey_arena at this stored point.
    pointer_x_at_tap = w.input().pointer_x(0);
    pointer_y_at_tap = w.input().pointer_y(0);
    make_blood(w, x, y, kTapBlood);
    // While pending is 1 no further tap is read, so one tap cannot start the action twice. The
    // alarm clears it just before the action runs.
    pending = 1;
    alarm[kAct] = 1;
  }
  fd += kFadePerStep;
  if (pointer_on() && readyclick == 1 && fd > kTapAlpha) w.create<obj_atmos>(x, y + kHoverPuffBelowPx);
  // The rise speeds up as it goes: a step adds 1 plus a thirtieth of the height so far. From 1 it
  // goes to about 2.03; at 30 a step adds 2, at 60 it adds 3. The cap makes it land on kButRiseMax
  // exactly, where the condition stops it.
  if (step == 2 && butrise > 0 && butrise < kButRiseMax)
    butrise = std::min(kButRiseMax, butrise + 1 + butrise / 30);
}

void obj_intro_ready_first::on_alarm(int n) {
  if (n == kAcceptAgain) {
    readyclick = 1;
  } else if (n == kAct) {
    pending = 0;
    // The step field picks the action: first_tap sets it to 2, so the same instance serves both
    // taps. second_tap destroys the instance, so nothing of it may be used after that call.
    if (step == 1) {
      first_tap();
    } else {
      second_tap();
    }
  }
}

void obj_intro_ready_first::first_tap() {
  engine::World& w = world();
  play_hero_sound(w, "snd_intro_tap");
  play_hero_sound(w, "snd_intro_ring");
  w.create<obj_chargey_arena>(pointer_x_at_tap, pointer_y_at_tap);
  // The prompt refuses taps until the kAcceptAgain alarm sets readyclick back to 1. That and the
  // fd set further down both have to recover before the second tap counts.
  readyclick = 0;
  alarm[kAcceptAgain] = kAcceptAgainSteps;
  if (obj_intro* d = intro_director(w)) {
    d->alarm[obj_intro::kNameStep] = obj_intro::kNameSteps;
    d->fd4 = 0;
  }
  set_flash(w, 1);
  // Full alpha ends these floors' fade-in at once, as their on_step only adds while alpha is below
  // 1.
  w.each<obj_introwall_first>([](obj_introwall_first& f) { f.image_alpha = 1; });
  // The prompt is not replaced: fd goes back to its hidden value and climbs again, and with step
  // at 2 the same instance returns with the word "oh!".
  fd = kHiddenAfterTap;
  step = 2;
  butrise = 1;
  G().dispmode = 1;  // the red look ends
  make_puffs(w, x, y, kActPuffs);
  make_blood(w, x, y, kActBlood);
  // The first maker starts 4000 px left of the hero. It counts itself as number 1 and so flies
  // right, toward him; the director's alarm, which the maker sets, brings on the others.
  if (const PLAYER* hero = w.first<PLAYER>()) w.create<obj_spiritmaker>(hero->x - 4000, hero->y - 16);
}

void obj_intro_ready_first::second_tap() {
  engine::World& w = world();
  Globals& g = G();
  play_hero_sound(w, "snd_intro_tap");
  stop_room_music(w, false);
  g.roommusic = w.sound("snd_mus_intro");
  if (const control* c = w.first<control>(); c && g.roommusic >= 0) w.audio().play_on(c->bg_emitter, g.roommusic, true, 0);
  w.create<obj_chargey_arena>(pointer_x_at_tap, pointer_y_at_tap);
  // Inside this class a plain step is the prompt's own field, while step:: still finds the
  // namespace, because lookup of a name before :: ignores variables. Both are used here, so take
  // care when renaming either.
  if (obj_intro* d = intro_director(w)) d->stepper = step::kFall;
  set_flash(w, 1);
  g.dispmode = 1;
  make_puffs(w, x, y, kActPuffs);
  make_blood(w, x, y, kActBlood);
  // With these floors goes their hero_touch, which stopped the hero at each contact, so he is free
  // to fall.
  w.each<obj_introwall_first>([](obj_introwall_first& f) { f.destroy(); });
  destroy();
}

void obj_intro_ready_first::on_draw() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  if (butrise > 0) {
    const obj_intro* d = intro_director(w);
    // The risen word brightens with its height, and the director's fd4 takes it away again. At a
    // rise of 150 with fd4 at 0.2 the alpha is 0.5 - 0.2 = 0.3, and the word stands 160 px above
    // the prompt's origin. first_tap clears fd4 so that the word starts without that loss.
    const double alpha = butrise / 300 - (d ? d->fd4 : 0);
    if (alpha > 0) {
      engine::TextStyle st;
      st.font = "font_hp";
      st.halign = engine::HAlign::Center;
      st.valign = engine::VAlign::Middle;
      st.xscale = st.yscale = 3;
      g.set_color(engine::col_white);
      g.set_alpha(std::min(1.0, alpha));
      g.draw_text(x + 4, y - 10 - butrise, "but", st);
    }
  }
  draw_prompt(step == 1 ? "but!" : "oh!", -10, 3, 90);
}

void obj_intro_ready_first::dump_fields(nlohmann::json& out) const {
  out["fd"] = fd;
  out["step"] = step;
  out["butrise"] = butrise;
  out["readyclick"] = readyclick;
}

// The second prompt: "huh?" above, the play button 20 px below its origin.
engine::Rect obj_intro_ready::shape() const { return {x - 90, y - 75, x + 90, y + 60}; }

void obj_intro_ready::on_create() {
  fd = 0;
  pending = 0;
  depth = kPromptDepth;
  make_puffs(world(), x, y, kSecondPromptPuffs);
}

void obj_intro_ready::on_step() {
  engine::World& w = world();
  // This prompt has no fade threshold and no readyclick: a tap counts from its first step on, and
  // pending alone stops a second one.
  if (pending == 0 && tapped()) {
    make_puffs(w, x, y, kSecondPromptPuffs);
    pending = 1;
    alarm[kAct] = 1;
  }
  fd += kFadePerStep;
  if (pointer_on()) w.create<obj_atmos>(x, y);
}

void obj_intro_ready::on_alarm(int n) {
  if (n != kAct) return;
  engine::World& w = world();
  if (obj_intro* d = intro_director(w)) d->stepper = step::kSpirit;
  make_puffs(w, x, y, kActPuffs);
  make_blood(w, x, y, kActBlood);
  destroy();
}

void obj_intro_ready::on_draw() { draw_prompt("huh?", -40, 2, 20); }

void obj_intro_ready::dump_fields(nlohmann::json& out) const { out["fd"] = fd; }

// ---- spirits --------------------------------------------------------------------------------------

void obj_spiritmaker::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_atmos");
  image_blend = engine::col_yellow;
  image_angle = kMakerAngle;
  image_xscale = image_yscale = kMakerScale;
  image_alpha = 1;
  fd = 0;
  // The count includes this new maker, so the first one gets 1. The number is also its direction
  // in on_step: 1 flies right, 2 down, 3 left and any other up.
  const int alive = w.count<obj_spiritmaker>();
  which = alive;
  // Each new maker restarts the fade alarm of all that are alive, so those still waiting begin to
  // fade together, kFadeSteps after the last was made. One whose fd is already 1 goes on fading.
  w.each<obj_spiritmaker>([](obj_spiritmaker& m) { m.alarm[kFade] = kFadeSteps; });
  if (obj_intro* d = intro_director(w); d && alive <= kMakers)
    d->alarm[obj_intro::kNextSpiritMaker] = obj_intro::kSpiritMakerSteps;
}

void obj_spiritmaker::on_alarm(int n) {
  if (n == kFade) fd = 1;
}

void obj_spiritmaker::on_step() {
  engine::World& w = world();
  make_blood(w, x, y, kMakerBlood);
  if (const PLAYER* hero = w.first<PLAYER>()) {
    // The speed is a tenth of the distance to the hero plus 10 px: about 410 px in a step from
    // 4000 px away, and still 10 px when level with him, so a maker passes him instead of
    // stopping.
    const double along = engine::point_distance(x, y, hero->x, hero->y) / kMakerStepShare + kMakerStepPx;
    const engine::View& v = w.view();
    // The 8000 px hold until the longer side of the view passes 4000 px; beyond that, twice that
    // side takes over.
    const double far = std::max(kMakerFarPx, kMakerFarViews * std::max(v.w, v.h));
    switch (static_cast<int>(which)) {
      // The outer min stops the flight at the limit: with the hero at 0 and a limit of 8000, a
      // maker at 7900 would move 800 px but ends at 8000. The inner max covers a limit that has
      // moved closer than the maker: it then stays where it is instead of being pulled back. The
      // other directions mirror this.
      case 1: x = std::min(x + along, std::max(x, hero->x + far)); break;
      case 2: y = std::min(y + along, std::max(y, hero->y + far)); break;
      case 3: x = std::max(x - along, std::min(x, hero->x - far)); break;
      default: y = std::max(y - along, std::min(y, hero->y - far)); break;
    }
  }
  if (fd == 1) {
    image_alpha -= kFadePerStep;
    if (image_alpha <= 0) destroy();
  }
}

void obj_spiritmaker::on_draw() {
  if (image_alpha <= 0) return;
  engine::Renderer& g = world().gfx();
  draw_if_seen(*this, BlendMode::Additive);
  // The line runs from where the maker was created to where it is now, and thins as it fades: 4 px
  // at full alpha, 2 px at half.
  const double width = kMakerLineWidth * image_alpha;
  g.set_alpha(image_alpha);
  g.set_blend(BlendMode::Additive);
  g.draw_line_color(xstart, ystart, x, y, width, engine::col_yellow, engine::col_yellow);
  g.set_blend(BlendMode::Normal);
  g.draw_line_color(xstart, ystart, x, y, width, engine::col_yellow, engine::col_yellow);
}

void obj_spiritmaker::dump_fields(nlohmann::json& out) const {
  out["which"] = which;
  out["fd"] = fd;
  out["alpha"] = image_alpha;
}

std::optional<engine::BodyDef> obj_spirit::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(8);
  // As a sensor the spirit reports contacts but pushes nothing and is not stopped by floors. With
  // no gravity and no damping, its fall comes from on_step alone.
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  def.fixed_rotation = true;
  def.linear_damping = 0;
  return def;
}

void obj_spirit::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_atmos");
  image_blend = engine::col_yellow;
  image_angle = 45;
  if (engine::Body* b = body()) b->set_rotation(45);
  image_xscale = image_yscale = 0;
  make_blood(w, x, y, kSpiritBirthBlood);
  w.create<obj_chargey_arena>(x, y);
}

void obj_spirit::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (!hero || !b) return;
  // Above the hero or level with him, the spirit grows and gains 0.15 * 60 = 9 px/s a step, so 10
  // steps add 90 px/s. Once below him it drops through to the gift. Without a hero the method has
  // already returned, and the spirit gains no more speed.
  if (b->y() <= hero->y) {
    image_xscale += kSpiritGrowPerStep;
    image_yscale += kSpiritGrowPerStep;
    // px/s a step: the body speeds up by 0.15 px a step every step.
    b->set_vy(b->vy() + kSpiritFallGainPxPerStep * 60);
    make_blood(w, x, y, kSpiritTrailBlood);
    return;
  }
  if (obj_intro* d = intro_director(w)) {
    d->stepper = step::kGift;
    d->flash = 1;
  }
  make_blood(w, x, y, kSpiritGiftBlood);
  w.create<obj_chargey_arena>(hero->x, hero->y);
  destroy();
}

void obj_spirit::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& g = world().gfx();
  g.set_blend(BlendMode::Additive);
  g.draw_sprite(sprite_index, 0, x, y, image_xscale * kSpiritLook, image_yscale * kSpiritLook, image_angle,
                image_blend, 1);
  g.set_blend(BlendMode::Normal);
}

// ---- lesson pointers ------------------------------------------------------------------------------

void obj_tuthand::on_create() {
  sprite_index = world().sprite("spr_tuthand");
  image_alpha = kHandStartAlpha;
  gotime = kWaitSteps;
  depth = -30;
}

void obj_tuthand::on_step() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  const control* c = w.first<control>();
  // The wait runs down only while a pointer is held and control's shooting is 1, so the hand sets
  // off after the player has aimed for gotime steps in total, not necessarily in one go.
  if ((in.pointer_held(0) || in.pointer_held(1)) && c && c->shooting == 1 && gotime > 0) gotime -= 1;
  if (const obj_enem_tut* target = w.first<obj_enem_tut>()) {
    const double d = engine::point_distance(x, y, target->x, target->y);
    if (d >= kHandArrivedPx) {
      if (image_alpha < kHandMaxAlpha) image_alpha += kHandFadeInPerStep;
    } else {
      image_alpha -= kHandFadeInPerStep;
    }
    if (gotime <= 0) {
      // Each step covers a sixtieth of what is left, so the hand slows as it nears. From 600 px
      // the first step is 10 px, and it takes about 340 steps to come within the 2 px that count
      // as arrived, if the target stands still. From there it fades out.
      x += (target->x - x) / kHandGlideShare;
      y += (target->y - y) / kHandGlideShare;
    }
  } else {
    image_alpha -= kHandFadeOutPerStep;
  }
  if (image_alpha <= engine::kEpsilon) {
    destroy();
    const obj_intro* d = intro_director(w);
    const PLAYER* hero = w.first<PLAYER>();
    // While the target lesson lasts, a faded hand is followed by a new one at the hero, so the
    // hint repeats. In any other story step the hand is simply gone.
    if (d && hero && (d->stepper == step::kTarget || d->stepper == step::kTargetWait))
      w.create<obj_tuthand>(hero->x, hero->y);
  }
}

void obj_tuthand::on_draw() { draw_if_seen(*this, BlendMode::Additive); }

void obj_tuthand::dump_fields(nlohmann::json& out) const {
  out["gotime"] = gotime;
  out["alpha"] = image_alpha;
}

void obj_handover2::on_create() {
  engine::World& w = world();
  // The count includes this one, so anything above 1 means that a hint already exists. The
  // newcomer removes itself and the older one stays, which lets callers create the hint
  // repeatedly.
  if (w.count<obj_handover2>() > 1) {
    destroy();
    return;
  }
  image_alpha = kHintAlpha;
  image_xscale = image_yscale = kHintScale;
  image_blend = engine::col_white;
  image_speed = 0;
  go = 0;
  depth = -30;
  if (w.platform().is_phone()) {
    const int scheme = static_cast<int>(G().ctrlconfig);
    sprite_index = w.sprite(scheme == 2 ? "spr_handover2" : scheme == 3 ? "spr_handover4" : "spr_handover3");
    image_speed = kHintAnimPerStep;
  } else {
    sprite_index = w.sprite("spr_wasd");
  }
}

void obj_handover2::on_step() {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero) return;
  // The hint leans toward the hero but never reaches him, because its own last position enters the
  // sum. With the anchor at 0 and the hero at 600 it goes 120, 96, 100.8 and settles at 100, a
  // sixth of the way.
  x = kAnchorX + (hero->x - x) / kHintLean;
  y = kAnchorY + (hero->y - y) / kHintLean;
}

void obj_handover2::on_draw() { draw_if_seen(*this, BlendMode::Additive); }

void obj_handover2::dump_fields(nlohmann::json& out) const { out["go"] = go; }

// ---- pick-ups and barriers ------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_introhp::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kPickupRadiusPx, kPickupDensity, 0.5, 0.2));
  def.linear_damping = kPickupDamping;
  def.angular_damping = 0.5;
  return def;
}

void obj_introhp::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_pwrup");
  image_blend = engine::col_yellow;
  image_speed = 0;
  pulse = 1;
  if (engine::Body* b = body()) {
    // The spin is chosen per step and converted to a second: up to 5 * 60 = 300 degrees a second
    // either way. The pick-up also takes a tenth of the first ball's velocity; with no ball it
    // gets none here.
    b->set_angular_velocity(w.rng().random_range(-kPickupSpinDegPerStep, kPickupSpinDegPerStep) * 60);
    if (const obj_ball* ball = w.first<obj_ball>(); ball && ball->body())
      b->set_velocity(ball->body()->vx() / 10, ball->body()->vy() / 10);
  }
}

void obj_introhp::on_step() {
  engine::World& w = world();
  if (PLAYER* hero = w.first<PLAYER>();
      hero && engine::point_distance(x, y, hero->x, hero->y) <= kPickupRadiusPx + PLAYER::kRadiusPx + kTouchSlackPx) {
    // hero_touch destroys this pick-up, so the step has to end here. The distance test stands
    // before the director check and therefore runs whether or not the pick-up is shown.
    hero_touch(*hero);
    return;
  }
  if (director_step(w) < step::kControls) {
    visible = false;
    return;
  }
  visible = true;
  if (engine::Body* b = body()) {
    b->apply_impulse_center(0, kPickupPush);
    b->apply_force_center(w.rng().random_range(-kPickupJitter, kPickupJitter),
                          w.rng().random_range(-kPickupJitter, kPickupJitter));
  }
  // Alpha swings between 0.75 and 1 by 0.05, five steps each way. The approximate comparisons keep
  // a rounding error in the sum from adding a step to a swing.
  if (pulse == 1) {
    image_alpha += kPulsePerStep;
    if (engine::approx_ge(image_alpha, kPulseHigh)) pulse = -1;
  } else {
    image_alpha -= kPulsePerStep;
    if (engine::approx_le(image_alpha, kPulseLow)) pulse = 1;
  }
}

void obj_introhp::on_draw() { draw_if_seen(*this, BlendMode::Additive); }

void obj_introhp::hero_touch(PLAYER&) {
  engine::World& w = world();
  // This has to be written before the barrier is destroyed below: the barrier's on_destroy sets
  // kFoe, which must be the value that stands after the last pick-up.
  if (obj_intro* d = intro_director(w)) d->stepper = step::kPickedUp;
  G().hp += kPickupHealth;
  play_hero_sound(w, "snd_chime");
  make_blood(w, x, y, kPickupBlood);
  destroy();
  // The last one opens the way on.
  if (!w.exists<obj_introhp>()) w.each<obj_introblockwall1>([](obj_introblockwall1& b) { b.destroy(); });
}

void obj_introhp::dump_fields(nlohmann::json& out) const {
  out["pulse"] = pulse;
  out["alpha"] = image_alpha;
  out["visible"] = visible;
}

std::optional<engine::BodyDef> intro_barrier::body_def() const { return wall_box(*this); }

void intro_barrier::on_create() {
  sprite_index = world().sprite("spr_wall_trap");
  image_alpha = 0;
}

// Only the look waits for the story: the barrier's body comes from body_def and does not depend on
// the stepper.
void intro_barrier::on_step() { image_alpha = director_step(world()) < step::kControls ? 0 : 1; }

void intro_barrier::on_draw() {
  if (image_alpha <= 0 || sprite_index < 0) return;
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const engine::SpriteInfo& s = w.sprites().info(sprite_index);
  // The glow box is drawn over the barrier's whole body.
  g.set_blend(BlendMode::Additive);
  // wall_box measures in units of 32 px whatever the sprite's size, so the scale is corrected to
  // match. A 64 px wide sprite at scale 10 is drawn at 10 * 32 / 64 = 5, which gives the body's
  // 320 px.
  g.draw_sprite(sprite_index, 0, x, y, image_xscale * kWallBasePx / s.width, image_yscale * kWallBasePx / s.height,
                image_angle, image_blend, image_alpha);
  g.set_blend(BlendMode::Normal);
}

void intro_barrier::on_destroy() {
  engine::World& w = world();
  make_puffs(w, x, y, kBarrierPuffs);
  // A negative step_when_opened means that the barrier opens without touching the story: no flash
  // and no change of stepper. The two room barriers return kFoe and kExit.
  if (obj_intro* d = intro_director(w); d && step_when_opened() >= 0) {
    d->flash = kBarrierFlash;
    d->stepper = step_when_opened();
  }
}

double obj_introblockwall1::step_when_opened() const { return step::kFoe; }
double obj_introblockwall2::step_when_opened() const { return step::kExit; }

// ---- looks ----------------------------------------------------------------------------------------

void obj_star::on_create() {
  d = kStarDepthMin + world().rng().random(kStarDepthRange);
  image_alpha = d;
}

void obj_star::on_step() {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero) return;
  // A small d makes a star follow the hero more strongly, as d divides the shift. With the hero
  // 600 px from xstart, a star of d 0.25 settles 100 px toward him and one of d 1 about 29 px. The
  // same d sets its alpha and the size of its squares, 1.5 to 3 px.
  x = xstart + (hero->x - x) / (kStarTrail * d);
  y = ystart + (hero->y - y) / (kStarTrail * d);
}

void obj_star::on_draw() {
  engine::World& w = world();
  engine::Renderer& g = w.gfx();
  const double side = 1 + 2 * d;
  g.set_color(engine::col_white);
  g.set_alpha(image_alpha);
  for (int i = 0; i < kStars; ++i) {
    // The places are picked at each draw and not stored. They come from draw_rng rather than the
    // rng that the steps use, so drawing does not use up the steps' random numbers.
    const double sx = x + w.draw_rng().random(kSpreadPx), sy = y + w.draw_rng().random(kSpreadPx);
    g.draw_rect(sx, sy, sx + side, sy + side, false);
  }
}

void obj_star::dump_fields(nlohmann::json& out) const { out["d"] = d; }

void obj_intro_vig::on_create() {
  sprite_index = world().sprite("nothing_16");
  image_alpha = kVigBaseAlpha;
  depth = -1000;
}

void obj_intro_vig::on_step() {
  engine::World& w = world();
  const control* c = w.first<control>();
  if (!w.exists<obj_nexter>()) {
    // In slow motion alpha follows the room speed directly: 480 gives 480 / 960 = 0.5. Afterwards
    // it falls by 0.01 a step, 40 steps from there back to 0.1. While an obj_nexter exists, alpha
    // is left as it stands.
    if (c && c->slomo == 1) {
      image_alpha = w.room_speed / kSlowestRoomSpeed;
    } else if (image_alpha > kVigBaseAlpha) {
      image_alpha = std::max(kVigBaseAlpha, image_alpha - kVigFadePerStep);
    }
  }
  // The scale follows control's zoom (a factor of 0.5 gives 1.5, no control gives 1), and the
  // position is copied from the view in every step, so that the sprite moves with the camera.
  const double scale = (c ? c->zoom_factor : 0) + 1;
  image_xscale = image_yscale = scale;
  x = w.view().x;
  y = w.view().y;
}

void obj_intro_vig::on_draw() { draw_if_seen(*this); }

}  // namespace game
