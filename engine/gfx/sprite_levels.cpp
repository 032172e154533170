/*
 * Turns RGBA pictures into packed pixels with a list of visible runs per row, and draws those runs
 * onto a clipped target by blending, adding or subtracting. The run list lets the upright copies
 * skip clear stretches and copy long opaque ones whole, while the turned copy samples the pixels
 * directly. Adding and subtracting read a second, premultiplied pixel array, built on first need,
 * so premultiply() has to run before that array is touched. A cache keeps finished pictures by
 * sprite, frame and size; its map, its use order, its list of sizes per frame and its byte count
 * describe the same entries and must change together.
 */
#include "engine/gfx/sprite_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/clip.h"
#include "engine/gfx/pixel_runs.h"

namespace engine::gfx_detail {

// Starts from "opaque and one colour" and lets the pixels disprove it. The colour is the first
// pixel's and means something only while uniform holds. No pixels gives the default look, and rgba
// is not read.
FrameLook look_of(const unsigned char* rgba, size_t pixels) {
  FrameLook look;
  if (pixels == 0) return look;
  look.opaque = true;
  look.uniform = true;
  look.r = rgba[0], look.g = rgba[1], look.b = rgba[2];
  for (size_t i = 0; i < pixels; ++i, rgba += 4) {
    if (rgba[3] != 255) {
      // One pixel short of full alpha settles both answers, so the scan can stop: uniform is
      // claimed only for a fully opaque picture.
      look.opaque = look.uniform = false;
      break;
    }
    if (rgba[0] != look.r || rgba[1] != look.g || rgba[2] != look.b) look.uniform = false;
  }
  return look;
}

// Negative sizes count as zero, giving a level with no pixels and no runs. The runs of row y are
// runs_[rows_[y]] up to, not including, runs_[rows_[y + 1]].
SpriteLevel::SpriteLevel(const unsigned char* rgba, int width, int height)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_) {
  // Bytes r, g, b, a become one word with alpha on top: 10, 20, 30, 255 gives 0xFF0A141E.
  for (size_t i = 0; i < px_.size(); ++i, rgba += 4)
    px_[i] = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
  rows_.reserve(static_cast<size_t>(h_) + 1);
  for (int y = 0; y < h_; ++y) {
    rows_.push_back(static_cast<std::uint32_t>(runs_.size()));
    const std::uint32_t* row = px_.data() + static_cast<size_t>(y) * w_;
    auto alpha = [row](int x) { return row[x] >> 24; };
    int x = 0;
    while (x < w_) {
      if (alpha(x) == 0) {
        ++x;
        continue;
      }
      // A stretch of visible pixels, short transparent gaps included: copying a transparent
      // pixel, or blending an opaque one, gives what skipping it or copying it would, so one
      // long run serves where many short ones would go a pixel at a time.
      const int start = x;
      // end stays one past the last visible pixel seen, so a clear tail is never part of the
      // stretch.
      int end = x;
      while (x < w_) {
        if (alpha(x) != 0) {
          end = ++x;
          continue;
        }
        int gap = x;
        while (gap < w_ && alpha(gap) == 0 && gap - x < kLongGap) ++gap;
        // The stretch ends if the gap reaches the row's end or is still clear after kLongGap
        // pixels. A gap of exactly kLongGap is still bridged, because the pixel after it is the
        // one tested here.
        if (gap == w_ || alpha(gap) == 0) break;
        x = gap;
      }
      // Only long opaque stretches are copied as they are; the rest is blended.
      int from = start;
      // from is the first column not yet in a run. If a stretch [2, 40) is opaque over [10, 30)
      // and 20 reaches kLongOpaque, the runs are [2, 10) blended, [10, 30) opaque and [30, 40)
      // blended. Shorter opaque pieces stay inside the blended run around them.
      for (int i = start; i < end;) {
        if (alpha(i) != 255) {
          ++i;
          continue;
        }
        int j = i;
        while (j < end && alpha(j) == 255) ++j;
        if (j - i >= kLongOpaque) {
          if (i > from) runs_.push_back(Run{from, i - from, false});
          runs_.push_back(Run{i, j - i, true});
          from = j;
        }
        i = j;
      }
      if (end > from) runs_.push_back(Run{from, end - from, false});
      x = end;
    }
  }
  // One closing entry, so that rows_[row + 1] can be read for the last row too.
  rows_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

void SpriteLevel::draw(const Target& t, int x, int y, Tint tint, bool additive) const {
  if (!t.pixels || tint.a == 0) return;
  // The clip is in the level's own rows and columns. With x = -5, w_ = 20 and a target 10 wide,
  // columns [5, 15) are left, which land on screen columns 0 to 9.
  const int row0 = std::max(0, -y), row1 = std::min(h_, t.height - y);
  const int col0 = std::max(0, -x), col1 = std::min(w_, t.width - x);
  if (row0 >= row1 || col0 >= col1) return;
  const bool plain = tint.plain();
  const RunFactors f = RunFactors::of(tint);
  // Judged by the strongest of the tint's factors, so a value that adds nothing there adds nothing
  // in the weaker channels either.
  const int silent = largest_silent_channel(f.largest());
  if (additive) {
    if (silent == 255) return;  // the tint adds nothing to any pixel
    // add_unsilent reads the premultiplied pixels and the block peaks without checking that they
    // exist.
    premultiply();
  }
  for (int row = row0; row < row1; ++row) {
    // Shifted by x, so that one index serves both sides: dst[i] is the screen pixel under level
    // column i.
    std::uint32_t* dst = t.pixels + static_cast<size_t>(row + y) * t.pitch + x;
    const std::uint32_t* src = px_.data() + static_cast<size_t>(row) * w_;
    for (std::uint32_t k = rows_[row]; k < rows_[row + 1]; ++k) {
      const Run& run = runs_[k];
      const int a = std::max(run.x, col0), b = std::min(run.x + run.length, col1);
      if (a >= b) continue;
      if (additive) {
        add_unsilent(dst, a, b, row, f, silent);
        continue;
      }
      // A tint would change the copied pixels, so a straight copy needs a plain one as well as an
      // opaque run.
      if (run.opaque && plain) {
        std::memcpy(dst + a, src + a, static_cast<size_t>(b - a) * 4);
        continue;
      }
      blend_run(dst, a, b, src, tint);
    }
  }
}

// Blends src[a, b) (straight alpha, times the tint) over dst[a, b).
void SpriteLevel::blend_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint) {
  runs::blend(best_simd(), dst + a, src + a, b - a, tint);
}

