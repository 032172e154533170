#include "engine/gfx/bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "engine/gfx/clip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::gfx_detail {

namespace {

// Bands handed out per thread: short enough that a thread done with an empty band takes another
// while a busy one (the heads-up display, a crowd of enemies) is still drawn.
constexpr int kBandsPerThread = 4;
constexpr int kMinBandRows = 8;

// A disc's centre and radius on a grid of 2^-20 pixel, where moving the centre up by a band's
// top row is exact: each band then works out the same rows and shades as the whole frame does.
double on_grid(double v) {
  constexpr double kGrid = 1 << 20;
  if (!std::isfinite(v) || std::fabs(v) >= (1 << 30)) return v;
  return std::round(v * kGrid) / kGrid;
}

long clipped(long a, long b, long lo, long hi) { return std::max(0L, std::min(b, hi) - std::max(a, lo)); }

}  // namespace

// ---- the pool ---------------------------------------------------------------------------

WorkerPool::WorkerPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

namespace {
// How long a thread done with its part looks for the next job before it sleeps: a frame's
// replays come a fraction of a millisecond apart, and waking a sleeping thread can take longer
// than that on a busy machine. Between frames (and while the game idles) they sleep.
constexpr auto kKeenFor = std::chrono::microseconds(400);

inline void pause_briefly() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

void WorkerPool::run(const std::function<void(int)>& job) {
  if (workers_.empty()) {
    job(0);
    return;
  }
  job_ = &job;
  bool sleepers = false;
  {
    std::lock_guard lock(mutex_);
    gate_.store(0, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    sleepers = sleeping_ > 0;
  }
  if (sleepers) wake_.notify_all();
  job(0);
  // Whoever has not come in by now finds nothing left to do: shut them out, wait for the rest.
  const auto inside = [this] { return (gate_.load(std::memory_order_acquire) & ~kClosed) != 0; };
  if ((gate_.fetch_or(kClosed, std::memory_order_acq_rel) & ~kClosed) == 0) return;
  const auto until = std::chrono::steady_clock::now() + kKeenFor;
  while (inside() && std::chrono::steady_clock::now() < until) pause_briefly();
  if (inside()) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !inside(); });
  }
}

