#include "Console.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include "FileExport.h"

namespace corvane {

Console::Console(IQOSManager& link, QObject* parent) : QObject(parent), link_(link), log_(link, this) {
  observer_ = link_.observe([this](Property p) {
    if (p == Property::log) log_.linkChanged(link_.logChange());
  });
}

Console::~Console() { link_.unobserve(observer_); }

void Console::copyLog() const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(logText());
}

QString Console::documentsFolder() const { return FileExport::documentsFolder(); }

QString Console::suggestedName() const {
  return QStringLiteral("Corvane-log-%1.txt").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
}

QVariantMap Console::saveAs(const QString& folder, const QString& name, bool replace) const {
  return FileExport::saveAs(folder, name, replace, logText().toUtf8());
}

}  // namespace corvane