void SpriteLevel::draw_stretched(const Target& t, int x, int y, int w, int h, Tint tint, CopyMode mode) const {
  if (!t.pixels || tint.a == 0 || w <= 0 || h <= 0 || w_ <= 0 || h_ <= 0) return;
  if (mode == CopyMode::Subtract && (tint.r | tint.g | tint.b) == 0) return;
  // At the level's own size no picking is needed, and the additive copy can pass over dim blocks,
  // which are laid out by level column.
  if (w == w_ && h == h_) {
    if (mode == CopyMode::Subtract) subtract(t, x, y, tint);
    else draw(t, x, y, tint, mode == CopyMode::Add);
    return;
  }
  const int row0 = std::max(0, -y), row1 = std::min(h, t.height - y);
  const int col0 = std::max(0, -x), col1 = std::min(w, t.width - x);
  if (row0 >= row1 || col0 >= col1) return;
  if (mode != CopyMode::Over) premultiply();
  const std::uint32_t* base = mode == CopyMode::Over ? px_.data() : premultiplied_.data();
  const bool plain = tint.plain();
  // One screen row picked from the level; each drawing thread has its own.
  thread_local std::vector<std::uint32_t> stretched;
  // Indexed by the copy's own column j, hence w entries even when the clip leaves few. It grows
  // and is not shrunk, and its old contents don't matter, as [a, b) is filled before it is read.
  if (stretched.size() < static_cast<size_t>(w)) stretched.resize(static_cast<size_t>(w));
  std::uint32_t* row_px = stretched.data();
  // Screen column j shows the level's column (2j + 1) w_ / 2w, row alike (nearest pixel).
  auto ceil_div = [](long long n, long long d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); };
  for (int row = row0; row < row1; ++row) {
    // Samples at the row's middle: 4 level rows shown on 2 screen rows give 1 * 4 / 4 = 1 and 3 *
    // 4 / 4 = 3. The long long factors keep the products from overflowing an int.
    const int sr = std::min(h_ - 1, static_cast<int>((2LL * row + 1) * h_ / (2LL * h)));
    std::uint32_t* dst = t.pixels + static_cast<size_t>(row + y) * t.pitch + x;
    const std::uint32_t* src = base + static_cast<size_t>(sr) * w_;
    for (std::uint32_t k = rows_[sr]; k < rows_[sr + 1]; ++k) {
      const Run& run = runs_[k];
      // The screen columns whose level column lies in the run.
      const int a = std::max(col0, static_cast<int>(ceil_div(2LL * run.x * w - w_, 2LL * w_)));
      // This inverts the picking formula, rounding up. With w_ = 4, w = 8 and a run over level
      // columns [1, 3), a = ceil(12 / 8) = 2 and b = ceil(44 / 8) = 6, and screen columns 2 to 5
      // do pick 1, 1, 2, 2. Touching runs share a boundary, so no column is drawn twice; when
      // shrinking, a run may get no column at all.
      const int b = std::min(col1, static_cast<int>(ceil_div(2LL * (run.x + run.length) * w - w_, 2LL * w_)));
      if (a >= b) continue;
      for (int j = a; j < b; ++j) row_px[j] = src[std::min(w_ - 1, static_cast<int>((2LL * j + 1) * w_ / (2LL * w)))];
      switch (mode) {
        case CopyMode::Add: add_run(dst, a, b, row_px, tint); break;
        case CopyMode::Subtract: subtract_run(dst, a, b, row_px, tint); break;
        case CopyMode::Over:
          if (run.opaque && plain) std::memcpy(dst + a, row_px + a, static_cast<size_t>(b - a) * 4);
          else blend_run(dst, a, b, row_px, tint);
          break;
      }
    }
  }
}

