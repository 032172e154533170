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
#include <functional>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <string_view>
#include <system_error>
#include <unordered_set>

// Debian builds SimpleIni's library (which holds its code) with the ICU converter; match it. The
// document here is SimpleIni's with a reader of our own in front of it (below), which the library
// does not hold, so its code is compiled here too.
#define SI_CONVERT_ICU
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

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

namespace {

// Walks the lines of `text` as the reader takes them: `header(name)` for a section header that
// reads, `key(key, value)` for a key under one (or above every header), `bad(number, raw)` for a
// line that does not read. Names, keys and values come trimmed.
template <class Header, class Key, class Bad>
void read_lines(std::string_view text, Header&& header, Key&& key, Bad&& bad) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  bool section_read = true;  // false under a header that did not read: its keys are dropped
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
    if (line.empty()) continue;
    if (!clean_line(line)) {
      bad(number, raw);
      continue;
    }
    if (line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      section_read = line.size() > 2 && line.back() == ']' && line.find(']') == line.size() - 1 &&
                     !trim(line.substr(1, line.size() - 2)).empty();
      if (section_read) header(trim(line.substr(1, line.size() - 2)));
      else bad(number, raw);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)).empty() || !section_read) {
      bad(number, raw);
      continue;
    }
    key(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
}

// The lines that read, as SimpleIni is given them: "[name]" and "key=value" each on a line of its
// own, trimmed, nothing else (no comments, blank lines or byte-order marks). A header is written
// only once a key follows it, since a section without keys does not read. Returns the size;
// `out` (when given) gets as much of the text as `room` holds.
std::size_t readable_text(std::string_view text, char* out, std::size_t room) {
  std::size_t size = 0;
  const auto put = [&](std::string_view s) {
    if (out != nullptr && size + s.size() <= room) std::memcpy(out + size, s.data(), s.size());
    size += s.size();
  };
  std::string_view pending;
  bool has_pending = false;
  read_lines(
      text,
      [&](std::string_view name) {
        pending = name;
        has_pending = true;
      },
      [&](std::string_view key, std::string_view value) {
        if (has_pending) {
          put("[");
          put(pending);
          put("]\n");
          has_pending = false;
        }
        put(key);
        put("=");
        put(value);
        put("\n");
      },
      [](int, std::string_view) {});
  return size;
}

// SimpleIni copies the bytes it is given into a block of its own and parses them in place; the
// copy keeps only the lines our reader takes, so SimpleIni reads exactly those and nothing else.
class ReadableLines : public SI_ConvertA<char> {
 public:
  explicit ReadableLines(bool utf8) : SI_ConvertA<char>(utf8) {}
  std::size_t SizeFromStore(const char* data, std::size_t size) {
    return readable_text(std::string_view(data, size), nullptr, 0);
  }
  bool ConvertFromStore(const char* data, std::size_t size, char* out, std::size_t room) {
    return readable_text(std::string_view(data, size), out, room) <= room;
  }
};

// Keys and section names match without ASCII case, as other INI writers expect.
using Document = CSimpleIniTempl<char, SI_GenericNoCase<char>, ReadableLines>;

}  // namespace

// The document is held by SimpleIni: the loaded keys and values point into its one block, so a
// key written or removed costs the log of its section's size. The bytes as loaded are kept too,
// for source().
struct IniFile::Data {
  // UTF-8, one value per key (a repeated key keeps its first place and spelling and takes the
  // last value), no multi-line values: a line is always one key.
  Data() : doc(true, false, false) { doc.SetSpaces(false); }
  std::string loaded;
  Document doc;

  // The keys of a section in the order they stand (none when there is no such section).
  std::vector<const Document::TKeyVal::value_type*> ordered(const char* section) const {
    std::vector<const Document::TKeyVal::value_type*> out;
    const Document::TKeyVal* keys = doc.GetSection(section);
    if (keys == nullptr) return out;
    out.reserve(keys->size());
    for (const auto& kv : *keys) out.push_back(&kv);
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->first.nOrder < b->first.nOrder; });
    return out;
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
  parse(std::move(text));
  return bad_lines_.empty();
}

void IniFile::load_text(std::string_view text) { parse(std::string(text)); }

void IniFile::parse(std::string&& bytes) {
  clear();
  Data& d = *ini_;
  d.loaded = std::move(bytes);
  read_lines(
      d.loaded, [](std::string_view) {}, [](std::string_view, std::string_view) {},
      [&](int number, std::string_view raw) { bad_lines_.push_back({number, excerpt_of(raw)}); });
  if (d.doc.LoadData(d.loaded.data(), d.loaded.size()) < 0) {
    d.doc.Reset();
    read_error_ = "out of memory";
  }
}

std::string_view IniFile::source() const { return ini_ ? std::string_view(ini_->loaded) : std::string_view(); }

