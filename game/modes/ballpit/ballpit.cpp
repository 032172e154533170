/*
 * Fills a box with balls, counts those that touch the hoop's net and, on desktop, shows a
 * leaderboard of the totals. A scored ball waits for its kRemove alarm, then destroys itself and
 * has the controller create another, so the number of balls recovers. The same touch starts the
 * controller's kPost alarm, and an accepted upload asks for the board again. A separate getter
 * instance receives the rows and also sets off a post at a fixed period, so uploads have two
 * sources that share one alarm.
 */
#include "game/modes/ballpit/ballpit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/posting.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"
#include "game/globals.h"
#include "game/save_keys.h"

namespace game {

ENGINE_OBJECT(obj_ballpit, engine::Instance);
ENGINE_OBJECT(obj_ballpit_steamscoregetter, engine::Instance);
ENGINE_OBJECT(obj_ballpitball, engine::Instance);
ENGINE_OBJECT(obj_pithoop, engine::Instance);
ENGINE_COLLISION(obj_ballpitball, obj_ballpitball, &obj_ballpitball::ball_touch);
ENGINE_COLLISION(obj_ballpitball, PLAYER, &obj_ballpitball::hero_touch);
ENGINE_COLLIDES(obj_ballpitball, obj_wall);
ENGINE_COLLIDES(obj_ballpitball, obj_ball);
ENGINE_COLLISION(obj_pithoop, obj_ballpitball, &obj_pithoop::ball_touch);
ENGINE_COLLIDES(obj_pithoop, PLAYER);
ENGINE_COLLIDES(obj_pithoop, obj_ball);

namespace {

// Light, bouncy balls that roll freely, so the hero can wade and stand in them.
constexpr double kBallDensity = 0.2, kBallFriction = 0.1, kBallRestitution = 0.3;
// The ball sprite is an 8-pixel circle drawn at the ball's size.
constexpr const char* kBallSprite = "sprite25";
constexpr double kBallSpritePx = 8;
constexpr int kCreditTintLow = 200, kCreditTintHigh = 255;

// The board on the wall of the pit room (world coordinates).
constexpr const char* kBoardFont = "font_hp_ios";
constexpr double kBoardAngle = -5;
constexpr double kSquareX = -80, kSquareY = 1240, kSquareScale = 4;
constexpr double kNameX = -10, kNameY = 1200, kScoreX = 280, kScoreY = 1224, kRowGap = 34;
constexpr double kTitleX = 190, kTitleY = 1130, kTitleScale = 2;

engine::Color credit_tint(engine::Random& rng) {
  // Red and green vary separately between 200 and 255 with no blue, which gives shifting yellows.
  return engine::make_color_rgb(static_cast<int>(rng.irandom_range(kCreditTintLow, kCreditTintHigh)),
                                static_cast<int>(rng.irandom_range(kCreditTintLow, kCreditTintHigh)), 0);
}

}  // namespace

bool ballpit_credit_allowed(const engine::Rect& hero, double hx, double hy) {
  // The box stands on the hoop's centre line and reaches upward, as y grows downward. A hero
  // overlapping it gets no credit, so he cannot stand over the hoop and feed balls in for full
  // points.
  const engine::Rect above{hx - obj_ballpitball::kNoCreditHalfWidth, hy - obj_ballpitball::kNoCreditHeight,
                           hx + obj_ballpitball::kNoCreditHalfWidth, hy};
  return !hero.overlaps(above);
}

// ---- the controller ---------------------------------------------------------------------------

void obj_ballpit::on_create() {
  engine::World& w = world();
  // The getter is kept by id and looked up again before use, so no pointer is held to an instance
  // that may be gone.
  getter_ = make_score_getter<obj_ballpit_steamscoregetter>(*this)->id();
  for (int i = 0; i < kBalls; ++i) {
    // The box is centred on x but starts at y and extends downward by kBoxPx.
    const double bx = x - kBoxPx / 2 + w.rng().random(kBoxPx);
    const double by = y + w.rng().random(kBoxPx);
    w.create<obj_ballpitball>(bx, by);
  }
  score_get = 0;
  scored_times = 0;
  alarm[kForgiveUpload] = kForgiveSteps;
  board.fill({});
  request_board();
}

// Asked on every platform; off the desktop Steam is never ready, so the retry runs on.
void obj_ballpit::request_board() {
  engine::World& w = world();
  if (!w.platform().is_desktop() || !w.store().steam_usable()) {
    engine::log_line("steam not ready");
    alarm[kBoardRequest] = kBoardRetrySteps;
    return;
  }
  engine::log_line("trying to download bball scores");
  if (score_getter* g = find_score_getter(w, getter_)) g->open_window();
  // The returned value is kept because draw_board takes -1 as a failed request.
  score_get = w.store().steam_download_scores(kBoard, kBoardFirst, kBoardLast);
}

void obj_ballpit::take_steam_rows(BoardList, const std::vector<SteamBoardEntry>& rows) {
  // Extra rows are dropped; if fewer come than the board holds, the remaining rows keep their
  // former text.
  const std::size_t n = std::min(rows.size(), board.size());
  for (std::size_t i = 0; i < n; ++i) {
    board[i].name = ballpit_display_name(rows[i].name);
    board[i].score = whole_number_text(rows[i].score);
    board[i].rank = board_value_text(rows[i].rank);
  }
}

void obj_ballpit::on_alarm(int n) {
  switch (n) {
    case kForgiveUpload:
      // The count stops at zero. Lowering it frees one more upload under the limit tested in
      // ball_scored.
      if (scored_times > 0) scored_times -= 1;
      break;
    case kPost:
      post_score();
      break;
    case kBoardRequest:
      engine::log_line("trying again to download bball scores");
      request_board();
      break;
    default:
      break;
  }
}

void obj_ballpit::ball_scored() {
  // Each basket sets the countdown back to its full length, so a quick series ends in one post
  // after the last ball. At the limit, baskets stop starting posts, but the getter's periodic post
  // sets the alarm directly and still goes out.
  if (scored_times < kMaxScoreDrivenUploads) alarm[kPost] = kPostDelaySteps;
}

void obj_ballpit::post_score() {
  engine::World& w = world();
  // The mobile and the Steam steps (and their log lines) are the posting's own.
  if (scr_post_score(w, kBoard, G().ballpitscore) == SteamUpload::Accepted) {
    // The board is asked for one step later so that it can show the new score. Periodic posts pass
    // through here too, so they also count toward the limit on uploads driven by baskets.
    alarm[kBoardRequest] = 1;
    scored_times += 1;
  }
}

void obj_ballpit::on_user_event(int n) {
  if (n != kReplaceBall) return;
  engine::World& w = world();
  // The new ball appears at the controller's own position, not spread over the box as the first
  // ones are.
  w.create<obj_ballpitball>(x, y);
  make_blood(w, x, y, kBloodPerReplacement);
}

void obj_ballpit::on_draw() { draw_board(); }

void obj_ballpit::draw_board() {
  engine::World& w = world();
  const Globals& g = G();
  if (!w.platform().is_desktop() || g.steam_api != 1) return;
  // An empty first row stands for a board that has not been filled, and then nothing is drawn, not
  // even the title.
  if (board[0].empty()) return;
  engine::Renderer& gfx = w.gfx();
  const int square = w.sprite("whi_16_8_8");
  const obj_ballpit_steamscoregetter* getter = w.first<obj_ballpit_steamscoregetter>();
  // With no getter the time left counts as 0, which draws the white square at full size.
  const double left = getter ? getter->alarm[obj_ballpit_steamscoregetter::kPeriodicPost] : 0;
  gfx.draw_sprite(square, 0, kSquareX, kSquareY, kSquareScale, kSquareScale, kBoardAngle, g.bgcol);
  // The white square shows how near the next periodic post is: at half the period its scale is 4 *
  // (1 - 0.5) = 2, and it covers the background square when the time is up.
  const double grown = kSquareScale * (1 - left / obj_ballpit_steamscoregetter::kPeriodSteps);
  gfx.draw_sprite(square, 0, kSquareX, kSquareY, grown, grown, kBoardAngle, engine::col_white);

  engine::TextStyle style;
  style.font = kBoardFont;
  style.angle = kBoardAngle;
  // A failed request hides only the rows; the square and the title are still drawn.
  if (score_get == -1) {
    engine::log_line("score_get failed");
  } else {
    gfx.set_color(engine::col_navy);
    for (int i = 0; i < kBallpitBoardRows; ++i) {
      const BallpitBoardRow& row = board[static_cast<std::size_t>(i)];
      if (row.empty()) continue;
      gfx.draw_text(kNameX, kNameY + kRowGap * i, row.name, style);
      gfx.draw_text(kScoreX, kScoreY + kRowGap * i, row.score, style);
    }
  }
  style.halign = engine::HAlign::Center;
  style.valign = engine::VAlign::Middle;
  style.xscale = style.yscale = kTitleScale;
  gfx.set_color(g.bgcol);
  gfx.draw_text(kTitleX, kTitleY, "the best bballer is", style);
}

void obj_ballpit::dump_fields(nlohmann::json& out) const {
  out["scored_times"] = scored_times;
  out["score_get"] = score_get;
}

// ---- the getter -------------------------------------------------------------------------------

void obj_ballpit_steamscoregetter::on_create() { alarm[kPeriodicPost] = kPeriodSteps; }

void obj_ballpit_steamscoregetter::on_alarm(int n) {
  // The base class gets every alarm first, so its own ones keep working beside the periodic one.
  steam_score_getter::on_alarm(n);
  if (n != kPeriodicPost) return;
  engine::World& w = world();
  if (w.platform().is_desktop()) {
    // One step is enough here, since no series of baskets needs to be waited out. This replaces
    // any longer countdown already running on the controller.
    w.each<obj_ballpit>([](obj_ballpit& pit) { pit.alarm[obj_ballpit::kPost] = 1; });
    play_hero_sound(w, "snd_chime");
    engine::log_line("scored. post score to steam in 2 seconds if haven't scored again");
  }
  // Set again outside the platform test, so the period goes on everywhere even though only desktop
  // posts.
  alarm[kPeriodicPost] = kPeriodSteps;
}

// ---- a pit ball -------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_ballpitball::body_def() const {
  return engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kBallDensity, kBallFriction, kBallRestitution));
}

