#pragma once
// The game's fonts (DejaVu through SDL2_ttf) and the game's text rules, shared by the renderers
// so that the null renderer measures text as the drawing ones do.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::gfx_detail {

// A game text split into lines: "#" starts a new line and "\#" prints a "#". The lines live in
// one reused buffer, each ended by a NUL so that it can go straight to SDL_ttf.
class TextLines {
 public:
  void split(const std::string& text);
  size_t count() const { return spans_.size(); }
  std::string_view line(size_t i) const { return {buf_.data() + spans_[i].first, spans_[i].second}; }
  const char* c_str(size_t i) const { return buf_.data() + spans_[i].first; }

 private:
  std::string buf_;
  std::vector<std::pair<size_t, size_t>> spans_;  // offset, length
};

// Text is rendered at the font's size times a tier and drawn scaled, so that text shown large
// stays sharp without a texture per scale.
inline constexpr int kFontTiers = 3;
int font_tier_index(double display_scale);  // 0, 1 or 2
int font_tier_factor(int tier_index);       // 1, 2 or 4

class FontBook {
 public:
  FontBook();
  ~FontBook();
  FontBook(const FontBook&) = delete;
  FontBook& operator=(const FontBook&) = delete;

  // The index of a font by the game's name; unknown names use "font_default".
  int index(const std::string& name) const;
  // The open font, or null when the font files are missing.
  TTF_Font* font(int index, int tier_index);
  bool available() const { return available_; }
  // Pixels at scale 1.
  double line_height(int index);
  double line_width(int index, const char* line, size_t length);

  // Layout of a whole text at the style's scale (no view applied), in pixels.
  double text_width(const TextLines& lines, const TextStyle& style);
  double text_height(const TextLines& lines, const TextStyle& style);
  // Distance between line tops, unscaled.
  double line_step(int index, const TextStyle& style) { return style.line_sep < 0 ? line_height(index) : style.line_sep; }

 private:
  struct Face {
    std::string path;
    int points = 16;
    std::array<TTF_Font*, kFontTiers> open{};
    double height = 0;
  };
  std::vector<Face> faces_;
  bool ttf_ready_ = false;
  bool available_ = false;
};

}  // namespace engine::gfx_detail
