#pragma once
// The developer console's view of the link: the event log as a list model, a hand-typed frame
// sent, the log cleared, copied and exported to a file.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include "IQOSManager.h"
#include "LogModel.h"

namespace corvane {

class Console final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(corvane::LogModel* log READ log CONSTANT)
 public:
  explicit Console(IQOSManager& link, QObject* parent = nullptr);
  ~Console() override;

  LogModel* log() { return &log_; }
  Q_INVOKABLE void sendFrame(const QString& text) { link_.spawn(link_.sendFrame(text.toStdString())); }
  Q_INVOKABLE void clearLog() { link_.clearLog(); }
  // The whole log as its export reads.
  Q_INVOKABLE QString logText() const { return QString::fromStdString(link_.logText()); }
  Q_INVOKABLE void copyLog() const;
  // Export on the desktop: the user's documents folder and a dated file name to start from,
  // then the log written whole into folder/name, as text (format 0) or as a capture for
  // Wireshark (format 1) of what went over the air. The result's "result" is "saved" (with
  // "path"), "exists" (nothing written: ask, then call again with replace) or "error" (with a
  // "message" to show).
  Q_INVOKABLE QString documentsFolder() const;
  Q_INVOKABLE QString suggestedName() const;
  Q_INVOKABLE QVariantMap saveAs(const QString& folder, const QString& name, bool replace, int format = 0) const;
  // The capture of the session as its export writes it.
  QByteArray captureFile() const;

 private:
  IQOSManager& link_;
  LogModel log_;
  Subscription observer_;
};

}  // namespace corvane
