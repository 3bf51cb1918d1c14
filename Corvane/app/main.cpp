// corvane: the app. One IQOSManager for the life of the process, the screens over it.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QLocale>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cstdio>
#include <memory>

#include "AppInstance.h"
#include "MeasurementHooks.h"
#include "WindowHost.h"
#include "QuitOnSignals.h"
#include "AppTray.h"
#include "AppOptions.h"
#if defined(Q_OS_LINUX)
#include "BatteryProvider.h"
#include "DesktopNotifier.h"
#endif
#include "DeviceAddress.h"
#include "IQOSManager.h"
#include "LinkBridge.h"
#include "QtCentral.h"
#include "QSettingsPreferences.h"
#include "QtScheduler.h"
#include "SimCentral.h"
#include "Tour.h"

Q_IMPORT_QML_PLUGIN(CorvanePlugin)

using namespace corvane;

int main(int argc, char* argv[]) {
  // The command line first, without an application object: --help and --version need no
  // display, and a throwaway application would take Qt Quick's accessibility with it.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const AppOptions options = parseAppOptions(arguments);
  if (!options.output.isEmpty()) {
    std::fputs(qPrintable(options.output), stdout);
    return 0;
  }
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "corvane: %s\nTry 'corvane --help'.\n", qPrintable(options.error));
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fprintf(stderr,
                 "corvane: no display found. Run it in a desktop session; without one, scripts/run serves\n"
                 "it over VNC on localhost, or QT_QPA_PLATFORM=offscreen runs it without a window.\n");
    return 2;
  }
  QQuickStyle::setStyle("Basic");
  QApplication app(argc, argv);  // a widgets application only for the tray's icon and menu
  app.setOrganizationName("Corvane");
  app.setApplicationName("Corvane");
  app.setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  app.setDesktopFileName(QStringLiteral("org.corvane.corvane"));
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/org.corvane.corvane.svg")));
  // One face for every text, plain Text items included (they do not inherit the window's
  // font): a CJK family with real regular, medium and bold weights, for Latin and digits too.
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleStrategy(QFont::PreferAntialias);
  QGuiApplication::setFont(font);

  // Chinese is the source of every screen text; anyone else gets English.
  QTranslator english;
  const QString language = options.language.value_or(QLocale::system().name());
  if (!language.startsWith(QLatin1String("zh")) && english.load(QStringLiteral(":/i18n/corvane_en.qm")))
    QGuiApplication::installTranslator(&english);

#if defined(Q_OS_LINUX)
  // A simulated device belongs to its own run; the real one to the session's one app.
  AppInstance instance;
  if (!options.simulate) {
    switch (instance.claim()) {
      case AppInstance::Claim::mine: break;
      case AppInstance::Claim::forwarded:
        std::fprintf(stderr, "corvane: already running; its window was brought forward\n");
        return 0;
      case AppInstance::Claim::stuck:
        std::fprintf(stderr, "corvane: another Corvane holds this session but does not answer; end it (or wait) and try again\n");
        return 1;
    }
  }
#endif
  // SIGTERM, SIGINT and SIGHUP end the app as its Quit does: the link it made is closed.
  QuitOnSignals quitOnSignals;

  // A tour starts from a fresh store so every run shows the same states.
  QTemporaryDir tourStore;
  std::unique_ptr<QSettingsPreferences> prefs;
  if (options.tourDir)
    prefs = std::make_unique<QSettingsPreferences>(tourStore.filePath("Corvane.conf"));
  else if (options.config)
    prefs = std::make_unique<QSettingsPreferences>(*options.config);
  else
    prefs = std::make_unique<QSettingsPreferences>();

  if (!prefs->problem().isEmpty()) std::fprintf(stderr, "corvane: %s\n", qPrintable(prefs->problem()));

  QtScheduler scheduler;
  NoHaptics haptics;
  sim::SimCentral* simCentral = nullptr;
  sim::SimOptions simOptions;
  if (options.simulate) simOptions.name = options.simulate->toStdString();
  if (options.tourDir) simOptions.alsoNearby = {"IQOS ILUMA ONE"};

  IQOSManager link(LinkPorts{scheduler, *prefs, haptics, [&](CentralDelegate& delegate) -> std::unique_ptr<Central> {
                               if (!options.simulate) return std::make_unique<QtCentral>(delegate);
                               auto central = std::make_unique<sim::SimCentral>(scheduler, delegate, simOptions);
                               simCentral = central.get();
                               return central;
                             }});
  // Also where a desktop user sees it: the console's log.
  if (!prefs->problem().isEmpty()) link.appendLog(LogLine::Kind::error, prefs->problem().toStdString());
  LinkBridge bridge(link, *prefs);

  WindowHost host(bridge);
  attachMeasurementHooks(host);
  if (!host.create()) return 1;
  QQuickWindow* window = host.window();

#if defined(Q_OS_LINUX)
  instance.setActivate([&host] { host.show(); });
  // The tray, where the desktop has one (not for a tour's pictures). Closed to it, the window
  // and its engine are released until shown again.
  std::unique_ptr<AppTray> tray;
  if (!options.tourDir) {
    tray = std::make_unique<AppTray>(bridge, host);
    bridge.setTrayAvailable(tray->shown());
    host.setReleaseOnClose([&tray, &bridge] { return tray->shown() && bridge.keepRunningInTray(); });
  }
  if (!options.simulate) instance.setLink(&link);
  // Battery notifications on the desktop.
  DesktopNotifier notifier;
  QObject::connect(&bridge, &LinkBridge::batteryAlert, &notifier, &DesktopNotifier::notify);
  // The real device's charger level in the desktop's battery menu, while it is connected.
  std::unique_ptr<BatteryProvider> batteryProvider;
  int batteryObserver = 0;
  if (!options.simulate) {
    batteryProvider = std::make_unique<BatteryProvider>();
    batteryObserver = link.observe([&link, provider = batteryProvider.get()](Property p) {
      if (p != Property::state && p != Property::chargerBattery) return;
      const auto id = link.savedPeripheralID();
      const bool ready = link.state() == ConnState::ready;
      provider->update(ready && id ? addressInIdentifier(*id) : std::nullopt, ready ? link.chargerBattery() : std::nullopt);
    });
  }
#endif

  std::unique_ptr<Tour> tour;
  if (options.tourDir) {
    tour = std::make_unique<Tour>(*window, bridge, *simCentral, *options.tourDir);
    tour->start();
  }
  const int code = app.exec();
#if defined(Q_OS_LINUX)
  if (batteryObserver) link.unobserve(batteryObserver);
  // Before the link goes: what callers started ends (a vibration is stopped), and the bus
  // service lets go of the link.
  instance.shutDown();
  if (instance.running()) {
    // A vibration whose start is still on its way is stopped only once it has started.
    QEventLoop settle;
    QObject::connect(&instance, &AppInstance::finished, &settle, &QEventLoop::quit);
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
  }
  instance.setLink(nullptr);
#endif
  // A device left vibrating would go on until its own automatic stop.
  if (link.vibrating() && link.state() == ConnState::ready) {
    auto stopped = link.launch(link.stopVibration());
    QEventLoop settle;
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &settle, &QEventLoop::quit);
    const int watching = link.observe([&](Property p) {
      if (p == Property::vibrating || p == Property::state || p == Property::busy) settle.quit();
    });
    limit.start(1000);
    while (!stopped.done() && limit.isActive()) settle.exec();
    link.unobserve(watching);
  }
  return code;
}
