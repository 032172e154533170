#include "game/core/ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_ball, engine::Instance);
// The swarm bounces off everything solid and off itself, and passes through the hero.
ENGINE_COLLIDES(obj_ball, obj_parent_phys);
ENGINE_COLLISION(obj_ball, obj_ball, &obj_ball::ball_touch);

namespace {

constexpr double kDensity = 1, kRestitution = 0.2, kFriction = 0;
constexpr double kLinearDamping = 5, kLinearDampingUpgraded = 45;

// Launch kick at creation, newton-seconds: sideways either way, upward.
constexpr double kLaunchSide = 1000, kLaunchUp = 1000;
// rm_2_1 scatters its new balls much harder.
constexpr double kLaunchSide2_1 = 40000, kLaunchUp2_1 = 10000;

constexpr double kAlphaHarmless = 0.2, kAlphaLive = 0.9;
// A live ball's hue is mixed with white: a pure blue or red ball, a few pixels wide on a small
// display, all but vanished on the dark skies.
constexpr double kLiveSaturation = 150;
constexpr double kHueRange = 255;
// Velocity change per step, px/s per pixel of distance to the hero.
constexpr double kSpring = 2;
// Scatter of the win cinematic and the router's fade: px/s added sideways, and the most it
// rises faster than the hero.
constexpr double kScatterSide = 1000, kScatterRise = 300;
// A flying ball's velocity grows this much a step: always at the world's bound on travel.
constexpr double kFlightGain = 800;
// Far above any travel bound of the world, so the bound stays the world's; only keeps the
// velocity finite while the world is paused.
constexpr double kSpeedCapPxPerS = 1e7;
constexpr double kFadePerStep = 0.0025;  // after the hero's death
constexpr double kJitterForce = 500;     // newtons, along the diagonal
constexpr double kGrowPerStep = 0.05;
constexpr double kStretchPerPxPerS = 0.00066, kMaxStretch = 2;

// The throw: velocity per pixel toward the target, and the live window in steps.
constexpr double kFullThrowGain = 100000, kWeakThrowGain = 5;
constexpr double kFlightSteps = 35, kLiveSteps = 70;
// rm_FIN times the window by the distance to the target: steps per pixel, plus a margin.
constexpr double kFinStepsPerPx = 0.05, kFinLiveMargin = 10;
// A weak flick: just over one step of flight and of life, longer with more charge.
constexpr double kWeakFlightPerCharge = 0.005, kWeakLivePerCharge = 0.2;
constexpr double kThrowFlash = 0.32;

constexpr double kKickUpgraded = 5000;  // newton-seconds, each axis
constexpr double kSquarePx = 16;        // the upgraded ball's look
constexpr double kSplitPerCharge = 10;  // pixels of colour split at full charge

// Sets a velocity, its length capped, its direction kept.
void set_capped_velocity(engine::Body& b, double vx, double vy) {
  const double len = std::hypot(vx, vy);
  if (len > kSpeedCapPxPerS) {
    vx *= kSpeedCapPxPerS / len;
    vy *= kSpeedCapPxPerS / len;
  }
  b.set_velocity(vx, vy);
}

}  // namespace

bool upgraded_balls(const engine::World& world) {
  return G().rpg_ballupgrade == 1 && world.room_name() == "rm_arena";
}

// ---- creation ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_ball::body_def() const {
  const bool upgraded = upgraded_balls(world());
  engine::FixtureDef f = engine::FixtureDef::circle(kRadiusPx, kDensity, kFriction, kRestitution);
  f.sensor = upgraded;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.linear_damping = upgraded ? kLinearDampingUpgraded : kLinearDamping;
  def.angular_damping = 0;
  def.awake = true;
  return def;
}

void obj_ball::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("sprite25");
  image_alpha = kAlphaHarmless;
  born = 0;
  varrm2_1 = 0;
  drawtrail = upgraded_balls(w) ? 1 : 0;
  image_xscale = image_yscale = 0;

  if (engine::Body* b = body()) {
    engine::Random& rng = w.rng();
    const double u = rng.random(1), v = rng.random(1);
    b->apply_impulse_center((2 * u - 1) * kLaunchSide, -kLaunchUp * v);
    if (w.room_name() == "rm_2_1") {
      const double u2 = rng.random(1), v2 = rng.random(1);
      b->apply_impulse_center((2 * u2 - 1) * kLaunchSide2_1, -kLaunchUp2_1 * v2);
    }
  }
  comeback = 1;
  comeback_2 = 1;
}