bool IniFile::has_key(const std::string& section, const std::string& key) const {
  return ini_ && ini_->doc.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

double IniFile::read_real(const std::string& section, const std::string& key, double def) const {
  if (!ini_) return def;
  const char* raw = ini_->doc.GetValue(section.c_str(), key.c_str(), nullptr);
  if (raw == nullptr) return def;
  // Other writers quote numbers ("2.000000") or pad them; the quotes and spaces are not the number.
  const std::string text(trim(unquote(raw)));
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
  const char* raw = ini_->doc.GetValue(section.c_str(), key.c_str(), nullptr);
  return raw == nullptr ? def : unquote(raw);
}

void IniFile::write_real(const std::string& section, const std::string& key, double value) {
  if (!ini_) ini_ = std::make_unique<Data>();
  ini_->doc.SetValue(section.c_str(), key.c_str(), format_real(value).c_str());
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!ini_) ini_ = std::make_unique<Data>();
  const std::string text = clean_text(value);
  const std::string stored = needs_quotes(text) ? quote(text) : text;
  ini_->doc.SetValue(section.c_str(), key.c_str(), stored.c_str());
}

void IniFile::remove_section(const std::string& section) {
  if (ini_) ini_->doc.Delete(section.c_str(), nullptr);
}

void IniFile::remove_key(const std::string& section, const std::string& key) {
  // A header without keys would not come back from the file.
  if (ini_) ini_->doc.Delete(section.c_str(), key.c_str(), true);
}

void IniFile::lead_with(const std::string& section, const std::vector<std::string>& keys) {
  if (!ini_) return;
  // SimpleIni writes a section's keys in the order of their load numbers, which take no part in
  // how the keys are found. The section is numbered afresh from 0, the keys named first, so the
  // numbers never run out however often it is put in order; a key added later takes the
  // document's next number, above all of these. The section itself is not const, only the view
  // GetSection gives of it.
  auto* entries = const_cast<Document::TKeyVal*>(ini_->doc.GetSection(section.c_str()));
  if (entries == nullptr || entries->empty()) return;
  using Slot = Document::TKeyVal::iterator;
  std::vector<Slot> order;
  order.reserve(entries->size());
  std::unordered_set<const void*> led;
  for (const std::string& key : keys) {
    const Slot it = entries->find(Document::Entry(key.c_str()));
    if (it == entries->end() || !led.insert(&*it).second) continue;  // missing, or named twice
    order.push_back(it);
  }
  const std::size_t lead = order.size();
  for (Slot it = entries->begin(); it != entries->end(); ++it) {
    if (led.count(&*it) == 0) order.push_back(it);
  }
  std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(lead), order.end(),
                   [](const Slot& a, const Slot& b) { return a->first.nOrder < b->first.nOrder; });
  int next = 0;
  for (const Slot& it : order) {
    // Put back where it stood, so the name is not looked up again.
    const Slot after = std::next(it);
    auto node = entries->extract(it);
    node.key().nOrder = next++;
    entries->insert(after, std::move(node));
  }
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (!ini_) return out;
  for (const auto* kv : ini_->ordered(section.c_str())) out.emplace_back(kv->first.pItem);
  return out;
}

template <class Put>
void IniFile::write_text(Put&& put) const {
  if (!ini_) return;
  const Document& doc = ini_->doc;
  // The nameless section leads, since its keys stand above every header; two line breaks
  // part sections.
  Document::TNamesDepend names;
  doc.GetAllSections(names);
  std::vector<Document::Entry> order(names.begin(), names.end());
  names.clear();
  std::sort(order.begin(), order.end(), [](const Document::Entry& a, const Document::Entry& b) {
    const bool a_nameless = *a.pItem == 0, b_nameless = *b.pItem == 0;
    if (a_nameless != b_nameless) return a_nameless;
    return a.nOrder < b.nOrder;
  });
  bool first = true;
  for (const Document::Entry& s : order) {
    const std::vector<const Document::TKeyVal::value_type*> keys = ini_->ordered(s.pItem);
    if (keys.empty()) continue;
    if (!first) put("\n\n");
    first = false;
    if (*s.pItem != 0) {
      put("[");
      put(s.pItem);
      put("]\n");
    }
    for (const auto* kv : keys) {
      put(kv->first.pItem);
      put("=");
      put(kv->second);
      put("\n");
    }
  }
}

std::string IniFile::to_string() const {
  std::size_t size = 0;
  write_text([&](std::string_view s) { size += s.size(); });
  std::string out;
  out.reserve(size);
  write_text([&](std::string_view s) { out += s; });
  return out;
}

bool IniFile::write_to(const std::string& path, std::string* error) const {
  // A piece at a time: the whole text of a large file is never held beside the document.
  return write_atomic(path, error, [&](int fd) {
    constexpr std::size_t kChunk = 1 << 16;
    std::string chunk;
    chunk.reserve(kChunk);
    bool ok = true;
    write_text([&](std::string_view s) {
      if (!ok) return;
      if (chunk.size() + s.size() > kChunk) {
        ok = write_all(fd, chunk);
        chunk.clear();
      }
      if (s.size() > kChunk) ok = ok && write_all(fd, s);
      else chunk += s;
    });
    return ok && write_all(fd, chunk);
  });
}

bool IniFile::save() {
  if (path_.empty()) {
    log_warning("an INI file without a path cannot be saved");
    return false;
  }
  return write_to(path_);
}

bool IniFile::save_as(const std::string& path) {
  if (!write_to(path)) return false;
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

bool write_file_atomic(const std::string& path, std::string_view contents, std::string* error) {
  return write_atomic(path, error, [&](int fd) { return write_all(fd, contents); });
}

bool write_atomic(const std::string& path, std::string* error, const std::function<bool(int fd)>& write) {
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
  if (!write(fd)) return fail("write", fd);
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
