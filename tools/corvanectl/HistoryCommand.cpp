// `corvanectl history` and `history daily`: the stored samples, and the sticks per day.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "DailySticks.h"
#include "DeviceAddress.h"
#include "Json.h"
#include "LinkTypes.h"
#include "SqliteHistory.h"
#include "Uuid.h"

namespace corvanectl {

using namespace corvane;

std::string historyFile(const GlobalOptions& g) { return g.history ? *g.history : SqliteHistory::defaultFile(bool(g.simulate)); }

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "YYYY-MM-DD" as the start of that local day.
double localDay(const std::string& text) {
  std::tm tm{};
  char rest = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &rest) != 3 ||
      tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31)
    throw usageError("bad date '" + text + "' for --since (YYYY-MM-DD)");
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  return double(std::mktime(&tm));
}

std::string deviceText(const std::string& text) {
  if (auto address = parseAddress(text)) return identifierForAddress(*address).text();
  if (auto id = Uuid::parse(text)) return id->text();
  throw usageError("bad device identifier '" + text + "' (a UUID, or a Bluetooth address AA:BB:CC:DD:EE:FF)");
}

std::string isoTime(double t) {
  return localClock(WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(t))), true);
}

std::string voltageText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

template <typename T>
std::string plain(const std::optional<T>& v) {
  return v ? std::to_string(*v) : "-";
}
template <typename T>
std::string csvField(const std::optional<T>& v) {
  return v ? json::optional(v) : "";
}

// Reads only: a database that is not there is an empty history.
std::unique_ptr<SqliteHistory> openForReading(const GlobalOptions& g) {
  const std::string file = historyFile(g);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  return std::make_unique<SqliteHistory>(file, [](const std::string& m) { std::cerr << "corvanectl: " << m << '\n'; });
}

int samplesCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.size() > 0) throw usageError("unexpected argument '" + a.positional[0] + "'");
  if (a.has("--days")) throw usageError("--days is for 'history daily'");
  if (a.has("--json") && a.has("--csv")) throw usageError("--json and --csv together");
  const std::optional<double> since = a.value("--since") ? std::optional(localDay(*a.value("--since"))) : std::nullopt;
  const std::optional<std::string> device = a.value("--device") ? std::optional(deviceText(*a.value("--device"))) : std::nullopt;
  auto store = openForReading(g);
  const auto samples = store ? store->samples(since, device) : std::vector<HistorySample>{};
  if (a.has("--json")) {
    std::string out = "[";
    for (const auto& s : samples) {
      if (out.size() > 1) out += ',';
      out += "{\"time\":" + json::string(isoTime(s.time)) + ",\"device\":" + json::string(s.device) +
             ",\"chargerBattery\":" + json::optional(s.chargerBattery) + ",\"holderBattery\":" + json::optional(s.holderBattery) +
             ",\"chargerVoltage\":" + json::optional(s.chargerVoltage) + ",\"puffCount\":" + json::optional(s.puffCount) +
             ",\"daysUsed\":" + json::optional(s.daysUsed) + "}";
    }
    std::cout << out << "]\n";
  } else if (a.has("--csv")) {
    // RFC 4180: CRLF line ends; no field here holds a comma, a quote or a line break.
    std::cout << "time,device,chargerBattery,holderBattery,chargerVoltage,puffCount,daysUsed\r\n";
    for (const auto& s : samples)
      std::cout << isoTime(s.time) << ',' << s.device << ',' << csvField(s.chargerBattery) << ',' << csvField(s.holderBattery)
                << ',' << csvField(s.chargerVoltage) << ',' << csvField(s.puffCount) << ',' << csvField(s.daysUsed) << "\r\n";
  } else {
    for (const auto& s : samples)
      std::cout << localDateTime(s.time) << "  " << plain(s.chargerBattery) << "%  " << plain(s.holderBattery) << "%  "
                << (s.chargerVoltage ? voltageText(*s.chargerVoltage) : "-") << " V  " << plain(s.puffCount) << " sticks\n";
  }
  return kOk;
}

int dailyCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.size() > 1) throw usageError("unexpected argument '" + a.positional[1] + "'");
  if (a.has("--since") || a.has("--device")) throw usageError("'history daily' counts every device, by day");
  if (a.has("--json") && a.has("--csv")) throw usageError("--json and --csv together");
  const int days = a.value("--days") ? int(integerOption("--days", *a.value("--days"), 1, 3660)) : 7;
  const double now = nowSeconds(), first = localDayStart(now, days - 1);
  auto store = openForReading(g);
  const auto counted = store ? dailySticks(store->lastBefore(first), store->samples(first), days, now)
                             : dailySticks({}, {}, days, now);
  if (a.has("--json")) {
    std::string out = "[";
    for (const auto& d : counted) {
      if (out.size() > 1) out += ',';
      out += "{\"date\":" + json::string(d.date) + ",\"sticks\":" + json::optional(d.sticks) + "}";
    }
    std::cout << out << "]\n";
  } else if (a.has("--csv")) {
    std::cout << "date,sticks\r\n";
    for (const auto& d : counted) std::cout << d.date << ',' << csvField(d.sticks) << "\r\n";
  } else {
    for (const auto& d : counted) std::cout << d.date << "  " << plain(d.sticks) << '\n';
  }
  return kOk;
}

}  // namespace

int historyCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty() && a.positional[0] == "daily") return dailyCommand(g, a);
  if (!a.positional.empty()) throw usageError("unknown word '" + a.positional[0] + "' (history, or history daily)");
  return samplesCommand(g, a);
}

}  // namespace corvanectl
