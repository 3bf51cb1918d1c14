#include "SqliteHistory.h"
#include "SqliteSchema.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

bool damaged(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

template <typename T>
void bindOptional(sqlite3_stmt* s, int i, const std::optional<T>& v) {
  if (!v)
    sqlite3_bind_null(s, i);
  else if constexpr (std::is_floating_point_v<T>)
    sqlite3_bind_double(s, i, *v);
  else
    sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(*v));
}

template <typename T>
std::optional<T> column(sqlite3_stmt* s, int i) {
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    return sqlite3_column_double(s, i);
  else
    return static_cast<T>(sqlite3_column_int64(s, i));
}

std::string stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The lock beside the file: opening holds it shared, moving a damaged file aside exclusively, so
// no process opens (and so makes) the file while another renames it and its journals.
class FileLock {
 public:
  // A reader takes the lock only where a writer made it: it makes no file.
  FileLock(const std::string& path, int how, bool make = true)
      : fd_(::open(path.c_str(), make ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && ::flock(fd_, how) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The file's identity, to tell it from one another process put in its place.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair(st.st_dev, st.st_ino);
}

// Whether the file begins as every SQLite database does: only such a file can be a history that
// broke; anything else is someone's own file and is never moved.
bool sqliteFile(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  char head[sizeof kMagic] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return n == ssize_t(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

// SQLite's URI form of a path, every byte outside the unreserved ones escaped.
std::string fileUri(const std::string& path, bool immutable) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += char(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return immutable ? uri + "?immutable=1" : uri;
}

// What a connection meets where it cannot make the files WAL needs beside the database.
bool cannotMakeBeside(int code) {
  switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

constexpr const char* kSelectAll =
    "SELECT time, device, chargerBattery, holderBattery, chargerVoltage, puffCount, daysUsed FROM samples";
}  // namespace

std::string SqliteHistory::defaultFile(bool simulated) {
  std::filesystem::path folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    folder = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = std::filesystem::path(home) / ".local" / "share";
  else
    folder = ".";
  return (folder / "Corvane" / (simulated ? "Simulated.sqlite" : "history.sqlite")).string();
}

SqliteHistory::SqliteHistory(std::string path, Report report, Busy busy)
    : SqliteHistory(std::move(path), std::move(report), busy, Access::write) {}

SqliteHistory::SqliteHistory(std::string path, Report report, Busy busy, Access access)
    : path_(std::move(path)), report_(std::move(report)), busy_(busy), access_(access) {
  reopen();
}

std::unique_ptr<SqliteHistory> SqliteHistory::forReading(std::string path, Report report) {
  return std::unique_ptr<SqliteHistory>(
      new SqliteHistory(std::move(path), std::move(report), Busy::waited, Access::read));
}

bool SqliteHistory::reopen() {
  if (db_) return true;
  Opened opened = open();
  // Only a SQLite file can be a history that broke: another program's file is left to it.
  if (opened == Opened::damaged && access_ == Access::write && sqliteFile(path_))
    return startAfresh("could not be read as a database");
  if (opened == Opened::damaged) opened = Opened::foreign;
  notAHistory_ = opened == Opened::foreign;
  sayWhyNotOpen(opened);
  return opened == Opened::usable;
}

void SqliteHistory::sayWhyNotOpen(Opened opened) {
  if (busy_ == Busy::retriedByOwner) return;  // the owner says it, and that it tries again
  if (access_ == Access::read) return;        // the reader's caller says why it read nothing
  if (opened == Opened::foreign)
    say("history: " + path_ + " is not a Corvane history (" + openError_ +
        "); it is left as it is and the history is not kept");
  else if (opened == Opened::newer)
    say("history: " + path_ + " was written by a newer Corvane; it is left as it is and the history is not kept");
  else if (opened != Opened::usable)
    say("history: " + path_ + " cannot be opened (" + openError_ + "); the history is not kept");
}

SqliteHistory::~SqliteHistory() { close(); }

void SqliteHistory::say(const std::string& message) {
  if (report_) report_(message);
}

void SqliteHistory::close() {
  if (insert_) sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqliteHistory::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

SqliteHistory::Opened SqliteHistory::open() {
  // Shared: several may open at once, none while a damaged file is being moved aside. Without
  // a lock file (a folder one cannot write in), it opens all the same.
  const FileLock lock(path_ + ".lock", LOCK_SH, access_ == Access::write);
  return access_ == Access::read ? openForReading() : openLocked();
}

// Reading a WAL database makes its -wal and -shm files beside it, and a connection opened
// read-only leaves them there when it goes. So a reader opens it as a writer would, kept to
// queries (the last connection out removes them); where they cannot be made (a read-only folder
// or file, a full disk), it reads the file as it lies, as immutable.
SqliteHistory::Opened SqliteHistory::openForReading() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    openError_ = std::strerror(ENOENT);
    return Opened::failed;
  }
  if (!std::filesystem::is_regular_file(path_, ec)) {
    openError_ = "not a regular file";
    return Opened::foreign;
  }
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  bool immutable = ::access(path_.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
  for (;;) {
    const int flags =
        (immutable ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(fileUri(path_, immutable).c_str(), &db_, flags, nullptr);
    int version = -1;
    if (code == SQLITE_OK) {
      sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      code = exec("PRAGMA query_only=1");
    }
    if (code == SQLITE_OK) version = schemaVersion(code);
    if (code != SQLITE_OK && !immutable && cannotMakeBeside(code)) {
      close();
      immutable = true;
      continue;
    }
    if (code != SQLITE_OK) {
      openError_ = sqlite3_errstr(code);
      close();
      return damaged(code) ? Opened::damaged : Opened::failed;
    }
    if (version > kSchemaVersion) {
      close();
      openError_ = "written by a newer Corvane";
      return Opened::newer;
    }
    // Every schema has had the samples, with these columns.
    sqlite3_stmt* probe = nullptr;
    code = sqlite3_prepare_v2(db_, (std::string(kSelectAll) + " LIMIT 0").c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (version < 1 || code != SQLITE_OK) {
      openError_ = damaged(code) ? sqlite3_errstr(code) : "it holds no samples";
      close();
      return Opened::foreign;
    }
    exec("PRAGMA mmap_size=268435456");
    return Opened::usable;
  }
}

bool SqliteHistory::holdsTables() {
  sqlite3_stmt* s = nullptr;
  bool any = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &s, nullptr) == SQLITE_OK)
    any = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return any;
}

int SqliteHistory::schemaVersion(int& code) {
  sqlite3_stmt* s = nullptr;
  int version = -1;
  code = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr);
  if (code == SQLITE_OK && (code = sqlite3_step(s)) == SQLITE_ROW) {
    version = sqlite3_column_int(s, 0);
    code = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return version;
}

SqliteHistory::Opened SqliteHistory::openLocked() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path_);
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
    openError_ = "not a regular file";
    return Opened::failed;
  }
  // A folder made here, and the file, are the user's alone: how someone used the device is
  // theirs (SQLite gives the journals the file's mode).
  if (const auto folder = file.parent_path(); !folder.empty() && !fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    fs::permissions(folder, fs::perms::owner_all, ec);
  }
  if (!fs::exists(file, ec))
    if (const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  if (const int code = sqlite3_open_v2(path_.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
      code != SQLITE_OK) {
    openError_ = sqlite3_errstr(code);
    close();
    return damaged(code) ? Opened::damaged : Opened::failed;
  }
  sqlite3_busy_timeout(db_, busy_ == Busy::waited ? kBusyTimeoutMs : kRetriedBusyTimeoutMs);
  // Reads map the file rather than copy it.
  exec("PRAGMA mmap_size=268435456");
  // The first statement to read the file is where one that is not a database shows; another
  // program's database is left before anything is set in it.
  int code = SQLITE_OK;
  if (schemaVersion(code) == 0 && code == SQLITE_OK && holdsTables()) {
    openError_ = "a database of another program";
    close();
    return Opened::foreign;
  }
  // WAL lets one read while another writes; it stays set in the file.
  if (code == SQLITE_OK) code = exec("PRAGMA journal_mode=WAL");
  const Opened migrated = code == SQLITE_OK ? migrate(code) : Opened::failed;
  if (migrated == Opened::usable)
    code =
        sqlite3_prepare_v2(db_,
                           "INSERT INTO samples(time, device, chargerBattery, holderBattery, chargerVoltage, puffCount,"
                           " daysUsed) VALUES(?,?,?,?,?,?,?)",
                           -1, &insert_, nullptr);
  if (migrated == Opened::usable && code == SQLITE_OK) return Opened::usable;
  if (code != SQLITE_OK) openError_ = sqlite3_errstr(code);
  close();
  if (migrated == Opened::newer) {
    openError_ = "written by a newer Corvane";
    return Opened::newer;
  }
  if (migrated == Opened::foreign) return Opened::foreign;
  return damaged(code) ? Opened::damaged : Opened::failed;
}

SqliteHistory::Opened SqliteHistory::migrate(int& code) {
  // A file already at this schema needs no write lock: it opens while another program holds one.
  if (schemaVersion(code) == kSchemaVersion) return Opened::usable;
  // Another process may be making the same file: the steps run in one write transaction, and
  // the version is read again inside it.
  if ((code = exec("BEGIN IMMEDIATE")) != SQLITE_OK) return Opened::failed;
  const int version = schemaVersion(code);
  if (version > kSchemaVersion) {  // a newer Corvane's file: not ours to change
    exec("ROLLBACK");
    return Opened::newer;
  }
  if (version == 0 && code == SQLITE_OK && holdsTables()) {  // another program's database
    exec("ROLLBACK");
    openError_ = "a database of another program";
    return Opened::foreign;
  }
  for (int step = std::max(version, 0); code == SQLITE_OK && version >= 0 && step < kSchemaVersion; ++step)
    code = exec(kSchemaSteps[step]);
  if (code == SQLITE_OK && version >= 0 && version < kSchemaVersion)
    code = exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  if (code == SQLITE_OK && version >= 0) code = exec("COMMIT");
  if (code != SQLITE_OK || version < 0) {
    exec("ROLLBACK");
    if (code == SQLITE_OK) {
      code = SQLITE_ERROR;
      openError_ = "no schema version";
    }
    return Opened::failed;
  }
  return Opened::usable;
}

bool SqliteHistory::startAfresh(const std::string& why) {
  const auto damagedFile = identity(path_);
  close();
  // The app and the tool may both find it damaged: one of them moves it, and nobody opens it
  // meanwhile. Without the lock it is left where it is.
  const FileLock lock(path_ + ".lock", LOCK_EX);
  if (!lock.held()) {
    say("history: " + path_ + " " + why + ", and it could not be locked to be moved aside; the history is not kept");
    return false;
  }
  if (!damagedFile || identity(path_) != damagedFile) {  // another process put a new one in its place
    const Opened opened = openLocked();
    sayWhyNotOpen(opened);
    return opened == Opened::usable;
  }
  if (movedAside_) {  // the one started this run broke too: not renamed again and again
    say("history: " + path_ + " " + why + " again; the history is not kept");
    return false;
  }
  const std::string aside = path_ + ".damaged-" + stamp() + "-" + std::to_string(::getpid());
  std::error_code ec;
  // Its journals first: a new file never finds the old one's beside it.
  for (const char* suffix : {"-wal", "-shm"})
    if (std::filesystem::exists(path_ + suffix, ec)) std::filesystem::rename(path_ + suffix, aside + suffix, ec);
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    say("history: " + path_ + " " + why + " and could not be moved aside (" + ec.message() +
        "); the history is not kept");
    return false;
  }
  movedAside_ = true;
  const Opened opened = openLocked();
  say("history: " + path_ + " " + why + "; moved aside to " + aside +
      (opened == Opened::usable ? ", a new one started" : ", and a new one could not be made (" + openError_ + ")"));
  return opened == Opened::usable;
}

bool SqliteHistory::add(const HistorySample& sample) {
  std::string why;
  if (write(sample, why)) return true;
  if (!why.empty() && !writeFailed_) say("history: a sample was not stored: " + why);
  writeFailed_ = writeFailed_ || !why.empty();  // said once a run
  return false;
}

bool SqliteHistory::write(const HistorySample& sample, std::string& why) {
  why.clear();
  if (access_ == Access::read) {
    why = "opened for reading";
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return false;
    if (!thinned_) thinned_ = thin(nowSeconds());
    sqlite3_reset(insert_);
    sqlite3_bind_double(insert_, 1, sample.time);
    sqlite3_bind_text(insert_, 2, sample.device.c_str(), int(sample.device.size()), SQLITE_TRANSIENT);
    bindOptional(insert_, 3, sample.chargerBattery);
    bindOptional(insert_, 4, sample.holderBattery);
    bindOptional(insert_, 5, sample.chargerVoltage);
    bindOptional(insert_, 6, sample.puffCount);
    bindOptional(insert_, 7, sample.daysUsed);
    // One transaction a sample, begun as a writer: a read that would have to become a write
    // meets another writer's commit with an immediate SQLITE_BUSY, which no busy timeout waits out.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(insert_);
      sqlite3_reset(insert_);
      if (code == SQLITE_DONE) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (code != SQLITE_OK) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) return true;
    if (!damaged(code)) {
      why = sqlite3_errstr(code);
      return false;
    }
    if (!startAfresh("was damaged")) return false;
  }
  return false;
}

// Runs a read row by row; one that does not finish says why in readError().
bool SqliteHistory::read(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind,
                         const std::function<void(sqlite3_stmt*)>& row) {
  readError_.clear();
  if (!db_) {
    readError_ = "the history is not open";
    return false;
  }
  sqlite3_stmt* s = nullptr;
  int code = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
  if (code == SQLITE_OK) {
    bind(s);
    while ((code = sqlite3_step(s)) == SQLITE_ROW) row(s);
  }
  sqlite3_finalize(s);
  if (code == SQLITE_DONE) return true;
  readError_ = path_ + ": " + sqlite3_errstr(code);
  if (damaged(code) && access_ == Access::read) notAHistory_ = true;  // left as it is
  if (damaged(code) && access_ == Access::write) startAfresh("was damaged");
  return false;
}

std::vector<HistorySample> SqliteHistory::query(const std::string& sql,
                                                const std::function<void(sqlite3_stmt*)>& bind) {
  std::vector<HistorySample> out;
  read(sql, bind, [&](sqlite3_stmt* s) {
    HistorySample h;
    h.time = sqlite3_column_double(s, 0);
    if (const auto* text = sqlite3_column_text(s, 1)) h.device = reinterpret_cast<const char*>(text);
    h.chargerBattery = column<int>(s, 2);
    h.holderBattery = column<int>(s, 3);
    h.chargerVoltage = column<double>(s, 4);
    h.puffCount = column<long long>(s, 5);
    h.daysUsed = column<long long>(s, 6);
    out.push_back(std::move(h));
  });
  return out;
}

std::vector<HistorySample> SqliteHistory::samples(std::optional<double> since,
                                                  const std::optional<std::string>& device) {
  std::string sql = std::string(kSelectAll) + " WHERE time >= ?1";
  if (device) sql += " AND device = ?2";
  sql += " ORDER BY time, rowid";
  return query(sql, [&](sqlite3_stmt* s) {
    sqlite3_bind_double(s, 1, since.value_or(-1e300));
    if (device) sqlite3_bind_text(s, 2, device->c_str(), int(device->size()), SQLITE_TRANSIENT);
  });
}

std::vector<HistorySample> SqliteHistory::lastBefore(double time) {
  // SQLite takes the other columns from the row that holds the max().
  return query(
      "SELECT max(time), device, chargerBattery, holderBattery, chargerVoltage, puffCount, daysUsed FROM samples"
      " WHERE time < ?1 AND puffCount IS NOT NULL GROUP BY device ORDER BY device",
      [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, time); });
}

