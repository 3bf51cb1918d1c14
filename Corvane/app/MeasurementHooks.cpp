#include "MeasurementHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "WindowHost.h"

namespace corvane {

namespace {
// A beat on the GUI thread every 20 ms; a beat that comes late measures how long the loop was
// held. Each second's longest wait is appended (a held loop writes its wait once it runs again).
void beat(QObject* owner, const QString& file) {
  constexpr int kBeatMs = 20;
  auto* timer = new QTimer(owner);
  timer->setTimerType(Qt::PreciseTimer);
  auto last = std::make_shared<QElapsedTimer>();
  auto second = std::make_shared<QElapsedTimer>();
  auto longest = std::make_shared<qint64>(0);
  last->start();
  second->start();
  QObject::connect(timer, &QTimer::timeout, owner, [=] {
    *longest = std::max(*longest, last->restart() - kBeatMs);
    if (second->elapsed() < 1000) return;
    second->restart();
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append)) out.write(QByteArray::number(*longest) + '\n');
    *longest = 0;
  });
  timer->start(kBeatMs);
}
}  // namespace

void attachMeasurementHooks(WindowHost& host) {
  if (const QString heartbeat = qEnvironmentVariable("CORVANE_HEARTBEAT_LOG"); !heartbeat.isEmpty())
    beat(&host, heartbeat);
  const bool quitAtFirst = qEnvironmentVariableIsSet("CORVANE_QUIT_AFTER_FIRST_FRAME");
  const bool closeAtFirst = qEnvironmentVariableIsSet("CORVANE_CLOSE_AFTER_FIRST_FRAME");
  const bool startHidden = qEnvironmentVariableIsSet("CORVANE_START_HIDDEN");
  const bool startMinimized = qEnvironmentVariableIsSet("CORVANE_START_MINIMIZED");
  const QString frameLog = qEnvironmentVariable("CORVANE_FRAME_LOG");
  const QString openScreen = qEnvironmentVariable("CORVANE_OPEN_SCREEN");
  // Frames are counted across windows: one made again after the tray goes on from the last count.
  auto frames = std::make_shared<std::atomic<int>>(0);
  auto current = std::make_shared<QPointer<QQuickWindow>>();
  auto first = std::make_shared<bool>(true);
  QObject::connect(&host, &WindowHost::windowCreated, &host, [=](QQuickWindow* w) {
    *current = w;
    // Ends at once: what is measured is the time to the first frame, not the teardown after it.
    if (*first && quitAtFirst)
      QObject::connect(
          w, &QQuickWindow::frameSwapped, w, [] { std::_Exit(0); }, Qt::QueuedConnection);
    const bool opening = *first && !openScreen.isEmpty();
    // Every window, so that one made again from the tray is closed in turn (the first one once it
    // shows the screen it opens, when it opens one).
    if (closeAtFirst && !opening)
      QObject::connect(
          w, &QQuickWindow::frameSwapped, w, [w] { w->close(); }, Qt::SingleShotConnection);
    if (*first && startHidden) QTimer::singleShot(0, w, [w] { w->hide(); });
    if (*first && startMinimized) QTimer::singleShot(0, w, [w] { w->showMinimized(); });
    // After the first frame, a screen is opened: the time from asking for it to the first frame
    // that shows it is printed, then the app ends (or, closing windows, that window closes).
    if (opening)
      QObject::connect(
          w, &QQuickWindow::frameSwapped, w,
          [w, openScreen, closeAtFirst] {
            QTimer::singleShot(0, w, [w, openScreen, closeAtFirst] {
              QElapsedTimer clock;
              clock.start();
              QMetaObject::invokeMethod(w, "openScreen", Q_ARG(QVariant, openScreen));
              QObject::connect(
                  w, &QQuickWindow::frameSwapped, w,
                  [w, clock, openScreen, closeAtFirst] {
                    if (closeAtFirst) {
                      w->close();
                      return;
                    }
                    std::fprintf(stderr, "corvane: %s opened in %lld ms\n", qPrintable(openScreen), clock.elapsed());
                    std::_Exit(0);
                  },
                  Qt::SingleShotConnection);
            });
          },
          Qt::SingleShotConnection);
    *first = false;
    // frameSwapped comes from the render thread.
    if (!frameLog.isEmpty())
      QObject::connect(
          w, &QQuickWindow::frameSwapped, w, [frames] { ++*frames; }, Qt::DirectConnection);
  });
  if (frameLog.isEmpty()) return;
  auto* timer = new QTimer(&host);
  QObject::connect(timer, &QTimer::timeout, &host, [&host, frames, frameLog, current] {
    QFile out(frameLog);
    // Frames drawn, the window's visibility, whether there is a window at all (released to the
    // tray: 0), and the screens open.
    const int visibility = *current ? int((*current)->visibility()) : 0;
    const QString path = host.screenPath().join(QLatin1Char('/'));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      out.write(QStringLiteral("%1 %2 %3 %4\n")
                    .arg(frames->load())
                    .arg(visibility)
                    .arg(*current ? 1 : 0)
                    .arg(path.isEmpty() ? QStringLiteral("-") : path)
                    .toUtf8());
  });
  timer->start(1000);
}

}  // namespace corvane