// Built once, on the first additive or subtractive copy, so a level that is only blended never
// pays for it. The filled array itself is the mark that the work is done, grey bytes and peaks
// included.
void SpriteLevel::premultiply() const {
  if (!premultiplied_.empty()) return;
  premultiplied_.resize(px_.size());
  for (size_t i = 0; i < px_.size(); ++i) {
    const std::uint32_t p = px_[i], al = p >> 24;
    // Each colour is scaled by its own alpha, so 200 at alpha 128 becomes about 100. The top byte
    // is left at zero: the alpha is already in the colours.
    premultiplied_[i] = div255(((p >> 16) & 255) * al) << 16 | div255(((p >> 8) & 255) * al) << 8 | div255((p & 255) * al);
  }
  // A grey picture (the vignette's ramp) is added from one byte a pixel: a quarter of the
  // memory to read, and small enough to stay in the processor's cache from frame to frame.
  const bool grey = std::all_of(premultiplied_.begin(), premultiplied_.end(), [](std::uint32_t p) {
    // Multiplying the low byte by 0x010101 repeats it in the three channels, so equality means
    // they are the same: 0x40 gives 0x404040.
    return (p & 255) * 0x010101u == p;
  });
  if (grey) {
    grey_.resize(premultiplied_.size());
    for (size_t i = 0; i < grey_.size(); ++i) grey_[i] = static_cast<std::uint8_t>(premultiplied_[i]);
  }
  // Each block's brightest channel, for the additive copy to pass over what a faint tint
  // leaves unchanged.
  const int per_row = (w_ + kPeakBlock - 1) / kPeakBlock;
  // The block count is rounded up so that a partial last block has its own peak: with blocks of
  // 16, a width of 33 takes 3. add_unsilent must work out per_row the same way.
  peaks_.assign(static_cast<size_t>(per_row) * h_, 0);
  for (int y = 0; y < h_; ++y) {
    const std::uint32_t* row = premultiplied_.data() + static_cast<size_t>(y) * w_;
    std::uint8_t* peak = peaks_.data() + static_cast<size_t>(y) * per_row;
    for (int x = 0; x < w_; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t m = std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255});
      std::uint8_t& at = peak[x / kPeakBlock];
      if (m > at) at = static_cast<std::uint8_t>(m);
    }
  }
}

