// The SDL renderer: in a window with SDL's own renderer, or headless with SDL's software renderer
// on an off-screen surface. Both draw through the same code: the three blend modes map onto
// SDL's built-in modes, which the software renderer supports too (it refuses custom ones).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <list>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "engine/gfx/backends.h"
#include "engine/gfx/bands.h"
#include "engine/gfx/clip.h"
#include "engine/gfx/fonts.h"
#include "engine/gfx/soft_fill.h"
#include "engine/gfx/sprite_levels.h"
#include "engine/gfx/sprites.h"

namespace engine::gfx_detail {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr size_t kTextCacheSize = 384;      // distinct lines kept as textures
constexpr size_t kTintedSubCacheSize = 64;  // subtractive sprite textures for a tint or opacity
constexpr int kSubLevels = 255;             // steps of a subtractive tint's strength per channel
constexpr double kLinePiecePx = 16;         // longest piece of a line drawn in software
constexpr double kTurnedAsTrianglesPx = 256 * 256;  // turned copies up to this size as triangles
constexpr int kWindowDrawThreads = 4;       // at most, in a window, when the count is left to us
// Display coordinates handed to SDL stay within this many pixels of the surface: SDL makes them
// ints and visits bounding boxes, so what reaches further is cut to this first.
constexpr double kReachPx = 4096;
// Sprites drawn wider or taller than this are never painted at their drawn size.
constexpr double kLevelSidePx = 1 << 20;

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(color_byte(v)); }

// How a painted picture is copied in each blend mode (SDL's blend, add and modulate).
CopyMode copy_mode(BlendMode m) {
  return m == BlendMode::Subtractive ? CopyMode::Subtract : m == BlendMode::Additive ? CopyMode::Add : CopyMode::Over;
}

FillMode fill_mode(BlendMode m) {
  switch (m) {
    case BlendMode::Additive: return FillMode::Add;
    case BlendMode::Subtractive: return FillMode::Multiply;
    case BlendMode::Normal: break;
  }
  return FillMode::Blend;
}

SDL_BlendMode sdl_mode(BlendMode m) {
  switch (m) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Subtractive: return SDL_BLENDMODE_MOD;
    case BlendMode::Normal: break;
  }
  return SDL_BLENDMODE_BLEND;
}

// A subtractive draw multiplies the screen by one minus the drawn colour times its opacity; the
// strength per channel, quantised, names the texture that does it.
std::uint32_t sub_key(Color tint, double alpha) {
  auto q = [alpha](int ch) { return static_cast<std::uint32_t>(std::lround(ch / 255.0 * std::clamp(alpha, 0.0, 1.0) * kSubLevels)); };
  return q(color_red(tint)) | q(color_green(tint)) << 8 | q(color_blue(tint)) << 16;
}

