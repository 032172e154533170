// control's camera: the frame-rate watch (step stage 2) and stages 14 to 18 of its step, which
// chase the focus obj_camfoc with the camera point, centre and zoom the view, scroll the two
// background layers, brighten the background once a room is won and set its colour.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

namespace {

// fps_watch: at or above this many frames a second the game counts as fast; a fast sample is
// taken again 5 steps later, a slow one 60 steps later.
constexpr double kFastFps = 50;
constexpr double kResampleFastSteps = 5, kResampleSlowSteps = 60;

// The chase: a focus farther than this pulls the camera point to exactly this distance at once;
// nearer, the point covers 1/8 of the way a step.
constexpr double kMaxLagPx = 3000;
constexpr double kChaseDivisor = 8;

// Zoom: every 200 pixels of lag widens the view by one unit of zoom.
constexpr double kLagPerZoomPx = 200;
// The view is (z + 1) x 640 units high on a 16:9 screen.
constexpr double kViewBaseHeight = 640, kWideAspect = 16.0 / 9.0;
// rm_intro: the fall widens the zoom to 12800 / sh, the calm steps narrow it to 160 / sh.
constexpr double kIntroFallStep = -7;
constexpr double kIntroFallZoomPerSh = 12800, kIntroFallRate = 150, kIntroFallBias = 0.5;
constexpr double kIntroCloseZoomPerSh = 160, kIntroCloseRate = 160;
constexpr double kIntroLastCloseStep = 7;
// rm_FIN: the hero-to-head distance widens the zoom by 0.001 a pixel; the win cinematic's zoom.
constexpr double kFinZoomPerPx = 0.001, kFinCinematicZoom = 1.2;

// Background layers scroll by a tenth (near) and a twentieth (far) of the focus position.
constexpr double kNearParallax = 10, kFarParallax = 20;
// Pixels a step the layers rise: in the intro, and behind the living boss of rm_FIN.
constexpr double kIntroNearRise = 2, kIntroFarRise = 1;
constexpr double kFinNearRise = 20, kFinFarRise = 10;

// win_glow grows while below this level, by 1 + a tenth of itself a step.
constexpr double kWinGlowMax = 235;
constexpr double kIntroGlowFromStep = 2;
// The background: col_navy (0, 6, 32) brightening with win_glow; red in red_mode.
constexpr double kBgGreen = 6, kBgBlue = 32, kBgGreenPerGlow = 1.0 / 4, kBgBluePerGlow = 1.0 / 2;
constexpr double kRedModeRed = 120;
constexpr double kDispRedMode = 2;

int channel(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); }

bool boss_head_alive(const engine::World& w) {
  const engine::Instance* head = first_named(w, "obj_enem9head");
  return head && shown_field(*head, "dead").value_or(0) == 0;
}

}  // namespace

void control::fps_watch() {
  if (fpsalarm != 1) return;
  fpsalarm = 0;
  if (world().platform().fps() >= kFastFps) {
    G().fps_slow = 0;
    alarm[kFpsResample] = kResampleFastSteps;
  } else {
    G().fps_slow = 1;
    alarm[kFpsResample] = kResampleSlowSteps;
  }
}

void control::step_camera() {
  engine::World& w = world();
  Globals& g = G();
  const std::string& room = w.room_name();
  const bool android = w.platform().kind() == engine::PlatformKind::Android;
  const obj_camfoc* focus = w.first<obj_camfoc>();
  const PLAYER* hero = w.first<PLAYER>();
  engine::View& view = w.view();

  // 1. Chase.
  if (focus) {
    target_x = focus->x;
    target_y = focus->y;
  }
  dir = engine::point_direction(x, y, target_x, target_y);
  dis = engine::point_distance(x, y, target_x, target_y);
  if (dis > kMaxLagPx) {
    x = target_x + engine::lengthdir_x(kMaxLagPx, dir + 180);
    y = target_y + engine::lengthdir_y(kMaxLagPx, dir + 180);
  } else {
    x += engine::lengthdir_x(dis / kChaseDivisor, dir);
    y += engine::lengthdir_y(dis / kChaseDivisor, dir);
  }

  // 2. Centre the view on the camera point, at last step's size.
  view.x = x - view.w / 2;
  view.y = y - view.h / 2;

  // 3. Zoom.
  double& z = zoom_factor;
  const double ordinary = dis / kLagPerZoomPx + g.zoomop;
  const std::optional<double> stepper = room == "rm_intro" ? intro_stepper(w) : std::nullopt;
  if (stepper) {
    const double s = *stepper;
    const double close = kIntroCloseZoomPerSh / g.sh;
    if (s == kIntroFallStep) {
      if (z < kIntroFallZoomPerSh / g.sh) z += (z + kIntroFallBias) / kIntroFallRate;
    } else if (s <= kIntroLastCloseStep) {  // before the fall and after it, up to step 7
      if (z > close) z -= z / kIntroCloseRate;
      z = std::max(z, close);
    } else {
      z = ordinary;
    }
  } else if (room == "rm_FIN") {
    if (hero && hero->wincine == 1) {
      z = kFinCinematicZoom;
    } else {
      const engine::Instance* head = first_named(w, "obj_enem9head");
      const double apart = hero && head ? engine::point_distance(hero->x, hero->y, head->x, head->y) : 0;
      z = ordinary - 1 + kFinZoomPerPx * apart;
    }
  } else {
    z = ordinary;
  }

  // 4. The view keeps the screen's shape at every zoom.
  view.w = (z + 1) * kViewBaseHeight * kWideAspect;
  view.h = view.w * g.sh / g.sw;

  // 5. Background layers, as offsets in room pixels.
  auto& near = w.backgrounds()[kBgLayerNear];
  auto& far = w.backgrounds()[kBgLayerFar];
  const double fx = focus ? focus->x : x, fy = focus ? focus->y : y;
  if (room == "rm_intro") {
    const bool shown = hero && hero->image_alpha > 0 && !android;
    near.visible = far.visible = shown;
    if (shown) {
      near.alpha = far.alpha = hero->image_alpha;
      near.x = -fx / kNearParallax;
      near.y -= kIntroNearRise;
      far.x = -fx / kFarParallax;
      far.y -= kIntroFarRise;
    }
  } else if (room == "rm_FIN") {
    if (!android && boss_head_alive(w)) {
      near.x = -fx / kNearParallax;
      near.y -= kFinNearRise;
      far.x = -fx / kFarParallax;
      far.y -= kFinFarRise;
    }
  } else {
    near.x = -fx / kNearParallax;
    near.y = -fy / kNearParallax;
    far.x = -fx / kFarParallax;
    far.y = -fy / kFarParallax;
  }

  // 6. win_glow: the room is won (its exit gate stands), or it is a room that glows anyway.
  const bool glow = (first_named(w, "obj_hubgate0") && room != "rm_hub2") || first_named(w, "obj_door1") ||
                    room == "rm_ballpit" || (room == "rm_hub" && g.wonrmFIN > 0) ||
                    (stepper && *stepper > kIntroGlowFromStep);
  if (glow && var_bg_win < kWinGlowMax) var_bg_win += 1 + var_bg_win / 10;

  // 7. Background colour.
  if (g.dispmode == kDispRedMode) {
    g.bgcol = engine::make_color_rgb(channel(kRedModeRed * fdr9), 0, 0);
  } else {
    g.bgcol = engine::make_color_rgb(0, channel(kBgGreen + var_bg_win * kBgGreenPerGlow),
                                     channel(kBgBlue + var_bg_win * kBgBluePerGlow));
  }
  w.background_color = g.bgcol;
}

}  // namespace game
