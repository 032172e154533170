// Long drawn runs keep their memory: the binary plays a room for 600 frames and for 6000 with
// pixels drawn (the screenshot path), and the long run's peak stays within a quarter of the
// short one's. What the drawing keeps (sprites painted at their drawn sizes, text pictures)
// holds what the last seconds drew, not everything a run ever drew.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The peak resident memory of one drawn run of `room`, in kilobytes (-1 when it failed).
long drawn_run_peak_kb(const std::string& room, int frames) {
  std::string tmpl = (fs::temp_directory_path() / "yorva-memory-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data());
  const std::string frames_arg = std::to_string(frames);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(YORVA_BINARY, YORVA_BINARY, "--headless", "--room", room.c_str(), "--frames", frames_arg.c_str(), "--screenshot",
          "shot.png", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
  std::error_code ec;
  const bool shot = fs::exists(fs::path(dir) / "shot.png", ec);
  fs::remove_all(dir, ec);
  if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !shot) return -1;
  return usage.ru_maxrss;
}

class DrawnMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawnMemory, A6000FrameRunEndsWithinAQuarterOfItsMemoryAt600) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own bookkeeping grows with the run";
  const long short_kb = drawn_run_peak_kb(GetParam(), 600);
  const long long_kb = drawn_run_peak_kb(GetParam(), 6000);
  ASSERT_GT(short_kb, 0);
  ASSERT_GT(long_kb, 0);
  EXPECT_LE(long_kb, short_kb * 5 / 4) << "600 frames: " << short_kb << " kB, 6000 frames: " << long_kb << " kB";
}

// Both hubs, and levels whose fight goes on all run long or whose hero, left standing, dies
// and holds the death screen (its glow drawn around the screen) for the rest of the run.
INSTANTIATE_TEST_SUITE_P(Rooms, DrawnMemory,
                         ::testing::Values("rm_hub", "rm_hub2", "rm_2", "rm_6", "rm_3", "rm_4", "rm_8", "rm_2_1",
                                           "rm_2_2", "rm_2_3", "rm_2_5", "rm_FIN"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
