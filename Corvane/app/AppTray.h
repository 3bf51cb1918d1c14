#pragma once
// Where the desktop has a tray: an icon with the charger's level and a menu (show the window,
// find the device, quit). While it is there and the "keep running" preference is on, closing
// the window leaves the app running in the tray, so battery watching and notifications go on.
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>
#include <memory>

namespace corvane {

class ViewModels;
class WindowHost;

class AppTray final : public QObject {
  Q_OBJECT
 public:
  AppTray(ViewModels& screens, WindowHost& host, QObject* parent = nullptr);
  // False where the desktop has no tray: then nothing is shown and closing the window quits.
  bool shown() const { return icon_ != nullptr; }

 private:
  void refresh();
  void showWindow();

  ViewModels& screens_;
  WindowHost& host_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace corvane
