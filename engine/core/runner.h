#pragma once
// Boots the engine: the services, the data tables and the World, then runs frames in a window
// or headless. The tests use the same runner in-process with a scripted input and store.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"

namespace engine {

struct RunnerOptions {
  bool headless = false;       // no window, no sound device, as fast as it can
  bool draw = true;            // headless: still draw every frame (off-screen) when true
  std::string data_dir;        // empty = Platform::find_data_dir
  std::string working_dir = ".";
  std::uint64_t seed = 1;
  PlatformKind platform = PlatformKind::WindowsDesktop;
  int display_w = 1920, display_h = 1080;  // the display the game believes it has
  int window_w = 1280, window_h = 720;     // headless surface / initial window
  int draw_threads = 0;                    // DisplayConfig::draw_threads (0: the renderer's choice)
  bool unpaced = false;  // a window that never waits for the display's refresh (scripted runs)
  bool log_to_file = true;
  bool quiet_log = false;
};

class Runner {
 public:
  explicit Runner(const RunnerOptions& options);
  ~Runner();

  // Replace the input source or the store before start() (tests); the runner keeps ownership.
  void set_input_source(std::unique_ptr<InputSource> source);
  void set_store(std::unique_ptr<Store> store);

  // Enters the first room (game start runs there).
  void start(const std::string& room);
  // One frame: read input, step, draw (when drawing). False once the game has ended.
  bool frame();
  // Runs `frames` frames (or until the game ends); then, if the game has not ended, ends it as
  // if the player quit, so game end handlers run.
  void run_frames(long frames, bool end_after = true);
  // Runs until the window closes or the game ends, at 60 frames a second.
  void run_window();
  // Ends the game now (game end handlers run) unless it has ended.
  void finish();

  World& world() { return *world_; }
  Renderer& renderer() { return *renderer_; }
  Audio& audio() { return *audio_; }
  Input& input() { return input_; }
  Platform& platform() { return platform_; }
  Store& store() { return *store_; }
  InputSource* input_source() { return source_.get(); }
  const std::string& data_dir() const { return data_dir_; }
  bool save_screenshot(const std::string& path);

 private:
  void make_world();
  RunnerOptions options_;
  std::string data_dir_;
  Platform platform_;
  Sprites sprites_;
  Sounds sounds_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Audio> audio_;
  Input input_;
  std::unique_ptr<InputSource> source_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<World> world_;
  bool finished_ = false;
};

}  // namespace engine
