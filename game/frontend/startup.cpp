#include "game/frontend/startup.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/frontend/options.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_firstroom, engine::Instance);
ENGINE_OBJECT(obj_startkestrovan, engine::Instance);

namespace {

constexpr const char* kLogoRoom = "rm_logo";
constexpr const char* kTitleRoom = "rm_start";
constexpr const char* kJingle = "snd_boomoo";
constexpr const char* kLogoSprite = "spr_kestlogo";
constexpr int kJinglePriority = 0;

constexpr int kMinWindowW = 640, kMinWindowH = 360;
constexpr int kAntialiasOn = 4, kAntialiasOff = 0;
// Overlay layouts are drawn for a screen this many pixels high and scaled by scaley.
constexpr double kLayoutHeight = 640;

void reset_display(engine::Platform& platform, int antialias, bool vsync) {
  platform.display_reset(antialias, vsync);
  G().aalevel = antialias;
}

void take_display_size(const engine::Platform& platform) {
  G().sw = platform.display_width();
  G().sh = platform.display_height();
}

// Every retina model antialiases; the first iPhone keeps vertical sync, and the older iPad and
// any model the platform does not know run without either.
struct IosDisplay {
  int antialias;
  bool vsync;
};
IosDisplay ios_display(engine::IosDevice device) {
  using D = engine::IosDevice;
  switch (device) {
    case D::IPhoneRetina:
    case D::IPadRetina:
    case D::IPhone5:
    case D::IPhone6:
    case D::IPhone6Plus:
      return {kAntialiasOn, true};
    case D::IPhone:
      return {kAntialiasOff, true};
    case D::IPad:
    case D::Unknown:
      break;
  }
  return {kAntialiasOff, false};
}

}  // namespace

// ---- obj_firstroom ------------------------------------------------------------------------------

void obj_firstroom::on_create() { alarm[kGoToLogo] = kWaitSteps; }

void obj_firstroom::on_alarm(int n) {
  // The first room would also shrink to 500 by 10 pixels here; nothing enters it again, and
  // rooms are data, so there is nothing to keep.
  if (n == kGoToLogo) world().goto_room(kLogoRoom);
}

// ---- obj_startkestrovan -------------------------------------------------------------------------

void obj_startkestrovan::on_create() {
  engine::World& w = world();
  g = 0;
  alarm[kGoToTitle] = kTitleSteps;
  const int jingle = w.sound(kJingle);
  if (jingle >= 0) w.audio().play(jingle, false, kJinglePriority);
  w.platform().display_reset(kAntialiasOff, true);
}

void obj_startkestrovan::on_game_start() { program_start(world(), this); }

void program_start(engine::World& w, obj_startkestrovan* boot) {
  engine::Platform& platform = w.platform();
  Globals& gl = G();
  save_read(platform, SaveRead::ProgramStart);
  load_web_pages(w);
  gl.gamepadenable = 0;
  gl.gamepad_recenter = 0;
  gl.use_surface = 0;
  if (platform.is_phone()) w.store().achievement_login();
  // The common display steps; the platform's own follow.
  platform.set_min_window(kMinWindowW, kMinWindowH);
  platform.set_fullscreen(true);
  reset_display(platform, kAntialiasOn, true);
  display_setup(w, boot);
  gl.scaley = gl.sh / kLayoutHeight;
}

void display_setup(engine::World& w, obj_startkestrovan* boot) {
  engine::Platform& platform = w.platform();
  Globals& g = G();
  // The renderer draws at the window's size, so sizing the window also sizes the drawing
  // surface; on Android, which draws straight to the screen, there is no surface to size.
  switch (platform.kind()) {
    case engine::PlatformKind::WindowsDesktop:
    case engine::PlatformKind::WindowsStore:
      g.use_surface = 1;
      take_display_size(platform);
      platform.set_window_size(static_cast<int>(g.sw), static_cast<int>(g.sh));
      platform.set_fullscreen(true);
      fit_view_to_display(w);
      g.scrnsz = 1;
      break;
    case engine::PlatformKind::Mac:
      g.use_surface = 1;
      // The Mac window settles into full screen late: apply it all again a few frames on.
      if (boot) boot->alarm[obj_startkestrovan::kMacReapply] = obj_startkestrovan::kMacReapplySteps;
      take_display_size(platform);
      fit_view_to_display(w);
      platform.set_window_size(static_cast<int>(g.sw), static_cast<int>(g.sh));
      platform.set_fullscreen(true);
      g.scrnsz = 1;
      break;
    case engine::PlatformKind::IOS: {
      take_display_size(platform);
      platform.set_window_size(static_cast<int>(g.sw), static_cast<int>(g.sh));
      fit_view_to_display(w);
      const IosDisplay d = ios_display(platform.ios_device());
      reset_display(platform, d.antialias, d.vsync);
      break;
    }
    case engine::PlatformKind::Android:
      take_display_size(platform);
      platform.set_window_size(static_cast<int>(g.sw), static_cast<int>(g.sh));
      fit_view_to_display(w);
      reset_display(platform, kAntialiasOff, true);
      break;
  }
}

void obj_startkestrovan::on_room_start() { fit_view_to_display(world()); }

void obj_startkestrovan::on_step() { g += kGrowthPerFrame; }

double obj_startkestrovan::logo_alpha() const {
  const double a = kLogoAlphaPerGrowth * g;
  return engine::approx_ge(a, 1) ? 1 : a;
}

void obj_startkestrovan::on_draw() {
  engine::World& w = world();
  const Globals& gl = G();
  const double scale = kLogoBaseScale + g;
  w.gfx().draw_sprite(w.sprite(kLogoSprite), 0, gl.sw / 2, gl.sh / 2 + kLogoDropPx, scale, scale, 0,
                      engine::col_white, logo_alpha());
}

void obj_startkestrovan::on_alarm(int n) {
  engine::World& w = world();
  engine::Platform& platform = w.platform();
  Globals& gl = G();
  if (n == kGoToTitle) {
    // The chain ends here: the boot object stays behind in the logo room.
    persistent = false;
    w.goto_room(kTitleRoom);
  } else if (n == kMacReapply && gl.use_surface == 1) {
    take_display_size(platform);
    fit_view_to_display(w);
    platform.set_window_size(static_cast<int>(gl.sw), static_cast<int>(gl.sh));
    platform.set_fullscreen(true);
    platform.display_reset(kAntialiasOn, true);
    gl.scrnsz = 1;
    gl.scaley = gl.sh / kLayoutHeight;
  }
}

void obj_startkestrovan::dump_fields(nlohmann::json& out) const { out["g"] = g; }

void fit_view_to_display(engine::World& world) {
  engine::View& v = world.view();
  v.x = 0;
  v.y = 0;
  v.w = v.port_w = G().sw;
  v.h = v.port_h = G().sh;
}

}  // namespace game
