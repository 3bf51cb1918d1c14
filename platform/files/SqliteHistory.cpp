#include "SqliteHistory.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace {
// Each step of the schema, applied in order; the file's user_version says how many it has.
const char* const kSteps[] = {
    // 1: the samples.
    "CREATE TABLE samples(time REAL NOT NULL, device TEXT NOT NULL, chargerBattery INTEGER,"
    " holderBattery INTEGER, chargerVoltage REAL, puffCount INTEGER, daysUsed INTEGER)",
    // 2: found by time, and by device and time.
    "CREATE INDEX samples_by_time ON samples(time);"
    "CREATE INDEX samples_by_device ON samples(device, time)",
    // 3: the stick counters alone, so a year of them is counted from the index.
    "CREATE INDEX samples_counters ON samples(time, device, puffCount) WHERE puffCount IS NOT NULL",
};
static_assert(std::size(kSteps) == SqliteHistory::kSchemaVersion);

constexpr int kBusyTimeoutMs = 10000;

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

SqliteHistory::SqliteHistory(std::string path, Report report) : path_(std::move(path)), report_(std::move(report)) {
  if (!open()) startAfresh("could not be read");
}

SqliteHistory::~SqliteHistory() { close(); }

void SqliteHistory::close() {
  if (insert_) sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteHistory::exec(const char* sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  return code == SQLITE_OK;
}

bool SqliteHistory::open() {
  std::error_code ec;
  const auto folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const bool made = !std::filesystem::exists(path_, ec);
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    close();
    return false;
  }
  // How someone used the device is theirs alone (the journal files take the same mode).
  if (made) std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // WAL lets one read while another writes; it stays set in the file. Reads map the file
  // rather than copy it.
  exec("PRAGMA mmap_size=268435456");
  if (!exec("PRAGMA journal_mode=WAL") || !migrate()) {
    close();
    return false;
  }
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO samples(time, device, chargerBattery, holderBattery, chargerVoltage, puffCount,"
                         " daysUsed) VALUES(?,?,?,?,?,?,?)",
                         -1, &insert_, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  return true;
}

bool SqliteHistory::migrate() {
  // Another process may be making the same file: the steps run in one write transaction, and
  // the version is read again inside it.
  if (!exec("BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* s = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  bool ok = version >= 0 && version <= kSchemaVersion;  // a newer file than we know: leave it be
  for (int step = version; ok && step < kSchemaVersion; ++step) ok = exec(kSteps[step]);
  if (ok && version < kSchemaVersion)
    ok = exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  exec(ok ? "COMMIT" : "ROLLBACK");
  return ok;
}

bool SqliteHistory::startAfresh(const std::string& why) {
  close();
  if (movedAside_) return false;  // once per run: a folder that cannot hold a database stays that way
  movedAside_ = true;
  std::error_code ec;
  std::string aside;
  if (std::filesystem::exists(path_, ec)) {
    aside = path_ + ".damaged-" + stamp();
    std::filesystem::rename(path_, aside, ec);
    // Its journal belongs with it.
    for (const char* suffix : {"-wal", "-shm"})
      if (std::filesystem::exists(path_ + suffix, ec)) std::filesystem::rename(path_ + suffix, aside + suffix, ec);
  }
  const bool opened = open();
  if (report_) {
    if (!aside.empty())
      report_("history: " + path_ + " " + why + "; moved aside to " + aside + (opened ? ", a new one started" : ""));
    else if (!opened)
      report_("history: " + path_ + " cannot be made; the history is not kept");
  }
  return opened;
}

bool SqliteHistory::add(const HistorySample& sample) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return false;
    if (!thinned_) {
      thinned_ = true;
      thin(nowSeconds());
    }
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
    if (!damaged(code) || !startAfresh("was damaged")) {
      if (report_ && !damaged(code)) report_(std::string("history: a sample was not stored: ") + sqlite3_errstr(code));
      return false;
    }
  }
  return false;
}

std::vector<HistorySample> SqliteHistory::query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind) {
  std::vector<HistorySample> out;
  if (!db_) return out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
  bind(s);
  int code;
  while ((code = sqlite3_step(s)) == SQLITE_ROW) {
    HistorySample h;
    h.time = sqlite3_column_double(s, 0);
    if (const auto* text = sqlite3_column_text(s, 1)) h.device = reinterpret_cast<const char*>(text);
    h.chargerBattery = column<int>(s, 2);
    h.holderBattery = column<int>(s, 3);
    h.chargerVoltage = column<double>(s, 4);
    h.puffCount = column<long long>(s, 5);
    h.daysUsed = column<long long>(s, 6);
    out.push_back(std::move(h));
  }
  sqlite3_finalize(s);
  if (damaged(code)) startAfresh("was damaged");
  return out;
}

std::vector<HistorySample> SqliteHistory::samples(std::optional<double> since, const std::optional<std::string>& device) {
  std::string sql =
      "SELECT time, device, chargerBattery, holderBattery, chargerVoltage, puffCount, daysUsed FROM samples"
      " WHERE time >= ?1";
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
      " WHERE time < ?1 AND puffCount IS NOT NULL GROUP BY device",
      [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, time); });
}

std::vector<HistorySample> SqliteHistory::counters(double since) {
  std::vector<HistorySample> out;
  if (!db_) return out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT time, device, puffCount FROM samples WHERE time >= ?1 AND puffCount IS NOT NULL"
                         " ORDER BY time",
                         -1, &s, nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_double(s, 1, since);
  int code;
  std::string device;  // most rows are one device's: its text is copied once
  while ((code = sqlite3_step(s)) == SQLITE_ROW) {
    HistorySample h;
    h.time = sqlite3_column_double(s, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const int length = sqlite3_column_bytes(s, 1);
    if (text && device.compare(0, std::string::npos, text, std::size_t(length)) != 0) device.assign(text, std::size_t(length));
    h.device = device;
    h.puffCount = sqlite3_column_int64(s, 2);
    out.push_back(std::move(h));
  }
  sqlite3_finalize(s);
  if (damaged(code)) startAfresh("was damaged");
  return out;
}

void SqliteHistory::thin(double now) {
  if (!db_) return;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "DELETE FROM samples WHERE time < ?1 AND rowid NOT IN"
                         " (SELECT min(rowid) FROM samples WHERE time < ?1 GROUP BY device, CAST(time / 3600 AS INTEGER))",
                         -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_double(s, 1, now - kKeepEverySample);
    sqlite3_step(s);
  }
  sqlite3_finalize(s);
}

bool SqliteHistory::createAtVersion(const std::string& path, int version) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
  for (int step = 0; ok && step < version && step < kSchemaVersion; ++step)
    ok = sqlite3_exec(db, kSteps[step], nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) ok = sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace corvane
