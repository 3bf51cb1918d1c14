#include "IniPreferences.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <ctime>

namespace corvane {

namespace {
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Text values are written quoted and escaped when they would otherwise read back differently.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

std::string unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\' && i + 2 < s.size()) {
      ++i;
      out.push_back(s[i] == 'n' ? '\n' : s[i]);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string render(const PrefValue& v) {
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    std::string text(buf, end);
    // Keep doubles recognisable as such on reading.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
  }
  const auto& s = std::get<std::string>(v);
  return quote(s);
}

PrefValue parseText(const std::string& text) {
  if (text == "true") return PrefValue{true};
  if (text == "false") return PrefValue{false};
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return PrefValue{unquote(text)};
  std::int64_t i;
  auto [ip, iec] = std::from_chars(text.data(), text.data() + text.size(), i);
  if (iec == std::errc() && ip == text.data() + text.size() && !text.empty()) return PrefValue{i};
  if (iec == std::errc::result_out_of_range) return PrefValue{text};  // too big for a number: text
  double d;
  auto [dp, dec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (dec == std::errc() && dp == text.data() + text.size() && !text.empty()) return PrefValue{d};
  return PrefValue{text};
}
}  // namespace

PrefValue parsePreferenceText(const std::string& text) { return parseText(text); }

// The lock the desktop settings store takes around each write ("<file>.lock", created
// exclusively, holding "pid\napp\nhost\n"): the app and the tool never write at the same time.
// A lock whose owner has died, or older than 30 seconds, is stale and taken over.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) : path_(file.string() + ".lock") {
    for (int tries = 0; tries < 500; ++tries) {  // up to about 5 s
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        char host[256] = "";
        ::gethostname(host, sizeof host - 1);
        const std::string info = std::to_string(::getpid()) + "\ncorvanectl\n" + host + "\n";
        held_ = ::write(fd, info.data(), info.size()) == ssize_t(info.size());
        ::close(fd);
        if (!held_) ::unlink(path_.c_str());
        return;
      }
      if (errno != EEXIST) return;
      if (stale()) {
        ::unlink(path_.c_str());
        continue;
      }
      ::usleep(10000);
    }
  }
  ~FileLock() {
    if (held_) ::unlink(path_.c_str());
  }
  explicit operator bool() const { return held_; }

 private:
  bool stale() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return false;
    if (::time(nullptr) - st.st_mtime > 30) return true;
    std::ifstream in(path_);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return false;  // being written: wait
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
  }
  std::string path_;
  bool held_ = false;
};

// The file a path stands for: symlinks followed (one that dangles names its target).
std::filesystem::path resolved(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path p = file;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    const auto target = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

IniPreferences::IniPreferences(const std::filesystem::path& file) : file_(resolved(file)) {
  if (const std::string why = unusablePath(file_); !why.empty()) {
    unreadable_ = true;
    lastError_ = why;
    return;
  }
  load();
}

std::string IniPreferences::unusablePath(const std::filesystem::path& file) {
  std::error_code ec;
  const auto target = resolved(file);
  const auto status = std::filesystem::status(target, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
  return target.string() + " is not a regular file";
}

std::filesystem::path IniPreferences::defaultFile() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "Corvane" / "Corvane.conf";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "Corvane" / "Corvane.conf";
}

void IniPreferences::load() {
  std::ifstream in(file_);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // no file yet: every key has its default
    unreadable_ = true;
    lastError_ = "Cannot read " + file_.string() + ": " + std::strerror(errno) + " (it is left as it is)";
    return;
  }
  std::string raw, line, section = "General";
  while (std::getline(in, raw)) {
    line = trim(raw);
    if (!line.empty() && line.front() == '[') {
      section = line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      if (section != "General") otherSections_ += raw + '\n';
      continue;
    }
    if (section != "General") {
      otherSections_ += raw + '\n';
      continue;
    }
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    raw_[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
}

std::optional<PrefValue> IniPreferences::value(const std::string& key) const {
  auto it = raw_.find(key);
  if (it == raw_.end()) return std::nullopt;
  return parseText(it->second);
}

void IniPreferences::setValue(const std::string& key, const PrefValue& value) {
  const std::string text = render(value);
  raw_[key] = text;
  commit([&] { raw_[key] = text; });
}

void IniPreferences::remove(const std::string& key) {
  if (raw_.erase(key)) commit([&] { raw_.erase(key); });
}

// Read, change one key, write, under the lock: what another writer (the app, another run)
// saved since this object read the file is kept, not written over with an older copy.
void IniPreferences::commit(const std::function<void()>& change) {
  if (unreadable_) return;  // never write over what could not be read; lastError_ says why
  // Replacing by rename asks only the folder's leave: a file the user could not write in place
  // (another user's, in a folder open to all) is refused, as a shell's `>` would be.
  if (::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    lastError_ = "Cannot write " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  FileLock lock(file_);
  if (!lock) {
    lastError_ = "Cannot lock " + file_.string() +
                 ".lock: " + (errno == EEXIST ? "another program keeps it" : std::strerror(errno));
    return;
  }
  raw_.clear();
  otherSections_.clear();
  load();
  if (unreadable_) return;
  change();
  save();
}

void IniPreferences::save() {
  if (unreadable_) return;  // never write over what could not be read; lastError_ says why
  // Replacing by rename asks only the folder's leave: a file the user could not write in place
  // (another user's, in a folder open to all) is refused, as a shell's `>` would be.
  if (::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    lastError_ = "Cannot write " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  std::ostringstream text;
  text << "[General]\n";
  for (const auto& [key, value] : raw_) text << key << '=' << value << '\n';
  text << otherSections_;
  const std::string data = text.str();

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  struct stat existing {};
  const mode_t mode = ::stat(file_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0600;
  const auto temp = file_.string() + ".tmp" + std::to_string(::getpid());
  // An unnamed file in the same folder: a write killed midway leaves nothing behind.
  const std::string folder = file_.has_parent_path() ? file_.parent_path().string() : std::string(".");
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd >= 0) ::fchmod(fd, mode);  // whatever the umask says
  bool ok = fd >= 0;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += std::size_t(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (ok && unnamed) {
    ::unlink(temp.c_str());  // a leftover of an older, killed write
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), file_.c_str()) == 0;
  if (ok) {
    lastError_.clear();
  } else {
    lastError_ = "Cannot write " + file_.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
  }
}

}  // namespace corvane
