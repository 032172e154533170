#pragma once
// The save file "save.ini" in the working directory: one section "save", the 50 keys of the
// whole-file write in a fixed order (their table, with each key's range, is game/save_keys.h),
// and the mark "exist". The file is read key by key: every line that reads keeps its value, a
// key that is missing or does not read takes its default, a number outside its key's range is
// clamped or takes the default as the table says, and each fault is logged once. A fault stays
// in the file until the game next writes it, which writes the key in range. Before a damaged
// file (a line or a number that does not read, a number out of range) is first overwritten its
// bytes are copied aside ("save.ini.damaged"). A file that cannot be read at all (no permission,
// an I/O error, a folder in its place) is held back: the game plays on from the defaults in
// memory and writes nothing over it until a read of it succeeds; the title screen says so once.
#include <string>
#include <string_view>
#include <vector>

#include "game/globals.h"
#include "game/save_keys.h"

namespace engine {
class Platform;
}

namespace game {

inline constexpr const char* kSaveFileName = "save.ini";
inline constexpr const char* kSaveSection = "save";
// 1 once any room but the title room has started; missing before that.
inline constexpr const char* kSaveExistKey = "exist";
// The three whole-file reads; each touches only its own keys.
enum class SaveRead {
  ProgramStart,  // keys 1 to 49 (all but "iniusesurface")
  MenuOpening,   // keys 1 to 47, 49 and 50 (all but "iniextra4")
  Load,          // keys 1 to 49
};
// Whether a read of kind `which` reads key number `index` (0-based into save_keys()).
bool save_read_covers(SaveRead which, int index);

// "save.ini" in the platform's working directory.
std::string save_path(const engine::Platform& platform);

// Reads the keys of `which` into the globals.
void save_read(const std::string& path, SaveRead which);
void save_read(const engine::Platform& platform, SaveRead which);

// Writes all 50 keys from the globals, whole and in order; "exist" is kept.
void scr_save_ini(const std::string& path);
void scr_save_ini(const engine::Platform& platform);

// "new": writes keys 1 to 49 with their defaults ("iniusesurface" and "exist" untouched), then
// reads them back so the globals hold exactly the defaults.
void save_reset(const std::string& path);
void save_reset(const engine::Platform& platform);

// The single-key write of one of the 50 keys (by key name, "inimusictog"): stores the value its
// global holds now, so the next whole-file write repeats it. An unknown key writes nothing.
void save_write_global(const std::string& path, std::string_view key);
void save_write_global(const engine::Platform& platform, std::string_view key);

// The room router's mark at every room start outside the title room: "exist" = 1.
void save_write_exist(const std::string& path);
void save_write_exist(const engine::Platform& platform);
// "exist" as stored, 0 when missing or unreadable (the "load" decision).
double save_read_exist(const std::string& path);
double save_read_exist(const engine::Platform& platform);

// Whether the file is held back: its last read failed, so no write goes to it.
bool save_held(const std::string& path);
bool save_held(const engine::Platform& platform);
// The sentence the title screen shows once after a read failed, then "" until it fails anew.
std::string save_take_notice(const std::string& path);
std::string save_take_notice(const engine::Platform& platform);

// Where the bytes of a newly damaged file would go: "<path>.damaged", or "<path>.damaged.N"
// (N = 1, 2, ...), the first such name that does not exist yet. A damaged file whose bytes are
// already kept under one of these names is not copied again.
std::string damaged_copy_path(const std::string& path);

}  // namespace game