void WorkerPool::work(int index) {
  std::uint64_t seen = 0;
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kKeenFor;
    while (generation_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) pause_briefly();
    {
      std::unique_lock lock(mutex_);
      if (generation_.load(std::memory_order_acquire) == seen && !stopping_) {
        ++sleeping_;
        wake_.wait(lock, [&] { return stopping_ || generation_.load(std::memory_order_acquire) != seen; });
        --sleeping_;
      }
      if (stopping_) return;
      seen = generation_.load(std::memory_order_acquire);
    }
    // In only while the job is open; the job then read is the one the caller waits on.
    std::uint32_t g = gate_.load(std::memory_order_acquire);
    bool in = false;
    while (!(g & kClosed) && !in)
      in = gate_.compare_exchange_weak(g, g + 1, std::memory_order_acq_rel, std::memory_order_acquire);
    if (!in) continue;
    (*job_)(index);
    if (gate_.fetch_sub(1, std::memory_order_acq_rel) == (kClosed | 1)) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

// ---- the choice of threads --------------------------------------------------------------

namespace {
double mean_of(const double* v, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += v[i];
  return n > 0 ? sum / n : 0;
}
double median_of(double* v, int n) {
  if (n <= 0) return 0;
  std::nth_element(v, v + n / 2, v + n);
  return v[n / 2];
}
}  // namespace

void ThreadChooser::start_window() {
  frames_ = one_count_ = many_count_ = 0;
  many_sum_ = 0;
}

void ThreadChooser::hand_back(bool failed) {
  sharing_ = on_trial_ = false;
  current_ = 1;
  if (failed) {
    hold_one_ = next_hold_;
    next_hold_ = std::min(2 * next_hold_, kLongestHoldFrames);
  }
  start_window();
}

int ThreadChooser::frame(double ms) {
  ms = std::isfinite(ms) && ms > 0 ? ms : 0;
  if (current_ > 1) {
    manys_[many_count_++] = ms;
    many_sum_ += ms;
  } else {
    ones_[one_count_++] = ms;
  }
  ++frames_;
  if (hold_one_ > 0) --hold_one_;
  if (on_trial_ && many_count_ >= kHopelessAfter && many_sum_ > one_mean_ * many_count_) {
    hand_back(true);
    return current_;
  }
  if (frames_ >= kWindowFrames) {
    const double quickest_one = one_count_ > 0 ? *std::min_element(ones_, ones_ + one_count_) : 0;
    const double one_mean = mean_of(ones_, one_count_), one_median = median_of(ones_, one_count_);
    if (!sharing_) {
      one_mean_ = one_mean;
      if (most_ > 1 && quickest_one > kWorthSharingMs && hold_one_ == 0) sharing_ = on_trial_ = true;
    } else if (!(quickest_one > kCheapAgainMs)) {
      hand_back(false);  // the frames got cheap: one thread draws them well within budget
    } else {
      const double many_mean = many_sum_ / std::max(1, many_count_);
      const double many_median = median_of(manys_, many_count_);
      if (!(many_mean <= one_mean * kKeptShare && many_median <= one_median * kKeptShare)) {
        // No measurable help (or the other threads now wait for cores): back to one for a while.
        hand_back(true);
      } else if (on_trial_) {
        on_trial_ = false;
        next_hold_ = kRecheckFrames;  // they help: trials are worth their cost again
      }
    }
    start_window();
  }
  // On more threads, every kProbeEvery-th frame of the window is drawn on one.
  current_ = sharing_ && frames_ % kProbeEvery != kProbeEvery - 1 ? most_ : 1;
  return current_;
}

// ---- the bands --------------------------------------------------------------------------

BandDrawer::BandDrawer(int threads) { set_threads(threads); }

BandDrawer::~BandDrawer() = default;

void BandDrawer::set_threads(int threads) {
  threads = std::clamp(threads, 1, kMaxThreads);
  if (threads == threads_ && !scratch_.empty()) return;
  replay();
  threads_ = threads;
  // Down to one thread, the pool's threads are left asleep, not ended: ending one waits until it
  // gets a core (milliseconds on a busy machine, inside the frame that hands back), and a
  // chooser comes back to the same count.
  if (threads_ > 1 && (!pool_ || pool_->threads() != threads_)) {
    pool_.reset();
    pool_ = std::make_unique<WorkerPool>(threads_);
  }
  while (scratch_.size() < static_cast<size_t>(threads_)) scratch_.push_back(std::make_unique<Scratch>());
}

void BandDrawer::set_target(const Target& t) {
  if (t.pixels == target_.pixels && t.pitch == target_.pitch && t.width == target_.width && t.height == target_.height) return;
  replay();
  target_ = t;
}

void BandDrawer::push(const Cmd& c, long pixels) {
  if (c.top >= c.bottom || c.bottom <= 0 || c.top >= target_.height) return;
  cmds_.push_back(c);
  pixels_ += pixels;
}

void BandDrawer::box(int x, int y, int w, int h, FillColor c, FillMode mode) {
  Cmd cmd{};
  cmd.kind = Kind::Box;
  cmd.fill = mode;
  cmd.x = x, cmd.y = y, cmd.w = w, cmd.h = h;
  cmd.c1 = c;
  cmd.top = y;
  cmd.bottom = static_cast<int>(std::min<long>(target_.height, static_cast<long>(y) + h));
  push(cmd, clipped(x, static_cast<long>(x) + w, 0, target_.width) * clipped(y, static_cast<long>(y) + h, 0, target_.height));
}

void BandDrawer::spans(const Span* spans, size_t count, FillColor c, FillMode mode) {
  if (count == 0) return;
  Cmd cmd{};
  cmd.kind = Kind::Spans;
  cmd.fill = mode;
  cmd.c1 = c;
  cmd.first = spans_.size();
  cmd.count = count;
  cmd.top = spans[0].y;
  cmd.bottom = spans[0].y + 1;
  long pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    spans_.push_back(spans[i]);
    cmd.top = std::min(cmd.top, spans[i].y);
    cmd.bottom = std::max(cmd.bottom, spans[i].y + 1);
    pixels += std::max(0, spans[i].w);
  }
  const size_t before = cmds_.size();
  push(cmd, pixels);
  if (cmds_.size() == before) spans_.resize(cmd.first);  // nothing of it on the frame
}

