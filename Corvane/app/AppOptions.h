#pragma once
// The app's command line: --simulate[=<name>], --config <file>, --tour <dir>.
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

struct AppOptions {
  std::optional<QString> simulate;
  std::optional<QString> config;
  std::optional<QString> tourDir;
  QString error;  // not empty: bad usage, with the reason
};

AppOptions parseAppOptions(const QStringList& arguments);

}  // namespace corvane
