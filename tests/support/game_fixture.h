#pragma once
// Boots the real game headless in-process: scripted input, a scripted store, a temporary working
// directory (so save.ini never touches the developer's), frames stepped by the test.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/instance.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"
#include "engine/store/store.h"

namespace testing_support {

struct BootOptions {
  engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop;
  std::uint64_t seed = 1;
  bool draw = false;  // also run every draw handler (off-screen renderer) each frame
  int draw_threads = 0;  // threads sharing each drawn frame (0: the renderer's choice, one off screen)
  int display_w = 1920, display_h = 1080;
  // Text of save.ini written into the working directory before boot; empty = no file.
  std::string save_ini;
  // The data folder (rooms, sprite and sound tables); empty = the game's own.
  std::string data_dir;
  // An input script to play (as `--input` does); empty = the test scripts the input itself, and
  // input() must not be used otherwise.
  std::string input_file;
};

// Puts an instance with a body still at a room point (moving down at `vy` px/s, no spin), its
// drawn position with it, so that the next step starts from there.
void place_at_rest(engine::Instance& in, double x, double y, double vy = 0);

class GameFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  // Boots the engine and the game (not yet in a room).
  void boot(const BootOptions& options = {});
  // boot() if needed, then does what entering a play room from the title menu does to the
  // globals (their defaults, then the save's read, then roomdiff = difficulty) and starts `room`.
  void enter(const std::string& room, int difficulty = 1, const BootOptions& options = {});
  // Starts `room` as the game's first room with no preparation (the start-up chain).
  void start_raw(const std::string& room, const BootOptions& options = {});
  void step(long frames = 1);

  engine::World& world() { return runner_->world(); }
  engine::Runner& runner() { return *runner_; }
  engine::ScriptedInput& input() { return *input_; }
  engine::ScriptedStore& store() { return *store_; }
  // The step the next frame runs: input().key_down(now(), 'D') takes effect on the next step().
  long now() { return runner_->world().step_count(); }
  const std::string& workdir() const { return workdir_; }
  std::string read_file(const std::string& name) const;  // from the working directory
  void write_file(const std::string& name, const std::string& text) const;

  // Holds a key from the next step for `frames` steps (released on the step after).
  void hold_key(int code, long frames);
  // Whether a voice of the sound named `sound` is sounding now.
  bool playing(const std::string& sound);

 private:
  std::unique_ptr<engine::Runner> runner_;
  engine::ScriptedInput* input_ = nullptr;
  engine::ScriptedStore* store_ = nullptr;
  std::string workdir_;
};

}  // namespace testing_support
