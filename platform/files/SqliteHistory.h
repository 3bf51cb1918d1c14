#pragma once
// The history in a SQLite database, shared by the app and the tool: WAL, so one reads while
// another writes; a busy timeout, so both may write at once; one transaction per sample; the
// schema's version in the file, with migrations. A database that cannot be read is moved aside
// (said once through `report`) and a new one started: the history never stops the link. One
// connection, used from one thread at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "History.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

class SqliteHistory final : public HistoryStore {
 public:
  using Report = std::function<void(const std::string& message)>;
  static constexpr int kSchemaVersion = 4;
  // Every sample is kept this long; older ones are thinned to one an hour per device.
  static constexpr double kKeepEverySample = 90 * 86400.0;

  // $XDG_DATA_HOME/Corvane/history.sqlite (~/.local/share by default); a simulated device's
  // history is kept apart, in Simulated.sqlite beside it.
  static std::string defaultFile(bool simulated = false);

  // How a connection meets a database another program holds or that cannot be opened:
  // `waited`, it waits up to kBusyTimeoutMs and says a failure once; `retriedByOwner`, it waits
  // only a moment and says nothing of it (openError() and write() tell why), for an owner that
  // tries again later and says so its own way.
  enum class Busy { waited, retriedByOwner };
  static constexpr int kBusyTimeoutMs = 10000;
  static constexpr int kRetriedBusyTimeoutMs = 250;

  // Opens the database at `path`, making it and its folder when missing.
  SqliteHistory(std::string path, Report report = {}, Busy busy = Busy::waited);
  // Opens it for reading only: nothing is made, moved or written; a file that is not a history
  // (or cannot be read as one) stays as it was and notAHistory() says so. Where the file or its
  // folder cannot be written (read-only media), it is read as immutable.
  static std::unique_ptr<SqliteHistory> forReading(std::string path, Report report = {});
  ~SqliteHistory() override;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;

  // Whether the database is open (false only when even a new one could not be made).
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Opens it again when it is not open (a database that was busy, say); true once it is.
  bool reopen();
  // Why the last opening failed.
  const std::string& openError() const { return openError_; }
  // The file is not a history: another program's file or database, or a history cut or damaged
  // beyond reading. A writer leaves another program's file as it is and moves only a damaged
  // SQLite file aside; a reader leaves both.
  bool notAHistory() const { return notAHistory_; }

  bool add(const HistorySample& sample) override;
  // add() for an owner that says refusals itself: false with `why` when the sample was not
  // stored (empty when this connection already said it: the file broke and no new one could
  // be started, or it is not open).
  bool write(const HistorySample& sample, std::string& why);
  std::vector<HistorySample> samples(std::optional<double> since = {},
                                     const std::optional<std::string>& device = {}) override;
  std::vector<HistorySample> lastBefore(double time) override;
  std::vector<HistorySample> counters(double since) override;
  // Why the last read did not finish (empty when it did): a read that fails returns what it
  // had, so a caller that must not print partial data asks here.
  const std::string& readError() const { return readError_; }
  // Thins the samples older than kKeepEverySample before `now` to the last of each local hour;
  // false when the database refused (busy).
  bool thin(double now);

  // A database taken to the first `version` steps of the schema, or marked as a later one's
  // (for the migration tests).
  static bool createAtVersion(const std::string& path, int version);

 private:
  enum class Access { write, read };
  SqliteHistory(std::string path, Report report, Busy busy, Access access);
  enum class Opened { usable, damaged, foreign, newer, failed };
  Opened open();
  Opened openLocked();
  void sayWhyNotOpen(Opened opened);
  Opened migrate(int& code);
  Opened openForReading();
  int schemaVersion(int& code);
  bool holdsTables();
  void close();
  // The file could not be read as a database: moved aside, and a new one started.
  bool startAfresh(const std::string& why);
  int exec(const char* sql);
  void say(const std::string& message);
  bool read(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind,
            const std::function<void(sqlite3_stmt*)>& row);
  std::vector<HistorySample> query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind);

  std::string path_;
  Report report_;
  Busy busy_;
  Access access_ = Access::write;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool thinned_ = false;
  bool movedAside_ = false;
  bool writeFailed_ = false;
  bool notAHistory_ = false;
  std::string openError_, readError_;
};

}  // namespace corvane
