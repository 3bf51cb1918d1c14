#pragma once
// Whether the screens speak English: an English translation is installed (it says so of itself by
// translating a text every screen shows). Chinese, the source, is the default.
#include <QCoreApplication>
#include <QString>

namespace corvane {

inline bool screensSpeakEnglish() {
  return QCoreApplication::translate("Logic", "蓝牙已连接") != QStringLiteral("蓝牙已连接");
}

}  // namespace corvane
