#pragma once
// The history's samples as the tool prints them and the app exports them: JSON, CSV (RFC 4180)
// and text lines, with times in local time.
#include <string>
#include <vector>

#include "DailySticks.h"
#include "History.h"

namespace corvane {

std::string historyIsoTime(double time);  // as `watch` writes times
std::string samplesJson(const std::vector<HistorySample>& samples);
std::string samplesCsv(const std::vector<HistorySample>& samples);
std::string samplesText(const std::vector<HistorySample>& samples);
std::string daysJson(const std::vector<DaySticks>& days);
std::string daysCsv(const std::vector<DaySticks>& days);
std::string daysText(const std::vector<DaySticks>& days);

}  // namespace corvane
