#pragma once
// The machine the game runs on: which platform branch it takes, the display and window, the
// frame rate, ending the program, web pages, the text-input dialog and where files live.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class PlatformKind { WindowsDesktop, WindowsStore, Mac, IOS, Android };
// The model class an iOS device reports (the display set-up picks its antialiasing by it);
// Unknown for a model the platform does not know, and on every other platform.
enum class IosDevice { Unknown, IPhone, IPhoneRetina, IPhone5, IPhone6, IPhone6Plus, IPad, IPadRetina };
// Parses "windows", "windows_store", "mac", "ios", "android"; nullopt otherwise.
std::optional<PlatformKind> parse_platform(const std::string& name);
const char* platform_name(PlatformKind kind);

class Renderer;

class Platform {
 public:
  explicit Platform(PlatformKind kind = PlatformKind::WindowsDesktop) : kind_(kind) {}

  PlatformKind kind() const { return kind_; }
  // Steam, the display set-up and achievement posting treat both Windows builds and Mac as
  // desktop; many constants of play take the desktop value only for WindowsDesktop and Mac.
  bool is_desktop_store_family() const { return kind_ != PlatformKind::IOS && kind_ != PlatformKind::Android; }
  bool is_desktop() const { return kind_ == PlatformKind::WindowsDesktop || kind_ == PlatformKind::Mac; }
  bool is_phone() const { return kind_ == PlatformKind::IOS || kind_ == PlatformKind::Android; }
  // iOS: whether the device is an iPad (a few on-screen layouts sit differently there).
  bool is_ipad() const { return kind_ == PlatformKind::IOS && ipad_; }
  void set_ipad(bool on) { ipad_ = on; }
  IosDevice ios_device() const { return ios_device_; }
  // Also sets is_ipad for the two iPad classes.
  void set_ios_device(IosDevice d) {
    ios_device_ = d;
    ipad_ = d == IosDevice::IPad || d == IosDevice::IPadRetina;
  }

  // ---- display and window ---------------------------------------------------------------------
  // The display's dots per inch, horizontally and vertically (96 where the system tells none).
  double dpi_x() const { return dpi_x_; }
  double dpi_y() const { return dpi_y_; }
  void set_dpi(double x, double y) { dpi_x_ = x; dpi_y_ = y; }
  int display_width() const { return display_w_; }
  int display_height() const { return display_h_; }
  void set_display_size(int w, int h) { display_w_ = w; display_h_ = h; }
  int window_width() const { return window_w_; }
  int window_height() const { return window_h_; }
  void set_window_size(int w, int h);
  bool fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  void set_min_window(int w, int h) { min_w_ = w; min_h_ = h; }
  int min_window_width() const { return min_w_; }
  int min_window_height() const { return min_h_; }
  // Antialiasing level and vertical sync take effect at a display reset.
  void display_reset(int antialias, bool vsync);
  int antialias() const { return antialias_; }
  bool vsync() const { return vsync_; }
  // The window backend applies size, full screen and resets through this hook.
  std::function<void()> on_display_change;

  // ---- frame rate -----------------------------------------------------------------------------
  double fps() const { return fps_; }        // frames drawn in the last second (<= 60)
  double fps_real() const { return fps_real_; }  // what the machine could draw
  void set_fps(double fps, double real) { fps_ = fps; fps_real_ = real; }

  // ---- program ----------------------------------------------------------------------------------
  void end_program() { end_requested_ = true; }
  bool end_requested() const { return end_requested_; }
  void clear_end_request() { end_requested_ = false; }

  // ---- web pages: only the addresses of the per-build settings table, by key ------------------
  void set_url(const std::string& key, const std::string& url) { urls_[key] = url; }
  // Opens the page of `key` in the browser; false (and a log line) for an unknown key.
  bool open_url(const std::string& key);
  const std::string& last_opened_url() const { return last_url_; }

  // ---- text-input dialog (phones); the answer arrives as an async event --------------------
  // Returns the request id. Tests answer it with a scripted text.
  int get_string_async(const std::string& prompt, const std::string& initial);
  std::function<void(int id, const std::string& prompt, const std::string& initial)> on_text_dialog;

  // ---- files --------------------------------------------------------------------------------------
  // The player's working directory: save.ini, the log and screenshots.
  std::string working_path(const std::string& file) const;
  void set_working_dir(const std::string& dir) { working_dir_ = dir; }
  const std::string& working_dir() const { return working_dir_; }
  // The data folder (rooms, sprite and sound tables): beside the binary, in the source tree or
  // under the install prefix, whichever has rooms/.
  static std::string find_data_dir(const std::string& argv0);

 private:
  PlatformKind kind_;
  bool ipad_ = false;
  IosDevice ios_device_ = IosDevice::Unknown;
  int display_w_ = 1920, display_h_ = 1080;
  int window_w_ = 1280, window_h_ = 720;
  int min_w_ = 640, min_h_ = 360;
  bool fullscreen_ = false;
  int antialias_ = 0;
  double dpi_x_ = 96, dpi_y_ = 96;
  bool vsync_ = true;
  double fps_ = 60, fps_real_ = 60;
  bool end_requested_ = false;
  std::map<std::string, std::string> urls_;
  std::string last_url_;
  int next_dialog_ = 1;
  std::string working_dir_ = ".";
};

}  // namespace engine