// The additive copy of row `row`'s [a, b), passing over the blocks whose every channel is at
// most `silent` (each adds nothing at these factors: the screen stays as it is).
void SpriteLevel::add_unsilent(std::uint32_t* dst, int a, int b, int row, RunFactors f, int silent) const {
  const std::uint32_t* src = premultiplied_.data() + static_cast<size_t>(row) * w_;
  const int per_row = (w_ + kPeakBlock - 1) / kPeakBlock;
  const std::uint8_t* peak = peaks_.data() + static_cast<size_t>(row) * per_row;
  const Simd simd = best_simd();
  int i = a;
  while (i < b) {
    // Up to the next block boundary, or b if that is nearer. Runs start anywhere, so the first
    // step may cover part of a block; its peak still holds, being the maximum over the whole
    // block.
    int end = std::min(b, (i / kPeakBlock + 1) * kPeakBlock);
    if (peak[i / kPeakBlock] <= silent) {
      i = end;
      continue;
    }
    while (end < b && peak[end / kPeakBlock] > silent) end = std::min(b, end + kPeakBlock);
    // Neighbouring blocks that do add something were joined into [i, end) above, so one call
    // covers them. grey_ is filled only when the three channels agree in every pixel, so one byte
    // stands for all of them.
    if (!grey_.empty()) runs::add_grey(simd, dst + i, grey_.data() + static_cast<size_t>(row) * w_ + i, end - i, f);
    else runs::add(simd, dst + i, src + i, end - i, f);
    i = end;
  }
}

// Skipping the clear pixels between runs is exact here: their premultiplied colour is zero, which
// multiplies the screen by one.
void SpriteLevel::subtract(const Target& t, int x, int y, Tint tint) const {
  if (!t.pixels || tint.a == 0 || (tint.r | tint.g | tint.b) == 0) return;
  const int row0 = std::max(0, -y), row1 = std::min(h_, t.height - y);
  const int col0 = std::max(0, -x), col1 = std::min(w_, t.width - x);
  if (row0 >= row1 || col0 >= col1) return;
  premultiply();
  for (int row = row0; row < row1; ++row) {
    std::uint32_t* dst = t.pixels + static_cast<size_t>(row + y) * t.pitch + x;
    const std::uint32_t* src = premultiplied_.data() + static_cast<size_t>(row) * w_;
    for (std::uint32_t k = rows_[row]; k < rows_[row + 1]; ++k) {
      const Run& run = runs_[k];
      const int a = std::max(run.x, col0), b = std::min(run.x + run.length, col1);
      if (a < b) subtract_run(dst, a, b, src, tint);
    }
  }
}

// Multiplies dst[a, b) by one minus src[a, b) (premultiplied colour) times the tint's colour
// and opacity; the screen's alpha stays.
void SpriteLevel::subtract_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint) const {
  runs::subtract(best_simd(), dst + a, src + a, b - a, RunFactors::of(tint));
}

// Adds src[a, b) (premultiplied colour) times the tint's colour and opacity onto dst[a, b),
// each channel held at 255; the screen's alpha stays.
void SpriteLevel::add_run(std::uint32_t* dst, int a, int b, const std::uint32_t* src, Tint tint) const {
  runs::add(best_simd(), dst + a, src + a, b - a, RunFactors::of(tint));
}

