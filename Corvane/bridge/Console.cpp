/*
 * Feeds the link's log changes to the list model and, when asked, copies the log or exports it.
 * Exports are built from what the link holds at that moment, then handed to FileExport.
 */
#include "Console.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include "Capture.h"
#include "FileExport.h"
#include "ScreenClock.h"

namespace corvane {

Console::Console(IQOSManager& link, QObject* parent) : QObject(parent), link_(link), log_(link, this) {
  observer_ = link_.observe([this](Property p) {
    if (p == Property::log) log_.linkChanged(link_.logChange());
  });
}

Console::~Console() { observer_.reset(); }

void Console::copyLog() const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(logText());
}

QString Console::documentsFolder() const { return FileExport::documentsFolder(); }

QString Console::suggestedName() const {
  // The clock's seconds become milliseconds before the cast, so 1.5 gives 1500 rather than losing
  // its fraction.
  return QStringLiteral("Corvane-log-%1.txt")
      .arg(QDateTime::fromMSecsSinceEpoch(qint64(ScreenClock::now() * 1000)).toString("yyyyMMdd-HHmmss"));
}

QVariantMap Console::saveAs(const QString& folder, const QString& name, bool replace, int format) const {
  // Just format 1 gives the capture; other numbers fall back to the log as UTF-8 text.
  return FileExport::saveAs(folder, name, replace, format == 1 ? captureFile() : logText().toUtf8());
}

QByteArray Console::captureFile() const {
  const auto& air = link_.airLog();
  const Bytes file = capture::write(capture::sessionOf(link_, std::vector<AirRecord>(air.begin(), air.end())));
  return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

}  // namespace corvane