void BandDrawer::disc(double cx, double cy, double r, FillColor inner, FillColor outer, FillMode mode) {
  if (!(r > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
  Cmd cmd{};
  cmd.kind = Kind::Disc;
  cmd.fill = mode;
  cmd.cx = cx, cmd.cy = on_grid(cy), cmd.r = on_grid(r);
  if (!(cmd.r > 0)) return;
  cmd.c1 = inner, cmd.c2 = outer;
  cmd.top = held_int(std::floor(cmd.cy - cmd.r) - 1, -kFarRow, kFarRow);
  cmd.bottom = held_int(std::ceil(cmd.cy + cmd.r) + 1, -kFarRow, kFarRow);
  const double span = std::min(2 * cmd.r, static_cast<double>(std::max(target_.width, target_.height)));
  push(cmd, static_cast<long>(span * span * 0.8));
}

void BandDrawer::level(const SpriteLevel& level, int x, int y, int w, int h, Tint tint, CopyMode mode) {
  // What the copy makes lazily is made here, on the recording thread, not by the bands at once.
  if (mode != CopyMode::Over) level.premultiply();
  Cmd cmd{};
  cmd.kind = Kind::Level;
  cmd.copy = mode;
  cmd.x = x, cmd.y = y, cmd.w = w, cmd.h = h;
  cmd.tint = tint;
  cmd.level = &level;
  cmd.top = y;
  cmd.bottom = static_cast<int>(std::min<long>(target_.height, static_cast<long>(y) + h));
  push(cmd, clipped(x, static_cast<long>(x) + w, 0, target_.width) * clipped(y, static_cast<long>(y) + h, 0, target_.height));
}

void BandDrawer::across(const SpriteLevel& level, const int* xs, size_t count, int y, Tint tint, CopyMode mode) {
  if (count == 0) return;
  if (mode != CopyMode::Over) level.premultiply();
  Cmd cmd{};
  cmd.kind = Kind::Across;
  cmd.copy = mode;
  cmd.y = y, cmd.h = level.height();
  cmd.tint = tint;
  cmd.level = &level;
  cmd.first = xs_.size();
  cmd.count = count;
  cmd.top = y;
  cmd.bottom = static_cast<int>(std::min<long>(target_.height, static_cast<long>(y) + cmd.h));
  long pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    xs_.push_back(xs[i]);
    pixels += clipped(xs[i], static_cast<long>(xs[i]) + level.width(), 0, target_.width);
  }
  const size_t before = cmds_.size();
  push(cmd, pixels * clipped(y, static_cast<long>(y) + cmd.h, 0, target_.height));
  if (cmds_.size() == before) xs_.resize(cmd.first);  // nothing of it on the frame
}

void BandDrawer::turned(const SpriteLevel& level, const Turn& turn, Tint tint, CopyMode mode) {
  if (mode != CopyMode::Over) level.premultiply();
  Cmd cmd{};
  cmd.kind = Kind::Turned;
  cmd.copy = mode;
  cmd.tint = tint;
  cmd.level = &level;
  cmd.turn = turn;
  SpriteLevel::turned_rows(turn, cmd.top, cmd.bottom);
  cmd.bottom = std::min(cmd.bottom, target_.height);
  const double side = std::max(turn.w, turn.h);
  push(cmd, static_cast<long>(std::min(side * side * 2, 1e9)));
}

void BandDrawer::draw_band(int band_top, int band_bottom, Scratch& scratch) const {
  const Target t{target_.pixels + static_cast<size_t>(band_top) * target_.pitch, target_.pitch, target_.width,
                 band_bottom - band_top};
  const bool whole = band_top == 0 && band_bottom == target_.height;
  for (const Cmd& c : cmds_) {
    if (c.bottom <= band_top || c.top >= band_bottom) continue;
    switch (c.kind) {
      case Kind::Box: fill_box(t, c.x, c.y - band_top, c.w, c.h, c.c1, c.fill); break;
      case Kind::Spans: {
        if (whole) {
          fill_spans(t, spans_.data() + c.first, c.count, c.c1, c.fill);
          break;
        }
        scratch.spans.clear();
        for (size_t i = c.first; i < c.first + c.count; ++i) {
          Span s = spans_[i];
          if (s.y < band_top || s.y >= band_bottom) continue;
          s.y -= band_top;
          scratch.spans.push_back(s);
        }
        fill_spans(t, scratch.spans.data(), scratch.spans.size(), c.c1, c.fill);
        break;
      }
      case Kind::Disc: scratch.disc.draw(t, c.cx, c.cy - band_top, c.r, c.c1, c.c2, c.fill); break;
      case Kind::Level: c.level->draw_stretched(t, c.x, c.y - band_top, c.w, c.h, c.tint, c.copy); break;
      case Kind::Across: c.level->draw_across(t, xs_.data() + c.first, c.count, c.y - band_top, c.tint, c.copy); break;
      case Kind::Turned: {
        Turn k = c.turn;
        k.py -= band_top;
        c.level->draw_turned(t, k, c.tint, c.copy);
        break;
      }
    }
  }
}

void BandDrawer::replay() {
  if (cmds_.empty()) return;
  ++replays_;
  const int h = target_.height;
  if (target_.pixels && h > 0) {
    if (threads_ <= 1 || pixels_ < kSharedFromPixels || h < 2 * kMinBandRows) {
      draw_band(0, h, *scratch_[0]);
    } else {
      const int bands = std::clamp(h / kMinBandRows, 1, threads_ * kBandsPerThread);
      std::atomic<int> next{0};
      pool_->run([&](int index) {
        Scratch& s = *scratch_[static_cast<size_t>(index)];
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1))
          draw_band(static_cast<int>(static_cast<long>(h) * b / bands), static_cast<int>(static_cast<long>(h) * (b + 1) / bands), s);
      });
    }
  }
  cmds_.clear();
  spans_.clear();
  xs_.clear();
  pixels_ = 0;
}

}  // namespace engine::gfx_detail