void obj_ballpitball::on_create() {
  sprite_index = world().sprite(kBallSprite);
  image_speed = 0;
  dying = kNew;
  // Until this alarm fires the hoop ignores the ball, so one that has just appeared cannot score
  // at once.
  alarm[kScorable] = kNewSteps;
  // Only the drawing grows in; body_def uses the full kRadiusPx from the start.
  image_xscale = image_yscale = 0;
  // A new ball counts as the hero's until another pit ball touches it; the kEndCredit alarm is not
  // started here.
  playerislasthit = 1;
}

void obj_ballpitball::on_step() {
  engine::World& w = world();
  if (image_xscale < 1) image_xscale = image_yscale = std::min(1.0, image_xscale + kGrowPerStep);
  // Credit is tested first, so a scored ball that still has it stays yellow and turns rainbow only
  // once the credit is gone.
  if (playerislasthit == 1) {
    image_blend = credit_tint(w.rng());
  } else if (dying == kScored) {
    image_blend = col_rainbow(w.rng());
  } else {
    image_blend = engine::col_white;
  }
  if (engine::Body* b = body()) b->apply_impulse_center(0, kFallImpulse);
}

void obj_ballpitball::on_alarm(int n) {
  switch (n) {
    case kScorable:
      // kScorable is the alarm and kScorable_ the state it leads to; the two are easily confused.
      if (dying == kNew) dying = kScorable_;
      break;
    case kEndCredit:
      playerislasthit = 0;
      break;
    case kRemove: {
      // The world is fetched before destroy(), and the lambda captures only that, so nothing after
      // the call relies on the destroyed ball.
      engine::World& w = world();
      destroy();
      w.each<obj_ballpit>([&w](obj_ballpit& pit) { w.perform_user_event(pit, obj_ballpit::kReplaceBall); });
      break;
    }
    default:
      break;
  }
}

