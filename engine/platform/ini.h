#pragma once
// INI files in the working directory (SimpleIni). Reading a damaged file gives the defaults for
// what cannot be read and never throws; saving is atomic (temporary file in the same folder,
// flush, fsync, rename), so a crash or a full disk never leaves a half-written file. Written
// texts cannot break out of their key: line breaks are replaced, and a text is quoted when it
// would not read back as itself.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  // Reads `path`; a missing file is empty. Returns false when the file exists but could not be
  // read whole or parsed (it is then treated as empty, and damaged() tells).
  bool load(const std::string& path);
  bool damaged() const { return damaged_; }
  bool exists() const { return exists_; }
  const std::string& path() const { return path_; }

  bool has_key(const std::string& section, const std::string& key) const;
  // A number: the default when the key is missing or its whole text is not one finite decimal
  // number ("12", "-1.5", "1e3"; not "", "12abc", "nan", "inf").
  double read_real(const std::string& section, const std::string& key, double def) const;
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& def) const;
  // Numbers are written so that they read back exactly (fractions included).
  void write_real(const std::string& section, const std::string& key, double value);
  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void remove_section(const std::string& section);
  // Keys of a section in the order they stand.
  std::vector<std::string> keys(const std::string& section) const;
  std::string to_string() const;

  // Writes to path() atomically; false (and a log line) on failure, the old file left whole.
  bool save();
  bool save_as(const std::string& path);

 private:
  struct Data;  // the SimpleIni document (its type is a typedef, so it cannot be declared here)
  std::unique_ptr<Data> ini_;
  std::string path_;
  bool damaged_ = false;
  bool exists_ = false;
};

// Writes `contents` to `path` atomically. False on failure; the old file is left whole.
bool write_file_atomic(const std::string& path, const std::string& contents);
// Formats a number the way the INI writer does: shortest text that reads back exactly.
std::string format_real(double value);

}  // namespace engine