// Null means there is no level to draw with for this call. A size is built only on its second ask
// in the same or successive frames, so a size that passes by once costs no painting.
const SpriteLevel* LevelCache::find(const Sprites& sprites, int sprite, int frame, int width, int height, long frame_no) {
  if (width <= 0 || height <= 0 || sprite < 0 || sprite >= sprites.count()) return nullptr;
  const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (area > (sprites.info(sprite).painted ? kMaxPaintedPixels : kMaxPickedPixels)) return nullptr;
  const Key key{sprite, frame, width, height};
  if (auto it = levels_.find(key); it != levels_.end()) return touch(it->second, frame_no);
  Asked& asked = asked_[key];
  // An ask continues the count if the last one was in this frame or the one before: last asked in
  // frame 10, it goes on in 11 and starts again in 12.
  const bool running = asked.frame_no >= frame_no - 1;
  asked.times = running ? asked.times + 1 : 1;
  if (!running) asked.since = frame_no;
  asked.frame_no = frame_no;
  if (asked.times < 2) {
    // The key just asked carries the current frame number, so it survives this sweep.
    if (asked_.size() > 4096)  // sizes asked once long ago are forgotten
      std::erase_if(asked_, [frame_no](const auto& e) { return e.second.frame_no < frame_no - 1; });
    return nullptr;
  }
  // asked refers into this map and must not be used from here on.
  asked_.erase(key);

  const SpriteInfo& s = sprites.info(sprite);
  const size_t px = static_cast<size_t>(width) * height;
  const unsigned char* rgba = nullptr;
  const size_t own = static_cast<size_t>(s.width) * s.height * 4;
  // The size test makes sure the pixel array reaches to the end of this frame, not just its start.
  if (width == s.width && height == s.height && s.pixels.size() >= own * (static_cast<size_t>(frame) + 1)) {
    rgba = s.pixels.data() + own * frame;  // its own size: the pixels as painted at load
  } else if (s.painted) {
    // Cleared, not just resized, as the buffer may still hold the picture painted before. The
    // picking branch below overwrites every pixel and needs no clearing.
    paint_buf_.assign(px * 4, 0);
    paint_sprite_frame(s, frame, width, height, paint_buf_.data());
    rgba = paint_buf_.data();
  } else {
    // Pixels the game made itself: picked nearest, as a scaled copy picks them.
    if (s.pixels.size() < own * (static_cast<size_t>(frame) + 1)) return nullptr;
    const unsigned char* base = s.pixels.data() + own * frame;
    paint_buf_.resize(px * 4);
    for (int y = 0; y < height; ++y) {
      // Samples at pixel middles, like the stretched copy: 4 rows picked down to 2 take rows 1 and
      // 3.
      const int sy = std::min(s.height - 1, static_cast<int>((y + 0.5) * s.height / height));
      for (int x = 0; x < width; ++x) {
        const int sx = std::min(s.width - 1, static_cast<int>((x + 0.5) * s.width / width));
        std::memcpy(&paint_buf_[(static_cast<size_t>(y) * width + x) * 4], base + (static_cast<size_t>(sy) * s.width + sx) * 4, 4);
      }
    }
    rgba = paint_buf_.data();
  }
  // The constructor packs the pixels into its own array. It must run before the scratch is let go,
  // since rgba may point into it.
  SpriteLevel level(rgba, width, height);
  // A big picture's scratch is not kept for the next one (most levels are small).
  if (paint_buf_.capacity() > kPaintBufKeep) std::vector<unsigned char>().swap(paint_buf_);
  return insert(key, std::move(level), frame_no);
}

