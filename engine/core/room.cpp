#include "engine/core/room.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/registry.h"

namespace engine {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
  throw RoomError(file + ": " + (where.empty() ? "" : where + ": ") + what);
}

double number(const nlohmann::json& j, const char* key, double def, const std::string& file,
              const std::string& where) {
  if (!j.contains(key)) return def;
  const auto& v = j.at(key);
  if (!v.is_number()) fail(file, where, std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

bool boolean(const nlohmann::json& j, const char* key, bool def, const std::string& file,
             const std::string& where) {
  if (!j.contains(key)) return def;
  const auto& v = j.at(key);
  if (!v.is_boolean()) fail(file, where, std::string("\"") + key + "\" must be true or false");
  return v.get<bool>();
}

Color color(const nlohmann::json& j, const char* key, Color def, const std::string& file,
            const std::string& where) {
  if (!j.contains(key)) return def;
  const auto& v = j.at(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    fail(file, where, std::string("\"") + key + "\" must be [red, green, blue]");
  for (int i = 0; i < 3; ++i)
    if (v[i].get<double>() < 0 || v[i].get<double>() > 255)
      fail(file, where, std::string("\"") + key + "\" channels must be 0..255");
  return make_color_rgb(v[0].get<int>(), v[1].get<int>(), v[2].get<int>());
}

}  // namespace

RoomData parse_room(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) fail(file, "", "a room file holds one JSON object");
  RoomData r;
  r.file = file;
  if (!j.contains("name") || !j["name"].is_string()) fail(file, "", "missing \"name\" (text)");
  r.name = j["name"].get<std::string>();
  r.width = number(j, "width", r.width, file, "");
  r.height = number(j, "height", r.height, file, "");
  if (r.width <= 0 || r.height <= 0) fail(file, "", "\"width\" and \"height\" must be above 0");
  r.speed = number(j, "speed", r.speed, file, "");
  if (r.speed <= 0) fail(file, "", "\"speed\" must be above 0");
  r.background = color(j, "background", r.background, file, "");
  if (j.contains("physics")) {
    const auto& p = j["physics"];
    if (p.is_boolean()) {
      r.physics = p.get<bool>();
    } else if (p.is_object()) {
      r.physics = boolean(p, "enabled", true, file, "physics");
      r.physics_settings.pixels_to_metres =
          number(p, "pixels_to_metres", r.physics_settings.pixels_to_metres, file, "physics");
      if (r.physics_settings.pixels_to_metres <= 0) fail(file, "physics", "\"pixels_to_metres\" must be above 0");
      if (p.contains("gravity")) {
        const auto& g = p["gravity"];
        if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number())
          fail(file, "physics", "\"gravity\" must be [x, y]");
        r.physics_settings.gravity_x = g[0].get<double>();
        r.physics_settings.gravity_y = g[1].get<double>();
      }
      r.physics_settings.update_rate = number(p, "update_rate", r.physics_settings.update_rate, file, "physics");
      if (r.physics_settings.update_rate <= 0) fail(file, "physics", "\"update_rate\" must be above 0");
      r.physics_settings.max_translation_px =
          number(p, "max_translation", r.physics_settings.max_translation_px, file, "physics");
    } else {
      fail(file, "", "\"physics\" must be an object or true/false");
    }
  }
  if (j.contains("view")) {
    const auto& v = j["view"];
    if (!v.is_object()) fail(file, "", "\"view\" must be an object");
    r.view.x = number(v, "x", 0, file, "view");
    r.view.y = number(v, "y", 0, file, "view");
    r.view.w = number(v, "w", r.view.w, file, "view");
    r.view.h = number(v, "h", r.view.h, file, "view");
    if (r.view.w <= 0 || r.view.h <= 0) fail(file, "view", "\"w\" and \"h\" must be above 0");
  }
  if (j.contains("layers")) {
    const auto& ls = j["layers"];
    if (!ls.is_array() || ls.size() > 2) fail(file, "", "\"layers\" must be a list of at most two layers");
    for (size_t i = 0; i < ls.size(); ++i) {
      const std::string where = "layer " + std::to_string(i);
      const auto& l = ls[i];
      if (!l.is_object()) fail(file, where, "must be an object");
      BackgroundLayer& b = r.layers[i];
      b.visible = boolean(l, "visible", true, file, where);
      if (l.contains("sprite")) {
        if (!l["sprite"].is_string()) fail(file, where, "\"sprite\" must be a text");
        b.sprite = l["sprite"].get<std::string>();
      }
      b.color = color(l, "color", b.color, file, where);
      b.x = number(l, "x", 0, file, where);
      b.y = number(l, "y", 0, file, where);
      b.xscale = number(l, "xscale", 1, file, where);
      b.yscale = number(l, "yscale", 1, file, where);
      b.alpha = number(l, "alpha", 1, file, where);
      b.parallax = number(l, "parallax", 1, file, where);
      b.tiled = boolean(l, "tiled", true, file, where);
    }
  }
  if (j.contains("instances")) {
    const auto& list = j["instances"];
    if (!list.is_array()) fail(file, "", "\"instances\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& e = list[i];
      std::string where = "instance " + std::to_string(i);
      if (!e.is_object()) fail(file, where, "must be an object");
      if (!e.contains("type") || !e["type"].is_string()) fail(file, where, "missing \"type\" (text)");
      PlacedInstance p;
      p.type = e["type"].get<std::string>();
      where += " (" + p.type + ")";
      if (!Registry::get().find(p.type)) fail(file, where, "unknown object type \"" + p.type + "\"");
      if (!e.contains("x") || !e.contains("y")) fail(file, where, "missing \"x\" or \"y\"");
      p.x = number(e, "x", 0, file, where);
      p.y = number(e, "y", 0, file, where);
      p.xscale = number(e, "xscale", 1, file, where);
      p.yscale = number(e, "yscale", 1, file, where);
      p.angle = number(e, "angle", 0, file, where);
      if (e.contains("depth")) {
        p.has_depth = true;
        p.depth = static_cast<int>(number(e, "depth", 0, file, where));
      }
      if (e.contains("settings")) {
        if (!e["settings"].is_object()) fail(file, where, "\"settings\" must be an object");
        p.settings = e["settings"];
      }
      static const char* known[] = {"type", "x", "y", "xscale", "yscale", "angle", "depth", "settings", "comment"};
      for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
            std::end(known))
          fail(file, where, "unknown field \"" + it.key() + "\"");
      r.instances.push_back(std::move(p));
    }
  }
  return r;
}

RoomData load_room_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw RoomError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw RoomError(path + ": not valid JSON: " + e.what());
  }
  return parse_room(j, path);
}

std::string RoomLibrary::path_of(const std::string& name) const { return dir_ + "/" + name + ".json"; }

bool RoomLibrary::exists(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path_of(name), ec);
}

std::vector<std::string> RoomLibrary::names() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir_, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

RoomData RoomLibrary::load(const std::string& name) const {
  if (!exists(name)) throw RoomError(path_of(name) + ": no such room");
  RoomData r = load_room_file(path_of(name));
  if (r.name != name) throw RoomError(path_of(name) + ": \"name\" is \"" + r.name + "\", not \"" + name + "\"");
  return r;
}

}  // namespace engine
