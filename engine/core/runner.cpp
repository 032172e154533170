#include "engine/core/runner.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/room.h"
#include "engine/platform/log.h"

namespace engine {

Runner::Runner(const RunnerOptions& options) : options_(options), platform_(options.platform) {
  init_log(options.working_dir, options.log_to_file, options.quiet_log);
  data_dir_ = options.data_dir.empty() ? Platform::find_data_dir("") : options.data_dir;
  platform_.set_working_dir(options.working_dir);
  platform_.set_display_size(options.display_w, options.display_h);
  platform_.set_window_size(options.window_w, options.window_h);
  try {
    sprites_.load_table(data_dir_ + "/sprites/sprites.json");
    sounds_.load_table(data_dir_ + "/sounds/sounds.json");
  } catch (const std::runtime_error& e) {
    throw RoomError(e.what());  // a damaged table is bad data, as a damaged room is (it names the file)
  }

  DisplayConfig dc;
  dc.width = options.window_w;
  dc.height = options.window_h;
  dc.draw_threads = options.draw_threads;
  dc.vsync = !options.unpaced;
  RendererKind kind = RendererKind::Window;
  if (options.headless) kind = options.draw ? RendererKind::Offscreen : RendererKind::Null;
  renderer_ = make_renderer(kind, dc, sprites_);
  // In a window the display is the real one, whatever the options guessed.
  SDL_DisplayMode mode;
  if (kind == RendererKind::Window && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    platform_.set_display_size(mode.w, mode.h);
  float hdpi = 0, vdpi = 0;
  if (kind == RendererKind::Window && SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) == 0 && hdpi > 0 && vdpi > 0)
    platform_.set_dpi(hdpi, vdpi);
  // The game's display calls (window size, full screen, display reset) reach the renderer here.
  platform_.on_display_change = [this] {
    DisplayConfig c;
    c.width = platform_.window_width();
    c.height = platform_.window_height();
    c.fullscreen = platform_.fullscreen();
    c.min_width = platform_.min_window_width();
    c.min_height = platform_.min_window_height();
    c.vsync = platform_.vsync() && !options_.unpaced;
    c.antialias = platform_.antialias();
    c.draw_threads = options_.draw_threads;
    renderer_->apply_display(c);
  };
  audio_ = make_audio(options.headless ? AudioKind::Silent : AudioKind::Device, sounds_);
  if (!options.headless) source_ = make_sdl_input();
  store_ = make_unusable_store();
  input_.set_source(source_.get());
  make_world();
}

Runner::~Runner() {
  world_.reset();
  audio_.reset();
  renderer_.reset();
}

void Runner::set_input_source(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
  input_.set_source(source_.get());
}

void Runner::set_store(std::unique_ptr<Store> store) {
  // The World keeps a pointer to the store: it is made again around the new one (before start).
  store_ = std::move(store);
  make_world();
}

void Runner::make_world() {
  Services s;
  s.gfx = renderer_.get();
  s.audio = audio_.get();
  s.input = &input_;
  s.platform = &platform_;
  s.store = store_.get();
  s.sprites = &sprites_;
  s.sounds = &sounds_;
  RoomLibrary rooms;
  rooms.set_dir(data_dir_ + "/rooms");
  world_ = std::make_unique<World>(s, rooms, options_.seed);
}

void Runner::start(const std::string& room) { world_->start(room); }

bool Runner::frame() {
  if (world_->game_ended()) return false;
  std::vector<InputEvent> events;
  if (source_) source_->poll(world_->step_count(), events);
  View& v = world_->view();
  input_.set_room_mapping(v.x, v.y, v.w / std::max(1.0, v.port_w), v.h / std::max(1.0, v.port_h));
  input_.begin_step(events);
  int w = 0, h = 0;
  if (input_.resized(w, h)) {
    renderer_->resize(w, h);
    platform_.set_window_size(w, h);
  }
  if (input_.quit_requested()) world_->end_game();
  std::vector<AsyncEvent> answers;
  store_->poll(answers);
  for (const AsyncEvent& a : answers)
    world_->each_instance([&](Instance& in) { in.on_async(a); });
  world_->step();
  if (platform_.end_requested()) {
    platform_.clear_end_request();
    if (!world_->game_ended()) {
      world_->end_game();
      input_.hold_step();  // this frame's presses have acted already
      world_->step();  // lets the end take effect with its handlers
    }
  }
  // Draw handlers run every frame, headless too (there the null renderer skips the pixels):
  // some objects keep their fades and counters in them, as the game was designed.
  if (!world_->game_ended()) {
    renderer_->begin_frame(world_->background_color);
    world_->draw();
    renderer_->end_frame();
  }
  return !world_->game_ended();
}

void Runner::finish() {
  if (finished_) return;
  finished_ = true;
  if (!world_->game_ended()) {
    world_->end_game();
    // The closing step sees the keys as held, with no new press or release: the last frame's
    // press has acted already.
    input_.hold_step();
    world_->step();
  }
}

void Runner::run_frames(long frames, bool end_after) {
  for (long i = 0; i < frames; ++i)
    if (!frame()) break;
  if (end_after) finish();
}

void Runner::run_window() {
  using clock = std::chrono::steady_clock;
  const auto frame_time = std::chrono::microseconds(16667);
  auto next = clock::now();
  auto second_start = clock::now();
  int frames_this_second = 0;
  double busy_us = 0;
  while (true) {
    const auto t0 = clock::now();
    if (!frame()) break;
    busy_us += std::chrono::duration<double, std::micro>(clock::now() - t0).count();
    ++frames_this_second;
    if (clock::now() - second_start >= std::chrono::seconds(1)) {
      const double real = busy_us > 0 ? frames_this_second * 1e6 / busy_us : 60;
      platform_.set_fps(frames_this_second, real);
      frames_this_second = 0;
      busy_us = 0;
      second_start = clock::now();
    }
    // Pacing only: the game itself counts steps, never the clock.
    next += frame_time;
    const auto now = clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    else if (now - next > std::chrono::milliseconds(100)) next = now;
  }
  finish();
}

bool Runner::save_screenshot(const std::string& path) { return renderer_->save_png(path); }

}  // namespace engine
