#pragma once
// Sprite frames painted again at the size they are drawn, for the software renderer: a frame
// drawn at its level's size is copied pixel for pixel, so it is as sharp as the painter makes
// it and costs only its visible pixels (its rows are cut into runs, the transparent gaps
// skipped). Also what a frame's pixels say about it (opaque, one colour), so the renderers can
// draw it the cheap way.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/gfx/sprites.h"

namespace engine::gfx_detail {

// x / 255, rounded, for x in 0 .. 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// What a painted frame looks like, from its RGBA pixels.
struct FrameLook {
  bool opaque = false;   // every pixel fully opaque
  bool uniform = false;  // opaque and every pixel the same colour
  std::uint8_t r = 0, g = 0, b = 0;
};
FrameLook look_of(const unsigned char* rgba, size_t pixels);

// Colour and opacity a copy is multiplied by (255: unchanged).
struct Tint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool plain() const { return (r & g & b & a) == 255; }
};

// The pixels a copy lands on: 32-bit words 0xAARRGGBB (SDL's ARGB8888 and RGB888).
struct Target {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // words from one row to the next
  int width = 0, height = 0;
};

enum class CopyMode { Over, Add, Subtract };

// Where a turned (or mirrored) copy lands: target = pivot + R (upright - origin), R turning by
// the angle whose cosine and sine are given (clockwise on the screen for a positive sine).
struct Turn {
  double px = 0, py = 0;  // the pivot on the target, pixels
  double ox = 0, oy = 0;  // the pivot in the upright copy, pixels from its top-left corner
  double w = 0, h = 0;    // the upright copy's size on the target
  double cos_a = 1, sin_a = 0;
  bool flip_x = false, flip_y = false;  // mirrored before it is turned
};

struct RunFactors;  // engine/gfx/pixel_runs.h

class SpriteLevel {
 public:
  // `rgba`: width * height pixels, bytes R, G, B, A (straight alpha).
  SpriteLevel(const unsigned char* rgba, int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  size_t bytes() const { return px_.size() * 4 + runs_.size() * sizeof(Run) + rows_.size() * 4; }
  // Copies the level with its top-left corner at (x, y), clipped to the target: alpha blending
  // ("over", as SDL's blend mode) or adding the colour times its opacity (SDL's additive mode).
  void draw(const Target& t, int x, int y, Tint tint, bool additive) const;
  // The subtractive copy: each screen channel times one minus the level's colour times its
  // coverage and the tint's channel and opacity (SDL's modulate with the inverted picture).
  void subtract(const Target& t, int x, int y, Tint tint) const;
  // Any of the three copies stretched to w x h, each screen pixel showing the level's nearest
  // (for sizes close to the level's own, while a zoom goes on).
  void draw_stretched(const Target& t, int x, int y, int w, int h, Tint tint, CopyMode mode) const;
  // Copies side by side, each with its top-left corner at (xs[i], y), drawn screen row by screen
  // row across all of them: the picture of drawing them one after another (a later copy over an
  // earlier one), in one sweep down the target instead of one per copy.
  void draw_across(const Target& t, const int* xs, size_t count, int y, Tint tint, CopyMode mode) const;
  // A copy turned (and mirrored) as `turn` says, each target pixel showing the level's pixel
  // nearest to the point its centre comes from.
  void draw_turned(const Target& t, const Turn& turn, Tint tint, CopyMode mode) const;
  // The target rows [top, bottom) a turned copy may touch.
  static void turned_rows(const Turn& turn, int& top, int& bottom);
  // Makes the premultiplied copy the additive and subtractive copies read (once; they make it
  // themselves when first drawn, so a level drawn from several threads has it made first).
  void premultiply() const;

 private:
  struct Run {
    std::int32_t x, length;
    bool opaque;
  };
  int w_, h_;
  static constexpr int kPeakBlock = 32;  // pixels of a row whose brightest channel is kept
  // A row's runs end at transparent gaps of this many pixels; opaque stretches this long are
  // copied as they are (shorter ones are blended with their neighbours).
  static constexpr int kLongGap = 8, kLongOpaque = 16;
  void add_unsilent(std::uint32_t* dst, int a, int b, int row, RunFactors f, int silent) const;
  void add_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint) const;
  void subtract_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint) const;
  static void blend_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint);

  std::vector<std::uint32_t> px_;   // 0xAARRGGBB, straight alpha
  mutable std::vector<std::uint32_t> premultiplied_;  // 0x00RRGGBB times alpha, made when first added
  mutable std::vector<std::uint8_t> grey_;  // for a grey picture: its premultiplied channel, one byte a pixel
  mutable std::vector<std::uint8_t> peaks_;  // per row, each block's brightest premultiplied channel
  std::vector<Run> runs_;           // the visible runs, row after row
  std::vector<std::uint32_t> rows_;  // index of each row's first run, and one past the last
};

