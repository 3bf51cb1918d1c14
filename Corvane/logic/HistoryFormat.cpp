/*
 * Writes samples and daily totals as JSON, CSV or plain lines, each function building the whole
 * text in one string. The small helpers decide how a missing value looks: a dash in the text
 * lines, an empty field in CSV. JSON and CSV share the ISO time, while the text lines use the
 * shorter local date and time.
 */
#include "HistoryFormat.h"

#include <chrono>
#include <cstdio>

#include "Json.h"
#include "LinkTypes.h"

namespace corvane {

namespace {
template <typename T>
std::string plain(const std::optional<T>& v) {
  return v ? std::to_string(*v) : "-";
}
template <typename T>
std::string csvField(const std::optional<T>& v) {
  // The empty field keeps the later columns in place.
  return v ? json::optional(v) : "";
}
// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled (the
// device column is whatever the database holds).
std::string csvText(const std::string& text) {
  // Ordinary text passes unchanged; a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}
std::string voltageText(const std::optional<double>& v) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *v);
  return text;
}
}  // namespace

std::string historyIsoTime(double t) {
  // The cast cuts the seconds to the clock's own tick, since WallTime cannot hold a double.
  return localClock(WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(t))), true);
}

std::string samplesJson(const std::vector<HistorySample>& samples) {
  std::string out = "[";
  for (const auto& s : samples) {
    // `out` starts with the bracket, so a length above 1 means an element is already there; an
    // empty list gives [] and a line end.
    if (out.size() > 1) out += ',';
    out += "{\"time\":" + json::string(historyIsoTime(s.time)) + ",\"device\":" + json::string(s.device) +
           ",\"chargerBattery\":" + json::optional(s.chargerBattery) +
           ",\"holderBattery\":" + json::optional(s.holderBattery) +
           ",\"chargerVoltage\":" + json::optional(s.chargerVoltage) + ",\"puffCount\":" + json::optional(s.puffCount) +
           ",\"daysUsed\":" + json::optional(s.daysUsed) + "}";
  }
  return out + "]\n";
}

std::string samplesCsv(const std::vector<HistorySample>& samples) {
  // CRLF line ends; only the device can hold what needs quoting.
  std::string out = "time,device,chargerBattery,holderBattery,chargerVoltage,puffCount,daysUsed\r\n";
  // The fields must follow the header's order, as nothing else ties a value to its column.
  for (const auto& s : samples)
    out += historyIsoTime(s.time) + ',' + csvText(s.device) + ',' + csvField(s.chargerBattery) + ',' +
           csvField(s.holderBattery) + ',' + csvField(s.chargerVoltage) + ',' + csvField(s.puffCount) + ',' +
           csvField(s.daysUsed) + "\r\n";
  return out;
}

std::string samplesText(const std::vector<HistorySample>& samples) {
  std::string out;
  // With no readings the line still has its shape: "-%  -%  - V  - sticks" after the time.
  for (const auto& s : samples)
    out += localDateTime(s.time) + "  " + plain(s.chargerBattery) + "%  " + plain(s.holderBattery) + "%  " +
           voltageText(s.chargerVoltage) + " V  " + plain(s.puffCount) + " sticks\n";
  return out;
}

std::string daysJson(const std::vector<DaySticks>& days) {
  std::string out = "[";
  for (const auto& d : days) {
    if (out.size() > 1) out += ',';
    out += "{\"date\":" + json::string(d.date) + ",\"sticks\":" + json::optional(d.sticks) + "}";
  }
  return out + "]\n";
}

std::string daysCsv(const std::vector<DaySticks>& days) {
  std::string out = "date,sticks\r\n";
  // A day without samples has an empty field; a day with samples but no growth has 0. Dates from
  // localDate hold only digits and hyphens, so they go in unquoted.
  for (const auto& d : days) out += d.date + ',' + csvField(d.sticks) + "\r\n";
  return out;
}

std::string daysText(const std::vector<DaySticks>& days) {
  std::string out;
  // The same difference shows here as a dash against 0.
  for (const auto& d : days) out += d.date + "  " + plain(d.sticks) + '\n';
  return out;
}

}  // namespace corvane
