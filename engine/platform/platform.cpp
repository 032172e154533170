/*
 * Answers questions about the machine and passes display changes on. Each display setter stores
 * its values first and then calls on_display_change if one is set, so the hook reads the new state
 * through the getters. Web pages go by key through urls_, and text requests get a number that is
 * handed to on_text_dialog. Finding the data folder uses no Platform object: it works from the
 * program's own location and tries a fixed list of places.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/log.h"

namespace engine {

namespace {

struct PlatformNameEntry {
  PlatformKind kind;
  const char* name;
};

constexpr PlatformNameEntry kPlatformNames[] = {
    {PlatformKind::WindowsDesktop, "windows"},
    {PlatformKind::WindowsStore, "windows_store"},
    {PlatformKind::Mac, "mac"},
    {PlatformKind::IOS, "ios"},
    {PlatformKind::Android, "android"},
};

// Tests and headless runs must never start a browser: only a real video driver, and only when
// the environment does not forbid it.
bool may_open_browser() {
  // The variable's presence is enough; even an empty value forbids the browser.
  if (std::getenv("YORVA_NO_BROWSER") != nullptr) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

std::filesystem::path binary_dir(const std::string& argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A slash means argv0 is a path, taken relative to the current folder, so the result holds only
  // while that folder is still the one the program started in.
  if (argv0.find('/') != std::string::npos) {
    fs::path p = fs::absolute(argv0, ec);
    if (!ec) return p.parent_path();
  }
  // Started through PATH (or with no argv0 at all): the kernel knows where the binary is.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return fs::current_path(ec);
}

}  // namespace

std::optional<PlatformKind> parse_platform(const std::string& name) {
  for (const PlatformNameEntry& e : kPlatformNames) {
    if (name == e.name) return e.kind;
  }
  return std::nullopt;
}

const char* platform_name(PlatformKind kind) {
  for (const PlatformNameEntry& e : kPlatformNames) {
    if (kind == e.kind) return e.name;
  }
  // Reached only for a value outside the table, so callers get a usable string and not null.
  return "windows";
}

void Platform::set_window_size(int w, int h) {
  window_w_ = w;
  window_h_ = h;
  if (on_display_change) on_display_change();
}

void Platform::set_fullscreen(bool on) {
  fullscreen_ = on;
  if (on_display_change) on_display_change();
}

void Platform::display_reset(int antialias, bool vsync) {
  antialias_ = antialias;
  vsync_ = vsync;
  if (on_display_change) on_display_change();
}

bool Platform::open_url(const std::string& key) {
  const auto it = urls_.find(key);
  if (it == urls_.end() || it->second.empty()) {
    log_line("open_url: this build has no address for \"" + key + "\"");
    return false;
  }
  // Recorded before the browser check, so last_opened_url() also tells the page in headless runs.
  // From here on the result is true even if SDL fails to open it.
  last_url_ = it->second;
  if (may_open_browser() && SDL_OpenURL(last_url_.c_str()) != 0) {
    log_line("open_url: could not open " + last_url_ + ": " + SDL_GetError());
  }
  return true;
}

int Platform::get_string_async(const std::string& prompt, const std::string& initial) {
  // The number is taken before the hook runs, so a hook that asks for another text gets a
  // different one. The hook sees the id before the caller does.
  const int id = next_dialog_++;
  if (on_text_dialog) on_text_dialog(id, prompt, initial);
  return id;
}

std::string Platform::working_path(const std::string& file) const {
  if (working_dir_.empty()) return file;
  // An absolute `file` replaces the working directory, as the path operator does.
  return (std::filesystem::path(working_dir_) / file).string();
}

std::string Platform::find_data_dir(const std::string& argv0) {
  namespace fs = std::filesystem;
  const fs::path bin = binary_dir(argv0);
  // Order matters: the first folder that holds rooms/ wins, so data beside the binary goes before
  // the built-in source and install paths.
  std::vector<fs::path> candidates = {bin / "data", bin / ".." / "data",
                                      bin / ".." / "share" / "yorva"};
#ifdef YORVA_SOURCE_DATA_DIR
  candidates.emplace_back(YORVA_SOURCE_DATA_DIR);
#endif
#ifdef YORVA_INSTALL_DATA_DIR
  candidates.emplace_back(YORVA_INSTALL_DATA_DIR);
#endif
  for (const fs::path& dir : candidates) {
    std::error_code ec;
    // The error code keeps a missing or unreadable candidate from throwing; it just counts as no
    // match. Normalising turns "/opt/game/bin/../data" into "/opt/game/data".
    if (fs::is_directory(dir / "rooms", ec)) return dir.lexically_normal().string();
  }
  log_line("no data folder with rooms/ found near " + bin.string());
  return {};
}

}  // namespace engine
