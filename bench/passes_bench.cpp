// The software renderer's full-screen passes at 1920 x 1080 on one core, each loop at each width
// (0 plain, 1 SSE2, 2 AVX2; a width the machine lacks runs the widest it has): a tinted blended
// copy, the vignette's additive copy at its resting and full strength, the red look's shaded
// disc and its blue mask, a multiplied veil.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/pixel_runs.h"
#include "engine/gfx/soft_fill.h"
#include "engine/gfx/sprite_levels.h"

namespace {

namespace gd = engine::gfx_detail;

constexpr int kW = 1920, kH = 1080;

std::vector<std::uint32_t> screen() {
  std::vector<std::uint32_t> px(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8 & 0x7F7F7Fu);
  return px;
}

gd::Simd simd_of(const benchmark::State& state) { return static_cast<gd::Simd>(state.range(0)); }

void BM_PassBlendTinted(benchmark::State& state) {
  std::vector<std::uint32_t> dst = screen(), src(dst.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = (static_cast<std::uint32_t>(i % 200 + 30) << 24) | 0x80C040u;
  const gd::Tint tint{200, 220, 255, 180};
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) gd::runs::blend(simd_of(state), dst.data() + y * kW, src.data() + y * kW, kW, tint);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PassBlendTinted)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The vignette's picture: black at the centre to white at the rim (the cube of the distance),
// 2560 px across, copied over the screen it is centred on.
const gd::SpriteLevel& vignette_level() {
  static const gd::SpriteLevel level = [] {
    constexpr int kD = 2560;
    std::vector<unsigned char> rgba(static_cast<size_t>(kD) * kD * 4);
    for (int y = 0; y < kD; ++y)
      for (int x = 0; x < kD; ++x) {
        const double d = std::hypot(x + 0.5 - kD / 2.0, y + 0.5 - kD / 2.0) / (kD / 2.0);
        const auto v = static_cast<unsigned char>(std::lround(255 * std::pow(std::min(d, 1.0), 3)));
        unsigned char* p = &rgba[(static_cast<size_t>(y) * kD + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = d <= 1 ? 255 : 0;
      }
    return gd::SpriteLevel(rgba.data(), kD, kD);
  }();
  return level;
}

void BM_PassVignette(benchmark::State& state) {
  std::vector<std::uint32_t> dst = screen();
  const gd::SpriteLevel& level = vignette_level();
  const gd::Target t{dst.data(), kW, kW, kH};
  const gd::Tint tint{255, 255, 255, static_cast<std::uint8_t>(state.range(0))};
  level.draw(t, (kW - level.width()) / 2, (kH - level.height()) / 2, tint, true);  // made ready
  for (auto _ : state) {
    level.draw(t, (kW - level.width()) / 2, (kH - level.height()) / 2, tint, true);
    benchmark::ClobberMemory();
  }
}
// At rest (0.1 of full), halfway, full.
BENCHMARK(BM_PassVignette)->Arg(26)->Arg(128)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_PassRedLook(benchmark::State& state) {
  std::vector<std::uint32_t> dst = screen();
  const gd::Target t{dst.data(), kW, kW, kH};
  gd::GradientDisc disc;
  for (auto _ : state) {
    disc.draw(t, kW / 2.0, kH / 2.0, kW * 1.25, {0, 0, 0, 255}, {255, 255, 0, 255}, gd::FillMode::Add);
    gd::fill_box(t, 0, 0, kW, kH, {255, 255, 0, 255}, gd::FillMode::Multiply);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PassRedLook)->Unit(benchmark::kMillisecond);

void BM_PassFill(benchmark::State& state) {
  std::vector<std::uint32_t> dst = screen();
  const gd::Simd simd = simd_of(state);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      std::uint32_t* row = dst.data() + y * kW;
      switch (state.range(1)) {
        case 0: gd::runs::fill_blend(simd, row, kW, 0x40101010u, 255 - 0x40); break;
        case 1: gd::runs::fill_multiply(simd, row, kW, 0xFFFFFF80u); break;
        default: gd::runs::fill_and(simd, row, kW, 0xFFFFFF00u); break;
      }
    }
    benchmark::ClobberMemory();
  }
}
// Second argument: 0 a faint veil, 1 a multiplied one, 2 a mask.
BENCHMARK(BM_PassFill)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