void obj_ball::on_alarm(int n) {
  switch (n) {
    case kEndFlight:
      comeback = 1;
      break;
    case kEndLive:
      comeback_2 = 1;
      break;
    default:
      break;
  }
}

// ---- the step ---------------------------------------------------------------------------------

void obj_ball::on_step() {
  if (engine::approx_le(image_alpha, 0)) {
    destroy();
    return;
  }
  engine::World& w = world();
  Globals& g = G();
  engine::Body* b = body();
  r = w.rng().random(1);

  if (g.hp > 0) {
    const PLAYER* hero = w.first<PLAYER>();
    if (comeback == 1) {
      image_blend = engine::col_white;
      const bool leaving = router_state(w) == RouterState::kLeaving;
      if (hero && b) {
        if (hero->wincine == 0 && !leaving) {
          if (varrm2_1 != 1)
            b->set_velocity(b->vx() - kSpring * (b->x() - hero->x), b->vy() - kSpring * (b->y() - hero->y));
        } else {
          const double hero_vy = hero->body() ? hero->body()->vy() : 0;
          b->set_velocity(b->vx() - kScatterSide / 2 + kScatterSide * r, hero_vy - kScatterRise * r);
        }
      }
    } else if (comeback == 0 && b) {
      set_capped_velocity(*b, b->vx() * kFlightGain, b->vy() * kFlightGain);
    }
    if (comeback_2 == 1) {
      image_blend = engine::col_white;
      image_alpha = kAlphaHarmless;
    } else if (comeback_2 == 0) {
      image_blend = engine::make_color_hsv(kHueRange * r, kLiveSaturation, 255);
      image_alpha = kAlphaLive;
    }
  } else {
    image_alpha -= kFadePerStep;
    if (engine::approx_le(image_alpha, 0)) {
      destroy();
      return;
    }
  }

  if (drawtrail == 1 && g.fps_slow == 0) {
    w.create<obj_balltrail>(x, y);
    comeback_2 = 0;
  }

  if (b) b->apply_force_center((r - 0.5) * kJitterForce, (r - 0.5) * kJitterForce);

  if (born == 1) {
    if (b) {
      image_xscale = std::clamp(1 + std::fabs(b->vx()) * kStretchPerPxPerS, 1.0, kMaxStretch);
      // The body's rotation counts clockwise; x, y and image_angle follow it after the world step.
      if (b->vx() != 0 || b->vy() != 0) b->set_rotation(-engine::point_direction(0, 0, b->vx(), b->vy()));
    }
  } else if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kGrowPerStep;
    image_yscale += kGrowPerStep;
  } else {
    born = 1;
  }
}

// ---- the throw ----------------------------------------------------------------------------------

void obj_ball::on_user_event(int n) {
  if (n == kShotRelease) throw_ball();
}

void obj_ball::throw_ball() {
  engine::World& w = world();
  const Globals& g = G();
  if (g.lockplayer >= 2 || g.hp <= 0) return;
  const control* ctl = w.first<control>();
  if (!ctl || ctl->shooting != 1) return;
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (!hero || !hero->body() || !b) return;
  const double bx = b->x(), by = b->y();
  if (!hero->body()->touches_circle(bx, by, kThrowReachPx)) return;

  const int dev = static_cast<int>(ctl->whichdev);
  const bool has_target = dev >= 0 && dev < engine::kPointerDevices;
  const double tx = has_target ? w.input().pointer_x(dev) : bx;
  const double ty = has_target ? w.input().pointer_y(dev) : by;
  comeback = 0;
  comeback_2 = 0;

  if (engine::approx_ge(hero->shot_power, 1)) {
    if (has_target) set_capped_velocity(*b, (tx - bx) * kFullThrowGain, (ty - by) * kFullThrowGain);
    alarm[kEndFlight] = kFlightSteps;
    alarm[kEndLive] = kLiveSteps;
    if (has_target && w.room_name() == "rm_FIN") {
      const double d = engine::point_distance(bx, by, tx, ty);
      alarm[kEndFlight] = std::max(kFlightSteps, kFinStepsPerPx * d);
      alarm[kEndLive] = std::min(kLiveSteps, kFinStepsPerPx * d + kFinLiveMargin);
    }
    set_flash(w, kThrowFlash);
  } else {
    if (has_target) b->set_velocity((tx - bx) * kWeakThrowGain, (ty - by) * kWeakThrowGain);
    alarm[kEndFlight] = 1 + kWeakFlightPerCharge * hero->shot_power;
    alarm[kEndLive] = 1 + kWeakLivePerCharge * hero->shot_power;
  }
}

