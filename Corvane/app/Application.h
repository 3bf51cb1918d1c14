#pragma once
// The app once its options are read: one link for the life of the process, the screens over it,
// and on Linux the session's one instance, the tray, notifications and the battery menu.
#include <QAbstractAnimation>
#include <QTemporaryDir>
#include <QTranslator>
#include <memory>

#include "AppOptions.h"
#include "BackgroundHistory.h"
#include "HistoryRecorder.h"
#include "IQOSManager.h"
#include "QSettingsPreferences.h"
#include "QtScheduler.h"
#include "QuitOnSignals.h"

namespace corvane {

class AppInstance;
class AppTray;
class BatteryProvider;
class DesktopNotifier;
class ViewModels;
class Tour;
class WindowHost;
namespace sim {
class SimCentral;
}

class Application {
 public:
  explicit Application(const AppOptions& options);
  ~Application();
  // Runs until the app quits; the status to exit with.
  int run();

 private:
  // Whether this process goes on: false when another instance has the session (its status then).
  bool claimSession(int& status);
  void makeLink();
  void attachDesktop();
  // What ends before the link does: callers' commands, the bus service, a vibration.
  void shutDown();

  const AppOptions& options_;
  QTranslator english_;
  QuitOnSignals quitOnSignals_;  // SIGTERM, SIGINT and SIGHUP end the app as its Quit does
  QTemporaryDir tourStore_;
  std::unique_ptr<QAnimationDriver> tourAnimations_;
  std::unique_ptr<QSettingsPreferences> prefs_;
  QtScheduler scheduler_;
  NoHaptics haptics_;
  sim::SimCentral* simCentral_ = nullptr;
  std::unique_ptr<AppInstance> instance_;
  std::unique_ptr<IQOSManager> link_;
  // Where the history's writer has news delivered on this thread (it goes after the history).
  QObject historyNews_;
  // Each read of the device, kept in the history the tool shares (the screens read it), written
  // beside the window so that another program's lock on it never holds the window up.
  std::unique_ptr<BackgroundHistory> history_;
  std::unique_ptr<ViewModels> screens_;
  std::unique_ptr<HistoryRecorder> recorder_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<AppTray> tray_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<BatteryProvider> batteryProvider_;
  Subscription batteryObserver_;
  std::unique_ptr<Tour> tour_;
};

}  // namespace corvane
