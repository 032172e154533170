#include "engine/platform/ini.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none (stray continuation
// bytes, overlong forms, surrogates, beyond U+10FFFF, cut short).
std::size_t utf8_length_at(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return len;
}

bool is_ini_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ini_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ini_space(s.back())) s.remove_suffix(1);
  return s;
}

// A line counts only as readable UTF-8 text without control bytes (tabs aside): a NUL, a cut
// multi-byte character or binary bytes make the line unreadable.
bool clean_line(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    const std::size_t len = utf8_length_at(line, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// A bad line as the log may show it: printable ASCII only, and short.
std::string excerpt_of(std::string_view line) {
  constexpr std::size_t kMaxExcerpt = 40;
  std::string out;
  for (std::size_t i = 0; i < line.size() && out.size() < kMaxExcerpt; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  if (line.size() > kMaxExcerpt) out += "...";
  return out;
}

// What the reader would take apart or trim: such a text is written quoted.
bool needs_quotes(std::string_view s) {
  if (s.empty()) return false;
  if (is_ini_space(s.front()) || is_ini_space(s.back())) return true;
  return s.find_first_of("\"=[];#\\") != std::string_view::npos;
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string unquote(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
  const std::string_view inner = raw.substr(1, raw.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size() && (inner[i + 1] == '"' || inner[i + 1] == '\\')) {
      ++i;
    }
    out += inner[i];
  }
  return out;
}

// A written text stays on its own line and stays readable UTF-8.
std::string clean_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      ++i;
      continue;
    }
    const std::size_t len = utf8_length_at(s, i);
    if (len == 0) {
      out += kReplacementChar;
      ++i;
      continue;
    }
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

std::string ini_clean_text(std::string_view text) { return clean_text(text); }

namespace {

enum class ReadResult { Ok, Missing, Failed };

// `error` gets the reason of a failed read ("Permission denied", "Is a directory", ...).
ReadResult read_whole_file(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  // Room for the whole file at once: growing by doubling would hold it up to three times over.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = std::strerror(errno);
      result = ReadResult::Failed;
      break;
    }
  }
  ::close(fd);
  if (result == ReadResult::Failed) out.clear();
  return result;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// After the rename, the folder's entry must reach the disk too; failing that is not fatal.
void sync_folder_of(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr std::string_view kTempInfix = ".tmp-";

std::string temp_name_for(const std::string& target, long pid) {
  return target + std::string(kTempInfix) + std::to_string(pid);
}

// A run killed while it saved leaves "<name>.tmp-<pid>" behind; a process of that number that
// no longer exists cannot be writing it any more.
void remove_stale_temp_files(const std::string& target) {
  const std::string prefix = std::filesystem::path(target).filename().string() + std::string(kTempInfix);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_of(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    long pid = 0;
    const auto [last, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (err != std::errc() || last != digits.data() + digits.size() || pid <= 0) continue;
    if (pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    std::filesystem::remove(entry.path(), rm);
  }
}

}  // namespace

// The document: every key and value is a piece of one of two buffers, the bytes as loaded (kept
// whole, never copied or grown) and what was written since, so a large file is held about once.
struct IniFile::Data {
  static constexpr std::uint32_t kAddedBit = 0x80000000u;  // the piece lies in `added`
  static constexpr std::size_t kMaxBuffer = kAddedBit - 1;

  struct Piece {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
  };
  struct Entry {
    Piece key, value;
  };
  struct Section {
    Piece name;
    std::vector<Entry> entries;         // in file order
    std::vector<std::uint32_t> by_key;  // entry indices, sorted by key without ASCII case
  };

  std::string loaded;
  std::string added;
  std::vector<Section> sections;              // in order of first appearance
  std::vector<std::uint32_t> sections_by_name;  // section indices, sorted by name

  std::string_view view(Piece p) const {
    const std::string& buf = (p.at & kAddedBit) ? added : loaded;
    return std::string_view(buf).substr(p.at & ~kAddedBit, p.size);
  }
  Piece piece_of_loaded(std::string_view s) const {
    return {static_cast<std::uint32_t>(s.data() - loaded.data()), static_cast<std::uint32_t>(s.size())};
  }
  // False when the text would not fit the buffer's offsets; nothing is stored then.
  bool add(std::string_view s, Piece& out) {
    if (added.size() + s.size() > kMaxBuffer) return false;
    out = {static_cast<std::uint32_t>(added.size()) | kAddedBit, static_cast<std::uint32_t>(s.size())};
    added.append(s);
    return true;
  }

  // Keys and section names match without ASCII case, as other INI writers expect.
  static int compare(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const int d = lower(a[i]) - lower(b[i]);
      if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  }

  std::vector<std::uint32_t>::const_iterator lower_key(const Section& s, std::string_view key) const {
    return std::lower_bound(s.by_key.begin(), s.by_key.end(), key, [&](std::uint32_t i, std::string_view k) {
      return compare(view(s.entries[i].key), k) < 0;
    });
  }
  int find_key(const Section& s, std::string_view key) const {
    const auto it = lower_key(s, key);
    if (it == s.by_key.end() || compare(view(s.entries[*it].key), key) != 0) return -1;
    return static_cast<int>(*it);
  }
  std::vector<std::uint32_t>::const_iterator lower_section(std::string_view name) const {
    return std::lower_bound(sections_by_name.begin(), sections_by_name.end(), name,
                            [&](std::uint32_t i, std::string_view n) { return compare(view(sections[i].name), n) < 0; });
  }
  int find_section(std::string_view name) const {
    const auto it = lower_section(name);
    if (it == sections_by_name.end() || compare(view(sections[*it].name), name) != 0) return -1;
    return static_cast<int>(*it);
  }
  const Entry* find(std::string_view section, std::string_view key) const {
    const int s = find_section(section);
    if (s < 0) return nullptr;
    const int e = find_key(sections[static_cast<std::size_t>(s)], key);
    return e < 0 ? nullptr : &sections[static_cast<std::size_t>(s)].entries[static_cast<std::size_t>(e)];
  }

  static void sort_keys(const Data& d, Section& s) {
    s.by_key.resize(s.entries.size());
    for (std::size_t i = 0; i < s.by_key.size(); ++i) s.by_key[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(s.by_key.begin(), s.by_key.end(), [&](std::uint32_t a, std::uint32_t b) {
      return compare(d.view(s.entries[a].key), d.view(s.entries[b].key)) < 0;
    });
  }

  // After a load: a key met again keeps its first place and takes its last value, and a
  // section met again gathers its keys under its first header.
  void merge_repeats() {
    std::vector<std::uint32_t> order(sections.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return compare(view(sections[a].name), view(sections[b].name)) < 0;
    });
    std::vector<bool> gone(sections.size(), false);
    for (std::size_t i = 0; i < order.size();) {
      std::size_t j = i + 1;
      Section& first = sections[order[i]];
      for (; j < order.size() && compare(view(sections[order[j]].name), view(first.name)) == 0; ++j) {
        Section& again = sections[order[j]];
        first.entries.insert(first.entries.end(), again.entries.begin(), again.entries.end());
        std::vector<Entry>().swap(again.entries);
        gone[order[j]] = true;
      }
      i = j;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      if (gone[i]) continue;
      if (kept != i) sections[kept] = std::move(sections[i]);
      ++kept;
    }
    sections.resize(kept);

    for (Section& s : sections) {
      sort_keys(*this, s);
      bool repeats = false;
      for (std::size_t i = 0; i < s.by_key.size();) {
        std::size_t j = i + 1;
        while (j < s.by_key.size() &&
               compare(view(s.entries[s.by_key[j]].key), view(s.entries[s.by_key[i]].key)) == 0)
          ++j;
        if (j > i + 1) {
          repeats = true;
          s.entries[s.by_key[i]].value = s.entries[s.by_key[j - 1]].value;
          for (std::size_t k = i + 1; k < j; ++k) s.entries[s.by_key[k]].key.size = kGoneKey;
        }
        i = j;
      }
      if (!repeats) continue;
      std::size_t n = 0;
      for (const Entry& e : s.entries) {
        if (e.key.size != kGoneKey) s.entries[n++] = e;
      }
      s.entries.resize(n);
      sort_keys(*this, s);
    }
    sort_sections();
  }
  // Marks an entry dropped while repeats are merged; no real key is this long.
  static constexpr std::uint32_t kGoneKey = 0xFFFFFFFFu;

  void sort_sections() {
    sections_by_name.resize(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) sections_by_name[i] = static_cast<std::uint32_t>(i);
    std::sort(sections_by_name.begin(), sections_by_name.end(), [&](std::uint32_t a, std::uint32_t b) {
      return compare(view(sections[a].name), view(sections[b].name)) < 0;
    });
  }

  void set(std::string_view section, std::string_view key, std::string_view value) {
    int s = find_section(section);
    if (s < 0) {
      Section fresh;
      if (!add(section, fresh.name)) return;
      const auto at = lower_section(section) - sections_by_name.begin();
      sections.push_back(std::move(fresh));
      s = static_cast<int>(sections.size() - 1);
      sections_by_name.insert(sections_by_name.begin() + at, static_cast<std::uint32_t>(s));
    }
    Section& sec = sections[static_cast<std::size_t>(s)];
    const int e = find_key(sec, key);
    Piece v;
    if (!add(value, v)) return;
    if (e >= 0) {
      sec.entries[static_cast<std::size_t>(e)].value = v;
      return;
    }
    Entry fresh;
    fresh.value = v;
    if (!add(key, fresh.key)) return;
    const auto at = lower_key(sec, key) - sec.by_key.begin();
    sec.entries.push_back(fresh);
    sec.by_key.insert(sec.by_key.begin() + at, static_cast<std::uint32_t>(sec.entries.size() - 1));
  }

  void erase_section(std::size_t s) {
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(s));
    sort_sections();
  }
};

IniFile::IniFile() : ini_(std::make_unique<Data>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::clear() {
  ini_ = std::make_unique<Data>();
  bad_lines_.clear();
  read_error_.clear();
}

bool IniFile::load(const std::string& path) {
  path_ = path;
  clear();
  exists_ = false;

  std::string text;
  std::string error;
  const ReadResult read = read_whole_file(path, text, error);
  if (read == ReadResult::Missing) return true;
  exists_ = true;
  if (read == ReadResult::Failed) {
    read_error_ = error.empty() ? "read error" : error;
    return false;
  }
  if (text.size() > Data::kMaxBuffer) {
    read_error_ = "File too large";
    return false;
  }
  parse(std::move(text));
  return bad_lines_.empty();
}

void IniFile::load_text(std::string_view text) {
  if (text.size() > Data::kMaxBuffer) {
    clear();
    read_error_ = "File too large";
    return;
  }
  parse(std::string(text));
}

void IniFile::parse(std::string&& bytes) {
  clear();
  Data& d = *ini_;
  d.loaded = std::move(bytes);
  std::string_view text = d.loaded;
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  std::string_view section;   // keys above any header belong to the nameless section
  bool section_read = true;   // false under a header that did not read: its keys are dropped
  int open = -1;              // the section the keys under the current header go to, once one does
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end;
    if (start < text.size()) start += (text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n') ? 2 : 1;
    ++number;
    std::string_view line = trim(raw);
    // Files joined end to end carry byte-order marks inside, one or several: they are not part
    // of the line (a key left starting with one would not read back as the same key).
    while (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) line = trim(line.substr(kUtf8Bom.size()));
    const auto bad = [&] { bad_lines_.push_back({number, excerpt_of(raw)}); };
    if (line.empty()) continue;
    if (!clean_line(line)) {
      bad();
      continue;
    }
    if (line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      section_read = line.size() > 2 && line.back() == ']' && line.find(']') == line.size() - 1 &&
                     !trim(line.substr(1, line.size() - 2)).empty();
      if (section_read) {
        section = trim(line.substr(1, line.size() - 2));
        open = -1;
      } else {
        bad();
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)).empty() || !section_read) {
      bad();
      continue;
    }
    if (open < 0) {
      d.sections.push_back({});
      d.sections.back().name = section.empty() ? Data::Piece{} : d.piece_of_loaded(section);
      open = static_cast<int>(d.sections.size() - 1);
    }
    d.sections[static_cast<std::size_t>(open)].entries.push_back(
        {d.piece_of_loaded(trim(line.substr(0, eq))), d.piece_of_loaded(trim(line.substr(eq + 1)))});
  }
  d.merge_repeats();
}

std::string_view IniFile::source() const { return ini_ ? std::string_view(ini_->loaded) : std::string_view(); }

bool IniFile::has_key(const std::string& section, const std::string& key) const {
  return ini_ && ini_->find(section, key) != nullptr;
}

double IniFile::read_real(const std::string& section, const std::string& key, double def) const {
  if (!ini_) return def;
  const Data::Entry* e = ini_->find(section, key);
  if (e == nullptr) return def;
  // Other writers quote numbers ("2.000000") or pad them; the quotes and spaces are not the number.
  const std::string text(trim(unquote(ini_->view(e->value))));
  const char* begin = text.data();
  const char* end = begin + text.size();
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return def;
  return value;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  if (!ini_) return def;
  const Data::Entry* e = ini_->find(section, key);
  return e == nullptr ? def : unquote(ini_->view(e->value));
}

void IniFile::write_real(const std::string& section, const std::string& key, double value) {
  if (!ini_) ini_ = std::make_unique<Data>();
  ini_->set(section, key, format_real(value));
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!ini_) ini_ = std::make_unique<Data>();
  const std::string text = clean_text(value);
  ini_->set(section, key, needs_quotes(text) ? quote(text) : text);
}

void IniFile::remove_section(const std::string& section) {
  if (!ini_) return;
  const int s = ini_->find_section(section);
  if (s >= 0) ini_->erase_section(static_cast<std::size_t>(s));
}

void IniFile::remove_key(const std::string& section, const std::string& key) {
  if (!ini_) return;
  const int s = ini_->find_section(section);
  if (s < 0) return;
  Data::Section& sec = ini_->sections[static_cast<std::size_t>(s)];
  const int e = ini_->find_key(sec, key);
  if (e < 0) return;
  const auto gone = static_cast<std::uint32_t>(e);
  sec.entries.erase(sec.entries.begin() + e);
  sec.by_key.erase(std::find(sec.by_key.begin(), sec.by_key.end(), gone));
  for (std::uint32_t& i : sec.by_key) {
    if (i > gone) --i;
  }
  // A header without keys would not come back from the file.
  if (sec.entries.empty()) ini_->erase_section(static_cast<std::size_t>(s));
}

void IniFile::lead_with(const std::string& section, const std::vector<std::string>& keys) {
  if (!ini_) return;
  const int s = ini_->find_section(section);
  if (s < 0) return;
  Data::Section& sec = ini_->sections[static_cast<std::size_t>(s)];
  constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
  std::vector<std::uint32_t> place(sec.entries.size(), kUnplaced);
  std::uint32_t next = 0;
  for (const std::string& key : keys) {
    const int e = ini_->find_key(sec, key);
    if (e >= 0 && place[static_cast<std::size_t>(e)] == kUnplaced) place[static_cast<std::size_t>(e)] = next++;
  }
  for (std::uint32_t& p : place) {
    if (p == kUnplaced) p = next++;
  }
  std::vector<Data::Entry> moved(sec.entries.size());
  for (std::size_t i = 0; i < place.size(); ++i) moved[place[i]] = sec.entries[i];
  sec.entries.swap(moved);
  for (std::uint32_t& i : sec.by_key) i = place[i];
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (!ini_) return out;
  const int s = ini_->find_section(section);
  if (s < 0) return out;
  for (const Data::Entry& e : ini_->sections[static_cast<std::size_t>(s)].entries) out.emplace_back(ini_->view(e.key));
  return out;
}

std::string IniFile::to_string() const {
  std::string out;
  if (!ini_) return out;
  const Data& d = *ini_;
  // The nameless section leads, since its keys stand above every header; two line breaks
  // part sections.
  std::vector<std::size_t> order;
  order.reserve(d.sections.size());
  for (std::size_t i = 0; i < d.sections.size(); ++i) {
    if (d.sections[i].name.size == 0) order.insert(order.begin(), i);
    else order.push_back(i);
  }
  std::size_t size = 0;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const Data::Section& s = d.sections[order[n]];
    if (n > 0) size += 2;
    if (s.name.size > 0) size += s.name.size + 3;
    for (const Data::Entry& e : s.entries) size += e.key.size + e.value.size + 2;
  }
  out.reserve(size);
  for (std::size_t n = 0; n < order.size(); ++n) {
    const Data::Section& s = d.sections[order[n]];
    if (n > 0) out += "\n\n";
    if (s.name.size > 0) {
      out += '[';
      out += d.view(s.name);
      out += "]\n";
    }
    for (const Data::Entry& e : s.entries) {
      out += d.view(e.key);
      out += '=';
      out += d.view(e.value);
      out += '\n';
    }
  }
  return out;
}

bool IniFile::save() {
  if (path_.empty()) {
    log_warning("an INI file without a path cannot be saved");
    return false;
  }
  return write_file_atomic(path_, to_string());
}

bool IniFile::save_as(const std::string& path) {
  if (!write_file_atomic(path, to_string())) return false;
  path_ = path;
  return true;
}

std::string resolve_links(const std::string& path) {
  constexpr int kMaxLinks = 40;  // as the system itself allows
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return current;
    const std::filesystem::path target(std::string(buf.data(), static_cast<std::size_t>(n)));
    current = target.is_absolute() ? target.string()
                                   : (std::filesystem::path(folder_of(current)) / target).string();
  }
  return current;
}

bool write_file_atomic(const std::string& path, const std::string& contents, std::string* error) {
  const std::string target = resolve_links(path);
  const std::string temp = temp_name_for(target, ::getpid());
  const auto report = [&](const std::string& why) {
    const std::string text = "cannot write " + path + " (" + why + "); the old file is kept";
    if (error) *error = text;
    else log_warning(text);
    return false;
  };
  const auto fail = [&](const char* what, int fd) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return report(std::string(what) + ": " + std::strerror(err));
  };

  struct stat st {};
  const bool target_exists = ::lstat(target.c_str(), &st) == 0;
  if (target_exists && S_ISLNK(st.st_mode)) return report("too many symbolic links");
  // A player who took away every write permission meant it, even where the folder would let
  // the rename through.
  if (target_exists && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return report("the file is read-only");
  remove_stale_temp_files(target);

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return fail("open", -1);
  // The new file keeps the permissions that the player gave the old one.
  if (target_exists && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  if (!write_all(fd, contents)) return fail("write", fd);
  if (::fsync(fd) != 0) return fail("fsync", fd);
  if (::close(fd) != 0) return fail("close", -1);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", -1);
  sync_folder_of(target);
  return true;
}

std::string format_real(double value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace engine