// Straight-alpha RGBA pixels made into what SDL_BLENDMODE_MOD needs: per channel one minus
// colour times coverage times strength, so transparent pixels multiply by one (no change).
void invert_for_mod(const unsigned char* src, unsigned char* dst, size_t pixels, std::uint32_t key) {
  const double kr = (key & 255) / double(kSubLevels), kg = ((key >> 8) & 255) / double(kSubLevels),
               kb = ((key >> 16) & 255) / double(kSubLevels);
  for (size_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
    const double a = src[3] / 255.0;
    dst[0] = to_byte(255 - src[0] * a * kr);
    dst[1] = to_byte(255 - src[1] * a * kg);
    dst[2] = to_byte(255 - src[2] * a * kb);
    dst[3] = 255;
  }
}

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(bool offscreen, const DisplayConfig& config, Sprites& sprites)
      : offscreen_(offscreen), config_(config), sprites_(sprites) {
    if (offscreen_) {
      make_offscreen(std::max(1, config.width), std::max(1, config.height));
    } else {
      make_window();
    }
    choose_threads(config_.draw_threads);
    // A level about to be let go may still be in the recorded list: draw the list first.
    levels_.on_release([this] { barrier(); });
  }

  ~SdlRenderer() override {
    levels_.on_release(nullptr);
    drop_textures();
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // ---- frame ------------------------------------------------------------------------------
  void begin_frame(Color bg) override {
    ++frame_no_;
    if (chooser_) frame_wall_ = std::chrono::steady_clock::now();
    barrier();
    if (!offscreen_) size_ = asked_output_size(), size_known_ = true;
    levels_.let_go_idle(frame_no_);
    let_go_idle_text();
    Target target;
    if (software_ && software_target(target)) {
      // Cleared band by band with the rest of the frame's own drawing.
      bands_.box(0, 0, target.width, target.height,
                 FillColor{static_cast<std::uint8_t>(color_red(bg)), static_cast<std::uint8_t>(color_green(bg)),
                           static_cast<std::uint8_t>(color_blue(bg)), 255},
                 FillMode::Blend);
      return;
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, color_red(bg), color_green(bg), color_blue(bg), 255);
    SDL_RenderClear(r_);
  }
  void end_frame() override {
    barrier();
    if (chooser_) {
      // The frame from its start, wall time (no call into the system: on a loaded machine each is
      // a chance to lose the core).
      const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_wall_).count();
      const int n = chooser_->frame(wall);
      if (n != bands_.threads()) bands_.set_threads(n);
    }
    if (offscreen_) SDL_RenderFlush(r_);
    else SDL_RenderPresent(r_);
    size_known_ = false;  // between frames the window may change under us
  }
  int draw_threads() const override { return software_ ? bands_.threads() : 1; }
  int chosen_draw_threads() const override { return chooser_ ? chooser_->chosen() : draw_threads(); }
  int display_width() const override { return output_size().first; }
  int display_height() const override { return output_size().second; }
  void resize(int w, int h) override {
    barrier();
    w = std::max(1, w);
    h = std::max(1, h);
    config_.width = w;
    config_.height = h;
    if (offscreen_) {
      if (surface_ && surface_->w == w && surface_->h == h) return;
      drop_textures();
      SDL_DestroyRenderer(r_);
      SDL_FreeSurface(surface_);
      r_ = nullptr;
      surface_ = nullptr;
      make_offscreen(w, h);
    } else if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
      SDL_SetWindowSize(window_, w, h);
    }
    if (size_known_) size_ = asked_output_size();
  }
  void set_view(const ViewTransform& v) override {
    vx_ = v.view_x;
    vy_ = v.view_y;
    sx_ = v.view_w != 0 ? v.port_w / v.view_w : 1;
    sy_ = v.view_h != 0 ? v.port_h / v.view_h : 1;
  }
  void set_display_space() override {
    vx_ = vy_ = 0;
    sx_ = sy_ = 1;
  }
  bool save_png(const std::string& path) override {
    barrier();
    const auto [w, h] = output_size();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) spdlog::warn("gfx: cannot save {}: {}", path, SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
  }
  bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) override {
    barrier();
    const auto [w, h] = output_size();
    rgba.resize(static_cast<size_t>(w) * h * 4);
    width = w;
    height = h;
    return SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
  }
  void apply_display(const DisplayConfig& config) override {
    barrier();
    config_.draw_threads = config.draw_threads;
    choose_threads(config.draw_threads);
    const bool aa_changed = (config.antialias > 0) != (config_.antialias > 0);
    config_.antialias = config.antialias;
    config_.vsync = config.vsync;
    config_.min_width = config.min_width;
    config_.min_height = config.min_height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, config.antialias > 0 ? "1" : "0");
    if (aa_changed)
      for (SpriteTextures& t : sprite_tex_)
        for (SDL_Texture* f : t.frames)
          if (f) SDL_SetTextureScaleMode(f, sprite_scale_mode());
    if (!offscreen_) {
      SDL_RenderSetVSync(r_, config.vsync ? 1 : 0);
      SDL_SetWindowMinimumSize(window_, std::max(1, config.min_width), std::max(1, config.min_height));
      const bool was_fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
      if (config.fullscreen && !was_fullscreen) {
        // Without a window manager (Xvfb, a bare X server) the full-screen request is a hint
        // nobody acts on: cover the display by hand first, so the window really fills it.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0) {
          SDL_SetWindowSize(window_, mode.w, mode.h);
          SDL_SetWindowPosition(window_, 0, 0);
        }
      }
      SDL_SetWindowFullscreen(window_, config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      config_.fullscreen = config.fullscreen;
    }
    resize(config.width, config.height);
  }

  // ---- state ------------------------------------------------------------------------------
  void set_blend(BlendMode mode) override { blend_ = mode; }
  BlendMode blend() const override { return blend_; }
  void set_color(Color c) override { color_ = c; }
  void set_alpha(double a) override { alpha_ = std::clamp(a, 0.0, 1.0); }
  Color color() const override { return color_; }
  double alpha() const override { return alpha_; }
  Sprites& sprites() override { return sprites_; }

  // ---- sprites ----------------------------------------------------------------------------
  void draw_sprite(int sprite, double frame, double x, double y, double xscale, double yscale, double angle_ccw,
                   Color blend, double alpha) override {
    if (sprite < 0 || sprite >= sprites_.count()) return;
    const SpriteInfo& s = sprites_.info(sprite);
    alpha = std::clamp(alpha, 0.0, 1.0);
    const double sx = xscale * sx_, sy = yscale * sy_;
    if (alpha <= 0 || sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    if (!std::isfinite(angle_ccw)) return;
    {
      // Off the surface altogether: skip it (the software renderer turns a rotated copy even
      // when none of it lands on screen).
      const double reach = std::hypot(s.width * sx, s.height * sy) + std::hypot(s.origin_x * sx, s.origin_y * sy);
      const double px = dx(x), py = dy(y);
      if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(reach)) return;
      if (px + reach < 0 || py + reach < 0 || px - reach > display_width() || py - reach > display_height()) return;
    }
    const int n = std::max(1, s.frames);
    const double ff = std::isfinite(frame) ? std::floor(frame) : 0.0;
    int f = static_cast<int>(std::fmod(ff, static_cast<double>(n)));
    if (f < 0) f += n;

    const double ax = std::fabs(sx), ay = std::fabs(sy);
    // The origin's place inside the (possibly mirrored) picture, in display pixels.
    const double ox = (sx < 0 ? s.width - s.origin_x : s.origin_x) * ax;
    const double oy = (sy < 0 ? s.height - s.origin_y : s.origin_y) * ay;
    const double bx = dx(x) - ox, by = dy(y) - oy, bw = s.width * ax, bh = s.height * ay;
    const SDL_FRect dst{static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bw), static_cast<float>(bh)};
    // Near the surface the copies place SDL's float box as before; far off it, the exact one.
    const ClipBox reach = reach_box();
    const bool near = reach.holds(bx, by) && reach.holds(bx + bw, by + bh);
    const double fx = near ? dst.x : bx, fy = near ? dst.y : by, fw = near ? dst.w : bw, fh = near ? dst.h : bh;
    // Painted at the drawn size only while that size is one a level can have.
    const bool paintable = bw <= kLevelSidePx && bh <= kLevelSidePx;
    const int flip = (sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0 ? SDL_FLIP_VERTICAL : 0);
    const double turn = std::fmod(angle_ccw, 360.0);
    const FrameLook* look = frame_look(sprite, f);
    if (!look) return;
    const Tint tint{static_cast<std::uint8_t>(color_red(blend)), static_cast<std::uint8_t>(color_green(blend)),
                    static_cast<std::uint8_t>(color_blue(blend)), to_byte(alpha * 255)};

    // One colour all over: a filled box, turned as the sprite is; upright in software in any mode.
    if (look->uniform) {
      if (blend_ == BlendMode::Normal) {
        fill_box(fx, fy, fw, fh, ox, oy, turn, tint, *look);
        return;
      }
      Target target;
      if (software_ && turn == 0 && software_target(target)) {
        auto mul = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
        FillColor c{mul(look->r, tint.r), mul(look->g, tint.g), mul(look->b, tint.b), tint.a};
        if (blend_ == BlendMode::Subtractive)  // the screen times one minus the colour times its opacity
          c = FillColor{static_cast<std::uint8_t>(255 - mul(c.r, c.a)), static_cast<std::uint8_t>(255 - mul(c.g, c.a)),
                        static_cast<std::uint8_t>(255 - mul(c.b, c.a)), 255};
        box_in_bands(fx, fy, fw, fh, c, fill_mode(blend_));
        return;
      }
    }
    // In software, upright copies come from the frame painted at the size drawn (mirrored ones
    // stay with SDL).
    if (software_ && turn == 0 && flip == 0 && paintable) {
      const int lw = static_cast<int>(std::lround(dst.w)), lh = static_cast<int>(std::lround(dst.h));
      if (const SpriteLevel* level = levels_.find_near(sprites_, sprite, f, lw, lh, frame_no_)) {
        Target t;
        if (software_target(t)) {
          const int lx = static_cast<int>(std::floor(dst.x + 0.5)), ly = static_cast<int>(std::floor(dst.y + 0.5));
          const CopyMode mode = copy_mode(blend_);
          bands_.level(*level, lx, ly, lw, lh, tint, mode);
          return;
        }
      }
    }

    // The game's own pixels drawn upright too large to keep a level of (a glow around the
    // screen) are picked from the frame's own pixels as a turned copy is: only what shows costs.
    const bool upright_too_big =
        software_ && turn == 0 && flip == 0 && !s.painted && bw * bh > static_cast<double>(LevelCache::kMaxPickedPixels);
    // Turned and mirrored copies in software too: SDL turns the whole picture through new
    // surfaces, or as triangles with a call and a barrier each; the painted level is picked
    // pixel by pixel under the turn.
    if (software_ && (turn != 0 || flip != 0 || upright_too_big)) {
      const int lw = paintable ? static_cast<int>(std::lround(dst.w)) : 0, lh = paintable ? static_cast<int>(std::lround(dst.h)) : 0;
      const SpriteLevel* level = paintable ? levels_.find_near(sprites_, sprite, f, lw, lh, frame_no_) : nullptr;
      // Until the drawn size has its own level (or when it may never), the frame's own pixels
      // are picked under the turn: only the pixels that show cost anything.
      if (!level) level = levels_.own(sprites_, sprite, f, frame_no_);
      if (level) {
        Target t;
        if (software_target(t)) {
          const double a = -turn * kPi / 180.0;
          Turn k;
          k.px = fx + ox, k.py = fy + oy;
          k.ox = ox, k.oy = oy;
          k.w = fw, k.h = fh;
          k.cos_a = std::cos(a), k.sin_a = std::sin(a);
          k.flip_x = (flip & SDL_FLIP_HORIZONTAL) != 0, k.flip_y = (flip & SDL_FLIP_VERTICAL) != 0;
          const CopyMode mode = copy_mode(blend_);
          bands_.turned(*level, k, tint, mode);
          return;
        }
      }
    }

    SDL_Texture* tex = nullptr;
    if (blend_ == BlendMode::Subtractive) {
      tex = sub_texture(sprite, f, sub_key(blend, alpha));
      if (!tex) return;
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, sdl_mode(blend_));
    } else {
      tex = sprite_texture(sprite, f);
      if (!tex) return;
      SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(tex, tint.a);
      // A fully opaque picture at full opacity covers what is under it: no blending needed.
      const bool covers = blend_ == BlendMode::Normal && look->opaque && tint.a == 255;
      SDL_SetTextureBlendMode(tex, covers ? SDL_BLENDMODE_NONE : sdl_mode(blend_));
    }

    if (copy_needs_cut(bx, by, bw, bh, ox, oy, turn != 0 || flip != 0)) {
      copy_cut(tex, s.width, s.height, bx, by, bw, bh, ox, oy, turn, flip,
               blend_ == BlendMode::Subtractive ? SDL_Color{255, 255, 255, 255} : SDL_Color{tint.r, tint.g, tint.b, tint.a});
      return;
    }
    barrier();
    if (turn == 0 && flip == 0) {
      SDL_RenderCopyF(r_, tex, nullptr, &dst);
    } else if (sdl_soft_ && blend_ != BlendMode::Subtractive && dst.w * dst.h <= kTurnedAsTrianglesPx) {
      // SDL's software renderer turns a copy through new surfaces every time: two textured
      // triangles cost only their pixels.
      turned_copy(tex, dst, ox, oy, turn, flip, tint);
    } else {
      const SDL_FPoint centre{static_cast<float>(ox), static_cast<float>(oy)};
      // SDL turns clockwise on screen; the game's angles turn counter-clockwise.
      SDL_RenderCopyExF(r_, tex, nullptr, &dst, -angle_ccw, &centre, static_cast<SDL_RendererFlip>(flip));
    }
  }

  // A tiled layer in software: each row of copies drawn screen row by screen row across the
  // screen. Copy by copy, every copy's rows step down the frame a full line apart, and after the
  // clear that is a miss in the cache for nearly every row of every copy (a layer at a wide zoom
  // is hundreds of copies); across the row the frame is read in order. The copies land on the
  // pixels draw_sprite puts them on.
  void draw_sprite_tiled(int sprite, double frame, double x, double y, double step_x, double step_y, double right,
                         double bottom, double xscale, double yscale, Color blend, double alpha) override {
    if (sprite < 0 || sprite >= sprites_.count() || !(step_x > 0) || !(step_y > 0)) return;
    const SpriteInfo& s = sprites_.info(sprite);
    // Only the copies that reach onto the surface (a pixel of slack each side), however far the
    // area runs.
    const auto [sw, sh] = output_size();
    auto room_span = [](double d0, double d1, double scale, double origin, double& lo, double& hi) {
      lo = origin + d0 / scale, hi = origin + d1 / scale;
      if (lo > hi) std::swap(lo, hi);
    };
    double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
    room_span(-1, sw + 1, sx_, vx_, lo_x, hi_x);
    room_span(-1, sh + 1, sy_, vy_, lo_y, hi_y);
    // Copies a quarter of a pixel apart or closer are past telling apart: at most this many.
    const size_t cap_x = 4 * static_cast<size_t>(sw) + 16, cap_y = 4 * static_cast<size_t>(sh) + 16;
    visible_tiles(x, step_x, right, s.width * xscale, lo_x, hi_x, cap_x, tiles_x_);
    visible_tiles(y, step_y, bottom, s.height * yscale, lo_y, hi_y, cap_y, tiles_y_);
    if (tiles_x_.empty() || tiles_y_.empty()) return;
    auto copy_by_copy = [&] { draw_tiles(sprite, frame, tiles_x_, tiles_y_, xscale, yscale, blend, alpha); };
    alpha = std::clamp(alpha, 0.0, 1.0);
    const double ax = xscale * sx_, ay = yscale * sy_;
    if (!software_ || alpha <= 0 || !(ax > 0) || !(ay > 0) || !(s.width * ax <= kLevelSidePx) || !(s.height * ay <= kLevelSidePx)) {
      copy_by_copy();
      return;
    }
    const int n = std::max(1, s.frames);
    const double ff = std::isfinite(frame) ? std::floor(frame) : 0.0;
    int f = static_cast<int>(std::fmod(ff, static_cast<double>(n)));
    if (f < 0) f += n;
    const FrameLook* look = frame_look(sprite, f);
    const int lw = static_cast<int>(std::lround(static_cast<float>(s.width * ax)));
    const int lh = static_cast<int>(std::lround(static_cast<float>(s.height * ay)));
    const SpriteLevel* level = look && !look->uniform ? levels_.find_near(sprites_, sprite, f, lw, lh, frame_no_) : nullptr;
    Target t;
    // Until the size has its own level (and for one-colour frames), copy by copy.
    if (!level || level->width() != lw || level->height() != lh || !software_target(t)) {
      copy_by_copy();
      return;
    }
    const Tint tint{static_cast<std::uint8_t>(color_red(blend)), static_cast<std::uint8_t>(color_green(blend)),
                    static_cast<std::uint8_t>(color_blue(blend)), to_byte(alpha * 255)};
    const CopyMode mode = copy_mode(blend_);
    // Where draw_sprite would put each column's and each row's copies.
    const double ox = s.origin_x * ax, oy = s.origin_y * ay;
    tile_xs_.clear();
    for (double tx : tiles_x_) {
      const float left = static_cast<float>(dx(tx + s.origin_x * xscale) - ox);
      tile_xs_.push_back(held_int(std::floor(left + 0.5), -kFarPx, kFarPx));
    }
    for (double ty : tiles_y_) {
      const float top = static_cast<float>(dy(ty + s.origin_y * yscale) - oy);
      bands_.across(*level, tile_xs_.data(), tile_xs_.size(), held_int(std::floor(top + 0.5), -kFarPx, kFarPx), tint, mode);
    }
  }

  // ---- shapes -----------------------------------------------------------------------------
  void draw_rect(double x1, double y1, double x2, double y2, bool outline) override {
    draw_rect_color(x1, y1, x2, y2, color_, alpha_, outline);
  }
  void draw_rect_color(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) override {
    if (alpha <= 0 && blend_ != BlendMode::Subtractive) return;  // an invisible veil costs nothing
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const SDL_Color col = vertex_color(c, alpha);
    if (!outline) {
      // A filled box straight from SDL (it keeps the blend mode for a rectangle it is given).
      const double l = std::min(dx(x1), dx(x2)), r = std::max(dx(x1), dx(x2));
      const double t = std::min(dy(y1), dy(y2)), b = std::max(dy(y1), dy(y2));
      if (std::isnan(l) || std::isnan(r) || std::isnan(t) || std::isnan(b)) return;
      if (r <= 0 || b <= 0 || l >= display_width() || t >= display_height()) return;
      Target target;
      if (software_ && software_target(target)) {
        box_in_bands(l, t, r - l, b - t, FillColor{col.r, col.g, col.b, col.a}, fill_mode(blend_));
        return;
      }
      SDL_FRect box{static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
      if (!cut_rect(l, t, r - l, b - t, box)) return;
      barrier();
      SDL_SetRenderDrawBlendMode(r_, sdl_mode(blend_));
      SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(r_, &box);
      return;
    }
    begin_shape();
    {
      // One room pixel wide inside the edges, at least one display pixel.
      const double tx = std::min((x2 - x1) / 2, edge_room_x()), ty = std::min((y2 - y1) / 2, edge_room_y());
      quad({x1, y1}, {x2, y1}, {x2, y1 + ty}, {x1, y1 + ty}, col);
      quad({x1, y2 - ty}, {x2, y2 - ty}, {x2, y2}, {x1, y2}, col);
      quad({x1, y1 + ty}, {x1 + tx, y1 + ty}, {x1 + tx, y2 - ty}, {x1, y2 - ty}, col);
      quad({x2 - tx, y1 + ty}, {x2, y1 + ty}, {x2, y2 - ty}, {x2 - tx, y2 - ty}, col);
    }
    flush();
  }
  void draw_round_rect(double x1, double y1, double x2, double y2, double radius, bool outline) override {
    if (!all_finite({x1, y1, x2, y2, radius})) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const double r = std::clamp(radius, 0.0, std::min(x2 - x1, y2 - y1) / 2);
    // The outline of the rounded box, corner arcs of a few segments each.
    constexpr int kArc = 8;
    ring_.clear();
    const P corners[4] = {{x2 - r, y1 + r}, {x1 + r, y1 + r}, {x1 + r, y2 - r}, {x2 - r, y2 - r}};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= kArc; ++i) {
        const double a = (k * 90.0 + i * 90.0 / kArc) * kPi / 180.0;
        ring_.push_back({corners[k].x + r * std::cos(a), corners[k].y - r * std::sin(a)});
      }
    begin_shape();
    const SDL_Color col = vertex_color(color_, alpha_);
    if (outline) polyline_closed(edge_room(), col);
    else fan({(x1 + x2) / 2, (y1 + y2) / 2}, col, col);
    flush();
  }
  void draw_circle(double x, double y, double r, bool outline, int segments) override {
    if (!all_finite({x, y, r})) return;
    circle_points(x, y, r, segments);
    begin_shape();
    const SDL_Color col = vertex_color(color_, alpha_);
    if (outline) polyline_closed(edge_room(), col);
    else fan({x, y}, col, col);
    flush();
  }
  void draw_circle_gradient(double x, double y, double r, Color inner, Color outer, double alpha, int segments) override {
    if (!all_finite({x, y, r})) return;
    Target target;
    const double rx = r * std::fabs(sx_), ry = r * std::fabs(sy_);
    if (software_ && std::fabs(rx - ry) <= 0.5 && software_target(target)) {
      // Drawn by hand, only where the disc is (the fan's thin triangles cost their bounding boxes).
      const SDL_Color ci = vertex_color(inner, alpha), co = vertex_color(outer, alpha);
      bands_.disc(dx(x), dy(y), rx, FillColor{ci.r, ci.g, ci.b, ci.a}, FillColor{co.r, co.g, co.b, co.a}, fill_mode(blend_));
      return;
    }
    circle_points(x, y, r, segments);
    begin_shape();
    fan({x, y}, vertex_color(inner, alpha), vertex_color(outer, alpha));
    flush();
  }
  void draw_line(double x1, double y1, double x2, double y2, double width) override {
    draw_line_color(x1, y1, x2, y2, width, color_, color_);
  }
  void draw_line_color(double x1, double y1, double x2, double y2, double width, Color c1, Color c2) override {
    begin_shape();
    thick_line({x1, y1}, {x2, y2}, width, vertex_color(c1, alpha_), vertex_color(c2, alpha_));
    flush();
  }
  void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) override {
    begin_shape();
    const SDL_Color col = vertex_color(color_, alpha_);
    if (outline) {
      ring_.assign({{x1, y1}, {x2, y2}, {x3, y3}});
      polyline_closed(edge_room(), col);
    } else {
      vertex({x1, y1}, col);
      vertex({x2, y2}, col);
      vertex({x3, y3}, col);
    }
    flush();
  }

  // ---- text -------------------------------------------------------------------------------
  void draw_text(double x, double y, const std::string& text, const TextStyle& style) override {
    if (!fonts_.available() || text.empty()) return;
    if (alpha_ <= 0) return;
    if (!all_finite({x, y, style.xscale, style.yscale, style.angle, style.line_sep})) return;
    lines_.split(text);
    const int fi = fonts_.index(style.font);
    const double step = fonts_.line_step(fi, style), lh = fonts_.line_height(fi);
    const double total = (static_cast<double>(lines_.count()) - 1) * step + lh;
    const double top = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? -total / 2 : -total;
    const double xs = std::fabs(style.xscale), ys = std::fabs(style.yscale);
    const double dxs = xs * std::fabs(sx_), dys = ys * std::fabs(sy_);
    if (!(dxs > 0) || !(dys > 0) || !std::isfinite(dxs) || !std::isfinite(dys)) return;
    const int tier = font_tier_index(std::max(dxs, dys));
    const double per_px = 1.0 / font_tier_factor(tier);
    const double a = style.angle * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const bool sub = blend_ == BlendMode::Subtractive;
    const std::uint32_t key = sub ? sub_key(color_, alpha_) : 0;

    for (size_t i = 0; i < lines_.count(); ++i) {
      const std::string_view line = lines_.line(i);
      if (line.empty()) continue;
      const double lw = fonts_.line_width(fi, lines_.c_str(i), line.size());
      const double left = style.halign == HAlign::Left ? 0 : style.halign == HAlign::Center ? -lw / 2 : -lw;
      // The line's top-left corner, scaled and then turned about the text's point.
      const double lx = left * xs, ly = (top + i * step) * ys;
      const double rx = x + lx * ca + ly * sa, ry = y - lx * sa + ly * ca;
      const double bx = dx(rx), by = dy(ry);
      {
        // A line wholly off the surface is not made a picture at all (a little slack for the
        // glyphs' overhang).
        const double reach = std::hypot((lw + lh) * dxs, 2 * lh * dys);
        if (!std::isfinite(bx) || !std::isfinite(by) || !std::isfinite(reach)) continue;
        if (bx + reach < 0 || by + reach < 0 || bx - reach > display_width() || by - reach > display_height()) continue;
      }
      TextTexture* t = text_texture(fi, tier, lines_.c_str(i), line, sub, key);
      if (!t) continue;
      const double bw = t->w * per_px * dxs, bh = t->h * per_px * dys;
      const SDL_FRect dst{static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bw), static_cast<float>(bh)};
      if (!sub && style.angle == 0 && text_in_bands(*t, dst)) continue;
      if (sub) {
        SDL_SetTextureColorMod(t->tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(t->tex, 255);
      } else {
        SDL_SetTextureColorMod(t->tex, color_red(color_), color_green(color_), color_blue(color_));
        SDL_SetTextureAlphaMod(t->tex, to_byte(alpha_ * 255));
      }
      SDL_SetTextureBlendMode(t->tex, sdl_mode(blend_));
      if (copy_needs_cut(bx, by, bw, bh, 0, 0, style.angle != 0)) {
        copy_cut(t->tex, t->w, t->h, bx, by, bw, bh, 0, 0, style.angle, 0,
                 sub ? SDL_Color{255, 255, 255, 255}
                     : SDL_Color{static_cast<Uint8>(color_red(color_)), static_cast<Uint8>(color_green(color_)),
                                 static_cast<Uint8>(color_blue(color_)), to_byte(alpha_ * 255)});
        continue;
      }
      barrier();
      if (style.angle == 0) {
        SDL_RenderCopyF(r_, t->tex, nullptr, &dst);
      } else {
        const SDL_FPoint pivot{0, 0};
        SDL_RenderCopyExF(r_, t->tex, nullptr, &dst, -style.angle, &pivot, SDL_FLIP_NONE);
      }
    }
  }
  double text_width(const std::string& text, const TextStyle& style) override {
    lines_.split(text);
    return fonts_.text_width(lines_, style);
  }
  double text_height(const std::string& text, const TextStyle& style) override {
    lines_.split(text);
    return fonts_.text_height(lines_, style);
  }

 private:
  struct P {
    double x, y;
  };
  struct SpriteTextures {
    std::vector<SDL_Texture*> frames;    // as painted
    std::vector<SDL_Texture*> inverted;  // for subtractive drawing in white at full opacity
    std::vector<FrameLook> looks;
    std::vector<char> looked;            // looks[i] is known
  };
  struct SubEntry {
    int sprite, frame;
    std::uint32_t key;
    SDL_Texture* tex;
  };
  struct TextTexture {
    std::string key;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    // In software: the line's pixels (RGBA, white with its coverage as opacity), and the line
    // painted at the size it is drawn once that size is asked for twice running, so a line
    // that holds still is copied by the band drawing instead of scaled by SDL, with no barrier.
    std::vector<unsigned char> rgba;
    std::unique_ptr<SpriteLevel> level;
    int asked_w = 0, asked_h = 0;
    long asked_frame = -10;
  };

  // ---- set-up -----------------------------------------------------------------------------
  void make_offscreen(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("gfx: cannot make the off-screen surface: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, config_.antialias > 0 ? "1" : "0");
    r_ = SDL_CreateSoftwareRenderer(surface_);
    if (!r_) throw std::runtime_error(std::string("gfx: cannot make the software renderer: ") + SDL_GetError());
    sdl_soft_ = true;
    software_ = !config_.sdl_draws_all;
    sprite_tex_.assign(static_cast<size_t>(sprites_.count()), {});
  }

  void make_window() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("gfx: cannot start SDL video: ") + SDL_GetError());
    video_started_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    int w = std::max(1, config_.width), h = std::max(1, config_.height);
    if (config_.fullscreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        w = mode.w;
        h = mode.h;
      }
    }
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) throw std::runtime_error(std::string("gfx: cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, std::max(1, config_.min_width), std::max(1, config_.min_height));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, config_.antialias > 0 ? "1" : "0");
    r_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r_) {
      spdlog::warn("gfx: no accelerated renderer ({}); drawing in software", SDL_GetError());
    } else if (const std::string gl = gl_rasterizer(); !gl.empty()) {
      // OpenGL drawn by the processor (no GPU, as under Xvfb): our own software drawing is
      // several times faster than that rasterizer, so the window draws in software.
      spdlog::info("gfx: OpenGL is drawn in software here ({}); drawing in software", gl);
      SDL_DestroyRenderer(r_);
      r_ = nullptr;
    }
    if (!r_) {
      // The window's own pixels straight to the display: without this SDL would show them
      // through a hidden OpenGL renderer, the very rasterizer avoided above.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      r_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r_) throw std::runtime_error(std::string("gfx: cannot make a renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    sdl_soft_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    software_ = sdl_soft_ && !config_.sdl_draws_all;
    sprite_tex_.assign(static_cast<size_t>(sprites_.count()), {});
    // Which window a bug report (or the window test) ran in: the dummy driver shows nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    spdlog::info("gfx: window {} x {} on the {} video driver, renderer {}", w, h, driver ? driver : "unknown",
                 software_ ? "software" : (info.name ? info.name : "unknown"));
  }

  // The name of the OpenGL rasterizer behind r_ when it is one that runs on the processor
  // (Mesa's llvmpipe, softpipe, swrast), else empty.
  std::string gl_rasterizer() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r_, &info) != 0 || !info.name || std::string_view(info.name).find("opengl") == std::string_view::npos)
      return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get_string(kGlRenderer);
    if (!name) return {};
    const std::string gl(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
      if (gl.find(soft) != std::string::npos) return gl;
    return {};
  }

  // A window's size is asked of SDL once a frame and after each resize: SDL's answer only moves
  // as the window's events are pumped, which is never inside a frame.
  std::pair<int, int> output_size() const {
    if (offscreen_) return {surface_->w, surface_->h};
    if (size_known_) return size_;
    return asked_output_size();
  }
  std::pair<int, int> asked_output_size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {w, h};
  }

  void drop_textures() {
    for (SpriteTextures& t : sprite_tex_) {
      for (SDL_Texture* f : t.frames)
        if (f) SDL_DestroyTexture(f);
      for (SDL_Texture* f : t.inverted)
        if (f) SDL_DestroyTexture(f);
    }
    sprite_tex_.assign(static_cast<size_t>(sprites_.count()), {});
    for (SubEntry& e : sub_cache_) SDL_DestroyTexture(e.tex);
    sub_cache_.clear();
    for (TextTexture& t : text_lru_) SDL_DestroyTexture(t.tex);
    text_lru_.clear();
    text_index_.clear();
  }

  SDL_ScaleMode sprite_scale_mode() const { return config_.antialias > 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

  // ---- textures ---------------------------------------------------------------------------
  SDL_Texture* texture_from_rgba(const unsigned char* px, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(px), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureScaleMode(t, sprite_scale_mode());
    return t;
  }

  SpriteTextures& textures_of(int sprite) {
    // A sprite added to the table after the renderer was made still gets its slot.
    if (sprite >= static_cast<int>(sprite_tex_.size())) sprite_tex_.resize(static_cast<size_t>(sprites_.count()));
    SpriteTextures& t = sprite_tex_[sprite];
    const size_t n = static_cast<size_t>(std::max(1, sprites_.info(sprite).frames));
    if (t.frames.size() != n) {
      t.frames.resize(n, nullptr);
      t.inverted.resize(n, nullptr);
      t.looks.resize(n);
      t.looked.resize(n, 0);
    }
    return t;
  }

  const FrameLook* frame_look(int sprite, int frame) {
    SpriteTextures& t = textures_of(sprite);
    if (!t.looked[frame]) {
      const SpriteInfo& s = sprites_.info(sprite);
      const unsigned char* px = frame_pixels(s, frame);
      if (!px) return nullptr;
      t.looks[frame] = look_of(px, static_cast<size_t>(s.width) * s.height);
      t.looked[frame] = 1;
    }
    return &t.looks[frame];
  }

  // The drawing surface's pixels for copies made by hand, once SDL has drawn what it was given
  // (false when its layout is not the 32-bit one the copies write).
  bool software_target(Target& t) {
    SDL_Surface* surf = offscreen_ ? surface_ : SDL_GetWindowSurface(window_);
    if (!surf || SDL_MUSTLOCK(surf)) return false;
    const Uint32 fmt = surf->format->format;
    if (fmt != SDL_PIXELFORMAT_ARGB8888 && fmt != SDL_PIXELFORMAT_RGB888) return false;
    t.pixels = static_cast<std::uint32_t*>(surf->pixels);
    t.pitch = surf->pitch / 4;
    t.width = surf->w;
    t.height = surf->h;
    if (!t.pixels) return false;
    if (t.pixels != bands_.target().pixels) SDL_RenderFlush(r_);
    bands_.set_target(t);
    return true;
  }

  // Before SDL draws anything itself (or shows or reads the frame): what SDL queued is drawn,
  // then what was recorded since, so that everything lands in the order it was asked for.
  void barrier() {
    if (bands_.empty()) return;
    SDL_RenderFlush(r_);
    bands_.replay();
  }

  // A count asked for is kept; left to us, a window (and an off-screen surface asked to choose)
  // draws on the count its frames' cost picks, up to the cores less one.
  void choose_threads(int asked) {
    const bool chosen = software_ && (asked == DisplayConfig::kChosenDrawThreads || (asked == 0 && !offscreen_));
    if (!chosen) {
      chooser_.reset();
      bands_.set_threads(asked > 0 ? std::min(asked, BandDrawer::kMaxThreads) : 1);
      return;
    }
    if (chooser_) return;  // already choosing: the count it has found stays
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    chooser_ = std::make_unique<ThreadChooser>(std::clamp(cores - 1, 1, kWindowDrawThreads));
    bands_.set_threads(chooser_->threads());
  }

  // The texture on `dst` turned clockwise on screen by -turn degrees about (ox, oy) inside it,
  // mirrored as `flip` says, multiplied by the tint.
  void turned_copy(SDL_Texture* tex, const SDL_FRect& dst, double ox, double oy, double turn, int flip, Tint tint) {
    const double a = -turn * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = dst.x + ox, cy = dst.y + oy;
    auto corner = [&](double px, double py) {
      const double ddx = px - cx, ddy = py - cy;
      return SDL_FPoint{static_cast<float>(cx + ddx * ca - ddy * sa), static_cast<float>(cy + ddx * sa + ddy * ca)};
    };
    const float u0 = (flip & SDL_FLIP_HORIZONTAL) ? 1.f : 0.f, u1 = 1.f - u0;
    const float v0 = (flip & SDL_FLIP_VERTICAL) ? 1.f : 0.f, v1 = 1.f - v0;
    const SDL_Color col{tint.r, tint.g, tint.b, tint.a};
    const SDL_Vertex v[4] = {{corner(dst.x, dst.y), col, {u0, v0}},
                             {corner(dst.x + dst.w, dst.y), col, {u1, v0}},
                             {corner(dst.x + dst.w, dst.y + dst.h), col, {u1, v1}},
                             {corner(dst.x, dst.y + dst.h), col, {u0, v1}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    barrier();
    SDL_RenderGeometry(r_, tex, v, 4, kIndices, 6);
  }

  // A box of the picture's one colour, at (x, y, w, h) turned about the origin (ox, oy inside it).
  void fill_box(double x, double y, double w, double h, double ox, double oy, double turn, Tint tint, const FrameLook& look) {
    auto mul = [](int a, int b) { return static_cast<Uint8>((a * b + 127) / 255); };
    const SDL_Color col{mul(look.r, tint.r), mul(look.g, tint.g), mul(look.b, tint.b), tint.a};
    if (turn == 0) {
      Target target;
      if (software_ && software_target(target)) {
        box_in_bands(x, y, w, h, FillColor{col.r, col.g, col.b, col.a}, FillMode::Blend);
        return;
      }
    }
    if (turn == 0) {
      SDL_FRect box{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
      if (!cut_rect(x, y, w, h, box)) return;
      barrier();
      SDL_SetRenderDrawBlendMode(r_, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(r_, &box);
      return;
    }
    // Turned clockwise on screen by -turn degrees, as SDL turns a copy.
    const double a = -turn * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = x + ox, cy = y + oy;
    auto corner = [&](double px, double py) {
      const double ddx = px - cx, ddy = py - cy;
      return P{cx + ddx * ca - ddy * sa, cy + ddx * sa + ddy * ca};
    };
    const P c[4] = {corner(x, y), corner(x + w, y), corner(x + w, y + h), corner(x, y + h)};
    const P m{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    begin_shape();
    for (int i = 0; i < 4; ++i) {
      display_vertex(m.x, m.y, col);
      display_vertex(c[i].x, c[i].y, col);
      display_vertex(c[(i + 1) % 4].x, c[(i + 1) % 4].y, col);
    }
    flush(tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }

  // A box (display pixels) filled in the band drawing, its edges made whole pixels as SDL's
  // software renderer makes them, cut to the surface.
  void box_in_bands(double x, double y, double w, double h, FillColor c, FillMode mode) {
    const auto [sw, sh] = output_size();
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!pixel_span(x, w, -1, sw + 1, x0, x1) || !pixel_span(y, h, -1, sh + 1, y0, y1)) return;
    bands_.box(x0, y0, x1 - x0, y1 - y0, c, mode);
  }

  // The float box SDL fills for (x, y, w, h): `out` as it is while the box is near the surface,
  // else the box cut to the reach of the surface; false when nothing of it can show.
  bool cut_rect(double x, double y, double w, double h, SDL_FRect& out) const {
    if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return false;
    const ClipBox reach = reach_box();
    if (reach.holds(x, y) && reach.holds(x + w, y + h)) return true;
    const double l = std::max(x, reach.x0), t = std::max(y, reach.y0);
    const double r = std::min(x + w, reach.x1), b = std::min(y + h, reach.y1);
    if (!(l < r) || !(t < b)) return false;
    out = SDL_FRect{static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
    return true;
  }

  const unsigned char* frame_pixels(const SpriteInfo& s, int frame) const {
    const size_t bytes = static_cast<size_t>(s.width) * s.height * 4;
    if (s.pixels.size() < bytes * (frame + 1)) return nullptr;
    return s.pixels.data() + bytes * frame;
  }

  SDL_Texture* sprite_texture(int sprite, int frame) {
    SpriteTextures& t = textures_of(sprite);
    if (!t.frames[frame]) {
      const SpriteInfo& s = sprites_.info(sprite);
      if (const unsigned char* px = frame_pixels(s, frame)) t.frames[frame] = texture_from_rgba(px, s.width, s.height);
    }
    return t.frames[frame];
  }

  SDL_Texture* make_sub_texture(int sprite, int frame, std::uint32_t key) {
    const SpriteInfo& s = sprites_.info(sprite);
    const unsigned char* px = frame_pixels(s, frame);
    if (!px) return nullptr;
    const size_t n = static_cast<size_t>(s.width) * s.height;
    sub_pixels_.resize(n * 4);
    invert_for_mod(px, sub_pixels_.data(), n, key);
    return texture_from_rgba(sub_pixels_.data(), s.width, s.height);
  }

  SDL_Texture* sub_texture(int sprite, int frame, std::uint32_t key) {
    if (key == 0) return nullptr;  // a subtractive draw of strength zero changes nothing
    constexpr std::uint32_t kFull = kSubLevels | kSubLevels << 8 | kSubLevels << 16;
    if (key == kFull) {
      SpriteTextures& t = textures_of(sprite);
      if (!t.inverted[frame]) t.inverted[frame] = make_sub_texture(sprite, frame, key);
      return t.inverted[frame];
    }
    for (size_t i = 0; i < sub_cache_.size(); ++i) {
      SubEntry& e = sub_cache_[i];
      if (e.sprite == sprite && e.frame == frame && e.key == key) {
        std::rotate(sub_cache_.begin(), sub_cache_.begin() + i, sub_cache_.begin() + i + 1);  // most recent first
        return sub_cache_.front().tex;
      }
    }
    SDL_Texture* tex = make_sub_texture(sprite, frame, key);
    if (!tex) return nullptr;
    if (sub_cache_.size() >= kTintedSubCacheSize) {
      SDL_DestroyTexture(sub_cache_.back().tex);
      sub_cache_.pop_back();
    }
    sub_cache_.insert(sub_cache_.begin(), SubEntry{sprite, frame, key, tex});
    return tex;
  }

  // A 32-bit surface's pixels without the padding at the end of its rows.
  static void tight_pixels(const SDL_Surface* s, std::vector<unsigned char>& out) {
    const size_t row = static_cast<size_t>(s->w) * 4;
    out.resize(row * s->h);
    for (int y = 0; y < s->h; ++y)
      std::copy_n(static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, row, out.data() + y * row);
  }

  // Text pictures painted at a drawn size and not drawn for a while are let go (the line's own
  // picture stays, for the next time it is drawn that size).
  void let_go_idle_text() {
    for (auto it = text_lru_.rbegin(); it != text_lru_.rend(); ++it) {
      if (!it->level || it->asked_frame >= frame_no_ - LevelCache::kIdleFrames) continue;
      barrier();
      it->level.reset();
    }
  }

  // An upright line in software through the band drawing, from its picture painted at the
  // drawn size (SDL's own smoothing, as its scaled copy would draw it); false leaves it to SDL.
  bool text_in_bands(TextTexture& t, const SDL_FRect& dst) {
    if (!software_ || t.rgba.empty() || (blend_ != BlendMode::Normal && blend_ != BlendMode::Additive)) return false;
    // Where SDL's software copy puts a float rectangle: its corner and size cut to whole pixels.
    if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !(dst.w < 1e5f) || !(dst.h < 1e5f)) return false;
    const float x = std::clamp(dst.x, -1e8f, 1e8f), y = std::clamp(dst.y, -1e8f, 1e8f);
    const int lw = static_cast<int>(dst.w), lh = static_cast<int>(dst.h);
    if (lw <= 0 || lh <= 0 || static_cast<size_t>(lw) * lh > LevelCache::kMaxPaintedPixels) return false;
    if (!t.level || t.level->width() != lw || t.level->height() != lh) {
      const bool steady = t.asked_w == lw && t.asked_h == lh && t.asked_frame >= frame_no_ - 1;
      t.asked_w = lw, t.asked_h = lh, t.asked_frame = frame_no_;
      if (!steady) return false;
      barrier();  // the old picture may still be in the recorded list
      t.level = paint_text_level(t, lw, lh);
      if (!t.level) return false;
    }
    t.asked_frame = frame_no_;
    Target target;
    if (!software_target(target)) return false;
    const Tint tint{static_cast<std::uint8_t>(color_red(color_)), static_cast<std::uint8_t>(color_green(color_)),
                    static_cast<std::uint8_t>(color_blue(color_)), to_byte(alpha_ * 255)};
    bands_.level(*t.level, static_cast<int>(x), static_cast<int>(y), lw, lh, tint,
                 copy_mode(blend_));
    return true;
  }

  std::unique_ptr<SpriteLevel> paint_text_level(const TextTexture& t, int w, int h) {
    if (w == t.w && h == t.h) return std::make_unique<SpriteLevel>(t.rgba.data(), w, h);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(t.rgba.data()), t.w, t.h, 32, t.w * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::unique_ptr<SpriteLevel> level;
    if (src && out && SDL_SoftStretchLinear(src, nullptr, out, nullptr) == 0) {
      tight_pixels(out, text_pixels_);
      level = std::make_unique<SpriteLevel>(text_pixels_.data(), w, h);
    }
    if (src) SDL_FreeSurface(src);
    if (out) SDL_FreeSurface(out);
    return level;
  }

  TextTexture* text_texture(int font, int tier, const char* cstr, std::string_view line, bool sub, std::uint32_t key) {
    key_.clear();
    key_.push_back(static_cast<char>('a' + font));
    key_.push_back(static_cast<char>('0' + tier));
    if (sub) {
      key_.push_back('s');
      key_.append(std::to_string(key));
    }
    key_.push_back('|');
    key_.append(line);
    auto it = text_index_.find(std::string_view(key_));
    if (it != text_index_.end()) {
      text_lru_.splice(text_lru_.begin(), text_lru_, it->second);
      return &*it->second;
    }
    TTF_Font* f = fonts_.font(font, tier);
    if (!f) return nullptr;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, cstr, SDL_Color{255, 255, 255, 255});
    if (!glyphs) return nullptr;
    SDL_Texture* tex = nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    if (sub) {
      const size_t n = static_cast<size_t>(rgba->w) * rgba->h;
      sub_pixels_.resize(n * 4);
      // Rows may be padded: copy them tight before inverting.
      tight_pixels(rgba, text_pixels_);
      invert_for_mod(text_pixels_.data(), sub_pixels_.data(), n, key);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(sub_pixels_.data(), rgba->w, rgba->h, 32, rgba->w * 4, SDL_PIXELFORMAT_RGBA32);
      if (s) {
        tex = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
      }
    } else {
      tex = SDL_CreateTextureFromSurface(r_, rgba);
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<unsigned char> tight;
    if (!sub && software_) tight_pixels(rgba, tight);
    SDL_FreeSurface(rgba);
    if (!tex) return nullptr;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);  // text reads better smoothed at any scale
    if (text_lru_.size() >= kTextCacheSize) {
      TextTexture& old = text_lru_.back();
      if (old.level) barrier();  // its picture may still be in the recorded list
      text_index_.erase(std::string_view(old.key));
      SDL_DestroyTexture(old.tex);
      text_lru_.pop_back();
    }
    text_lru_.push_front(TextTexture{key_, tex, w, h, std::move(tight), nullptr});
    text_index_.emplace(std::string_view(text_lru_.front().key), text_lru_.begin());
    return &text_lru_.front();
  }

  // ---- geometry ---------------------------------------------------------------------------
  static bool all_finite(std::initializer_list<double> vs) {
    for (double v : vs)
      if (!std::isfinite(v)) return false;
    return true;
  }
  double dx(double x) const { return (x - vx_) * sx_; }
  double dy(double y) const { return (y - vy_) * sy_; }
  // One room pixel, or one display pixel if the view shrinks the room.
  double edge_room_x() const { return std::max(1.0, std::fabs(sx_)) / std::max(1e-9, std::fabs(sx_)); }
  double edge_room_y() const { return std::max(1.0, std::fabs(sy_)) / std::max(1e-9, std::fabs(sy_)); }
  double edge_room() const { return std::max(edge_room_x(), edge_room_y()); }

  SDL_Color vertex_color(Color c, double alpha) const {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (blend_ == BlendMode::Subtractive) {
      // MOD multiplies the screen by this colour: one minus the colour times its opacity.
      return SDL_Color{to_byte(255 - color_red(c) * alpha), to_byte(255 - color_green(c) * alpha),
                       to_byte(255 - color_blue(c) * alpha), 255};
    }
    return SDL_Color{static_cast<Uint8>(color_red(c)), static_cast<Uint8>(color_green(c)), static_cast<Uint8>(color_blue(c)),
                     to_byte(alpha * 255)};
  }

  void begin_shape() { shape_.clear(); }
  void vertex(P p, SDL_Color c) { shape_.push_back(ShapeVertex{dx(p.x), dy(p.y), c}); }
  void display_vertex(double x, double y, SDL_Color c) { shape_.push_back(ShapeVertex{x, y, c}); }
  // A quadrilateral as four triangles round its centre. SDL 2.26's software renderer turns a
  // plain two-triangle box into a rectangle fill that drops the blend mode; four do not match.
  void quad(P a, P b, P c, P d, SDL_Color col) { quad4(a, b, c, d, col, col, col, col); }
  void quad4(P a, P b, P c, P d, SDL_Color ca, SDL_Color cb, SDL_Color cc, SDL_Color cd) {
    const P m{(a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4};
    auto avg = [](SDL_Color p, SDL_Color q, SDL_Color r, SDL_Color s) {
      return SDL_Color{static_cast<Uint8>((p.r + q.r + r.r + s.r + 2) / 4), static_cast<Uint8>((p.g + q.g + r.g + s.g + 2) / 4),
                       static_cast<Uint8>((p.b + q.b + r.b + s.b + 2) / 4), static_cast<Uint8>((p.a + q.a + r.a + s.a + 2) / 4)};
    };
    const SDL_Color cm = avg(ca, cb, cc, cd);
    vertex(m, cm), vertex(a, ca), vertex(b, cb);
    vertex(m, cm), vertex(b, cb), vertex(c, cc);
    vertex(m, cm), vertex(c, cc), vertex(d, cd);
    vertex(m, cm), vertex(d, cd), vertex(a, ca);
  }
  void thick_line(P a, P b, double width, SDL_Color ca, SDL_Color cb) {
    double ux = b.x - a.x, uy = b.y - a.y;
    const double len = std::hypot(ux, uy);
    if (!(len > 0) || !std::isfinite(len) || std::isnan(width)) return;
    // A line is never thinner than a display pixel.
    double w = std::max(width, edge_room()) / 2;
    const P da{dx(a.x), dy(a.y)}, db{dx(b.x), dy(b.y)};
    const double shown = std::hypot(db.x - da.x, db.y - da.y);
    if (!std::isfinite(shown) || !(shown > 0)) return;
    // The line's half width across it on the display (the view may stretch one axis more).
    const double per_width = std::fabs(sx_ * sy_) * len / shown;
    double across = per_width * w;
    const ClipBox reach = reach_box();
    bool wide = false;
    if (!reach.holds(da.x, da.y) || !reach.holds(db.x, db.y) || !(across <= kReachPx)) {
      // Far ends or a width beyond reason: only what can show is drawn. Wider than the furthest
      // corner of the surface is from the line covers the same pixels; the line is then cut to
      // the surface grown by that width, keeping its direction and its colours' mix.
      const auto [sw, sh] = output_size();
      const double nx = -(db.y - da.y) / shown, ny = (db.x - da.x) / shown;
      double furthest = 0;
      for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {double(sw), 0.0}, {0.0, double(sh)}, {double(sw), double(sh)}})
        furthest = std::max(furthest, std::fabs((cx - da.x) * nx + (cy - da.y) * ny));
      if (across > furthest + 2) {
        across = furthest + 2;
        w = across / per_width;
      }
      // How far a corner of the line reaches from its middle, on each axis of the display.
      const double corner = w * std::hypot(uy / len * sx_, ux / len * sy_) + 2;
      double t0 = 0, t1 = 1;
      if (!clip_segment(da.x, da.y, db.x, db.y, ClipBox{0, 0, double(sw), double(sh)}.grown(corner), t0, t1)) return;
      const P a0{a.x + ux * t0, a.y + uy * t0}, b0{a.x + ux * t1, a.y + uy * t1};
      const SDL_Color c0 = mix(ca, cb, t0), c1 = mix(ca, cb, t1);
      a = a0, b = b0, ca = c0, cb = c1;
      ux = b.x - a.x, uy = b.y - a.y;
      // A wide line is one quad, cut to the surface as it is handed over: pieces would not make
      // its box any smaller.
      wide = across > 4 * kLinePiecePx;
    }
    const double piece_len = std::hypot(ux, uy);
    if (!(piece_len > 0)) return;
    const double nx = -uy / piece_len * w, ny = ux / piece_len * w;
    // The software renderer visits every pixel of a triangle's bounding box: a long thin line
    // goes in short pieces, so that it costs about its own pixels.
    const double cut_shown = std::hypot(ux * sx_, uy * sy_);
    const int pieces = sdl_soft_ && !wide && cut_shown > 2 * kLinePiecePx ? static_cast<int>(std::ceil(cut_shown / kLinePiecePx)) : 1;
    for (int i = 0; i < pieces; ++i) {
      const double t0 = static_cast<double>(i) / pieces, t1 = static_cast<double>(i + 1) / pieces;
      const P p0{a.x + ux * t0, a.y + uy * t0}, p1{a.x + ux * t1, a.y + uy * t1};
      const SDL_Color c0 = pieces == 1 ? ca : mix(ca, cb, t0), c1 = pieces == 1 ? cb : mix(ca, cb, t1);
      quad4({p0.x + nx, p0.y + ny}, {p1.x + nx, p1.y + ny}, {p1.x - nx, p1.y - ny}, {p0.x - nx, p0.y - ny}, c0, c1, c1, c0);
    }
  }
  static SDL_Color mix(SDL_Color p, SDL_Color q, double t) {
    auto ch = [t](Uint8 u, Uint8 v) { return static_cast<Uint8>(std::lround(u + (v - u) * t)); };
    return SDL_Color{ch(p.r, q.r), ch(p.g, q.g), ch(p.b, q.b), ch(p.a, q.a)};
  }
  void circle_points(double x, double y, double r, int segments) {
    const int n = std::clamp(segments, 3, 1024);
    ring_.clear();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      ring_.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
  }
  // Triangles from a centre to each edge of ring_ (convex outlines).
  void fan(P centre, SDL_Color c_in, SDL_Color c_out) {
    const size_t n = ring_.size();
    if (software_ && n >= 3 && c_in.r == c_out.r && c_in.g == c_out.g && c_in.b == c_out.b && c_in.a == c_out.a) {
      fill_convex_rows(c_in);
      return;
    }
    for (size_t i = 0; i < n; ++i) {
      vertex(centre, c_in);
      vertex(ring_[i], c_out);
      vertex(ring_[(i + 1) % n], c_out);
    }
  }
  // A convex ring_ of one colour as one box per display row: the pixels whose centres lie
  // inside (the software renderer would visit the whole bounding box of every thin triangle of
  // a fan).
  void fill_convex_rows(SDL_Color col) {
    const size_t n = ring_.size();
    shown_.clear();
    double top = 1e300, bottom = -1e300;
    for (const P& p : ring_) {
      shown_.push_back({dx(p.x), dy(p.y)});
      if (!std::isfinite(shown_.back().x) || !std::isfinite(shown_.back().y)) return;
      top = std::min(top, shown_.back().y);
      bottom = std::max(bottom, shown_.back().y);
    }
    if (!std::isfinite(top) || !std::isfinite(bottom)) return;
    const auto [w, h] = output_size();
    // Only the surface's rows are visited, however far the shape reaches.
    const int y0 = held_int(std::ceil(top - 0.5), 0, h), y1 = held_int(std::floor(bottom - 0.5), -1, h - 1);
    rows_.clear();
    for (int y = y0; y <= y1; ++y) {
      const double yc = y + 0.5;
      double l = 1e300, r = -1e300;
      for (size_t i = 0; i < n; ++i) {
        const P& a = shown_[i];
        const P& b = shown_[(i + 1) % n];
        if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc)) {
          const double x = a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x);
          l = std::min(l, x), r = std::max(r, x);
        }
      }
      const int xl = held_int(std::ceil(l - 0.5), 0, w), xr = held_int(std::floor(r - 0.5), -1, w - 1);
      if (xl <= xr) rows_.push_back(SDL_Rect{xl, y, xr - xl + 1, 1});
    }
    if (rows_.empty()) return;
    Target target;
    if (software_target(target)) {
      spans_.clear();
      for (const SDL_Rect& row : rows_) spans_.push_back(Span{row.x, row.y, row.w});
      bands_.spans(spans_.data(), spans_.size(), FillColor{col.r, col.g, col.b, col.a}, fill_mode(blend_));
      return;
    }
    barrier();
    SDL_SetRenderDrawBlendMode(r_, sdl_mode(blend_));
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRects(r_, rows_.data(), static_cast<int>(rows_.size()));
  }
  void polyline_closed(double width, SDL_Color col) {
    const size_t n = ring_.size();
    for (size_t i = 0; i < n; ++i) thick_line(ring_[i], ring_[(i + 1) % n], width, col, col);
  }
  // The shape's triangles to SDL, each cut to the reach of the surface where a corner lies
  // beyond it (a corner that is not a number drops its triangle).
  void flush() { flush(sdl_mode(blend_)); }
  void flush(SDL_BlendMode mode) {
    if (shape_.empty()) return;
    const ClipBox reach = reach_box();
    verts_.clear();
    auto put = [this](double x, double y, SDL_Color c) {
      verts_.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(x), static_cast<float>(y)}, c, SDL_FPoint{0, 0}});
    };
    for (size_t i = 0; i + 2 < shape_.size(); i += 3) {
      const ShapeVertex* t = &shape_[i];
      if (reach.holds(t[0].x, t[0].y) && reach.holds(t[1].x, t[1].y) && reach.holds(t[2].x, t[2].y)) {
        for (int k = 0; k < 3; ++k) put(t[k].x, t[k].y, t[k].c);
        continue;
      }
      ClipVertex in[3], out[7];
      for (int k = 0; k < 3; ++k) in[k] = ClipVertex{t[k].x, t[k].y, {double(t[k].c.r), double(t[k].c.g), double(t[k].c.b), double(t[k].c.a)}};
      const size_t n = clip_polygon(in, 3, reach, out);
      auto colour = [](const ClipVertex& v) {
        auto ch = [](double c) { return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L)); };
        return SDL_Color{ch(v.carry[0]), ch(v.carry[1]), ch(v.carry[2]), ch(v.carry[3])};
      };
      for (size_t k = 1; k + 1 < n; ++k) {
        put(out[0].x, out[0].y, colour(out[0]));
        put(out[k].x, out[k].y, colour(out[k]));
        put(out[k + 1].x, out[k + 1].y, colour(out[k + 1]));
      }
    }
    if (verts_.empty()) return;
    float l = verts_[0].position.x, r = l, t = verts_[0].position.y, b = t;
    for (const SDL_Vertex& v : verts_) {
      l = std::min(l, v.position.x), r = std::max(r, v.position.x);
      t = std::min(t, v.position.y), b = std::max(b, v.position.y);
    }
    const auto [w, h] = output_size();
    if (r < 0 || b < 0 || l > w || t > h) return;  // nothing of it on the surface
    barrier();
    SDL_SetRenderDrawBlendMode(r_, mode);
    SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
  }

  ClipBox surface_box() const {
    const auto [w, h] = output_size();
    return ClipBox{0, 0, static_cast<double>(w), static_cast<double>(h)};
  }
  ClipBox reach_box() const { return surface_box().grown(kReachPx); }

  // A texture on the box (x, y, w, h) turned about (ox, oy) inside it by `turn` degrees
  // counter-clockwise and mirrored as `flip` says (as SDL_RenderCopyExF draws it, or
  // SDL_RenderCopyF unturned), as two textured triangles cut to the reach of the surface first:
  // for a copy reaching far off the surface, which SDL would make ints of, or turn through new
  // surfaces of its whole size. `col` multiplies the texture.
  void copy_cut(SDL_Texture* tex, int tw, int th, double x, double y, double w, double h, double ox, double oy, double turn,
                int flip, SDL_Color col) {
    if (turn == 0 && flip == 0) {
      copy_upright_cut(tex, tw, th, x, y, w, h);
      return;
    }
    const double a = -turn * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = x + ox, cy = y + oy;
    const double u0 = (flip & SDL_FLIP_HORIZONTAL) ? 1 : 0, v0 = (flip & SDL_FLIP_VERTICAL) ? 1 : 0;
    ClipVertex in[4];
    const double corners[4][4] = {{x, y, u0, v0}, {x + w, y, 1 - u0, v0}, {x + w, y + h, 1 - u0, 1 - v0}, {x, y + h, u0, 1 - v0}};
    for (int i = 0; i < 4; ++i) {
      const double ddx = corners[i][0] - cx, ddy = corners[i][1] - cy;
      in[i] = ClipVertex{cx + ddx * ca - ddy * sa, cy + ddx * sa + ddy * ca, {corners[i][2], corners[i][3], 0, 0}};
    }
    ClipVertex out[8];
    // SDL's software renderer is handed only what lands on the surface.
    const size_t n = clip_polygon(in, 4, sdl_soft_ ? surface_box().grown(1) : reach_box(), out);
    if (n < 3) return;
    verts_.clear();
    for (size_t k = 1; k + 1 < n; ++k)
      for (const ClipVertex* v : {&out[0], &out[k], &out[k + 1]})
        verts_.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(v->x), static_cast<float>(v->y)}, col,
                                    // (held inside the texture: SDL's software renderer reads past it otherwise)
                                    SDL_FPoint{static_cast<float>(std::clamp(v->carry[0], 0.0, 1.0)),
                                               static_cast<float>(std::clamp(v->carry[1], 0.0, 1.0))}});
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    barrier();
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
  }

  // An upright copy cut to the surface as whole texels: the texels that show, each edge one
  // (which may reach far) held to the surface. SDL's software renderer places a textured
  // triangle's texture by whole texels at its corners, and scales a copy through a surface of
  // its whole size, so at a runaway scale only copies of whole texels cut to the surface show the
  // right ones at the cost of what shows.
  void copy_upright_cut(SDL_Texture* tex, int tw, int th, double x, double y, double w, double h) {
    if (tw <= 0 || th <= 0 || !(w > 0) || !(h > 0)) return;
    const ClipBox reach = sdl_soft_ ? surface_box().grown(1) : reach_box();
    struct Piece {
      int first, count;  // texels
      double at, size;   // on the display
    };
    // Along one axis: up to three pieces, the first and last texel held to [lo, hi].
    auto pieces = [](double at, double size, int texels, double lo, double hi, Piece* out) {
      const double from = std::max(at, lo), to = std::min(at + size, hi);
      if (!(from < to)) return 0;
      const double per = size / texels;
      const int i0 = held_int(std::floor((from - at) / per), 0, texels - 1);
      const int i1 = std::max(i0 + 1, held_int(std::ceil((to - at) / per), 1, texels));
      auto place = [&](int first, int count) {
        const double a = std::max(lo, at + first * per), b = std::min(hi, at + (first + count) * per);
        return Piece{first, count, a, b - a};
      };
      int n = 0;
      out[n++] = place(i0, 1);
      if (i1 - i0 > 2) out[n++] = place(i0 + 1, i1 - i0 - 2);
      if (i1 - i0 > 1) out[n++] = place(i1 - 1, 1);
      return n;
    };
    Piece across[3], down[3];
    const int nx = pieces(x, w, tw, reach.x0, reach.x1, across), ny = pieces(y, h, th, reach.y0, reach.y1, down);
    if (nx == 0 || ny == 0) return;
    barrier();
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const SDL_Rect src{across[i].first, down[j].first, across[i].count, down[j].count};
        const SDL_FRect dst{static_cast<float>(across[i].at), static_cast<float>(down[j].at), static_cast<float>(across[i].size),
                            static_cast<float>(down[j].size)};
        SDL_RenderCopyF(r_, tex, &src, &dst);
      }
  }

  // Whether a copy onto the box (x, y, w, h), turned as given, must go through copy_cut: it
  // reaches beyond the surface's reach, or SDL's software renderer would turn (or mirror) it
  // through surfaces larger than a quarter of the frame.
  bool copy_needs_cut(double x, double y, double w, double h, double ox, double oy, bool turned) const {
    const ClipBox reach = reach_box(), surface = surface_box();
    // SDL's software renderer scales a copy through a surface of its size, turns one through two.
    if (sdl_soft_ && w * h > surface.x1 * surface.y1 * (turned ? 0.25 : 1)) return true;
    if (turned) {
      // Turned, the copy stays within its furthest corner's distance of the pivot.
      const double d = std::hypot(std::max(std::fabs(ox), std::fabs(w - ox)), std::max(std::fabs(oy), std::fabs(h - oy)));
      return !reach.holds(x + ox - d, y + oy - d) || !reach.holds(x + ox + d, y + oy + d);
    }
    return !reach.holds(x, y) || !reach.holds(x + w, y + h);
  }

  bool offscreen_;
  DisplayConfig config_;
  Sprites& sprites_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  bool video_started_ = false;
  bool software_ = false;  // our own drawing on SDL's software renderer, off screen or in the window
  bool sdl_soft_ = false;  // SDL's software renderer (whoever draws on it)
  long frame_no_ = 0;
  LevelCache levels_;
  BandDrawer bands_;  // after levels_: it goes first
  std::unique_ptr<ThreadChooser> chooser_;  // while the thread count is ours to choose
  std::chrono::steady_clock::time_point frame_wall_;  // when the frame began
  std::pair<int, int> size_{0, 0};                    // a window's size within a frame
  bool size_known_ = false;
  std::vector<int> tile_xs_;  // a tiled layer's copies' left edges, display pixels
  std::vector<double> tiles_x_, tiles_y_;  // its copies' places that show, room pixels

  double vx_ = 0, vy_ = 0, sx_ = 1, sy_ = 1;
  BlendMode blend_ = BlendMode::Normal;
  Color color_ = col_white;
  double alpha_ = 1;

  std::vector<SpriteTextures> sprite_tex_;
  std::vector<SubEntry> sub_cache_;  // most recently used first
  std::vector<unsigned char> sub_pixels_, text_pixels_;
  std::list<TextTexture> text_lru_;  // most recently used first
  std::unordered_map<std::string_view, std::list<TextTexture>::iterator> text_index_;
  std::string key_;

  struct ShapeVertex {
    double x, y;  // display pixels
    SDL_Color c;
  };
  std::vector<ShapeVertex> shape_;  // the shape being made, three corners a triangle
  std::vector<SDL_Vertex> verts_;
  std::vector<P> ring_, shown_;
  std::vector<SDL_Rect> rows_;
  std::vector<Span> spans_;
  FontBook fonts_;
  TextLines lines_;
};

}  // namespace

std::unique_ptr<Renderer> make_sdl_renderer(bool offscreen, const DisplayConfig& config, Sprites& sprites) {
  return std::make_unique<SdlRenderer>(offscreen, config, sprites);
}

}  // namespace engine::gfx_detail
