#pragma once
// INI files in the working directory; SimpleIni holds the document. A file is read line by line:
// every line that reads as a section or `key=value` counts, and a line that does not (cut short,
// binary bytes, broken UTF-8, no "=") is dropped on its own and noted in bad_lines(), so one bad
// line never costs the rest of the file; SimpleIni is given only the lines that read. Files from
// other writers read too: a byte-order mark, CRLF, spaces around "=" and quoted numbers
// ("2.000000"). Reading never throws. Saving is atomic (temporary file in the target's folder,
// flush, fsync, rename, folder synced), so a crash or a full disk never leaves a half-written
// file; a symbolic link is written through to its target. Written texts cannot break out of
// their key: line breaks are replaced, and a text is quoted when it would not read back as
// itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What write_string keeps of a text, so that it reads back as itself: every control character
// (line breaks too) becomes a space and a byte of broken UTF-8 the replacement character.
std::string ini_clean_text(std::string_view text);

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  // One line of a file that did not read and was dropped.
  struct BadLine {
    int number;           // 1-based
    std::string excerpt;  // at most a short, printable piece of the line
  };

  // Reads `path`; a missing file is empty. Returns false when the file exists but could not be
  // read at all (unreadable(): permission, I/O error, a folder in its place; the contents are
  // then empty) or when some of its lines were dropped (damaged()).
  bool load(const std::string& path);
  // Reads INI text as load() reads a file's bytes.
  void load_text(std::string_view text);
  bool damaged() const { return !bad_lines_.empty(); }
  const std::vector<BadLine>& bad_lines() const { return bad_lines_; }
  bool unreadable() const { return !read_error_.empty(); }
  const std::string& read_error() const { return read_error_; }  // "Permission denied", ...
  bool exists() const { return exists_; }
  // The bytes last loaded, as they were.
  std::string_view source() const;
  const std::string& path() const { return path_; }

  // Keys and section names match without regard to ASCII case; a key or section met twice keeps
  // its first place and spelling and takes the last value. Lookups cost the log of the section's
  // size, and writing a key replaces its value where it stands.
  bool has_key(const std::string& section, const std::string& key) const;
  // A number: the default when the key is missing or its whole text is not one finite decimal
  // number ("12", "-1.5", "1e3", also quoted: "\"2.000000\""; not "", "12abc", "nan", "inf").
  double read_real(const std::string& section, const std::string& key, double def) const;
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& def) const;
  // Numbers are written so that they read back exactly (fractions included).
  void write_real(const std::string& section, const std::string& key, double value);
  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void remove_section(const std::string& section);
  // Removes one key; a section left without keys goes too (its header alone would not read back).
  void remove_key(const std::string& section, const std::string& key);
  // Moves `keys` (those present) to the head of the section in the order given; the others
  // follow in their order. The section is numbered afresh each time, so it may be called any
  // number of times on one document.
  void lead_with(const std::string& section, const std::vector<std::string>& keys);
  // Keys of a section in the order they stand.
  std::vector<std::string> keys(const std::string& section) const;
  std::string to_string() const;
  // Writes the text to `path` as write_file_atomic does, a piece at a time, so a large file's
  // whole text is never held beside the document. False on failure, the old file left whole; the
  // reason goes to `error` when given, else to the log.
  bool write_to(const std::string& path, std::string* error = nullptr) const;

  // Writes to path() atomically; false (and a log line) on failure, the old file left whole.
  bool save();
  bool save_as(const std::string& path);

 private:
  void clear();
  void parse(std::string&& bytes);
  template <class Put>
  void write_text(Put&& put) const;
  struct Data;
  std::unique_ptr<Data> ini_;
  std::string path_;
  std::vector<BadLine> bad_lines_;
  std::string read_error_;
  bool exists_ = false;
};

// Writes `contents` to `path` atomically: a temporary file "<name>.tmp-<pid>" beside the target,
// fsync, rename over the target, the folder synced. A symbolic link is followed, so its target
// is the file replaced (in the target's own folder) and the link stays. A target without any
// write permission is left alone. Temporary files that a killed earlier run left beside the
// target are removed. False on failure, the old file left whole; the reason goes to `error`
// when given, else to the log.
bool write_file_atomic(const std::string& path, std::string_view contents,
                       std::string* error = nullptr);
// The same, the contents written to the temporary file by `write` (false when a write failed,
// errno set).
bool write_atomic(const std::string& path, std::string* error, const std::function<bool(int fd)>& write);
// The file a write to `path` replaces: `path` itself, or the end of its chain of symbolic links.
std::string resolve_links(const std::string& path);
// Formats a number the way the INI writer does: shortest text that reads back exactly.
std::string format_real(double value);

}  // namespace engine