std::vector<HistorySample> SqliteHistory::counters(double since) {
  std::vector<HistorySample> out;
  std::string device;  // most rows are one device's: its text is read once
  // In the index's own order, so nothing is sorted.
  read(
      "SELECT time, device, puffCount FROM samples WHERE time >= ?1 ORDER BY time, device, puffCount, rowid",
      [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, since); },
      [&](sqlite3_stmt* s) {
        HistorySample h;
        h.time = sqlite3_column_double(s, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const auto length = std::size_t(sqlite3_column_bytes(s, 1));
        if (text && device.compare(0, std::string::npos, text, length) != 0) device.assign(text, length);
        h.device = device;
        h.puffCount = column<long long>(s, 2);
        out.push_back(std::move(h));
      });
  return out;
}

bool SqliteHistory::thin(double now) {
  if (!db_) return false;
  sqlite3_stmt* s = nullptr;
  int code = sqlite3_prepare_v2(db_,
                                // The last sample of each hour stays: a day's last reading keeps the day's count.
                                "DELETE FROM samples WHERE time < ?1 AND rowid NOT IN"
                                " (SELECT rowid FROM (SELECT max(time), rowid FROM samples WHERE time < ?1"
                                " GROUP BY device, strftime('%Y-%m-%d %H', time, 'unixepoch', 'localtime')))",
                                -1, &s, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_bind_double(s, 1, now - kKeepEverySample);
    code = sqlite3_step(s);
  }
  sqlite3_finalize(s);
  return code == SQLITE_DONE;
}

}  // namespace corvane