// A knock from another pit ball ends the credit at once, without waiting for the alarm, so the
// full score needs a ball that went from the hero to the hoop without touching another.
void obj_ballpitball::ball_touch(obj_ballpitball&) { playerislasthit = 0; }

void obj_ballpitball::hero_touch(PLAYER& hero) {
  engine::World& w = world();
  const obj_pithoop* hoop = w.first<obj_pithoop>();
  // This return skips the landing below as well, so a ball touched in the zone above the hoop does
  // not ground the hero. Without a hoop the test is passed over.
  if (hoop && !ballpit_credit_allowed(hero.bbox(), hoop->x, hoop->y)) return;
  playerislasthit = 1;
  alarm[kEndCredit] = kCreditSteps;
  // Only a hero in the air lands; once grounded is 1, further touches bring no sound or dust.
  if (hero.grounded == 0) {
    play_hero_sound(w, w.rng().irandom(1) == 0 ? "snd_thud1" : "snd_thud2");
    for (int i = 0; i < kLandingDust; ++i) w.create<obj_wallhitatmos>(hero.x, hero.y);
    hero.grounded = 1;
  }
}

void obj_ballpitball::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  // Scales the 8-pixel sprite to the body's diameter of 2 * kRadiusPx once image_xscale has
  // reached 1.
  const double s = image_xscale * 2 * kRadiusPx / kBallSpritePx;
  gfx.draw_sprite(sprite_index, 0, x, y, s, s, 0, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_ballpitball::dump_fields(nlohmann::json& out) const {
  out["dying"] = dying;
  out["playerislasthit"] = playerislasthit;
}

// ---- the hoop ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_pithoop::body_def() const {
  // A fixed hoop: the net is a sensor that reports the balls passing through it, the two rim
  // posts at its ends are solid.
  engine::FixtureDef net = engine::FixtureDef::box(kNetHalfWidth, kNetHalfHeight);
  net.density = 0;
  net.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(net);
  for (const double side : {-1.0, 1.0}) {
    engine::FixtureDef rim = engine::FixtureDef::box(kRimHalfWidth, kRimHalfHeight);
    rim.density = 0;
    // The offset is the sum of the two half widths, so each post begins exactly where the net
    // ends.
    rim.offset = {side * (kNetHalfWidth + kRimHalfWidth), 0};
    def.fixtures.push_back(rim);
  }
  def.gravity_scale = 0;
  return def;
}

