// The history's schema, step by step, and files made at any step of it (for migrations' tests).
#include "SqliteSchema.h"

#include <sqlite3.h>

#include <iterator>
#include <string>

#include "SqliteHistory.h"

namespace corvane {

// Each step of the schema, applied in order; the file's user_version says how many it has.
const char* const kSchemaSteps[] = {
    // 1: the samples.
    "CREATE TABLE samples(time REAL NOT NULL, device TEXT NOT NULL, chargerBattery INTEGER,"
    " holderBattery INTEGER, chargerVoltage REAL, puffCount INTEGER, daysUsed INTEGER)",
    // 2: found by time, and by device and time.
    "CREATE INDEX samples_by_time ON samples(time);"
    "CREATE INDEX samples_by_device ON samples(device, time)",
    // 3: the stick counters alone, so a year of them is counted from the index.
    "CREATE INDEX samples_counters ON samples(time, device, puffCount) WHERE puffCount IS NOT NULL",
    // 4: the same with the samples that have no counter (their days count as days with samples).
    "DROP INDEX IF EXISTS samples_counters;"
    "CREATE INDEX samples_counters ON samples(time, device, puffCount)",
};
static_assert(std::size(kSchemaSteps) == SqliteHistory::kSchemaVersion);

bool SqliteHistory::createAtVersion(const std::string& path, int version) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
  int current = 0;
  sqlite3_stmt* s = nullptr;
  if (ok && sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    current = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  for (int step = current; ok && step < version && step < kSchemaVersion; ++step)
    ok = sqlite3_exec(db, kSchemaSteps[step], nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok)
    ok = sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr, nullptr) ==
         SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace corvane