// Levels by sprite, frame and size. A size gets its level once it is asked for twice (on one
// frame or on two frames in a row), so a sprite whose drawn size changes every frame is not
// painted again every frame; levels unused longest go first when the cache is full, and a level
// unused for kIdleFrames goes at the next let_go_idle, so that the cache holds what the last few
// seconds drew, not every size a long run (a camera that zooms, a hero who grows) ever drew.
class LevelCache {
 public:
  explicit LevelCache(size_t budget_bytes = kBudgetBytes) : budget_(budget_bytes) {}
  // Larger copies stay with SDL: painting takes longer than picking the game's own pixels. A
  // picked level holds its pixels twice (as picked and premultiplied), so one much larger than
  // the screen (a glow drawn around it) would hold tens of megabytes for the part that shows.
  static constexpr size_t kMaxPaintedPixels = 1u << 20;
  static constexpr size_t kMaxPickedPixels = 4u << 20;
  static constexpr size_t kBudgetBytes = 128u << 20;  // all levels together
  const SpriteLevel* find(const Sprites& sprites, int sprite, int frame, int width, int height, long frame_no);
  // As find, but while a large frame's drawn size keeps changing (a zoom), a level of a size
  // within kNearShare of it is given, to be drawn stretched; its own level is painted once the
  // size has held for kSteadyFrames frames. A zoom then paints now and again, not every frame.
  static constexpr double kNearShare = 0.04;
  static constexpr long kSteadyFrames = 12;
  static constexpr int kNearFromPixels = 64 * 64;
  const SpriteLevel* find_near(const Sprites& sprites, int sprite, int frame, int width, int height, long frame_no);
  // The frame at its own size, made at once: what a turned copy is picked from while its drawn
  // size has no level (or never may have one). Null for a frame without pixels.
  const SpriteLevel* own(const Sprites& sprites, int sprite, int frame, long frame_no);
  void clear();
  static constexpr long kIdleFrames = 240;
  // Lets go the levels not asked for since frame_no - kIdleFrames (once a frame).
  void let_go_idle(long frame_no);
  // Called before any level is let go (to make room, or by clear), while every level handed
  // out is still alive: whoever keeps pointers to levels uses them up there.
  void on_release(std::function<void()> f) { on_release_ = std::move(f); }
  size_t bytes() const { return bytes_; }
  size_t count() const { return levels_.size(); }

 private:
  struct Key {
    int sprite, frame, width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(k.sprite) * 1000003u + static_cast<size_t>(k.frame)) * 1000003u +
             (static_cast<size_t>(k.width) << 16 ^ static_cast<size_t>(k.height));
    }
  };
  struct Entry {
    std::list<Key>::iterator in_order;
    SpriteLevel level;
    long used = 0;  // the last frame it was handed out on
  };
  struct Asked {
    long frame_no = -10;
    int times = 0;
    long since = 0;  // first frame of the run of frames it has been asked on
  };
  void make_room(size_t needed);
  // `level` kept under `key` as the newest, room made for it first.
  const SpriteLevel* insert(const Key& key, SpriteLevel level, long frame_no);
  void drop_oldest();
  const SpriteLevel* touch(Entry& e, long frame_no);
  static std::uint64_t frame_key(int sprite, int frame) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(sprite)) << 32 | static_cast<std::uint32_t>(frame);
  }

  std::unordered_map<Key, Entry, KeyHash> levels_;
  std::list<Key> order_;  // most recently used first
  std::unordered_map<Key, Asked, KeyHash> asked_;
  std::unordered_map<std::uint64_t, std::vector<std::pair<int, int>>> sizes_;  // levels made, by sprite and frame
  size_t budget_;
  size_t bytes_ = 0;
  std::vector<unsigned char> paint_buf_;
  static constexpr size_t kPaintBufKeep = 4u << 20;  // bytes
  std::function<void()> on_release_;
};

}  // namespace engine::gfx_detail
