/*
 * Finds the game's fonts on disk, opens them through SDL_ttf when first asked for, and measures
 * texts that TextLines has split. Measuring uses tier 0, so a layout does not depend on the tier a
 * text is drawn with. Without usable fonts font() returns null and the measuring methods estimate
 * instead.
 */
#include "engine/gfx/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include <spdlog/spdlog.h>

namespace engine::gfx_detail {

namespace {

struct FontSpec {
  const char* name;
  const char* file;
  int points;
};

// The game's fonts by name. The first is the fallback for names not listed.
constexpr FontSpec kFonts[] = {
    {"font_default", "DejaVuSans.ttf", 16},
    {"font_hp", "DejaVuSans-Bold.ttf", 24},
    {"font_hp_ios", "DejaVuSans-Bold.ttf", 32},
    {"font_next", "DejaVuSans.ttf", 80},  // the end-of-demo title: large, drawn at 0.6
};

constexpr const char* kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
    "/usr/share/fonts/truetype",        "/usr/local/share/fonts",  "/usr/share/fonts",
};

// The first directory holding the file wins. The error_code overload makes an unreadable path
// count as no match instead of throwing.
std::string find_font_file(const char* file) {
  std::error_code ec;
  for (const char* dir : kFontDirs) {
    const std::filesystem::path p = std::filesystem::path(dir) / file;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// Without font files the layout still needs sizes: DejaVu's average advance and line height.
constexpr double kEstAdvance = 0.6, kEstHeight = 1.17;

// The missing-fonts line is written once however many renderers are made.
std::atomic<bool> g_fonts_warned{false};
// One flag serves every message, so only the first problem is logged.
void warn_once(const std::string& text) {
  if (!g_fonts_warned.exchange(true)) spdlog::warn("gfx: {}", text);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t utf8_length(const char* s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

// "a#b\#c" becomes the lines "a" and "b#c", with spans (0, 1) and (2, 3). Spans hold offsets
// because buf_ may move as it grows. Empty text still gives one empty line.
void TextLines::split(const std::string& text) {
  buf_.clear();
  spans_.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
      buf_.push_back('#');
      ++i;
    } else if (c == '#' || c == '\n') {
      spans_.emplace_back(start, buf_.size() - start);
      buf_.push_back('\0');
      start = buf_.size();
    } else {
      buf_.push_back(c);
    }
  }
  spans_.emplace_back(start, buf_.size() - start);
  buf_.push_back('\0');
}

// The limits keep enlargement within a quarter: tier 0 serves up to 1.25, and tier 1, at double
// size, up to 2.5.
int font_tier_index(double display_scale) {
  const double s = std::fabs(display_scale);
  if (s <= 1.25) return 0;
  if (s <= 2.5) return 1;
  return 2;
}

int font_tier_factor(int tier_index) { return 1 << std::clamp(tier_index, 0, kFontTiers - 1); }

// Every face is filled in even when files are missing, because the estimates need its points. One
// missing file is enough to leave all drawing off.
FontBook::FontBook() {
  bool missing = false;
  for (const FontSpec& f : kFonts) {
    Face face;
    face.path = find_font_file(f.file);
    face.points = f.points;
    missing = missing || face.path.empty();
    faces_.push_back(face);
  }
  if (missing) {
    warn_once("DejaVu font files not found (package fonts-dejavu-core); text is measured but not drawn");
    return;
  }
  if (TTF_Init() != 0) {
    warn_once(std::string("SDL_ttf failed to start (") + TTF_GetError() + "); text is measured but not drawn");
    return;
  }
  // Kept apart from available_, which font() may clear later while TTF_Quit is still owed.
  ttf_ready_ = true;
  available_ = true;
}

// Fonts must be closed before TTF_Quit shuts the library down.
FontBook::~FontBook() {
  for (Face& f : faces_)
    for (TTF_Font*& t : f.open)
      if (t) TTF_CloseFont(t);
  if (ttf_ready_) TTF_Quit();
}

int FontBook::index(const std::string& name) const {
  for (size_t i = 0; i < std::size(kFonts); ++i)
    if (name == kFonts[i].name) return static_cast<int>(i);
  return 0;
}

// The book owns the font returned. One failed open clears available_, so from then on every font
// comes back null.
TTF_Font* FontBook::font(int index, int tier_index) {
  if (!available_) return nullptr;
  Face& f = faces_[std::clamp(index, 0, static_cast<int>(faces_.size()) - 1)];
  const int t = std::clamp(tier_index, 0, kFontTiers - 1);
  if (!f.open[t]) {
    f.open[t] = TTF_OpenFont(f.path.c_str(), f.points * font_tier_factor(t));
    if (!f.open[t]) {
      warn_once("cannot open font " + f.path + " (" + TTF_GetError() + "); text is not drawn");
      available_ = false;
      return nullptr;
    }
  }
  return f.open[t];
}

// Measured once, with 0 meaning not yet. The estimate for 16 points is 18.72, rounded up to 19.
double FontBook::line_height(int index) {
  Face& f = faces_[std::clamp(index, 0, static_cast<int>(faces_.size()) - 1)];
  if (f.height <= 0) {
    TTF_Font* font = this->font(index, 0);
    f.height = font ? TTF_FontHeight(font) : std::ceil(f.points * kEstHeight);
  }
  return f.height;
}

// SDL_ttf reads up to the NUL, so `line` must end at `length`, as TextLines::c_str ensures. Four
// characters at 16 points are estimated at 38.4, rounded up to 39.
double FontBook::line_width(int index, const char* line, size_t length) {
  if (length == 0) return 0;
  if (TTF_Font* font = this->font(index, 0)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line, &w, &h) == 0) return w;
  }
  const Face& f = faces_[std::clamp(index, 0, static_cast<int>(faces_.size()) - 1)];
  return std::ceil(utf8_length(line, length) * f.points * kEstAdvance);
}

double FontBook::text_width(const TextLines& lines, const TextStyle& style) {
  const int fi = index(style.font);
  double w = 0;
  for (size_t i = 0; i < lines.count(); ++i) w = std::max(w, line_width(fi, lines.c_str(i), lines.line(i).size()));
  return w * std::fabs(style.xscale);
}

double FontBook::text_height(const TextLines& lines, const TextStyle& style) {
  const int fi = index(style.font);
  const double n = static_cast<double>(lines.count());
  return ((n - 1) * line_step(fi, style) + line_height(fi)) * std::fabs(style.yscale);
}

}  // namespace engine::gfx_detail
