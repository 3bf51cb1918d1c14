// The smallest Qt Quick window (an ApplicationWindow with a Label and a Button), started the way
// the app is: what scripts/measure-app compares the app against, in the same run.
#include <QAtomicInt>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QQuickStyle::setStyle("Basic");
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(R"(
    import QtQuick
    import QtQuick.Controls
    ApplicationWindow {
        width: 420; height: 700; visible: true
        Column {
            anchors.centerIn: parent
            spacing: 12
            Label { text: "Hello" }
            Button { text: "Press" }
        }
    }
  )");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  // The same measurement hooks as the app's.
  if (qEnvironmentVariableIsSet("CORVANE_QUIT_AFTER_FIRST_FRAME"))
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [] { std::_Exit(0); }, Qt::QueuedConnection);
  if (const QString frameLog = qEnvironmentVariable("CORVANE_FRAME_LOG"); !frameLog.isEmpty()) {
    auto* frames = new QAtomicInt(0);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [frames] { frames->ref(); }, Qt::DirectConnection);
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [frames, frameLog, window] {
      QFile out(frameLog);
      if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(QStringLiteral("%1 %2\n").arg(frames->loadRelaxed()).arg(int(window->visibility())).toUtf8());
    });
    timer->start(1000);
  }
  return app.exec();
}
