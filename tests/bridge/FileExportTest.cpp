// Saving an export: another user's file in a folder open to all could be replaced by a rename,
// but is refused as writing it in place would be, and stays theirs as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileExport.h"
#include "OrdinaryUser.h"

using namespace corvane;

TEST(FileExport, AFileTheUserCouldNotWriteInPlaceIsNeverReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("theirs.csv");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("their data\n");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const int status = corvane::testing::asOrdinaryUser([&] {
    const QVariantMap r = FileExport::saveAs(dir.path(), "theirs.csv", true, "mine\n");
    return r.value("result") == "error" && r.value("message").toString().endsWith(file + ": Permission denied") ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "their data\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // Where the user may write it, it is replaced.
  EXPECT_EQ(FileExport::saveAs(dir.path(), "theirs.csv", true, "mine\n").value("result"), "saved");
}