// The level returned may differ in size from the one asked for, so the caller has to stretch it to
// width by height. Pictures under kNearFromPixels go straight to find.
const SpriteLevel* LevelCache::find_near(const Sprites& sprites, int sprite, int frame, int width, int height,
                                         long frame_no) {
  if (width <= 0 || height <= 0) return nullptr;
  if (static_cast<long long>(width) * height < kNearFromPixels) return find(sprites, sprite, frame, width, height, frame_no);
  const Key key{sprite, frame, width, height};
  if (auto it = levels_.find(key); it != levels_.end()) return touch(it->second, frame_no);
  // The nearest level of the frame within reach, if any.
  const Key* best = nullptr;
  // Declared outside the search because best points at it afterwards.
  Key near{};
  if (auto s = sizes_.find(frame_key(sprite, frame)); s != sizes_.end()) {
    double best_off = kNearShare;
    for (const auto& [w, h] : s->second) {
      // The worse of the two relative differences counts. For 200 x 100 wanted and 190 x 104 kept,
      // that is max(0.05, 0.04) = 0.05. A difference of exactly kNearShare is accepted.
      const double off = std::max(std::fabs(w - width) / double(width), std::fabs(h - height) / double(height));
      if (off <= best_off) best_off = off, near = Key{sprite, frame, w, h}, best = &near;
    }
  }
  if (!best) return find(sprites, sprite, frame, width, height, frame_no);
  // Painted at its own size once it has held still for a while.
  const Asked& asked = asked_[key];
  const bool running = asked.frame_no >= frame_no - 1;
  // since is the first frame of an unbroken series of asks for this exact size. A picture that
  // changes size every frame keeps starting new keys, so it goes on using near levels.
  if (running && frame_no - asked.since >= kSteadyFrames) return find(sprites, sprite, frame, width, height, frame_no);
  Asked& a = asked_[key];
  if (!running) a.since = frame_no, a.times = 0;
  // Stamped although another size is served: without it the series would look broken in the next
  // frame and since would never grow old.
  a.frame_no = frame_no;
  if (asked_.size() > 4096)
    std::erase_if(asked_, [frame_no](const auto& e) { return e.second.frame_no < frame_no - 1; });
  auto it = levels_.find(*best);
  if (it == levels_.end()) return nullptr;
  // Counts as a use of the near level, so it does not go idle while it stands in for other sizes.
  return touch(it->second, frame_no);
}

// Needs no second ask and no painting, as the pixels are already there at this size. Null if the
// sprite or frame is out of range or the pixel array does not hold the whole frame.
const SpriteLevel* LevelCache::own(const Sprites& sprites, int sprite, int frame, long frame_no) {
  if (sprite < 0 || sprite >= sprites.count()) return nullptr;
  const SpriteInfo& s = sprites.info(sprite);
  const size_t bytes = static_cast<size_t>(s.width) * s.height * 4;
  if (s.width <= 0 || s.height <= 0 || frame < 0 || s.pixels.size() < bytes * (static_cast<size_t>(frame) + 1)) return nullptr;
  const Key key{sprite, frame, s.width, s.height};
  if (auto it = levels_.find(key); it != levels_.end()) return touch(it->second, frame_no);
  const SpriteLevel* kept = insert(key, SpriteLevel(s.pixels.data() + bytes * frame, s.width, s.height), frame_no);
  // The size is now kept, so a count begun by find or find_near has no more use.
  asked_.erase(key);
  return kept;
}

// The key must not be in the cache yet, which find and own check first: the byte count and the
// order are updated before the map is.
const SpriteLevel* LevelCache::insert(const Key& key, SpriteLevel level, long frame_no) {
  // Room is made before the new key joins the order, so the new level cannot be the one dropped.
  // Its size is also read before it is moved from.
  make_room(level.bytes());
  bytes_ += level.bytes();
  order_.push_front(key);
  auto [it, inserted] = levels_.emplace(key, Entry{order_.begin(), std::move(level), frame_no});
  if (inserted) sizes_[frame_key(key.sprite, key.frame)].emplace_back(key.width, key.height);
  return &it->second.level;
}

const SpriteLevel* LevelCache::touch(Entry& e, long frame_no) {
  // splice moves the list node without invalidating iterators, so e.in_order stays right.
  order_.splice(order_.begin(), order_, e.in_order);
  // A smaller frame number than the one stored does not make the entry look older.
  e.used = std::max(e.used, frame_no);
  return &e.level;
}

void LevelCache::let_go_idle(long frame_no) {
  // The order runs from the latest used to the earliest: the idle ones are at its end.
  auto idle = [&] { return !order_.empty() && levels_.find(order_.back())->second.used < frame_no - kIdleFrames; };
  if (!idle()) return;
  // Called once, before the first drop, while the levels still exist.
  if (on_release_) on_release_();
  while (idle()) drop_oldest();
}

