#pragma once
// The app's command line, read with Qt's parser before any window exists, so --help and
// --version work without a display.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Capture.h"

namespace corvane {

struct AppOptions {
  std::optional<QString> simulate;
  // --replay: the simulated device answers from this capture (simulate names it then).
  std::shared_ptr<const capture::Recording> replay;
  std::optional<QString> config;
  std::optional<QString> tourDir;
  std::optional<QString> language;  // "en", "zh", …: overrides the system's language
  bool hidden = false;              // starts in the tray, the window made only when asked for
  QString error;                    // not empty: bad usage, with the reason
  QString output;                   // not empty: --help or --version, print it and end with 0
};

AppOptions parseAppOptions(const QStringList& arguments);

}  // namespace corvane
