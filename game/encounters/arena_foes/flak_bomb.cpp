#include "game/encounters/arena_foes/flak_bomb.h"

namespace game {

namespace {

// The hot glow's hue band (red to orange).
constexpr double kHotHueLow = 0, kHotHueHigh = 22;

}  // namespace

engine::Color bomb_tint(engine::Random& rng) {
  return engine::make_color_hsv(rng.random_range(kHotHueLow, kHotHueHigh), 255, 255);
}

}  // namespace game
