#pragma once
// `corvane --simulate --tour <dir>`: drives the app through its states on the simulated device
// and writes one PNG per state, then quits (status 1 when a state was not reached or a text was
// cut). Two environment variables serve the accessibility test:
//   CORVANE_TOUR_WIDTH=<pixels>|max  the whole tour in a window that wide (max: the screen's size);
//   CORVANE_TOUR_STEPWISE=1          after each picture, wait for a line on standard input, so that
//                                    a test can read the accessibility tree of every state.
#include <QAbstractAnimation>
#include <QObject>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "QtScheduler.h"
#include "SimCentral.h"
#include "ViewModels.h"

namespace corvane {

class Tour final : public QObject {
  Q_OBJECT
 public:
  Tour(QQuickWindow& window, ViewModels& screens, sim::SimCentral& central, QString dir);
  // Pictures that come out the same on every run: the screens' clock and the log's held at one
  // instant, animations stepped to their end, the text cursor steady. Before the first window;
  // the driver returned runs the animations for as long as it is kept.
  static std::unique_ptr<QAnimationDriver> holdStill(QtScheduler& scheduler);
  // A month of readings before today, so the history screen has something to show.
  static void seedHistory(HistoryStore& store, const std::string& device, long long sticksNow, double now);
  void start();

 private:
  struct Step {
    QString shot;                  // picture name, numbered in order when written; empty: none
    std::function<void()> action;  // done first
    std::function<bool()> ready;   // then waited for (at most 15 s)
    int settleMs = 700;            // then let animations settle
  };
  void next();
  void settled();
  void capture(const QString& name);
  void afterCapture();
  int cutTexts(const QString& shot) const;
  QObject* dashboard() const;
  void connectTo(const char* name);  // a device the scan found, by name
  void invokeOn(const char* objectName, const char* method);
  template <typename... Args>
  void call(const char* method, Args... args);

  QQuickWindow& window_;
  ViewModels& screens_;
  sim::SimCentral& sim_;
  QString dir_;
  std::vector<Step> steps_;
  std::size_t index_ = 0;
  int waited_ = 0;
  int failures_ = 0;
  int shots_ = 0;
  QSize savedSize_;
  bool stepwise_ = false;
  std::unique_ptr<QSocketNotifier> input_;
};

}  // namespace corvane
