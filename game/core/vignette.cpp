#include "game/core/vignette.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/platform/platform.h"
#include "game/core/control.h"
#include "game/core/companions.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_vig, engine::Instance);

namespace {

constexpr double kFlashFadePerStep = 0.04;  // a flash of 1 lasts 25 steps
constexpr double kVignetteStep = 0.01;      // growth after death, fade otherwise, per step
// Android starts every room with a faint vignette and fades it out; elsewhere a faint one stays
// once the first slow motion has passed.
constexpr double kVignetteAndroidStart = 0.1, kVignetteRest = 0.1;
constexpr double kFullSlowMotionSpeed = 960;  // the room speed at which the vignette is full
// The glows' radius is the screen's width over this.
constexpr double kRadiusDivisor = 1.5;
constexpr engine::Color kDeathRim = engine::make_color_rgb(128, 0, 0);  // col_darkred
constexpr engine::Color kFlashRim = engine::col_yellow;

bool android(engine::World& w) { return w.platform().kind() == engine::PlatformKind::Android; }

// The glows' picture: a disc shading from black at its centre to white at its rim, painted once
// into the sprite table. The shade grows with the cube of the distance, so the middle of the
// screen, where the hero aims, stays dark enough for the additive marks even in full slow
// motion; the rim (past the screen's corners) still reaches the glow's colour. One scaled, tinted copy of it is far cheaper to fill
// than a shaded fan of the same size on the software renderer.
constexpr const char* kRampSprite = "spr_vig_ramp";
constexpr int kRampPx = 256;
constexpr double kRampPower = 3;

int ramp_sprite(engine::World& w) {
  const int known = w.sprite(kRampSprite);
  if (known >= 0) return known;
  engine::SpriteInfo info;
  info.name = kRampSprite;
  info.width = info.height = kRampPx;
  info.origin_x = info.origin_y = kRampPx / 2.0;
  info.shape = "circle";
  info.pixels.resize(static_cast<size_t>(kRampPx) * kRampPx * 4);
  const double half = kRampPx / 2.0;
  for (int py = 0; py < kRampPx; ++py) {
    for (int px = 0; px < kRampPx; ++px) {
      const double d = std::hypot(px + 0.5 - half, py + 0.5 - half) / half;
      unsigned char* p = &info.pixels[(static_cast<size_t>(py) * kRampPx + px) * 4];
      const double shade = std::pow(std::min(d, 1.0), kRampPower);
      const auto v = static_cast<unsigned char>(std::lround(255 * shade));
      p[0] = p[1] = p[2] = v;
      p[3] = d <= 1 ? 255 : 0;
    }
  }
  w.sprites().add(std::move(info));
  return w.sprite(kRampSprite);
}


}  // namespace

void obj_vig::on_create() { image_alpha = android(world()) ? kVignetteAndroidStart : 0; }

void obj_vig::on_step() {
  engine::World& w = world();
  if (!engine::approx_le(flash, 0)) flash -= kFlashFadePerStep;

  const bool dead = death_screen_shown(w);
  if (dead) deaddead = 1;
  if (deaddead == 1) image_alpha += kVignetteStep;
  if (dead) return;

  const control* ctl = w.first<control>();
  if (ctl && ctl->slomo == 1) {
    image_alpha = w.room_speed / kFullSlowMotionSpeed;
  } else {
    const double floor = android(w) ? 0 : kVignetteRest;
    if (!engine::approx_le(image_alpha, floor)) image_alpha -= kVignetteStep;
  }
}

void obj_vig::on_draw_overlay() {
  engine::World& w = world();
  const bool glow = !engine::approx_le(image_alpha, 0), flashing = !engine::approx_le(flash, 0);
  if (!glow && !flashing) return;
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  const int ramp = ramp_sprite(w);
  const double cx = g.sw / 2, cy = g.sh / 2, scale = 2 * g.sw / kRadiusDivisor / kRampPx;
  // Additive: the black centre adds nothing, the rim adds its colour times the opacity.
  gfx.set_blend(engine::BlendMode::Additive);
  auto disc = [&](engine::Color rim, double opacity) {
    gfx.draw_sprite(ramp, 0, cx, cy, scale, scale, 0, rim, std::min(opacity, 1.0));
  };
  if (glow) disc(deaddead == 1 ? kDeathRim : engine::col_white, image_alpha);
  if (flashing) disc(kFlashRim, flash);
}

void obj_vig::dump_fields(nlohmann::json& out) const {
  out["flash"] = flash;
  out["deaddead"] = deaddead;
  out["vignette"] = image_alpha;
}

void set_flash(engine::World& world, double flash) {
  world.each<obj_vig>([&](obj_vig& v) { v.flash = flash; });
}

}  // namespace game
