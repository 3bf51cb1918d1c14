#pragma once
// Saving a text the user exports (the console's log, the history's samples): the documents
// folder to start from, then the text written whole into folder/name. The result's "result" is
// "saved" (with "path"), "exists" (nothing written: ask, then call again with replace) or "error"
// (with a "message" to show).
#include <QCoreApplication>
#include <QVariantMap>

namespace corvane {

class FileExport {
  Q_DECLARE_TR_FUNCTIONS(corvane::Console)  // the texts the console's export has always had
 public:
  static QString documentsFolder();
  static QVariantMap saveAs(const QString& folder, const QString& name, bool replace, const QByteArray& text);
};

}  // namespace corvane