void obj_pithoop::ball_touch(obj_ballpitball& ball) {
  // The state moves on to kScored below, so a ball counts once however often it touches the net
  // before its removal.
  if (ball.dying != obj_ballpitball::kScorable_) return;
  engine::World& w = world();
  Globals& g = G();
  ball.alarm[obj_ballpitball::kRemove] = obj_ballpitball::kScoredSteps;
  ball.dying = obj_ballpitball::kScored;
  // The credit is read at the moment of the touch: from 250 the total goes to 351 - 1 = 350 with
  // it and to 251 without, and it never passes kMaxScore.
  g.ballpitscore = std::min(g.ballpitscore + (ball.playerislasthit == 1 ? 100 : 1), kMaxScore);
  play_hero_sound(w, "snd_enemhit");
  w.each<obj_ballpit>([](obj_ballpit& pit) { pit.ball_scored(); });
}

void obj_pithoop::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  // The rim and the net, so the player sees where to aim.
  for (const double side : {-1.0, 1.0}) {
    // The same sum as in body_def, so the posts are drawn where the solid fixtures are; change
    // both together.
    const double cx = x + side * (kNetHalfWidth + kRimHalfWidth);
    gfx.draw_rect_color(cx - kRimHalfWidth, y - kRimHalfHeight, cx + kRimHalfWidth, y + kRimHalfHeight,
                        engine::col_red, 1, false);
  }
  gfx.draw_rect_color(x - kNetHalfWidth, y - kNetHalfHeight, x + kNetHalfWidth, y + kNetHalfHeight,
                      engine::col_white, 0.5, true);
  const double score = G().ballpitscore;
  gfx.set_blend(engine::BlendMode::Additive);
  engine::TextStyle style;
  style.halign = engine::HAlign::Center;
  style.valign = engine::VAlign::Middle;
  // From kSmallFrom on, the score switches to the smaller scale, as larger numbers take more
  // digits.
  style.xscale = style.yscale = score < kSmallFrom ? kScoreBig : kScoreSmall;
  gfx.set_color(engine::col_yellow);
  gfx.set_alpha(1);
  gfx.draw_text(x + kScoreDx, y + kScoreDy, number_text(score), style);
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
