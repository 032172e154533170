#pragma once
// Rooms are data: data/rooms/NAME.json. The loader checks a file against the object registry and
// throws RoomError naming the file, the instance and the fault.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gfx/color.h"
#include "engine/physics/physics.h"

namespace engine {

class RoomError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BackgroundLayer {
  bool visible = false;
  std::string sprite;      // sprite name, tiled; empty = a flat colour
  Color color = col_black;  // the tint of a picture (white when a sprite is named), or the flat colour
  double x = 0, y = 0;     // offset, room pixels
  double xscale = 1, yscale = 1;
  double alpha = 1;
  double parallax = 1;     // 1 = moves with the room, 0 = fixed to the view
  bool tiled = true;
};

struct ViewDef {
  double x = 0, y = 0, w = 1280, h = 720;
};

struct PlacedInstance {
  std::string type;
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees counter-clockwise
  bool has_depth = false;
  int depth = 0;
  nlohmann::json settings = nlohmann::json::object();
};

struct RoomData {
  std::string name;
  std::string file;
  double width = 1280, height = 720;
  double speed = 60;
  bool physics = true;
  PhysicsSettings physics_settings;
  Color background = col_black;
  std::array<BackgroundLayer, 2> layers;
  ViewDef view;
  std::vector<PlacedInstance> instances;
};

// Parses and checks a room file; throws RoomError, naming the file, for any fault.
RoomData load_room_file(const std::string& path);
// The same for a room file's text, `file` naming it in errors.
RoomData parse_room_text(std::string_view text, const std::string& file);
RoomData parse_room(const nlohmann::json& j, const std::string& file);

// The rooms in a data folder, by name; files load when first entered.
class RoomLibrary {
 public:
  void set_dir(const std::string& dir) { dir_ = dir; }
  const std::string& dir() const { return dir_; }
  bool exists(const std::string& name) const;
  std::string path_of(const std::string& name) const;
  std::vector<std::string> names() const;  // every room file in the folder
  RoomData load(const std::string& name) const;  // throws RoomError

 private:
  std::string dir_;
};

}  // namespace engine
