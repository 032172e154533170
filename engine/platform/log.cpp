#include "engine/platform/log.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {

// Enough for any test to look back over a few rooms, small enough for a long play session.
constexpr std::size_t kMaxKeptLines = 1000;

// Keeps the text of every line at info or above, without time or level, for tests to read.
class MemorySink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin());
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
};

struct LogState {
  std::shared_ptr<MemorySink> memory = std::make_shared<MemorySink>();
  bool initialised = false;
};

LogState& state() {
  static LogState s;
  return s;
}

// A test or tool that logs before setting the log up still gets its lines kept.
void ensure_log() {
  if (!state().initialised) init_log(".", false, false);
}

}  // namespace

void init_log(const std::string& working_dir, bool to_file, bool quiet) {
  LogState& s = state();
  s.memory->set_level(spdlog::level::info);

  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  console->set_level(quiet ? spdlog::level::warn : spdlog::level::info);
  std::vector<spdlog::sink_ptr> sinks = {console, s.memory};

  std::string file_error;
  if (to_file) {
    const std::string path = (std::filesystem::path(working_dir) / "yorva.log").string();
    try {
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
      file->set_level(spdlog::level::info);
      sinks.push_back(std::move(file));
    } catch (const spdlog::spdlog_ex& e) {
      file_error = "cannot write the log file " + path + ": " + e.what();
    }
  }

  auto logger = std::make_shared<spdlog::logger>("yorva", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::info);
  // A crash must not take the last lines with it; the game logs rarely, so flushing is cheap.
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(std::move(logger));
  s.initialised = true;
  if (!file_error.empty()) spdlog::warn("{}", file_error);
}

const std::vector<std::string>& log_lines() {
  ensure_log();
  return state().memory->lines();
}

void clear_log_lines() {
  ensure_log();
  state().memory->clear();
}

void log_line(const std::string& text) {
  ensure_log();
  spdlog::info("{}", text);
}

void log_warning(const std::string& text) {
  ensure_log();
  spdlog::warn("{}", text);
}

}  // namespace engine
