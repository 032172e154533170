/*
 * Turns a room's JSON text into a RoomData. RoomLibrary::load maps a room name to a file,
 * load_room_file reads its bytes, parse_room_text parses them and parse_room fills the RoomData
 * field by field. The small readers (number, number_in, scale_in, boolean, color) fall back to a
 * default for an absent key and throw a RoomError, through fail, for a bad value. The first fault
 * ends the parse, so no half-filled RoomData is returned. Object types must be registered
 * beforehand, since parse_room looks up the placed types in the Registry.
 */
#include "engine/core/room.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/registry.h"

namespace engine {

namespace {

// The bounds of what a room file may say. A room is at most a million pixels across (100 km at
// the usual 0.1 m a pixel, far inside what Box2D's floats hold); the world's scale, gravity and
// rates stay where its steps are sound.
constexpr double kMaxRoomPx = 1e6;
constexpr double kMinSpeed = 1, kMaxSpeed = 1000;  // steps a second
constexpr double kMinPixelsToMetres = 1e-3, kMaxPixelsToMetres = 10;
constexpr double kMaxGravity = 1000;  // metres per second squared
constexpr double kMinUpdateRate = 1, kMaxUpdateRate = 1000;  // world updates a second
constexpr double kMaxViewPx = 1e5;
constexpr double kMinScale = 1e-3, kMaxScale = 1e4;
constexpr double kMaxLayerScale = 1e3;
constexpr double kMaxParallax = 10;
constexpr double kMaxAngle = 1e6;   // degrees
constexpr double kMaxDepth = 1e9;   // fits an int

// An empty where means the top level of the file and drops that part of the message: "a.json:
// view: ..." against "a.json: ...".
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
  throw RoomError(file + ": " + (where.empty() ? "" : where + ": ") + what);
}

// A number as a message shows it: short, whatever its size.
std::string shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

double number(const nlohmann::json& j, const char* key, double def, const std::string& file,
              const std::string& where) {
  // Only an absent key gives the default; a key set to null is present and fails the number test
  // below.
  if (!j.contains(key)) return def;
  const auto& v = j.at(key);
  if (!v.is_number()) fail(file, where, std::string("\"") + key + "\" must be a number");
  const double d = v.get<double>();
  // parse_room also accepts JSON values built in code, which can hold an infinity or NaN that JSON
  // text cannot.
  if (!std::isfinite(d)) fail(file, where, std::string("\"") + key + "\" must be a finite number");
  return d;
}

// A number that must lie in [lo, hi]: beyond that the physics world and the drawing cannot
// hold it (Box2D works in floats, and a depth is a whole number).
double number_in(const nlohmann::json& j, const char* key, double def, double lo, double hi,
                 const std::string& file, const std::string& where) {
  // The default goes through the range test too, so a caller must pass one that lies in [lo, hi].
  const double d = number(j, key, def, file, where);
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, fails
  // as well.
  if (!(d >= lo && d <= hi))
    fail(file, where, std::string("\"") + key + "\" is " + shown(d) + ", outside " + shown(lo) + " .. " + shown(hi));
  return d;
}

// A scale: its size in [kMinScale, kMaxScale], either sign (a negative scale mirrors).
double scale_in(const nlohmann::json& j, const char* key, const std::string& file, const std::string& where) {
  // Zero is refused along with the tiny sizes: -2 passes, while 0 and 0.0005 fail.
  const double d = number(j, key, 1, file, where);
  if (!(std::fabs(d) >= kMinScale && std::fabs(d) <= kMaxScale))
    fail(file, where, std::string("\"") + key + "\" is " + shown(d) + "; a scale's size lies in " + shown(kMinScale) +
                          " .. " + shown(kMaxScale));
  return d;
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
  // Checked as doubles before the conversion to int below, which cuts fractions: 254.9 becomes
  // 254, and 255.5 is refused.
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
  // Read twice: first without bounds, so that zero or a negative size gets the plainer "above 0"
  // message, then through number_in. A width of 0.5 passes the first test and fails the second
  // with "outside 1 .. 1e+06". Speed and the view's size follow the same pattern.
  r.width = number(j, "width", r.width, file, "");
  r.height = number(j, "height", r.height, file, "");
  if (r.width <= 0 || r.height <= 0) fail(file, "", "\"width\" and \"height\" must be above 0");
  r.width = number_in(j, "width", r.width, 1, kMaxRoomPx, file, "");
  r.height = number_in(j, "height", r.height, 1, kMaxRoomPx, file, "");
  r.speed = number(j, "speed", r.speed, file, "");
  if (r.speed <= 0) fail(file, "", "\"speed\" must be above 0");
  r.speed = number_in(j, "speed", r.speed, kMinSpeed, kMaxSpeed, file, "");
  r.background = color(j, "background", r.background, file, "");
  if (j.contains("physics")) {
    const auto& p = j["physics"];
    // The short form only switches physics on or off; physics_settings keeps its defaults.
    if (p.is_boolean()) {
      r.physics = p.get<bool>();
    } else if (p.is_object()) {
      // Giving an object turns physics on unless "enabled" says otherwise.
      r.physics = boolean(p, "enabled", true, file, "physics");
      r.physics_settings.pixels_to_metres =
          number(p, "pixels_to_metres", r.physics_settings.pixels_to_metres, file, "physics");
      if (r.physics_settings.pixels_to_metres <= 0) fail(file, "physics", "\"pixels_to_metres\" must be above 0");
      // Called for its range check alone; the value was stored above. The 0.1 merely passes the
      // check when the key is absent, so changing it does not change the room's default. The 120
      // for "update_rate" below works the same way.
      number_in(p, "pixels_to_metres", 0.1, kMinPixelsToMetres, kMaxPixelsToMetres, file, "physics");
      if (p.contains("gravity")) {
        const auto& g = p["gravity"];
        if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number())
          fail(file, "physics", "\"gravity\" must be [x, y]");
        r.physics_settings.gravity_x = g[0].get<double>();
        r.physics_settings.gravity_y = g[1].get<double>();
        // The range test is on each part, not on the length of the vector: [1000, 1000] is
        // accepted.
        for (double c : {r.physics_settings.gravity_x, r.physics_settings.gravity_y})
          if (!(std::fabs(c) <= kMaxGravity))
            fail(file, "physics", "\"gravity\" has " + shown(c) + "; each part lies in -" + shown(kMaxGravity) + " .. " +
                                      shown(kMaxGravity));
      }
      r.physics_settings.update_rate = number(p, "update_rate", r.physics_settings.update_rate, file, "physics");
      if (r.physics_settings.update_rate <= 0) fail(file, "physics", "\"update_rate\" must be above 0");
      number_in(p, "update_rate", 120, kMinUpdateRate, kMaxUpdateRate, file, "physics");
      r.physics_settings.max_translation_px =
          number_in(p, "max_translation", r.physics_settings.max_translation_px, 0, kMaxRoomPx, file, "physics");
    } else {
      fail(file, "", "\"physics\" must be an object or true/false");
    }
  }
  if (j.contains("view")) {
    const auto& v = j["view"];
    if (!v.is_object()) fail(file, "", "\"view\" must be an object");
    // An absent x or y becomes 0, whereas an absent w or h keeps the value RoomData starts with.
    r.view.x = number_in(v, "x", 0, -kMaxRoomPx, kMaxRoomPx, file, "view");
    r.view.y = number_in(v, "y", 0, -kMaxRoomPx, kMaxRoomPx, file, "view");
    r.view.w = number(v, "w", r.view.w, file, "view");
    r.view.h = number(v, "h", r.view.h, file, "view");
    if (r.view.w <= 0 || r.view.h <= 0) fail(file, "view", "\"w\" and \"h\" must be above 0");
    r.view.w = number_in(v, "w", r.view.w, 1, kMaxViewPx, file, "view");
    r.view.h = number_in(v, "h", r.view.h, 1, kMaxViewPx, file, "view");
  }
  if (j.contains("layers")) {
    const auto& ls = j["layers"];
    // The size limit must be tested before the loop, which uses i directly as an index into
    // r.layers.
    if (!ls.is_array() || ls.size() > 2) fail(file, "", "\"layers\" must be a list of at most two layers");
    for (size_t i = 0; i < ls.size(); ++i) {
      const std::string where = "layer " + std::to_string(i);
      const auto& l = ls[i];
      if (!l.is_object()) fail(file, where, "must be an object");
      BackgroundLayer& b = r.layers[i];
      // A layer that is listed shows by default, even as an empty object.
      b.visible = boolean(l, "visible", true, file, where);
      // The sprite is read before the colour, because the colour's default depends on whether
      // there is one.
      if (l.contains("sprite")) {
        if (!l["sprite"].is_string()) fail(file, where, "\"sprite\" must be a text");
        b.sprite = l["sprite"].get<std::string>();
      }
      // A picture is drawn as painted unless the room tints it; a flat layer is black by default.
      b.color = color(l, "color", b.sprite.empty() ? col_black : col_white, file, where);
      b.x = number_in(l, "x", 0, -kMaxRoomPx, kMaxRoomPx, file, where);
      b.y = number_in(l, "y", 0, -kMaxRoomPx, kMaxRoomPx, file, where);
      // Unlike an instance's scale, a layer's may be 0: number_in tests the range, not the size.
      b.xscale = number_in(l, "xscale", 1, -kMaxLayerScale, kMaxLayerScale, file, where);
      b.yscale = number_in(l, "yscale", 1, -kMaxLayerScale, kMaxLayerScale, file, where);
      b.alpha = number_in(l, "alpha", 1, 0, 1, file, where);
      b.parallax = number_in(l, "parallax", 1, -kMaxParallax, kMaxParallax, file, where);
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
      // find finalizes the registry if needed. From here on, messages carry the type as well as
      // the index, as in "instance 3 (obj_wall)".
      if (!Registry::get().find(p.type)) fail(file, where, "unknown object type \"" + p.type + "\"");
      // Both coordinates are required, so the default 0 passed to number_in below is not used.
      if (!e.contains("x") || !e.contains("y")) fail(file, where, "missing \"x\" or \"y\"");
      p.x = number_in(e, "x", 0, -kMaxRoomPx, kMaxRoomPx, file, where);
      p.y = number_in(e, "y", 0, -kMaxRoomPx, kMaxRoomPx, file, where);
      p.xscale = scale_in(e, "xscale", file, where);
      p.yscale = scale_in(e, "yscale", file, where);
      p.angle = number_in(e, "angle", 0, -kMaxAngle, kMaxAngle, file, where);
      if (e.contains("depth")) {
        // Tells an explicit depth of 0 apart from no depth given.
        p.has_depth = true;
        // The bounds keep the cast within int; a fraction is cut toward zero, so 2.7 gives 2 and
        // -2.7 gives -2.
        p.depth = static_cast<int>(number_in(e, "depth", 0, -kMaxDepth, kMaxDepth, file, where));
      }
      if (e.contains("settings")) {
        // Setting names are not judged here: which ones a type takes is up to its
        // apply_room_setting.
        if (!e["settings"].is_object()) fail(file, where, "\"settings\" must be an object");
        for (auto it = e["settings"].begin(); it != e["settings"].end(); ++it)
          if (it->is_number() && !std::isfinite(it->get<double>()))
            fail(file, where, "setting \"" + it.key() + "\" must be a finite number");
        p.settings = e["settings"];
      }
      // Without this list a misspelt optional field such as "xscal" would pass unnoticed and leave
      // the scale at 1. "comment" is accepted and otherwise ignored. Only instances are checked
      // this way; unknown keys in the room, view, physics or a layer are skipped. A new instance
      // field must be added here too.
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

RoomData parse_room_text(std::string_view text, const std::string& file) {
  nlohmann::json j;
  try {
    // Only the parsing sits in the try block; parse_room throws its own RoomErrors, which pass
    // through unchanged.
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double ("1e400") is a JSON fault too. The parser's message may quote
    // the text it stopped at: keep it short.
    std::string what = e.what();
    constexpr std::size_t kMaxMessage = 200;
    if (what.size() > kMaxMessage) what = what.substr(0, kMaxMessage) + "...";
    throw RoomError(file + ": not valid JSON: " + what);
  }
  return parse_room(j, file);
}

RoomData load_room_file(const std::string& path) {
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RoomError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_room_text(ss.str(), path);
}

// Joins the parts without checking the name; exists does that.
std::string RoomLibrary::path_of(const std::string& name) const { return dir_ + "/" + name + ".json"; }

bool RoomLibrary::exists(const std::string& name) const {
  // A room is a file directly in dir_, so a name with a slash or two dots in a row is no room;
  // "a..b" is refused too.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
  std::error_code ec;
  // The error_code form answers false where the other overload would throw, for instance on a
  // folder that cannot be searched.
  return std::filesystem::is_regular_file(path_of(name), ec);
}

std::vector<std::string> RoomLibrary::names() const {
  std::vector<std::string> out;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty list. Entries are picked by extension
  // alone and not parsed, so a listed name can still fail in load.
  for (auto& e : std::filesystem::directory_iterator(dir_, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory iteration has no set order; sorting makes the list the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

RoomData RoomLibrary::load(const std::string& name) const {
  // Tested first, so a refused name is reported as "no such room" and its path is not opened.
  if (!exists(name)) throw RoomError(path_of(name) + ": no such room");
  RoomData r = load_room_file(path_of(name));
  // The name inside must match the file's: a hall.json that calls itself "cave" is refused, which
  // catches a copied file whose name field was not changed.
  if (r.name != name) throw RoomError(path_of(name) + ": \"name\" is \"" + r.name + "\", not \"" + name + "\"");
  return r;
}

}  // namespace engine
