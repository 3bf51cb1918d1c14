#pragma once
// Desktop notifications through org.freedesktop.Notifications on the session bus. Sending never
// waits: without a notification server the message is simply not shown.
#include <QHash>
#include <QObject>
#include <QString>

namespace corvane {

class DesktopNotifier final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Replaces the previous notification of the same kind, so a quick succession shows one.
  void notify(const QString& kind, const QString& summary, const QString& body);

 private:
  QHash<QString, uint> shown_;  // kind -> the server's id of the one on screen
};

}  // namespace corvane
