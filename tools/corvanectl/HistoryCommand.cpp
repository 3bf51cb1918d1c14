// `corvanectl history` and `history daily`: the stored samples, and the sticks per day.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "DailySticks.h"
#include "DeviceAddress.h"
#include "HistoryFormat.h"
#include "IniPreferences.h"
#include "SqliteHistory.h"
#include "Uuid.h"

namespace corvanectl {

using namespace corvane;

std::string historyFile(const GlobalOptions& g) {
  if (!g.history) return SqliteHistory::defaultFile(bool(g.simulate));
  // As for --config: a file that is there must be a regular one (a folder is never renamed).
  if (const std::string why = IniPreferences::unusablePath(*g.history); !why.empty())
    throw usageError("history: " + why);
  return *g.history;
}

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "YYYY-MM-DD" as the start of that local day; a date that is not one (2026-02-30) is refused.
double localDay(const std::string& text) {
  std::tm tm{};
  const bool digits = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
  if (digits) {
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    tm.tm_isdst = -1;
  }
  const std::time_t t = digits ? std::mktime(&tm) : std::time_t(-1);
  if (t == std::time_t(-1) || localDate(double(t)) != text)
    throw usageError("bad date '" + text + "' for --since (YYYY-MM-DD)");
  return double(localDayStart(double(t)));
}

CliError notAHistory(const SqliteHistory& store, const std::string& why) {
  return usageError("history: " + store.path() + " is not a Corvane history (" + why + "); it is left as it is");
}

// A read of the history that did not finish is a failure, never a shorter answer.
template <typename T>
T finished(SqliteHistory& store, T result) {
  if (store.notAHistory()) throw notAHistory(store, store.readError());  // cut or damaged: found on reading
  if (!store.readError().empty()) throw CliError(kDeviceFailed, "history: " + store.readError());
  return result;
}

std::string deviceText(const std::string& text) {
  if (auto address = parseAddress(text)) return identifierForAddress(*address).text();
  if (auto id = Uuid::parse(text)) return id->text();
  throw usageError("bad device identifier '" + text + "' (a UUID, or a Bluetooth address AA:BB:CC:DD:EE:FF)");
}

// Reads only: nothing is made, moved or written. The default database not made yet is an empty
// history; a file named that is not there, or is not a history, is the caller's mistake.
std::unique_ptr<SqliteHistory> openForReading(const GlobalOptions& g) {
  const std::string file = historyFile(g);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (g.history) throw usageError("history: " + file + ": No such file or directory");
    return nullptr;
  }
  auto store = SqliteHistory::forReading(file);
  if (store->notAHistory()) throw notAHistory(*store, store->openError());
  if (!store->isOpen())
    throw CliError(kDeviceFailed, "history: " + file + " cannot be read (" + store->openError() + ")");
  return store;
}

int samplesCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.size() > 0) throw usageError("unexpected argument '" + a.positional[0] + "'");
  if (a.has("--days")) throw usageError("--days is for 'history daily'");
  if (a.has("--json") && a.has("--csv")) throw usageError("--json and --csv together");
  const std::optional<double> since = a.value("--since") ? std::optional(localDay(*a.value("--since"))) : std::nullopt;
  const std::optional<std::string> device =
      a.value("--device") ? std::optional(deviceText(*a.value("--device"))) : std::nullopt;
  auto store = openForReading(g);
  const auto samples = store ? finished(*store, store->samples(since, device)) : std::vector<HistorySample>{};
  std::cout << (a.has("--json") ? samplesJson(samples) : a.has("--csv") ? samplesCsv(samples) : samplesText(samples));
  return kOk;
}

int dailyCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.size() > 1) throw usageError("unexpected argument '" + a.positional[1] + "'");
  if (a.has("--since") || a.has("--device")) throw usageError("'history daily' counts every device, by day");
  if (a.has("--json") && a.has("--csv")) throw usageError("--json and --csv together");
  const int days = a.value("--days") ? int(integerOption("--days", *a.value("--days"), 1, 3660)) : 7;
  const double now = nowSeconds(), first = localDayStart(now, days - 1);
  auto store = openForReading(g);
  std::vector<HistorySample> before, counters;
  if (store) {
    before = finished(*store, store->lastBefore(first));
    counters = finished(*store, store->counters(first));
  }
  const auto counted = dailySticks(before, counters, days, now);
  std::cout << (a.has("--json") ? daysJson(counted) : a.has("--csv") ? daysCsv(counted) : daysText(counted));
  return kOk;
}

}  // namespace

int historyCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty() && a.positional[0] == "daily") return dailyCommand(g, a);
  if (!a.positional.empty()) throw usageError("unknown word '" + a.positional[0] + "' (history, or history daily)");
  return samplesCommand(g, a);
}

}  // namespace corvanectl
