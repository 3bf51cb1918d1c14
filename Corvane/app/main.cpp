// corvane: the app. The command line, then one Application for the life of the process.
#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QIcon>
#include <QQuickStyle>
#include <cstdio>
#include <cstdlib>

#include "AppOptions.h"
#include "Application.h"
#include "CentralThread.h"
#include "SceneRenderer.h"

Q_IMPORT_QML_PLUGIN(CorvanePlugin)

int main(int argc, char* argv[]) {
  // The command line first, without an application object: --help and --version need no
  // display, and a throwaway application would take Qt Quick's accessibility with it.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const corvane::AppOptions options = corvane::parseAppOptions(arguments);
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
  corvane::chooseSceneRenderer();
  const int code = [&] {
    corvane::Application corvane(options);
    return corvane.run();
  }();
  // A Bluetooth thread still held by a hung bluetoothd must not see the static objects go.
  if (corvane::CentralThread::threadsLeftRunning() > 0) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
