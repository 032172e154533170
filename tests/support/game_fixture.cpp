/*
 * Builds a headless runner in a temporary folder, hands it scripted input and a scripted store,
 * and lets a test drive it frame by frame. Booting must come before anything that uses the runner,
 * the input or the store; enter and start_raw do it themselves when no runner exists. Teardown
 * drops the runner before deleting its folder.
 */
#include "tests/support/game_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio.h"
#include "game/boot.h"

namespace testing_support {

void place_at_rest(engine::Instance& in, double x, double y, double vy) {
  engine::Body* b = in.body();
  ASSERT_NE(b, nullptr);
  b->set_position(x, y);
  b->set_velocity(0, vy);
  b->set_angular_velocity(0);
  in.x = x;
  in.y = y;
}

void GameFixture::TearDown() {
  runner_.reset();
  if (!workdir_.empty()) {
    std::error_code ec;
    // With the error code passed in, a failed delete does not throw out of teardown.
    std::filesystem::remove_all(workdir_, ec);
    workdir_.clear();  // a test that boots again gets a new folder
  }
}

void GameFixture::boot(const BootOptions& o) {
  if (workdir_.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yorva-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer.
    char* made = mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    workdir_ = made;
  }
  // Written before the runner is built, so the save is already in place when the game is
  // installed.
  if (!o.save_ini.empty()) write_file("save.ini", o.save_ini);
  engine::RunnerOptions opt;
  opt.headless = true;
  opt.draw = o.draw;
  opt.draw_threads = o.draw_threads;
  opt.working_dir = workdir_;
  opt.data_dir = o.data_dir;
  opt.seed = o.seed;
  opt.platform = o.platform;
  opt.display_w = o.display_w;
  opt.display_h = o.display_h;
  opt.log_to_file = false;
  opt.quiet_log = true;
  runner_ = std::make_unique<engine::Runner>(opt);
  auto script = o.input_file.empty() ? std::make_unique<engine::ScriptedInput>()
                                     : engine::ScriptedInput::load_file(o.input_file);
  // Plain pointers are kept because ownership moves to the runner; they are valid only while it
  // holds these objects.
  input_ = script.get();
  runner_->set_input_source(std::move(script));
  auto store = std::make_unique<engine::ScriptedStore>();
  store_ = store.get();
  runner_->set_store(std::move(store));
  game::install(*runner_);
}

void GameFixture::enter(const std::string& room, int difficulty, const BootOptions& options) {
  // With a runner already booted, `options` is ignored.
  if (!runner_) boot(options);
  game::prepare_direct_room(*runner_, difficulty);
  runner_->start(room);
}

void GameFixture::start_raw(const std::string& room, const BootOptions& options) {
  if (!runner_) boot(options);
  runner_->start(room);
}

void GameFixture::step(long frames) {
  for (long i = 0; i < frames; ++i) runner_->frame();
}

// A file that can't be opened reads as an empty string.
std::string GameFixture::read_file(const std::string& name) const {
  std::ifstream in(workdir_ + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void GameFixture::write_file(const std::string& name, const std::string& text) const {
  std::ofstream out(workdir_ + "/" + name, std::ios::binary);
  out << text;
}

// Only queues the two events; the test still has to step. At step 10 with 3 frames, the key goes
// down at 10 and up at 13.
void GameFixture::hold_key(int code, long frames) {
  input_->key_down(now(), code);
  input_->key_up(now() + frames, code);
}

bool GameFixture::playing(const std::string& sound) {
  const int id = world().sound(sound);
  // A negative id gives false without asking the audio.
  return id >= 0 && world().audio().is_playing(id);
}

}  // namespace testing_support