// A level bigger than the whole budget empties the cache and is then still inserted, so bytes_ can
// exceed budget_ until the next call.
void LevelCache::make_room(size_t needed) {
  if (order_.empty() || bytes_ + needed <= budget_) return;
  if (on_release_) on_release_();
  while (!order_.empty() && bytes_ + needed > budget_) drop_oldest();
}

// The order must not be empty. The sizes list goes first because it needs the key held in the map
// entry; leaving a size behind would let find_near choose a level that is gone.
void LevelCache::drop_oldest() {
  auto it = levels_.find(order_.back());
  bytes_ -= it->second.level.bytes();
  if (auto s = sizes_.find(frame_key(it->first.sprite, it->first.frame)); s != sizes_.end()) {
    std::erase(s->second, std::pair<int, int>(it->first.width, it->first.height));
    if (s->second.empty()) sizes_.erase(s);
  }
  levels_.erase(it);
  order_.pop_back();
}

// Draws copies at several x positions on one y, finishing a screen row for all of them before the
// next. Within a row they go in the order of xs, so overlapping copies come out as if drawn one
// after another.
void SpriteLevel::draw_across(const Target& t, const int* xs, size_t count, int y, Tint tint, CopyMode mode) const {
  if (!t.pixels || tint.a == 0 || count == 0) return;
  if (mode == CopyMode::Subtract && (tint.r | tint.g | tint.b) == 0) return;
  const int row0 = std::max(0, -y), row1 = std::min(h_, t.height - y);
  if (row0 >= row1) return;
  if (mode != CopyMode::Over) premultiply();
  const bool plain = tint.plain();
  for (int row = row0; row < row1; ++row) {
    std::uint32_t* line = t.pixels + static_cast<size_t>(row + y) * t.pitch;
    const size_t at = static_cast<size_t>(row) * w_;
    for (size_t i = 0; i < count; ++i) {
      const int x = xs[i];
      // The clip is per copy: one that is off the target is skipped without affecting the others.
      const int col0 = std::max(0, -x), col1 = std::min(w_, t.width - x);
      if (col0 >= col1) continue;
      std::uint32_t* dst = line + x;
      for (std::uint32_t k = rows_[row]; k < rows_[row + 1]; ++k) {
        const Run& run = runs_[k];
        const int a = std::max(run.x, col0), b = std::min(run.x + run.length, col1);
        if (a >= b) continue;
        switch (mode) {
          case CopyMode::Add: add_run(dst, a, b, premultiplied_.data() + at, tint); break;
          case CopyMode::Subtract: subtract_run(dst, a, b, premultiplied_.data() + at, tint); break;
          case CopyMode::Over:
            if (run.opaque && plain) std::memcpy(dst + a, px_.data() + at + a, static_cast<size_t>(b - a) * 4);
            else blend_run(dst, a, b, px_.data() + at, tint);
            break;
        }
      }
    }
  }
}

// Turns the four corners about the pivot (ox, oy), placed at (px, py), and takes their lowest and
// highest y; bottom is exclusive. A 10 x 4 copy with pivot (5, 2) at py = 50 and a quarter turn
// spans 45 to 55, giving 44 and 56. The result is not clipped to a target.
void SpriteLevel::turned_rows(const Turn& k, int& top, int& bottom) {
  double lo = 1e18, hi = -1e18;
  for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {k.w, 0.0}, {k.w, k.h}, {0.0, k.h}}) {
    const double y = k.py + k.sin_a * (cx - k.ox) + k.cos_a * (cy - k.oy);
    lo = std::min(lo, y), hi = std::max(hi, y);
  }
  // The extra row on each side leaves room for rounding; the per-pixel test in draw_turned decides
  // what is really covered.
  top = held_int(std::floor(lo) - 1, -kFarRow, kFarRow);
  bottom = held_int(std::ceil(hi) + 1, -kFarRow, kFarRow);
}

