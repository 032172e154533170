#pragma once
// Sprites by name and index, made by code at start-up from the table data/sprites/sprites.json
// (no art ships with the game). This is the data half: size, origin, frames and how to paint a
// frame; the renderers turn it into textures.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

struct SpriteInfo {
  std::string name;
  int width = 16, height = 16;
  double origin_x = 8, origin_y = 8;
  int frames = 1;
  // How the frames are painted: "circle", "ring", "box", "roundbox", "triangle", "diamond",
  // "star", "cross", "arrow", "blob" ... (see sprites.cpp); colour and outline per the table.
  std::string shape = "box";
  Color color = col_white;
  Color color2 = col_black;  // outline / detail colour
  double outline = 0;        // pixels
  std::string text;          // letters of a sign or logo ("logo", "button", "keys", "credits")
  int param = 0;             // a count the shape reads: bar slots, star points, dots, scheme
  // Painted RGBA pixels, frame after frame (width * height * frames * 4 bytes).
  std::vector<unsigned char> pixels;
  // Whether the pixels came from the shape's painter (so they can be painted again at another
  // size) rather than from the code that added the sprite.
  bool painted = false;
};

class Sprites {
 public:
  // Loads the table; the pixels are painted at once. Throws std::runtime_error naming the file
  // and the fault for a broken table.
  void load_table(const std::string& path);
  void add(SpriteInfo info);  // paints the pixels if empty
  int find(const std::string& name) const;  // -1 if none
  const SpriteInfo& info(int index) const { return sprites_.at(index); }
  int count() const { return static_cast<int>(sprites_.size()); }

 private:
  std::vector<SpriteInfo> sprites_;
  std::unordered_map<std::string, int> by_name_;
};

void paint_sprite(SpriteInfo& info);
// Paints frame `frame` of the sprite at `out_w` x `out_h` pixels (its own size or any other:
// the same picture, sharp at that size) into `rgba`, which holds out_w * out_h * 4 bytes.
void paint_sprite_frame(const SpriteInfo& info, int frame, int out_w, int out_h, unsigned char* rgba);
// Whether paint_sprite knows how to paint `shape`.
bool sprite_shape_known(const std::string& shape);

}  // namespace engine
