#include "FileExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

QString FileExport::documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QVariantMap FileExport::saveAs(const QString& folder, const QString& name, bool replace, const QByteArray& text) {
  const auto error = [](const QString& message) { return QVariantMap{{"result", "error"}, {"message", message}}; };
  const QString fileName = name.trimmed();
  if (fileName.isEmpty()) return error(tr("请输入文件名"));
  if (fileName.contains('/') || fileName == "." || fileName == "..") return error(tr("文件名不能包含 “/”"));
  const QString dir = QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(folder.trimmed()));
  if (!QFileInfo(dir).isDir()) return error(tr("文件夹不存在：%1").arg(dir));
  const QString path = QDir(dir).filePath(fileName);
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) return error(tr("不能覆盖：%1 不是普通文件").arg(path));
  if (target.exists() && !replace) return {{"result", "exists"}, {"path", path}};
  // Replacing by rename asks only the folder's leave: a file the user could not write in place
  // (another user's, in a folder open to all) is refused first, as the system refuses it.
  if (target.exists() && ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
    return error(tr("保存失败：%1").arg(path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))));
  // Written whole or not at all, and through a symlink to the file it names.
  QSaveFile out(target.isSymLink() ? target.canonicalFilePath() : path);
  const bool made = !target.exists();
  if (!out.open(QIODevice::WriteOnly)) return error(tr("保存失败：%1").arg(out.errorString()));
  // A new file is the user's alone, as the history it may come from; one replaced keeps its mode.
  if (made) out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (out.write(text) != text.size() || !out.commit()) return error(tr("保存失败：%1").arg(out.errorString()));
  return {{"result", "saved"}, {"path", path}};
}

}  // namespace corvane