void SpriteLevel::draw_turned(const Target& t, const Turn& k, Tint tint, CopyMode mode) const {
  // Written as !(k.w > 0) so that a NaN size is refused as well.
  if (!t.pixels || tint.a == 0 || w_ <= 0 || h_ <= 0 || !(k.w > 0) || !(k.h > 0)) return;
  if (mode == CopyMode::Subtract && (tint.r | tint.g | tint.b) == 0) return;
  if (!std::isfinite(k.px) || !std::isfinite(k.py) || !std::isfinite(k.cos_a) || !std::isfinite(k.sin_a)) return;
  int top = 0, bottom = 0;
  turned_rows(k, top, bottom);
  const int row0 = std::max(0, top), row1 = std::min(t.height, bottom);
  if (row0 >= row1) return;
  double left = 1e18, right = -1e18;
  for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {k.w, 0.0}, {k.w, k.h}, {0.0, k.h}}) {
    const double x = k.px + k.cos_a * (cx - k.ox) - k.sin_a * (cy - k.oy);
    left = std::min(left, x), right = std::max(right, x);
  }
  const int col0 = held_int(std::floor(left) - 1, 0, t.width);
  const int col1 = held_int(std::ceil(right) + 1, 0, t.width);
  if (col0 >= col1) return;
  if (mode != CopyMode::Over) premultiply();
  const std::uint32_t* base = mode == CopyMode::Over ? px_.data() : premultiplied_.data();
  thread_local std::vector<std::uint32_t> picked;
  // Indexed by screen column, so the target's width is enough for any copy.
  if (picked.size() < static_cast<size_t>(t.width)) picked.resize(static_cast<size_t>(t.width));
  std::uint32_t* row_px = picked.data();
  // From the copy's size to the level's: a level 32 wide drawn 64 wide has ku = 0.5, so ux = 10.7
  // picks column 5.
  const double ku = w_ / k.w, kv = h_ / k.h;
  for (int row = row0; row < row1; ++row) {
    // The upright copy's point under each pixel centre of the row, a step of (cos, -sin) a pixel.
    const double dy = row + 0.5 - k.py, dx0 = col0 + 0.5 - k.px;
    // This is the corner formula run backwards. A rotation is undone by flipping the sign of the
    // sine, which holds only if cos_a and sin_a belong to the same angle.
    double ux = k.ox + k.cos_a * dx0 + k.sin_a * dy, uy = k.oy - k.sin_a * dx0 + k.cos_a * dy;
    int a = -1, b = -1;
    for (int x = col0; x < col1; ++x, ux += k.cos_a, uy -= k.sin_a) {
      if (ux < 0 || uy < 0 || ux >= k.w || uy >= k.h) {
        // The buffer still holds earlier rows, so a miss must be written. Zero leaves the screen
        // unchanged in all three modes.
        row_px[x] = 0;
        continue;
      }
      // A point just inside the far edge can round up to w_ or h_ once scaled, hence the limits.
      // Mirroring afterwards stays in range.
      int u = std::min(w_ - 1, static_cast<int>(ux * ku)), v = std::min(h_ - 1, static_cast<int>(uy * kv));
      if (k.flip_x) u = w_ - 1 - u;
      if (k.flip_y) v = h_ - 1 - v;
      row_px[x] = base[static_cast<size_t>(v) * w_ + u];
      if (a < 0) a = x;
      b = x + 1;
    }
    if (a < 0) continue;
    std::uint32_t* dst = t.pixels + static_cast<size_t>(row) * t.pitch;
    // The runs are of no use here, because a turned screen row crosses many level rows. [a, b)
    // spans the first to the last pixel hit, and opaque pixels are blended too.
    switch (mode) {
      case CopyMode::Add: add_run(dst, a, b, row_px, tint); break;
      case CopyMode::Subtract: subtract_run(dst, a, b, row_px, tint); break;
      case CopyMode::Over: blend_run(dst, a, b, row_px, tint); break;
    }
  }
}

void LevelCache::clear() {
  // The callback comes before anything is freed, and is skipped when there are no levels to give
  // up.
  if (on_release_ && !levels_.empty()) on_release_();
  levels_.clear();
  order_.clear();
  asked_.clear();
  sizes_.clear();
  bytes_ = 0;
}

}  // namespace engine::gfx_detail