void obj_ball::ball_touch(obj_ball&) {
  if (drawtrail != 1 || !body()) return;
  engine::Random& rng = world().rng();
  const double kx = rng.random_range(-kKickUpgraded, kKickUpgraded);
  const double ky = rng.random_range(-kKickUpgraded, kKickUpgraded);
  body()->apply_impulse_center(kx, ky);
}

// ---- drawing ------------------------------------------------------------------------------------

void obj_ball::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  // Looks only: drawing's own generator, so drawing never changes the run.
  engine::Random& rng = w.draw_rng();
  if (drawtrail == 1) {
    const double h = kSquarePx / 2;
    gfx.set_blend(engine::BlendMode::Additive);
    gfx.draw_rect_color(x - h, y - h, x + h, y + h, engine::make_color_hsv(rng.random(kHueRange), 255, 255), 1,
                        false);
    return;
  }
  if (sprite_index < 0) return;
  // The grow-in widens the sprite only.
  constexpr double kYScale = 1;
  const control* ctl = w.first<control>();
  if (!ctl || ctl->shooting != 1) {
    gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, kYScale, image_angle, image_blend, image_alpha);
    return;
  }
  // Aiming: the swarm shivers and splits into colours as the charge grows.
  const PLAYER* hero = w.first<PLAYER>();
  const double power = hero ? hero->shot_power : 0;
  const double split_alpha = power / 4, reach = kSplitPerCharge * power;
  gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, kYScale, image_angle, image_blend,
                  std::max(0.0, image_alpha - split_alpha));
  gfx.set_blend(engine::BlendMode::Additive);
  auto copy = [&](engine::Color c) {
    const double ox = rng.random_range(-reach, reach), oy = rng.random_range(-reach, reach);
    gfx.draw_sprite(sprite_index, 0, x + ox, y + oy, image_xscale, kYScale, image_angle, c, split_alpha);
  };
  if (G().fps_slow == 1) {
    copy(image_blend);
  } else {
    copy(engine::col_red);
    copy(engine::col_green);
    copy(engine::col_blue);
  }
}

void obj_ball::dump_fields(nlohmann::json& out) const {
  out["comeback"] = comeback;
  out["comeback_2"] = comeback_2;
  out["born"] = born;
  out["varrm2_1"] = varrm2_1;
  out["drawtrail"] = drawtrail;
  out["alpha"] = image_alpha;
  out["xscale"] = image_xscale;
  out["yscale"] = image_yscale;
  out["angle"] = image_angle;
  out["end_flight"] = alarm[kEndFlight];
  out["end_live"] = alarm[kEndLive];
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

// ---- the ball protocol --------------------------------------------------------------------------

bool live_ball(const obj_ball& ball) { return ball.comeback_2 == 0; }

void send_home(obj_ball& ball) { ball.comeback = 1; }

void disarm(obj_ball& ball) { ball.comeback_2 = 1; }

void recall_balls(engine::World& world) {
  world.each<obj_ball>([](obj_ball& b) {
    send_home(b);
    disarm(b);
  });
}

void apply_ball_reaction(obj_ball& ball, BallReaction reaction) {
  switch (reaction) {
    case BallReaction::kKept:
      break;
    case BallReaction::kSentHome:
      send_home(ball);
      break;
    case BallReaction::kSpent:
      disarm(ball);
      break;
    case BallReaction::kSpentAndSentHome:
      disarm(ball);
      send_home(ball);
      break;
    case BallReaction::kRecall:
      recall_balls(ball.world());
      break;
  }
}

}  // namespace game
