#pragma once
// A frame's own pixel work over several cores. The software renderer's hand-made copies and
// fills are not drawn at once but written down as small commands; at the next point where SDL
// itself draws (or the frame ends) the list is replayed by a few threads, each on its own
// horizontal band of the frame. Every pixel sees the same commands in the same order as with
// one thread, so the picture is the same to the byte whatever the number of threads.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/gfx/soft_fill.h"
#include "engine/gfx/sprite_levels.h"

namespace engine::gfx_detail {

// A few threads kept for the pool's life: after a job each looks for the next for a moment,
// then sleeps until woken.
class WorkerPool {
 public:
  explicit WorkerPool(int threads);  // threads including the caller's own
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  int threads() const { return static_cast<int>(workers_.size()) + 1; }
  // Runs job(index) on the calling thread (index 0) and on each worker (its own index) that
  // comes to it before the caller's part is done; returns when every thread that came is done.
  // The job shares its work out itself (each thread takes the next piece until none is left),
  // so the caller alone can do it all: on a busy machine a worker the system has not run yet
  // is not waited for.
  void run(const std::function<void(int)>& job);

 private:
  void work(int index);

  // The workers inside the current job, and kClosed once the caller has done its part.
  static constexpr std::uint32_t kClosed = 1u << 31;

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;  // set while closed with nobody inside
  std::atomic<std::uint64_t> generation_{0};         // one more for every job
  std::atomic<std::uint32_t> gate_{kClosed};
  int sleeping_ = 0;                                 // workers asleep on wake_
  bool stopping_ = false;
};

// How many threads a frame's bands are drawn with, chosen from what the frames cost: one while
// one thread draws a frame well within its budget; more on trial when it does not, kept only
// while they draw measurably faster than one (on a machine whose other work takes the cores,
// the threads wait on each other and one is faster). While more are tried or kept, one frame in
// kProbeEvery is drawn on one thread: the comparison is then between frames drawn under the
// same load, not against a window of one thread's from before the load changed. The picture is
// the same whatever the count.
class ThreadChooser {
 public:
  static constexpr int kWindowFrames = 30;      // frames judged together for each decision
  static constexpr int kProbeEvery = 5;         // on more threads, one frame in this many on one
  static constexpr double kWorthSharingMs = 4;  // a frame's drawing on one thread under this stays on one
  // Once more threads help, one thread takes the frames back for their cheapness only under
  // this: a room whose frames on one hover about kWorthSharingMs does not give up the gain.
  static constexpr double kCheapAgainMs = 3;
  // More threads stay when both their mean and their median frame take at most this share of
  // the one-thread frames': a few stretched frames on either side do not decide alone.
  static constexpr double kKeptShare = 0.85;
  // A trial whose first this many frames on more threads take longer on average than one
  // thread's frames did just before is cut there: its frames are the slow ones.
  static constexpr int kHopelessAfter = 8;
  // After more threads failed, one thread is held this many frames, twice that after a second
  // failure in a row, and so on up to kLongestHoldFrames: on a machine that stays busy the
  // trials grow rare. A trial that helps starts the holds again from the shortest.
  static constexpr int kRecheckFrames = 600;
  static constexpr int kLongestHoldFrames = 8 * kRecheckFrames;

  explicit ThreadChooser(int most) : most_(most < 1 ? 1 : most) {}
  // The count for the next frame (1 on the frames that compare, while more are chosen).
  int threads() const { return current_; }
  // The count chosen: more than one while more threads are tried or kept.
  int chosen() const { return sharing_ ? most_ : 1; }
  // One frame's drawing at threads(), wall time in milliseconds: the count for the next frame.
  // A window's quickest frame on one thread stands for the work itself (a loaded machine
  // stretches the others with waits for a core), its mean and median for what frames cost.
  int frame(double ms);
  // Frames one thread is held for after the next failure of more threads (tests, the log).
  int next_hold() const { return next_hold_; }

 private:
  void hand_back(bool failed);
  void start_window();

  int most_, current_ = 1;
  bool sharing_ = false;   // more threads tried or kept
  bool on_trial_ = false;  // tried, not yet judged
  int frames_ = 0;         // of the window so far
  double ones_[kWindowFrames] = {}, manys_[kWindowFrames] = {};  // its frames on one and on more
  int one_count_ = 0, many_count_ = 0;
  double many_sum_ = 0;
  double one_mean_ = 0;    // the last window wholly on one thread
  int hold_one_ = 0;       // frames to stay on one thread after more did not help
  int next_hold_ = kRecheckFrames;
};

class BandDrawer {
 public:
  // At most this many threads draw one frame.
  static constexpr int kMaxThreads = 8;
  // A batch smaller than this (pixels touched, about) is drawn on the calling thread alone:
  // waking the others would cost more than it saves.
  static constexpr long kSharedFromPixels = 96 * 1024;

  explicit BandDrawer(int threads = 1);
  ~BandDrawer();
  void set_threads(int threads);
  int threads() const { return threads_; }

  // The frame's pixels for what is recorded next; a different surface replays what is pending
  // on the old one first.
  void set_target(const Target& t);
  const Target& target() const { return target_; }

  void box(int x, int y, int w, int h, FillColor c, FillMode mode);
  void spans(const Span* spans, size_t count, FillColor c, FillMode mode);
  void disc(double cx, double cy, double r, FillColor inner, FillColor outer, FillMode mode);
  // `level` must stay alive until the next replay (the renderer replays before its level cache
  // lets any level go).
  void level(const SpriteLevel& level, int x, int y, int w, int h, Tint tint, CopyMode mode);
  // Copies of `level` side by side at (xs[i], y), drawn as SpriteLevel::draw_across does.
  void across(const SpriteLevel& level, const int* xs, size_t count, int y, Tint tint, CopyMode mode);
  // A turned copy of `level`, as SpriteLevel::draw_turned draws it.
  void turned(const SpriteLevel& level, const Turn& turn, Tint tint, CopyMode mode);

  bool empty() const { return cmds_.empty(); }
  size_t pending() const { return cmds_.size(); }
  // Draws everything recorded, in order, and empties the list.
  void replay();
  // Replays so far, for the counts of a frame's drawing.
  long replays() const { return replays_; }

 private:
  enum class Kind : std::uint8_t { Box, Spans, Disc, Level, Across, Turned };
  struct Cmd {
    Kind kind;
    FillMode fill;
    CopyMode copy;
    int top, bottom;  // rows [top, bottom) it may touch
    int x, y, w, h;
    FillColor c1, c2;
    Tint tint;
    double cx, cy, r;
    const SpriteLevel* level;
    size_t first, count;  // its spans in spans_ (its copies' edges in xs_)
    Turn turn;
  };
  struct Scratch {
    GradientDisc disc;
    std::vector<Span> spans;
  };
  void push(const Cmd& c, long pixels);
  void draw_band(int band_top, int band_bottom, Scratch& scratch) const;

  int threads_ = 1;
  std::unique_ptr<WorkerPool> pool_;  // the last count above one, asleep while one draws
  std::vector<std::unique_ptr<Scratch>> scratch_;  // one per thread, at least
  Target target_;
  std::vector<Cmd> cmds_;
  std::vector<Span> spans_;
  std::vector<int> xs_;  // the left edges of the copies drawn across
  long pixels_ = 0;  // about how many the pending commands touch
  long replays_ = 0;
};

}  // namespace engine::gfx_detail
