#include "IniPreferences.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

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

IniPreferences::IniPreferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

std::filesystem::path IniPreferences::defaultFile() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "Corvane" / "Corvane.conf";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "Corvane" / "Corvane.conf";
}

void IniPreferences::load() {
  std::ifstream in(file_);
  if (!in) return;  // no file yet: every key has its default
  std::string line, section = "General";
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      section = line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      continue;
    }
    if (section != "General") continue;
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
  raw_[key] = render(value);
  save();
}

void IniPreferences::remove(const std::string& key) {
  if (raw_.erase(key)) save();
}

void IniPreferences::save() {
  std::ostringstream text;
  text << "[General]\n";
  for (const auto& [key, value] : raw_) text << key << '=' << value << '\n';
  const std::string data = text.str();

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const auto temp = file_.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += std::size_t(n);
  }
  ok = ok && ::fsync(fd) == 0;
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
